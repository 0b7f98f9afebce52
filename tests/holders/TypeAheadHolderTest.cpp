// Type-ahead in a browsing tab: characters typed while the tab's folder has the keys select the
// entry whose name starts with them; keys with Ctrl or Alt, and keys an editor holds, do not.
#include <gtest/gtest.h>

#include "HolderFixture.h"
#include "platform/Keys.h"

namespace {

using holdertest::HolderTest;
using platform::TShiftState;

class TypeAheadHolderTest : public HolderTest {
 protected:
  TypeAheadHolderTest() {
    for (const char* name : {"alpha.txt", "Beta.txt", "bravo.txt", "charlie.txt"})
      Tmp.File(std::string("files/") + name, "x");
  }
  data::TFileHolder& Files() {
    data::TFileHolder& holder = OpenTab(Tmp.Path("files"));
    Controls.CM_FOCUSE = Manager;  // the folder has the keys, as the view gives them at start
    return holder;
  }
  // A key as the window hands it on: down, the character it types, up.
  void Type(char32_t ch, TShiftState shift = {}) {
    const platform::TVirtualKey key =
        ch >= 'a' && ch <= 'z' ? platform::TVirtualKey(ch - 'a' + 'A') : platform::TVirtualKey(ch);
    Controls.KeyDown(key, shift);
    Controls.KeyPress(ch);
    Controls.KeyUp(key, shift);
  }
};

TEST_F(TypeAheadHolderTest, TypedLettersSelectTheEntryWhoseNameStartsWithThem) {
  data::TFileHolder& holder = Files();
  holder.ActiveFolder()->ItemSelect(Named(holder, "alpha.txt"));
  holder.ActiveFolder()->ItemSelect(Named(holder, "charlie.txt"));
  Type('b');
  EXPECT_EQ(Selected(holder), std::vector<std::string>{"Beta.txt"}) << "the only one selected";
  Type('r');
  EXPECT_EQ(Selected(holder), std::vector<std::string>{"bravo.txt"});
  Type('z');
  EXPECT_EQ(Selected(holder), std::vector<std::string>{"bravo.txt"}) << "no match moves nothing";
}

// The entry found becomes the keyboard cursor and scrolls into view, however far down it is.
TEST_F(TypeAheadHolderTest, TheEntryFoundIsTheCursorAndScrollsIntoView) {
  for (int i = 0; i < 200; ++i) Tmp.File("files/d" + std::to_string(1000 + i) + ".txt", "x");
  Tmp.File("files/zulu.txt", "x");
  data::TFileHolder& holder = Files();
  data::TFolderView& view = holder.ActiveFolder()->View();
  data::TItemData* zulu = Named(holder, "zulu.txt");
  ASSERT_GT(zulu->ItemRect().Bottom, holder.dhItemArea.Bottom) << "below the view at first";
  Type('z');
  EXPECT_EQ(Selected(holder), std::vector<std::string>{"zulu.txt"});
  EXPECT_EQ(view.CursorItem(), zulu);
  EXPECT_TRUE(Backend.Loop.RunUntil(
      [&] {
        return zulu->ItemRect().Bottom <= holder.dhItemArea.Bottom &&
               zulu->ItemRect().Top >= holder.dhItemArea.Top;
      },
      5000))
      << "the tile is at " << zulu->ItemRect().Top << ".." << zulu->ItemRect().Bottom;
}

TEST_F(TypeAheadHolderTest, ShortcutsAndKeysAnEditorHoldsAreNoTypeAhead) {
  data::TFileHolder& holder = Files();
  Type('c', TShiftState{TShiftState::ssAlt});
  Type('c', TShiftState{TShiftState::ssCtrl});
  EXPECT_TRUE(Selected(holder).empty());
  holdertest::TRoleProbe& editor = AddProbe("RenameEdit");
  editor.SC_VISIBLE = true;  // an editor shown and focused holds the keys
  editor.SC_TAKES_KEYS = true;
  editor.SC_FOCUSED = true;
  Controls.CM_FOCUSE = &editor;
  Type('c');
  EXPECT_TRUE(Selected(holder).empty());
  Controls.CM_FOCUSE = Manager;
  Type('c');
  EXPECT_EQ(Selected(holder), std::vector<std::string>{"charlie.txt"});
}

}  // namespace

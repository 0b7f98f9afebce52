// The item strip on a plain control that lays its items out in a row: loading its section,
// inserting at a place, moving an item dragged with Ctrl, drops of files and of controls from
// elsewhere, and the write-back, which changes only the strip's own keys (each line as the user
// wrote it, lines that made no item kept, every other section and comment as it was).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/NV_Ini.h"
#include "controls/MenuFixture.h"
#include "controls/NV_ItemStrip.h"
#include "ctrl/NV_ControlList.h"

namespace {

using controls::TItemStrip;
using ctrl::TMouseButton;
using TList = std::vector<std::string>;

// The shift state with only Ctrl held, which DragWithMouse passes so that a drag moves an item.
constexpr platform::TShiftState kCtrl{platform::TShiftState::ssCtrl};

// A strip owner with nothing of its own: items 20 pixels wide, 10 apart, in list order.
class TRowOfItems : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TRowOfItems, TSmartCtrl)

 public:
  // Builds the strip once the control exists. It reads and writes the Row.Items section and fills
  // the list that AddList creates here, and it gets the view context through a function that calls
  // Context() whenever the strip asks.
  void On_Create() override {
    TSmartCtrl::On_Create();
    SC_ID = "Row";
    SC_ALIGN = ctrl::asTop;
    SC_HEIGHT = 30;
    SC_CAN_ACCEPT = true;
    Strip = std::make_unique<TItemStrip>(
        *this, [this]() -> const ctrl::TViewContext& { return Context(); }, AddList("Items"),
        "Row.Items", false);
  }
  // Lays the items out left to right from the row's own left edge: item i sits at X + 30 * i and
  // is 20 wide, so a 10-pixel gap follows each one, and After() aims into that gap.
  void On_Arrange() override {
    TSmartCtrl::On_Arrange();
    int x = SC_POS.X;
    for (int i = 0; i < Items().Count(); ++i) {
      ctrl::TSmartCtrl* item = Items().Control(i);
      item->SC_WIDTH = 20;
      item->SC_HEIGHT = 20;
      item->SetPosition({x, SC_POS.Y + 5});
      x += 30;
    }
  }
  // The base class handles the move first; the strip then sees every move together with its shift
  // state, which is how a drag with Ctrl held moves an item.
  ctrl::TSmartCtrl* On_MouseMove(ctrl::TShiftState shift, int x, int y) override {
    ctrl::TSmartCtrl* handled = TSmartCtrl::On_MouseMove(shift, x, y);
    Strip->DragWithCtrl(shift, x, y);
    return handled;
  }
  // A drop is offered to the base class first. The strip gets it only if nothing took it there,
  // and the row names itself as the taker when the strip accepted the drop.
  ctrl::TSmartCtrl* On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y,
                            ctrl::TDragData& dragData) override {
    ctrl::TSmartCtrl* taken = TSmartCtrl::On_Drop(button, shift, x, y, dragData);
    if (taken != nullptr) return taken;
    return Strip->Drop(dragData, x, y) ? this : nullptr;
  }

  // List 0 is the list that AddList made in On_Create.
  ctrl::TControlList& Items() const { return *List(0); }

  std::unique_ptr<TItemStrip> Strip;

 protected:
  // Protected, so rows are made through TSmartCtrl::Create, as AddRow does.
  TRowOfItems() = default;
};

// This text and kAfter surround the strip's section, and every save must leave them exactly as
// they were.
constexpr const char* kBefore = "; the user's own comment\n[General]\nX=1\n";
constexpr const char* kAfter = "[After]\nUnknown=whatever(it is)\n";
// A carries extra spaces that the write-back must keep, Odd names a command that makes no item,
// and C is aligned right, forming a trailing group.
constexpr const char* kItems =
    "[Row.Items]\n"
    "A=CMD(Item.Copy),   Caption(Mine)\n"
    "Odd=CMD(No.Such.Command), Style(Icon)\n"
    "B=CMD(Item.Cut)\n"
    "C=CMD(Item.Paste), Align(Right)\n";

class ItemStripTest : public menutest::MenuTest {
 public:  // for the cases' actions
  // Writes the settings file, adds a new row and waits for the strip's load, which finishes on the
  // loop. The resize then lays the row out so that item positions are known.
  TRowOfItems& AddRow(const std::string& settings) {
    App.File("Data/Settings.NVS", settings);
    Row = Controls.AddControl("Row", ctrl::TSmartCtrl::Create<TRowOfItems>());
    Row->Strip->Load();
    EXPECT_TRUE(Backend.Loop.RunUntil([&] { return !Row->Strip->Loading(); }, 5000));
    Controls.Resize(kWidth, kHeight);
    return *Row;
  }
  TList IDs() const {
    TList ids;
    for (int i = 0; i < Row->Items().Count(); ++i) ids.push_back(Row->Items().Control(i)->SC_ID);
    return ids;
  }
  ctrl::TSmartCtrl& Item(const std::string& id) const {
    return *Row->Items().Control(Row->Items().ControlIDX(id));
  }
  // Just right of the item: in the gap after it.
  static gfx::TPoint After(const ctrl::TSmartCtrl& item) {
    // Two pixels past the item's right edge, which falls inside the 10-pixel gap before the next
    // item, and 3 down, which stays within the row.
    return {item.SC_POS.X + item.SC_WIDTH + 2, item.SC_POS.Y + 3};
  }
  // Dispatches the drop straight to the row with the left button and no keys held, without going
  // through the pointer.
  void DropAt(ctrl::TDragData& drag, gfx::TPoint at) {
    Row->Dispatch_Drop(TMouseButton::mbLeft, {}, at.X, at.Y, drag);
  }
  // Two files are dropped, but only the first becomes a launcher.
  void DropFiles(gfx::TPoint at) {
    ctrl::TDragData drag;
    drag.ddType = ctrl::dtFiles;
    drag.ddFiles = {Tmp.File("tool.txt"), Tmp.File("other.txt")};
    DropAt(drag, at);
  }
  // A button built outside the strip: setting ddSource without ddSender marks it as coming from
  // elsewhere.
  void DropButton(const std::string& params, gfx::TPoint at) {
    std::unique_ptr<controls::TActionButton> other = Make(params);
    ASSERT_NE(other, nullptr);
    ctrl::TDragData drag;
    drag.ddSource = static_cast<ctrl::TSmartCtrl*>(other.get());
    DropAt(drag, at);
  }
  // Setting ddSender to the row itself marks the dragged item as the strip's own, so the drop
  // moves it instead of adding a new item.
  void MoveOwn(const std::string& id, gfx::TPoint at) {
    ctrl::TDragData drag;
    drag.ddSender = static_cast<ctrl::TSmartCtrl*>(Row);
    drag.ddSource = &Item(id);
    DropAt(drag, at);
  }
  // Drags the item with the left button held, with Shift as the key held, and lets go at At.
  void DragWithMouse(const std::string& id, gfx::TPoint at, platform::TShiftState shift) {
    ctrl::TSmartCtrl& item = Item(id);
    const int y = item.SC_POS.Y + 5;
    Backend.Loop.Advance(1000);  // not a double click with the press of an earlier case
    Controls.MouseMove({}, item.SC_POS.X + 5, y);
    Controls.MouseDown(TMouseButton::mbLeft, shift, item.SC_POS.X + 5, y);
    // Moves in 10-pixel steps from the press point and then exactly to At, so each move passes
    // through the row's On_MouseMove.
    for (int x = item.SC_POS.X + 10; x < at.X; x += 10) Controls.MouseMove(shift, x, y);
    Controls.MouseMove(shift, at.X, y);
    Controls.MouseUp(TMouseButton::mbLeft, shift, at.X, y);
  }
  std::string FileText() const { return fstest::ReadFile(App.Path("Data/Settings.NVS")); }

  TRowOfItems* Row = nullptr;
};

TEST_F(ItemStripTest, EachChangeRewritesOnlyTheStripsOwnKeys) {
  // In every expected section the items come in their new order. A moved or dropped item gains an
  // Align that matches the group it lands in (Left, or Right when placed after C), and Odd, which
  // made no item, is kept below them.
  const struct {
    const char* Case;
    std::function<void(ItemStripTest&)> Act;
    TList IDs;  // "#" stands for an identifier the strip made up
    std::string Section;
  } cases[] = {
      {"loaded and written back as it was read",
       [](ItemStripTest&) {},
       {"A", "B", "C"},
       "A=CMD(Item.Copy),   Caption(Mine)\nB=CMD(Item.Cut)\nC=CMD(Item.Paste), Align(Right)\n"
       "Odd=CMD(No.Such.Command), Style(Icon)\n"},
      {"inserted at a place",
       [](ItemStripTest& t) { t.Row->Strip->Insert("N", "CMD(Navigate.Up)", 1); },
       {"A", "N", "B", "C"},
       "A=CMD(Item.Copy),   Caption(Mine)\nN=CMD(Navigate.Up)\nB=CMD(Item.Cut)\nC=CMD(Item.Paste), "
       "Align(Right)\n"
       "Odd=CMD(No.Such.Command), Style(Icon)\n"},
      {"an identifier taken already inserts nothing",
       [](ItemStripTest& t) {
         // Insert refuses an identifier that the strip already holds, returning nullptr and
         // leaving the section as it was.
         EXPECT_EQ(t.Row->Strip->Insert("B", "CMD(Navigate.Up)", 0), nullptr);
       },
       {"A", "B", "C"},
       "A=CMD(Item.Copy),   Caption(Mine)\nB=CMD(Item.Cut)\nC=CMD(Item.Paste), Align(Right)\n"
       "Odd=CMD(No.Such.Command), Style(Icon)\n"},
      {"its own item moved keeps its text and gains its side",
       [](ItemStripTest& t) { t.MoveOwn("A", After(t.Item("B"))); },
       {"B", "A", "C"},
       "B=CMD(Item.Cut)\nA=CMD(Item.Copy),   Caption(Mine), Align(Left)\nC=CMD(Item.Paste), "
       "Align(Right)\n"
       "Odd=CMD(No.Such.Command), Style(Icon)\n"},
      {"moved after a trailing item it joins that group, before it",
       [](ItemStripTest& t) { t.MoveOwn("A", After(t.Item("C"))); },
       {"B", "A", "C"},
       "B=CMD(Item.Cut)\nA=CMD(Item.Copy),   Caption(Mine), Align(Right)\nC=CMD(Item.Paste), "
       "Align(Right)\n"
       "Odd=CMD(No.Such.Command), Style(Icon)\n"},
      {"dragged with Ctrl held, an item moves",
       [](ItemStripTest& t) { t.DragWithMouse("A", After(t.Item("B")), kCtrl); },
       {"B", "A", "C"},
       "B=CMD(Item.Cut)\nA=CMD(Item.Copy),   Caption(Mine), Align(Left)\nC=CMD(Item.Paste), "
       "Align(Right)\n"
       "Odd=CMD(No.Such.Command), Style(Icon)\n"},
      {"dragged without Ctrl, nothing moves",
       [](ItemStripTest& t) { t.DragWithMouse("A", After(t.Item("B")), {}); },
       {"A", "B", "C"},
       "A=CMD(Item.Copy),   Caption(Mine)\nB=CMD(Item.Cut)\nC=CMD(Item.Paste), Align(Right)\n"
       "Odd=CMD(No.Such.Command), Style(Icon)\n"},
      {"dropped files make one launcher of the first",
       [](ItemStripTest& t) { t.DropFiles(After(t.Item("A"))); },
       {"A", "#", "B", "C"},
       "A=CMD(Item.Copy),   Caption(Mine)\n#=CMD(@tool.txt), Align(Left)\nB=CMD(Item.Cut)\n"
       "C=CMD(Item.Paste), Align(Right)\nOdd=CMD(No.Such.Command), Style(Icon)\n"},
      {"a control from elsewhere keeps a free identifier",
       [](ItemStripTest& t) { t.DropButton("ID(Back), CMD(Navigate.Back)", After(t.Item("A"))); },
       {"A", "Back", "B", "C"},
       "A=CMD(Item.Copy),   Caption(Mine)\nBack=ID(Back), CMD(Navigate.Back), "
       "Align(Left)\nB=CMD(Item.Cut)\n"
       "C=CMD(Item.Paste), Align(Right)\nOdd=CMD(No.Such.Command), Style(Icon)\n"},
      {"a control from elsewhere whose identifier is taken gets a new one",
       [](ItemStripTest& t) { t.DropButton("ID(B), CMD(Navigate.Back)", After(t.Item("C"))); },
       {"A", "B", "#", "C"},
       "A=CMD(Item.Copy),   Caption(Mine)\nB=CMD(Item.Cut)\n#=ID(B), CMD(Navigate.Back), "
       "Align(Right)\n"
       "C=CMD(Item.Paste), Align(Right)\nOdd=CMD(No.Such.Command), Style(Icon)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // Each case gets a fresh row read from the same text, so no case sees another case's changes.
    AddRow(std::string(kBefore) + kItems + kAfter);
    c.Act(*this);
    Row->Strip->Save();
    // The identifier the strip made up, if any, reads "#"; the first file dropped, "@...".
    const TList known{"A", "B", "C", "N", "Back"};
    TList ids = IDs();
    std::string made;
    // Any identifier outside the known set was made up by the strip; it must be five characters
    // long and is shown as "#".
    for (std::string& id : ids)
      if (std::find(known.begin(), known.end(), id) == known.end()) {
        made = id;
        EXPECT_EQ(id.size(), 5u) << "five digits";
        id = "#";
      }
    EXPECT_EQ(ids, c.IDs);
    std::string text = FileText();
    // The made-up key in the file is turned into "#" the same way, found as the key followed by
    // "=".
    if (!made.empty()) text.replace(text.find(made + "="), made.size(), "#");
    const std::string dropped = Tmp.File("tool.txt");
    // The dropped file's full path becomes @tool.txt, so the expected text does not depend on
    // where the temporary folder lives.
    if (const size_t at = text.find(dropped); at != std::string::npos)
      text.replace(at, dropped.size(), "@tool.txt");
    // The file must equal the untouched text before the section, the rewritten section, and the
    // untouched text after it.
    EXPECT_EQ(text, std::string(kBefore) + "[Row.Items]\n" + c.Section + kAfter);
    // Removing the row frees the ID "Row" for the next case's AddRow.
    Controls.CM_LIST->RemoveControl("Row");
  }
}

// The settings file may be UTF-16: the strip's section is found and rewritten all the same,
// the file keeps its encoding, and a removed item stays removed.
TEST_F(ItemStripTest, AUtf16FileKeepsItsEncodingAndItsOtherSections) {
  // Uses CRLF line ends and a section both before and after the strip's own, all in ASCII so the
  // text can be widened byte by byte.
  const std::string text =
      "[Norvo]\r\nX=1\r\n[Row.Items]\r\nCopy=CMD(Item.Copy)\r\nPaste=CMD(Item.Paste)\r\n[After]"
      "\r\nY=2\r\n";
  // The two bytes of the UTF-16 little-endian byte order mark.
  std::string utf16 = "\xFF\xFE";
  // Each ASCII character followed by a zero byte is its UTF-16LE code unit.
  for (char c : text) (utf16 += c) += '\0';
  TRowOfItems& row = AddRow(utf16);
  ASSERT_EQ(IDs(), (TList{"Copy", "Paste"}));
  // The control is removed from the row first; Removed then tells the strip to drop that key from
  // the file.
  ASSERT_TRUE(row.RemoveItem("Copy"));
  row.Strip->Removed("Copy");
  // The file is read back from disk, so the checks see what was actually written.
  const std::optional<config::TIniFile> file = config::LoadIniFile(App.Path("Data/Settings.NVS"));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->Encoding(), config::TTextEncoding::teUtf16LE);
  EXPECT_FALSE(file->ReadValue("Row.Items", "Copy").has_value());
  EXPECT_EQ(file->ReadString("Row.Items", "Paste", ""), "CMD(Item.Paste)");
  EXPECT_EQ(file->ReadString("Norvo", "X", ""), "1");
  EXPECT_EQ(file->ReadString("After", "Y", ""), "2");
}

TEST_F(ItemStripTest, NoSettingsFileIsMadeUp) {
  TRowOfItems& row = AddRow("");
  // The file the row loaded is deleted, so Save has nothing to rewrite: it returns false and
  // creates no new file.
  std::filesystem::remove(App.Path("Data/Settings.NVS"));
  EXPECT_FALSE(row.Strip->Save());
  EXPECT_FALSE(std::filesystem::exists(App.Path("Data/Settings.NVS")));
}

}  // namespace

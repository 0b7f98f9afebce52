// The bars' theme loads at start-up: each bar starts its load while it is being created, and the
// control manager gives it its identifier right after, while the load runs on a worker. The load
// must use what the bar was when it started (its section is its identifier) and read nothing of
// the bar the manager is changing. Run under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include "controls/MenuFixture.h"
#include "controls/NV_ItemBars.h"

namespace {

class BarThemeThread : public menutest::MenuTest {
 protected:
  // Each bar's section of the theme data gets insets of its own, so the insets that arrive tell
  // which section the load read.
  BarThemeThread() {
    App.File("Data/Themes/Controls/Default/ThemeData.NVS",
             "[QuickBar]\nImage(Background)=WorkArea(Left[1], Top[11], Right[1], Bottom[1])\n"
             "[PathBar]\nImage(Background)=WorkArea(Left[2], Top[12], Right[2], Bottom[2])\n"
             "[ActionBar]\nImage(Background)=WorkArea(Left[3], Top[13], Right[3], Bottom[3])\n");
  }

  // Adds the bar as the main view does: made (which starts its theme load), then registered.
  template <typename TBar>
  void ExpectThemeOfItsOwnSection(int top) {
    for (int round = 0; round < 3; ++round) {
      const std::string id =
          std::string(TBar::StaticClassName() + 1) + (round == 0 ? "" : std::to_string(round));
      ctrl::TSmartCtrl* bar = Controls.AddControl(id, ctrl::TSmartCtrl::Create<TBar>());
      ASSERT_NE(bar, nullptr);
      ASSERT_TRUE(Backend.Loop.RunUntil([&] { return bar->Parts().SC_OFFSET_TOP != 0; }, 5000))
          << id;
      EXPECT_EQ(bar->Parts().SC_OFFSET_TOP, top) << id << ": the load read another section";
      EXPECT_EQ(bar->SC_ID, id);
    }
  }
};

TEST_F(BarThemeThread, EachBarLoadsTheThemeOfTheSectionItWasCreatedWithWhileTheManagerNamesIt) {
  ExpectThemeOfItsOwnSection<controls::TQuickBar>(11);
  ExpectThemeOfItsOwnSection<controls::TPathBar>(12);
  ExpectThemeOfItsOwnSection<controls::TActionBar>(13);
}

}  // namespace

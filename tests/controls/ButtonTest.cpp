// Command buttons: the factory's exact names, what each kind of click runs on the view, the
// caption and style an item string gives, the layout of icon and caption, and the icon the
// theme task loads.
#include <gtest/gtest.h>

#include "config/NV_LocaleManager.h"
#include "controls/MenuFixture.h"
#include "controls/NV_ButtonManager.h"
#include "gfx/PngCodec.h"

namespace {

using ctrl::TMouseButton;

// Clicks land two pixels inside a button, and the view fake records each call as a string in
// View.Calls.
class ButtonTest : public menutest::MenuTest {
 protected:
  void Click(controls::TActionButton& button, TMouseButton mouse) {
    button.Dispatch_MouseUp(mouse, {}, button.SC_POS.X + 2, button.SC_POS.Y + 2);
  }
  // Both helpers return an empty string when no call was recorded, so an expected "" means nothing
  // ran.
  std::string LastCall() const { return View.Calls.empty() ? "" : View.Calls.back(); }
  std::string FirstCall() const { return View.Calls.empty() ? "" : View.Calls.front(); }
};

// Names inside CMD() must match exactly, so a change of case or a trailing space gives no button,
// as do a missing CMD and an unknown command.
TEST_F(ButtonTest, CommandNamesAreExactAndChooseTheClass) {
  struct TCase {
    const char* Params;
    const char* ClassName;  // none: no button
  } cases[] = {
      {"CMD(Item.Copy)", "TBItemCopy"},       {"CMD(item.copy)", nullptr},
      {"CMD(Item.Copy )", nullptr},           {"Caption(No command)", nullptr},
      {"CMD(Places.Computer)", "TBGoToMyPc"}, {"CMD(Navigate.Up)", "TBNavUp"},
      {"CMD(SmartMenu.Back)", "TBMenuBack"},  {"CMD(Nothing.Like.This)", nullptr},
  };
  for (const TCase& each : cases) {
    std::unique_ptr<controls::TActionButton> button = Make(each.Params);
    if (each.ClassName == nullptr) {
      EXPECT_EQ(button, nullptr) << each.Params;
      continue;
    }
    ASSERT_NE(button, nullptr) << each.Params;
    EXPECT_STREQ(button->ClassName(), each.ClassName);
    EXPECT_TRUE(button->ClassIs<controls::TActionButton>()) << "menus treat it as a command button";
  }
}

// Item.Copy runs only on the left button, Rename and Places.Computer run variants on the middle,
// P1 picks the grouping mode by its short or full name, and the About command answers the right
// button.
TEST_F(ButtonTest, EachClickRunsItsCommandOnTheView) {
  struct TCase {
    const char* Params;
    TMouseButton Mouse;
    const char* Call;  // the view call written down, "" for none
  } cases[] = {
      {"CMD(Item.Copy)", TMouseButton::mbLeft, "ClipboardCopy"},
      {"CMD(Item.Copy)", TMouseButton::mbRight, ""},
      {"CMD(Item.Copy)", TMouseButton::mbMiddle, ""},
      {"CMD(Item.Rename)", TMouseButton::mbLeft, "FilesRename"},
      {"CMD(Item.Rename)", TMouseButton::mbMiddle, "FilesRename clipboard"},
      {"CMD(Places.Computer)", TMouseButton::mbLeft, "GoToPath QDrive:\\"},
      {"CMD(Places.Computer)", TMouseButton::mbMiddle, "AddFileTab QDrive:\\"},
      {"CMD(Item.Group)", TMouseButton::mbLeft, "GroupItems gmName"},
      {"CMD(Item.Group), P1(Ext)", TMouseButton::mbLeft, "GroupItems gmExt"},
      {"CMD(Item.Group), P1(gmSize)", TMouseButton::mbLeft, "GroupItems gmSize"},
      {"CMD(Item.Group.Path)", TMouseButton::mbLeft, "GroupItems gmPath"},
      {"CMD(Navigate.Back)", TMouseButton::mbLeft, "GoBack"},
      {"CMD(Tabs.AddSearch)", TMouseButton::mbLeft, "AddSearchTab "},
      {"CMD(Tabs.CloseAll)", TMouseButton::mbLeft, "RemoveTabs"},
      {"CMD(Norvo.About)", TMouseButton::mbRight, "ShowAboutDialog"},
      {"CMD(Item.SysMenu)", TMouseButton::mbLeft, "SystemMenu 12,22"},
  };
  for (const TCase& each : cases) {
    // Calls are cleared for each case, so FirstCall shows only this click.
    View.Calls.clear();
    std::unique_ptr<controls::TActionButton> button = Make(each.Params);
    ASSERT_NE(button, nullptr) << each.Params;
    // The system menu is reported at 12,22, which is this position plus the two-pixel click
    // offset.
    button->SetPosition({10, 20});
    Click(*button, each.Mouse);
    EXPECT_EQ(FirstCall(), each.Call) << each.Params << " button " << int(each.Mouse);
  }
}

// Tab commands act on the holder they were made with, and without one Tabs.Close acts on the
// active tab, here the second tab opened.
TEST_F(ButtonTest, TabCommandsActOnTheTabThatOwnsThem) {
  data::TFileHolder& first = OpenTab(Tmp.Root());
  const std::string firstID = first.SC_ID;
  const std::string secondID = OpenTab(Tmp.Root()).SC_ID;
  std::unique_ptr<controls::TActionButton> onFirst = Make("CMD(Tabs.Close)", &first);
  View.Calls.clear();
  Click(*onFirst, TMouseButton::mbLeft);  // the tab goes with it
  EXPECT_EQ(FirstCall(), "RemHolder " + firstID);
  // Without a tab of its own the button closes the active tab.
  std::unique_ptr<controls::TActionButton> loose = Make("CMD(Tabs.Close)");
  View.Calls.clear();
  Click(*loose, TMouseButton::mbLeft);
  EXPECT_EQ(FirstCall(), "RemHolder " + secondID);
  // Cloning needs a tab of its own.
  View.Calls.clear();
  Click(*Make("CMD(Tabs.Clone)"), TMouseButton::mbLeft);
  EXPECT_TRUE(View.Calls.empty());
}

// Entering the button on its own does nothing, but while an external file drag is active, entering
// Back runs GoBack.
TEST_F(ButtonTest, NavigationWalksTheHistoryWhenAFileDragEntersIt) {
  std::unique_ptr<controls::TActionButton> back = Make("CMD(Navigate.Back)");
  back->On_Enter(1, 1);
  EXPECT_TRUE(View.Calls.empty()) << "no drag runs";
  Controls.BeginExternalDrag({Tmp.File("a.txt")});
  back->On_Enter(1, 1);
  EXPECT_EQ(LastCall(), "GoBack");
  Controls.EndDrag();
}

// An explicit Caption() wins over the language file's [Buttons] entry, and with neither the button
// shows its own default or else the command name; an unknown style falls back to dsNone.
TEST_F(ButtonTest, CaptionAndStyleComeFromTheItemString) {
  App.File("Data/Language/English.NVL", "[Buttons]\nItem.Copy=Copy these\n");
  config::TLocaleManager language;
  // The locale manager is installed globally and removed at the end, so later tests see none.
  config::SetLocaleManager(&language);
  EXPECT_EQ(Make("CMD(Item.Copy)")->Caption(), "Copy these");
  EXPECT_EQ(Make("CMD(Item.Copy), Caption(Duplicate)")->Caption(), "Duplicate");
  EXPECT_EQ(Make("CMD(Item.Cut)")->Caption(), "Item.Cut") << "no text: the command itself";
  EXPECT_EQ(Make("CMD(Places.Computer)")->Caption(), "My Computer") << "its own default";
  struct TStyle {
    const char* Params;
    controls::TDrawStyle Style;
  } styles[] = {{"CMD(Item.Cut), Style(Icon)", controls::dsIcon},
                {"CMD(Item.Cut), Style(Tile)", controls::dsTile},
                {"CMD(Item.Cut), Style(None)", controls::dsNone},
                {"CMD(Item.Cut), Style(Fancy)", controls::dsNone}};
  for (const TStyle& each : styles)
    EXPECT_EQ(Make(each.Params)->AB_STYLE, each.Style) << each.Params;
  config::SetLocaleManager(nullptr);
}

// The icon is a square of the button's smaller side at the left, centred vertically when the
// button is taller than wide, and the text runs from 5 past the icon to 2 short of the button's
// right edge; at 100 by 28 from 10,20 this gives an icon of 10..38 and text of 43..108.
TEST_F(ButtonTest, TheIconIsASquareAtTheLeftAndTheCaptionFollows) {
  struct TCase {
    int W, H;
    gfx::TRect Icon, Text;
  } cases[] = {
      {100, 28, {10, 20, 38, 48}, {43, 20, 108, 48}},
      {20, 40, {10, 30, 30, 50}, {35, 20, 28, 60}},  // taller than wide: centred square
      {0, 0, {10, 20, 10, 20}, {15, 20, 8, 20}},
  };
  for (const TCase& each : cases) {
    std::unique_ptr<controls::TActionButton> button = Make("CMD(Item.Cut)");
    button->SetPosition({10, 20});
    button->SC_WIDTH = each.W;
    button->SC_HEIGHT = each.H;
    button->On_Arrange();
    EXPECT_EQ(button->AB_RECT_ICON.AsRect(), each.Icon) << each.W << "x" << each.H;
    EXPECT_EQ(button->AB_RECT_TEXT.AsRect(), each.Text) << each.W << "x" << each.H;
  }
}

// By default the icon is the PNG named after the command in the button theme folder. An Image()
// that names an existing PNG replaces it, while a non-PNG or missing image keeps the default, and
// a command with no PNG gets no icon.
TEST_F(ButtonTest, TheIconComesFromTheButtonThemeOrAPngImage) {
  auto png = [&](const std::string& name, int side) {
    gfx::TBitmap32 picture(side, side);
    picture.Clear(gfx::clBlack32);
    const std::vector<uint8_t> bytes = gfx::EncodePng(picture);
    // The encoded PNG bytes are written into the application folder's button theme.
    App.File("Data/Themes/Buttons/Default/" + name, std::string(bytes.begin(), bytes.end()));
  };
  png("Item.Cut.png", 8);
  png("Star.png", 16);
  struct TCase {
    const char* Params;
    int Side;  // of the icon loaded, 0 for none
  } cases[] = {{"CMD(Item.Cut)", 8},
               {"CMD(Item.Cut), Image(Star.png)", 16},
               {"CMD(Item.Cut), Image(Star.bmp)", 8},
               {"CMD(Item.Cut), Image(Missing.png)", 8},
               {"CMD(Item.Copy)", 0}};
  for (const TCase& each : cases) {
    std::unique_ptr<controls::TActionButton> button = Make(each.Params);
    // The icon loads as an asynchronous theme task, so the test waits for it, up to the RunUntil
    // bound.
    ASSERT_TRUE(Backend.Loop.RunUntil([&] { return button->ImageLoaded(); }, 5000)) << each.Params;
    ctrl::TImageData* icon = button->AB_SKIN->GetImageData(controls::TActionButton::kIconID);
    EXPECT_EQ(icon != nullptr ? icon->IMD_Source.Width() : 0, each.Side) << each.Params;
    // Once the icon has loaded, the button no longer reports a pending load.
    EXPECT_FALSE(button->LoadingImage);
  }
}

}  // namespace

// The folder customize window on a real temporary folder: opening it, choosing a picture, a
// corner and fonts, failures the folder cannot store, and closing with its tab.
#include <gtest/gtest.h>

#include <filesystem>

#include "browse/StoredLook.h"
#include "config/NV_Entries.h"
#include "controls/MenuFixture.h"
#include "gfx/BmpCodec.h"
#include "gfx/PictureFixtures.h"
#include "windows/NV_ThemeWindow.h"
#include "windows/NV_WindowMakers.h"

namespace {

using windows::TThemeWindow;

TEST(ThemeWindowTexts, TheTipsShowTheNumbersOfThePickers) {
  EXPECT_EQ(TThemeWindow::BrightnessTip(128), "Brightness: 128");
  EXPECT_EQ(TThemeWindow::SizeTip(12), "Size : 12");
  // The colour value keeps red in its low byte: 0x80FF01 splits into R = 0x01 = 1, G = 0xFF = 255
  // and B = 0x80 = 128, and 0x0000FF gives pure red.
  EXPECT_EQ(TThemeWindow::ColorTip(0x0000FF), "R:255 G:0 B:0");
  EXPECT_EQ(TThemeWindow::ColorTip(0x80FF01), "R:1 G:255 B:128");
}

// Each test gets a fresh temporary folder in Dir. Tab is the tab that opened the window, and
// Window is a weak handle, so a test can still ask whether the window is alive after it closes.
class ThemeWindowTest : public menutest::MenuTest {
 protected:
  ThemeWindowTest() {
    // The window makers are installed in the constructor, so they are in place before any test
    // asks a tab to customize its folder.
    windows::InstallWindowMakers(Context);
    // Every file the folder stores itself, the picture Folder.NVB and the look ThemeData.NVS, is
    // reached inside this folder through Own.
    Dir = Tmp.Folder("look");
  }

  // The window opened from the tab of Dir, as the "Customize Folder" command does.
  TThemeWindow& Open() {
    // Running the loop until idle lets the folder's look finish loading before the window is
    // searched for, unlike OpenBeforeTheLookLands.
    Tab = &OpenTab(Dir);
    Tab->CustomizeFolder();
    Backend.Loop.RunUntilIdle();
    return Found();
  }
  // The window opened with the tab, before the loop has run: the folder's look is still
  // loading, as it is for a while when its picture is large. Nothing lands until the test pumps.
  TThemeWindow& OpenBeforeTheLookLands() {
    View.AddFileTab(Dir, true);
    // This relies on the tab just added being the active holder.
    Tab = static_cast<data::TFileHolder*>(Manager->ActiveHolder());
    Tab->CustomizeFolder();
    TThemeWindow& window = Found();
    // The tests that use this helper depend on this check, since their point is a change made
    // while the look is still loading.
    EXPECT_FALSE(Tab->ActiveFolder()->Theme().ImageLoaded);
    return window;
  }
  // Scans every control of every list of the tab and keeps the last theme window it meets. If none
  // is found, the EXPECT below reports it.
  TThemeWindow& Found() {
    for (const auto& list : Tab->Lists())
      for (int i = 0; i < list->Count(); ++i)
        if (auto* window = dynamic_cast<TThemeWindow*>(list->Control(i))) Window = window;
    EXPECT_TRUE(Window.Live());
    return *Window.Get();
  }
  // The folder's own picture: W x H of one colour.
  void OwnPicture(int width, int height) {
    // One flat colour, so a test can compare any pixel of the preview with the folder's source
    // picture.
    gfx::TBitmap32 picture(width, height);
    picture.Clear(gfx::Color32(200, 40, 40));
    // ASSERT inside a void helper ends only the helper, so the calling test goes on even if the
    // save failed.
    ASSERT_TRUE(gfx::SaveBmpFile(picture, Own("Folder.NVB")));
  }
  std::string Own(const std::string& name) const { return Dir + "/" + name; }
  // The photo is written to the temporary root, outside Dir, so choosing it must copy it into the
  // folder. Its width of 24 is what the tests wait for.
  std::string Jpeg(const std::string& name) {
    fixtures::TJpegRecipe recipe;
    recipe.Width = 24;
    recipe.Height = 16;
    recipe.Samples = fixtures::SolidSamples(24, 16, {40, 160, 90});
    const std::vector<uint8_t> jpeg = fixtures::WriteJpeg(recipe);
    const std::string path = Tmp.Path(name);
    EXPECT_TRUE(fstest::MakeFile(path, std::string(jpeg.begin(), jpeg.end())));
    return path;
  }
  controls::TActionButton* Button(const std::string& id) {
    ctrl::TSmartCtrl* found = nullptr;
    Window.Get()->FindItem(id, found);
    return controls::AsButton(found);
  }
  // Presses and releases 5 pixels inside the control's top left corner, through the same control
  // set that routes real mouse input. The click flag is cleared before each press.
  void Click(ctrl::TSmartCtrl& control) {
    const int x = control.SC_POS.X + 5, y = control.SC_POS.Y + 5;
    Controls.cmClickValid = false;
    Controls.MouseDown(ctrl::TMouseButton::mbLeft, {}, x, y);
    Controls.MouseUp(ctrl::TMouseButton::mbLeft, {}, x, y);
  }
  // rfind with position 0 is a prefix test. Each dialog call that begins with "MessageBox:" adds 1
  // to the count.
  int Failures() const {
    int count = 0;
    for (const std::string& call : Backend.Dialog.Calls) count += call.rfind("MessageBox:", 0) == 0;
    return count;
  }

  std::string Dir;
  data::TFileHolder* Tab = nullptr;
  ctrl::Weak<TThemeWindow> Window;
};

TEST_F(ThemeWindowTest, OpeningShowsThePositionPageWithNoCornerActive) {
  TThemeWindow& window = Open();
  EXPECT_EQ(window.CurrentPage, "Page.Position");
  EXPECT_TRUE(Button("Page.Position")->abSelected);
  EXPECT_FALSE(Button("Page.Browse")->abSelected);
  EXPECT_TRUE(window.PositionView->SC_VISIBLE);
  EXPECT_FALSE(window.ImageView->SC_VISIBLE);
  // An empty alignment means no corner button is shown as chosen.
  EXPECT_TRUE(window.PositionView->ipAlign.empty());
}

TEST_F(ThemeWindowTest, APictureThatLandsAfterTheWindowOpenedAppearsInThePreview) {
  OwnPicture(40, 30);
  TThemeWindow& window = OpenBeforeTheLookLands();
  EXPECT_EQ(window.PositionView->ipImage.Width(), 0) << "nothing has loaded yet";
  data::TVirtualFolder* folder = Tab->ActiveFolder();
  // The wait is in two steps. First the folder's theme loads, then the preview must take the new
  // picture without the window being reopened.
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return folder->Theme().ImageLoaded; }, 10000));
  ASSERT_TRUE(
      Backend.Loop.RunUntil([&] { return window.PositionView->ipImage.Width() == 40; }, 10000))
      << "the preview still shows " << window.PositionView->ipImage.Width() << " pixels";
  EXPECT_EQ(window.PositionView->ipImage.Height(), 30);
  // Comparing pixels shows the preview holds the folder's own picture and not just an image of the
  // same size.
  EXPECT_EQ(window.PositionView->ipImage.Pixel(5, 5), folder->Theme().Source.Pixel(5, 5));
}

using fstest::FontOf;
using fstest::kStoredLook;

TEST_F(ThemeWindowTest, AFontChangedWhileTheLookLoadsKeepsTheOtherStoredFonts) {
  ASSERT_TRUE(fstest::MakeFile(Own("ThemeData.NVS"), kStoredLook));
  // A large picture, 400 x 300, keeps the look loading long enough for the font change to happen
  // first.
  OwnPicture(400, 300);
  TThemeWindow& window = OpenBeforeTheLookLands();
  data::TVirtualFolder* folder = Tab->ActiveFolder();
  window.ShowPage("Page.Font");
  window.ChooseFontState("Font.Hot", false);
  // Before the click the hot font shows the stored values: not bold, italic. The click then turns
  // bold on for the hot state only.
  EXPECT_FALSE(Button("Page.Font.Bold")->abSelected) << "the stored font is not bold";
  EXPECT_TRUE(Button("Page.Font.Italic")->abSelected) << "the stored font is italic";
  Click(*Button("Page.Font.Bold"));
  ASSERT_FALSE(folder->Theme().ImageLoaded) << "the test needs the look still loading";
  // After the click the stored file must still hold all four fonts from the stored look. Only
  // Item.Hot shows Bold(1), which is the change just made.
  const std::pair<const char*, const char*> expected[] = {
      {"Item.Normal", "Name(Alpha), Color($010203), Size(9), Bold(0), Italic(0)"},
      {"Item.Hot", "Name(Beta), Color($040506), Size(13), Bold(1), Italic(1)"},
      {"Item.Selected", "Name(Gamma), Color($070809), Size(15), Bold(1), Italic(0)"},
      {"Item.HotSelected", "Name(Delta), Color($0A0B0C), Size(17), Bold(1), Italic(1)"},
  };
  auto stored = [&](const char* name) {
    gfx::TFont32 font;
    // "Name(none)" is the value given when an entry is missing, so a lost entry shows up as a
    // mismatch.
    config::LoadFontEntry(font, Own("ThemeData.NVS"), "FileHolder", name, "Name(none)");
    return font;
  };
  for (const auto& [name, spec] : expected) EXPECT_EQ(stored(name), FontOf(spec)) << name;
  EXPECT_EQ(Failures(), 0);

  // The look lands: it is the stored one with the change, and the corner is untouched.
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return folder->Theme().ImageLoaded; }, 10000));
  EXPECT_EQ(folder->Theme().Fonts.Hot, FontOf(expected[1].second));
  EXPECT_EQ(folder->Theme().Fonts.HotSel, FontOf(expected[3].second));
  // The corner comes from the stored look, and the font change must not reset it.
  EXPECT_EQ(folder->Theme().ImageAlign, "BottomRight");
}

TEST_F(ThemeWindowTest, APictureChosenWhileTheLookLoadsReplacesOnlyThePicture) {
  ASSERT_TRUE(fstest::MakeFile(Own("ThemeData.NVS"), kStoredLook));
  OwnPicture(400, 300);
  TThemeWindow& window = OpenBeforeTheLookLands();
  data::TVirtualFolder* folder = Tab->ActiveFolder();
  window.OnClickImage(Jpeg("Photo.jpg"));
  const data::TVFolderTheme& theme = folder->Theme();
  ASSERT_TRUE(Backend.Loop.RunUntil(
      [&] { return theme.ImageLoaded && !theme.Fading() && theme.Source.Width() == 24; }, 10000));
  Backend.Loop.RunUntilIdle();
  // Running until idle gives a late load of the 400-pixel picture its chance to overwrite the
  // photo. The width must still be 24.
  EXPECT_EQ(folder->Theme().Source.Width(), 24) << "the old picture's late load did not come back";
  // Choosing a picture must leave the stored look byte for byte as it was.
  EXPECT_EQ(fstest::ReadFile(Own("ThemeData.NVS")), kStoredLook);
  ASSERT_TRUE(
      Backend.Loop.RunUntil([&] { return window.PositionView->ipImage.Width() == 24; }, 10000));
  EXPECT_EQ(Failures(), 0);
}

TEST_F(ThemeWindowTest, AJpegFromTheDialogBecomesTheFolderPictureAndTheLastPathStaysOneItem) {
  // The settings are seeded with a LastPath that does not exist, so the test can see that the
  // dialog replaces it.
  App.File("Data/Settings.NVS", "[Norvo]\nThemeWindow=LastPath(/nowhere/)\n");
  TThemeWindow& window = Open();
  const std::string photo = Jpeg("Photo.JPG");
  // The same photo is chosen twice, so a second choice must not add a second LastPath entry.
  for (int round = 0; round < 2; ++round) {
    Backend.Dialog.PathAnswers.push_back(photo);
    window.BrowseForPicture();
  }
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return fstest::Exists(Own("Folder.NVB")); }, 10000));
  // The JPEG is stored as a bitmap, so the folder's file starts with the "BM" header.
  EXPECT_EQ(fstest::ReadFile(Own("Folder.NVB")).substr(0, 2), "BM");
  data::TVirtualFolder* folder = Tab->ActiveFolder();
  ASSERT_TRUE(
      Backend.Loop.RunUntil([&] { return folder->Theme().ImagePath == Own("Folder.NVB"); }, 10000));
  EXPECT_EQ(folder->Theme().Source.Width(), 24);
  config::TParamString stored;
  stored.LoadFromIni(App.Root() + "/Data/Settings.NVS", "Norvo", "ThemeWindow", "");
  // LastPath becomes the folder of the chosen photo, the temporary root, with a trailing slash.
  EXPECT_EQ(stored.GetParam("LastPath", ""), Tmp.Root() + "/");
  EXPECT_EQ(fstest::ReadFile(App.Root() + "/Data/Settings.NVS")
                    .find("ThemeWindow=LastPath(" + Tmp.Root() + "/)\n") != std::string::npos,
            true)
      << fstest::ReadFile(App.Root() + "/Data/Settings.NVS");
  EXPECT_EQ(Failures(), 0);

  // A nullopt answer stands for a cancelled dialog. If the last call is still the OpenFile call,
  // no message box followed it.
  Backend.Dialog.PathAnswers.push_back(std::nullopt);
  window.BrowseForPicture();
  EXPECT_EQ(Backend.Dialog.Calls.back().rfind("OpenFile:", 0), 0u)
      << "a cancelled dialog changes nothing";
}

TEST_F(ThemeWindowTest, APressOnACornerAnchorsThePictureThereInTheFolderOwnFile) {
  const std::string photo = Jpeg("Wide.jpg");
  TThemeWindow& window = Open();
  window.OnClickImage(photo);
  ASSERT_TRUE(Backend.Loop.RunUntil(
      [&] { return !window.PositionView->Loading() && fstest::Exists(Own("Folder.NVB")); }, 10000));
  Backend.Loop.RunUntilIdle();
  const gfx::TRect image = window.PositionView->ImageRect();
  // The image rectangle is 24 pixels wide, the photo's own width, so the corner areas are measured
  // against the photo.
  ASSERT_EQ(image.Right - image.Left, 24);
  ctrl::TCtrlArea* corner = nullptr;
  ASSERT_TRUE(window.PositionView->Area_Find("TopRight", corner));
  EXPECT_EQ(corner->AsRect(), windows::TImagePosView::CornerRect("TopRight", image));
  // The mouse press is sent straight to the corner area rather than through Click.
  window.PositionView->On_AreaEvent(*corner, ctrl::eaMouseDown, {});
  EXPECT_EQ(window.PositionView->ipAlign, "TopRight");
  EXPECT_EQ(Tab->ActiveFolder()->Theme().ImageAlign, "TopRight");
  EXPECT_NE(fstest::ReadFile(Own("ThemeData.NVS")).find("Align(TopRight)"), std::string::npos);
}

TEST_F(ThemeWindowTest, TheFontPageEditsTheChosenStateOnlyAndStoresIt) {
  TThemeWindow& window = Open();
  data::TVirtualFolder* folder = Tab->ActiveFolder();
  // With no state chosen, edits go to the normal font.
  EXPECT_EQ(window.CurrentFont(), &folder->Theme().Fonts.Normal)
      << "without a choice the normal font";
  window.ShowPage("Page.Font");
  window.ChooseFontState("Font.Hot", true);
  Click(*Button("Page.Font.Bold"));
  EXPECT_TRUE(folder->Theme().Fonts.Hot.Bold);
  EXPECT_FALSE(folder->Theme().Fonts.Normal.Bold);
  EXPECT_NE(fstest::ReadFile(Own("ThemeData.NVS")).find("Font(Item.Hot)"), std::string::npos);

  // The size slider's far end is 1 point, never less; its release stores the size.
  controls::TSmartTrack* size = window.ValueTrack;
  // A change event at position 0, the slider's far end, gives a size of 1 point. Only the teEnd
  // event below stores it.
  size->fOnChangeEvent(*size, controls::teChange, 0, 0, 0);
  EXPECT_EQ(folder->Theme().Fonts.Hot.Size, 1);
  size->fOnChangeEvent(*size, controls::teEnd, 0, 0, 0);
  Backend.Loop.RunUntilIdle();
  EXPECT_NE(fstest::ReadFile(Own("ThemeData.NVS")).find("Size(1)"), std::string::npos);

  // The font slider counts from 1 and reaches the last font.
  window.FontPicker->SetFonts({"Alpha", "Beta", "Gamma"});
  window.FontTrack->SetMax(3);
  const std::string before = window.FontPicker->LastFont();
  // The font slider counts from 1: position 3 picks the third font, Gamma, and position 1 picks
  // Alpha.
  window.FontTrack->fOnChangeEvent(*window.FontTrack, controls::teChange, 3, 0, 0);
  EXPECT_EQ(window.FontPicker->LastFont(), "Gamma");
  window.FontTrack->fOnChangeEvent(*window.FontTrack, controls::teChange, 1, 0, 0);
  EXPECT_EQ(window.FontPicker->LastFont(), "Alpha");

  // Clear puts the hot font back to its default, and the loop may have to run before the change
  // lands.
  Click(*Button("Page.Font.Clear"));
  EXPECT_TRUE(Backend.Loop.RunUntil(
      [&] { return folder->Theme().Fonts.Hot == data::DefaultItemFonts().Hot; }, 10000));
  EXPECT_EQ(Failures(), 0);
}

TEST_F(ThemeWindowTest, AFolderThatCannotBeWrittenShowsTheFailureAndKeepsItsLook) {
  // A folder where its own theme file cannot be: a folder of that name is in the way.
  std::filesystem::create_directory(Own("ThemeData.NVS"));
  std::filesystem::create_directory(Own("Folder.NVB"));
  TThemeWindow& window = Open();
  data::TVirtualFolder* folder = Tab->ActiveFolder();
  const gfx::TFont32 old = folder->Theme().Fonts.Normal;
  Click(*Button("Page.Font"));
  Click(*Button("Page.Font.Bold"));
  // The bold click fails to store and shows exactly one message box.
  EXPECT_EQ(Failures(), 1);
  Backend.Loop.RunUntilIdle();
  // After the failure the look is read again from what is stored, so the old normal font comes
  // back.
  EXPECT_EQ(folder->Theme().Fonts.Normal, old) << "the look is read again from what is stored";

  window.OnClickImage(Jpeg("Photo.jpg"));
  // A picture that cannot be stored gives a second message, and the folder in the way stays in
  // place.
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return Failures() == 2; }, 10000));
  EXPECT_TRUE(std::filesystem::is_directory(Own("Folder.NVB")));
}

TEST_F(ThemeWindowTest, TheWindowClosesWithItsTabAndWhenItsTabShowsAnotherFolder) {
  Open();
  // Removing the tab by its id must close the window once the loop runs.
  Manager->RemoveHolder(std::string(Tab->SC_ID));
  Backend.Loop.RunUntilIdle();
  EXPECT_FALSE(Window.Live());

  Open();
  // Moving the tab to the temporary root, the parent of Dir, makes it show another folder.
  Tab->Path_GoTo(Tmp.Root());
  Backend.Loop.RunUntilIdle();
  gfx::TBitmap32 canvas(kWidth, kHeight);
  // The controls are painted once before the check, so the window is expected to be gone by then
  // at the latest.
  Controls.PaintControls(canvas);
  EXPECT_FALSE(Window.Live()) << "the tab shows another folder";
}

}  // namespace

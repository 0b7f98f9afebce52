// The look of a folder: the background anchored in a corner and cut, never scaled; where a
// folder's look is read from and written to; the fade of a new picture; failed writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "../platform/OrdinaryUser.h"
#include "../platform/TempFolder.h"
#include "FolderFixture.h"
#include "StoredLook.h"
#include "browse/NV_DeviceFolder.h"
#include "browse/NV_FolderTheme.h"
#include "browse/NV_LocalFolder.h"
#include "config/NV_Entries.h"
#include "config/NV_ParamString.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "gfx/BmpCodec.h"
#include "gfx/PictureFixtures.h"

namespace {

using data::TVFolderTheme;

// Every pixel tells where it lies in its picture, so a drawn canvas shows which part landed
// where.
gfx::TColor32 Code(int x, int y) { return gfx::Color32(uint8_t(x), uint8_t(y), 200); }

gfx::TBitmap32 CodedPicture(int width, int height) {
  gfx::TBitmap32 picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, Code(x, y));
  return picture;
}

gfx::TBitmap32 Solid(int width, int height, gfx::TColor32 colour) {
  gfx::TBitmap32 picture(width, height);
  picture.Clear(colour);
  return picture;
}

std::string IniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& param) {
  config::TParamString value;
  value.LoadFromIni(file, section, key, "");
  return value.GetParam(param, "<none>");
}

class TThemeHost : public foldertest::TFakeHost {
 public:
  int Backs = 0;
  std::vector<int> FadeAlphas;  // the alpha of each frame of a fade, as the holder saw it
  void UpdateBack(const data::TVirtualFolder& folder) override {
    ++Backs;
    if (folder.Theme().Fading()) FadeAlphas.push_back(folder.Theme().FadeAlpha());
  }
};

// An application folder of its own whose control theme has a "FileHolder" and a "QuickDrive"
// look and a default folder background, and a folder to give a look to.
class FolderThemeTest : public ::testing::Test {
 protected:
  FolderThemeTest() : FOldContext(*config::PathContext()) {
    config::SetOptions(config::TOptions{});
    config::TPathContext context;
    context.AppFolder = App.Root();
    config::SetPathContext(context);
    App.Folder("Data/Themes/Controls/Default/Backgrounds");
    ControlTheme = App.Root() + "/Data/Themes/Controls/Default/ThemeData.NVS";
    DefaultPicture = App.Root() + "/Data/Themes/Controls/Default/Backgrounds/FileHolder.bmp";
    EXPECT_TRUE(gfx::SaveBmpFile(Solid(5, 4, gfx::Color32(10, 20, 30)), DefaultPicture));
    EXPECT_TRUE(fstest::MakeFile(
        ControlTheme,
        "[FileHolder]\n"
        "Image(Background)=Align(TopRight)\n"
        "Font(Item.Normal)=Name(Carlito), Color($123456), Size(12), Bold(0), Italic(1)\n"
        "[QuickDrive]\n"
        "Image(Background)=Align(BottomLeft), "
        "Path(ControlThemePath:\\Backgrounds\\FileHolder.bmp)\n"));
    Dir = Tmp.Folder("folder");
  }
  ~FolderThemeTest() override {
    Folder.reset();
    config::SetPathContext(FOldContext);
    config::SetOptions(config::TOptions{});
  }

  data::TVirtualFolder& Local(const std::string& path) {
    Folder = std::make_unique<data::TLocalFolder>(&Host, path);
    return *Folder;
  }
  data::TVirtualFolder& Drives() {
    Folder = std::make_unique<data::TDeviceFolder>(&Host);
    return *Folder;
  }
  // Runs Step (something that reloads the look) and waits until the new look is in.
  template <typename Step>
  void AndReload(Step step) {
    const int before = Host.Backs;
    step();
    ASSERT_TRUE(Backend.Loop.RunUntil(
        [&] { return Host.Backs > before && Folder->Theme().ImageLoaded; }, 10000));
  }
  void Load() {
    AndReload([&] { Folder->LoadTheme(true); });
  }
  // Changes the picture and pumps the whole fade; what the folder reported.
  bool ChangeAndFade(const std::string& path) {
    int result = -1;
    if (!Folder->ChangeImage(path, [&](bool stored) { result = stored; })) return false;
    EXPECT_TRUE(
        Backend.Loop.RunUntil([&] { return result >= 0 || Folder->Theme().Fading(); }, 10000));
    for (int i = 0; i < 300 && result < 0; ++i) Backend.Loop.Advance(TVFolderTheme::kFadeFrameMs);
    EXPECT_GE(result, 0) << "the change never finished";
    return result == 1;
  }
  std::string Own(const char* name) const { return Dir + "/" + name; }

  platform::headless::THeadlessBackend Backend;
  fstest::TTempFolder App, Tmp;
  std::string ControlTheme, DefaultPicture, Dir;
  TThemeHost Host;
  std::unique_ptr<data::TVirtualFolder> Folder;

 private:
  config::TPathContext FOldContext;
};

TEST(FolderThemeAnchor, TheCornerDecidesWhereThePictureLiesAndALargeOneLeavesOnTheFarSide) {
  struct TCase {
    const char* Align;
    int PictureW, PictureH;
    gfx::TPoint Expected;
  } const cases[] = {
      {"TopLeft", 30, 20, {0, 0}},          {"TopRight", 30, 20, {70, 0}},
      {"BottomLeft", 30, 20, {0, 60}},      {"BottomRight", 30, 20, {70, 60}},
      {"Middle", 30, 20, {0, 0}},           {"bottomright", 30, 20, {0, 0}},
      {"BottomRight", 130, 90, {-30, -10}}, {"TopRight", 130, 90, {-30, 0}},
      {"TopLeft", 130, 90, {0, 0}},
  };
  for (const TCase& c : cases) {
    const gfx::TPoint at = data::AnchorPoint(c.Align, 100, 80, c.PictureW, c.PictureH);
    EXPECT_EQ(at.X, c.Expected.X) << c.Align << " " << c.PictureW;
    EXPECT_EQ(at.Y, c.Expected.Y) << c.Align << " " << c.PictureW;
  }
}

// The folder's own files: the picture in the bottom-right corner at its own size; a picture
// larger than the tab keeps its bottom-right corner there and loses its top-left part.
TEST_F(FolderThemeTest, BottomRightShowsThePictureUnscaledInTheCornerAndCutsALargeOneAtTheTopLeft) {
  const struct { int W, H; } sizes[] = {{4, 3}, {13, 11}};
  for (const auto& size : sizes) {
    ASSERT_TRUE(gfx::SaveBmpFile(CodedPicture(size.W, size.H), Own("Folder.NVB")));
    ASSERT_TRUE(fstest::MakeFile(Own("ThemeData.NVS"),
                                 "[FileHolder]\nImage(Background)=Align(BottomRight)\n"));
    data::TVirtualFolder& folder = Local(Dir);
    Load();
    gfx::TBitmap32 canvas(10, 8);
    canvas.Clear(gfx::clWhite32);
    folder.Theme().Draw(canvas, -1);
    const int left = 10 - size.W, top = 8 - size.H;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= left && y >= top;
        ASSERT_EQ(canvas.Pixel(x, y), inside ? Code(x - left, y - top) : gfx::clWhite32)
            << "picture " << size.W << "x" << size.H << " at " << x << "," << y;
      }
  }
}

TEST_F(FolderThemeTest, AFolderWithoutItsOwnFilesShowsTheControlThemesFileHolderLook) {
  data::TVirtualFolder& folder = Local(Dir);
  Load();
  const TVFolderTheme& theme = folder.Theme();
  EXPECT_EQ(theme.ImageAlign, "TopRight");
  EXPECT_EQ(theme.ImagePath, DefaultPicture);
  EXPECT_EQ(theme.Source.Width(), 5);
  EXPECT_EQ(theme.Source.Pixel(0, 0), gfx::Color32(10, 20, 30));
  // The items paint with the theme's fonts: one home for both.
  const gfx::TFont32& normal = folder.StateFont(data::isNormal);
  EXPECT_EQ(&normal, &theme.Fonts.Normal);
  EXPECT_EQ(normal.Name, "Carlito");
  EXPECT_EQ(normal.Color, 0x123456u);
  EXPECT_TRUE(normal.Italic);
  // Keys the file does not hold have the defaults of the table.
  EXPECT_TRUE(folder.StateFont(data::isSel).Bold);
  EXPECT_EQ(folder.StateFont(data::isHotSel).Color, 0xFFFFFFu);
}

TEST_F(FolderThemeTest, WithoutAnyThemeFileTheLookHasTheDefaults) {
  ASSERT_EQ(::unlink(ControlTheme.c_str()), 0);
  data::TVirtualFolder& folder = Local(Dir);
  Load();
  EXPECT_EQ(folder.Theme().ImageAlign, "TopLeft");
  EXPECT_EQ(folder.Theme().Fonts.Normal, data::DefaultItemFonts().Normal);
  EXPECT_EQ(folder.Theme().Fonts.HotSel, data::DefaultItemFonts().HotSel);
  EXPECT_EQ(folder.Theme().Fonts.HotSel.Color, 0xFFFFFFu);
}

TEST_F(FolderThemeTest, APictureThatCannotBeDecodedGivesTheDefaultFolderBackground) {
  ASSERT_TRUE(fstest::MakeFile(Own("Folder.NVB"), "BM but not really a picture"));
  data::TVirtualFolder& folder = Local(Dir);
  Load();
  EXPECT_EQ(folder.Theme().ImagePath, Own("Folder.NVB"));
  EXPECT_EQ(folder.Theme().Source.Width(), 5);
  EXPECT_EQ(folder.Theme().Source.Pixel(4, 3), gfx::Color32(10, 20, 30));
}

TEST_F(FolderThemeTest, AJpegChosenForAFolderIsStoredAsItsBitmapAndReloadedFromThere) {
  fixtures::TJpegRecipe recipe;
  recipe.Width = 24;
  recipe.Height = 16;
  recipe.Samples = fixtures::SolidSamples(24, 16, {40, 160, 90});
  const std::vector<uint8_t> jpeg = fixtures::WriteJpeg(recipe);
  const std::string photo = Tmp.Path("Photo.JPG");
  ASSERT_TRUE(fstest::MakeFile(photo, std::string(jpeg.begin(), jpeg.end())));
  data::TVirtualFolder& folder = Local(Dir);
  Load();
  ASSERT_TRUE(ChangeAndFade(photo));
  // Stored as a BMP beside nothing else: no temporary file is left behind.
  EXPECT_EQ(fstest::ReadFile(Own("Folder.NVB")).substr(0, 2), "BM");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir),
                          std::filesystem::directory_iterator()),
            1);
  ASSERT_TRUE(
      Backend.Loop.RunUntil([&] { return folder.Theme().ImagePath == Own("Folder.NVB"); }, 10000));
  const gfx::TBitmap32& source = folder.Theme().Source;
  ASSERT_EQ(source.Width(), 24);
  ASSERT_EQ(source.Height(), 16);
  const gfx::TColor32 middle = source.Pixel(12, 8);
  EXPECT_NEAR(gfx::RedOf(middle), 40, 3);
  EXPECT_NEAR(gfx::GreenOf(middle), 160, 3);
  EXPECT_NEAR(gfx::BlueOf(middle), 90, 3);
}

TEST_F(FolderThemeTest, ClearFontRestoresBoldSelectedAndWhiteHotSelectedCaptions) {
  ASSERT_TRUE(fstest::MakeFile(
      Own("ThemeData.NVS"),
      "[FileHolder]\n"
      "Font(Item.Selected)=Name(Calibri), Color($000000), Size(11), Bold(0), Italic(0)\n"
      "Font(Item.HotSelected)=Name(Calibri), Color($0000FF), Size(14), Bold(0), Italic(0)\n"));
  data::TVirtualFolder& folder = Local(Dir);
  Load();
  ASSERT_FALSE(folder.StateFont(data::isSel).Bold);
  ASSERT_EQ(folder.StateFont(data::isHotSel).Color, 0x0000FFu);
  bool cleared = false;
  AndReload([&] { cleared = folder.Theme().ClearFont(); });
  EXPECT_TRUE(cleared);
  EXPECT_TRUE(folder.StateFont(data::isSel).Bold);
  EXPECT_EQ(folder.StateFont(data::isHotSel).Color, 0xFFFFFFu);
  EXPECT_EQ(folder.StateFont(data::isHotSel).Size, 11);
}

// A folder's corner and fonts go into its own files, made when missing; the control theme,
// the default of every other folder, stays as it was.
TEST_F(FolderThemeTest, CornerAndFontChoicesGoIntoTheFoldersOwnFileAndAnUnknownCornerIsTopLeft) {
  const std::string before = fstest::ReadFile(ControlTheme);
  data::TVirtualFolder& folder = Local(Dir);
  Load();
  ASSERT_EQ(folder.Theme().ImageAlign, "TopRight");
  EXPECT_TRUE(folder.Theme().ChangeAlign("BottomLeft"));
  EXPECT_EQ(IniValue(Own("ThemeData.NVS"), "FileHolder", "Image(Background)", "Align"),
            "BottomLeft");
  EXPECT_TRUE(folder.Theme().ChangeAlign("Centre"));
  EXPECT_EQ(folder.Theme().ImageAlign, "TopLeft");
  EXPECT_EQ(IniValue(Own("ThemeData.NVS"), "FileHolder", "Image(Background)", "Align"), "TopLeft");
  AndReload([&] { EXPECT_TRUE(folder.Theme().ClearFont()); });
  EXPECT_EQ(IniValue(Own("ThemeData.NVS"), "FileHolder", "Font(Item.Selected)", "Bold"), "1");
  EXPECT_EQ(fstest::ReadFile(ControlTheme), before);
}

TEST_F(FolderThemeTest, APngGivenAsBackgroundLeavesThePreviousPicture) {
  const std::string png = Tmp.Path("picture.png");
  ASSERT_TRUE(fstest::MakeFile(png, "\x89PNG"));
  data::TVirtualFolder& drives = Drives();
  Load();
  ASSERT_EQ(drives.Theme().Source.Width(), 5);
  // Chosen: refused at once, nothing stored.
  EXPECT_FALSE(drives.ChangeImage(png));
  EXPECT_EQ(IniValue(ControlTheme, "QuickDrive", "Image(Background)", "Path"),
            "ControlThemePath:\\Backgrounds\\FileHolder.bmp");
  // Named by the theme file: the load keeps the picture it had.
  ASSERT_TRUE(config::WriteIniParam(ControlTheme, "QuickDrive", "Image(Background)", "Path", png));
  Load();
  EXPECT_EQ(drives.Theme().ImagePath, png);
  EXPECT_EQ(drives.Theme().Source.Width(), 5);
  EXPECT_EQ(drives.Theme().Source.Pixel(0, 0), gfx::Color32(10, 20, 30));
}

TEST_F(FolderThemeTest, TheDrivesViewStoresItsLookInTheControlThemesQuickDriveSection) {
  const std::string picture = Tmp.Path("drives.bmp");
  ASSERT_TRUE(gfx::SaveBmpFile(Solid(7, 6, gfx::Color32(200, 0, 0)), picture));
  data::TVirtualFolder& drives = Drives();
  Load();
  EXPECT_EQ(drives.Theme().ImageAlign, "BottomLeft");
  ASSERT_TRUE(ChangeAndFade(picture));
  EXPECT_EQ(IniValue(ControlTheme, "QuickDrive", "Image(Background)", "Path"), picture);
  EXPECT_TRUE(drives.Theme().ChangeAlign("BottomRight"));
  EXPECT_EQ(IniValue(ControlTheme, "QuickDrive", "Image(Background)", "Align"), "BottomRight");
  EXPECT_EQ(IniValue(ControlTheme, "FileHolder", "Image(Background)", "Align"),
            "TopRight");  // as it was
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return drives.Theme().ImagePath == picture; }, 10000));
  EXPECT_EQ(drives.Theme().Source.Pixel(0, 0), gfx::Color32(200, 0, 0));
  // Cleared: the stored path is empty, so the drives view has its default picture again.
  AndReload([&] { EXPECT_TRUE(drives.Theme().ClearImage()); });
  EXPECT_NE(fstest::ReadFile(ControlTheme).find("Image(Background)=Align(BottomRight), Path()"),
            std::string::npos)
      << fstest::ReadFile(ControlTheme);
  EXPECT_EQ(drives.Theme().ImagePath,
            App.Root() + "/Data/Themes/Controls/Default/Backgrounds/QuickDrive.bmp");
  EXPECT_EQ(drives.Theme().Source.Pixel(0, 0),
            gfx::Color32(10, 20, 30));  // that one is missing here
}

// The new picture fades in over 45 frames with alpha 5 to 49 (the default step), one per tick
// of the interface thread's timer; a larger step starts higher and takes fewer frames.
TEST_F(FolderThemeTest, TheFadeOfANewPictureRunsOneFramePerTimerTick) {
  const std::string picture = Tmp.Path("new.bmp");
  ASSERT_TRUE(gfx::SaveBmpFile(Solid(3, 3, gfx::Color32(0, 0, 200)), picture));
  for (const int step : {5, 20}) {
    config::TOptions options;
    options.Browsing.AnimBackgroundStep = step;
    config::SetOptions(options);
    data::TVirtualFolder& folder = Local(Dir);
    Load();
    Host.FadeAlphas.clear();
    ASSERT_TRUE(ChangeAndFade(picture));
    std::vector<int> expected;
    for (int alpha = step; alpha < TVFolderTheme::kFadeEnd; ++alpha) expected.push_back(alpha);
    EXPECT_EQ(Host.FadeAlphas, expected) << "step " << step;
    EXPECT_FALSE(folder.Theme().Fading());
    EXPECT_EQ(Backend.Loop.PendingTimers(), 0u);
    EXPECT_EQ(folder.Theme().Source.Pixel(1, 1), gfx::Color32(0, 0, 200));
  }
}

// A folder that is not there to be written: every save says so and nothing changes.
TEST_F(FolderThemeTest, AFolderThatIsNotThereReportsEveryFailedSave) {
  ASSERT_TRUE(fstest::MakeFile(Tmp.Path("plain-file")));
  const std::string picture = Tmp.Path("new.bmp");
  ASSERT_TRUE(gfx::SaveBmpFile(Solid(3, 3, gfx::Color32(0, 0, 200)), picture));
  data::TVirtualFolder& folder = Local(Tmp.Path("plain-file/folder"));
  Load();
  const gfx::TColor32 before = folder.Theme().Source.Pixel(0, 0);
  EXPECT_FALSE(ChangeAndFade(picture));
  EXPECT_TRUE(Host.FadeAlphas.empty());
  EXPECT_EQ(folder.Theme().Source.Pixel(0, 0), before);
  EXPECT_FALSE(folder.Theme().ChangeAlign("BottomRight"));
  EXPECT_EQ(folder.Theme().ImageAlign, "TopRight");
  EXPECT_FALSE(folder.Theme().ClearFont());
  EXPECT_FALSE(folder.SaveTheme(true, true, picture, true));
}

using fstest::FontOf;
using fstest::kStoredLook;

gfx::TFont32 StoredFont(const std::string& file, std::string_view name) {
  gfx::TFont32 font;
  config::LoadFontEntry(font, file, "FileHolder", name, "Name(none)");
  return font;
}

// A font chosen while the folder's look is still loading: the look's fonts are blank then, and
// writing them would wipe what the user stored. Nothing is written from such a look; the
// stored choices, read at once, are what an edit acts on.
TEST_F(FolderThemeTest, NothingIsWrittenFromALookThatHasNotLoaded) {
  ASSERT_TRUE(fstest::MakeFile(Own("ThemeData.NVS"), kStoredLook));
  data::TVirtualFolder& folder = Local(Dir);
  folder.LoadTheme(false);  // under way: nothing lands before the loop runs
  ASSERT_FALSE(folder.Theme().ChoicesKnown());
  EXPECT_FALSE(folder.SaveTheme(false, true, {}, true));
  EXPECT_EQ(fstest::ReadFile(Own("ThemeData.NVS")), kStoredLook);

  folder.Theme().ReadStoredChoices();
  ASSERT_TRUE(folder.Theme().ChoicesKnown());
  EXPECT_FALSE(folder.Theme().ImageLoaded) << "the picture goes on loading";
  EXPECT_EQ(folder.Theme().ImageAlign, "BottomRight");
  EXPECT_EQ(folder.Theme().Fonts.Hot,
            FontOf("Name(Beta), Color($040506), Size(13), Bold(0), Italic(1)"));
  folder.Theme().Fonts.Hot.Bold = true;
  EXPECT_TRUE(folder.SaveTheme(false, true, {}, false));
  const std::pair<const char*, const char*> expected[] = {
      {"Item.Normal", "Name(Alpha), Color($010203), Size(9), Bold(0), Italic(0)"},
      {"Item.Hot", "Name(Beta), Color($040506), Size(13), Bold(1), Italic(1)"},
      {"Item.Selected", "Name(Gamma), Color($070809), Size(15), Bold(1), Italic(0)"},
      {"Item.HotSelected", "Name(Delta), Color($0A0B0C), Size(17), Bold(1), Italic(1)"},
  };
  for (const auto& [name, spec] : expected)
    EXPECT_EQ(StoredFont(Own("ThemeData.NVS"), name), FontOf(spec)) << name;
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return folder.Theme().ImageLoaded; }, 10000));
  EXPECT_EQ(folder.Theme().Fonts.Hot, FontOf(expected[1].second));
  EXPECT_EQ(folder.Theme().Fonts.Normal, FontOf(expected[0].second));
}

// A corner chosen while a load is under way: that load read the old corner, and it must not
// bring it back when it lands.
TEST_F(FolderThemeTest, ACornerChosenWhileTheLookLoadsStaysChosen) {
  data::TVirtualFolder& folder = Local(Dir);
  Load();
  ASSERT_EQ(folder.Theme().ImageAlign, "TopRight");
  folder.LoadTheme(true);
  // The worker reads the corner at once; its result waits for the loop.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(folder.Theme().ChangeAlign("BottomLeft"));
  Backend.Loop.RunUntilIdle();
  EXPECT_EQ(folder.Theme().ImageAlign, "BottomLeft");
  ASSERT_TRUE(Backend.Loop.RunUntil(
      [&] { return !folder.TaskManager().TaskActive("LoadBackground"); }, 10000));
  Backend.Loop.RunUntilIdle();
  EXPECT_EQ(folder.Theme().ImageAlign, "BottomLeft");
  EXPECT_EQ(IniValue(Own("ThemeData.NVS"), "FileHolder", "Image(Background)", "Align"),
            "BottomLeft");
}

// A folder the user may not write: the old picture stays on disk and on screen, and the
// failure is reported.
TEST_F(FolderThemeTest, AFailedPictureWriteKeepsTheOldPictureAndReportsIt) {
  ASSERT_TRUE(gfx::SaveBmpFile(Solid(2, 2, gfx::Color32(0, 200, 0)), Own("Folder.NVB")));
  const std::string old = fstest::ReadFile(Own("Folder.NVB"));
  data::TVirtualFolder& folder = Local(Dir);
  Load();
  ASSERT_EQ(::chmod(Dir.c_str(), 0555), 0);
  std::string why;
  const bool ran = fstest::RunAsOrdinaryUser(
      Tmp.Root(),
      [&] {
        folder.Theme().Source = Solid(9, 9, gfx::Color32(9, 9, 9));
        EXPECT_FALSE(folder.SaveTheme(true, false, {}, false));
        EXPECT_EQ(fstest::ReadFile(Own("Folder.NVB")), old);
        EXPECT_FALSE(folder.Theme().ChangeAlign("BottomRight"));
        EXPECT_FALSE(fstest::Exists(Own("ThemeData.NVS")));
      },
      why);
  ::chmod(Dir.c_str(), 0755);
  if (!ran) GTEST_SKIP() << why;
  AndReload([&] { folder.LoadTheme(true); });
  EXPECT_EQ(folder.Theme().Source.Pixel(1, 1), gfx::Color32(0, 200, 0));
}

}  // namespace

namespace {

using FolderThemeThreadTest = FolderThemeTest;

// Folders that go while their look is still being read or their new picture decoded: nothing
// arrives afterwards, and the change that never got to its folder stores nothing.
TEST_F(FolderThemeThreadTest, LoadsAndChangesRacingTheFoldersEndDeliverNothing) {
  ASSERT_TRUE(gfx::SaveBmpFile(CodedPicture(256, 256), Own("Folder.NVB")));
  const std::string old = fstest::ReadFile(Own("Folder.NVB"));
  const std::string picture = Tmp.Path("new.bmp");
  ASSERT_TRUE(gfx::SaveBmpFile(Solid(300, 300, gfx::Color32(1, 2, 3)), picture));
  for (int i = 0; i < 20; ++i) {
    data::TVirtualFolder& folder = Local(Dir);
    folder.LoadTheme(false);
    ASSERT_TRUE(folder.ChangeImage(picture));
    folder.LoadTheme(true);
    Folder.reset();
  }
  Backend.Loop.RunUntil([] { return false; }, 100);
  EXPECT_EQ(Host.Backs, 0);
  EXPECT_EQ(fstest::ReadFile(Own("Folder.NVB")), old);
}

}  // namespace

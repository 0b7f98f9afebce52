// Icons from a small theme of the test's own (one-colour pictures, so each answer shows which
// picture it came from). Needs a display.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "../platform/TempFolder.h"
#include "GtkTestSupport.h"
#include "platform/gtk/GtkIcons.h"

using namespace platform;
using fstest::TTempFolder;
using platform::gtk::TGtkBackend;
using platform::gtk::TGtkIcons;

namespace {

// Each theme picture has its own colour, so the middle pixel of a returned icon shows which icon
// name the lookup settled on; 0 stays free to mean "no icon" in ColourOf.
constexpr gfx::TColor32 kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u,
                        kMagenta = 0xFFFF00FFu, kCyan = 0xFF00FFFFu, kYellow = 0xFFFFFF00u,
                        kGrey = 0xFF808080u, kOlive = 0xFF808000u;

// A 4 x 4 picture of one colour.
std::string Xpm(gfx::TColor32 color) {
  // The XPM colour takes six hex digits, so the alpha byte is masked off before formatting; the
  // formatted line fits easily in 32 bytes.
  char line[32];
  std::snprintf(line, sizeof line, "\". c #%06X\",\n", unsigned(color & 0xFFFFFFu));
  return std::string("/* XPM */\nstatic char *icon[] = {\n\"4 4 1 1\",\n") + line +
         "\"....\",\n\"....\",\n\"....\",\n\"....\"};\n";
}

// Each test gets a fresh folder holding a theme with a single scalable directory sized 1 to 512,
// so any requested size (16, 24, 48) is served by scaling the same 4 x 4 picture.
class GtkIconsTest : public ::testing::Test {
 protected:
  // The order matters: a display must exist before the backend starts, and the theme files must be
  // written before the icons object is created and pointed at them.
  void SetUp() override {
    const std::string& reason = gtktest::DisplayUnavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    Backend = TGtkBackend::Init();
    ASSERT_TRUE(Backend) << "the display did not accept a connection";
    Tmp.File("theme/NorvoTest/index.theme",
             "[Icon Theme]\nName=NorvoTest\nDirectories=all\n\n"
             "[all]\nSize=16\nType=Scalable\nMinSize=1\nMaxSize=512\n");
    // The cases below expect application-x-generic for an unknown content type and drive-harddisk
    // for a network share, so those two pictures act as fallbacks.
    const std::pair<const char*, gfx::TColor32> pictures[] = {{"text-x-generic", kRed},
                                                              {"folder", kBlue},
                                                              {"application-x-executable", kGreen},
                                                              {"norvo-app", kCyan},
                                                              {"drive-removable-media", kYellow},
                                                              {"drive-harddisk", kGrey},
                                                              {"application-x-generic", kOlive}};
    for (const auto& [name, color] : pictures) Picture(name, color);
    Icons = std::make_unique<TGtkIcons>();
    Icons->UseTheme({Tmp.Path("theme")}, "NorvoTest");
  }
  // Icons is released explicitly before the backend and the theme folder go away.
  void TearDown() override { Icons.reset(); }

  // Picture writes over an existing file of the same name, which a later test uses to change a
  // picture in place.
  void Picture(const std::string& name, gfx::TColor32 color) {
    Tmp.File("theme/NorvoTest/all/" + name + ".xpm", Xpm(color));
  }

  TTempFolder Tmp;
  std::unique_ptr<TGtkBackend> Backend;
  std::unique_ptr<TGtkIcons> Icons;
};

// The colour of the icon's middle, or 0 when there is no icon of Size x Size.
template <typename TFn>
gfx::TColor32 ColourOf(TFn&& ask, int size) {
  // A failed lookup and an icon of the wrong size both count as missing here.
  gfx::TBitmap32 icon;
  if (!ask(icon) || icon.Width() != size || icon.Height() != size) return 0;
  return icon.Pixel(size / 2, size / 2);
}

}  // namespace

TEST_F(GtkIconsTest, EachKindOfEntryFindsItsPicture) {
  const std::string text = Tmp.File("notes.txt", "hello");
  const std::string program = Tmp.File("run-me", "#!/bin/sh\n");
  // The executable bit is what should make this plain script come out as application-x-executable
  // rather than as text.
  chmod(program.c_str(), 0755);
  const std::string folder = Tmp.Folder("sub");
  Tmp.File("custom.xpm", Xpm(kMagenta));
  const std::string ownPicture =
      Tmp.File("own.desktop",
               "[Desktop Entry]\nType=Application\nExec=x\nIcon=" + Tmp.Path("custom.xpm") + "\n");
  // The Icon value carries a file extension but is no path; the expected colour is the themed
  // norvo-app picture.
  const std::string themed =
      Tmp.File("themed.desktop", "[Desktop Entry]\nType=Application\nExec=x\nIcon=norvo-app.png\n");
  const std::string bare = Tmp.File("bare.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
  struct TCase {
    const char* What;
    std::function<bool(gfx::TBitmap32&, int)> Ask;
    gfx::TColor32 Colour;
  };
  // Only the root and the kind are filled in, so the kind alone must choose the icon.
  TVolumeInfo stick{"/media/u/S/", "", "", "", TVolumeKind::vkRemovable};
  TVolumeInfo share{"/mnt/share/", "", "", "", TVolumeKind::vkNetwork};
  const TCase cases[] = {
      {"type", [&](gfx::TBitmap32& b, int s) { return Icons->ForContentType("text/plain", s, b); },
       kRed},
      {"unknown type",
       [&](gfx::TBitmap32& b, int s) {
         return Icons->ForContentType("application/x-norvo-odd", s, b);
       },
       kOlive},
      {"text file", [&](gfx::TBitmap32& b, int s) { return Icons->ForPath(text, s, b); }, kRed},
      {"folder", [&](gfx::TBitmap32& b, int s) { return Icons->ForPath(folder, s, b); }, kBlue},
      {"program", [&](gfx::TBitmap32& b, int s) { return Icons->ForPath(program, s, b); }, kGreen},
      {"launcher picture",
       [&](gfx::TBitmap32& b, int s) { return Icons->ForPath(ownPicture, s, b); }, kMagenta},
      {"launcher theme name",
       [&](gfx::TBitmap32& b, int s) { return Icons->ForLauncher(themed, s, b); }, kCyan},
      {"launcher without icon",
       [&](gfx::TBitmap32& b, int s) { return Icons->ForLauncher(bare, s, b); }, kGreen},
      {"stick", [&](gfx::TBitmap32& b, int s) { return Icons->ForVolume(stick, s, b); }, kYellow},
      {"share, by the generic drive",
       [&](gfx::TBitmap32& b, int s) { return Icons->ForVolume(share, s, b); }, kGrey},
  };
  // Every case is asked at 16 and 48, and each answer must come back at exactly the requested
  // size.
  for (const TCase& c : cases)
    for (int size : {16, 48})
      EXPECT_EQ(ColourOf([&](gfx::TBitmap32& b) { return c.Ask(b, size); }, size), c.Colour)
          << c.What << " at " << size;
  // Failed lookups must leave the bitmap as it was, which the width check afterwards confirms; a
  // size of 0 counts as a failure.
  gfx::TBitmap32 untouched(2, 2);
  EXPECT_FALSE(Icons->ForPath(Tmp.Path("missing"), 16, untouched));
  EXPECT_FALSE(Icons->ForContentType("text/plain", 0, untouched));
  EXPECT_EQ(untouched.Width(), 2);
}

// After both pictures are rewritten, the type icon still shows the first, cached picture, while
// the launcher's picture is read from disk again.
TEST_F(GtkIconsTest, TypeIconsAreKeptLaunchersAreReadAgain) {
  auto typeColour = [&] {
    return ColourOf([&](gfx::TBitmap32& b) { return Icons->ForContentType("text/plain", 16, b); },
                    16);
  };
  Tmp.File("custom.xpm", Xpm(kMagenta));
  const std::string launcher =
      Tmp.File("own.desktop",
               "[Desktop Entry]\nType=Application\nExec=x\nIcon=" + Tmp.Path("custom.xpm") + "\n");
  auto launcherColour = [&] {
    return ColourOf([&](gfx::TBitmap32& b) { return Icons->ForLauncher(launcher, 16, b); }, 16);
  };
  EXPECT_EQ(typeColour(), kRed);
  EXPECT_EQ(launcherColour(), kMagenta);
  Picture("text-x-generic", kBlue);  // the file changes, its folder does not
  Tmp.File("custom.xpm", Xpm(kCyan));
  EXPECT_EQ(typeColour(), kRed);
  EXPECT_EQ(launcherColour(), kCyan);
}

// The theme is asked on a thread of the icons' own: a worker gets its icon while the interface
// thread is blocked and serves nothing, as it may be at start-up.
class GtkIconsThreadTest : public GtkIconsTest {};

// The main thread waits in join and iterates no loop while the worker asks for an icon; size 24 is
// served by scaling, and inode/directory should map to the folder picture.
TEST_F(GtkIconsThreadTest, AWorkerGetsIconsWhileTheInterfaceThreadIsBlocked) {
  gfx::TColor32 colour = 0;
  std::thread worker([&] {
    colour = ColourOf(
        [&](gfx::TBitmap32& b) { return Icons->ForContentType("inode/directory", 24, b); }, 24);
  });
  worker.join();
  EXPECT_EQ(colour, kBlue);
}

// The desktop's settings name another theme: the icons follow, none kept from the old one.
TEST_F(GtkIconsTest, TheIconsFollowTheThemeTheSettingsName) {
  // The second theme holds only text-x-generic, and in another colour, so a cyan answer proves the
  // switch went through.
  Tmp.File("theme/NorvoOther/index.theme",
           "[Icon Theme]\nName=NorvoOther\nDirectories=all\n\n"
           "[all]\nSize=16\nType=Scalable\nMinSize=1\nMaxSize=512\n");
  Tmp.File("theme/NorvoOther/all/text-x-generic.xpm", Xpm(kCyan));
  auto typeColour = [&] {
    return ColourOf([&](gfx::TBitmap32& b) { return Icons->ForContentType("text/plain", 16, b); },
                    16);
  };
  EXPECT_EQ(typeColour(), kRed);
  GtkSettings* settings = gtk_settings_get_default();
  gchar* before = nullptr;
  // The earlier theme name is saved so the settings can be restored for later tests; g_object_get
  // hands back a copy that must be freed with g_free.
  g_object_get(settings, "gtk-icon-theme-name", &before, nullptr);
  g_object_set(settings, "gtk-icon-theme-name", "NorvoOther", nullptr);
  EXPECT_EQ(typeColour(), kCyan);
  g_object_set(settings, "gtk-icon-theme-name", before, nullptr);
  g_free(before);
}

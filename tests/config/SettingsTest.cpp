/*
 * Tests how the settings file becomes the shared options snapshot: each case writes a file into
 * the fixture's folder, calls LoadOptions, then reads the result through Options() or through
 * ResolvePath, whose theme and language macros follow the loaded values. Order matters throughout:
 * a file must be written before the load that should see it. SetOptions seeds a known snapshot
 * first, so any value a load failed to replace stays visible. Later cases write back through
 * SaveWindowPlacement, WriteOption and TryWriteOption, and check the file's bytes and the snapshot
 * they leave behind.
 */
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "AppFolderFixture.h"
#include "config/NV_Convert.h"
#include "config/NV_Entries.h"
#include "config/NV_Ini.h"
#include "config/NV_Settings.h"

namespace config {
namespace {

// Every option away from its default, in the stored form.
const char* const kEveryOption =
    "[Norvo]\n"
    "Theming=ControlTheme(Dark), FilesTheme(Flat), ButtonTheme(Round), BackgroundMode(SlideShow)\n"
    "StartUp=RestoreLastSession(0), RestorePosition(1), RestoreWH(1)\n"
    "Media=NavSound(/snd/click.wav), PlayNavSound(0)\n"
    "Window=PosX(11), PosY(12), Width(13), Height(14), Maximized(1)\n"
    "Mouse=ClickDelay(300), ClickScroll(11), StickyScroll(0), WheelScroll(6), DragThreshold(7)\n"
    "Browsing=HideHidden(0), HideSystem(0), HideFileExtension(0), ShowFoldersFirst(0), "
    "ItemWidth(181), "
    "ItemHeight(49), HideFloppy(0), HideFloppyA(0), HideFloppyB(0), R.C.I.T.(0), R.C.I.T.Value(3), "
    "AnimBackground(0), AnimBackgroundStep(6)\n"
    "General=Lang(Deutsch), TipDistance(11), FolderGroup(0)\n"
    "QuickBar=ShowHint(0), ItemSize(49), ItemSpacing(11)\n"
    "ActionBar=ShowHint(0), ItemSize(25), ItemSpacing(12)\n"
    "PathBar=ShowHint(0), ItemSize(26), ItemSpacing(13)\n"
    "SmartEdit=PreviewSelected(0), MenuAutoShow(0)\n"
    "SmartTabs=Height(29), TabPreview(0), StickTabPreview(1), SmallTabsLeft(1), SmallTabsRight(1), "
    "SmallButtonsLeft(1), SmallButtonsRight(0), ShowAddTab(0), TabSpacing(3), ButtonSpacing(4), "
    "ButtonToTabSpacing(5), ButtonWidthMax(116), TabWidthMin(27), TabWidthMax(151), MaxRecent(9), "
    "SaveRecent(0)\n"
    "SmartMenu=PopUpOffset(1), ItemSize(24), ItemSpacing(6), MenuWidth(251)\n"
    "Paths=GeneralImage(a.jpg), SearchImage(b.jpg), QDriveImage(c.jpg)\n"
    "Cache=PictureMiB(300)\n";

// The braced lists are positional. They match kEveryOption only if each group's members are
// declared in the order its stored line names them. Browsing, for instance, has 13 values running
// from HideHidden(0) to AnimBackgroundStep(6). Adding a member means changing both this function
// and the string.
TOptions EveryOption() {
  TOptions o;
  o.Theming = {"Dark", "Flat", "Round", "SlideShow"};
  o.StartUp = {false, true, true};
  o.Media = {"/snd/click.wav", false};
  o.Window = {11, 12, 13, 14, true};
  o.Mouse = {300, 11, false, 6, 7};
  o.Browsing = {false, false, false, false, 181, 49, false, false, false, false, 3, false, 6};
  o.General = {"Deutsch", 11, false};
  o.QuickBar = {false, 49, 11};
  o.ActionBar = {false, 25, 12};
  o.PathBar = {false, 26, 13};
  o.SmartEdit = {false, false};
  o.SmartTabs = {29, false, true, true, true, true, false, false, 3, 4, 5, 116, 27, 151, 9, false};
  o.SmartMenu = {1, 24, 6, 251};
  o.Paths = {"a.jpg", "b.jpg", "c.jpg"};
  o.Cache = {300};
  return o;
}

using OptionsTest = testing::OptionsFolderTest;
using OptionsLoad = OptionsTest;

// Comparing whole structs covers every member at once. The two paths show that the loaded
// ControlTheme (Dark) and Lang (Deutsch) reach the path macros.
TEST_F(OptionsLoad, EveryOptionIsReadFromItsKey) {
  WriteFile("Data/Settings.NVS", kEveryOption);
  LoadOptions();
  EXPECT_TRUE(*Options() == EveryOption());
  EXPECT_EQ(ResolvePath("ControlThemePath:\\x.png"), Root + "/Data/Themes/Controls/Dark/x.png");
  EXPECT_EQ(ResolvePath("LangFile:\\"), Root + "/Data/Language/Deutsch.NVL");
}

// The three cases are an empty file, a section with no keys, and no file at all (nullptr). Each
// starts from EveryOption, so any member the load fails to reset would make the comparison fail.
TEST_F(OptionsLoad, DefaultsWithoutValues) {
  for (const char* file : std::initializer_list<const char*>{"", "[Norvo]\n", nullptr}) {
    SetOptions(EveryOption());
    std::filesystem::remove(Settings);
    if (file) WriteFile("Data/Settings.NVS", file);
    LoadOptions();
    TOptions expected;
    expected.Media = EveryOption().Media;  // the sound settings in effect stay
    EXPECT_TRUE(*Options() == expected) << (file ? file : "(no file)");
    EXPECT_EQ(ResolvePath("ControlThemePath:\\"), Root + "/Data/Themes/Controls/Default/");
  }
}

// Seeding EveryOption first means an item missing from the shipped file would keep a non-default
// value and fail the check.
TEST_F(OptionsLoad, TheBundledFileHoldsTheDefaults) {
  std::filesystem::path source = std::filesystem::path(NORVO_SOURCE_DATA "/Settings.NVS");
  std::filesystem::copy_file(source, Settings);
  SetOptions(EveryOption());
  LoadOptions();
  EXPECT_TRUE(*Options() == TOptions());
}

// The bundled file also reads correctly for a reader that finds a name at the end of a longer
// one: within each key, the first occurrence of every 'Name(' starts its own item.
TEST_F(OptionsLoad, TheBundledFileSuitsSubstringReaders) {
  // Reading the shipped file through the plain INI loader checks its layout without going through
  // the options code.
  std::filesystem::path source = std::filesystem::path(NORVO_SOURCE_DATA "/Settings.NVS");
  std::optional<TIniFile> ini = LoadIniFile(source.string());
  ASSERT_TRUE(ini);
  std::vector<TIniEntry> entries = ini->Entries();
  // There are 15 entries in the Norvo section, one for each key kEveryOption uses, from Theming to
  // Cache.
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const TIniEntry& e) { return e.Section == "Norvo"; }),
            15);
  for (const TIniEntry& entry : entries) {
    std::string value = entry.Value;
    // The loop visits every '(' in the value, nested ones too, and in every section.
    for (size_t open = value.find('('); open != std::string::npos;
         open = value.find('(', open + 1)) {
      // The loop walks back over letters, digits and dots to find the start of the name. A dot
      // belongs to the name, as it does for R.C.I.T.Value.
      size_t start = open;
      while (start > 0 && (std::isalnum(static_cast<unsigned char>(value[start - 1])) ||
                           value[start - 1] == '.'))
        --start;
      std::string key = value.substr(start, open + 1 - start);
      // The text "Name(" must first occur at the item itself. In "FontSize(12), Size(11)", the
      // text "Size(" is first found at 4, inside FontSize, not at 14, so the check would fail. A
      // repeated name fails in the same way.
      EXPECT_EQ(value.find(key), start) << entry.Key << ": " << key;
    }
  }
}

// One load reads the settings file once: the kernel's file events count every open of it.
TEST_F(OptionsLoad, OneLoadReadsTheFileOnce) {
  WriteFile("Data/Settings.NVS", kEveryOption);
  // Because the descriptor is non-blocking, read returns -1 once the queue is empty, and that ends
  // the loop below. The watch is added after WriteFile, so the test's own write is not counted.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, Settings.c_str(), IN_OPEN), 0);
  EXPECT_NO_THROW(LoadOptions());
  EXPECT_TRUE(*Options() == EveryOption());
  int opens = 0;
  // The alignment lets the buffer be read as inotify_event records.
  alignas(inotify_event) char buffer[4096];
  // Each record is a header followed by len bytes of name. Stepping by their sum moves from one
  // event to the next.
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + n;
         at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
      opens += (reinterpret_cast<inotify_event*>(at)->mask & IN_OPEN) != 0;
  close(watch);
  EXPECT_EQ(opens, 1);
}

// Zero and negative sizes both become 1. The spacings and ClickDelay shown here stay negative.
// DragThreshold(500) is kept because it lies under the pixel limit.
TEST_F(OptionsLoad, SizesThatDivideAreAtLeastOne) {
  WriteFile("Data/Settings.NVS",
            "[Norvo]\n"
            "Browsing=ItemWidth(0), ItemHeight(-4)\n"
            "QuickBar=ItemSize(0)\nActionBar=ItemSize(-1)\nPathBar=ItemSize(0)\n"
            "SmartTabs=Height(0), TabWidthMin(0), TabWidthMax(-9), TabSpacing(-3)\n"
            "SmartMenu=ItemSize(0), MenuWidth(0), ItemSpacing(-2)\n"
            "Mouse=ClickDelay(-1), DragThreshold(500)\n");
  LoadOptions();
  std::shared_ptr<const TOptions> o = Options();
  for (int size :
       {o->Browsing.ItemWidth, o->Browsing.ItemHeight, o->QuickBar.ItemSize, o->ActionBar.ItemSize,
        o->PathBar.ItemSize, o->SmartTabs.Height, o->SmartTabs.TabWidthMin,
        o->SmartTabs.TabWidthMax, o->SmartMenu.ItemSize, o->SmartMenu.MenuWidth})
    EXPECT_EQ(size, 1);
  // Everything else is taken as it is.
  EXPECT_EQ(o->SmartTabs.TabSpacing, -3);
  EXPECT_EQ(o->SmartMenu.ItemSpacing, -2);
  EXPECT_EQ(o->Mouse.ClickDelay, -1);
  EXPECT_EQ(o->Mouse.DragThreshold, 500);
}

// Each value clamps to plus or minus kMaxSettingPixels. Height(99999) also expects the limit, so
// the test passes only if the limit is at most 99999. TipDistance and ButtonToTabSpacing use
// -2147483647 rather than INT_MIN and still clamp to -most.
TEST_F(OptionsLoad, HugeSizesSpacingsAndPlacesReadAsTheLargestAScreenUses) {
  // Layout adds places and sizes: the largest int would overflow there.
  WriteFile("Data/Settings.NVS",
            "[Norvo]\n"
            "Window=PosX(-2147483648), PosY(2147483647), Width(2147483647), Height(99999)\n"
            "Mouse=ClickScroll(2147483647), WheelScroll(2147483647), DragThreshold(2147483647)\n"
            "Browsing=ItemWidth(2147483647), ItemHeight(2147483647)\n"
            "General=TipDistance(-2147483647)\n"
            "QuickBar=ItemSize(2147483647), ItemSpacing(2147483647)\n"
            "SmartTabs=Height(2147483647), TabSpacing(2147483647), ButtonSpacing(2147483647), "
            "ButtonToTabSpacing(-2147483647), ButtonWidthMax(2147483647), TabWidthMin(2147483647), "
            "TabWidthMax(2147483647)\n"
            "SmartMenu=PopUpOffset(2147483647), ItemSize(2147483647), ItemSpacing(2147483647), "
            "MenuWidth(2147483647)\n");
  LoadOptions();
  std::shared_ptr<const TOptions> o = Options();
  const int most = kMaxSettingPixels;
  EXPECT_EQ((std::vector<int>{o->Window.PosX, o->Window.PosY, o->Window.Width, o->Window.Height}),
            (std::vector<int>{-most, most, most, most}));
  EXPECT_EQ((std::vector<int>{o->Mouse.ClickScroll, o->Mouse.WheelScroll, o->Mouse.DragThreshold,
                              o->General.TipDistance}),
            (std::vector<int>{most, most, most, -most}));
  for (int pixels : {o->Browsing.ItemWidth, o->Browsing.ItemHeight, o->QuickBar.ItemSize,
                     o->QuickBar.ItemSpacing, o->SmartTabs.Height, o->SmartTabs.TabSpacing,
                     o->SmartTabs.ButtonSpacing, o->SmartTabs.ButtonWidthMax,
                     o->SmartTabs.TabWidthMin, o->SmartTabs.TabWidthMax, o->SmartMenu.PopUpOffset,
                     o->SmartMenu.ItemSize, o->SmartMenu.ItemSpacing, o->SmartMenu.MenuWidth})
    EXPECT_EQ(pixels, most);
  EXPECT_EQ(o->SmartTabs.ButtonToTabSpacing, -most);
  // Sizes a screen can show are taken as they are.
  EXPECT_GE(most, 7680);
}

// A count has no pixel limit above it, but below it is clamped to 0.
TEST_F(OptionsLoad, ANegativeCountOfRecentTabsReadsAsNone) {
  WriteFile("Data/Settings.NVS", "[Norvo]\nSmartTabs=MaxRecent(-40)\n");
  LoadOptions();
  EXPECT_EQ(Options()->SmartTabs.MaxRecent, 0);
}

// The load applies keys in file order until the first conversion error, and the error propagates
// out of LoadOptions. A key that was read replaces its whole group: FilesTheme reads Default and
// PosY reads 10, not the Flat and 12 that EveryOption seeded.
TEST_F(OptionsLoad, AMalformedValueStopsTheLoadThere) {
  SetOptions(EveryOption());
  WriteFile("Data/Settings.NVS",
            "[Norvo]\nTheming=ControlTheme(Blue)\nWindow=PosX(100)\n"
            "Mouse=ClickDelay(abc), ClickScroll(99)\nBrowsing=ItemWidth(77)\n");
  try {
    LoadOptions();
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    // The message wraps the bad text in doubled single quotes.
    EXPECT_STREQ(e.what(), "''abc'' is not a valid integer value");
  }
  std::shared_ptr<const TOptions> o = Options();
  EXPECT_EQ(o->Theming.ControlTheme, "Blue");  // read before the error
  EXPECT_EQ(o->Theming.FilesTheme, "Default");
  EXPECT_EQ(o->Window.PosX, 100);
  // This is the group default, because Window was read without PosY.
  EXPECT_EQ(o->Window.PosY, 10);
  EXPECT_EQ(o->Mouse.ClickDelay, 300);  // the malformed one and all after it keep their values
  EXPECT_EQ(o->Mouse.ClickScroll, 11);
  EXPECT_EQ(o->Browsing.ItemWidth, 181);
  EXPECT_EQ(o->General.Lang, "Deutsch");
  EXPECT_EQ(ResolvePath("ControlThemePath:\\"), Root + "/Data/Themes/Controls/Blue/");
}

// The first load sets the sound. The Media key is then emptied in place and the file reloaded.
TEST_F(OptionsLoad, NavigationSoundSurvivesAReloadWithoutIt) {
  WriteFile("Data/Settings.NVS", "[Norvo]\nMedia=NavSound(/snd/a.wav), PlayNavSound(0)\n");
  LoadOptions();
  IniWriteString(Settings, "Norvo", "Media", "");
  LoadOptions();
  EXPECT_EQ(Options()->Media.NavSound, "/snd/a.wav");
  EXPECT_FALSE(Options()->Media.PlayNavSound);
  // This shows that the kept path differs from the default one.
  EXPECT_EQ(TOptions().Media.NavSound, kDefaultNavSound);
}

// The damaged inputs include bytes that are not UTF-8, a 1 MB line, a file ending right after an
// opening bracket, and embedded NUL bytes. The sixteen-character length keeps those NULs in the
// string.
TEST_F(OptionsLoad, DamagedSettingsFilesGiveDefaults) {
  const std::string files[] = {
      "garbage\n=\n[[[\n]]]\n;;;\n\x01\x02\n",
      "Norvo=ClickDelay(1)\nMouse=ClickDelay(1)\n",            // no sections at all
      "[Norvo]\nMouse=\xFF\xFE\xC0(\n\xED\xA0\x80=1\n",        // not UTF-8
      "[Norvo]\nGeneral=" + std::string(1 << 20, 'x') + "\n",  // a 1 MB line
      "[Norvo]\nSmartMenu=MenuWidth(",
      std::string("[Norvo]\0\nMouse=\0", 16),
  };
  // Each file must load without throwing and leave every member at its default.
  for (const std::string& file : files) {
    SetOptions(TOptions());
    WriteFile("Data/Settings.NVS", file);
    EXPECT_NO_THROW(LoadOptions());
    EXPECT_TRUE(*Options() == TOptions()) << file.substr(0, 40);
  }
}

// The placement fields are, in order, maximized, x, y, width and height. Which items get written
// depends on the loaded StartUp flags.
TEST_F(OptionsLoad, WindowPlacement) {
  WriteFile("Data/Settings.NVS",
            "[Norvo]\nStartUp=RestorePosition(1)\nWindow=PosX(100), Maximized(1)\n");
  LoadOptions();
  EXPECT_TRUE(Options()->Window.Maximized);
  EXPECT_EQ(Options()->Window.PosX, 100);
  EXPECT_TRUE(SaveWindowPlacement({true, 5, 6, 700, 500}));
  EXPECT_EQ(ReadSetting("Norvo", "Window", ""), "PosX(100), Maximized(1)");  // maximized: only that
  EXPECT_TRUE(SaveWindowPlacement({false, 5, 6, 700, 500}));
  // RestorePosition writes PosX and PosY. An existing item is updated where it stands, and a new
  // one such as PosY is appended.
  EXPECT_EQ(ReadSetting("Norvo", "Window", ""), "PosX(5), Maximized(0), PosY(6)");  // not RestoreWH

  // With only RestoreWH set, the width and height are written and the stored position stays 5, 6.
  IniWriteString(Settings, "Norvo", "StartUp", "RestorePosition(0), RestoreWH(1)");
  LoadOptions();
  EXPECT_TRUE(SaveWindowPlacement({false, 1, 2, 640, 480}));
  EXPECT_EQ(ReadSetting("Norvo", "Window", ""),
            "PosX(5), Maximized(0), PosY(6), Width(640), Height(480)");

  // With no file, the save reports failure and creates nothing.
  std::filesystem::remove(Settings);
  EXPECT_FALSE(SaveWindowPlacement({false, 1, 2, 3, 4}));
  EXPECT_FALSE(std::filesystem::exists(Settings));
}

// A start that changed nothing writes nothing; a change is written in the file's form.
TEST_F(OptionsLoad, AWindowPlacementThatChangesNothingIsNotWritten) {
  // Each case gives a file, a placement to save, and the text the file should hold afterwards.
  struct TCase {
    const char* File;
    TWindowPlacement Placement;
    const char* After;  // nullptr: the file as it was
  };
  // In the first three cases, the only values that differ are ones their flags do not write, or
  // none differ. The fifth case keeps the spaces around "=" when rewriting a value. In the sixth,
  // the damaged Width(wide) is replaced and the missing items are appended.
  const TCase cases[] = {
      {"[Norvo]\nMouse=ClickDelay(250)\n", {false, 0, 0, 900, 665}, nullptr},
      {"[Norvo]\nStartUp=RestorePosition(1), RestoreWH(1)\n", {false, 10, 10, 900, 600}, nullptr},
      {"[Norvo]\nWindow=PosX(10), PosY(10), Width(900), Height(600), Maximized(0)\n",
       {false, 3, 4, 800, 500},
       nullptr},
      {"[Norvo]\nMouse=ClickDelay(250)\n",
       {true, 0, 0, 900, 665},
       "[Norvo]\nMouse=ClickDelay(250)\nWindow=Maximized(1)\n"},
      {"[Norvo]\nMouse = ClickDelay(250)\nWindow = Maximized(1)\n",
       {false, 0, 0, 900, 665},
       "[Norvo]\nMouse = ClickDelay(250)\nWindow = Maximized(0)\n"},
      {"[Norvo]\nStartUp=RestoreWH(1)\nWindow=Width(wide)\n",
       {false, 0, 0, 900, 665},
       "[Norvo]\nStartUp=RestoreWH(1)\nWindow=Width(900), Maximized(0), Height(665)\n"},
  };
  for (const TCase& c : cases) {
    WriteFile("Data/Settings.NVS", c.File);
    SetOptions(TOptions());
    try {
      LoadOptions();
    } catch (const EConvertError&) {
      // the damaged placement: its window goes on with the defaults
    }
    // The modification time is moved a day back, so an untouched file can be told apart from a
    // rewrite even with coarse file-time resolution.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(Settings, old);
    EXPECT_TRUE(SaveWindowPlacement(c.Placement));
    EXPECT_EQ(ReadFile("Data/Settings.NVS"), c.After ? c.After : c.File) << c.File;
    if (!c.After) EXPECT_EQ(std::filesystem::last_write_time(Settings), old) << c.File;
  }
}

// WriteOption stores the item and reloads at once. It returns true only when a theme name actually
// changes. Writing the same name again, or changing BackgroundMode, returns false.
TEST_F(OptionsLoad, SettingsDialogWrites) {
  WriteFile("Data/Settings.NVS", "[Norvo]\nMouse=ClickDelay(250)\nTheming=ControlTheme(Default)\n");
  EXPECT_FALSE(WriteOption("Mouse", "DragThreshold", 12));
  EXPECT_EQ(Options()->Mouse.DragThreshold, 12);  // reloaded at once
  EXPECT_FALSE(WriteOption("Browsing", "HideHidden", false));
  EXPECT_FALSE(Options()->Browsing.HideHidden);
  EXPECT_EQ(ReadSetting("Norvo", "Browsing", ""), "HideHidden(0)");
  EXPECT_TRUE(WriteOption("Theming", "ControlTheme", "Dark"));  // a theme changed: restart
  EXPECT_FALSE(WriteOption("Theming", "ControlTheme", "Dark"));
  EXPECT_FALSE(WriteOption("Theming", "BackgroundMode", "Separate"));
  EXPECT_EQ(Options()->Theming.ControlTheme, "Dark");
  EXPECT_EQ(ReadSetting("Norvo", "Theming", ""), "ControlTheme(Dark), BackgroundMode(Separate)");
  // The bad text is stored first and then fails in the reload, so the file keeps ClickDelay(soon).
  EXPECT_THROW(WriteOption("Mouse", "ClickDelay", "soon"), EConvertError);
  EXPECT_EQ(ReadSetting("Norvo", "Mouse", ""), "ClickDelay(soon), DragThreshold(12)");
}

// The dialog must be able to tell the user that a change was not stored.
TEST_F(OptionsLoad, TryWriteOptionReportsAFileItCouldNotWrite) {
  // The optional is false for a value stored without a restart, and empty when the file could not
  // be written.
  const std::string before = "[Norvo]\nMouse=ClickDelay(250)\n";
  WriteFile("Data/Settings.NVS", before);
  EXPECT_EQ(TryWriteOption("Mouse", "ClickDelay", "300"), std::optional<bool>(false));
  EXPECT_EQ(Options()->Mouse.ClickDelay, 300);

  // Once the file is removed, the write reports nullopt, creates no file and leaves the snapshot
  // at 300.
  std::filesystem::remove(Settings);
  EXPECT_EQ(TryWriteOption("Mouse", "ClickDelay", "500"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(Settings));
  EXPECT_EQ(Options()->Mouse.ClickDelay, 300);
}

using OptionsThreads = OptionsTest;

// Workers read the options while the interface thread reloads two alternating files: each
// snapshot is one whole file, never a mixture, and the sanitizer sees no race.
TEST_F(OptionsThreads, ReadsDuringReloads) {
  // The two files differ in all three checked values, so a mixture of the two would match neither.
  const std::string fileA =
      "[Norvo]\nBrowsing=ItemWidth(100), ItemHeight(100)\nTheming=ControlTheme(A)\n";
  const std::string fileB =
      "[Norvo]\nBrowsing=ItemWidth(200), ItemHeight(200)\nTheming=ControlTheme(B)\n";
  WriteFile("Data/Settings.NVS", fileA);
  LoadOptions();
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  // Each of the three readers holds its own snapshot while checking it. It also needs a non-empty
  // theme path at every moment of a reload.
  for (int r = 0; r < 3; ++r)
    readers.emplace_back([&] {
      while (!stop.load()) {
        std::shared_ptr<const TOptions> o = Options();
        bool a = o->Browsing.ItemWidth == 100 && o->Browsing.ItemHeight == 100 &&
                 o->Theming.ControlTheme == "A";
        bool b = o->Browsing.ItemWidth == 200 && o->Browsing.ItemHeight == 200 &&
                 o->Theming.ControlTheme == "B";
        std::string theme = ResolvePath("ControlThemePath:\\");
        if (!(a || b) || theme.empty()) torn++;
      }
    });
  // Writes alternate, starting with fileB because i is 0. The final load leaves fileA in place.
  for (int i = 0; i < 40; ++i) {
    WriteFile("Data/Settings.NVS", i % 2 ? fileA : fileB);
    LoadOptions();
  }
  // The readers stop only after all 40 reloads have finished. The join comes before torn is read.
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace config

// What a search tab holds: its folders (the drives view standing for the fixed drives), the
// name test each file goes through, the progress in percent and the folder a new search starts
// in.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "browse/NV_SearchData.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using Paths = std::vector<std::string>;
using platform::TVolumeKind;

// With no folders GetPath gives the prompt text instead of a path; once folders are added it gives
// the first one added, not the last.
TEST(SearchData, GetPathGivesTheFirstFolderOrAsksForOne) {
  data::TSearchData search;
  EXPECT_EQ(search.GetPath(), "Select Search Path!");
  search.AddPath("/first", false);
  search.AddPath("/second", false);
  EXPECT_EQ(search.GetPath(), "/first");
  search.SD_NAME = "report";
  // Set away from whatever they start as, so the check after Clear shows that Clear leaves these
  // flags and the name as they were.
  search.SD_SUBFOLDERS = search.SD_REMOVABLE = search.SD_HIDDEN = false;
  search.Clear();
  EXPECT_EQ(search.GetPath(), "Select Search Path!");
  EXPECT_TRUE(search.SD_PATHS.empty());
  EXPECT_EQ(search.SD_NAME, "report");  // only the folders go
  EXPECT_FALSE(search.SD_SUBFOLDERS || search.SD_REMOVABLE || search.SD_HIDDEN);
}

// Appending keeps each path exactly as written, with no trimming, case change or slash change, and
// keeps duplicates such as the second "/a"; the other spellings of the drive word here stay plain
// text.
TEST(SearchData, AddPathAppendsAsGivenOrStartsAfresh) {
  data::TSearchData search;
  for (const char* path : {"/a", "relative/", "QDrive:", "qdrive:\\", "/a"})
    search.AddPath(path, false);
  EXPECT_EQ(search.SD_PATHS, (Paths{"/a", "relative/", "QDrive:", "qdrive:\\", "/a"}));
  // Passing true drops every earlier folder before adding.
  search.AddPath("/b/", true);
  EXPECT_EQ(search.SD_PATHS, Paths{"/b/"});
}

// The volumes come from the headless backend's list.
TEST(SearchData, TheDrivesViewStandsForEveryFixedDriveInTheServicesOrder) {
  platform::headless::THeadlessBackend backend;
  backend.Volumes.List = {
      {.Root = "/media/data", .Kind = TVolumeKind::vkFixed},
      {.Root = "/media/stick/", .Kind = TVolumeKind::vkRemovable},
      {.Root = "/media/disc/", .Kind = TVolumeKind::vkOptical},
      {.Root = "/media/share/", .Kind = TVolumeKind::vkNetwork},
      {.Root = "/media/ram/", .Kind = TVolumeKind::vkRam},
      {.Root = "/media/second/", .Kind = TVolumeKind::vkFixed},
  };
  data::TSearchData search;
  search.AddPath("/chosen", false);
  search.AddPath("QDrive:\\", false);
  // Only the exact spelling "QDrive:\\" expands. It becomes "/" and then each fixed volume root in
  // list order, with a slash added where missing ("/media/data" becomes "/media/data/").
  // Removable, optical, network and RAM volumes are left out.
  EXPECT_EQ(search.SD_PATHS, (Paths{"/chosen", "/", "/media/data/", "/media/second/"}));
  // Starting afresh, the expansion replaces "/chosen".
  search.AddPath("QDrive:\\", true);
  EXPECT_EQ(search.SD_PATHS, (Paths{"/", "/media/data/", "/media/second/"}));
}

// The file name must hold the text case-insensitively. Folding is full ("Straße" holds "STRASSE"),
// but accents stay ("Ärger" does not hold "arg"). Empty text matches nothing, and a stray invalid
// byte does not stop a match elsewhere in the name.
TEST(SearchData, FileMatchesWhenTheNameHoldsTheTextWhateverTheCase) {
  struct TCase {
    std::string FileName, SearchName;
    bool Matches;
  } const cases[] = {
      {"2012 report.PDF", "Report", true},
      {"2012 report.PDF", "2012 REPORT.pdf", true},
      {"2012 report.PDF", ".pdf", true},
      {"rep.txt", "report", false},
      {"rep.txt", "", false},
      {"", "", false},
      {"Straße.txt", "STRASSE", true},
      {"ÜBERSICHT.ods", "übersicht", true},
      {"Ärger", "ärg", true},
      {"Ärger", "arg", false},
      {"bad\xff name REPORT", "report", true},
      {"bad\xff name", "\xfe", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(data::FileMatches(c.FileName, c.SearchName), c.Matches)
        << c.FileName << " / " << c.SearchName;
}

// The result is the whole-percent floor, clamped to 0..100. A Max of zero or less, or an Index
// below zero, gives 0. For 2000000000 of 2100000000 it must give 95, although Index times 100
// overflows int.
TEST(SearchData, GetPercentIsWholePercentsWithinZeroToAHundred) {
  struct TCase {
    int Index, Max, Percent;
  } const cases[] = {
      // clang-format off
      {0, 0, 0},   {5, 0, 0},   {5, -3, 0},   {-1, 10, 0},  {0, 10, 0},     {1, 1000, 0},
      {1, 3, 33},  {2, 3, 66},  {3, 3, 100},  {7, 3, 100},  {999, 1000, 99},
      {2000000000, 2100000000, 95},  {2100000000, 2000000000, 100},
      // clang-format on
  };
  for (const TCase& c : cases)
    EXPECT_EQ(data::GetPercent(c.Index, c.Max), c.Percent) << c.Index << " of " << c.Max;
  // A search of 25 folders moves on by four percent a folder.
  for (int folder = 0; folder <= 25; ++folder) EXPECT_EQ(data::GetPercent(folder, 25), 4 * folder);
}

// Sets $HOME (or removes it) for one test and puts it back afterwards.
class TScopedHome {
 public:
  explicit TScopedHome(const char* value) {
    // An empty optional records that HOME was unset, so the destructor unsets it again rather than
    // setting it to an empty string.
    if (const char* old = std::getenv("HOME")) FOld = old;
    if (value != nullptr)
      setenv("HOME", value, 1);
    else
      unsetenv("HOME");
  }
  ~TScopedHome() {
    if (FOld)
      setenv("HOME", FOld->c_str(), 1);
    else
      unsetenv("HOME");
  }

 private:
  std::optional<std::string> FOld;
};

TEST(SearchData, ANewSearchStartsInTheHomeFolder) {
  const passwd* user = getpwuid(getuid());
  // An empty or relative $HOME is ignored. The account's home from the password database is used
  // when it is absolute, and "/" otherwise.
  const std::string fromDatabase = user != nullptr && user->pw_dir[0] == '/' ? user->pw_dir : "/";
  struct TCase {
    const char* Home;
    std::string Expected;
  } const cases[] = {
      {"/srv/somebody", "/srv/somebody"},
      {nullptr, fromDatabase},
      {"", fromDatabase},
      {"not/absolute", fromDatabase},
  };
  for (const TCase& c : cases) {
    TScopedHome home(c.Home);
    EXPECT_EQ(data::DefaultSearchPath(), c.Expected) << (c.Home ? c.Home : "no $HOME");
  }
}

}  // namespace

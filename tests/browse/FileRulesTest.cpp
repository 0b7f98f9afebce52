/*
 * Checks which listed names count as hidden: a leading dot and the exact names ThemeData.NVS and
 * Folder.NVB, while other spellings and longer names built on them stay shown.
 */
#include <gtest/gtest.h>

#include <map>

#include "../platform/TempFolder.h"
#include "browse/NV_FileRules.h"

namespace {

TEST(FileRules, DotNamesAndAFoldersOwnFilesAreHidden) {
  fstest::TTempFolder temp;
  const struct {
    std::string Name;
    bool Hidden;
  } cases[] = {
      {".hidden", true},
      {"ThemeData.NVS", true},
      {"Folder.NVB", true},
      {"plain.txt", false},
      {"themedata.nvs", false},  // the program writes these names in one
                                 // spelling only
      {"Folder.NVB.txt", false},
      {"My ThemeData.NVS", false},
  };
  for (const auto& c : cases) temp.File(c.Name);
  std::map<std::string, bool> hidden;
  ASSERT_TRUE(platform::Fs::List(temp.Root(), [&](const platform::Fs::TFileEntry& e) {
    hidden[e.Name] = data::IsHiddenEntry(e);
    return true;
  }));
  // Every file must be listed, because hidden[c.Name] below would otherwise insert false and pass
  // a missing not-hidden case.
  ASSERT_EQ(hidden.size(), std::size(cases));
  for (const auto& c : cases) EXPECT_EQ(hidden[c.Name], c.Hidden) << c.Name;
}

}  // namespace

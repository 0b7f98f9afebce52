// The options' table: every item written by it reads back into its own member and no other,
// writing what is already stored leaves the file's bytes alone, and numbers out of range are
// limited by what they measure.
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <type_traits>
#include <utility>
#include <variant>

#include "AppFolderFixture.h"
#include "config/NV_Entries.h"
#include "config/NV_OptionDescriptors.h"
#include "config/NV_ParamString.h"
#include "config/NV_Settings.h"

namespace config {
namespace {

class OptionTable : public testing::OptionsFolderTest {
 protected:
  std::string Bytes() const { return ReadFile("Data/Settings.NVS"); }
};

// A value of the option's type other than the one in Options.
void Change(const TOptionDescriptor& option, TOptions& options) {
  std::visit(
      [&](auto* member) {
        using T = std::remove_pointer_t<decltype(member)>;
        if constexpr (std::is_same_v<T, bool>)
          *member = !*member;
        else if constexpr (std::is_same_v<T, int>)
          *member += 1;
        else
          *member = "T" + option.Param;
      },
      option.Member(options));
}

TEST_F(OptionTable, EveryItemWrittenReadsBackIntoItsOwnMemberOnly) {
  WriteFile("Data/Settings.NVS", "[Norvo]\n");
  LoadOptions();
  for (const TOptionDescriptor& option : OptionDescriptors()) {
    SCOPED_TRACE(option.Key + "." + option.Param);
    EXPECT_EQ(FindOption(option.Key, option.Param), &option) << "one descriptor per item";
    TOptions expected = *Options();
    Change(option, expected);
    const bool themeName = option.Key == "Theming" && option.Param != "BackgroundMode";
    EXPECT_EQ(TryWriteOption(option, expected), std::optional<bool>(themeName))
        << "a theme shows after a restart";
    EXPECT_TRUE(*Options() == expected);
    EXPECT_EQ(TParamString(ReadSetting("Norvo", option.Key, "")).GetParam(option.Param, ""),
              option.Text(expected));
  }
}

// A file that holds every item: writing the options it reads as changes no byte of it.
TEST_F(OptionTable, WritingTheStoredValuesLeavesTheFileAsItWas) {
  std::filesystem::copy_file(NORVO_SOURCE_DATA "/Settings.NVS", Settings);
  const std::string before = Bytes();
  LoadOptions();
  size_t written = 0;
  for (const TOptionDescriptor& option : OptionDescriptors()) {
    SCOPED_TRACE(option.Key + "." + option.Param);
    if (TParamString(ReadSetting("Norvo", option.Key, "")).GetParam(option.Param, "").empty())
      continue;
    EXPECT_EQ(TryWriteOption(option, *Options()), std::optional<bool>(false));
    EXPECT_EQ(Bytes(), before);
    ++written;
  }
  EXPECT_EQ(written, OptionDescriptors().size()) << "the shipped file holds every item";
}

// Sizes later code divides by are at least 1; a count is never negative; a few numbers that
// lay nothing out are taken as they are; every other number is a spacing, offset or place.
TEST_F(OptionTable, NumbersOutOfRangeAreLimitedByWhatTheyMeasure) {
  const std::set<std::string> sizes = {
      "Browsing.ItemWidth", "Browsing.ItemHeight", "QuickBar.ItemSize",     "ActionBar.ItemSize",
      "PathBar.ItemSize",   "SmartTabs.Height",    "SmartTabs.TabWidthMin", "SmartTabs.TabWidthMax",
      "SmartMenu.ItemSize", "SmartMenu.MenuWidth"};
  const std::set<std::string> counts = {"SmartTabs.MaxRecent"};
  const std::set<std::string> free = {"Mouse.ClickDelay", "Browsing.R.C.I.T.Value",
                                      "Browsing.AnimBackgroundStep", "Cache.PictureMiB"};
  const int most = kMaxSettingPixels;
  int numbers = 0;
  for (const TOptionDescriptor& option : OptionDescriptors()) {
    if (option.Type != TOptionType::otInt) continue;
    const std::string name = option.Key + "." + option.Param;
    SCOPED_TRACE(name);
    ++numbers;
    std::pair<int, int> expected{-most, most};
    if (sizes.contains(name)) expected = {1, most};
    if (counts.contains(name)) expected = {0, INT_MAX};
    if (free.contains(name)) expected = {INT_MIN, INT_MAX};
    for (auto [stored, wanted] :
         {std::pair{INT_MIN, expected.first}, std::pair{INT_MAX, expected.second}}) {
      WriteFile("Data/Settings.NVS", "[Norvo]\n" + option.Key + "=" + option.Param + "(" +
                                         std::to_string(stored) + ")\n");
      LoadOptions();
      EXPECT_EQ(option.Value(*Options()), wanted) << stored;
    }
  }
  EXPECT_EQ(numbers, 32);
}

}  // namespace
}  // namespace config

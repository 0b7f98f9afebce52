// The whole program against bad data files: for each shipped data file and each of its values
// in turn, the value spoiled six ways (a malformed number, a negative and a huge size, an empty
// value, an unclosed bracket, invalid UTF-8), the real main view starts on the headless backend
// and runs the fixed script of the view driver. A crash ends the program (and so fails the
// test), a hang is reported by the driver or its watchdog, an escaped exception is a failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ViewDriver.h"

namespace {

using sweep::TAppFolder;

// One spoiled copy of a data file.
struct TVariant {
  std::string Name;
  std::string Bytes;
};

enum TSpoil { spNumber, spNegative, spHuge, spEmpty, spUnclosed, spUtf8, spCount };
constexpr const char* kSpoilNames[spCount] = {"malformed number", "negative size", "huge size",
                                              "empty value",      "unclosed bracket", "invalid UTF-8"};
constexpr const char* kBadUtf8 = "\xC3\x28\xFF\xFE\xE2\x82";

// Every run of digits replaced by Replacement; a value without numbers gets size parameters
// with it added.
std::string ReplaceNumbers(const std::string& value, const std::string& replacement) {
  std::string result;
  bool any = false;
  for (size_t i = 0; i < value.size();) {
    if (value[i] >= '0' && value[i] <= '9') {
      while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i;
      result += replacement;
      any = true;
    } else {
      result += value[i++];
    }
  }
  if (!any) result += ", Width(" + replacement + "), Height(" + replacement + "), Size(" + replacement + ")";
  return result;
}

std::string Spoil(const std::string& value, TSpoil spoil) {
  switch (spoil) {
    case spNumber: return ReplaceNumbers(value, "9x");
    case spNegative: return ReplaceNumbers(value, "-40");
    case spHuge: return ReplaceNumbers(value, "2147483647");
    case spEmpty: return std::string();
    case spUnclosed: {
      const size_t last = value.find_last_of(")]");
      return last == std::string::npos ? value + "(" : value.substr(0, last) + value.substr(last + 1);
    }
    case spUtf8: {
      const size_t open = value.find('(');
      const size_t at = open == std::string::npos ? value.size() / 2 : open + 1;
      return value.substr(0, at) + kBadUtf8 + value.substr(at);
    }
    case spCount: break;
  }
  return value;
}

// The lines of Text that hold a value ("key=value", not comments or section heads); in a plain
// text (the about text), every line that is not empty.
std::vector<size_t> ValueLines(const std::vector<std::string>& lines) {
  std::vector<size_t> found;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty() && lines[i][0] != ';' && lines[i][0] != '[' && lines[i].find('=') != std::string::npos)
      found.push_back(i);
  if (found.empty())
    for (size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].empty()) found.push_back(i);
  return found;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The value lines of a text data file, spoiled. With Stride above 1 the values are sampled
// deterministically: value N gets the spoils (N + K * Stride) % 6 for every K, so every spoil is
// applied to every Stride-th value and each value gets 6 / Stride of them.
std::vector<TVariant> TextVariants(const std::string& file, const std::string& text, int stride) {
  const std::vector<std::string> lines = SplitLines(text);
  const std::vector<size_t> values = ValueLines(lines);
  std::vector<TVariant> variants;
  for (size_t n = 0; n < values.size(); ++n) {
    const size_t line = values[n];
    const size_t equals = lines[line].find('=');
    const std::string key = equals == std::string::npos ? std::string() : lines[line].substr(0, equals + 1);
    const std::string value = lines[line].substr(key.size());
    for (int spoil = int(n % size_t(stride)); spoil < spCount; spoil += stride) {
      std::string bytes;
      for (size_t i = 0; i < lines.size(); ++i)
        bytes += (i == line ? key + Spoil(value, TSpoil(spoil)) : lines[i]) + "\n";
      variants.push_back({file + " line " + std::to_string(line + 1) + " (" + key + "): " + kSpoilNames[spoil],
                          std::move(bytes)});
    }
  }
  return variants;
}

void PutInt32(std::string& bytes, size_t at, int32_t value) {
  if (bytes.size() >= at + 4) std::memcpy(&bytes[at], &value, 4);
}

// The folder's picture spoiled the same six ways, in its header: the bit count, the width and
// height, the whole file, its end, and text in place of a picture.
std::vector<TVariant> PictureVariants(const std::string& file, const std::string& picture) {
  std::vector<TVariant> variants;
  std::string bits = picture;
  if (bits.size() > 29) bits[28] = 7, bits[29] = 0;
  variants.push_back({file + ": 7 bits a pixel", bits});
  std::string negative = picture;
  PutInt32(negative, 18, -40);
  PutInt32(negative, 22, -40);
  variants.push_back({file + ": negative width and height", negative});
  std::string huge = picture;
  PutInt32(huge, 18, INT32_MAX);
  PutInt32(huge, 22, INT32_MAX);
  variants.push_back({file + ": huge width and height", huge});
  variants.push_back({file + ": empty", std::string()});
  variants.push_back({file + ": cut short", picture.substr(0, picture.size() / 2)});
  variants.push_back({file + ": invalid UTF-8 text", std::string("BM") + kBadUtf8 + "\n[FileHolder]\n"});
  return variants;
}

// One test: the values of File, in Parts slices so that the slices run in parallel, Part
// being this one; every Stride-th spoil of each value (see TextVariants).
struct TSweepCase {
  const char* Name;
  const char* File;
  int Stride;
  int Part = 0;
  int Parts = 1;
};

void PrintTo(const TSweepCase& sweepCase, std::ostream* out) { *out << sweepCase.Name; }

std::vector<TVariant> VariantsOf(const TAppFolder& app, const TSweepCase& sweepCase) {
  const std::string& original = app.Original(sweepCase.File);
  std::vector<TVariant> all = std::string(sweepCase.File) == sweep::kFolderPictureFile
                                  ? PictureVariants(sweepCase.File, original)
                                  : TextVariants(sweepCase.File, original, sweepCase.Stride);
  std::vector<TVariant> part;
  for (size_t i = size_t(sweepCase.Part); i < all.size(); i += size_t(sweepCase.Parts)) part.push_back(std::move(all[i]));
  return part;
}

sweep::TDriveReport Drive(const TAppFolder& app) {
  sweep::TCurrentAppFolder current(app.Root());
  platform::headless::THeadlessBackend backend;
  return sweep::DriveView(backend, app.BrowseFolder());
}

int SectionCount(const std::string& text) {
  int sections = 0;
  for (const std::string& line : SplitLines(text)) sections += !line.empty() && line[0] == '[';
  return sections;
}

class BadInputSweep : public ::testing::TestWithParam<TSweepCase> {};

TEST_P(BadInputSweep, EverySpoiledValueStartsRunsAndShutsDown) {
  const TSweepCase& sweepCase = GetParam();
  TAppFolder app(NORVO_APP_FOLDER);
  const std::vector<TVariant> variants = VariantsOf(app, sweepCase);
  ASSERT_FALSE(variants.empty());
  std::vector<std::string> failures;
  for (const TVariant& variant : variants) {
    // Named before it runs: a crash ends the program, and this line says which variant it was.
    std::fprintf(stderr, "variant: %s\n", variant.Name.c_str());
    app.Prepare(sweepCase.File, variant.Bytes);
    const std::vector<std::string> problems = Drive(app).Problems;
    if (problems.empty()) continue;
    std::string failure = variant.Name + "\n    " + problems.front();
    if (problems.size() > 1) failure += "\n    (and " + std::to_string(problems.size() - 1) + " more)";
    failures.push_back(failure);
  }
  std::string report;
  for (const std::string& failure : failures) report += failure + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << variants.size() << " variants failed:\n" << report;
}

// Sized for the sanitizer build: each variant starts the whole view. The small files get every
// spoil of every value; the long ones every second or third (Stride), the language files,
// whose values are plain texts read by one reader, every sixth.
const TSweepCase kCases[] = {
    {"Settings_1", sweep::kSettingsFile, 2, 0, 2},
    {"Settings_2", sweep::kSettingsFile, 2, 1, 2},
    {"Menus_1", sweep::kMenusFile, 3, 0, 2},
    {"Menus_2", sweep::kMenusFile, 3, 1, 2},
    {"Types", sweep::kTypesFile, 3},
    {"ControlTheme_1", sweep::kControlThemeFile, 2, 0, 2},
    {"ControlTheme_2", sweep::kControlThemeFile, 2, 1, 2},
    {"ButtonTheme", sweep::kButtonThemeFile, 1},
    {"RecycleBinTheme", sweep::kButtonPartFile, 1},
    {"Language", sweep::kLanguageFile, 6},
    {"AboutText", sweep::kAboutFile, 1},
    {"OtherLanguage", sweep::kOtherLanguageFile, 6},
    {"FolderTheme", sweep::kFolderThemeFile, 1},
    {"FolderPicture", sweep::kFolderPictureFile, 1},
};

INSTANTIATE_TEST_SUITE_P(DataFiles, BadInputSweep, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TSweepCase>& info) { return std::string(info.param.Name); });

// The script really drives the view: with the shipped files nothing goes wrong, and the clicks,
// menus and keys reach it.
TEST(ViewDriver, TheShippedFilesRunTheWholeScriptWithoutAProblem) {
  TAppFolder app(NORVO_APP_FOLDER);
  const sweep::TDriveReport report = Drive(app);
  EXPECT_EQ(report.Problems, std::vector<std::string>{});
  // The bars' buttons, the tabs and the folder's items among them.
  EXPECT_GE(report.ControlsClicked, 20);
  // Every menu of the menu file, the sub-menus their entries open, and the folder's menu.
  EXPECT_GE(report.MenusShown, SectionCount(app.Original(sweep::kMenusFile)));
  EXPECT_GT(report.Paints, report.ControlsClicked);
}

}  // namespace

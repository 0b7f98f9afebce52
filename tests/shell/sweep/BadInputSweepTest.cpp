// The whole program against bad data files: for each shipped data file and each of its values
// in turn, the value spoiled six ways (a malformed number, a negative and a huge size, an empty
// value, an unclosed bracket, invalid UTF-8), the real main view starts on the headless backend
// and runs the fixed script of the view driver. A crash ends the program (and so fails the
// test), a hang is reported by the driver or its watchdog, an exception that escapes the start
// or the shut-down (which the program calls outside its error boundary) is a failure, and so is
// a handler that fails at the boundary for any reason but the conversion error of a malformed
// number (which ends the handler that read it and nothing more).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
constexpr const char* kSpoilNames[spCount] = {"malformed number", "negative size",
                                              "huge size",        "empty value",
                                              "unclosed bracket", "invalid UTF-8"};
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
  if (!any)
    result +=
        ", Width(" + replacement + "), Height(" + replacement + "), Size(" + replacement + ")";
  return result;
}

std::string Spoil(const std::string& value, TSpoil spoil) {
  switch (spoil) {
    case spNumber:
      return ReplaceNumbers(value, "9x");
    case spNegative:
      return ReplaceNumbers(value, "-40");
    case spHuge:
      return ReplaceNumbers(value, "2147483647");
    case spEmpty:
      return std::string();
    case spUnclosed: {
      const size_t last = value.find_last_of(")]");
      return last == std::string::npos ? value + "("
                                       : value.substr(0, last) + value.substr(last + 1);
    }
    case spUtf8: {
      const size_t open = value.find('(');
      const size_t at = open == std::string::npos ? value.size() / 2 : open + 1;
      return value.substr(0, at) + kBadUtf8 + value.substr(at);
    }
    case spCount:
      break;
  }
  return value;
}

// The lines of Text that hold a value ("key=value", not comments or section heads); in a plain
// text (the about text), every line that is not empty.
std::vector<size_t> ValueLines(const std::vector<std::string>& lines) {
  std::vector<size_t> found;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty() && lines[i][0] != ';' && lines[i][0] != '[' &&
        lines[i].find('=') != std::string::npos)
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

// The value lines of a text data file, spoiled: for each value its six variants.
std::vector<std::vector<TVariant>> TextVariants(const std::string& file, const std::string& text) {
  const std::vector<std::string> lines = SplitLines(text);
  std::vector<std::vector<TVariant>> variants;
  for (const size_t line : ValueLines(lines)) {
    const size_t equals = lines[line].find('=');
    const std::string key =
        equals == std::string::npos ? std::string() : lines[line].substr(0, equals + 1);
    const std::string value = lines[line].substr(key.size());
    std::vector<TVariant>& ofValue = variants.emplace_back();
    for (int spoil = 0; spoil < spCount; ++spoil) {
      std::string bytes;
      for (size_t i = 0; i < lines.size(); ++i)
        bytes += (i == line ? key + Spoil(value, TSpoil(spoil)) : lines[i]) + "\n";
      ofValue.push_back(
          {file + " line " + std::to_string(line + 1) + " (" + key + "): " + kSpoilNames[spoil],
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
std::vector<std::vector<TVariant>> PictureVariants(const std::string& file,
                                                   const std::string& picture) {
  std::vector<std::vector<TVariant>> all(1);
  std::vector<TVariant>& variants = all.front();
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
  variants.push_back(
      {file + ": invalid UTF-8 text", std::string("BM") + kBadUtf8 + "\n[FileHolder]\n"});
  return all;
}

// Each variant starts the whole view, which the sanitizer build pays several times over for:
// the sweep tries a deterministic sample of the variants, spread evenly over the values of the
// file with the spoils taken in turn (value N * Values / Count gets spoil N % 6), a third of it
// in the sanitizer build. NORVO_SWEEP_ALL=1 in the environment tries every variant instead
// (a long run, for a developer's machine).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kShare = 3;
#else
constexpr int kShare = 1;
#endif

struct TSweepCase {
  const char* Name;
  const char* File;
  int Count;  // how many variants are tried
  // The language the settings choose, when not the shipped one (so that its file is read).
  const char* Language = nullptr;
};

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

void PrintTo(const TSweepCase& sweepCase, std::ostream* out) { *out << sweepCase.Name; }

std::vector<TVariant> Sample(std::vector<std::vector<TVariant>> byValue, int count) {
  std::vector<TVariant> sample;
  const size_t values = byValue.size();
  const char* all = std::getenv("NORVO_SWEEP_ALL");
  if ((all != nullptr && std::string(all) == "1") || size_t(count) >= values * spCount) {
    for (std::vector<TVariant>& ofValue : byValue)
      for (TVariant& variant : ofValue) sample.push_back(std::move(variant));
    return sample;
  }
  for (size_t n = 0; n < size_t(count); ++n)
    sample.push_back(std::move(byValue[n * values / size_t(count)][n % spCount]));
  return sample;
}

std::vector<TVariant> VariantsOf(const TAppFolder& app, const TSweepCase& sweepCase) {
  const std::string& original = app.Original(sweepCase.File);
  return Sample(std::string(sweepCase.File) == sweep::kFolderPictureFile
                    ? PictureVariants(sweepCase.File, original)
                    : TextVariants(sweepCase.File, original),
                std::max(1, sweepCase.Count / kShare));
}

sweep::TDriveReport Drive(const TAppFolder& app, const sweep::TDriveLimits& limits = {}) {
  sweep::TCurrentAppFolder current(app.Root());
  platform::headless::THeadlessBackend backend;
  return sweep::DriveView(backend, app.BrowseFolder(), limits);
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
    TAppFolder::TFiles files = {{sweepCase.File, variant.Bytes}};
    if (sweepCase.Language != nullptr)
      files.emplace_back(sweep::kSettingsFile,
                         Replaced(app.Original(sweep::kSettingsFile), "Lang(English)",
                                  std::string("Lang(") + sweepCase.Language + ")"));
    app.Prepare(files);
    const sweep::TDriveReport report = Drive(app);
    for (const std::string& failure : report.HandlerFailures)
      if (sweep::IsConversionError(failure))
        std::fprintf(stderr, "  handler ended by a conversion error: %s\n", failure.c_str());
    const std::vector<std::string> problems = report.Faults();
    if (problems.empty()) continue;
    std::string failure = variant.Name + "\n    " + problems.front();
    if (problems.size() > 1)
      failure += "\n    (and " + std::to_string(problems.size() - 1) + " more)";
    failures.push_back(failure);
  }
  std::string report;
  for (const std::string& failure : failures) report += failure + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << variants.size()
                                << " variants failed:\n"
                                << report;
}

// The counts keep the whole sweep to a few minutes on two cores (see Sample).
const TSweepCase kCases[] = {
    {"Settings", sweep::kSettingsFile, 36},
    {"Menus", sweep::kMenusFile, 30},
    {"Types", sweep::kTypesFile, 24},
    {"ControlTheme", sweep::kControlThemeFile, 36},
    {"ButtonTheme", sweep::kButtonThemeFile, 6},
    {"RecycleBinTheme", sweep::kButtonPartFile, 12},
    {"Language", sweep::kLanguageFile, 18},
    {"AboutText", sweep::kAboutFile, 6},
    {"OtherLanguage", sweep::kOtherLanguageFile, 12, "Deutsch"},
    {"FolderTheme", sweep::kFolderThemeFile, 12},
    {"FolderPicture", sweep::kFolderPictureFile, 6},
};

INSTANTIATE_TEST_SUITE_P(DataFiles, BadInputSweep, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TSweepCase>& info) {
                           return std::string(info.param.Name);
                         });

// The script really drives the view: with the shipped files nothing goes wrong, and the clicks,
// menus and keys reach it.
TEST(ViewDriver, TheShippedFilesRunTheWholeScriptWithoutAProblem) {
  TAppFolder app(NORVO_APP_FOLDER);
  const sweep::TDriveReport report = Drive(app);
  EXPECT_EQ(report.Problems, std::vector<std::string>{});
  EXPECT_EQ(report.HandlerFailures, std::vector<std::string>{});
  // The bars' buttons, the tabs and the folder's items among them.
  EXPECT_GE(report.ControlsClicked, 20);
  // Every menu of the menu file, the sub-menus their entries open, and the folder's menu.
  EXPECT_GE(report.MenusShown, SectionCount(app.Original(sweep::kMenusFile)));
  EXPECT_GT(report.Paints, report.ControlsClicked);
}

// The fuzzer's short script still reaches the view: a few clicks, the folder's menu and one
// menu of the menu file, a few keys.
TEST(ViewDriver, TheShortScriptClicksOpensMenusAndPressesKeys) {
  TAppFolder app(NORVO_APP_FOLDER);
  const sweep::TDriveLimits limits = sweep::TDriveLimits::Short();
  const sweep::TDriveReport report = Drive(app, limits);
  EXPECT_EQ(report.Problems, std::vector<std::string>{});
  EXPECT_EQ(report.HandlerFailures, std::vector<std::string>{});
  EXPECT_EQ(report.ControlsClicked, limits.MaxClicks);
  EXPECT_EQ(report.MenusShown, limits.MaxRightClicks + limits.MaxMenus);
  EXPECT_GT(report.Paints, report.ControlsClicked);
}

// Values the start itself reads, outside the error boundary: a malformed number there ends the
// reading the way a malformed option does, and the view starts with what was read before it.
TEST(StartUpReading, AMalformedNumberInWhatTheStartReadsDoesNotEndTheProgram) {
  TAppFolder app(NORVO_APP_FOLDER);
  const std::string theme = app.Original(sweep::kControlThemeFile);
  const struct {
    const char* Name;
    std::string Theme;
  } cases[] = {
      {"a margin of an item's picture",
       Replaced(theme, "Margins(Left[8], Top[8]", "Margins(Left[8x], Top[8]")},
      {"the size of the selection tip's font",
       Replaced(theme, "Font(Text.Normal)=Name(Calibri), Color($2B2B2B), Size(11)",
                "Font(Text.Normal)=Name(Calibri), Color($2B2B2B), Size(1 1)")},
  };
  for (const auto& each : cases) {
    ASSERT_NE(each.Theme, theme) << each.Name;
    app.Prepare(sweep::kControlThemeFile, each.Theme);
    const sweep::TDriveReport report = Drive(app, sweep::TDriveLimits::Short());
    EXPECT_EQ(report.Faults(), std::vector<std::string>{}) << each.Name;
    EXPECT_GT(report.ControlsClicked, 0) << each.Name;
  }
}

}  // namespace

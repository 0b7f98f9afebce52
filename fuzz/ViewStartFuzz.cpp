// Arbitrary bytes as the program's data files, then the whole main view on the headless backend
// through the view driver's fixed script (start, paint, clicks, menus, keys, shut-down). The
// input is records split at each byte 0x1E; a record's first byte picks the data file (modulo
// their count, in the order of sweep::DataFiles()), the rest is its bytes. Files no record names
// keep their shipped bytes. A crash, a hang, a sanitizer report, an exception that escapes the
// start or the shut-down, or a handler that fails at the error boundary for another reason than
// a malformed number stops the fuzzer.
//
// With NORVO_VIEWSTART_SEEDS=FOLDER set, the target writes one seed per data file (the shipped
// bytes under their selector) into FOLDER and exits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzText.h"
#include "ViewDriver.h"

namespace {

constexpr char kRecordSeparator = '\x1e';

sweep::TAppFolder& App() {
  static sweep::TAppFolder app(NORVO_APP_FOLDER);
  return app;
}

sweep::TAppFolder::TFiles FilesOf(std::string_view input) {
  const std::vector<std::string>& names = sweep::DataFiles();
  sweep::TAppFolder::TFiles files;
  for (size_t start = 0; start < input.size();) {
    size_t end = input.find(kRecordSeparator, start);
    if (end == std::string_view::npos) end = input.size();
    if (end > start) {
      const auto selector = static_cast<unsigned char>(input[start]);
      files.emplace_back(names[selector % names.size()],
                         std::string(input.substr(start + 1, end - start - 1)));
    }
    start = end + 1;
  }
  return files;
}

void WriteSeeds(const std::string& folder) {
  const std::vector<std::string>& names = sweep::DataFiles();
  for (size_t i = 0; i < names.size(); ++i) {
    std::ofstream out(folder + "/seed" + std::to_string(i), std::ios::binary);
    out << char(i) << App().Original(names[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("NORVO_VIEWSTART_SEEDS")) {
    WriteSeeds(seeds);
    std::exit(0);
  }
  App();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sweep::TAppFolder& app = App();
  app.Prepare(FilesOf(fuzz::AsText(data, size)));
  sweep::TDriveReport report;
  {
    sweep::TCurrentAppFolder current(app.Root());
    platform::headless::THeadlessBackend backend;
    // The short script, and libFuzzer's own time-out in place of the watchdog.
    sweep::TDriveLimits limits = sweep::TDriveLimits::Short();
    limits.StepLimitMs = 0;
    report = sweep::DriveView(backend, app.BrowseFolder(), limits);
  }
  const std::vector<std::string> faults = report.Faults();
  for (const std::string& fault : faults) std::fprintf(stderr, "view start: %s\n", fault.c_str());
  if (!faults.empty()) fuzz::Broken();
  return 0;
}

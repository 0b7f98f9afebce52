// Work the start-up needs that does not need the toolkit, done on a second core while the
// toolkit starts (which takes tens of milliseconds on one core): the settings, language and
// theme files parsed, the theme's pictures decoded, and the font configuration loaded. Each
// piece lands in a cache its readers consult; a reader that comes first simply does the work
// itself, so nothing waits for the warmer.
#pragma once

#include <thread>

namespace shell {

class TStartWarmer {
 public:
  TStartWarmer();
  // Waits for the warmer's end (long past by then at a normal start).
  ~TStartWarmer();
  TStartWarmer(const TStartWarmer&) = delete;
  TStartWarmer& operator=(const TStartWarmer&) = delete;

  // The work itself, on the calling thread.
  static void Warm();

 private:
  std::thread FThread;
};

}  // namespace shell

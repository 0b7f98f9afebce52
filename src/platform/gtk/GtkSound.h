// Asynchronous sound through libcanberra. The sound system is reached on a thread of its own:
// opening it (loading its driver, reading its configuration) takes milliseconds that the
// interface thread must not wait for, least of all at start-up.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Sound.h"

namespace platform::gtk {

class TGtkSound : public Sound {
 public:
  ~TGtkSound() override;
  // Returns at once. A sound asked for while another waits to start replaces it.
  void PlayAsync(const std::string& wavFile) override;

 private:
  void Run();
  void Play(const std::string& wavFile);

  std::mutex FLock;
  std::condition_variable FWake;
  std::string FNext;  // the sound to start next; empty when none waits
  bool FStopping = false;
  std::thread FThread;  // started with the first sound
  // The sound thread's own.
  void* FContext = nullptr;   // ca_context*, made at the first sound
  bool FUnavailable = false;  // no sound system: stay quiet from then on
};

}  // namespace platform::gtk

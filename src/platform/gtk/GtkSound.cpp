#include "platform/gtk/GtkSound.h"

#include <canberra.h>
#include <unistd.h>

namespace platform::gtk {

TGtkSound::~TGtkSound() {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FStopping = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

void TGtkSound::PlayAsync(const std::string& wavFile) {
  if (wavFile.empty()) return;
  {
    std::lock_guard<std::mutex> guard(FLock);
    if (FStopping) return;
    FNext = wavFile;
    if (!FThread.joinable()) FThread = std::thread([this] { Run(); });
  }
  FWake.notify_one();
}

void TGtkSound::Run() {
  for (;;) {
    std::string next;
    {
      std::unique_lock<std::mutex> lock(FLock);
      FWake.wait(lock, [this] { return FStopping || !FNext.empty(); });
      if (FStopping) break;
      next.swap(FNext);
    }
    Play(next);
  }
  if (FContext) ca_context_destroy(static_cast<ca_context*>(FContext));
  FContext = nullptr;
}

void TGtkSound::Play(const std::string& wavFile) {
  if (FUnavailable || access(wavFile.c_str(), R_OK) != 0) return;
  if (!FContext) {
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS) {
      FUnavailable = true;
      return;
    }
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Norvo", nullptr);
    FContext = context;
  }
  // The sound plays on libcanberra's own thread. Failure stays silent. The file was there to
  // read, so a failure here is the sound device's: a machine without one is not asked again at
  // every navigation.
  const int result = ca_context_play(static_cast<ca_context*>(FContext), 0, CA_PROP_MEDIA_FILENAME,
                                     wavFile.c_str(), nullptr);
  if (result != CA_SUCCESS && result != CA_ERROR_CANCELED) FUnavailable = true;
}

}  // namespace platform::gtk

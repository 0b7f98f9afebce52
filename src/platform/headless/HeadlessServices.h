// The test backend's clipboard, dialogs and sound: in memory, scripted and recorded.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"

namespace platform::headless {

class THeadlessClipboard : public Clipboard {
 public:
  // Setting text drops any file list, so GetFiles reports nothing until SetFiles is called again.
  void SetText(const std::string& utf8) override {
    FText = utf8;
    FFiles.reset();
  }
  std::string GetText() override { return FText; }
  void SetFiles(const TClipFiles& files) override;
  bool GetFiles(TClipFiles& files) override;

 private:
  // Holds the plain text, or the newline-joined paths after SetFiles.
  std::string FText;
  // Empty when the clipboard last received text only.
  std::optional<TClipFiles> FFiles;
};

// Answers come from queues the test fills; an empty queue answers "cancel". Every call is
// recorded as "Kind: title".
class THeadlessDialogs : public Dialogs {
 public:
  // Answers for the path dialogs, used front first. A queued nullopt answers one call with cancel.
  std::deque<std::optional<std::string>> PathAnswers;
  // Answers for MessageBox. When this queue is empty, MessageBox picks a default from its buttons.
  std::deque<TMsgResult> MessageAnswers;
  // Every dialog call in order, as "Kind: title", or as "MessageBox: text" for message boxes.
  std::vector<std::string> Calls;

  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& start) override;
  std::optional<std::string> OpenFile(const std::string& title,
                                      const std::vector<TFileFilter>& filters,
                                      const std::string& start) override;
  std::optional<std::string> OpenPicture(const std::string& title,
                                         const std::string& start) override;
  TMsgResult MessageBox(const std::string& text, const std::string& caption, TMsgButtons buttons,
                        TMsgKind kind) override;

 private:
  std::optional<std::string> NextPath(const std::string& call);
};

class THeadlessSound : public Sound {
 public:
  // Each file passed to PlayAsync, in order; nothing is actually played.
  std::vector<std::string> Played;
  void PlayAsync(const std::string& wavFile) override { Played.push_back(wavFile); }
};

}  // namespace platform::headless

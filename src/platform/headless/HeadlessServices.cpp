/*
 * Implements the in-memory clipboard and the scripted dialogs. The clipboard keeps text and an
 * optional file list side by side. Each dialog call is logged to Calls before it takes the next
 * queued answer, and it falls back to a negative result when the queue is empty.
 */
#include "platform/headless/HeadlessServices.h"

namespace platform::headless {

void THeadlessClipboard::SetFiles(const TClipFiles& files) {
  FFiles = files;
  // Like the real clipboard, a file list also reads as text: one path a line.
  FText.clear();
  // Paths are joined with newlines and no trailing one, so {"/a", "/b"} reads back as "/a\n/b".
  for (const std::string& path : files.Paths) FText += (FText.empty() ? "" : "\n") + path;
}

bool THeadlessClipboard::GetFiles(TClipFiles& files) {
  // A file list that was set with no paths counts as no files.
  if (!FFiles || FFiles->Paths.empty()) return false;
  files = *FFiles;
  return true;
}

std::optional<std::string> THeadlessDialogs::NextPath(const std::string& call) {
  Calls.push_back(call);
  if (PathAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = PathAnswers.front();
  PathAnswers.pop_front();
  return answer;
}

std::optional<std::string> THeadlessDialogs::ChooseFolder(const std::string& title,
                                                          const std::string&) {
  return NextPath("ChooseFolder: " + title);
}

std::optional<std::string> THeadlessDialogs::OpenFile(const std::string& title,
                                                      const std::vector<TFileFilter>&,
                                                      const std::string&) {
  return NextPath("OpenFile: " + title);
}

std::optional<std::string> THeadlessDialogs::OpenPicture(const std::string& title,
                                                         const std::string&) {
  return NextPath("OpenPicture: " + title);
}

TMsgResult THeadlessDialogs::MessageBox(const std::string& text, const std::string&,
                                        TMsgButtons buttons, TMsgKind) {
  Calls.push_back("MessageBox: " + text);
  if (!MessageAnswers.empty()) {
    const TMsgResult answer = MessageAnswers.front();
    MessageAnswers.pop_front();
    return answer;
  }
  // With no scripted answer, MessageBox returns the negative choice for the buttons shown: No for
  // Yes/No, OK for a lone OK button, and Cancel otherwise.
  return buttons == TMsgButtons::mbYesNo ? TMsgResult::mrNo
         : buttons == TMsgButtons::mbOk  ? TMsgResult::mrOk
                                         : TMsgResult::mrCancel;
}

}  // namespace platform::headless

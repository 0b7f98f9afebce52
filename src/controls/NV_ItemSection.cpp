/*
 * Keeps the lines of one section of the settings file in memory and writes them back. Read returns
 * that section's entries from the file, and each line is then recorded with Remember as an item or
 * with KeepUnread. Write replaces the whole section: first the remembered lines in the order of
 * the given identifiers, then the unread ones.
 */
#include "controls/NV_ItemSection.h"

#include <algorithm>

#include "base/Ascii.h"
#include "config/NV_ParamString.h"
#include "config/NV_PathMacros.h"

namespace controls {

// A settings file that cannot be loaded gives an empty list; section names are compared with
// SameTextAscii.
std::vector<config::TIniEntry> TItemSection::Read(std::string_view section) {
  std::vector<config::TIniEntry> lines;
  const std::optional<config::TIniFile> file =
      config::LoadIniFile(config::ResolvePath("SettingsFile:\\"));
  if (!file) return lines;
  for (config::TIniEntry& entry : file->Entries())
    if (base::SameTextAscii(entry.Section, section)) lines.push_back(std::move(entry));
  return lines;
}

void TItemSection::Clear() {
  FItems.clear();
  FUnread.clear();
}

void TItemSection::Remember(const std::string& id, const std::string& text) {
  // Any earlier line of the identifier is dropped first, so an identifier has at most one line,
  // and one remembered again moves to the end.
  Forget(id);
  FItems.push_back({id, text});
}

void TItemSection::KeepUnread(const std::string& key, const std::string& text) {
  FUnread.push_back({key, text});
}

void TItemSection::Forget(const std::string& id) {
  std::erase_if(FItems, [&](const TLine& line) { return line.Key == id; });
}

const TItemSection::TLine* TItemSection::Find(const std::string& id) const {
  for (const TLine& line : FItems)
    if (line.Key == id) return &line;
  return nullptr;
}

std::string TItemSection::Text(const std::string& id) const {
  const TLine* line = Find(id);
  return line != nullptr ? line->Text : std::string();
}

void TItemSection::SetAlign(const std::string& id, std::string_view word) {
  for (TLine& line : FItems)
    if (line.Key == id) {
      // Only the Align parameter of the line's text is replaced; the rest of the text is kept.
      config::TParamString text{line.Text};
      text.SetParam("Align", word);
      line.Text = text.PS_STRING;
    }
}

// Identifiers that were not remembered are skipped. Returns false when the file cannot be loaded,
// otherwise whatever saving it returns.
bool TItemSection::Write(const std::vector<std::string>& ids) const {
  const std::string path = config::ResolvePath("SettingsFile:\\");
  std::optional<config::TIniFile> file = config::LoadIniFile(path);
  if (!file) return false;
  file->ClearSection(FSection);
  std::vector<std::string> written;
  auto write = [&](const TLine& line) {
    // A second line of one identifier could never be told from the first: it is not kept.
    if (std::find(written.begin(), written.end(), line.Key) != written.end()) return;
    file->WriteString(FSection, line.Key, line.Text);
    written.push_back(line.Key);
  };
  for (const std::string& id : ids)
    if (const TLine* line = Find(id)) write(*line);
  for (const TLine& line : FUnread) write(line);
  return config::SaveIniFile(path, *file);
}

}  // namespace controls

// The lines of an "...Items" section of the settings file as the user wrote them, so that a bar
// or the tab strip that writes its section back keeps each item's own text, changing only the
// order and the alignment, and keeps every line that made no item.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/NV_Ini.h"

namespace controls {

class TItemSection {
 public:
  explicit TItemSection(std::string section) : FSection(std::move(section)) {}

  // The section's lines in file order; any thread.
  static std::vector<config::TIniEntry> Read(std::string_view section);

  const std::string& Section() const { return FSection; }
  // Forgets every line, before the section is read anew.
  void Clear();
  // The item ID was made from Text (or given it).
  void Remember(const std::string& id, const std::string& text);
  // A line that made no item: written back after the items.
  void KeepUnread(const std::string& key, const std::string& text);
  void Forget(const std::string& id);
  std::string Text(const std::string& id) const;
  // Stores Word ("Left", "Right", "Top", "Bot") as the item's "Align".
  void SetAlign(const std::string& id, std::string_view word);

  // Writes the items IDs in that order, then the lines that made no item (a line whose
  // identifier is written already is dropped); false when the file could not be written (it
  // is left as it was).
  bool Write(const std::vector<std::string>& ids) const;

 private:
  struct TLine {
    std::string Key;
    std::string Text;
  };
  const TLine* Find(const std::string& id) const;

  std::string FSection;
  std::vector<TLine> FItems;
  std::vector<TLine> FUnread;
};

}  // namespace controls

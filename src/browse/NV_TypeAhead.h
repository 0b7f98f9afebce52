// Type-ahead: characters typed into a folder pick the next entry whose name starts with them.
// What is typed within a second of the key before counts as one text; a pause starts a new one.
// Names are compared as the name order compares them: without regard to case, an accented letter
// alike however it was composed, a letter with a mark never taken for the bare letter.
//
// A new text looks from the entry after the current one, wrapping round, so the same letter
// typed again and again walks through the entries that start with it; a longer text keeps the
// current entry while it still matches. Only entries that show count: never group headers, nor
// entries the options hide or the quick filter leaves out. When nothing matches, nothing is
// picked and the text stays (more keys do not jump elsewhere until the pause). A drive, which
// has no file name, is known by its caption.
//
// Cost: one key is at most one pass over the flat list; names whose start is plain ASCII are
// compared where they lie, without a copy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "browse/NV_FolderModel.h"
#include "platform/Input.h"
#include "platform/UiLoop.h"

namespace data {

class TTypeAhead {
 public:
  using TClock = std::function<uint64_t()>;  // milliseconds from a monotonic clock
  static constexpr uint64_t kWindowMs = 1000;

  explicit TTypeAhead(TClock clock = platform::TickCount);

  // A key went down with the modifiers Shift: what it types with Ctrl or Alt is a shortcut, not
  // a name.
  void KeyDown(platform::TShiftState shift) { FShortcut = shift.Ctrl() || shift.Alt(); }
  // Key was typed in Model, whose current entry (the keyboard cursor) is Current; with none the
  // search starts at the top. The entry to pick; none when Key is not type-ahead or no entry's
  // name starts with the text.
  TItemData* Type(char32_t key, const TFolderModel& model, const TItemData* current);
  // The text typed so far as it is compared (folded); empty before the first key.
  const std::string& Text() const { return FText; }
  // The next key starts a new text.
  void Reset();

 private:
  // The first entry that shows and starts with Prefix, from the place From of the flat list on,
  // wrapping round; none when no entry does.
  static TItemData* Find(const TFolderModel& model, size_t from, std::string_view prefix);

  TClock FClock;
  std::string FTyped;       // the characters as typed
  std::string FText;        // the same folded, as compared
  bool FOneLetter = false;  // every key so far typed the same letter (in any case)
  uint64_t FLastKey = 0;
  bool FShortcut = false;
  const TFolderModel* FModel = nullptr;  // where the text was typed; only compared
};

}  // namespace data

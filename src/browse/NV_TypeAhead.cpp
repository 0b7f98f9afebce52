#include "browse/NV_TypeAhead.h"

#include <utility>

#include "browse/NV_GroupData.h"
#include "browse/NV_NameOrder.h"
#include "platform/Unicode.h"

namespace data {

namespace {

// A character a name can hold that is no control character (those are keys for editors).
bool Printable(char32_t key) {
  return key >= 0x20 && key != 0x7F && !(key >= 0x80 && key < 0xA0) &&
         !(key >= 0xD800 && key < 0xE000) && key < 0x110000;
}

// An entry the user sees in the folder: no group header, not hidden, not filtered out, not in
// a group that is hidden.
bool Shows(const TItemData& item) {
  if (item.idGroupData == nullptr && item.ClassIs<TGroupData>()) return false;
  return item.ID_VISIBLE && (item.idGroupData == nullptr || item.idGroupData->ID_VISIBLE);
}

// The name the entry is known by: its file name, or for a drive (which has none) its caption.
std::string_view NameOf(const TItemData& item) {
  const std::string& name = item.ID_FILE_DATA.FD_NAME;
  return name.empty() ? item.ID_CAPTION() : std::string_view(name);
}

}  // namespace

TTypeAhead::TTypeAhead(TClock clock) : FClock(std::move(clock)) {}

void TTypeAhead::Reset() {
  FTyped.clear();
  FText.clear();
  FOneLetter = false;
}

TItemData* TTypeAhead::Type(char32_t key, const TFolderModel& model, const TItemData* current) {
  if (FShortcut || !Printable(key)) return nullptr;
  const uint64_t now = FClock();
  if (&model != FModel || now - FLastKey >= kWindowMs) Reset();
  FModel = &model;
  FLastKey = now;
  if (FTyped.empty() && key == ' ') return nullptr;  // a space starts no name search
  std::string typed;
  platform::AppendUtf8(typed, key);
  const std::string letter = NamePrefix(typed);
  const bool newText = FTyped.empty();
  // The same letter again walks on through the entries that start with it: the text stays that
  // one letter.
  const bool sameLetter = !newText && FOneLetter && letter == FText;
  FTyped += typed;
  if (newText) {
    FText = letter;
    FOneLetter = true;
  } else if (!sameLetter) {
    FText = NamePrefix(FTyped);
    FOneLetter = false;
  }
  // A new text, or the same letter again, looks past the current entry; a longer text asks the
  // current entry first.
  const std::vector<TItemPointer>& pointers = model.Pointers();
  size_t from = 0;
  if (current != nullptr && current->idPointer >= 0 &&
      size_t(current->idPointer) < pointers.size() &&
      pointers[size_t(current->idPointer)].ItemData == current)
    from = size_t(current->idPointer) + (newText || sameLetter ? 1 : 0);
  return Find(model, from, FText);
}

TItemData* TTypeAhead::Find(const TFolderModel& model, size_t from, std::string_view prefix) {
  const std::vector<TItemPointer>& pointers = model.Pointers();
  const size_t count = pointers.size();
  for (size_t step = 0; step < count; ++step) {
    TItemData* item = pointers[(from + step) % count].ItemData;
    if (Shows(*item) && NameStartsWith(NameOf(*item), prefix)) return item;
  }
  return nullptr;
}

}  // namespace data

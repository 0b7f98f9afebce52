// The order of names: file names compared by the user's locale without regard to case, with
// the raw bytes breaking ties so that two different names never compare equal.
//
// Sorting a large list compares precomputed collation keys: one key per name, made once (by
// the listing worker when it can), instead of collating on every comparison.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browse/NV_ItemData.h"

namespace data {

// Negative, 0 or positive; 0 only for identical bytes.
int CompareFileNames(std::string_view a, std::string_view b);
// The collation key of a name: comparing keys byte by byte gives the order above (ties left
// to the bytes of the names).
std::string NameSortKey(std::string_view name);

// The form a typed text takes to be looked for at the start of names (NameStartsWith).
std::string NamePrefix(std::string_view typed);
// Name starts with Prefix (made by NamePrefix) as this order compares names: without regard to
// case, an accented letter alike however it was composed, and never a letter with a mark
// taken for the bare letter (typing "e" does not find "été", as the two sort as different
// names).
bool NameStartsWith(std::string_view name, std::string_view prefix);

// One name in a sort: its collation key and the name itself for ties.
struct TNamedKey {
  std::string_view Key;
  std::string_view Name;
};
// The places of Named in name order (reversed when not ascending). A list in order already is
// only checked.
std::vector<uint32_t> NameOrder(const std::vector<TNamedKey>& named, bool ascending,
                                size_t knownSorted = 0);

// Sorts items by name. Keys holds the keys of entries at their idSortKey; an entry without one
// gets it made here, and stored there when it has a slot.
// With KnownSorted the first entries are trusted to be in order already (the start of a listing
// merged before): only the entries after them are put in place.
void SortByName(TItemData::TItemList& items, bool ascending, std::vector<std::string>& keys,
                size_t knownSorted = 0);

}  // namespace data

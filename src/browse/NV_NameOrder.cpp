#include "browse/NV_NameOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <memory>
#include <numeric>

#include "base/Prefetch.h"
#include "platform/Unicode.h"

namespace data {

int CompareFileNames(std::string_view a, std::string_view b) {
  return platform::CompareFileNames(a, b);
}

std::string NameSortKey(std::string_view name) { return platform::FileNameSortKey(name); }

std::string NamePrefix(std::string_view typed) { return platform::FoldForPrefix(typed); }

namespace {

bool IsAscii(char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

bool NameStartsWith(std::string_view name, std::string_view prefix) {
  // A plain ASCII start (with an ASCII character or the end after it, so no mark follows)
  // compares byte for byte, lowered; anything else is folded and composed first.
  const size_t length = prefix.size();
  bool ascii = name.size() >= length && (name.size() == length || IsAscii(name[length]));
  for (size_t i = 0; ascii && i < length; ++i) ascii = IsAscii(name[i]) && IsAscii(prefix[i]);
  if (ascii) {
    for (size_t i = 0; i < length; ++i)
      if (LowerAscii(name[i]) != prefix[i]) return false;
    return true;
  }
  return platform::FoldedStartsWith(NamePrefix(name), prefix);
}

namespace {

// Eight bytes of Key from From on, as a number that orders like the bytes (zeros past the end).
uint64_t KeyBytes(std::string_view key, size_t from) {
  if constexpr (std::endian::native == std::endian::little) {
    if (from + 8 <= key.size()) {
      uint64_t bytes;
      std::memcpy(&bytes, key.data() + from, 8);
      return __builtin_bswap64(bytes);
    }
  }
  uint64_t bytes = 0;
  for (size_t i = from; i < from + 8; ++i)
    bytes = (bytes << 8) | (i < key.size() ? uint8_t(key[i]) : 0);
  return bytes;
}

// What the sort moves: a sixteen-byte window of a key as two numbers that order like its bytes,
// and the place of the name. Small records keep a million names' sort within a few passes over
// memory; the keys themselves are read again only where names share a whole window.
struct TWindow {
  uint64_t High;
  uint64_t Low;
  uint32_t At;
};

bool WindowLess(const TWindow& a, const TWindow& b) {
  return a.High != b.High ? a.High < b.High : a.Low < b.Low;
}
bool SameWindow(const TWindow& a, const TWindow& b) { return a.High == b.High && a.Low == b.Low; }

unsigned WindowByte(const TWindow& w, int byte) {
  const uint64_t half = byte < 8 ? w.High : w.Low;
  return unsigned(half >> (56 - 8 * (byte % 8))) & 0xffu;
}

// A most-significant-byte-first radix sort over the windows, then over the next window of the
// names that share one, and so on. Each pass spreads a run over 256 buckets and skips the bytes
// all of it shares, so names with long common starts cost few passes; short runs are left to a
// comparison sort. The records go back and forth between two buffers, one pass each way, and
// end in the first.
class TNameSorter {
 public:
  explicit TNameSorter(const std::vector<TNamedKey>& named) : FNamed(named) {}

  std::vector<uint32_t> Sort() {
    const size_t count = FNamed.size();
    // Left unset: every record is written before it is read.
    FRecords.reset(new TWindow[count]);
    FScratch.reset(new TWindow[count]);
    for (uint32_t i = 0; i < count; ++i) FRecords[i].At = i;
    std::vector<TRun> open;
    if (count > 1) open.push_back({0, count});
    std::vector<bool> ends;
    // One round per window: the names still tied after a round (their keys alike so far) get
    // their next window in one pass over all of them, so the keys' bytes, wherever they lie,
    // are asked for well ahead and not one short run at a time.
    for (size_t depth = 0; !open.empty(); depth += kWindowBytes) {
      LoadRuns(open, depth, ends);
      std::vector<TRun> byWindow;
      for (size_t r = 0; r < open.size(); ++r) {
        TWindow* first = FRecords.get() + open[r].At;
        if (depth > 0 && ends[r]) {  // a key ends within the last window: compared in full
          std::sort(first, first + open[r].Count,
                    [this](const TWindow& a, const TWindow& b) { return FullLess(a.At, b.At); });
        } else {
          SortRun(ptrdiff_t(open[r].At), ptrdiff_t(open[r].Count), 0, false);
          byWindow.push_back(open[r]);
        }
      }
      open = TiedRuns(byWindow);
    }
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = FRecords[i].At;
    return order;
  }

  bool FullLess(uint32_t a, uint32_t b) const {
    if (const int order = FNamed[a].Key.compare(FNamed[b].Key); order != 0) return order < 0;
    return FNamed[a].Name < FNamed[b].Name;  // equal keys: the bytes decide
  }

 private:
  static constexpr ptrdiff_t kShortRun = 64;
  static constexpr int kWindowBytes = 16;

  const std::vector<TNamedKey>& FNamed;
  std::unique_ptr<TWindow[]> FRecords;  // where the sorted records end
  std::unique_ptr<TWindow[]> FScratch;  // the other buffer, place for place

  struct TRun {
    size_t At;
    size_t Count;
  };

  // Loads the windows at Depth of the records of the runs (none of them empty); Ends tells of
  // each run whether a key in it ends before Depth (or right at it).
  void LoadRuns(const std::vector<TRun>& runs, size_t depth, std::vector<bool>& ends) const {
    ends.assign(runs.size(), false);
    // The names lie in any order: two cursors run ahead of the loading one over the same runs,
    // the first asking for the name records, the second (closer) for the key bytes.
    struct TCursor {
      size_t Run = 0, Offset = 0;
    };
    auto step = [&](TCursor& cursor, bool keyBytes) {
      if (cursor.Run >= runs.size()) return;
      const TNamedKey& named = FNamed[FRecords[runs[cursor.Run].At + cursor.Offset].At];
      if (keyBytes)
        base::PrefetchLine(named.Key.data() + std::min(depth, named.Key.size()));
      else
        base::PrefetchLine(&named);
      if (++cursor.Offset == runs[cursor.Run].Count) ++cursor.Run, cursor.Offset = 0;
    };
    constexpr int kNamedAhead = 16, kKeyAhead = 8;
    TCursor names, keys;
    for (int i = 0; i < kNamedAhead; ++i) step(names, false);
    for (int i = 0; i < kKeyAhead; ++i) step(keys, true);
    for (size_t r = 0; r < runs.size(); ++r) {
      TWindow* first = FRecords.get() + runs[r].At;
      bool runEnds = false;
      for (TWindow* w = first; w != first + runs[r].Count; ++w) {
        step(names, false);
        step(keys, true);
        const std::string_view key = FNamed[w->At].Key;
        runEnds |= key.size() <= depth;
        w->High = KeyBytes(key, depth);
        w->Low = KeyBytes(key, depth + 8);
      }
      ends[r] = runEnds;
    }
  }

  // The runs of records with equal windows within the given runs (which are in order).
  std::vector<TRun> TiedRuns(const std::vector<TRun>& runs) const {
    std::vector<TRun> tied;
    for (const TRun& run : runs) {
      const TWindow* first = FRecords.get() + run.At;
      const TWindow* last = first + run.Count;
      for (const TWindow* w = first; w != last;) {
        const TWindow* end = w + 1;
        while (end != last && SameWindow(*end, *w)) ++end;
        if (end - w > 1) tied.push_back({size_t(w - FRecords.get()), size_t(end - w)});
        w = end;
      }
    }
    return tied;
  }

  // Puts the Count records from place At in the order of their windows, in the first buffer;
  // they lie in the scratch buffer when InScratch, and their windows agree before Byte.
  void SortRun(ptrdiff_t at, ptrdiff_t count, int byte, bool inScratch) {
    TWindow* from = (inScratch ? FScratch : FRecords).get() + at;
    TWindow* last = from + count;
    while (count > kShortRun && byte < kWindowBytes) {
      std::array<size_t, 256> sizes{};
      for (const TWindow* w = from; w != last; ++w) ++sizes[WindowByte(*w, byte)];
      if (sizes[WindowByte(*from, byte)] ==
          size_t(count)) {  // all alike here: skip what they share
        byte = SharedBytes(from, last);
        continue;
      }
      std::array<size_t, 256> next{};
      for (size_t b = 1; b < 256; ++b) next[b] = next[b - 1] + sizes[b - 1];
      TWindow* to = (inScratch ? FRecords : FScratch).get() + at;
      for (const TWindow* w = from; w != last; ++w) to[next[WindowByte(*w, byte)]++] = *w;
      ptrdiff_t bucket = at;
      for (size_t b = 0; b < 256; ++b) {
        if (sizes[b] != 0) SortRun(bucket, ptrdiff_t(sizes[b]), byte + 1, !inScratch);
        bucket += ptrdiff_t(sizes[b]);
      }
      return;
    }
    TWindow* first = FRecords.get() + at;
    if (inScratch) std::copy(from, last, first);
    if (count > 1 && byte < kWindowBytes) std::sort(first, first + count, WindowLess);
  }

  // How many leading bytes of their windows the records of a run share, in one pass.
  static int SharedBytes(const TWindow* first, const TWindow* last) {
    uint64_t high = 0, low = 0;
    for (const TWindow* w = first; w != last; ++w)
      high |= w->High ^ first->High, low |= w->Low ^ first->Low;
    if (high != 0) return std::countl_zero(high) / 8;
    return 8 + (low != 0 ? std::countl_zero(low) / 8 : 8);
  }
};

}  // namespace

namespace {

// The places First..Last of Named in name order (reversed when not ascending).
std::vector<uint32_t> OrderOfRange(const std::vector<TNamedKey>& named, uint32_t first,
                                   uint32_t last, bool ascending, uint32_t knownSorted = 0) {
  const TNameSorter whole(named);
  auto before = [&](uint32_t a, uint32_t b) {
    return ascending ? whole.FullLess(a, b) : whole.FullLess(b, a);
  };
  // A run in order already (a listing added in name order) is only checked.
  uint32_t sorted = std::min(last, first + std::max<uint32_t>(1, knownSorted));
  while (sorted < last && !before(sorted, sorted - 1)) ++sorted;
  std::vector<uint32_t> order(last - first);
  if (sorted >= last) {
    std::iota(order.begin(), order.end(), first);
    return order;
  }
  // An ordered start with a tail added after it (the next batch of a listing, a created file):
  // the tail is put in order on its own and each of its names finds its place by a binary search,
  // so the start is not sorted again.
  const uint32_t tailSize = last - sorted;
  if (sorted - first >= tailSize) {
    const std::vector<uint32_t> tail = OrderOfRange(named, sorted, last, ascending);
    size_t at = 0;
    uint32_t from = first;
    for (const uint32_t entry : tail) {
      uint32_t to = from, past = sorted;  // the first place of the start that Entry goes before
      while (to < past) {
        const uint32_t middle = to + (past - to) / 2;
        if (before(entry, middle))
          past = middle;
        else
          to = middle + 1;
      }
      for (; from < to; ++from) order[at++] = from;
      order[at++] = entry;
    }
    for (; from < sorted; ++from) order[at++] = from;
    return order;
  }
  if (first == 0 && last == named.size()) {
    order = TNameSorter(named).Sort();
  } else {
    const std::vector<TNamedKey> part(named.begin() + first, named.begin() + last);
    order = TNameSorter(part).Sort();
  }
  if (!ascending) std::reverse(order.begin(), order.end());  // a strict order reads back exactly
  for (uint32_t& entry : order) entry += first;
  return order;
}

}  // namespace

std::vector<uint32_t> NameOrder(const std::vector<TNamedKey>& named, bool ascending,
                                size_t knownSorted) {
  if (named.empty()) return {};
  return OrderOfRange(named, 0, uint32_t(named.size()), ascending,
                      uint32_t(std::min(knownSorted, named.size())));
}

void SortByName(TItemData::TItemList& items, bool ascending, std::vector<std::string>& keys,
                size_t knownSorted) {
  auto placed = [&](const TItemData& item) { return item.idSortKey < keys.size(); };
  // Entries without a slot get keys of their own, kept where growing never moves them (the
  // views point into them).
  std::deque<std::string> made;
  std::vector<TNamedKey> named;
  named.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    PrefetchItem(items, i + kPrefetchAhead);
    const TItemData& item = *items[i];
    const std::string& name = item.ID_FILE_DATA.FD_NAME;
    if (!placed(item)) {
      named.push_back({made.emplace_back(NameSortKey(name)), name});
      continue;
    }
    std::string& key = keys[item.idSortKey];
    if (key.empty()) key = NameSortKey(name);
    named.push_back({key, name});
  }
  const std::vector<uint32_t> order = NameOrder(named, ascending, ascending ? knownSorted : 0);
  bool moved = false;
  for (size_t i = 0; i < order.size() && !moved; ++i) moved = order[i] != i;
  if (!moved) return;
  TItemData::TItemList sorted;
  sorted.reserve(items.size());
  for (const uint32_t at : order) sorted.push_back(std::move(items[at]));
  items = std::move(sorted);
}

}  // namespace data

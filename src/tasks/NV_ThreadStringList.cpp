/*
 * A string list guarded by one mutex, where each member holds the lock for its whole call, so each
 * call is atomic on its own. LockList hands out the vector with the lock held so several steps can
 * run as one, and the caller must call UnlockList afterwards. Other members take the same lock, so
 * calling one in between would block. Entries of the form name=value can be looked up by name with
 * ASCII case ignored, and text and files hold one entry per line.
 */
#include "tasks/NV_ThreadStringList.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/Ascii.h"

namespace tasks {

namespace {

// A-Z case ignored first; texts equal but for case then go by their bytes, so the order is total.
bool SortsBefore(const std::string& a, const std::string& b) {
  // Example: "Abc" and "abc" tie when case is ignored, so the byte order decides, and 'A' sorts
  // before 'a'.
  if (base::LessTextAscii(a, b)) return true;
  return !base::LessTextAscii(b, a) && a < b;
}

// The name ends at the first '=', so "a=b=c" has the name "a". An entry with no '=' has an empty
// name.
std::string_view NameOf(std::string_view entry) {
  const size_t eq = entry.find('=');
  return eq == std::string_view::npos ? std::string_view() : entry.substr(0, eq);
}

// The first match wins. Entries without '=' never match, so an empty name matches only entries
// that begin with '='.
int IndexOfNameIn(const std::vector<std::string>& list, std::string_view name) {
  for (size_t i = 0; i < list.size(); ++i) {
    const size_t eq = list[i].find('=');
    if (eq != std::string::npos &&
        base::SameTextAscii(std::string_view(list[i]).substr(0, eq), name))
      return int(i);
  }
  return -1;
}

// endAllowed lets Insert take the index one past the last entry. With 3 entries, Insert accepts 0
// to 3 and the other members accept 0 to 2. Any other index throws std::out_of_range.
size_t CheckedIndex(const std::vector<std::string>& list, int index, bool endAllowed) {
  const size_t limit = list.size() + (endAllowed ? 1 : 0);
  if (index < 0 || size_t(index) >= limit)
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return size_t(index);
}

// One trailing '\r' is dropped from each line. A final newline adds no empty last line, so
// "a\nb\n" gives two lines while "a\n\nb" keeps the empty middle line. Empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

// Returns with the lock still held.
TThreadStringList::TStrings& TThreadStringList::LockList() {
  FLock.lock();
  return FStringList;
}

void TThreadStringList::UnlockList() { FLock.unlock(); }

int TThreadStringList::Add(std::string_view s) {
  std::lock_guard<std::mutex> guard(FLock);
  FStringList.emplace_back(s);
  // The index of the new entry, which is always the last one.
  return int(FStringList.size()) - 1;
}

void TThreadStringList::AddStrings(const TStrings& strings) {
  std::lock_guard<std::mutex> guard(FLock);
  FStringList.insert(FStringList.end(), strings.begin(), strings.end());
}

void TThreadStringList::Insert(int index, std::string_view s) {
  std::lock_guard<std::mutex> guard(FLock);
  FStringList.emplace(FStringList.begin() + ptrdiff_t(CheckedIndex(FStringList, index, true)), s);
}

void TThreadStringList::Delete(int index) {
  std::lock_guard<std::mutex> guard(FLock);
  FStringList.erase(FStringList.begin() + ptrdiff_t(CheckedIndex(FStringList, index, false)));
}

void TThreadStringList::Clear() {
  std::lock_guard<std::mutex> guard(FLock);
  FStringList.clear();
}

void TThreadStringList::Exchange(int index1, int index2) {
  std::lock_guard<std::mutex> guard(FLock);
  // Both indices are checked before anything moves, and equal indices leave the list unchanged.
  std::swap(FStringList[CheckedIndex(FStringList, index1, false)],
            FStringList[CheckedIndex(FStringList, index2, false)]);
}

int TThreadStringList::IndexOf(std::string_view s) const {
  std::lock_guard<std::mutex> guard(FLock);
  for (size_t i = 0; i < FStringList.size(); ++i)
    if (base::SameTextAscii(FStringList[i], s)) return int(i);
  return -1;
}

int TThreadStringList::IndexOfName(std::string_view name) const {
  std::lock_guard<std::mutex> guard(FLock);
  return IndexOfNameIn(FStringList, name);
}

void TThreadStringList::Sort() {
  std::lock_guard<std::mutex> guard(FLock);
  std::stable_sort(FStringList.begin(), FStringList.end(), SortsBefore);
}

int TThreadStringList::Count() const {
  std::lock_guard<std::mutex> guard(FLock);
  return int(FStringList.size());
}

std::string TThreadStringList::GetStrings(int index) const {
  std::lock_guard<std::mutex> guard(FLock);
  return FStringList[CheckedIndex(FStringList, index, false)];
}

void TThreadStringList::SetStrings(int index, std::string_view s) {
  std::lock_guard<std::mutex> guard(FLock);
  FStringList[CheckedIndex(FStringList, index, false)] = s;
}

std::string TThreadStringList::Names(int index) const {
  std::lock_guard<std::mutex> guard(FLock);
  return std::string(NameOf(FStringList[CheckedIndex(FStringList, index, false)]));
}

std::string TThreadStringList::GetValues(std::string_view name) const {
  std::lock_guard<std::mutex> guard(FLock);
  const int i = IndexOfNameIn(FStringList, name);
  if (i < 0) return {};
  const std::string& entry = FStringList[size_t(i)];
  // The '=' is always present here, because IndexOfNameIn matched only entries that contain one.
  return entry.substr(entry.find('=') + 1);
}

// An empty value removes the first entry with that name. Otherwise that entry is rewritten in
// place, taking the name as given, or a new entry is appended.
void TThreadStringList::SetValues(std::string_view name, std::string_view value) {
  std::lock_guard<std::mutex> guard(FLock);
  const int i = IndexOfNameIn(FStringList, name);
  if (value.empty()) {
    if (i >= 0) FStringList.erase(FStringList.begin() + i);
    return;
  }
  std::string entry = std::string(name) + "=" + std::string(value);
  if (i >= 0)
    FStringList[size_t(i)] = std::move(entry);
  else
    FStringList.push_back(std::move(entry));
}

std::string TThreadStringList::GetText() const {
  std::lock_guard<std::mutex> guard(FLock);
  std::string text;
  // Every entry ends in '\n', so an empty list gives empty text, and SetText reads the text back
  // unless an entry holds a '\n' itself.
  for (const std::string& s : FStringList) text.append(s).push_back('\n');
  return text;
}

void TThreadStringList::SetText(std::string_view text) {
  // The text is split before the lock is taken, so the lock is held only for the swap.
  std::vector<std::string> lines = SplitLines(text);
  std::lock_guard<std::mutex> guard(FLock);
  FStringList.swap(lines);
}

TThreadStringList::TStrings TThreadStringList::Snapshot() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FStringList;
}

bool TThreadStringList::LoadFromFile(const std::string& path) {
  // The file is read in binary mode so "\r\n" endings reach SplitLines whole. When opening or
  // reading fails, the list stays unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return false;
  SetText(content.str());
  return true;
}

bool TThreadStringList::SaveToFile(const std::string& path) const {
  const std::string text = GetText();
  // The file is emptied before it is written. The result is false when opening, writing or
  // flushing failed.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  return bool(out);
}

}  // namespace tasks

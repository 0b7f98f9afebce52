/*
 * Keeps the least recently used order in FLines, while FIndex maps string_views of each entry's
 * own key to its list node. The views stay valid because list nodes never move, and Forget erases
 * the index entry before the node that owns the key.
 */
#include "gfx/LineCache.h"

#include <utility>

namespace gfx {

size_t TLineCache::BytesOf(const TEntry& entry) {
  const TBitmap32& picture = entry.second.Picture;
  // The key and the bookkeeping count as well, so that many tiny lines stay bounded too.
  return size_t(picture.Width()) * size_t(picture.Height()) * 4 + entry.first.size() + 64;
}

const TLinePicture* TLineCache::Find(std::string_view key) {
  const auto found = FIndex.find(key);
  if (found == FIndex.end()) return nullptr;
  // splice moves the node to the front without invalidating iterators or the key views.
  FLines.splice(FLines.begin(), FLines, found->second);
  return &found->second->second;
}

void TLineCache::Forget(std::list<TEntry>::iterator entry) {
  FBytes -= BytesOf(*entry);
  FIndex.erase(std::string_view(entry->first));
  FLines.erase(entry);
}

const TLinePicture& TLineCache::Keep(std::string key, TLinePicture line) {
  // The old entry goes first so its bytes and index entry are not counted twice.
  if (const auto found = FIndex.find(key); found != FIndex.end()) Forget(found->second);
  TEntry entry{std::move(key), std::move(line)};
  const size_t bytes = BytesOf(entry);
  if (bytes > FBudget) {
    FUnkept = std::move(entry.second);
    return FUnkept;
  }
  while (!FLines.empty() && FBytes + bytes > FBudget) Forget(std::prev(FLines.end()));
  FLines.push_front(std::move(entry));
  FIndex.emplace(std::string_view(FLines.front().first), FLines.begin());
  FBytes += bytes;
  return FLines.front().second;
}

}  // namespace gfx

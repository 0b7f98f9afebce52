// Lines of text kept as pictures once drawn. A repaint then blends a kept picture instead of
// shaping and rasterising the same caption again; the cache holds at most a budget of bytes and
// lets the least recently used lines go first.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gfx/Bitmap32.h"

namespace gfx {

// One drawn line: its picture (premultiplied, transparent around the glyphs), where that picture
// sits against the top-left corner of the line's logical box, and the logical box's size.
struct TLinePicture {
  TBitmap32 Picture;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

class TLineCache {
 public:
  explicit TLineCache(size_t budgetBytes) : FBudget(budgetBytes) {}
  TLineCache(const TLineCache&) = delete;
  TLineCache& operator=(const TLineCache&) = delete;

  // The line kept under Key, now the most recently used; null when none is kept.
  const TLinePicture* Find(std::string_view key);
  // Keeps Line under Key (replacing what was kept there) and returns it. The oldest lines go
  // until the cache is within its budget again; a line larger than the budget on its own is
  // returned but not kept. The reference holds until the next call.
  const TLinePicture& Keep(std::string key, TLinePicture line);

  size_t Bytes() const { return FBytes; }
  size_t Count() const { return FIndex.size(); }

 private:
  using TEntry = std::pair<std::string, TLinePicture>;
  static size_t BytesOf(const TEntry& entry);
  void Forget(std::list<TEntry>::iterator entry);

  size_t FBudget;
  size_t FBytes = 0;
  std::list<TEntry> FLines;  // most recently used first
  std::unordered_map<std::string_view, std::list<TEntry>::iterator>
      FIndex;            // views into FLines' keys
  TLinePicture FUnkept;  // the last line too large to keep
};

}  // namespace gfx

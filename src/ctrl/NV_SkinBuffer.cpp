/*
 * Holds a control's named theme pictures, fonts and wrapped texts, and draws them on request. Each
 * picture entry scales its source into a rendition according to its resize mode. It caches that
 * rendition together with up to three earlier ones, keyed by the requested size, under the entry's
 * own lock. Loading runs in two steps: BeginLoad marks the entry as loading so that draws skip it,
 * and FinishLoad swaps the pixels in and drops every rendition. The buffer's lock guards only its
 * three lists. Entries are appended and never removed here, so the pointers it hands out stay
 * valid. Text entries cut their texts into lines by halving over the character count, and they
 * redo this only when the rectangle's size or the texts change.
 */
#include "ctrl/NV_SkinBuffer.h"

#include <algorithm>

#include "config/NV_Entries.h"
#include "config/NV_Format.h"
#include "config/NV_PathMacros.h"
#include "config/NV_System.h"
#include "gfx/Draw.h"
#include "gfx/Picture.h"
#include "gfx/PngCodec.h"
#include "gfx/Text.h"
#include "platform/ThreadCheck.h"

namespace ctrl {

using gfx::Bounds;
using gfx::TBitmap32;
using gfx::TRect;

// Each entry starts with a random identifier; callers that look entries up by name overwrite it.
TSkinData::TSkinData() : SD_ID(config::RandomDigits()) {}

TImageData::TImageData() = default;

// ---- Renditions ----------------------------------------------------------------------------

namespace {

// Copies a block unscaled; blocks with an empty or negative side are skipped.
void CopyBlock(TBitmap32& dest, int dx, int dy, const TBitmap32& src, int sx, int sy, int w,
               int h) {
  if (w <= 0 || h <= 0) return;
  gfx::CopyRect(dest, dx, dy, src, Bounds(sx, sy, w, h));
}

void StretchBlock(TBitmap32& dest, int dx, int dy, int dw, int dh, const TBitmap32& src, int sx,
                  int sy, int sw, int sh) {
  // An empty side on either rectangle skips the draw, as happens when the margins take the whole
  // width or height.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  gfx::StretchRect(dest, Bounds(dx, dy, dw, dh), src, Bounds(sx, sy, sw, sh),
                   gfx::TDrawMode::dmOpaque);
}

}  // namespace

// Nine-slice. The corners are copied unscaled, and the edges and centre are stretched. For
// example, with a 30x30 source, margins of 10 and a 100x50 target, the corners land at (0,0),
// (90,0), (0,40) and (90,40). The top edge goes from 10x10 to 80x10, and the centre from 10x10 to
// 80x30.
void TImageData::BuildFull(int w, int h) {
  const TBitmap32& s = IMD_Source;
  const int sw = s.Width(), sh = s.Height();
  const int l = IMD_PARAMS.MarginLeft, t = IMD_PARAMS.MarginTop;
  const int r = IMD_PARAMS.MarginRight, b = IMD_PARAMS.MarginBottom;
  CopyBlock(IMD_Dest, 0, 0, s, 0, 0, l, t);
  CopyBlock(IMD_Dest, w - r, 0, s, sw - r, 0, r, t);
  CopyBlock(IMD_Dest, 0, h - b, s, 0, sh - b, l, b);
  CopyBlock(IMD_Dest, w - r, h - b, s, sw - r, sh - b, r, b);
  // The top and bottom edges stretch only across, the left and right edges only down, and the
  // centre both ways.
  StretchBlock(IMD_Dest, l, 0, w - l - r, t, s, l, 0, sw - l - r, t);
  StretchBlock(IMD_Dest, l, h - b, w - l - r, b, s, l, sh - b, sw - l - r, b);
  StretchBlock(IMD_Dest, 0, t, l, h - t - b, s, 0, t, l, sh - t - b);
  StretchBlock(IMD_Dest, w - r, t, r, h - t - b, s, sw - r, t, r, sh - t - b);
  StretchBlock(IMD_Dest, l, t, w - l - r, h - t - b, s, l, t, sw - l - r, sh - t - b);
}

// Three-slice across at the source's own height: the left and right caps are copied and the middle
// is stretched. Rows of the destination below the source height stay transparent from Clear.
void TImageData::BuildHorizontal(int w, int) {
  const TBitmap32& s = IMD_Source;
  const int sw = s.Width(), sh = s.Height();
  const int l = IMD_PARAMS.MarginLeft, r = IMD_PARAMS.MarginRight;
  CopyBlock(IMD_Dest, 0, 0, s, 0, 0, l, sh);
  CopyBlock(IMD_Dest, w - r, 0, s, sw - r, 0, r, sh);
  StretchBlock(IMD_Dest, l, 0, w - l - r, sh, s, l, 0, sw - l - r, sh);
}

// Three-slice down at the source's own width: the top and bottom caps are copied and the middle is
// stretched. Columns right of the source width stay transparent.
void TImageData::BuildVertical(int, int h) {
  const TBitmap32& s = IMD_Source;
  const int sw = s.Width(), sh = s.Height();
  const int t = IMD_PARAMS.MarginTop, b = IMD_PARAMS.MarginBottom;
  CopyBlock(IMD_Dest, 0, 0, s, 0, 0, sw, t);
  CopyBlock(IMD_Dest, 0, h - b, s, 0, sh - b, sw, b);
  StretchBlock(IMD_Dest, 0, t, sw, h - t - b, s, 0, t, sw, sh - t - b);
}

void TImageData::BuildStretchProp(int w, int h) {
  const int sw = IMD_Source.Width(), sh = IMD_Source.Height();
  // At the exact size the source is used as is, without resampling.
  if (sw == w && sh == h) {
    IMD_Dest = IMD_Source;
    return;
  }
  // The longer source side decides; the other side may come out larger than asked.
  int rw = w, rh = h;
  // A 200x100 source asked for 50x80 gives 50x(100*50/200) = 50x25, while a 100x200 source asked
  // for 80x50 gives (50*100/200)x50 = 25x50. The 64-bit product keeps large sizes from
  // overflowing.
  if (sh < sw)
    rh = int(int64_t{sh} * w / sw);
  else
    rw = int(int64_t{h} * sw / sh);
  // A side that truncates to 1 or less is replaced by 20 pixels.
  if (rw <= 1) rw = 20;
  if (rh <= 1) rh = 20;
  IMD_Dest = gfx::Resampled(IMD_Source, rw, rh);
}

void TImageData::Build(int w, int h) {
  const config::TResizeMode mode = IMD_PARAMS.ResizeType;
  // An empty source gives a 0x0 rendition for every mode.
  if (IMD_Source.Empty()) {
    IMD_Dest.SetSize(0, 0);
    return;
  }
  // Natural-size mode ignores the requested size.
  if (mode == config::TResizeMode::rmNone) {
    IMD_Dest = IMD_Source;
    return;
  }
  if (mode == config::TResizeMode::rmStretchProp) return BuildStretchProp(w, h);
  if (mode == config::TResizeMode::rmStretch) {
    IMD_Dest = gfx::Resampled(IMD_Source, w, h);
    return;
  }
  // The sliced modes start from a transparent picture.
  if (!IMD_Dest.SetSize(w, h)) return;
  IMD_Dest.Clear();
  // A mode other than these three leaves the cleared, fully transparent picture.
  if (mode == config::TResizeMode::rmFull) BuildFull(w, h);
  if (mode == config::TResizeMode::rmHorizontal) BuildHorizontal(w, h);
  if (mode == config::TResizeMode::rmVertical) BuildVertical(w, h);
}

// The caller holds FLock. A zero or negative size, a load or a build in progress returns the
// current rendition untouched.
const TBitmap32& TImageData::ResizeLocked(int width, int height) {
  if (width <= 0 || height <= 0 || IMD_LOADING || IMD_INPROGRESS) return IMD_Dest;
  // A repeated request is matched against the requested size, not the built one, because full mode
  // may have enlarged the built one.
  if (width == FRequestW && height == FRequestH && IMD_SKIN_W != 0) return IMD_Dest;
  // The current rendition is parked before the kept ones are searched. A picture drawn alternately
  // at 100x20 and 40x40 thus swaps the two back and forth instead of rebuilding them.
  KeepCurrentRendition();
  if (TakeKeptRendition(width, height)) return IMD_Dest;
  // Unlocked callers test this flag before taking the lock, so a draw that races a build returns
  // early.
  IMD_INPROGRESS = true;
  int w = width, h = height;
  // Full mode grows the build to at least both margins plus one pixel. With left and right margins
  // of 10, a width of 15 is built as 21.
  if (IMD_PARAMS.ResizeType == config::TResizeMode::rmFull) {
    w = std::max(w, IMD_PARAMS.MarginLeft + IMD_PARAMS.MarginRight + 1);
    h = std::max(h, IMD_PARAMS.MarginTop + IMD_PARAMS.MarginBottom + 1);
  }
  if (IMD_PARAMS.ResizeType == config::TResizeMode::rmHorizontal)
    IMD_PARAMS.MarginTop = IMD_Source.Height();
  if (IMD_PARAMS.ResizeType == config::TResizeMode::rmVertical)
    IMD_PARAMS.MarginLeft = IMD_Source.Width();
  Build(w, h);
  IMD_SKIN_W = w;
  IMD_SKIN_H = h;
  FRequestW = width;
  FRequestH = height;
  IMD_INPROGRESS = false;
  return IMD_Dest;
}

// Does nothing while no rendition is cached. When three are kept already, the oldest, at the
// front, is dropped.
void TImageData::KeepCurrentRendition() {
  if (IMD_SKIN_W == 0) return;
  if (FKept.size() >= kKeptRenditions) FKept.erase(FKept.begin());
  FKept.push_back({FRequestW, FRequestH, IMD_SKIN_W, IMD_SKIN_H, std::move(IMD_Dest)});
  // A fresh small bitmap takes the place of the moved-out one, and the zero sizes mark that there
  // is no current rendition.
  IMD_Dest = TBitmap32(5, 5);
  IMD_SKIN_W = IMD_SKIN_H = 0;
}

// A match is removed from the list and becomes the current rendition again, with both its built
// and requested sizes.
bool TImageData::TakeKeptRendition(int width, int height) {
  for (auto it = FKept.begin(); it != FKept.end(); ++it) {
    if (it->RequestW != width || it->RequestH != height) continue;
    IMD_Dest = std::move(it->Picture);
    IMD_SKIN_W = it->SkinW;
    IMD_SKIN_H = it->SkinH;
    FRequestW = width;
    FRequestH = height;
    FKept.erase(it);
    return true;
  }
  return false;
}

// Locked entry point for callers outside DrawTo.
const TBitmap32& TImageData::Resize(int width, int height) {
  std::lock_guard<std::mutex> guard(FLock);
  return ResizeLocked(width, height);
}

// With the sizes zeroed, the next request rebuilds, and KeepCurrentRendition will not park the
// stale picture.
void TImageData::ResetSize() {
  std::lock_guard<std::mutex> guard(FLock);
  IMD_SKIN_W = IMD_SKIN_H = 0;
  FRequestW = FRequestH = 0;
  FKept.clear();
}

namespace {
// Puts the whole picture with its top-left at (x, y), alpha-blended or copied opaquely.
void Put(TBitmap32& target, int x, int y, const TBitmap32& picture, bool blend) {
  if (blend)
    gfx::BlendRect(target, x, y, picture, picture.BoundsRect());
  else
    gfx::CopyRect(target, x, y, picture, picture.BoundsRect());
}
}  // namespace

// A draw into an empty or negative size draws nothing and keeps the rendition it has.
void TImageData::DrawTo(TBitmap32& image, int x, int y, int width, int height, bool blend) {
  // This first test avoids taking the lock. The loading flag is tested again under the lock
  // because BeginLoad may have set it in between.
  if (width <= 0 || height <= 0 || IMD_LOADING || IMD_INPROGRESS) return;
  std::lock_guard<std::mutex> guard(FLock);
  if (IMD_LOADING) return;
  // The rendition is enlarged by the offsets and shifted up and left by them. With offsets of 2 on
  // every side, a 50x20 rectangle at (10,10) gets a 54x24 picture at (8,8).
  const TBitmap32& rendition =
      ResizeLocked(width + IMD_OFFSET_L + IMD_OFFSET_R, height + IMD_OFFSET_T + IMD_OFFSET_B);
  Put(image, x - IMD_OFFSET_L, y - IMD_OFFSET_T, rendition, blend);
}

// The source is drawn at natural size; no rendition is built, and the offsets only shift it.
void TImageData::DrawTo(TBitmap32& image, int x, int y, bool blend) {
  if (IMD_LOADING || IMD_INPROGRESS) return;
  std::lock_guard<std::mutex> guard(FLock);
  if (IMD_LOADING) return;
  Put(image, x - IMD_OFFSET_L, y - IMD_OFFSET_T, IMD_Source, blend);
}

// Without centring, this is the stretching draw into the rectangle.
void TImageData::DrawTo(TBitmap32& image, const TRect& rect, bool blend, bool center) {
  if (!center) return DrawTo(image, rect.Left, rect.Top, rect.Width(), rect.Height(), blend);
  if (rect.Width() <= 0 || rect.Height() <= 0 || IMD_LOADING || IMD_INPROGRESS) return;
  std::lock_guard<std::mutex> guard(FLock);
  if (IMD_LOADING) return;
  const TBitmap32& rendition = ResizeLocked(rect.Width() + IMD_OFFSET_L + IMD_OFFSET_R,
                                            rect.Height() + IMD_OFFSET_T + IMD_OFFSET_B);
  // Integer division truncating toward zero, also for a rendition larger than the rectangle.
  Put(image, rect.Left + (rect.Width() - rendition.Width()) / 2,
      rect.Top + (rect.Height() - rendition.Height()) / 2, rendition, blend);
}

// From here until FinishLoad, every draw of this entry returns without drawing.
void TImageData::BeginLoad(const std::string& path, const config::TResizeParams& params) {
  std::lock_guard<std::mutex> guard(FLock);
  IMD_LOADING = true;
  IMD_PATH = path;
  IMD_PARAMS = params;
  IMD_OFFSET_L = params.OffsetLeft;
  IMD_OFFSET_T = params.OffsetTop;
  IMD_OFFSET_R = params.OffsetRight;
  IMD_OFFSET_B = params.OffsetBottom;
}

// The bitmap's own lock is held as well, for readers that lock the source bitmap rather than the
// entry.
void TImageData::FinishLoad(TBitmap32&& picture) {
  std::lock_guard<std::mutex> guard(FLock);
  {
    auto sourceLock = IMD_Source.Locked();
    IMD_Source.SwapPixels(picture);
  }
  // Renditions of the picture before are of no use any more.
  IMD_SKIN_W = IMD_SKIN_H = 0;
  FRequestW = FRequestH = 0;
  FKept.clear();
  IMD_LOADING = false;
}

void TImageData::CopyFrom(TImageData& other) {
  // Without this test, scoped_lock would take the same mutex twice.
  if (&other == this) return;
  // scoped_lock takes both mutexes without depending on the order, so two copies running in
  // opposite directions cannot deadlock.
  std::scoped_lock both(FLock, other.FLock);
  IMD_PATH = other.IMD_PATH;
  IMD_Source = other.IMD_Source;
  IMD_Dest = other.IMD_Dest;
  IMD_SKIN_W = other.IMD_SKIN_W;
  IMD_SKIN_H = other.IMD_SKIN_H;
  FRequestW = other.FRequestW;
  FRequestH = other.FRequestH;
  // Kept renditions, the identifier and the in-progress flag are not carried over; the copy keeps
  // only the current rendition.
  FKept.clear();
  IMD_OFFSET_L = other.IMD_OFFSET_L;
  IMD_OFFSET_T = other.IMD_OFFSET_T;
  IMD_OFFSET_R = other.IMD_OFFSET_R;
  IMD_OFFSET_B = other.IMD_OFFSET_B;
  IMD_PARAMS = other.IMD_PARAMS;
  IMD_LOADING = other.IMD_LOADING.load();
}

// ---- Wrapped text --------------------------------------------------------------------------

namespace {

// The end of the next line of Text from Start: the shortest run of characters whose width
// reaches MaxWidth, at least one character, or the rest of the text.
size_t LineEnd(const gfx::TFont32& font, std::string_view text, size_t start, int maxWidth) {
  const std::string_view rest = text.substr(start);
  // A rest narrower than the width becomes the last line.
  if (gfx::TextWidth(font, rest) < maxWidth) return text.size();
  // Widths grow with every character, so the first prefix that reaches the width is found by
  // halving over the character count.
  size_t lo = 1, hi = gfx::CodePointCount(rest);
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (gfx::TextWidth(font, gfx::CodePointPrefix(rest, mid)) >= maxWidth)
      hi = mid;
    else
      lo = mid + 1;
  }
  // The character count is turned back into a byte offset into the whole text.
  return start + gfx::CodePointPrefix(rest, lo).size();
}

}  // namespace

// Each text is wrapped on its own, so lines never join across texts. An empty text adds no lines.
void TTextData::ArrangeText(const TBitmap32& destCanvas) {
  tdArranging = true;
  tdLines.clear();
  const gfx::TFont32& font = destCanvas.Font();
  const int width = tdRect.Width();
  for (const std::string& text : tdText) {
    for (size_t start = 0; start < text.size();) {
      const size_t end = LineEnd(font, text, start, width);
      tdLines.push_back(text.substr(start, end - start));
      start = end;
    }
  }
  // The height of the first line is used for every line, and it is 0 when there are no lines.
  tdLineHeight = tdLines.empty() ? 0 : gfx::TextHeight(font, tdLines.front());
  tdArranging = false;
}

void TTextData::DrawText(TBitmap32& destCanvas, const TRect& textRect,
                         TTextParams drawParams) const {
  const int height = textRect.Height();
  int top = textRect.Top;
  // Centres the lines that fit, at most all of them. With a height of 100 and lines of 30, two
  // lines move down (100-60)/2 = 20; five lines fit three and move down 5.
  if (drawParams.VCenter && tdLineHeight > 0) {
    const int n = std::min(height / tdLineHeight, int(tdLines.size()));
    top += (height - n * tdLineHeight) / 2;
  }
  if (drawParams.FullDraw) top = std::max(top, textRect.Top);
  for (size_t i = 0; i < tdLines.size(); ++i) {
    // Without FullDraw, line i is drawn only while (i+1) line heights stay below the rectangle's
    // height, counted from its top and not from the centred start. A height of 90 with lines of 30
    // draws two lines.
    if (!drawParams.FullDraw && int64_t(i + 1) * tdLineHeight >= height) break;
    gfx::TextOut(destCanvas, textRect.Left, top + int(i) * tdLineHeight, tdLines[i]);
  }
}

// One less than the number of whole lines that fit, so a height of 100 with lines of 30 gives 2.
// With no line height the line count less one is used, and -1 when there are no lines.
int TTextData::VisibleLines(const TRect& textRect) const {
  if (tdLineHeight == 0) return int(tdLines.size()) - 1;
  return textRect.Height() / tdLineHeight - 1;
}

// ---- The buffer ----------------------------------------------------------------------------

namespace {

// Compares the last four characters with ASCII-only case folding, so "A.PNG" matches.
bool HasPngExtension(std::string_view path) {
  if (path.size() < 4) return false;
  std::string ext(path.substr(path.size() - 4));
  for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".png";
}

}  // namespace

std::optional<TLoadedImage> ReadSkinImage(std::string_view path,
                                          const config::TResizeParams& params) {
  // The macro path is resolved and the file is found regardless of case; an empty result means it
  // does not exist.
  std::string file = config::ExistingPathIgnoringCase(config::ResolvePath(path));
  if (file.empty()) return std::nullopt;
  TLoadedImage image;
  image.Params = params;
  image.Decoded = HasPngExtension(file);
  if (image.Decoded) {
    gfx::TDecodeLimits limits;
    std::vector<uint8_t> bytes;
    // A file larger than the limit's byte count, or one that cannot be read, leaves Picture as
    // constructed while Decoded stays true.
    if (gfx::ReadWholeFile(file, bytes, limits.MaxFileBytes))
      (void)gfx::DecodePng(bytes.data(), bytes.size(), image.Picture, limits);  // empty on failure
  }
  image.Path = std::move(file);
  return image;
}

TSkinBuffer::TSkinBuffer() : SB_ID("SkinBuffer" + config::RandomDigits()) {}
TSkinBuffer::~TSkinBuffer() = default;

// The caller holds FLock. The search is linear, and the first entry with the identifier wins.
TImageData* TSkinBuffer::FindImageLocked(std::string_view id) {
  for (auto& entry : SB_IMAGE_LIST)
    if (entry->SD_ID == id) return entry.get();
  return nullptr;
}

int TSkinBuffer::IndexOfImage(const TImageData* entry) {
  std::lock_guard<std::mutex> guard(FLock);
  for (size_t i = 0; i < SB_IMAGE_LIST.size(); ++i)
    if (SB_IMAGE_LIST[i].get() == entry) return int(i);
  return -1;
}

// The search and the append run under one lock, so two callers with the same new identifier end up
// with one entry.
TImageData* TSkinBuffer::EntryFor(std::string_view id) {
  std::lock_guard<std::mutex> guard(FLock);
  if (TImageData* found = FindImageLocked(id)) return found;
  auto entry = std::make_unique<TImageData>();
  entry->SD_ID = std::string(id);
  SB_IMAGE_LIST.push_back(std::move(entry));
  return SB_IMAGE_LIST.back().get();
}

int TSkinBuffer::LoadImage(std::string_view id, std::string_view path) {
  return LoadImage(id, path, config::TResizeParams{});
}

int TSkinBuffer::LoadImage(std::string_view id, std::string_view path,
                           const config::TResizeParams& params) {
  // The file is read and decoded on the calling thread before anything in the buffer changes; a
  // missing file returns -1 untouched.
  NV_ASSERT_UI_THREAD();
  std::optional<TLoadedImage> image = ReadSkinImage(path, params);
  return image ? PutImage(id, std::move(*image)) : -1;
}

int TSkinBuffer::PutImage(std::string_view id, TLoadedImage&& image) {
  NV_ASSERT_UI_THREAD();
  TImageData* entry = EntryFor(id);
  entry->BeginLoad(image.Path, image.Params);
  if (image.Decoded) entry->FinishLoad(std::move(image.Picture));
  return IndexOfImage(entry);
}

int TSkinBuffer::LoadImage(std::string_view id, const TBitmap32& image,
                           const config::TResizeParams& params) {
  NV_ASSERT_UI_THREAD();
  TImageData* entry = EntryFor(id);
  // An in-memory picture has no path, and the given bitmap is copied, not taken.
  entry->BeginLoad("", params);
  entry->FinishLoad(TBitmap32(image));
  return IndexOfImage(entry);
}

TImageData* TSkinBuffer::GetImageData(std::string_view id) {
  std::lock_guard<std::mutex> guard(FLock);
  return FindImageLocked(id);
}

// A negative index or one past the end gives null.
TImageData* TSkinBuffer::GetImageData(int idx) {
  std::lock_guard<std::mutex> guard(FLock);
  return idx >= 0 && size_t(idx) < SB_IMAGE_LIST.size() ? SB_IMAGE_LIST[size_t(idx)].get()
                                                        : nullptr;
}

int TSkinBuffer::ImageCount() {
  std::lock_guard<std::mutex> guard(FLock);
  return int(SB_IMAGE_LIST.size());
}

void TSkinBuffer::DrawImage(std::string_view id, TBitmap32& canvas, int x, int y, int w, int h,
                            bool blend) {
  // An unknown identifier or index draws nothing.
  if (TImageData* data = GetImageData(id)) data->DrawTo(canvas, x, y, w, h, blend);
}

void TSkinBuffer::DrawImage(int idx, TBitmap32& canvas, int x, int y, int w, int h, bool blend) {
  if (TImageData* data = GetImageData(idx)) data->DrawTo(canvas, x, y, w, h, blend);
}

void TSkinBuffer::DrawImage(std::string_view id, TBitmap32& canvas, int x, int y, bool blend) {
  if (TImageData* data = GetImageData(id)) data->DrawTo(canvas, x, y, blend);
}

void TSkinBuffer::DrawImage(int idx, TBitmap32& canvas, int x, int y, bool blend) {
  if (TImageData* data = GetImageData(idx)) data->DrawTo(canvas, x, y, blend);
}

// This rectangle overload always stretches into the rectangle and never centres.
void TSkinBuffer::DrawImage(std::string_view id, TBitmap32& canvas, const TRect& rect, bool blend) {
  DrawImage(id, canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), blend);
}

void TSkinBuffer::DrawImage(std::string_view id, TBitmap32& canvas, const TRect& rect, bool blend,
                            bool center) {
  if (TImageData* data = GetImageData(id)) data->DrawTo(canvas, rect, blend, center);
}

void TSkinBuffer::ResetImageSize() {
  std::lock_guard<std::mutex> guard(FLock);
  // The buffer lock is held while each entry takes its own lock, so the order is buffer first,
  // then entry.
  for (auto& entry : SB_IMAGE_LIST) entry->ResetSize();
}

void TSkinBuffer::ResetImageSize(int idx) {
  if (TImageData* data = GetImageData(idx)) data->ResetSize();
}

void TSkinBuffer::ExchangeImage(std::string_view id1, std::string_view id2) {
  NV_ASSERT_UI_THREAD();
  std::lock_guard<std::mutex> guard(FLock);
  TImageData* a = FindImageLocked(id1);
  TImageData* b = FindImageLocked(id2);
  // Only the identifiers swap. Lookups by name then find each other's picture, indices stay the
  // same, and nothing happens when either identifier is missing.
  if (a && b) std::swap(a->SD_ID, b->SD_ID);
}

void TSkinBuffer::CopyImageData(TSkinBuffer& source, std::string_view dataID) {
  NV_ASSERT_UI_THREAD();
  // The copy is made before this buffer's lock is taken, so no lock of this buffer is held while
  // the source entry is locked, even when the source is this buffer.
  TImageData* from = source.GetImageData(dataID);
  if (!from) return;
  auto copy = std::make_unique<TImageData>();
  copy->CopyFrom(*from);
  copy->SD_ID = from->SD_ID;
  std::lock_guard<std::mutex> guard(FLock);
  // Appended even when an entry with this identifier exists; lookups by name still find the
  // earlier one.
  SB_IMAGE_LIST.push_back(std::move(copy));
}

TFontData* TSkinBuffer::AppendFont(std::unique_ptr<TFontData> font) {
  std::lock_guard<std::mutex> guard(FLock);
  SB_FONT_LIST.push_back(std::move(font));
  // The pointer stays valid after later appends because each entry lives in its own allocation.
  return SB_FONT_LIST.back().get();
}

void TSkinBuffer::CopyFontData(TSkinBuffer& source, std::string_view dataID) {
  NV_ASSERT_UI_THREAD();
  TFontData* from = source.GetFontData(dataID);
  if (!from) return;
  auto copy = std::make_unique<TFontData>();
  copy->SD_ID = from->SD_ID;
  copy->FD_FONT = from->FD_FONT;
  AppendFont(std::move(copy));
}

// Every font is complete before it is published, so a painter never sees one half set.
const gfx::TFont32& TSkinBuffer::LoadFont(std::string_view id) {
  // The font is default-constructed.
  return PutFont(id, gfx::TFont32{});
}

const gfx::TFont32& TSkinBuffer::LoadFont(std::string_view id, std::string_view paramString) {
  gfx::TFont32 font;
  config::ApplyFontSpec(font, paramString);
  return PutFont(id, font);
}

const gfx::TFont32& TSkinBuffer::LoadFont(std::string_view id, std::string_view paramsPath,
                                          std::string_view fontSection, std::string_view fontID,
                                          std::string_view def) {
  gfx::TFont32 font;
  config::LoadFontEntry(font, paramsPath, fontSection, fontID, def);
  return PutFont(id, font);
}

const gfx::TFont32& TSkinBuffer::PutFont(std::string_view id, const gfx::TFont32& font) {
  NV_ASSERT_UI_THREAD();
  auto entry = std::make_unique<TFontData>();
  entry->SD_ID = std::string(id);
  entry->FD_FONT = font;
  // Always a new entry. The returned reference lives as long as the buffer, because entries are
  // not removed.
  return AppendFont(std::move(entry))->FD_FONT;
}

// The first entry with the identifier wins, matching the image lookup.
TFontData* TSkinBuffer::GetFontData(std::string_view id) {
  std::lock_guard<std::mutex> guard(FLock);
  for (auto& entry : SB_FONT_LIST)
    if (entry->SD_ID == id) return entry.get();
  return nullptr;
}

TFontData* TSkinBuffer::GetFontData(int idx) {
  std::lock_guard<std::mutex> guard(FLock);
  return idx >= 0 && size_t(idx) < SB_FONT_LIST.size() ? SB_FONT_LIST[size_t(idx)].get() : nullptr;
}

int TSkinBuffer::FontCount() {
  std::lock_guard<std::mutex> guard(FLock);
  return int(SB_FONT_LIST.size());
}

namespace {
// A function-local static, built once and shared by every lookup that finds no font.
const gfx::TFont32& DefaultFont() {
  static const gfx::TFont32 font;
  return font;
}
}  // namespace

const gfx::TFont32& TSkinBuffer::Font(std::string_view id) {
  TFontData* data = GetFontData(id);
  return data ? data->FD_FONT : DefaultFont();
}

const gfx::TFont32& TSkinBuffer::Font(int idx) {
  TFontData* data = GetFontData(idx);
  return data ? data->FD_FONT : DefaultFont();
}

bool TSkinBuffer::Font(std::string_view id, gfx::TFont32& font) {
  TFontData* data = GetFontData(id);
  // When there is no such font, the out-parameter is left unchanged.
  if (data) font = data->FD_FONT;
  return data != nullptr;
}

bool TSkinBuffer::AssignFont(std::string_view id, TBitmap32& bitmap) {
  return Font(id, bitmap.Font());
}

TTextData* TSkinBuffer::FindText(std::string_view dataID) {
  std::lock_guard<std::mutex> guard(FLock);
  for (auto& entry : sbTextList)
    if (entry->tdID == dataID) return entry.get();
  return nullptr;
}

void TSkinBuffer::TextOut(std::string_view dataID, const std::vector<std::string>& texts,
                          TTextParams drawParams, const TRect& rect, TBitmap32& canvas) {
  NV_ASSERT_UI_THREAD();  // the text cache is the interface thread's
  TTextData* data = FindText(dataID);
  // A missing entry is appended under the buffer lock and then arranged below, since it has no
  // texts yet.
  if (!data) {
    auto entry = std::make_unique<TTextData>();
    entry->tdID = std::string(dataID);
    std::lock_guard<std::mutex> guard(FLock);
    sbTextList.push_back(std::move(entry));
    data = sbTextList.back().get();
  }
  // Only the size is compared: a moved rectangle of the same size reuses the lines, and DrawText
  // gets the new position.
  const bool resized =
      rect.Width() != data->tdRect.Width() || rect.Height() != data->tdRect.Height();
  if (resized || texts != data->tdTextSrc) {
    data->tdText = texts;
    data->tdTextSrc = texts;
    data->tdRect = rect;
    data->ArrangeText(canvas);
  }
  data->DrawText(canvas, rect, drawParams);
}

}  // namespace ctrl

// The fast resampler: separable, with box averaging when an axis shrinks and bilinear
// interpolation when it grows. Each axis gets a table of source taps per target pixel, built
// only for the target pixels that survive clipping; the rows pass into a small intermediate
// and the columns pass out of it. Weights are integers summing to kOne, so premultiplied pixels
// stay premultiplied.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/Draw.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {

namespace {

constexpr int kShift = 14;
constexpr int kOne = 1 << kShift;

struct TTaps {
  std::vector<int> First;    // first source index per target pixel
  std::vector<int> Count;    // number of taps per target pixel
  std::vector<int> Offset;   // start of its weights in Weights
  std::vector<int> Weights;  // fixed-point, each pixel's weights sum to kOne
};

// Makes integer weights that sum to exactly kOne from real ones that sum to 1.
void AppendWeights(TTaps& taps, const std::vector<double>& w) {
  int sum = 0, largest = 0;
  const size_t base = taps.Weights.size();
  for (size_t i = 0; i < w.size(); ++i) {
    const int v = int(std::lround(w[i] * kOne));
    taps.Weights.push_back(v);
    sum += v;
    if (v > taps.Weights[base + largest]) largest = int(i);
  }
  taps.Weights[base + largest] += kOne - sum;
}

// The taps of one enlarged pixel: source pixel J alone, or J and J + 1 mixed by F. The same
// integers AppendWeights makes of the weights 1 - F and F, without its general bookkeeping: an
// enlarged skin asks for thousands of these on the interface thread.
void AppendBilinear(TTaps& taps, int j, double f) {
  taps.First.push_back(j);
  taps.Offset.push_back(int(taps.Weights.size()));
  if (f <= 0) {
    taps.Count.push_back(1);
    taps.Weights.push_back(kOne);
    return;
  }
  const double total = (1 - f) + f;
  int first = int(std::lround((1 - f) / total * kOne));
  int second = int(std::lround(f / total * kOne));
  // The larger weight (the first on a tie) takes what rounding left over.
  if (second > first)
    second += kOne - first - second;
  else
    first += kOne - first - second;
  taps.Count.push_back(2);
  taps.Weights.push_back(first);
  taps.Weights.push_back(second);
}

// Taps for target pixels [first, first + count) of a target of length dstLen drawn from a
// source of length srcLen.
TTaps BuildTaps(int srcLen, int64_t dstLen, int64_t first, int count) {
  TTaps taps;
  taps.First.reserve(count);
  taps.Count.reserve(count);
  taps.Offset.reserve(count);
  const double scale = double(srcLen) / double(dstLen);
  std::vector<double> w;
  for (int64_t i = first; i < first + count; ++i) {
    w.clear();
    int start;
    if (srcLen > dstLen) {  // box: the source span the target pixel covers
      const double lo = double(i) * scale, hi = double(i + 1) * scale;
      start = std::min(int(lo), srcLen - 1);
      const int end = std::min(int(std::ceil(hi)), srcLen);
      for (int j = start; j < std::max(end, start + 1); ++j)
        w.push_back((std::min(hi, double(j + 1)) - std::max(lo, double(j))) / scale);
    } else {  // bilinear between the two nearest source centres
      const double centre = (double(i) + 0.5) * scale - 0.5;
      int j = int(std::floor(centre));
      double f = centre - j;
      if (j < 0) j = 0, f = 0;
      if (j >= srcLen - 1) j = srcLen - 1, f = 0;
      AppendBilinear(taps, j, f);
      continue;
    }
    double total = 0;
    for (double v : w) total += v;
    for (double& v : w) v /= total;
    taps.First.push_back(start);
    taps.Count.push_back(int(w.size()));
    taps.Offset.push_back(int(taps.Weights.size()));
    AppendWeights(taps, w);
  }
  return taps;
}

inline TColor32 Pack(const uint32_t acc[4]) {
  constexpr uint32_t half = kOne / 2;
  return (((acc[3] + half) >> kShift) << 24) | (((acc[2] + half) >> kShift) << 16) |
         (((acc[1] + half) >> kShift) << 8) | ((acc[0] + half) >> kShift);
}

inline void Accumulate(uint32_t acc[4], TColor32 c, int weight) {
  acc[0] += BlueOf(c) * uint32_t(weight);
  acc[1] += GreenOf(c) * uint32_t(weight);
  acc[2] += RedOf(c) * uint32_t(weight);
  acc[3] += AlphaOf(c) * uint32_t(weight);
}

// Two taps whose weights sum to kOne, as Accumulate and Pack would give them: each pair of
// channels is worked on at once, 32 bits apart.
inline TColor32 Mix2(TColor32 a, TColor32 b, uint32_t wa, uint32_t wb) {
  constexpr uint64_t kLanes = 0x000000FF000000FFull;
  constexpr uint64_t kHalf = uint64_t(kOne / 2) | (uint64_t(kOne / 2) << 32);
  const auto spread = [](uint32_t c) { return (uint64_t(c) | (uint64_t(c) << 16)) & kLanes; };
  const uint64_t blueRed = (spread(a) * wa + spread(b) * wb + kHalf) >> kShift & kLanes;
  const uint64_t greenAlpha =
      (spread(a >> 8) * wa + spread(b >> 8) * wb + kHalf) >> kShift & kLanes;
  return TColor32(blueRed | (blueRed >> 16)) | TColor32(greenAlpha | (greenAlpha >> 16)) << 8;
}

// A row mixed from two rows with the same two weights throughout (the columns pass of an
// enlargement), exactly as Mix2 mixes each pixel: four pixels a step where the processor can.
void MixRows(TColor32* out, const TColor32* top, const TColor32* bottom, int count, uint32_t wa,
             uint32_t wb) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights =
      _mm_set1_epi32(int(wa | (wb << 16)));  // each channel pair: a * wa + b * wb
  const __m128i half = _mm_set1_epi32(kOne / 2);
  const auto mixTwo = [&](__m128i a16, __m128i b16) {  // two pixels, widened to 16 bits
    const __m128i first = _mm_madd_epi16(_mm_unpacklo_epi16(a16, b16), weights);
    const __m128i second = _mm_madd_epi16(_mm_unpackhi_epi16(a16, b16), weights);
    return _mm_packs_epi32(_mm_srli_epi32(_mm_add_epi32(first, half), kShift),
                           _mm_srli_epi32(_mm_add_epi32(second, half), kShift));
  };
  for (; x + 4 <= count; x += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x));
    const __m128i low = mixTwo(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i high = mixTwo(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
  }
#endif
  for (; x < count; ++x) out[x] = Mix2(top[x], bottom[x], wa, wb);
}

// One target pixel from its taps: a single tap is the source pixel itself.
inline TColor32 Sample(const TColor32* p, const int* w, int count) {
  if (count == 1) return p[0];
  if (count == 2) return Mix2(p[0], p[1], uint32_t(w[0]), uint32_t(w[1]));
  uint32_t acc[4] = {0, 0, 0, 0};
  for (int k = 0; k < count; ++k) Accumulate(acc, p[k], w[k]);
  return Pack(acc);
}

// A rectangle scaled from source coordinates onto a target rectangle (64-bit, floor).
// Widths of extreme rectangles need 33 bits and their products 65, hence the wide arithmetic.
int64_t MapEdge(int64_t v, int64_t srcStart, int64_t srcLen, int64_t dstStart, int64_t dstLen) {
  const __int128 n = __int128(v - srcStart) * dstLen;
  return dstStart + int64_t(n >= 0 ? n / srcLen : -((-n + srcLen - 1) / srcLen));
}

int64_t Span(int lo, int hi) { return int64_t{hi} - lo; }

}  // namespace

void StretchRect(TBitmap32& dest, const TRect& destRect, const TBitmap32& src, const TRect& srcRect,
                 TDrawMode mode) {
  if (destRect.IsEmpty() || srcRect.IsEmpty()) return;
  // A source rectangle reaching outside the source is cut, and the target in proportion.
  const TRect s = Intersect(srcRect, src.BoundsRect());
  if (s.IsEmpty()) return;
  const int64_t sw = Span(srcRect.Left, srcRect.Right), sh = Span(srcRect.Top, srcRect.Bottom);
  const int64_t tw = Span(destRect.Left, destRect.Right), th = Span(destRect.Top, destRect.Bottom);
  const int64_t dL = MapEdge(s.Left, srcRect.Left, sw, destRect.Left, tw);
  const int64_t dR = MapEdge(s.Right, srcRect.Left, sw, destRect.Left, tw);
  const int64_t dT = MapEdge(s.Top, srcRect.Top, sh, destRect.Top, th);
  const int64_t dB = MapEdge(s.Bottom, srcRect.Top, sh, destRect.Top, th);
  const int64_t dw = dR - dL, dh = dB - dT;
  if (dw <= 0 || dh <= 0) return;
  // The visible part of the target.
  const int64_t vL = std::max<int64_t>(dL, 0), vR = std::min<int64_t>(dR, dest.Width());
  const int64_t vT = std::max<int64_t>(dT, 0), vB = std::min<int64_t>(dB, dest.Height());
  if (vR <= vL || vB <= vT) return;
  const int outW = int(vR - vL), outH = int(vB - vT);

  const TTaps cols = BuildTaps(s.Width(), dw, vL - dL, outW);
  const TTaps rows = BuildTaps(s.Height(), dh, vT - dT, outH);
  const int rowFirst = rows.First.front();
  const int rowLast = rows.First.back() + rows.Count.back();

  // Rows pass: every source row the columns pass needs, scaled across.
  TBitmap32 across(outW, rowLast - rowFirst);
  for (int y = rowFirst; y < rowLast; ++y) {
    const TColor32* in = src.ScanLine(s.Top + y) + s.Left;
    TColor32* out = across.ScanLine(y - rowFirst);
    for (int x = 0; x < outW; ++x)
      out[x] = Sample(in + cols.First[x], &cols.Weights[cols.Offset[x]], cols.Count[x]);
  }

  // Columns pass, straight into the target row or through a scratch row for blending.
  std::vector<TColor32> scratch(mode == TDrawMode::dmBlend ? size_t(outW) : 0);
  for (int y = 0; y < outH; ++y) {
    TColor32* target = dest.ScanLine(int(vT) + y) + vL;
    TColor32* out = mode == TDrawMode::dmBlend ? scratch.data() : target;
    const int* w = &rows.Weights[rows.Offset[y]];
    const int first = rows.First[y] - rowFirst;
    const int count = rows.Count[y];
    const TColor32* top = across.ScanLine(first);
    if (count == 1) {
      std::copy_n(top, outW, out);
    } else if (count == 2) {
      const TColor32* bottom = across.ScanLine(first + 1);
      MixRows(out, top, bottom, outW, uint32_t(w[0]), uint32_t(w[1]));
    } else {
      for (int x = 0; x < outW; ++x) {
        uint32_t acc[4] = {0, 0, 0, 0};
        for (int k = 0; k < count; ++k) Accumulate(acc, across.ScanLine(first + k)[x], w[k]);
        out[x] = Pack(acc);
      }
    }
    if (mode == TDrawMode::dmBlend) BlendRow(target, scratch.data(), outW, src.MasterAlpha());
  }
}

TBitmap32 Resampled(const TBitmap32& src, int width, int height) {
  TBitmap32 out;
  if (width < 1 || height < 1 || src.Empty() || !out.SetSize(width, height)) return out;
  StretchRect(out, out.BoundsRect(), src, src.BoundsRect(), TDrawMode::dmOpaque);
  return out;
}

}  // namespace gfx

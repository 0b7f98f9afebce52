/*
 * Tests text measurement, cutting with an ellipsis, drawing into TBitmap32, face resolution,
 * threading and the UTF-8 stepping helpers. Canvas makes a cleared bitmap carrying a font, and
 * InkOf reports which pixels a drawing changed. Most drawing tests compare that ink box with a
 * rectangle, a point or a second drawing. The thread tests render the same captions on several
 * threads, or after adopting a font warm-up, and require pixels identical to a single-threaded
 * drawing. Invalid UTF-8 is expected to be measured and drawn as its sanitized form, without
 * complaints on stderr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "gfx/Draw.h"
#include "gfx/Text.h"

using namespace gfx;
using namespace std::string_literals;

namespace {

// Cut text must end in exactly these bytes, and the tests strip kEllipsis.size() of them to
// recover the kept prefix.
const std::string kEllipsis = "\xE2\x80\xA6";

// The defaults give an 11-point regular font with colour 0.
TFont32 MakeFont(int size = 11, bool bold = false, TColor color = 0) {
  TFont32 f;
  f.Size = size;
  f.Bold = bold;
  f.Color = color;
  return f;
}

struct TInk {
  TRect Box;  // bounding box of the changed pixels
  // This is the number of pixels that differ from the background.
  int Count = 0;
};

TInk InkOf(const TBitmap32& b, TColor32 background) {
  // The box starts inverted, so the first changed pixel sets all four sides. With no ink it stays
  // inverted, which is why callers check Count first.
  TInk ink{{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != background) {
        ++ink.Count;
        // Right and Bottom are exclusive, hence x + 1 and y + 1.
        ink.Box = {std::min(ink.Box.Left, x), std::min(ink.Box.Top, y),
                   std::max(ink.Box.Right, x + 1), std::max(ink.Box.Bottom, y + 1)};
      }
  return ink;
}

TBitmap32 Canvas(int w, int h, TColor32 background, const TFont32& font = MakeFont()) {
  TBitmap32 b(w, h);
  b.Clear(background);
  // The font is stored on the bitmap, and TextOut and TextRect draw with it unless they are given
  // a colour.
  b.Font() = font;
  return b;
}

}  // namespace

// ---- Metrics ----------------------------------------------------------------------------------

TEST(TextMetrics, WidthGrowsWithTheTextAndHeightStaysOneLine) {
  const TFont32 font = MakeFont();
  const std::vector<std::string> texts = {
      "i", "ab", "abc", "abc def", "abc def ghijkl", "abc def ghijkl WWW"};
  // The height of the empty string serves as the reference height of one line.
  const int lineHeight = TextHeight(font, "");
  for (size_t i = 1; i < texts.size(); ++i) {
    EXPECT_GT(TextWidth(font, texts[i]), TextWidth(font, texts[i - 1])) << texts[i];
    EXPECT_EQ(TextHeight(font, texts[i]), lineHeight) << texts[i];
  }
  // A line feed never starts a second line, and glyphs from fallback faces (the line feed
  // symbol, U+FFFD) leave the line as high as the font's own.
  for (const char* text : {"one\ntwo", "bad\xFF", "\xE2\x80\xA8", "\x01"})
    EXPECT_EQ(TextHeight(font, text), lineHeight) << testing::PrintToString(text);
  // The line feed is drawn as a visible glyph, so it adds width instead of breaking the line.
  EXPECT_GT(TextWidth(font, "one\ntwo"), TextWidth(font, "onetwo"));
}

TEST(TextMetrics, EmptyStringHasNoWidthAndTheLineHeight) {
  const TFont32 font = MakeFont();
  const TTextExtent empty = TextExtent(font, "");
  EXPECT_EQ(empty.Width, 0);
  EXPECT_GT(empty.Height, 0);
  // The empty string measures as high as text with an ascender and a descender, so the height does
  // not depend on the glyphs.
  EXPECT_EQ(empty.Height, TextHeight(font, "Ag"));
}

TEST(TextMetrics, SizesArePointsAt96Dpi) {
  // 72 points are 96 pixels; the line is at least one em high.
  const int height72 = TextHeight(MakeFont(72), "");
  // At 96 dpi, 72 points are 72 * 96 / 72 = 96 pixels, and the upper bound of 150 leaves room for
  // the line's spacing.
  EXPECT_GE(height72, 96);
  EXPECT_LE(height72, 150);
  // Sizes below 1 point count as 1.
  EXPECT_EQ(TextExtent(MakeFont(0), "abc"), TextExtent(MakeFont(1), "abc"));
  EXPECT_EQ(TextExtent(MakeFont(-20), "abc"), TextExtent(MakeFont(1), "abc"));
}

TEST(TextMetrics, BoldIsAtLeastAsWideAsRegular) {
  for (const char* text : {"Regular text", "WWWW", "file-name_01.txt"})
    EXPECT_GE(TextWidth(MakeFont(11, true), text), TextWidth(MakeFont(11, false), text)) << text;
}

TEST(TextMetrics, NeitherPrefixesNorMarkupAreInterpreted) {
  const TFont32 font = MakeFont();
  // An ampersand is not taken as a mnemonic prefix: "&x" is wider than "x", and "&&" stays two
  // characters.
  EXPECT_GT(TextWidth(font, "&x"), TextWidth(font, "x"));
  EXPECT_GT(TextWidth(font, "&&"), TextWidth(font, "&"));
  EXPECT_GT(TextWidth(font, "<b>"), 0);
  // Parsed as markup this would be "AB" in bold.
  const int literal = TextWidth(font, "<b>") + TextWidth(font, "AB") + TextWidth(font, "</b>");
  // A tolerance of 3 pixels allows for spacing at the joins between the three measured pieces.
  EXPECT_NEAR(TextWidth(font, "<b>AB</b>"), literal, 3);
  EXPECT_GT(TextWidth(font, "&amp;"), TextWidth(font, "&"));
}

// ---- Ellipsis ---------------------------------------------------------------------------------

TEST(TextEllipsis, ResultFitsAndEndsInAnEllipsisWhenCut) {
  const TFont32 font = MakeFont();
  const std::string text = "Holiday photos 2024 \xE2\x80\x94 beach (3).jpg";
  const int full = TextWidth(font, text);
  const int ellipsis = TextWidth(font, kEllipsis);
  // These widths cover every branch below: more than enough room, an exact fit, one pixel short,
  // and widths around and below that of the ellipsis alone.
  for (int maxWidth :
       {full + 50, full, full - 1, 120, 60, 30, ellipsis + 1, ellipsis, ellipsis - 1, 0, -10}) {
    SCOPED_TRACE(maxWidth);
    const std::string shown = EllipsizedText(font, text, maxWidth);
    // With room for the whole text nothing is cut; with less room than the ellipsis needs, nothing
    // at all is shown.
    if (maxWidth >= full) {
      EXPECT_EQ(shown, text);
    } else if (maxWidth < ellipsis) {
      EXPECT_EQ(shown, "");
    } else {
      ASSERT_TRUE(shown.ends_with(kEllipsis)) << shown;
      EXPECT_LE(TextWidth(font, shown), maxWidth);
      // Removing the ellipsis bytes leaves the kept part, which must be a prefix of the original.
      const std::string start = shown.substr(0, shown.size() - kEllipsis.size());
      EXPECT_EQ(text.compare(0, start.size(), start), 0) << shown;
      // Spaces before the cut are dropped, so the ellipsis never follows a blank.
      EXPECT_NE(start.back(), ' ');
    }
  }
  // Room for most of the text keeps most of it: the cut is not merely safe but close.
  EXPECT_GT(EllipsizedText(font, text, full - 5).size(), text.size() - 6);
}

TEST(TextEllipsis, InvalidBytesComeBackAsValidText) {
  const TFont32 font = MakeFont();
  const std::string raw = "bad\xFF\xFE name \x80 with lots of trailing text.txt";
  // With ample room the result is the whole text, but with its invalid bytes replaced.
  EXPECT_EQ(EllipsizedText(font, raw, 10000), SanitizeUtf8(raw));
  const std::string cut = EllipsizedText(font, raw, 70);
  // Sanitizing the cut result again changes nothing, so cutting never splits a code point.
  EXPECT_EQ(cut, SanitizeUtf8(cut));
  EXPECT_TRUE(cut.ends_with(kEllipsis));
  EXPECT_LE(TextWidth(font, cut), 70);
}

// ---- Drawing ----------------------------------------------------------------------------------

TEST(TextDraw, TextRectChangesPixelsOnlyInsideTheRectangle) {
  // The rectangle is 60 x 16 pixels, shorter than a 20-point line, so both the width and the
  // height force clipping.
  const TRect rect = Rect(50, 20, 110, 36);
  const std::string text = "Much wider than its rectangle WWWW gjpqy";
  struct TCase {
    TTextAlign Align;
    bool VCenter;
    bool Ellipsis;
  };
  for (const TCase c :
       {TCase{TTextAlign::taLeft, false, false}, TCase{TTextAlign::taCenter, true, false},
        TCase{TTextAlign::taRight, true, false}, TCase{TTextAlign::taRight, false, true}}) {
    // The trace value align * 4 + vcenter * 2 + ellipsis is different for each of the four cases.
    SCOPED_TRACE(int(c.Align) * 4 + c.VCenter * 2 + c.Ellipsis);
    TBitmap32 b =
        Canvas(200, 60, clWhite32, MakeFont(20));  // the line is taller than the rectangle
    // The options are given in the order alignment, vertical centring, ellipsis.
    TextRect(b, rect, text, {c.Align, c.VCenter, c.Ellipsis});
    const TInk ink = InkOf(b, clWhite32);
    ASSERT_GT(ink.Count, 0);
    // Because the box's Right and Bottom are exclusive, each of them may equal the rectangle's
    // edge.
    EXPECT_GE(ink.Box.Left, rect.Left);
    EXPECT_GE(ink.Box.Top, rect.Top);
    EXPECT_LE(ink.Box.Right, rect.Right);
    EXPECT_LE(ink.Box.Bottom, rect.Bottom);
  }
}

TEST(TextDraw, TextOutsideTheBitmapIsClipped) {
  TBitmap32 b = Canvas(60, 20, clWhite32, MakeFont(14));
  // The text starts above and to the left of the bitmap, yet its lower right part must still
  // appear.
  TextOut(b, -15, -6, "Clipped text");
  EXPECT_GT(InkOf(b, clWhite32).Count, 0);

  b.Clear(clWhite32);
  // Points far outside the bitmap, including the extremes of int32, must draw nothing and must not
  // wrap around into view.
  for (const TPoint p : {TPoint{-1000, 0}, TPoint{1000, 0}, TPoint{0, -100}, TPoint{0, 100},
                         TPoint{INT32_MIN, INT32_MIN}, TPoint{INT32_MAX, INT32_MAX}})
    TextOut(b, p.X, p.Y, "Nowhere to be seen");
  // A right-aligned rectangle spanning the whole int range puts the text far beyond the bitmap's
  // right edge.
  TextRect(b, Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), "Far right",
           {TTextAlign::taRight, false, true});
  TextRect(b, Rect(100, 0, 200, 20), "Beside", {});
  // These rectangles are empty, one with Left past Right and one with Top equal to Bottom, so
  // neither draws anything.
  TextRect(b, Rect(50, 0, 10, 20), "Empty rectangle", {});
  TextRect(b, Rect(10, 5, 50, 5), "Empty rectangle", {});
  EXPECT_EQ(InkOf(b, clWhite32).Count, 0);

  // A left-aligned text starting 10 pixels left of the bitmap is still partly visible, even with a
  // right edge of INT32_MAX.
  TextRect(b, Rect(-10, 0, INT32_MAX, 20), "Wide", {});
  EXPECT_GT(InkOf(b, clWhite32).Count, 0);

  // On an empty bitmap, both calls must simply return.
  TBitmap32 empty;
  TextOut(empty, 0, 0, "Nothing");
  TextRect(empty, Rect(0, 0, 10, 10), "Nothing", {});
}

TEST(TextDraw, BitmapsWiderThanCairosLimitAreDrawnToo) {
  // A width of 40000 pixels exceeds the 32767 that Cairo image surfaces accept, yet the text must
  // still land near x 39000.
  TBitmap32 b = Canvas(40000, 20, clWhite32);
  TextOut(b, 39000, 0, "Far along");
  const TRect ink = InkOf(b, clWhite32).Box;
  EXPECT_GE(ink.Left, 39000);
  // The ink may start only a few pixels after the given point.
  EXPECT_LT(ink.Left, 39010);
}

TEST(TextDraw, AlignmentMovesTheInk) {
  const TRect rect = Rect(10, 10, 310, 70);
  const auto inkFor = [&](TTextAlign align, bool vcenter) {
    TBitmap32 b = Canvas(320, 80, clWhite32);
    TextRect(b, rect, "Hi there", {align, vcenter, false});
    return InkOf(b, clWhite32).Box;
  };
  const TRect left = inkFor(TTextAlign::taLeft, false);
  const TRect center = inkFor(TTextAlign::taCenter, false);
  const TRect right = inkFor(TTextAlign::taRight, false);
  const TRect middle = inkFor(TTextAlign::taLeft, true);
  EXPECT_LE(left.Left, rect.Left + 2);
  EXPECT_NEAR((center.Left + center.Right) / 2, (rect.Left + rect.Right) / 2, 3);
  EXPECT_GE(right.Right, rect.Right - 3);
  // Equal ink widths show that alignment only moves the line and never reshapes it.
  EXPECT_EQ(center.Width(), left.Width());
  EXPECT_EQ(right.Width(), left.Width());
  EXPECT_EQ(center.Top, left.Top);
  EXPECT_LE(left.Top, rect.Top + 6);
  // With vertical centring, the ink's midpoint must be within 4 pixels of the rectangle's
  // midpoint.
  EXPECT_NEAR((middle.Top + middle.Bottom) / 2, (rect.Top + rect.Bottom) / 2, 4);
  EXPECT_EQ(middle.Left, left.Left);
}

TEST(TextDraw, TextOutPutsTheLogicalBoxAtThePoint) {
  TBitmap32 b = Canvas(200, 60, clWhite32);
  TextOut(b, 40, 15, "Text");
  const TRect ink = InkOf(b, clWhite32).Box;
  const TTextExtent extent = TextExtent(b.Font(), "Text");
  EXPECT_GE(ink.Left, 40);
  // The point is the logical box's top left, so the ink may start a few pixels in from it but
  // never before it.
  EXPECT_LE(ink.Left, 43);
  EXPECT_GE(ink.Top, 15);
  // The ink may run one pixel past the logical width to the right.
  EXPECT_LE(ink.Right, 40 + extent.Width + 1);
  EXPECT_LE(ink.Bottom, 15 + extent.Height);
}

// A line is rasterised once and its picture blended afterwards: drawing it again, elsewhere or
// on another ground must give what a first drawing gives, and a picture is never shown for
// another colour, font or width limit.
TEST(TextDraw, ALineDrawnAgainLooksAsItDidTheFirstTime) {
  // The random seed makes this caption unlike any other test's text, so the first TextOut here is
  // a first drawing of it.
  const std::string text =
      "Kept caption gjpqy " + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
  TBitmap32 first = Canvas(200, 40, clWhite32, MakeFont(13));
  TextOut(first, 10, 8, text);
  const TInk firstInk = InkOf(first, clWhite32);
  ASSERT_GT(firstInk.Count, 0);

  TBitmap32 again = Canvas(200, 40, clWhite32, MakeFont(13));
  TextOut(again, 10, 8, text);
  // A repeated drawing must match the first one pixel for pixel.
  for (int y = 0; y < first.Height(); ++y)
    for (int x = 0; x < first.Width(); ++x)
      ASSERT_EQ(again.Pixel(x, y), first.Pixel(x, y)) << x << "," << y;

  TBitmap32 moved = Canvas(200, 40, clWhite32, MakeFont(13));
  TextOut(moved, 13, 5, text);
  const TInk movedInk = InkOf(moved, clWhite32);
  EXPECT_EQ(movedInk.Count, firstInk.Count);
  // Moving by (+3, -3) must move the ink box by the same amount and keep the same number of
  // pixels.
  EXPECT_EQ(movedInk.Box.Left, firstInk.Box.Left + 3);
  EXPECT_EQ(movedInk.Box.Top, firstInk.Box.Top - 3);

  // In the $00BBGGRR form, 0x0000FF is pure red.
  TBitmap32 red = Canvas(200, 40, clWhite32, MakeFont(13, false, 0x0000FF));
  TextOut(red, 10, 8, text);
  // The pixel with the least green is the one most fully covered by red ink.
  const TColor32 reddest = [&] {
    TColor32 best = clWhite32;
    for (int y = 0; y < red.Height(); ++y)
      for (int x = 0; x < red.Width(); ++x)
        if (GreenOf(red.Pixel(x, y)) < GreenOf(best)) best = red.Pixel(x, y);
    return best;
  }();
  EXPECT_GT(RedOf(reddest), 200);
  EXPECT_LT(GreenOf(reddest), 60);

  TBitmap32 bold = Canvas(200, 40, clWhite32, MakeFont(13, true));
  TextOut(bold, 10, 8, text);
  // The bold font must not reuse the regular picture: it leaves more ink.
  EXPECT_GT(InkOf(bold, clWhite32).Count, firstInk.Count);

  TBitmap32 cut = Canvas(200, 40, clWhite32, MakeFont(13));
  // The 60-pixel rectangle forces a cut, while the 190-pixel one shows the whole line. The whole
  // line must ink exactly as the plain TextOut did, so neither picture may stand in for the other.
  TextRect(cut, Rect(10, 8, 70, 30), text, {TTextAlign::taLeft, false, true});
  TBitmap32 whole = Canvas(200, 40, clWhite32, MakeFont(13));
  TextRect(whole, Rect(10, 8, 200, 30), text, {TTextAlign::taLeft, false, true});
  EXPECT_LE(InkOf(cut, clWhite32).Box.Right, 70);
  EXPECT_EQ(InkOf(whole, clWhite32).Count, firstInk.Count);
}

TEST(TextDraw, GlyphsFromFallbackFacesKeepTheBaseline) {
  const TFont32 font = MakeFont(14);
  // Each tail is drawn with a glyph from a fallback face.
  for (const std::string tail : {"\xFF", "\n", "\xE2\x8F\x8E"}) {
    SCOPED_TRACE(testing::PrintToString(tail));
    // mixed starts as a copy of plain, so any difference comes only from drawing.
    TBitmap32 plain = Canvas(150, 40, clWhite32, font), mixed = plain;
    TextOut(plain, 5, 8, "Hxx");
    TextOut(mixed, 5, 8, "Hxx" + tail);
    ASSERT_GT(TextWidth(font, "Hxx" + tail), TextWidth(font, "Hxx"));
    // Only the columns up to the end of "Hxx" are compared, so the tail's own ink is left out.
    const int end = 5 + TextWidth(font, "Hxx") - 1;
    int differing = 0;
    for (int y = 0; y < plain.Height(); ++y)
      for (int x = 0; x < end; ++x) differing += plain.Pixel(x, y) != mixed.Pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

TEST(TextDraw, FullCoverageShowsTheColourExactly) {
  // The font colour is $00BBGGRR; the TColor32 form takes premultiplied ARGB.
  struct TCase {
    TColor FontColor;
    bool UseFont;
    TColor32 Expected;
  };
  // Worked case: font colour 0x00804020 has R 0x20, G 0x40 and B 0x80, giving 0xFF204080. The last
  // two cases pass the colour directly, which overrides the font's colour.
  for (const TCase c : {TCase{0x000000FF, true, 0xFFFF0000u}, TCase{0x00804020, true, 0xFF204080u},
                        TCase{0, false, 0xFF0000FFu}, TCase{0, false, 0xFF000000u}}) {
    SCOPED_TRACE(c.Expected);
    TBitmap32 b = Canvas(200, 50, clWhite32, MakeFont(24, true, c.FontColor));
    if (c.UseFont)
      TextOut(b, 5, 5, "WMH");
    else
      TextOut(b, 5, 5, "WMH", c.Expected);
    int exact = 0, partial = 0, strayed = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const TColor32 p = b.Pixel(x, y);
        if (p == c.Expected)
          ++exact;
        else if (p != clWhite32)
          ++partial;
        // Every pixel lies between white and the colour, channel by channel.
        for (int shift : {0, 8, 16})
          if (uint8_t(p >> shift) < uint8_t(c.Expected >> shift)) ++strayed;
      }
    // A bold 24-point "WMH" has more than 50 fully covered pixels, and each of them must be
    // exactly the colour.
    EXPECT_GT(exact, 50);
    EXPECT_GT(partial, 0);  // antialiased edges
    EXPECT_EQ(strayed, 0);
  }
}

TEST(TextDraw, OverTransparentPixelsGivesValidPremultipliedAlpha) {
  for (const TColor32 color : {Color32(200, 100, 50), Color32(255, 0, 0, 128)}) {
    SCOPED_TRACE(color);
    // The background is transparent, so the alpha and the colour channels of each pixel come from
    // the ink alone.
    TBitmap32 b = Canvas(160, 40, clTransparent32, MakeFont(16));
    TextOut(b, 2, 2, "Alpha gjW", color);
    int maxAlpha = 0, partial = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const TColor32 p = b.Pixel(x, y);
        const uint8_t a = AlphaOf(p);
        maxAlpha = std::max<int>(maxAlpha, a);
        if (a > 0 && a < AlphaOf(color)) ++partial;
        // Premultiplied colour requires that no channel exceeds the pixel's alpha.
        ASSERT_LE(RedOf(p), a);
        ASSERT_LE(GreenOf(p), a);
        ASSERT_LE(BlueOf(p), a);
      }
    // Full coverage reaches the colour's own alpha, and never more than it.
    EXPECT_EQ(maxAlpha, AlphaOf(color));
    EXPECT_GT(partial, 0);
  }
}

TEST(TextDraw, InvalidUtf8DrawsReplacementsQuietly) {
  const std::vector<std::string> texts = {"\xFF\xFE",
                                          "abc\x80"
                                          "def",
                                          "\xE2\x82",
                                          "a\0b"s,
                                          "\xED\xA0\x80",
                                          "\xF4\x90\x80\x80",
                                          "\xC0\xAF"};
  // Stderr is captured to prove that none of these bad inputs prints a warning.
  testing::internal::CaptureStderr();
  for (const std::string& text : texts) {
    TBitmap32 b = Canvas(100, 30, clWhite32);
    TextOut(b, 2, 2, text);
    EXPECT_GT(InkOf(b, clWhite32).Count, 0);
    // Invalid text is measured exactly as its sanitized form.
    EXPECT_EQ(TextWidth(b.Font(), text), TextWidth(b.Font(), SanitizeUtf8(text)));
    // Rectangles 12 and 2 pixels wide force cuts inside the invalid sequences.
    TextRect(b, Rect(0, 0, 12, 30), text, {TTextAlign::taLeft, true, true});
    TextRect(b, Rect(0, 0, 2, 30), text, {TTextAlign::taCenter, false, true});
  }
  TFont32 badName = MakeFont();
  // A face name with an invalid byte and an embedded NUL must still yield a usable font.
  badName.Name = "Bad\xFF\0Name"s;
  EXPECT_GT(TextWidth(badName, "abc"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---- Fonts and threads ------------------------------------------------------------------------

TEST(TextFonts, CalibriResolvesToAnInstalledFace) {
  TFont32 carlito = MakeFont();
  carlito.Name = "Carlito";
  // MakeFont sets no name, so this resolves the default face, which must come out as Calibri or
  // Carlito.
  const std::string calibri = ResolvedFaceName(MakeFont());
  if (ResolvedFaceName(carlito) != "Carlito" && calibri != "Calibri")
    GTEST_SKIP() << "fontconfig has neither Calibri nor Carlito (package fonts-crosextra-carlito)";
  EXPECT_TRUE(calibri.find("Carlito") != std::string::npos ||
              calibri.find("Calibri") != std::string::npos)
      << calibri;
  TFont32 missing = MakeFont();
  missing.Name = "No Such Face Anywhere";
  // An unknown name still resolves to some installed face.
  EXPECT_FALSE(ResolvedFaceName(missing).empty());
}

namespace {

TBitmap32 RenderSampleCaptions() {
  TBitmap32 b = Canvas(300, 240, clWhite32);
  const std::vector<std::string> captions = {
      "Holiday photos 2024 \xE2\x80\x94 beach (3).jpg", "a&b <i>c</i>", "Bad\xFF bytes\x80.txt",
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "short"};
  int y = 0;
  for (int size : {9, 11, 14}) {
    for (bool bold : {false, true}) {
      b.Font() = MakeFont(size, bold, 0x00336699);
      for (size_t i = 0; i < captions.size(); ++i) {
        const TRect r = Bounds(int(i % 2) * 150, y, 140, 20);
        // TTextAlign(i % 3) cycles through the first three alignment values, and captions with an
        // even index are centred vertically.
        TextRect(b, r, captions[i], {TTextAlign(i % 3), i % 2 == 0, true});
        if (i % 2) y += 8;
      }
      // A half-transparent green line checks blending with an explicit colour alpha.
      TextOut(b, 0, y, captions[0], Color32(0, 128, 0, 200));
    }
  }
  return b;
}

}  // namespace

TEST(TextThreads, FourThreadsDrawTheSamePixelsAsOne) {
  // The reference is drawn on the main thread before any worker starts.
  const TBitmap32 reference = RenderSampleCaptions();
  ASSERT_GT(InkOf(reference, clWhite32).Count, 0);
  std::vector<TBitmap32> results(4);
  std::vector<std::thread> threads;
  for (TBitmap32& result : results)
    threads.emplace_back([&result] {
      // Each worker draws three times, so later rounds run while the other threads are also
      // drawing. result keeps the last round.
      for (int round = 0; round < 3; ++round) result = RenderSampleCaptions();
    });
  for (std::thread& t : threads) t.join();
  for (const TBitmap32& result : results) {
    ASSERT_EQ(result.Width(), reference.Width());
    ASSERT_EQ(result.Height(), reference.Height());
    // The four results must be bitwise equal to the reference.
    EXPECT_TRUE(std::equal(result.Bits(), result.Bits() + result.Width() * result.Height(),
                           reference.Bits()));
  }
}

// ---- UTF-8 stepping ---------------------------------------------------------------------------

// A thread that takes the warmed-up font map measures and draws exactly as a thread that
// loaded its fonts itself; a warm-up nobody adopts just goes.
TEST(TextThreads, AThreadThatAdoptsTheWarmUpDrawsAsAnyOther) {
  const auto sample = [](TTextExtent& extent, TBitmap32& picture) {
    extent = TextExtent(MakeFont(12, true), "Warm gjpqy");
    picture = Canvas(160, 30, clWhite32, MakeFont(12, true));
    TextOut(picture, 4, 4, "Warm gjpqy");
  };
  TTextExtent cold, warm;
  TBitmap32 coldPicture, warmPicture;
  // The cold sample runs on a fresh thread that loads its fonts itself.
  std::thread([&] { sample(cold, coldPicture); }).join();
  // The warm-up is built on the main thread and later adopted by another thread.
  TTextWarmUp warmUp({MakeFont(), MakeFont(12, true)});
  std::thread([&] {
    warmUp.Adopt();
    warmUp.Adopt();  // a second call finds nothing left to take
    sample(warm, warmPicture);
  }).join();
  EXPECT_EQ(warm, cold);
  ASSERT_GT(InkOf(warmPicture, clWhite32).Count, 0);
  for (int y = 0; y < coldPicture.Height(); ++y)
    for (int x = 0; x < coldPicture.Width(); ++x)
      ASSERT_EQ(warmPicture.Pixel(x, y), coldPicture.Pixel(x, y));
  { TTextWarmUp unused({MakeFont()}); }
  std::thread([&] {
    {
      // This warm-up is adopted and then destroyed before the thread's first text, and drawing
      // must still match the cold sample.
      TTextWarmUp gone({MakeFont()});
      gone.Adopt();
    }  // gone before this thread's first text
    sample(warm, warmPicture);
  }).join();
  EXPECT_EQ(warm, cold);
}

TEST(Utf8CodePoints, StepsByWholeCodePointsAndMalformedPieces) {
  struct TCase {
    std::string Text;
    std::vector<size_t> Bounds;  // every code point boundary, 0 and the end included
    std::string Sanitized;
  };
  // Each malformed piece must become one copy of these three replacement bytes.
  const std::string fffd = "\xEF\xBF\xBD";
  const std::vector<TCase> cases = {
      {"", {0}, ""},
      {"abc", {0, 1, 2, 3}, "abc"},
      {"\xC3\xA9", {0, 2}, "\xC3\xA9"},  // 2 bytes
      {"a\xE2\x82\xAC"
       "b",
       {0, 1, 4, 5},
       "a\xE2\x82\xAC"
       "b"},                                                  // 3 bytes
      {"\xF0\x9F\x98\x80!", {0, 4, 5}, "\xF0\x9F\x98\x80!"},  // 4 bytes
      {"\x80\xBF", {0, 1, 2}, fffd + fffd},                   // stray continuations
      {"\xE2\x82"
       "A",
       {0, 2, 3},
       fffd + "A"},                                                      // cut short by ASCII
      {"x\xF0\x9F\x98", {0, 1, 4}, "x" + fffd},                          // cut short by the end
      {"\xC0\xAF", {0, 1, 2}, fffd + fffd},                              // overlong
      {"\xED\xA0\x80", {0, 1, 2, 3}, fffd + fffd + fffd},                // surrogate
      {"\xF4\x90\x80\x80", {0, 1, 2, 3, 4}, fffd + fffd + fffd + fffd},  // past U+10FFFF
      {"\xC3\xA9\xA9", {0, 2, 3}, "\xC3\xA9" + fffd},  // one continuation too many
      {"\xFF\xFE", {0, 1, 2}, fffd + fffd},
      {"a\0b"s, {0, 1, 2, 3}, "a" + fffd + "b"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Text));
    std::vector<size_t> forward = {0};
    // Stepping forward from 0 must visit exactly the listed boundaries.
    for (size_t i = 0; i < c.Text.size();) forward.push_back(i = NextCodePoint(c.Text, i));
    EXPECT_EQ(forward, c.Bounds);
    std::vector<size_t> backward = {c.Text.size()};
    // Stepping back from the end must visit the same boundaries in reverse.
    for (size_t i = c.Text.size(); i > 0;)
      backward.insert(backward.begin(), i = PrevCodePoint(c.Text, i));
    EXPECT_EQ(backward, c.Bounds);
    EXPECT_EQ(CodePointCount(c.Text), c.Bounds.size() - 1);
    // CodePointPrefix(n) returns the bytes of the first n code points; for "a\xE2\x82\xAC" "b" and
    // n = 2, that is the first 4 bytes.
    for (size_t n = 0; n < c.Bounds.size(); ++n)
      EXPECT_EQ(CodePointPrefix(c.Text, n), c.Text.substr(0, c.Bounds[n]));
    EXPECT_EQ(CodePointPrefix(c.Text, 100), c.Text);
    EXPECT_EQ(SanitizeUtf8(c.Text), c.Sanitized);
    // Each malformed piece counts as one code point, before and after sanitizing.
    EXPECT_EQ(CodePointCount(c.Sanitized), CodePointCount(c.Text));
  }
}

TEST(Utf8CodePoints, PositionsOutsideOrInsideACodePoint) {
  const std::string euro = "\xE2\x82\xAC";
  EXPECT_EQ(NextCodePoint(euro, 3), 3u);
  // Positions at or past the end clamp to the text's size.
  EXPECT_EQ(NextCodePoint(euro, 99), 3u);
  EXPECT_EQ(PrevCodePoint(euro, 99), 0u);
  EXPECT_EQ(PrevCodePoint(euro, 0), 0u);
  EXPECT_EQ(PrevCodePoint(euro, 2), 0u);  // inside: back to the start of its code point
  // Position 4 lies inside the euro sign that begins at byte 2, so stepping back lands on 2.
  EXPECT_EQ(PrevCodePoint("ab" + euro, 4), 2u);
}

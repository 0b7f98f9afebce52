/*
 * Tests a byte-budgeted cache of line pictures keyed by strings. Each test builds one-row pictures
 * with LineOf and sizes the budget with CostOf. It then drives Keep and Find and checks Count and
 * Bytes. Together the tests cover least-recently-used eviction, replacing a key, a line too large
 * to keep, and keys that differ only after an embedded NUL.
 */
#include "gfx/LineCache.h"

#include <gtest/gtest.h>

#include <string>

using namespace gfx;

namespace {

// A line whose picture is Width x 1 pixels: 4 bytes a pixel, plus the key and 64 of bookkeeping.
TLinePicture LineOf(int width) {
  TLinePicture line;
  line.Picture.SetSize(width, 1);
  line.Width = width;
  return line;
}

// Worked cost: key "a" at width 100 costs 100 * 4 + 1 + 64 = 465 bytes, and Bytes() is expected to
// add these up exactly.
size_t CostOf(const std::string& key, int width) { return size_t(width) * 4 + key.size() + 64; }

}  // namespace

TEST(LineCache, KeepsWithinItsBudgetAndLetsTheLeastRecentlyUsedGo) {
  // The budget is exactly three such lines, 3 * 465 = 1395, so keeping a fourth line has to let
  // one go.
  TLineCache cache(3 * CostOf("a", 100));
  cache.Keep("a", LineOf(100));
  cache.Keep("b", LineOf(100));
  cache.Keep("c", LineOf(100));
  EXPECT_EQ(cache.Bytes(), 3 * CostOf("a", 100));
  ASSERT_NE(cache.Find("a"), nullptr);  // "a" is now the most recent, "b" the oldest
  // Because Find refreshed "a", the line given up for "d" is "b", the one untouched longest.
  cache.Keep("d", LineOf(100));
  EXPECT_EQ(cache.Find("b"), nullptr);
  for (const char* kept : {"a", "c", "d"}) {
    SCOPED_TRACE(kept);
    const TLinePicture* line = cache.Find(kept);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Width, 100);
  }
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_LE(cache.Bytes(), 3 * CostOf("a", 100));
}

TEST(LineCache, ALineKeptAgainReplacesTheOldOne) {
  TLineCache cache(1000);
  cache.Keep("a", LineOf(10));
  // Keep returns the stored line, and replacing "a" must replace its cost too: Bytes() is 20 * 4 +
  // 1 + 64 = 145, not 145 plus the old 105.
  EXPECT_EQ(cache.Keep("a", LineOf(20)).Width, 20);
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_EQ(cache.Bytes(), CostOf("a", 20));
  EXPECT_EQ(cache.Find("a")->Width, 20);
}

TEST(LineCache, ALineLargerThanTheBudgetIsReturnedButNotKept) {
  // The budget is 10 * 4 + 5 + 64 = 109 bytes, while "large" would need 1000 * 4 + 5 + 64 = 4069.
  TLineCache cache(CostOf("small", 10));
  cache.Keep("small", LineOf(10));
  // The returned reference must stay readable even though the line is not kept in the cache.
  const TLinePicture& large = cache.Keep("large", LineOf(1000));
  EXPECT_EQ(large.Width, 1000);
  EXPECT_EQ(large.Picture.Width(), 1000);
  EXPECT_EQ(cache.Find("large"), nullptr);
  EXPECT_NE(cache.Find("small"), nullptr);  // nothing was given up for it
}

TEST(LineCache, KeysDifferingOnlyAfterANulAreDistinct) {
  TLineCache cache(1000);
  // The explicit length 3 keeps the embedded NUL, so the keys differ only in their third byte; a
  // key cut at the NUL would make both "x".
  const std::string a("x\0a", 3), b("x\0b", 3);
  cache.Keep(a, LineOf(1));
  cache.Keep(b, LineOf(2));
  EXPECT_EQ(cache.Find(a)->Width, 1);
  EXPECT_EQ(cache.Find(b)->Width, 2);
}

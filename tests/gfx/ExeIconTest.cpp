/*
 * Builds Windows programs in memory with the IconFixtures helpers and checks how DecodeExeIcon
 * handles them. It picks the icon image that fits the requested size in both PE32 and PE32+
 * layouts. It takes the first icon group as stored and turns away files that are not programs with
 * an icon, or whose resource tree is damaged, with the expected error kind. Failures must leave
 * the bitmap empty and a message set; this holds for every truncation and every single flipped bit
 * of a valid program. Helpers read and patch little-endian words and find resource directory
 * entries by following their offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IconFixtures.h"
#include "gfx/ExeIcon.h"
#include "gfx/IcoCodec.h"

using namespace gfx;
using namespace fixtures;

namespace {

// Resource type ids: kIcon tags single icon images and kGroup the group data from WriteIconGroup.
constexpr uint32_t kIcon = 3;
constexpr uint32_t kGroup = 14;

std::vector<TColor32> PixelsOf(const TBitmap32& b) {
  // Copies Width*Height pixels, as a bitmap's rows lie next to each other with no gap.
  return std::vector<TColor32>(b.Bits(), b.Bits() + size_t(b.Width()) * size_t(b.Height()));
}

std::vector<TColor32> ImagePixels(const TIcoImage& image) {
  TBitmap32 bitmap;
  // The expected pixels come from decoding the same image bytes on their own.
  EXPECT_TRUE(DecodeIconImage(image.Bytes.data(), image.Bytes.size(), bitmap));
  return PixelsOf(bitmap);
}

void Patch32(std::vector<uint8_t>& file, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(v >> (8 * i));
}

uint32_t Read32(const std::vector<uint8_t>& file, size_t at) {
  return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
         uint32_t(file[at + 3]) << 24;
}

// The root directory lists RT_ICON, then RT_GROUP_ICON; an entry's target follows its id.
constexpr size_t kGroupTypeTarget = kProgramResourceAt + 16 + 8 + 4;

// Where the target of the first entry of the directory that Target (the file offset of another
// entry's target) leads to lies in the file.
size_t FirstTargetUnder(const std::vector<uint8_t>& file, size_t target) {
  // The target's low 31 bits give a subdirectory's offset within the resource section. Skipping
  // its 16-byte header and the first entry's 4-byte id lands on that entry's target.
  return kProgramResourceAt + (Read32(file, target) & 0x7FFFFFFF) + 16 + 4;
}

TEST(ExeIconTest, ReadsTheFittingImageOf32And64BitPrograms) {
  const TIcoImage small = PatternIconImage(16, 16, 8), large = PngIconImage(32, 32);
  for (bool pe32Plus : {false, true}) {
    SCOPED_TRACE(pe32Plus ? "PE32+" : "PE32");
    const std::vector<uint8_t> program = WriteProgram(pe32Plus, IconResources({small, large}));
    const struct {
      int Want;
      const TIcoImage& Image;
    } cases[] = {{16, small}, {8, small}, {17, large}, {32, large}, {64, large}};
    for (const auto& c : cases) {
      TBitmap32 bitmap;
      const TPictureResult result =
          DecodeExeIcon(program.data(), program.size(), c.Want, c.Want, bitmap);
      ASSERT_TRUE(result) << c.Want << ": " << result.Message;
      EXPECT_EQ(bitmap.Width(), c.Image.Width) << c.Want;
      EXPECT_EQ(PixelsOf(bitmap), ImagePixels(c.Image)) << c.Want;
    }
  }
}

// The first group as stored wins: named groups come before numbered ones.
TEST(ExeIconTest, TakesTheFirstIconGroup) {
  const TIcoImage a = PatternIconImage(16, 16, 4), b = PatternIconImage(32, 32, 32);
  // Icon ids 1 and 2 match the ids given to the groups for a and b. The named group is added last,
  // yet it is stored first.
  std::vector<TResource> resources = {{kIcon, 1, {}, a.Bytes}, {kIcon, 2, {}, b.Bytes}};
  resources.push_back({kGroup, 1, {}, WriteIconGroup({b}, 2)});
  resources.push_back({kGroup, 0, u"MAINICON", WriteIconGroup({a}, 1)});
  for (bool named : {true, false}) {
    // The second pass removes the named group, so the numbered group holding b is the one taken.
    if (!named) resources.pop_back();
    const std::vector<uint8_t> program = WriteProgram(false, resources);
    TBitmap32 bitmap;
    ASSERT_TRUE(DecodeExeIcon(program.data(), program.size(), 32, 32, bitmap));
    EXPECT_EQ(PixelsOf(bitmap), ImagePixels(named ? a : b)) << named;
  }
}

TEST(ExeIconTest, RefusesWhatIsNoProgramWithAnIcon) {
  const TIcoImage image = PatternIconImage(8, 8, 24);
  const std::vector<uint8_t> good = WriteProgram(false, IconResources({image}));
  auto patched = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> file = good;
    Patch32(file, at, v);
    return file;
  };
  // Offsets in the PE32 file that WriteProgram writes, with its header at 0x80. The optional
  // header follows a 4-byte signature and a 20-byte file header. The resource entry is the third
  // 8-byte data directory after 96 header bytes. The resource section is the second 40-byte
  // section header after 16 directories. In that section header, +16 is the raw data size and +20
  // is its file offset.
  const size_t pe = 0x80, optional = pe + 24, resourceDirectory = optional + 96 + 2 * 8;
  const size_t sectionTable = optional + 96 + 16 * 8, resourceSection = sectionTable + 40;
  std::vector<uint8_t> dosOnly(0x40, 0);
  dosOnly[0] = 'M';
  dosOnly[1] = 'Z';
  std::vector<uint8_t> groupCount = good;
  // The group (the last resource, so the data at the end of the section) names 200 images.
  const std::vector<uint8_t> group = WriteIconGroup({image}, 1);
  const auto groupAt =
      std::search(groupCount.begin(), groupCount.end(), group.begin(), group.end());
  ASSERT_NE(groupAt, groupCount.end());
  // Byte 4 of the group data is the low byte of its image count, after two 2-byte fields.
  groupAt[4] = 200;
  // The group's language entry leads to its own directory instead of to data.
  std::vector<uint8_t> languageLoop = good;
  const size_t nameTarget = FirstTargetUnder(good, kGroupTypeTarget);
  const size_t languageTarget = FirstTargetUnder(good, nameTarget);
  Patch32(languageLoop, languageTarget, Read32(good, nameTarget));
  // The copied target has its subdirectory bit set, so the language level now points to a
  // directory.
  ASSERT_NE(Read32(good, nameTarget) & 0x80000000u, 0u);
  const struct {
    const char* Name;
    std::vector<uint8_t> File;
    TPictureError Expected;
  } cases[] = {
      {"empty", {}, TPictureError::peUnsupported},
      {"an icon file", WriteIco({image}), TPictureError::peUnsupported},
      {"a DOS program", dosOnly, TPictureError::peUnsupported},
      {"header offset past the end", patched(0x3C, 0xFFFFFFF0), TPictureError::peUnsupported},
      {"no resources", WriteProgram(true, {}), TPictureError::peUnsupported},
      {"icons but no group", WriteProgram(false, {{kIcon, 1, {}, image.Bytes}}),
       TPictureError::peUnsupported},
      {"unknown optional header", patched(optional, 0x107), TPictureError::peUnsupported},
      {"resources outside every section", patched(resourceDirectory, 0x9000),
       TPictureError::peCorrupt},
      {"section data past the end", patched(resourceSection + 20, 0x7FFFFF00),
       TPictureError::peCorrupt},
      // The file goes on, but the section's data ends before the resource tree does.
      {"section data shorter than the tree", patched(resourceSection + 16, 16),
       TPictureError::peCorrupt},
      {"group names a missing image", WriteProgram(false, {{kGroup, 1, {}, group}}),
       TPictureError::peCorrupt},
      {"group longer than its data", groupCount, TPictureError::peCorrupt},
      // A type entry leading back to the root: the walk stops at the third level.
      {"root refers to itself", patched(kGroupTypeTarget, 0x80000000u), TPictureError::peCorrupt},
      {"language level holds a directory", languageLoop, TPictureError::peCorrupt},
  };
  for (const auto& c : cases) {
    // The bitmap starts 3 x 3 so that an empty result shows it was cleared on failure.
    TBitmap32 bitmap(3, 3);
    const TPictureResult result = DecodeExeIcon(c.File.data(), c.File.size(), 16, 16, bitmap);
    EXPECT_EQ(result.Error, c.Expected) << c.Name << ": " << result.Message;
    EXPECT_TRUE(bitmap.Empty()) << c.Name;
    EXPECT_FALSE(result.Message.empty()) << c.Name;
  }
}

// A cut anywhere before the last byte the icon uses fails; one in the section's padding after
// it changes nothing.
TEST(ExeIconTest, EveryPrefixOfAProgramFailsCleanlyOrGivesTheSameIcon) {
  const TIcoImage image = PatternIconImage(8, 8, 32);
  const std::vector<uint8_t> program = WriteProgram(true, IconResources({image}));
  TBitmap32 full;
  ASSERT_TRUE(DecodeExeIcon(program.data(), program.size(), 8, 8, full));
  size_t firstSuccess = program.size();
  // Every length shorter than the whole file is tried, from 0 upward.
  for (size_t length = 0; length < program.size(); ++length) {
    TBitmap32 bitmap(2, 2);
    const TPictureResult result = DecodeExeIcon(program.data(), length, 8, 8, bitmap);
    if (result) {
      firstSuccess = std::min(firstSuccess, length);
      ASSERT_EQ(PixelsOf(bitmap), PixelsOf(full)) << length;
    } else {
      // Once one prefix has decoded, every longer one must decode as well.
      ASSERT_EQ(firstSuccess, program.size()) << length << ": failed after a shorter prefix worked";
      ASSERT_TRUE(bitmap.Empty()) << length;
      ASSERT_FALSE(result.Message.empty()) << length;
    }
  }
  // No prefix can succeed before the resource section start plus the image's bytes has been read.
  EXPECT_GT(firstSuccess, kProgramResourceAt + image.Bytes.size());
}

TEST(ExeIconTest, EverySingleBitFlipDecodesOrFailsCleanly) {
  const std::vector<uint8_t> program =
      WriteProgram(false, IconResources({PatternIconImage(4, 4, 4), PatternIconImage(6, 6, 24)}));
  int failures = 0;
  for (size_t at = 0; at < program.size(); ++at)
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> file = program;
      file[at] ^= uint8_t(1 << bit);
      TBitmap32 bitmap;
      // Each copy differs in one bit. The {4096} argument is paired with the success check that
      // the picture holds at most 4096 pixels.
      const TPictureResult result = DecodeExeIcon(file.data(), file.size(), 6, 6, bitmap, {4096});
      if (result) {
        ASSERT_FALSE(bitmap.Empty());
        ASSERT_LE(int64_t{bitmap.Width()} * bitmap.Height(), 4096);
      } else {
        ASSERT_TRUE(bitmap.Empty()) << result.Message;
        ASSERT_FALSE(result.Message.empty());
        ++failures;
      }
    }
  // Over 100 failures shows that many flips do reach the decoder's checks.
  EXPECT_GT(failures, 100);
}

}  // namespace

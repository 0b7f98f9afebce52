// The shared picture cache in the running program: a tab on a folder of pictures, scrolled
// through screen by screen and back, keeps the decoded pictures within the "Cache" option
// (PictureMiB). Pictures of tiles out of view go, least recently drawn first; pictures of tiles
// on screen stay even when the screen alone is larger than the bound; a tile drawn again gets
// its picture back through the folder's icon tasks; file type icons never go.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../gfx/PictureFixtures.h"
#include "HolderFixture.h"
#include "browse/NV_SourceData.h"

namespace {

using holdertest::HolderTest;

constexpr int kPictures = 60;

class PictureBudgetTest : public HolderTest {
 protected:
  // Count pictures of Side x Side pixels in "pics", every other one a JPEG, and a few text
  // files that share their type's icon.
  std::string WritePictures(int side) {
    for (int i = 0; i < kPictures; ++i) {
      const uint8_t shade = uint8_t(40 + 3 * i);
      std::vector<uint8_t> bytes;
      if (i % 2 == 0) {
        fixtures::TPngRecipe png{
            .Width = side, .Height = side, .Colour = fixtures::TPngColour::pcRgb};
        png.Samples.assign(size_t(side) * side * 3, shade);
        bytes = fixtures::WritePng(png);
      } else {
        bytes = fixtures::WriteJpeg(
            {.Width = side,
             .Height = side,
             .Samples = fixtures::SolidSamples(side, side, {shade, shade, 90})});
      }
      const std::string name = "pics/p" + std::to_string(100 + i) + (i % 2 == 0 ? ".png" : ".jpg");
      Tmp.File(name, std::string(bytes.begin(), bytes.end()));
    }
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) Tmp.File(std::string("pics/") + name, "x");
    fixtures::TPngRecipe icon{.Width = 32, .Height = 32, .Colour = fixtures::TPngColour::pcRgb};
    icon.Samples.assign(32 * 32 * 3, 200);
    const std::vector<uint8_t> iconBytes = fixtures::WritePng(icon);
    App.File("Data/Themes/FileIcons/" + config::PathContext()->FilesTheme + "/txt.png",
             std::string(iconBytes.begin(), iconBytes.end()));
    return Tmp.Path("pics");
  }

  static void SetPictureMiB(int mib) {
    config::TOptions options;
    options.Cache.PictureMiB = mib;
    config::SetOptions(options);
  }

  data::TIconCache& Cache() { return Manager->IconCache(); }
  std::shared_ptr<data::TSourceData> SourceOf(const data::TItemData& item) {
    return Cache().Find(item.IconRequest().SourceKey);
  }
  static int64_t BytesOf(const data::TSourceData& source) {
    return source.sdImage.WithLock([](const gfx::TBitmap32& picture) {
      return int64_t{picture.Width()} * picture.Height() * 4;
    });
  }

  // The picture tiles in the view, as the folder paints them.
  std::vector<data::TItemData*> OnScreen(data::TVirtualFolder& folder) const {
    int first = 0, last = -1;
    folder.View().RowsBetween(0, folder.Host()->HostHeight(), first, last);
    std::vector<data::TItemData*> items;
    for (int i = std::max(first, 0); i <= last; ++i) {
      data::TItemData* item = folder.Pointers()[size_t(i)].ItemData;
      const bool picture = data::TSourceData::IsPathKey(item->IconRequest().SourceKey);
      if (picture && item->ID_VISIBLE && !item->ClassIs<data::TGroupData>()) items.push_back(item);
    }
    return items;
  }
  bool AllLoaded(const std::vector<data::TItemData*>& items) {
    return std::all_of(items.begin(), items.end(), [&](const data::TItemData* item) {
      auto source = SourceOf(*item);
      return source != nullptr && source->sdLoaded;
    });
  }

  // One paint of the whole window, as the window's own paint makes it. After it the cache holds
  // at most its bound, or more only when every picture it holds is on screen.
  void Paint(data::TVirtualFolder& folder) {
    Controls.PaintControls(Canvas);
    int64_t onScreen = 0;
    for (const data::TItemData* item : OnScreen(folder))
      if (auto source = SourceOf(*item); source != nullptr && source->sdLoaded)
        onScreen += BytesOf(*source);
    EXPECT_LE(Cache().PictureBytes(), std::max(Cache().Budget(), onScreen))
        << "at " << folder.View().ScrollPos() << ", " << onScreen << " bytes on screen";
    MaxBytes = std::max(MaxBytes, Cache().PictureBytes());
  }

  // Scrolls to Top and paints until the icon tasks brought every picture on screen.
  void Show(data::TVirtualFolder& folder, int top) {
    folder.View().SetScrollPos(top);
    folder.View().Arrange();
    Paint(folder);
    const std::vector<data::TItemData*> shown = OnScreen(folder);
    EXPECT_TRUE(Backend.Loop.RunUntil([&] { return AllLoaded(shown); }, 10000)) << "at " << top;
    Backend.Loop.RunUntilIdle();
    Paint(folder);
    EXPECT_TRUE(AllLoaded(OnScreen(folder))) << "after the paint at " << top;
  }

  // Every half screen from the first one down to the end; the tiles the one before the last
  // showed.
  std::vector<data::TItemData*> ScrollDown(data::TVirtualFolder& folder) {
    const int step = std::max(folder.Host()->HostHeight() / 2, 1);
    std::vector<data::TItemData*> before, last;
    for (int top = step; top < folder.View().ScrollMax() + step; top += step) {
      Show(folder, std::min(top, folder.View().ScrollMax()));
      before = std::exchange(last, OnScreen(folder));
    }
    return before;
  }

  gfx::TBitmap32 Canvas{kWidth, kHeight};
  int64_t MaxBytes = 0;
};

struct TBudgetCase {
  const char* Name;
  int Side;         // of each picture: 256 decodes to 256 KiB, 128 to 64 KiB
  int PictureMiB;   // the bound
  bool ScreenFits;  // a screen's pictures take less than the bound
};

void PrintTo(const TBudgetCase& c, std::ostream* os) { *os << c.Name; }

class PictureBudgetCases : public PictureBudgetTest,
                           public testing::WithParamInterface<TBudgetCase> {};

TEST_P(PictureBudgetCases, AScrollThroughManyPicturesStaysWithinTheBoundAndReloadsOnTheWayBack) {
  const TBudgetCase& c = GetParam();
  SetPictureMiB(c.PictureMiB);
  data::TFileHolder& holder = OpenTab(WritePictures(c.Side));
  data::TVirtualFolder& folder = *holder.ActiveFolder();
  ASSERT_EQ(Cache().Budget(), int64_t{c.PictureMiB} << 20);
  ASSERT_GT(folder.View().ScrollMax(), 3 * kHeight) << "the pictures should fill several screens";

  Show(folder, 0);
  const std::vector<data::TItemData*> first = OnScreen(folder);
  ASSERT_FALSE(first.empty());
  const int64_t pictureBytes = int64_t{c.Side} * c.Side * 4;
  ASSERT_EQ(BytesOf(*SourceOf(*first.front())), pictureBytes);
  ASSERT_GT(kPictures * pictureBytes, Cache().Budget())
      << "the folder's pictures should not all fit";
  ASSERT_EQ(int64_t(first.size()) * pictureBytes < Cache().Budget(), c.ScreenFits);

  const std::vector<data::TItemData*> shownBefore = ScrollDown(folder);
  if (c.ScreenFits) {
    EXPECT_LE(MaxBytes, Cache().Budget());
    // The least recently drawn went first: what the paint before the last one showed is held.
    EXPECT_TRUE(AllLoaded(shownBefore));
  }
  // The text files sort last: their shared type icon is loaded at the end.
  const std::shared_ptr<data::TSourceData> type = Cache().Find(".txt");
  ASSERT_NE(type, nullptr);
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return type->sdLoaded.load(); }, 10000));
  const uint64_t typeVersion = type->Version();
  // The first screen's pictures went on the way down.
  int dropped = 0;
  for (const data::TItemData* item : first)
    if (auto source = SourceOf(*item); source == nullptr || !source->sdLoaded) ++dropped;
  EXPECT_GT(dropped, 0);

  // Back at the top, each of them comes back.
  Show(folder, 0);
  EXPECT_TRUE(AllLoaded(first));
  // Pictures are read ahead only into room the cache has, so the whole trip decodes fewer than
  // two pictures for each file (reading ahead the whole window at every reload took five to
  // nine).
  EXPECT_LT(Cache().Publications(), uint64_t(2 * kPictures));

  // The text files' shared type icon never went: it is still the picture loaded down there.
  EXPECT_EQ(Cache().Find(".txt"), type);
  EXPECT_TRUE(type->sdLoaded);
  EXPECT_EQ(type->Version(), typeVersion);
}

INSTANTIATE_TEST_SUITE_P(Bounds, PictureBudgetCases,
                         testing::Values(TBudgetCase{"AScreenAboveTheBound", 256, 1, false},
                                         TBudgetCase{"ManyScreensBelowTheBound", 128, 2, true}),
                         [](const testing::TestParamInfo<TBudgetCase>& info) {
                           return info.param.Name;
                         });

}  // namespace

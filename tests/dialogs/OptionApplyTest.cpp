// What the settings dialog applies reaches what is running: the tabs' shared icon cache keeps
// its pictures within the "Cache" option, from the start and after each change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "browse/IconTestPictures.h"
#include "dialogs/NV_DialogTarget.h"
#include "dialogs/NV_OptionTable.h"
#include "holders/HolderFixture.h"

namespace {

constexpr int64_t kMiB = data::TIconCache::kMiB;

class OptionApply : public holdertest::HolderTest {
 protected:
  OptionApply() {
    char old[4096];
    FOldFolder = ::getcwd(old, sizeof old) != nullptr ? old : "/";
    // The options are looked up in the application folder, the current one.
    EXPECT_EQ(::chdir(App.Root().c_str()), 0);
    dialogs::SetDialogTarget(&Context);  // the view the dialog was opened from
  }
  ~OptionApply() override {
    dialogs::SetDialogTarget(nullptr);
    EXPECT_EQ(::chdir(FOldFolder.c_str()), 0);
  }

  // Pictures of one MiB each, read from files, held by items, drawn in no paint since: the
  // first the cache lets go when it is over its bound.
  void Fill(data::TIconCache& cache, int count) {
    cache.SetLoader([](const std::string&, const std::string&) {});
    for (int i = 0; i < count; ++i) {
      Claims.push_back(cache.FindOrInsert("/pictures/" + std::to_string(i) + ".png", "item"));
      EXPECT_TRUE(
          cache.Publish(*Claims.back().Source(), icontest::Solid(512, 512, icontest::kRed)));
    }
    cache.BeginFrame();
    cache.EndFrame();
  }

  std::vector<data::TIconClaim> Claims;

 private:
  std::string FOldFolder;
};

TEST_F(OptionApply, TheIconCacheKeepsWithinTheCacheOptionFromTheStartAndAfterEachChange) {
  App.File("Data/Settings.NVS", "[Norvo]\nCache=PictureMiB(3)\n");
  config::LoadOptions();
  auto* started = Controls.AddControl("LaterManager", Controls.Make<data::THolderManager>());
  data::TIconCache& cache = started->IconCache();
  EXPECT_EQ(cache.Budget(), 3 * kMiB);
  Fill(cache, 5);
  EXPECT_EQ(cache.PictureBytes(), 3 * kMiB);

  // Changed in the dialog: the running cache shrinks to the new bound at once...
  EXPECT_EQ(dialogs::WriteOptionText("Cache", "PictureMiB", "1"), std::nullopt);
  EXPECT_EQ(cache.Budget(), 1 * kMiB);
  EXPECT_EQ(cache.PictureBytes(), 1 * kMiB);
  EXPECT_EQ(Manager->IconCache().Budget(), 1 * kMiB);  // every manager's cache follows
  // ...and grows with it; a picture that was let go comes back when it is drawn again.
  EXPECT_EQ(dialogs::WriteOptionText("Cache", "PictureMiB", "4"), std::nullopt);
  EXPECT_EQ(cache.Budget(), 4 * kMiB);
  Fill(cache, 4);
  EXPECT_EQ(cache.PictureBytes(), 4 * kMiB);
  // An option edited in the file shows with the next change the dialog applies.
  App.File("Data/Settings.NVS", "[Norvo]\nCache=PictureMiB(2)\n");
  dialogs::Apply();
  EXPECT_EQ(cache.Budget(), 2 * kMiB);
  EXPECT_EQ(cache.PictureBytes(), 2 * kMiB);
  Claims.clear();
}

}  // namespace

// Paints a small folder with the default theme (its background, tile backs, group headers,
// file-type icons, a selected, a hot and the focused tile) into build/folder-preview.png for a
// person to look at. It checks that the tiles drew something; the look itself is judged by eye.
#include <gtest/gtest.h>
#include <unistd.h>

#include "../browse/FolderFixture.h"
#include "HolderFixture.h"
#include "browse/NV_DeviceFolder.h"
#include "browse/NV_ItemPictures.h"
#include "browse/NV_LocalFolder.h"
#include "config/NV_Entries.h"
#include "config/NV_PathMacros.h"
#include "ctrl/NV_SkinBuffer.h"
#include "gfx/PngCodec.h"

namespace {

using namespace foldertest;

const std::string kApp = NORVO_APP_FOLDER;  // the build folder is an application folder

class TSkinnedHost : public TFakeHost {
 public:
  ctrl::TSkinBuffer Pictures;
  ctrl::TSkinBuffer* Skin() override { return &Pictures; }
};

// The build folder as the application folder, whichever test resolved a path first.
class TAppFolderScope {
 public:
  TAppFolderScope() : FOld(*config::PathContext()) {
    config::TPathContext context = FOld;
    context.AppFolder = kApp;
    config::SetPathContext(context);
  }
  ~TAppFolderScope() { config::SetPathContext(FOld); }

 private:
  config::TPathContext FOld;
};

// Loads the folder's look (its background) as opening it does.
void LoadLook(platform::headless::THeadlessBackend& backend, data::TVirtualFolder& folder) {
  folder.LoadTheme(false);
  ASSERT_TRUE(backend.Loop.RunUntil([&] { return folder.Theme().ImageLoaded; }, 10000));
  EXPECT_FALSE(folder.Theme().Source.Empty()) << "no default background";
}

// Paints the folder twice (the first pass scales the icons) over its background and saves the
// canvas; true when the tiles drew something.
void PaintAndSave(data::TVirtualFolder& folder, gfx::TBitmap32& canvas, const std::string& file) {
  for (const data::TItemPointer& e : folder.Pointers()) {
    e.ItemData->LoadIcon();
    if (const data::TItemData::TItemList* inside = e.ItemData->ExistingSubItems())
      if (!e.ItemData->ClassIs<data::TGroupData>())
        for (const auto& sub : *inside) sub->LoadIcon();
  }
  for (int pass = 0; pass < 2; ++pass) {
    canvas.Clear(gfx::clWhite32);
    folder.Theme().Draw(canvas, -1);
    folder.PaintItems(canvas);
  }
  int drawn = 0;
  for (int y = 0; y < canvas.Height(); y += 3)
    for (int x = 0; x < canvas.Width(); x += 3) drawn += canvas.Pixel(x, y) != gfx::clWhite32;
  EXPECT_GT(drawn, 2000);
  EXPECT_TRUE(gfx::SavePngFile(canvas, kApp + "/" + file));
}

TEST(FolderPreview, TilesAndGroupsDrawWithTheDefaultTheme) {
  platform::headless::THeadlessBackend backend;
  fstest::TTempFolder tmp;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(kApp.c_str()), 0);  // file-type icons come from the application folder
  config::SetOptions(config::TOptions{});
  const TAppFolderScope appFolder;
  TSkinnedHost host;
  data::LoadItemPictures(host.Pictures);
  host.Area = {20, 20, 900, 400};
  host.Height = 420;
  for (const char* name :
       {"Budget 2026.pdf", "notes.txt", "a rather long file name that needs an ellipsis.md",
        "song.mp3", "archive.zip"})
    tmp.File(name, "x");
  tmp.Folder("Projects");
  tmp.Folder("Photos");
  {
    data::TLocalFolder folder(&host, tmp.Root() + "/");
    folder.GlobalPause();
    LoadLook(backend, folder);
    folder.AddEntries(ListEntries(tmp.Root()));
    folder.Group_By(data::gmSmart);
    data::TItemData* item = nullptr;
    ASSERT_TRUE(folder.Item_Get(5, item, true));
    folder.ItemSelect(item);
    data::TItemData* hot = nullptr;
    ASSERT_TRUE(folder.Item_Get(2, hot, true));
    folder.View().ItemNotify(hot->SC_POS.X + 5, hot->SC_POS.Y + 5, false, hot);
    data::TItemData* focused = nullptr;
    ASSERT_TRUE(folder.Item_Get(6, focused, true));
    ASSERT_NE(focused->idGroupData, nullptr) << "a group header";
    folder.View().SetCursor(focused);
    gfx::TBitmap32 canvas(920, 420);
    PaintAndSave(folder, canvas, "folder-preview.png");
    // The focus mark is the theme's rounded ring, not the plain frame a theme without it gets.
    const gfx::TRect mark = focused->ItemRect();
    const int out = data::TFolderView::kFocusOutset;
    EXPECT_EQ(canvas.Pixel(mark.Left - out, (mark.Top + mark.Bottom) / 2),
              data::TFolderView::kFocusFallback);
    EXPECT_NE(canvas.Pixel(mark.Left - out, mark.Top - out), data::TFolderView::kFocusFallback);
  }
  ASSERT_EQ(chdir(old), 0);
}

// The drives view with a local drive, a stick with a few entries and a network drive that does
// not answer, into build/drives-preview.png.
TEST(FolderPreview, DrivesDrawWithTheDefaultTheme) {
  platform::headless::THeadlessBackend backend;
  fstest::TTempFolder tmp;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(kApp.c_str()), 0);
  config::SetOptions(config::TOptions{});
  const TAppFolderScope appFolder;
  TSkinnedHost host;
  data::LoadItemPictures(host.Pictures);
  host.Area = {20, 20, 1180, 560};
  host.Height = 580;
  const std::string stick = tmp.Folder("stick");
  for (const char* name : {"Holiday photos", "Music"}) tmp.Folder(std::string("stick/") + name);
  for (const char* name : {"readme.txt", "setup.pdf", "cover.mp3"})
    tmp.File(std::string("stick/") + name, "x");
  backend.Volumes.Mount({.Root = stick,
                         .Label = "Holiday stick",
                         .Kind = platform::TVolumeKind::vkRemovable,
                         .Total = int64_t(16) << 30,
                         .Free = int64_t(9) << 30});
  backend.Volumes.Mount(
      {.Root = tmp.Folder("share"), .Ready = false, .Kind = platform::TVolumeKind::vkNetwork});
  {
    data::TDeviceFolder drives(&host);
    drives.GlobalPause();
    drives.Open();
    ASSERT_TRUE(backend.Loop.RunUntil([&] { return !drives.Working(); }, 10000));
    backend.Loop.RunUntil([] { return false; }, 500);  // the drives' icon tasks publish meanwhile
    LoadLook(backend, drives);
    gfx::TBitmap32 canvas(1200, 580);
    PaintAndSave(drives, canvas, "drives-preview.png");
  }
  ASSERT_EQ(chdir(old), 0);
}

}  // namespace

// A browsing tab as the holder manager paints it, in build/holder-preview.png: the folder's
// background composed by the holder, the tiles, and a rubber band being drawn over some of them.
TEST(FolderPreview, AHolderDrawsItsBackgroundTilesAndBand) {
  platform::headless::THeadlessBackend backend{platform::headless::TClock::ckReal};
  fstest::TTempFolder tmp;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(kApp.c_str()), 0);
  config::SetOptions(config::TOptions{});
  {
    const TAppFolderScope appFolder;
    ctrl::TSkinBuffer pictures;
    data::LoadItemPictures(pictures);
    for (const char* name : {"Budget 2026.pdf", "notes.txt", "holiday.jpg", "song.mp3",
                             "archive.zip", "plan.md", "report.pdf", "todo.txt"})
      tmp.File(name, "x");
    tmp.Folder("Projects");
    holdertest::TFakeView view;
    ctrl::TViewContext context;
    context.Commands = &view;
    ctrl::TCtrlManager controls{context};
    view.Pictures = &pictures;
    view.IsRestoring = true;  // no navigation sound
    view.Manager = controls.AddControl("HolderManager", controls.Make<data::THolderManager>());
    context.Holders = view.Manager;
    view.AddFileTab(tmp.Root(), true);
    controls.Resize(920, 640);
    data::TDataHolder& holder = *view.Manager->ActiveHolder();
    data::TVirtualFolder& folder = *holder.ActiveFolder();
    ASSERT_TRUE(backend.Loop.RunUntil(
        [&] { return !folder.Working() && folder.Theme().ImageLoaded; }, 10000));
    backend.Loop.RunUntil([] { return false; }, 300);  // the look and the icons settle
    // From the lower right corner up to the middle of one tile.
    data::TItemData* notes = nullptr;
    for (const data::TItemPointer& entry : folder.Pointers())
      if (entry.ItemData->ID_FILE_DATA.FD_NAME == "notes.txt") notes = entry.ItemData;
    ASSERT_NE(notes, nullptr);
    const gfx::TRect tile = notes->ItemRect();
    controls.MouseDown(platform::TMouseButton::mbLeft, {}, 905, 630);
    controls.MouseMove({}, (tile.Left + tile.Right) / 2, (tile.Top + tile.Bottom) / 2);
    EXPECT_TRUE(holder.DH_SELECTING);
    EXPECT_GT(folder.SelCount(), 0);
    gfx::TBitmap32 canvas(920, 640);
    for (int pass = 0; pass < 2; ++pass) {
      canvas.Clear(gfx::clWhite32);
      controls.PaintControls(canvas);
      backend.Loop.RunUntil([] { return false; }, 100);
    }
    EXPECT_FALSE(holder.dhBackground.Empty());
    EXPECT_TRUE(gfx::SavePngFile(canvas, kApp + "/holder-preview.png"));
    controls.CM_LIST->Clear();
  }
  ASSERT_EQ(chdir(old), 0);
}

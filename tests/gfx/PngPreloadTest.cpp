#include "gfx/PngPreload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "PictureFixtures.h"
#include "gfx/PngCodec.h"

using namespace gfx;

namespace {

TBitmap32 Filled(int width, TColor32 color) {
  TBitmap32 b(width, 4);
  b.Clear(color);
  return b;
}

void WaitUntilStill(const std::string& path) {
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  while (time(nullptr) <= st.st_ctim.tv_sec + 1) usleep(50000);
}

}  // namespace

// Pictures decoded ahead are handed out only while their files stay as they were; a reader of
// a changed file must decode it itself.
TEST(PngPreload, APictureIsHandedOutOnlyWhileItsFileStaysAsItWas) {
  fixtures::TScratchFolder folder;
  std::filesystem::create_directories(folder.File("Bar/Deep"));
  ASSERT_TRUE(SavePngFile(Filled(3, clWhite32), folder.File("Bar/Back.png")));
  ASSERT_TRUE(SavePngFile(Filled(5, clBlack32), folder.File("Bar/Deep/Icon.PNG")));
  ASSERT_TRUE(SavePngFile(Filled(7, clWhite32), folder.File("Kept.png")));
  {
    FILE* f = fopen(folder.File("Broken.png").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("not a picture", f);
    fclose(f);
  }
  WaitUntilStill(folder.File("Broken.png"));
  ASSERT_TRUE(SavePngFile(Filled(9, clWhite32), folder.File("Fresh.png")));  // changed just now

  PreloadPngFolder(folder.Path() + "/");
  TBitmap32 picture;
  ASSERT_TRUE(CopyPreloadedPng(folder.File("Bar/Back.png"), picture));
  EXPECT_EQ(picture.Width(), 3);
  ASSERT_TRUE(CopyPreloadedPng(folder.Path() + "//Bar/Deep/../Deep/Icon.PNG", picture));
  EXPECT_EQ(picture.Width(), 5);
  EXPECT_EQ(picture.Pixel(0, 0), clBlack32);
  EXPECT_FALSE(CopyPreloadedPng(folder.File("Broken.png"), picture));
  EXPECT_FALSE(CopyPreloadedPng(folder.File("Fresh.png"), picture));
  EXPECT_FALSE(CopyPreloadedPng(folder.File("Missing.png"), picture));

  // Saved anew by another program: the kept picture is no longer the file's.
  ASSERT_TRUE(SavePngFile(Filled(4, clWhite32), folder.File("Bar/Back.png")));
  EXPECT_FALSE(CopyPreloadedPng(folder.File("Bar/Back.png"), picture));
  // Deleted.
  ASSERT_EQ(unlink(folder.File("Bar/Deep/Icon.PNG").c_str()), 0);
  EXPECT_FALSE(CopyPreloadedPng(folder.File("Bar/Deep/Icon.PNG"), picture));

  ASSERT_TRUE(CopyPreloadedPng(folder.File("Kept.png"), picture));
  ForgetPreloadedPngs();
  EXPECT_FALSE(CopyPreloadedPng(folder.File("Kept.png"), picture));
  PreloadPngFolder(folder.File("Nothing here"));  // a missing folder is no fault
  EXPECT_FALSE(CopyPreloadedPng(folder.File("Kept.png"), picture));
}

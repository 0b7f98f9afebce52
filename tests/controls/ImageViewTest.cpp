// The thumbnail view: the flow layout and the glide as pure functions, a folder's pictures built
// on the task, the wheel glide and the fade driven by the virtual clock, and choosing a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "config/NV_Settings.h"
#include "controls/NV_ImageView.h"
#include "ctrl/NV_CtrlManager.h"
#include "gfx/BmpCodec.h"
#include "platform/Fs.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using controls::TImageView;

// With the origin at {100, 50} and spacing 20, the first thumbnail sits at {120, 70} and each next
// one 96 + 20 = 116 further right. A fourth at x 468 would end at 564, past the right edge 100 +
// 380 = 480, so it starts a new row at y 70 + 96 + 20 = 186.
TEST(ThumbLayout, RowsFillTheWidthAndStartBelowTheTallestOfTheRowBefore) {
  int scrollMax = 0;
  const std::vector<gfx::TPoint> square(4, {96, 96});
  auto places = TImageView::FlowLayout(square, {100, 50}, 380, 300, 20, 0, scrollMax);
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[0].Pos, (gfx::TPoint{120, 70}));
  EXPECT_EQ(places[1].Pos, (gfx::TPoint{236, 70}));
  EXPECT_EQ(places[2].Pos, (gfx::TPoint{352, 70}));
  EXPECT_EQ(places[3].Pos, (gfx::TPoint{120, 50 + 136}))
      << "three in a row; the fourth starts the second";
  EXPECT_TRUE(places[3].NewLine);
  EXPECT_FALSE(places[0].NewLine || places[1].NewLine || places[2].NewLine);
  // ScrollMax is the bottom of the last thumbnail plus the spacing, less the origin and the view
  // height: 186 + 96 + 20 - 50 - 300 = -48.
  EXPECT_EQ(scrollMax, 186 + 96 + 20 - 50 - 300) << "negative: everything fits";
  // Scrolled, everything moves up; the row height is the tallest of the row.
  places = TImageView::FlowLayout({{96, 40}, {50, 90}, {96, 96}, {10, 10}}, {0, 0}, 200, 100, 10,
                                  30, scrollMax);
  // Scroll 30 lifts the first row from y 10 to -20. The second thumbnail goes at x 10 + 96 + 10 =
  // 116, because it ends at 116 + 50 = 166, which still fits in 200.
  EXPECT_EQ(places[1].Pos, (gfx::TPoint{116, -20}));
  // At x 176 the third thumbnail would end at 272, past 200, so it wraps. The next row starts
  // below the taller 90 of the row before, not below the first item's 40.
  EXPECT_EQ(places[2].Pos, (gfx::TPoint{10, -20 + 90 + 10}));
  EXPECT_EQ(places[3].Pos, (gfx::TPoint{116, 80}));
  // This ScrollMax counts the last thumbnail's own height of 10, not the tallest 96 of its row:
  // scroll 30 + y 80 + height 10 + spacing 10 - view height 100 = 30.
  EXPECT_EQ(scrollMax, 30 + 80 + 10 + 10 - 100);
  // Broken pictures (0 x 0) take only their spacing; a view of no width puts one in each row.
  places = TImageView::FlowLayout({{0, 0}, {0, 0}, {96, 96}}, {0, 0}, 380, 300, 20, 0, scrollMax);
  // Each 0 x 0 picture moves x on by its spacing of 20 only, so the third lands at x 20 + 20 + 20
  // = 60.
  EXPECT_EQ(places[2].Pos, (gfx::TPoint{60, 20}));
  places = TImageView::FlowLayout(square, {0, 0}, 0, 0, 20, 0, scrollMax);
  // With width 0 each thumbnail still gets a row of its own, with rows 116 apart from y 20, so the
  // fourth is at y 20 + 3 * 116.
  EXPECT_EQ(places[3].Pos, (gfx::TPoint{20, 20 + 3 * 116}));
  // Without thumbnails ScrollMax stays.
  scrollMax = 77;
  EXPECT_TRUE(TImageView::FlowLayout({}, {0, 0}, 380, 300, 20, 0, scrollMax).empty());
  EXPECT_EQ(scrollMax, 77);
}

TEST(ThumbLayout, AGlideStepIsHeldToTheEnds) {
  // A negative delta (wheel turned toward the user) adds the step and a positive one subtracts it.
  // The result is held between 0 and the maximum, and a negative maximum (everything fits) keeps
  // it at 0.
  EXPECT_EQ(TImageView::GlidePosition(100, 20, -120, 500), 120);  // toward the user: down
  EXPECT_EQ(TImageView::GlidePosition(100, 20, 120, 500), 80);
  EXPECT_EQ(TImageView::GlidePosition(10, 20, 120, 500), 0);
  EXPECT_EQ(TImageView::GlidePosition(490, 20, -120, 500), 500);
  EXPECT_EQ(TImageView::GlidePosition(0, 20, -120, -40), 0) << "everything fits";
}

// Each test starts from default options and a 900 x 665 manager that holds one image view placed
// at {40, 30}. RunUntilIdle lets whatever adding it queued on the loop finish before the test
// acts.
class ImageViewTest : public ::testing::Test {
 protected:
  ImageViewTest() {
    config::SetOptions(config::TOptions{});
    Controls.Resize(900, 665);
    View = Controls.AddControl("ThumbView", Controls.Make<TImageView>());
    View->SetPosition({40, 30});
    Backend.Loop.RunUntilIdle();
  }
  // Adds white 96 x 96 bitmaps straight to the view under made-up paths, so no file is read and
  // the layout is known.
  void AddSquares(int count) {
    for (int i = 0; i < count; ++i) {
      gfx::TBitmap32 picture(96, 96);
      picture.Clear(gfx::clWhite32);
      View->AddThumb("/pictures/" + std::to_string(i) + ".jpg", std::move(picture));
    }
  }
  // Sends one wheel notch through the manager and expects the message to come back marked as
  // handled (Result 1).
  void Wheel(int delta) {
    ctrl::TWheelMessage msg;
    msg.WheelDelta = delta;
    msg.Pos = {100, 100};
    Controls.MouseWheel(msg);
    EXPECT_EQ(msg.Result, 1);
  }
  // Building runs as a task, so the virtual loop is pumped until it ends, and the test fails if
  // the limit of 20000 passes first.
  void WaitForBuild() {
    ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !View->Building(); }, 20000));
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < View->Count(); ++i) paths.push_back(View->Thumb(i)->tdPath);
    return paths;
  }

  platform::headless::THeadlessBackend Backend;
  fstest::TTempFolder Tmp;
  ctrl::TCtrlManager Controls;
  TImageView* View = nullptr;
};

// Only the .JPG file (matched regardless of case) and the .bmp file count. The empty .png, the
// text file and the folder named like a picture are skipped, while a JPEG whose bytes are no
// picture still gets an empty thumbnail.
TEST_F(ImageViewTest, AFolderShowsItsJpegAndBitmapPicturesInListingOrder) {
  Tmp.File("pics/a.JPG", "not a picture at all");
  Tmp.File("pics/b.png", "");
  Tmp.File("pics/notes.txt", "x");
  Tmp.Folder("pics/sub.jpg");
  gfx::TBitmap32 wide(300, 150);
  wide.Clear(gfx::Color32FromColor(0x3366CC));
  ASSERT_TRUE(gfx::SaveBmpFile(wide, Tmp.Path("pics/c.bmp")));
  View->BuildThumbs(Tmp.Path("pics"));
  WaitForBuild();
  // The expected order is taken from the same file listing, so the test does not depend on how the
  // platform sorts names.
  std::vector<std::string> expected;
  platform::Fs::List(Tmp.Path("pics"), [&](const platform::Fs::TFileEntry& entry) {
    if (entry.Name == "a.JPG" || entry.Name == "c.bmp")
      expected.push_back(Tmp.Path("pics/" + entry.Name));
    return true;
  });
  EXPECT_EQ(Paths(), expected);
  for (int i = 0; i < View->Count(); ++i) {
    const controls::TThumbData& thumb = *View->Thumb(i);
    if (thumb.tdPath.ends_with("a.JPG")) {
      EXPECT_TRUE(thumb.tdImage.Empty()) << "a broken picture is kept, empty";
    } else {
      // The 300 x 150 bitmap is scaled to 96 wide with its shape kept: 150 * 96 / 300 = 48.
      EXPECT_EQ(thumb.tdImage.Width(), 96);
      EXPECT_EQ(thumb.tdImage.Height(), 48);
      EXPECT_EQ(thumb.SC_WIDTH, 96);
    }
  }
  // A path where nothing is leaves the thumbnails as they are.
  View->BuildThumbs(Tmp.Path("gone"));
  EXPECT_EQ(View->Count(), 2);
  EXPECT_EQ(View->ivPath, Tmp.Path("pics"));
}

// Thirty 400 x 300 bitmaps keep the first build busy long enough for the second call to arrive
// while it is still running.
TEST_F(ImageViewTest, ANewFolderReplacesABuildStillRunning) {
  for (int i = 0; i < 30; ++i) {
    gfx::TBitmap32 picture(400, 300);
    ASSERT_TRUE(gfx::SaveBmpFile(picture, Tmp.Path("") + "p" + std::to_string(i) + ".bmp"));
  }
  Tmp.File("other/only.jpg", "x");
  View->BuildThumbs(Tmp.Root());
  View->BuildThumbs(Tmp.Path("other"));
  WaitForBuild();
  // Running until idle after the build ends lets any result left over from the first folder
  // arrive; none of them may show.
  Backend.Loop.RunUntilIdle();
  EXPECT_EQ(Paths(), std::vector<std::string>{Tmp.Path("other/only.jpg")});
}

// The glide moves 20 pixels at once, then one pixel less at each timed step down to 2. That gives
// 20 + 19 + ... + 2 = 209 over nineteen steps, with the second step ending at 39.
TEST_F(ImageViewTest, OneNotchGlides209PixelsInNineteenTimedSteps) {
  AddSquares(20);  // seven rows: 532 pixels more than the view shows
  ASSERT_EQ(View->ivScrollMax, 532);
  const int firstTop = View->Thumb(0)->SC_POS.Y;
  Wheel(-120);
  EXPECT_EQ(View->ivScrollPos, 20) << "the first step at once";
  EXPECT_TRUE(View->Gliding());
  Backend.Loop.Advance(TImageView::kGlideStepMs);
  EXPECT_EQ(View->ivScrollPos, 39);
  Backend.Loop.Advance(20 * TImageView::kGlideStepMs);
  EXPECT_FALSE(View->Gliding());
  EXPECT_EQ(View->ivScrollPos, 209);
  EXPECT_EQ(View->Thumb(0)->SC_POS.Y, firstTop - 209);
  // Back up: stops at the top. Down twice more: stops at the end.
  Wheel(120);
  // Turning back up from 209 glides toward the top and is held at 0.
  Backend.Loop.Advance(300);
  EXPECT_EQ(View->ivScrollPos, 0);
  for (int i = 0; i < 3; ++i) {
    Wheel(-120);
    Backend.Loop.Advance(300);
  }
  // Three more notches of 209 would reach 627, past the end, so the glide is held at 532 and
  // stops.
  EXPECT_EQ(View->ivScrollPos, 532);
  EXPECT_FALSE(View->Gliding());
}

// With three squares ScrollMax is negative, so the glide keeps the position at 0 and no thumbnail
// moves.
TEST_F(ImageViewTest, ThumbnailsThatFitDoNotMove) {
  AddSquares(3);
  const gfx::TPoint first = View->Thumb(0)->SC_POS;
  Wheel(-120);
  Backend.Loop.Advance(300);
  EXPECT_EQ(View->ivScrollPos, 0);
  EXPECT_EQ(View->Thumb(0)->SC_POS, first);
}

// Hiding sets the master alpha to 0. Showing starts from 0 and adds 15 each fade frame, so sixteen
// frames reach 16 * 15 = 240, where the fade ends.
TEST_F(ImageViewTest, ShowingFadesInTo240AndHidingClearsIt) {
  View->On_Hide();
  EXPECT_EQ(View->ivCanvas.MasterAlpha(), 0);
  View->On_Show();
  EXPECT_EQ(View->ivCanvas.MasterAlpha(), 0);
  Backend.Loop.Advance(TImageView::kFadeFrameMs);
  EXPECT_EQ(View->ivCanvas.MasterAlpha(), 15);
  Backend.Loop.Advance(15 * TImageView::kFadeFrameMs);
  EXPECT_EQ(View->ivCanvas.MasterAlpha(), 240);
  EXPECT_FALSE(View->Fading());
  Backend.Loop.Advance(100);
  EXPECT_EQ(View->ivCanvas.MasterAlpha(), 240) << "it ends at 240";
  View->On_Hide();
  EXPECT_EQ(View->ivCanvas.MasterAlpha(), 0);
}

// The pointer is first moved over the second thumbnail. The left press selects it exactly once and
// the double click opens it. The release adds no second selection, and neither the right press nor
// a left press near the view's corner, in the spacing before the first thumbnail, reaches either
// handler.
TEST_F(ImageViewTest, APressAndADoubleClickChooseThePictureUnderThePointer) {
  AddSquares(5);
  std::vector<std::string> selected, opened;
  View->fOnSelectImage = [&](const std::string& path) { selected.push_back(path); };
  View->fOnDoubleClickImage = [&](const std::string& path) { opened.push_back(path); };
  const controls::TThumbData& second = *View->Thumb(1);
  const int x = second.SC_POS.X + 40, y = second.SC_POS.Y + 40;
  Controls.MouseMove({}, x, y);
  Controls.MouseDown(platform::TMouseButton::mbLeft, {}, x, y);
  Controls.MouseUp(platform::TMouseButton::mbLeft, {}, x, y);
  Controls.MouseDouble(platform::TMouseButton::mbLeft, {}, x, y);
  Controls.MouseDown(platform::TMouseButton::mbRight, {}, x, y);  // not the left button
  Controls.MouseDown(platform::TMouseButton::mbLeft, {}, View->SC_POS.X + 2,
                     View->SC_POS.Y + 2);  // between
  EXPECT_EQ(selected, std::vector<std::string>{"/pictures/1.jpg"});
  EXPECT_EQ(opened, std::vector<std::string>{"/pictures/1.jpg"});
}

}  // namespace

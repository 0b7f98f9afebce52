/*
 * Shows a scaled preview of a picture with an arrow in each corner, and stores the pressed corner
 * as the folder's alignment. A picture arrives either as a path or as a decoded bitmap. Both go
 * through StartLoad, which decodes on a lowest-priority task and hands the result back through a
 * generation counter and a weak reference; the reply then rearranges the areas and redraws.
 * On_AreaArrange and On_Paint derive their positions from the same centred rectangle, so presses
 * land on the drawn arrows. On_Show starts a timer that raises the canvas alpha each frame, and
 * On_Hide stops it.
 */
#include "windows/NV_ImagePosView.h"

#include <algorithm>

#include "browse/NV_PictureLoader.h"
#include "browse/NV_ResizeBitmap.h"
#include "config/NV_Entries.h"
#include "config/NV_Format.h"
#include "config/NV_PathMacros.h"
#include "config/NV_System.h"
#include "ctrl/NV_ThemeResult.h"

namespace windows {

namespace {

constexpr const char* kSection = "ThemeWindow";
constexpr const char* kFrameKey = "Image(Thumb.Back)";

std::string ArrowName(bool active, std::string_view corner) {
  return std::string(active ? "Arrow.Active." : "Arrow.Normal.") + std::string(corner);
}

}  // namespace

// Each square is kCornerSide wide and measured inward from the image's edges. For example, image
// {10,20,310,220} with "BottomRight" gives {260,170,310,220}.
gfx::TRect TImagePosView::CornerRect(std::string_view corner, const gfx::TRect& image) {
  const int l = image.Left, t = image.Top, r = image.Right, b = image.Bottom;
  if (corner == "TopLeft") return {l, t, l + kCornerSide, t + kCornerSide};
  if (corner == "TopRight") return {r - kCornerSide, t, r, t + kCornerSide};
  if (corner == "BottomLeft") return {l, b - kCornerSide, l + kCornerSide, b};
  if (corner == "BottomRight") return {r - kCornerSide, b - kCornerSide, r, b};
  return {};
}

gfx::TBitmap32 TImagePosView::FitPreview(const gfx::TBitmap32& picture) {
  // Pictures that already fit are returned unchanged and never enlarged, so a 200 x 150 picture
  // stays 200 x 150.
  if (picture.Width() <= kPreviewSide && picture.Height() <= kPreviewSide) return picture;
  gfx::TBitmap32 fitted;
  // A failed resize yields an empty bitmap, which the reply in StartLoad ignores.
  if (!data::ResizeBitmap(picture, fitted, kPreviewSide, true, kPreviewSide)) return {};
  return fitted;
}

TImagePosView::~TImagePosView() = default;

void TImagePosView::On_Create() {
  TSmartCtrl::On_Create();
  SC_ID = "ImagePosWindow:" + config::RandomDigits();
  SC_FIT_MODE = ctrl::fmBoth;
  SC_ALIGN = ctrl::asNone;
  SC_WIDTH = 380;
  SC_HEIGHT = 256;
  UseOwnSkin();
  LoadTheme();
  Area_Add("ImageArea");
  // The corner areas carry the corner names as their IDs, so On_AreaArrange and On_AreaEvent can
  // pass the area ID straight to CornerRect and to the theme.
  for (const char* corner : kCorners) Area_Add(corner);
  FFadeTimer.SetHandler([this] { FadeStep(); });
}

void TImagePosView::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  config::TResizeParams params;
  config::LoadResizeParams(request.ThemeData(), kSection, kFrameKey, "", params);
  theme.LoadImage("Thumb.Back", "ControlThemePath:\\ThemeWindow\\Thumb.Back.png", params);
  // The arrows are drawn as they are, centred in their corners.
  params = {};
  for (const bool active : {true, false})
    for (const char* corner : kCorners)
      theme.LoadImage(ArrowName(active, corner),
                      "ControlThemePath:\\ThemeWindow\\" + ArrowName(active, corner) + ".png",
                      params);
}

// ---- Loading ------------------------------------------------------------------------------------

void TImagePosView::LoadImage(const std::string& path) {
  if (!config::PathExists(config::ResolvePath(path), config::TPathKind::pkFile)) return;
  // The theme's alignment is read only while the folder still lives; otherwise ipAlign keeps its
  // previous corner.
  if (data::TVirtualFolder* folder = FFolder.Get()) ipAlign = folder->Theme().ImageAlign;
  Parts().Parameters->SetParam("ImagePath", path, false);
  // The path is resolved here and captured by value, so the task body reads no member of the view.
  StartLoad([file = config::ResolvePath(path)] {
    gfx::TBitmap32 picture;
    data::LoadPicture(file, picture, kPreviewSide, false, kPreviewSide);
    return picture;
  });
}

void TImagePosView::LoadImage(const gfx::TBitmap32& picture) {
  // The bitmap is copied into the lambda, so the caller's picture may change or go away before the
  // task runs.
  StartLoad([copy = picture] { return FitPreview(copy); });
}

void TImagePosView::StartLoad(std::function<gfx::TBitmap32()> decode) {
  FLoading = true;
  tasks::TSmartTask& task = Parts().TaskManager->CreateTask("Ctrl.LoadImage", false);
  task.Priority(tasks::tpLowest);
  // FLoads lets the reply drop a result that a newer StartLoad has overtaken, and the weak
  // reference drops it if the view is gone.
  tasks::RunThenReply(
      task, [decode = std::move(decode)](tasks::TSmartTask&) { return decode(); },
      ctrl::Weak<TSmartCtrl>(this), FLoads,
      [](TSmartCtrl& control, gfx::TBitmap32&& picture) {
        auto& view = static_cast<TImagePosView&>(control);
        // The flag clears even when decoding failed, so Loading() turns false after any delivered
        // reply.
        view.FLoading = false;
        // A picture that could not be decoded leaves the preview as it was.
        if (picture.Width() > 0 && picture.Height() > 0) view.ipImage = std::move(picture);
        view.On_Arrange();
        view.ReDraw();
      });
}

// ---- Areas --------------------------------------------------------------------------------------

gfx::TRect TImagePosView::ImageRect() const {
  const int w = ipImage.Width(), h = ipImage.Height();
  // The image is centred with integer division. For example, a 300 x 200 image in the 380 x 256
  // view at (0,0) gets left 40 and top 28.
  const int left = SC_POS.X + (SC_WIDTH - w) / 2, top = SC_POS.Y + (SC_HEIGHT - h) / 2;
  return {left, top, left + w, top + h};
}

void TImagePosView::On_AreaArrange(ctrl::TCtrlArea& area) {
  const gfx::TRect image = ImageRect();
  const gfx::TRect rect = area.caID == "ImageArea" ? image : CornerRect(area.caID, image);
  area.caLeft = rect.Left;
  area.caTop = rect.Top;
  area.caRight = rect.Right;
  area.caBottom = rect.Bottom;
}

void TImagePosView::On_AreaEvent(ctrl::TCtrlArea& area, ctrl::TAreaAction action,
                                 const ctrl::TMouseState&) {
  // Presses on the picture itself, or made before any picture has loaded, choose nothing.
  if (action != ctrl::eaMouseDown || area.caID == "ImageArea" || ipImage.Width() == 0) return;
  data::TVirtualFolder* folder = FFolder.Get();
  if (folder == nullptr) return;
  // ipAlign changes only when the theme accepted the corner. The callback hears the outcome either
  // way, and the view redraws in both cases.
  const bool stored = folder->Theme().ChangeAlign(area.caID);
  if (stored) ipAlign = area.caID;
  ReDraw();
  if (OnCornerChosen) OnCornerChosen(stored);
}

// ---- Painting and the fade
// ------------------------------------------------------------------------

void TImagePosView::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  // The canvas is resized and cleared on every paint, so the fade's current alpha is saved first
  // and restored after clearing.
  const uint8_t alpha = ipCanvas.MasterAlpha();
  ipCanvas.SetSize(SC_WIDTH, SC_HEIGHT);
  ipCanvas.Clear(gfx::clTransparent32);
  ipCanvas.SetDrawMode(gfx::TDrawMode::dmBlend);
  ipCanvas.SetMasterAlpha(alpha);
  const int w = ipImage.Width(), h = ipImage.Height();
  // These coordinates are canvas-local; ImageRect adds SC_POS to give the same rectangle in
  // control coordinates.
  const gfx::TPoint at{(SC_WIDTH - w) / 2, (SC_HEIGHT - h) / 2};
  // The frame's draw offsets take it around the picture.
  if (w > 0 && h > 0) OwnSkin().DrawImage("Thumb.Back", ipCanvas, at.X, at.Y, w, h, false);
  if (w > 0 && h > 0) {
    ipImage.DrawTo(ipCanvas, at.X, at.Y);
    // Each arrow sits in the middle of its corner's square.
    const gfx::TRect image{at.X, at.Y, at.X + w, at.Y + h};
    for (const char* corner : kCorners) {
      // Only the arrow whose corner equals ipAlign uses the active image; when ipAlign is empty,
      // all four are normal.
      const std::string name = ArrowName(ipAlign == corner, corner);
      ctrl::TImageData* arrow = OwnSkin().GetImageData(name);
      if (arrow == nullptr) continue;
      const gfx::TRect square = CornerRect(corner, image);
      const int aw = arrow->IMD_Source.Width(), ah = arrow->IMD_Source.Height();
      // This centres the arrow in its square. For example, a 20-pixel arrow in a square spanning
      // 260 to 310 lands at 275.
      OwnSkin().DrawImage(name, ipCanvas, (square.Left + square.Right - aw) / 2,
                          (square.Top + square.Bottom - ah) / 2, true);
    }
  }
  ipCanvas.DrawTo(target, SC_POS.X, SC_POS.Y);
}

void TImagePosView::On_Show() {
  TSmartCtrl::On_Show();
  ipCanvas.SetMasterAlpha(0);
  FFadeTimer.SetInterval(kFadeFrameMs);
  FFadeTimer.Start();
}

void TImagePosView::FadeStep() {
  // Alpha rises by kFadeStep and is clamped to kFadeEnd; starting from 0, the sixteenth step
  // reaches 240 and stops the timer.
  const int alpha = std::min(ipCanvas.MasterAlpha() + kFadeStep, kFadeEnd);
  ipCanvas.SetMasterAlpha(uint8_t(alpha));
  if (alpha >= kFadeEnd) FFadeTimer.Stop();
  ReDraw();
}

void TImagePosView::On_Hide() {
  FFadeTimer.Stop();
  // Resetting here as well as in On_Show means a hidden view never keeps a partly faded alpha.
  ipCanvas.SetMasterAlpha(0);
  TSmartCtrl::On_Hide();
}

}  // namespace windows

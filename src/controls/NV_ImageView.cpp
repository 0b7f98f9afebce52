/*
 * Shows a folder's JPEG and BMP files as thumbnails in a scrolling flow. BuildThumbs decodes them
 * on a task and posts each one to the interface thread. There AddThumb appends it and Arrange
 * flows every thumb through FlowLayout at the current scroll. The wheel drives a slowing glide,
 * and showing the control fades the whole canvas in. Painting draws each visible thumb's back and
 * picture into a private canvas, which is then blended onto the target.
 */
#include "controls/NV_ImageView.h"

#include <algorithm>

#include "base/Path.h"
#include "browse/NV_PictureLoader.h"
#include "browse/NV_ThumbnailCache.h"
#include "config/NV_Entries.h"
#include "config/NV_System.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_ThemeResult.h"
#include "platform/ErrorBoundary.h"
#include "platform/Fs.h"

namespace controls {

namespace {

constexpr const char* kSection = "ThumbViewer";

// Compares the found extension exactly with three lower-case extensions.
bool IsThumbnailPicture(const std::string& folder, const platform::Fs::TFileEntry& entry) {
  const std::string ext = config::FoundExtension(folder, entry.Name, entry.Directory);
  return ext == ".jpg" || ext == ".jpeg" || ext == ".bmp";
}

// The picture of File at thumbnail size; an empty picture when it cannot be shown.
gfx::TBitmap32 DecodeThumbnail(const std::string& file, data::TThumbnailCache& cache) {
  gfx::TBitmap32 picture;
  // A failure inside the load, or any result other than a whole picture, yields an empty picture
  // instead of a partial one.
  const bool decoded = platform::Guarded(
      [&] {
        const data::TPictureSources sources{&cache, nullptr};
        const int size = TImageView::kThumbSize;
        if (data::LoadPicture(file, picture, size, false, size, sources) !=
            data::TPictureLoad::plPicture)
          picture = gfx::TBitmap32();
      },
      platform::TFailureReaction::frNone);
  if (!decoded) picture = gfx::TBitmap32();
  return picture;
}

}  // namespace

// ---- A thumbnail --------------------------------------------------------------------------------

void TThumbData::On_Arrange() {
  TSmartCtrl::On_Arrange();
  // Centres the picture in the thumb: a 60 by 40 picture in a 100 by 80 thumb at (0, 0) starts at
  // (20, 20).
  tdRect.SetRect(SC_POS.X + (SC_WIDTH - tdImage.Width()) / 2,
                 SC_POS.Y + (SC_HEIGHT - tdImage.Height()) / 2, tdImage.Width(), tdImage.Height());
}

// ---- Layout -------------------------------------------------------------------------------------

std::vector<TFlowPlace> TImageView::FlowLayout(const std::vector<gfx::TPoint>& sizes,
                                               gfx::TPoint viewPos, int viewW, int viewH,
                                               int spacing, int scrollPos, int& scrollMax) {
  std::vector<TFlowPlace> places(sizes.size());
  if (sizes.empty()) return places;
  // Items go left to right, and the first never wraps. An item wraps when its right edge plus one
  // spacing would pass the view's right edge, and it moves below the tallest item of the row it
  // ends. Example: a view at (0, 0), 300 wide, spacing 10, with three 100-wide items of heights
  // 80, 60 and 90 at scroll 0. They land at (10, 10) and (120, 10), then at (10, 100), since 230 +
  // 10 + 100 > 300.
  size_t rowStart = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (i == 0) {
      places[i].Pos = {viewPos.X + spacing, viewPos.Y + spacing - scrollPos};
      continue;
    }
    const gfx::TPoint previous = places[i - 1].Pos;
    places[i].Pos = {previous.X + sizes[i - 1].X + spacing, previous.Y};
    if (viewPos.X + viewW < places[i].Pos.X + spacing + sizes[i].X) {
      int rowHeight = 0;
      for (size_t k = rowStart; k < i; ++k) rowHeight = std::max(rowHeight, sizes[k].Y);
      places[i] = {{viewPos.X + spacing, previous.Y + rowHeight + spacing}, true};
      rowStart = i;
    }
  }
  const TFlowPlace& last = places.back();
  // The scroll that brings the last item's bottom plus one spacing to the view's bottom. In the
  // example with a 150-high view, 0 + 100 + 90 + 10 - 0 - 150 = 50. It is negative when everything
  // fits.
  scrollMax = scrollPos + last.Pos.Y + sizes.back().Y + spacing - viewPos.Y - viewH;
  return places;
}

int TImageView::GlidePosition(int scrollPos, int step, int delta, int scrollMax) {
  // A downward notch (negative delta) moves down by Step, and the result stays between 0 and the
  // scroll maximum. A downward notch at 100 with step 20 and maximum 110 gives 110.
  int position = delta < 0 ? scrollPos + step : delta > 0 ? scrollPos - step : scrollPos;
  position = std::max(position, 0);
  return std::min(position, std::max(scrollMax, 0));
}

void TImageView::Arrange() {
  std::vector<gfx::TPoint> sizes;
  for (int i = 0; i < Count(); ++i)
    if (const TThumbData* thumb = Thumb(i)) sizes.push_back({thumb->SC_WIDTH, thumb->SC_HEIGHT});
  if (int(sizes.size()) != Count())
    return;  // a thumbnail is on its way out: the next arrangement places them
  // On_Create sets 20, so the 15 applies only where the parameter is missing.
  const int spacing = Parts().Parameters->GetParam("ItemSpacing", 15, false);
  const std::vector<TFlowPlace> places =
      FlowLayout(sizes, SC_POS, SC_WIDTH, SC_HEIGHT, spacing, ivScrollPos, ivScrollMax);
  for (int i = 0; i < Count(); ++i) {
    TThumbData* thumb = Thumb(i);
    thumb->tdNewLine = places[size_t(i)].NewLine;
    thumb->SetPosition(places[size_t(i)].Pos);
  }
  ReDraw();
}

void TImageView::On_Arrange() {
  // The thumbnails are placed by the flow layout, not by the base arrangement.
  ivCanvas.SetSize(SC_WIDTH, SC_HEIGHT);
  Arrange();
}

// ---- Creation and theme -------------------------------------------------------------------------

TImageView::~TImageView() = default;

void TImageView::On_Create() {
  TSmartCtrl::On_Create();
  SC_WIDTH = 380;
  SC_HEIGHT = 300;
  SC_FIT_MODE = ctrl::fmBoth;
  SC_ALIGN = ctrl::asNone;
  Parts().Parameters->SetParam("ItemSpacing", 20, false);
  ivThumbList = &AddList("ThumbList");
  UseOwnSkin();
  // The timers drive the glide and the fade-in, and their handlers run the same steps as the
  // untimed paths.
  FGlideTimer.SetHandler([this] { GlideStep(); });
  FFadeTimer.SetHandler([this] { FadeStep(); });
  LoadTheme();
}

void TImageView::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  const struct {
    const char* Entry;
    const char* Key;
    const char* File;
  } pictures[] = {
      {"Thumb.Back", "Image(Thumb.Back)", "ControlThemePath:\\ThumbViewer\\ThumbBack.png"},
      {"Thumb.Hot", "Image(Thumb.Hot)", "ControlThemePath:\\ThumbViewer\\ThumbHot.png"}};
  for (const auto& each : pictures) {
    config::TResizeParams params;
    // Each back picture takes its resize parameters from the theme's ThumbViewer section under its
    // key, with an empty default.
    config::LoadResizeParams(request.ThemeData(), kSection, each.Key, "", params);
    theme.LoadImage(each.Entry, each.File, params);
  }
}

// ---- Thumbnails
// -----------------------------------------------------------------------------------

int TImageView::Count() const { return ivThumbList != nullptr ? ivThumbList->Count() : 0; }

TThumbData* TImageView::Thumb(int idx) const {
  return dynamic_cast<TThumbData*>(ivThumbList != nullptr ? ivThumbList->Control(idx) : nullptr);
}

TThumbData* TImageView::AddThumb(const std::string& path, gfx::TBitmap32 picture) {
  auto thumb = TSmartCtrl::Create<TThumbData>();
  thumb->tdPath = path;
  thumb->tdView = this;
  thumb->SC_WIDTH = picture.Width();
  thumb->SC_HEIGHT = picture.Height();
  thumb->tdImage = std::move(picture);
  thumb->tdImage.SetDrawMode(gfx::TDrawMode::dmBlend);  // pictures with alpha show the back through
  // Every addition re-flows all thumbs, so the view fills as pictures arrive.
  auto* added = static_cast<TThumbData*>(Item_Add(std::move(thumb), *ivThumbList, -1));
  Arrange();
  return added;
}

void TImageView::BuildThumbs(std::string_view path) {
  // A missing path leaves the current thumbnails as they are.
  if (!config::PathExists(path, config::TPathKind::pkAny)) return;
  ivPath = path;
  ivScrollPos = 0;
  Reset();
  // The old folder's thumbnails go now; whatever its build still hands over is stale.
  ivThumbList->Clear();
  // A new ticket makes every hand-over of an earlier build stale, and handOver also drops results
  // for a view that no longer exists.
  const tasks::TGeneration::TTicket ticket = FBuild.Begin();
  FBuilding = true;
  const std::string folder = base::WithTrailingSlash(std::string(path));
  const ctrl::Weak<TSmartCtrl> self(this);
  auto handOver = [self, ticket](std::function<void(TImageView&)> apply) {
    platform::Post([self, ticket, apply = std::move(apply)] {
      auto* view = static_cast<TImageView*>(self.Get());
      if (view != nullptr && ticket.Current()) apply(*view);
    });
  };
  tasks::TSmartTask& task = Parts().TaskManager->CreateTask("CreateThumbnails", false);
  task.OnTaskExecute([folder, handOver](tasks::TSmartTask& pass) {
    data::TThumbnailCache cache;
    // The listing stops as soon as the task is no longer active.
    platform::Fs::List(folder, [&](const platform::Fs::TFileEntry& entry) {
      if (!pass.Active()) return false;
      if (IsThumbnailPicture(folder, entry)) {
        auto picture =
            std::make_shared<gfx::TBitmap32>(DecodeThumbnail(folder + entry.Name, cache));
        // A file that fails to decode still gets a thumb, of zero size, which painting skips.
        handOver([file = folder + entry.Name, picture](TImageView& view) {
          view.AddThumb(file, std::move(*picture));
        });
      }
      return pass.Active();
    });
    // Posted last, after every picture, and ignored when a newer build has begun.
    handOver([](TImageView& view) { view.FBuilding = false; });
  });
  task.Start();
}

// ---- Painting
// -------------------------------------------------------------------------------------

void TImageView::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  if (ivCanvas.Width() != SC_WIDTH || ivCanvas.Height() != SC_HEIGHT)
    ivCanvas.SetSize(SC_WIDTH, SC_HEIGHT);
  ivCanvas.SetDrawMode(gfx::TDrawMode::dmBlend);
  // The canvas is cleared on each paint and blended onto the target at its master alpha, which the
  // fade sets.
  ivCanvas.Clear(gfx::clTransparent32);
  for (int i = 0; i < Count(); ++i) {
    TThumbData* thumb = Thumb(i);
    if (thumb == nullptr || !thumb->SC_VISIBLE || thumb->tdImage.Empty()) continue;
    const int top = thumb->SC_POS.Y, bottom = thumb->SC_POS.Y + thumb->SC_HEIGHT;
    // Thumbs wholly above or below the view are skipped. The rest are drawn in canvas coordinates,
    // offset by the control's position, with the hot back under the hot thumb.
    if (top > SC_POS.Y + SC_HEIGHT || bottom < SC_POS.Y) continue;
    const gfx::TRect picture = thumb->tdRect.AsRect().Offset(-SC_POS.X, -SC_POS.Y);
    OwnSkin().DrawImage(thumb->SC_STATE == ctrl::csHot ? "Thumb.Hot" : "Thumb.Back", ivCanvas,
                        picture, false);
    thumb->tdImage.DrawTo(ivCanvas, picture.Left, picture.Top);
  }
  ivCanvas.DrawTo(target, SC_POS.X, SC_POS.Y);
}

// ---- Input
// ------------------------------------------------------------------------------------------

TThumbData* TImageView::ThumbHit() const {
  // The base hit-test made the thumbnail under the pointer the hot child.
  return dynamic_cast<TThumbData*>(Parts().scHover.Hot());
}

ctrl::TSmartCtrl* TImageView::On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                           int x, int y) {
  TSmartCtrl::On_MouseDown(button, shift, x, y);
  // A left press on a thumb reports its path to the select handler; the press is taken whether or
  // not it hits one.
  if (TThumbData* thumb = ThumbHit();
      thumb != nullptr && button == ctrl::TMouseButton::mbLeft && fOnSelectImage)
    fOnSelectImage(thumb->tdPath);
  return this;
}

ctrl::TSmartCtrl* TImageView::On_MouseDouble(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                             int x, int y) {
  TSmartCtrl::On_MouseDouble(button, shift, x, y);
  if (TThumbData* thumb = ThumbHit();
      thumb != nullptr && button == ctrl::TMouseButton::mbLeft && fOnDoubleClickImage)
    fOnDoubleClickImage(thumb->tdPath);
  return this;
}

ctrl::TSmartCtrl* TImageView::On_MouseWheel(ctrl::TWheelMessage& msg) {
  TSmartCtrl::On_MouseWheel(msg);
  msg.Result = 1;
  // A notch during a glide starts the glide again in its own direction.
  ivScrollTemp = kGlideStart;
  ivScrollDir = msg.WheelDelta;
  GlideStep();
  return this;
}

void TImageView::GlideStep() {
  // The step shrinks by one each time, so the glide slows. It ends when the step reaches 1 or the
  // scroll reaches its maximum.
  ivScrollPos = GlidePosition(ivScrollPos, ivScrollTemp, ivScrollDir, ivScrollMax);
  --ivScrollTemp;
  Arrange();
  const bool goesOn = ivScrollTemp > 1 && ivScrollPos != ivScrollMax;
  if (!goesOn) {
    FGlideTimer.Stop();
  } else if (!platform::HasUiLoop()) {
    GlideStep();  // no loop to pace it: the rest of the glide at once (19 steps at most)
  } else if (!FGlideTimer.Enabled()) {
    FGlideTimer.SetInterval(kGlideStepMs);
    FGlideTimer.Start();
  }
}

// ---- Showing
// ----------------------------------------------------------------------------------------

void TImageView::On_Show() {
  TSmartCtrl::On_Show();
  // The canvas starts fully transparent. Without an interface loop it is shown at once at full
  // alpha.
  ivCanvas.SetMasterAlpha(0);
  ReDraw(true);
  if (!platform::HasUiLoop()) {
    ivCanvas.SetMasterAlpha(kFadeEnd);
    return;
  }
  FFadeTimer.SetInterval(kFadeFrameMs);
  FFadeTimer.Start();
}

void TImageView::FadeStep() {
  // Each frame raises the alpha by kFadeStep, up to kFadeEnd. The last frame stops the timer and
  // redraws once more.
  const int alpha = std::min(ivCanvas.MasterAlpha() + kFadeStep, kFadeEnd);
  ivCanvas.SetMasterAlpha(uint8_t(alpha));
  ReDraw(true);
  if (alpha >= kFadeEnd) {
    FFadeTimer.Stop();
    ReDraw();
  }
}

void TImageView::On_Hide() {
  FFadeTimer.Stop();
  // Resetting the alpha makes the next show fade in from nothing.
  ivCanvas.SetMasterAlpha(0);
  TSmartCtrl::On_Hide();
}

}  // namespace controls

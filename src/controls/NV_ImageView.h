// The thumbnail view: the pictures of one folder as 96-pixel thumbnails in rows, scrolled by a
// wheel glide and faded in when shown.
//
// Threads: the task "CreateThumbnails" lists the folder and decodes each picture on its worker,
// privately, and hands every finished thumbnail to the interface thread, which appends it,
// arranges and redraws. The thumbnail list, the layout and every field here belong to the
// interface thread alone; a build that was superseded (another folder, or the view gone) drops
// what it still hands over. The wheel glide and the fade are timers on the interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"
#include "ctrl/NV_SmartRect.h"
#include "platform/UiLoop.h"
#include "tasks/NV_Reply.h"

namespace controls {

class TImageView;

using TOnSelectImage = std::function<void(const std::string& path)>;

// One picture of the view. Its size is its picture's.
class TThumbData : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TThumbData, TSmartCtrl)

 public:
  void On_Arrange() override;

  gfx::TBitmap32 tdImage;
  std::string tdPath;
  TImageView* tdView = nullptr;  // not owned: the view owns the thumbnail
  ctrl::TSmartRect tdRect;       // the picture, centred in the thumbnail
  bool tdNewLine = false;        // the thumbnail starts a row

 protected:
  TThumbData() = default;
};

// Where the flow layout puts one thumbnail.
struct TFlowPlace {
  gfx::TPoint Pos;
  bool NewLine = false;
};

class TImageView : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TImageView, TSmartCtrl)

 public:
  static constexpr int kThumbSize = 96;
  static constexpr int kGlideStart = 20;  // pixels of the first glide step; each next one less
  static constexpr int kGlideStepMs = 10;
  static constexpr int kFadeStep = 15;  // master alpha added per frame
  static constexpr int kFadeEnd = 240;  // the fade's last alpha: 17 frames from 0
  static constexpr int kFadeFrameMs = 10;

  // The flow layout of thumbnails of the given sizes (X width, Y height) in a view at ViewPos,
  // ViewW x ViewH, with Spacing between and around them, scrolled by ScrollPos. ScrollMax gets
  // how far the content reaches below the view (negative when everything fits); without
  // thumbnails it is left as it is.
  static std::vector<TFlowPlace> FlowLayout(const std::vector<gfx::TPoint>& sizes,
                                            gfx::TPoint viewPos, int viewW, int viewH, int spacing,
                                            int scrollPos, int& scrollMax);
  // The scroll position after one glide step of Step pixels in the wheel's direction Delta,
  // held to 0 and to ScrollMax (0 when negative).
  static int GlidePosition(int scrollPos, int step, int delta, int scrollMax);

  ~TImageView() override;

  void On_Create() override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_Paint(gfx::TBitmap32& target) override;
  ctrl::TSmartCtrl* On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                 int y) override;
  ctrl::TSmartCtrl* On_MouseDouble(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                   int y) override;
  ctrl::TSmartCtrl* On_MouseWheel(ctrl::TWheelMessage& msg) override;
  void On_Show() override;
  void On_Hide() override;
  void On_Arrange() override;

  // Shows the pictures of the folder Path; a path where nothing is changes nothing. A build
  // still running gives up.
  void BuildThumbs(std::string_view path);
  // Appends a thumbnail of Picture for the file Path (what a build hands over), arranges and
  // redraws. Interface thread.
  TThumbData* AddThumb(const std::string& path, gfx::TBitmap32 picture);
  int Count() const;
  TThumbData* Thumb(int idx) const;
  void Arrange();
  // A build is listing and decoding.
  bool Building() const { return FBuilding; }
  bool Gliding() const { return FGlideTimer.Enabled(); }
  bool Fading() const { return FFadeTimer.Enabled(); }

  std::string ivPath;
  gfx::TBitmap32 ivCanvas;
  int ivScrollPos = 0;
  ctrl::TControlList* ivThumbList = nullptr;  // the view's child list: the thumbnails
  TOnSelectImage fOnSelectImage;
  TOnSelectImage fOnDoubleClickImage;
  int ivScrollTemp = 0;
  int ivScrollDir = 0;
  int ivScrollMax = 0;

 protected:
  TImageView() = default;

 private:
  void GlideStep();
  void FadeStep();
  TThumbData* ThumbHit() const;

  tasks::TGeneration FBuild;  // a new build makes the thumbnails of the old one stale
  bool FBuilding = false;
  platform::Timer FGlideTimer;
  platform::Timer FFadeTimer;
};

}  // namespace controls

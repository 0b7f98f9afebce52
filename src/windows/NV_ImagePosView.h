// The preview of a folder's background on the customize window's "Page.Position": the picture
// scaled to fit 300 x 300, framed, with an arrow in each corner; a press on a corner anchors the
// folder's background there. The preview fades in when shown.
//
// Threads: the picture is decoded and scaled on the task "Ctrl.LoadImage" and handed to the
// interface thread, which swaps it in, arranges and redraws; a newer load makes an older one
// stale. The fade is a timer on the interface thread. Everything else is the interface thread's.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "browse/NV_VirtualFolder.h"
#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"
#include "ctrl/NV_Weak.h"
#include "platform/UiLoop.h"
#include "tasks/NV_Reply.h"

namespace windows {

class TImagePosView : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TImagePosView, TSmartCtrl)

 public:
  static constexpr int kPreviewSide = 300;  // the preview fits a square this large
  static constexpr int kCornerSide = 50;    // the corner areas a press chooses
  static constexpr int kFadeStep = 15;      // master alpha added per frame
  static constexpr int kFadeEnd = 240;      // the last frame's alpha: 17 frames from 0
  static constexpr int kFadeFrameMs = 10;
  static constexpr std::array<const char*, 4> kCorners = {"TopLeft", "TopRight", "BottomLeft",
                                                          "BottomRight"};

  // The corner's square inside the picture's rectangle Image; empty for an unknown corner.
  static gfx::TRect CornerRect(std::string_view corner, const gfx::TRect& image);
  // Picture scaled to fit the preview square with its aspect kept (never enlarged).
  static gfx::TBitmap32 FitPreview(const gfx::TBitmap32& picture);

  ~TImagePosView() override;

  void On_Create() override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Show() override;
  void On_Hide() override;
  void On_AreaEvent(ctrl::TCtrlArea& area, ctrl::TAreaAction action,
                    const ctrl::TMouseState& mouseState) override;
  void On_AreaArrange(ctrl::TCtrlArea& area) override;

  void SetFolder(data::TVirtualFolder* folder) { FFolder = folder; }
  // The picture file at Path (ignored when no file is there), its corner taken from the theme.
  void LoadImage(const std::string& path);
  // A picture already decoded (the folder's background as it is shown).
  void LoadImage(const gfx::TBitmap32& picture);
  // A load is under way.
  bool Loading() const { return FLoading; }
  // The picture's rectangle, centred in the view.
  gfx::TRect ImageRect() const;
  bool Fading() const { return FFadeTimer.Enabled(); }

  gfx::TBitmap32 ipImage;
  gfx::TBitmap32 ipCanvas;
  std::string ipAlign;  // the corner shown active; empty for none
  // A corner was chosen; Stored tells whether the folder could keep it.
  std::function<void(bool stored)> OnCornerChosen;

 protected:
  TImagePosView() = default;

 private:
  void StartLoad(std::function<gfx::TBitmap32()> decode);
  void FadeStep();

  ctrl::Weak<data::TVirtualFolder> FFolder;
  tasks::TGeneration FLoads;
  bool FLoading = false;
  platform::Timer FFadeTimer;
};

}  // namespace windows

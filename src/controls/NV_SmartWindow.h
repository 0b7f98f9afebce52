// The skinned floating window: a smart control with a themed background, a caption, a close
// button, mouse moving and, when a subclass allows it, edge resizing. The customize and about
// windows derive from it. It lives in a parent's child list (or the manager's list) like any
// control; Close takes it out of that list, which destroys it.
//
// Children are placed by their parameters "Position.X" and "Position.Y" (offsets inside the
// window). The window itself is placed on every resize of its owner: centred when "Center" is
// set, else by "Align". Moving and edge resizing are the control manager's states; the window
// only asks for them when the left button goes down on it.
//
// Interface thread only, except On_LoadTheme (the theme task's worker), which fills its theme
// result and nothing else.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"
#include "ctrl/NV_SmartRect.h"
#include "platform/Input.h"

namespace controls {

class TActionButton;

class TSmartWindow : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TSmartWindow, TSmartCtrl)

 public:
  static constexpr int kResizeBand = 10;    // the edge bands that resize, inside the window
  static constexpr int kSmallestSide = 50;  // "Width.Min" and "Height.Min" when not set
  static constexpr int kCloseWidth = 40;
  static constexpr int kCloseHeight = 20;
  static constexpr int kCloseInset = 10;  // the close button's distance from the top right
  static constexpr const char* kCaptionFont = "Window.Caption";
  static constexpr const char* kDefaultCaption = "Hi My Name Is...";
  static constexpr const char* kDefaultCaptionFont =
      "Name(Calibri), Color($000000), Size(11), Bold(1)";

  // The resize band of a window at Rect under the point (X, Y): the bottom-right corner first,
  // then right, left, bottom and top, a later band winning over an earlier one. None outside
  // every band.
  static std::optional<ctrl::TResizeDirection> ResizeBandAt(const gfx::TRect& rect, int x, int y);
  // The cursor that shows a band's direction.
  static platform::TCursorKind BandCursor(ctrl::TResizeDirection direction);
  // The window's place for its owner at OwnerRect by "Align" (Rect is the window as it is).
  static gfx::TRect AlignedRect(std::string_view align, const gfx::TRect& rect,
                                const gfx::TRect& ownerRect);

  ~TSmartWindow() override;

  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Leave(int x, int y) override;
  void On_Resize(int w, int h) override;
  void On_Arrange() override;
  void On_Show() override;
  ctrl::TSmartCtrl* On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                 int y) override;
  ctrl::TSmartCtrl* On_MouseMove(ctrl::TShiftState shift, int x, int y) override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_SetWidth(int& value) override;
  void On_SetHeight(int& value) override;

  // Makes the window visible, placed for its owner.
  void Show() { SetVisible(true); }
  // Hides the window and takes it out of its list, which destroys it (after the dispatch in
  // progress, when there is one). Nothing of the window may be touched afterwards.
  void Close();
  std::string Title() const;
  void SetTitle(std::string_view title);

  // Puts Child into the window's content list at (X, Y) inside the window.
  ctrl::TSmartCtrl* AddChild(std::unique_ptr<ctrl::TSmartCtrl> child, int x, int y);
  template <typename T>
  T* AddChild(std::unique_ptr<T> child, int x, int y) {
    return static_cast<T*>(AddChild(std::unique_ptr<ctrl::TSmartCtrl>(std::move(child)), x, y));
  }
  // The offset of Child inside its window.
  static void SetChildPosition(ctrl::TSmartCtrl& child, int x, int y);
  TActionButton* CloseButton() const;
  // The control the window is placed against: its owner, else its parent.
  ctrl::TSmartCtrl* Owner() const;

  ctrl::TControlList* swItems = nullptr;
  ctrl::TControlList* swButtons = nullptr;
  ctrl::TSmartRect swCaptionRect;
  bool NeedChangeCursor = false;
  bool swSizeable = false;

 protected:
  TSmartWindow() = default;

  ctrl::TSkinBuffer& Skin() const { return OwnSkin(); }

 private:
  void PlaceForOwner();
  void PlaceChildren();
  int SizeLimit(std::string_view name, int fallback) const;
  void SetScreenCursor(platform::TCursorKind kind) const;
};

}  // namespace controls

// The command button: every clickable command of the interface (bar buttons, menu entries, the
// small buttons of tabs and windows) is one of these or a subclass, made by name through the
// button manager (NV_ButtonManager.h). The button paints its background from the skin its
// owner lends it and its icon from its own skin, which a theme task fills.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"

namespace controls {

enum class TButtonState { bsNormal, bsHot, bsPressed, bsSelected };
using enum TButtonState;

// What a button paints: nothing, background and icon, also the caption, as dsTile with the
// width following the caption, or the icon over the whole button.
enum class TDrawStyle { dsNone, dsIcon, dsTile, dsTileAuto, dsResizeParams };
using enum TDrawStyle;

class TActionButton;
// An observer of a button's clicks; what it returns is what the click returns.
using TOn_MouseUp = std::function<ctrl::TSmartCtrl*(
    TActionButton& button, ctrl::TMouseButton mouseButton, ctrl::TShiftState shift, int x, int y)>;

class TActionButton : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TActionButton, TSmartCtrl)

 public:
  static constexpr const char* kIconID = "ButtonIcon";

  ~TActionButton() override;

  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Enter(int x, int y) override;
  void On_Leave(int x, int y) override;
  void On_Arrange() override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  void On_DrawDragImage(gfx::TBitmap32& image) override;
  void On_SetWidth(int& value) override;
  void FillThemeRequest(ctrl::TThemeRequest& request) const override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_LoadThemeEnd(ctrl::TThemeResult& theme) override;
  void SetParams(std::string_view params) override;

  virtual void On_DrawImage(gfx::TBitmap32& dest, int x, int y, int width, int height);
  virtual void On_DrawText(gfx::TBitmap32& dest, const gfx::TRect& rect, const std::string& text);
  // Starts loading the icon into AB_SKIN; ignored while a load runs.
  void LoadImage();
  // The icon load's work, on the theme task's worker: fills Theme from what the load began
  // with (the request, see IconSource), nothing else. Subclasses add their own pictures and fonts.
  virtual void LoadImage_Task(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme);
  // On the interface thread once the pictures are in AB_SKIN.
  virtual void LoadImage_Task_Terminate();

  void Select();
  void DeSelect();

  // Parameter values in use.
  std::string Command() const { return Param("CMD"); }
  std::string Caption() const { return Param("Caption"); }
  void SetCaption(std::string_view caption);
  std::string Param(std::string_view id) const;
  bool ImageLoaded() const;
  // The button's tile style, the menus' and bars' choice, and the tab strip's.
  void SetStyle(TDrawStyle style) { AB_STYLE = style; }

  TButtonState AB_State = bsNormal;
  TDrawStyle AB_STYLE = dsNone;
  ctrl::TSmartRect AB_RECT_ICON;
  ctrl::TSmartRect AB_RECT_TEXT;
  const gfx::TFont32* AB_FONT_N = nullptr;
  const gfx::TFont32* AB_FONT_H = nullptr;
  const gfx::TFont32* AB_FONT_S = nullptr;
  std::unique_ptr<ctrl::TSkinBuffer> AB_SKIN;
  bool abSelected = false;
  TOn_MouseUp fOn_MouseUp;
  bool abToggle = false;
  bool LoadingImage = false;

 protected:
  TActionButton() = default;

  // What the icon load reads on its worker: the button's parameters when the load started,
  // carried by the load's request.
  struct TIconSource {
    std::string Command;  // "CMD"
    std::string Image;    // "Image"
    std::string P1;       // "P1"
  };
  static TIconSource IconSource(const ctrl::TThemeRequest& request);
  // The icon file the theme offers for Source: "ButtonsTheme:\" + command + ".png", or the
  // "Image" when it names a PNG that exists (a path, or a name in "ButtonsTheme:\").
  static std::string ThemeIconPath(const TIconSource& source);
  // The font the owner's skin gives for the state, or none.
  const gfx::TFont32* OwnerFont(std::string_view id) const;
};

// The live button Control is or none (a control of another kind).
TActionButton* AsButton(ctrl::TSmartCtrl* control);

}  // namespace controls

/*
 * Runs a command button's life. On_Create sets its default size and parameters, and SetParams
 * applies a parameter string and starts the icon load. The theme task then calls On_LoadTheme on
 * its worker, and On_LoadThemeEnd, which moves the pictures into AB_SKIN and marks the image
 * loaded. LoadingImage spans that sequence, so a second load request is dropped until the first
 * ends. Arranging splits the control into an icon square at the left and a caption area after it.
 * Painting picks the owner's skin background, the icon and the caption by AB_STYLE and AB_State.
 */
#include "controls/NV_ActionButton.h"

#include "config/NV_Format.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_PathMacros.h"
#include "config/NV_System.h"
#include "controls/NV_MenuManager.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"
#include "holders/NV_ViewLink.h"

namespace controls {

namespace {

constexpr int kDragImageSize = 48;
constexpr int kTextGap = 5;    // between the icon and the caption
constexpr int kTextRight = 2;  // the caption stops short of the right edge
constexpr int kAutoPadding = 10;

// Matches ".png" anywhere in the text, and only in lower case.
bool IsPngName(std::string_view text) { return text.find(".png") != std::string_view::npos; }

}  // namespace

TActionButton* AsButton(ctrl::TSmartCtrl* control) {
  // Live is checked before the dynamic_cast, so a control that is no longer live is never cast.
  return ctrl::TSmartCtrl::Live(control) ? dynamic_cast<TActionButton*>(control) : nullptr;
}

TActionButton::~TActionButton() = default;

void TActionButton::On_Create() {
  TSmartCtrl::On_Create();
  // Random digits make each new button's id and default caption distinct until SetParams replaces
  // them.
  SC_ID = "Item." + config::RandomDigits();
  SC_POS = {-1, -1};
  SC_WIDTH = 28;
  SC_HEIGHT = 28;
  SC_VISIBLE = true;
  SC_ALIGN = ctrl::asLeft;
  SC_FIT_MODE = ctrl::fmBoth;
  AB_SKIN = std::make_unique<ctrl::TSkinBuffer>();
  ctrl::TCtrlParams& params = *Parts().Parameters;
  params.SetParam("Caption", std::string_view("Button:" + config::RandomDigits()), true);
  params.SetParam("CMD", "", true);
  params.SetParam("Dialog", "", true);
  params.SetParam("Image", "", true);
  // The flag is registered as a boolean before its first value is set; ImageLoaded reads it back
  // through StringToBool.
  params.RegisterParam("ctrl:ImageLoaded", ctrl::ptBoolean, {});
  params.SetParam("ctrl:ImageLoaded", false, false);
}

std::string TActionButton::Param(std::string_view id) const {
  const ctrl::TParamValue* value = Parts().Parameters->FindParam(id);
  return value != nullptr ? value->pvString : std::string();
}

void TActionButton::SetCaption(std::string_view caption) {
  Parts().Parameters->SetParam("Caption", caption, false);
}

bool TActionButton::ImageLoaded() const {
  const ctrl::TParamValue* value = Parts().Parameters->FindParam("ctrl:ImageLoaded");
  return value != nullptr && ctrl::TCtrlParams::StringToBool(value->pvBoolean);
}

void TActionButton::SetParams(std::string_view params) {
  // The base class takes the string first; an empty string then changes nothing more and starts no
  // icon load.
  TSmartCtrl::SetParams(params);
  if (params.empty()) return;
  const config::TParamString text{std::string(params)};
  ctrl::TCtrlParams& values = *Parts().Parameters;
  const std::string command = text.GetParam("CMD", "");
  // The command name is looked up in the locale's "Buttons" section and stands for itself when
  // untranslated. An explicit "Caption" wins over it.
  const std::string localized = config::Localized("Buttons", command, command);
  values.SetParam(
      "Caption",
      std::string_view(text.ParamExists("Caption") ? text.GetParam("Caption", "") : localized),
      false);
  // The current "Dialog" is the fallback, so a string without "Dialog" keeps the one already set.
  const std::string dialog = values.GetParam("Dialog", "", false);
  values.SetParam("Dialog", std::string_view(text.GetParam("Dialog", std::string_view(dialog))),
                  true);
  // Unlike "Dialog", a string without "Image" resets it to empty.
  values.SetParam("Image", std::string_view(text.GetParam("Image", "")), true);
  const std::string style = text.GetParam("Style", "");
  // Any other "Style", or none, leaves AB_STYLE as it was. dsTileAuto and dsResizeParams come only
  // through SetStyle.
  if (style == "None")
    AB_STYLE = dsNone;
  else if (style == "Icon")
    AB_STYLE = dsIcon;
  else if (style == "Tile")
    AB_STYLE = dsTile;
  // Each non-empty parameter change reloads the icon, since "CMD" and "Image" decide which file it
  // uses.
  LoadImage();
}

// ---- Icon ------------------------------------------------------------------------------------

void TActionButton::LoadImage() {
  // LoadingImage stays set until LoadImage_Task_Terminate, so calls made in between start nothing.
  if (LoadingImage) return;
  LoadingImage = true;
  // The flag is cleared before the load, so On_DrawImage draws no icon until the new pictures are
  // published.
  Parts().Parameters->SetParam("ctrl:ImageLoaded", false, false);
  LoadTheme();
}

std::string TActionButton::ThemeIconPath(const TIconSource& source) {
  // Example: command "Item.Copy" with no usable "Image" gives "ButtonsTheme:\Item.Copy.png".
  std::string file = "ButtonsTheme:\\" + source.Command + ".png";
  if (IsPngName(source.Image)) {
    const bool isPath =
        source.Image.find('\\') != std::string::npos || source.Image.find('/') != std::string::npos;
    const std::string candidate = isPath ? source.Image : "ButtonsTheme:\\" + source.Image;
    if (config::PathExists(config::ResolvePath(candidate), config::TPathKind::pkFile))
      file = candidate;
  }
  return file;
}

void TActionButton::FillThemeRequest(ctrl::TThemeRequest& request) const {
  // The values are copied into the request here, so the worker reads this snapshot instead of the
  // live parameters.
  request.Values["CMD"] = Command();
  request.Values["Image"] = Param("Image");
  request.Values["P1"] = Param("P1");
}

TActionButton::TIconSource TActionButton::IconSource(const ctrl::TThemeRequest& request) {
  return {request.Value("CMD"), request.Value("Image"), request.Value("P1")};
}

void TActionButton::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  LoadImage_Task(request, theme);
}

void TActionButton::LoadImage_Task(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  config::TResizeParams stretch;
  stretch.ResizeType = config::TResizeMode::rmStretch;
  // Stretching lets the one icon fill whatever rectangle On_DrawImage later asks for.
  theme.LoadImage(kIconID, ThemeIconPath(IconSource(request)), stretch);
}

void TActionButton::On_LoadThemeEnd(ctrl::TThemeResult& theme) {
  // Pictures reach the button's own skin before the base class and Terminate run, so the icon is
  // there once ImageLoaded turns true.
  theme.PublishPictures(*AB_SKIN);
  TSmartCtrl::On_LoadThemeEnd(theme);
  LoadImage_Task_Terminate();
}

void TActionButton::LoadImage_Task_Terminate() {
  Parts().Parameters->SetParam("ctrl:ImageLoaded", true, false);
  LoadingImage = false;
  ReDraw();
}

// ---- Layout and painting -----------------------------------------------------------------------

void TActionButton::On_Arrange() {
  TSmartCtrl::On_Arrange();
  const ctrl::TSmartRect& r = Parts().SC_RECT;
  // The icon starts as a square of the control's height at its left edge, then is clipped to the
  // control.
  AB_RECT_ICON.SetRect(r.Left(), r.Top(), r.Left() + r.Height(), r.Bottom(), false);
  if (AB_RECT_ICON.Right() > r.Right()) AB_RECT_ICON.Right(r.Right());
  if (AB_RECT_ICON.Bottom() > r.Bottom()) AB_RECT_ICON.Bottom(r.Bottom());
  // If clipping left it taller than wide, it becomes a square of its width, centred vertically.
  // Example: a 20-wide, 28-high control at top 0 gives side 20 and top (28 - 20) / 2 = 4.
  if (AB_RECT_ICON.Height() > AB_RECT_ICON.Width()) {
    const int side = AB_RECT_ICON.Width();
    const int top = r.Top() + (r.Height() - side) / 2;
    AB_RECT_ICON.SetRect(AB_RECT_ICON.Left(), top, AB_RECT_ICON.Right(), top + side, false);
  }
  // The caption runs from kTextGap past the icon to kTextRight short of the right edge.
  AB_RECT_TEXT.SetRect(AB_RECT_ICON.Right() + kTextGap, r.Top(), r.Right() - kTextRight, r.Bottom(),
                       false);
}

const gfx::TFont32* TActionButton::OwnerFont(std::string_view id) const {
  ctrl::TSkinBuffer* skin = Parts().SC_SKIN;
  // SC_SKIN is the owner's lent skin and may be absent. No skin, or no font of that id, gives
  // none.
  ctrl::TFontData* data = skin != nullptr ? skin->GetFontData(id) : nullptr;
  return data != nullptr ? &data->FD_FONT : nullptr;
}

void TActionButton::On_SetWidth(int& value) {
  TSmartCtrl::On_SetWidth(value);
  // Only dsTileAuto sizes itself; other styles keep the base class's width.
  if (AB_STYLE != dsTileAuto) return;
  const gfx::TFont32* font = OwnerFont("Tab.Normal");
  if (font == nullptr) font = OwnerFont("FontButtonNormal");
  // The width is the caption width plus a square icon of the button's height plus padding.
  // Example: caption 60, height 28 gives 60 + 28 + 10 = 98.
  value = config::TextWidthOf(Caption(), font) + SC_HEIGHT + kAutoPadding;
}

void TActionButton::On_Paint(gfx::TBitmap32& target) {
  if (AB_STYLE == dsNone) return;
  // A selected button paints as selected, whatever its hover state.
  if (abSelected) AB_State = bsSelected;
  if (ctrl::TSkinBuffer* skin = Parts().SC_SKIN) {
    const gfx::TFont32* ownFont = nullptr;
    const char* image = nullptr;
    const char* font = nullptr;
    // bsPressed has no skin image, so neither background nor skin font is applied for it.
    switch (AB_State) {
      case bsNormal:
        ownFont = AB_FONT_N, image = "ButtonNormal", font = "FontButtonNormal";
        break;
      case bsHot:
        ownFont = AB_FONT_H, image = "ButtonHot", font = "FontButtonHot";
        break;
      case bsSelected:
        ownFont = AB_FONT_S, image = "ButtonSelected", font = "FontButtonSelected";
        break;
      case bsPressed:
        break;
    }
    if (image != nullptr) {
      // The button's own font goes onto the target first, then AssignFont applies the skin's font
      // for the state.
      if (ownFont != nullptr) target.Font() = *ownFont;
      skin->DrawImage(image, target, SC_POS.X, SC_POS.Y, SC_WIDTH, SC_HEIGHT, true);
      skin->AssignFont(font, target);
    }
  }
  const gfx::TRect icon = AB_RECT_ICON.AsRect();
  switch (AB_STYLE) {
    case dsIcon:
      On_DrawImage(target, icon.Left, icon.Top, icon.Right - icon.Left, icon.Bottom - icon.Top);
      break;
    case dsTile:
    case dsTileAuto:
      On_DrawImage(target, icon.Left, icon.Top, icon.Right - icon.Left, icon.Bottom - icon.Top);
      On_DrawText(target, AB_RECT_TEXT.AsRect(), Caption());
      break;
    // dsResizeParams stretches the icon over the whole control instead of the icon rectangle, with
    // no caption.
    case dsResizeParams:
      On_DrawImage(target, SC_POS.X, SC_POS.Y, SC_WIDTH, SC_HEIGHT);
      break;
    case dsNone:
      break;
  }
}

void TActionButton::On_DrawImage(gfx::TBitmap32& dest, int x, int y, int width, int height) {
  // Nothing is drawn before the load has published the icon, nor into an empty rectangle.
  if (!SC_VISIBLE || !ImageLoaded() || width <= 0 || height <= 0) return;
  AB_SKIN->DrawImage(kIconID, dest, x, y, width, height, true);
}

void TActionButton::On_DrawText(gfx::TBitmap32& dest, const gfx::TRect& rect,
                                const std::string& text) {
  // A caption area 3 pixels wide or less is skipped.
  if (!SC_VISIBLE || rect.Right - rect.Left <= 3) return;
  gfx::TTextFormat format;
  format.VCenter = true;
  format.EndEllipsis = true;
  // An optional "Caption.Center" parameter centres the caption; otherwise the format's default
  // alignment stays.
  if (Parts().Parameters->GetParam("Caption.Center", false, false))
    format.Align = gfx::TTextAlign::taCenter;
  gfx::TextRect(dest, rect, text, format);
}

void TActionButton::On_DrawDragImage(gfx::TBitmap32& image) {
  // The drag image is a cleared 48-pixel square with the icon stretched over it, set to blend when
  // drawn.
  image.SetSize(kDragImageSize, kDragImageSize);
  image.Clear();
  On_DrawImage(image, 0, 0, kDragImageSize, kDragImageSize);
  image.SetDrawMode(gfx::TDrawMode::dmBlend);
}

// ---- Pointer -----------------------------------------------------------------------------------

void TActionButton::On_Enter(int x, int y) {
  TSmartCtrl::On_Enter(x, y);
  AB_State = bsHot;
  // With a view link, the view is invalidated through InvalidateGL instead of ReDraw.
  if (data::TViewLink* view = Context().Commands)
    view->InvalidateGL();
  else
    ReDraw();
}

void TActionButton::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  AB_State = bsNormal;
  ReDraw();
}

ctrl::TSmartCtrl* TActionButton::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                            int x, int y) {
  // The base class handles the release first. Its result decides whether a right click may open
  // the button's own "Menu".
  ctrl::TSmartCtrl* handled = TSmartCtrl::On_MouseUp(button, shift, x, y);
  // A toggle button flips its selection on every release, whichever mouse button it is.
  if (abToggle) abSelected ? DeSelect() : Select();
  if (button == ctrl::TMouseButton::mbRight && handled == nullptr) {
    const std::string menu = Param("Menu");
    if (!menu.empty()) PopUpMenu(Context(), this, {menu});
  }
  // An observer, when set, answers instead of the base result.
  if (fOn_MouseUp) return fOn_MouseUp(*this, button, shift, x, y);
  return handled;
}

void TActionButton::Select() {
  abSelected = true;
  AB_State = bsSelected;
  ReDraw();
}

void TActionButton::DeSelect() {
  abSelected = false;
  AB_State = bsNormal;
  ReDraw();
}

}  // namespace controls

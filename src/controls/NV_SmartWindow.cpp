/*
 * Implements the skinned floating window. Static rules pick the resize band under a point, its
 * cursor and the rect an "Align" value gives against the owner. Creation hides the window, sizes
 * it 500 by 300 at (100, 100), sets it centred and adds a close button. Placement runs on every
 * resize and show: centred on the owner when "Center" is set, else by "Align". Arrange pins the
 * close button to the top right, moves every child to the window's position plus its stored
 * "Position.X" and "Position.Y", and sets the caption rect that paint draws into. Pointer handling
 * asks the control manager to start a resize when the left button goes down in a band, and keeps
 * the screen cursor in step with the band under the pointer.
 */
#include "controls/NV_SmartWindow.h"

#include <climits>

#include "config/NV_Entries.h"
#include "controls/NV_ActionButton.h"
#include "controls/NV_ButtonManager.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"

namespace controls {

namespace {

constexpr const char* kSection = "SmartWindow";
constexpr const char* kCloseButton =
    "CMD(Int.Window.Close), ID(Window.Close), Align(None), Style(Icon), "
    "Image(ControlThemePath:\\SmartWindow\\Button.Close.png)";
constexpr int kCaptionInset = 20;  // each side of the caption when the theme gives none

// Reads an integer parameter through ExistingParts and Parameters.Existing() first, so a control
// with neither, or without the parameter, yields Fallback; it takes pvIntegerDef, where SizeLimit
// takes pvInteger.
int PersistentInteger(const ctrl::TSmartCtrl& control, std::string_view id, int fallback) {
  const ctrl::TCtrlParams* params =
      control.ExistingParts() != nullptr ? control.Parts().Parameters.Existing() : nullptr;
  const ctrl::TParamValue* value = params != nullptr ? params->FindParam(id) : nullptr;
  return value != nullptr ? value->pvIntegerDef : fallback;
}

const gfx::TFont32& DefaultCaptionFont() {
  // Built once, on the first paint with no themed caption font, from the default font spec; every
  // later call returns the same object.
  static const gfx::TFont32 font = [] {
    gfx::TFont32 made;
    config::ApplyFontSpec(made, TSmartWindow::kDefaultCaptionFont);
    return made;
  }();
  return font;
}

}  // namespace

// ---- The rules ---------------------------------------------------------------------------------

std::optional<ctrl::TResizeDirection> TSmartWindow::ResizeBandAt(const gfx::TRect& rect, int x,
                                                                 int y) {
  // The right band excludes both ends while the other bands include them; for a window from (100,
  // 100) to (600, 400), x from 591 to 599 is in the right band and y from 390 to 400 is in the
  // bottom band.
  const bool inRight = rect.Right - kResizeBand < x && x < rect.Right;
  const bool inBottom = rect.Bottom - kResizeBand <= y && y <= rect.Bottom;
  // Bottom-right is the only corner detected; elsewhere the assignments below run in order, so top
  // wins over bottom and left wins over right when a small window's bands overlap.
  if (inRight && inBottom) return ctrl::rdBotRight;
  std::optional<ctrl::TResizeDirection> band;
  if (inRight) band = ctrl::rdRight;
  if (rect.Left <= x && x <= rect.Left + kResizeBand) band = ctrl::rdLeft;
  if (inBottom) band = ctrl::rdBot;
  if (rect.Top <= y && y <= rect.Top + kResizeBand) band = ctrl::rdTop;
  return band;
}

platform::TCursorKind TSmartWindow::BandCursor(ctrl::TResizeDirection direction) {
  switch (direction) {
    case ctrl::rdLeft:
    case ctrl::rdRight:
      return platform::TCursorKind::ckSizeWE;
    case ctrl::rdTop:
    case ctrl::rdBot:
      return platform::TCursorKind::ckSizeNS;
    case ctrl::rdTopRight:
    case ctrl::rdBotLeft:
      return platform::TCursorKind::ckSizeNESW;
    case ctrl::rdTopLeft:
    case ctrl::rdBotRight:
      return platform::TCursorKind::ckSizeNWSE;
  }
  // Reached only for a value outside the listed enumerators.
  return platform::TCursorKind::ckDefault;
}

gfx::TRect TSmartWindow::AlignedRect(std::string_view align, const gfx::TRect& rect,
                                     const gfx::TRect& owner) {
  const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
  const int ownerW = owner.Right - owner.Left, ownerH = owner.Bottom - owner.Top;
  // "Top" and "Bottom" keep the window's height and span the owner's width, "Left" keeps its width
  // and spans the owner's height; "None" and any other value return Rect unchanged, which
  // PlaceForOwner treats as nothing to do.
  if (align == "Parent") return owner;
  if (align == "Top") return {owner.Left, owner.Top, owner.Left + ownerW, owner.Top + h};
  if (align == "Bottom") return {owner.Left, owner.Bottom - h, owner.Left + ownerW, owner.Bottom};
  if (align == "Left") return {owner.Left, owner.Top, owner.Left + w, owner.Top + ownerH};
  return rect;
}

// ---- Creation and theme ------------------------------------------------------------------------

TSmartWindow::~TSmartWindow() {
  // The children draw with this window's skin: they go before it does.
  for (const auto& list : Lists()) list->Clear();
}

// The lists are added here so that swButtons exists before the close button goes into it; the
// window starts hidden, 500 by 300 at (100, 100), with "Center" set.
void TSmartWindow::On_Create() {
  TSmartCtrl::On_Create();
  UseOwnSkin();
  swItems = &AddList("Items");
  swButtons = &AddList("Items");
  LoadTheme();
  SC_CAN_MOVE = true;
  SC_VISIBLE = false;
  SC_ALIGN = ctrl::asNone;
  SetWidth(500);
  SetHeight(300);
  SC_POS = {100, 100};
  ctrl::TCtrlParams& params = *Parts().Parameters;
  params.SetParam("Align", "None", true);
  params.SetParam("Center", true, true);
  params.SetParam("Window.Caption", kDefaultCaption, true);
  // When CreateButton returns null the window has no close button, and CloseButton then returns
  // null.
  if (std::unique_ptr<TActionButton> close = TButtonManager::CreateButton(this, kCloseButton)) {
    close->SetWidth(kCloseWidth);
    close->SetHeight(kCloseHeight);
    Item_Add(std::move(close), *swButtons, -1);
  }
}

void TSmartWindow::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  theme.LoadStandardBackground(kSection, "ControlThemePath:\\SmartWindow\\ControlBack.png");
  theme.LoadFont(kCaptionFont, request.ThemeData(), kSection, kCaptionFont, kDefaultCaptionFont);
  theme.LoadRect("TextRect", request.ThemeData(), kSection, kCaptionFont,
                 "Left(2), Top(2), Right(2), Bottom(2)");
}

// ---- Title and children -------------------------------------------------------------------------

std::string TSmartWindow::Title() const {
  return Parts().Parameters->GetParam("Window.Caption", "Window", false);
}

void TSmartWindow::SetTitle(std::string_view title) {
  Parts().Parameters->SetParam("Window.Caption", title, true);
  ReDraw();
}

void TSmartWindow::SetChildPosition(ctrl::TSmartCtrl& child, int x, int y) {
  child.Parts().Parameters->SetParam("Position.X", x, true);
  child.Parts().Parameters->SetParam("Position.Y", y, true);
}

// The offset is stored as parameters first, so each later PlaceChildren keeps it, then the child
// is moved at once to the window's position plus the offset; a null child adds nothing.
ctrl::TSmartCtrl* TSmartWindow::AddChild(std::unique_ptr<ctrl::TSmartCtrl> child, int x, int y) {
  if (!child) return nullptr;
  SetChildPosition(*child, x, y);
  ctrl::TSmartCtrl* added = Item_Add(std::move(child), *swItems, -1);
  if (added != nullptr) added->SetPosition({SC_POS.X + x, SC_POS.Y + y});
  return added;
}

TActionButton* TSmartWindow::CloseButton() const {
  // The close button is taken to be the first control of swButtons.
  return swButtons != nullptr && swButtons->Count() > 0 ? AsButton(swButtons->Control(0)) : nullptr;
}

ctrl::TSmartCtrl* TSmartWindow::Owner() const {
  // The owner is used when Live accepts it, else the parent, else null, in which case
  // PlaceForOwner does nothing.
  if (ctrl::TSmartCtrl* owner = Parts().SC_OWNER.Get(); Live(owner)) return owner;
  ctrl::TSmartCtrl* parent = Parts().SC_PARENT;
  return Live(parent) ? parent : nullptr;
}

// ---- Size and place -----------------------------------------------------------------------------

int TSmartWindow::SizeLimit(std::string_view name, int fallback) const {
  const ctrl::TParamValue* value = Parts().Parameters->FindParam(name);
  return value != nullptr ? value->pvInteger : fallback;
}

// The largest window is the main view, which the work area of its monitor holds.
void TSmartWindow::On_SetWidth(int& value) {
  const ctrl::TCtrlManager* manager = Context().Controls;
  // Without a manager or a positive parent width the maximum falls back to INT_MAX; with a
  // 1600-pixel main view and no "Width.Max", a request of 2000 becomes 1600, and a request of 30
  // with no "Width.Min" becomes 50.
  const int screen =
      manager != nullptr && manager->CM_PARENT_W > 0 ? manager->CM_PARENT_W : INT_MAX;
  const int requested = value;
  // Both checks compare the request as it came in, not the value the first check may already have
  // changed.
  if (SizeLimit("Width.Min", kSmallestSide) >= requested)
    value = SizeLimit("Width.Min", kSmallestSide);
  if (requested >= SizeLimit("Width.Max", screen)) value = SizeLimit("Width.Max", screen);
  TSmartCtrl::On_SetWidth(value);
}

void TSmartWindow::On_SetHeight(int& value) {
  const ctrl::TCtrlManager* manager = Context().Controls;
  const int screen =
      manager != nullptr && manager->CM_PARENT_H > 0 ? manager->CM_PARENT_H : INT_MAX;
  const int requested = value;
  if (SizeLimit("Height.Min", kSmallestSide) >= requested)
    value = SizeLimit("Height.Min", kSmallestSide);
  if (requested >= SizeLimit("Height.Max", screen)) value = SizeLimit("Height.Max", screen);
  TSmartCtrl::On_SetHeight(value);
}

void TSmartWindow::PlaceForOwner() {
  const ctrl::TSmartCtrl* owner = Owner();
  if (owner == nullptr) return;
  if (Parts().Parameters->GetParam("Center", false, false)) {
    // Centres from the difference of the sizes alone: an owner 800 wide and a window 500 wide give
    // an X of 150.
    SetPosition({(owner->SC_WIDTH - SC_WIDTH) / 2, (owner->SC_HEIGHT - SC_HEIGHT) / 2});
    return;
  }
  const gfx::TRect ownerRect{owner->SC_POS.X, owner->SC_POS.Y, owner->SC_POS.X + owner->SC_WIDTH,
                             owner->SC_POS.Y + owner->SC_HEIGHT};
  const gfx::TRect own{SC_POS.X, SC_POS.Y, SC_POS.X + SC_WIDTH, SC_POS.Y + SC_HEIGHT};
  const gfx::TRect placed =
      AlignedRect(Parts().Parameters->GetParam("Align", "None", false), own, ownerRect);
  // Nothing is set when the alignment leaves the window where and as big as it is.
  if (placed == own) return;
  SetWidth(placed.Right - placed.Left);
  SetHeight(placed.Bottom - placed.Top);
  SetPosition({placed.Left, placed.Top});
}

void TSmartWindow::On_Resize(int w, int h) {
  TSmartCtrl::On_Resize(w, h);
  PlaceForOwner();
}

void TSmartWindow::On_Show() {
  TSmartCtrl::On_Show();
  PlaceForOwner();
}

void TSmartWindow::On_Arrange() {
  TSmartCtrl::On_Arrange();
  // A hidden window places neither its children nor its caption rect.
  if (!SC_VISIBLE) return;
  if (TActionButton* close = CloseButton())
    SetChildPosition(*close, SC_WIDTH - close->SC_WIDTH - kCloseInset, kCloseInset);
  PlaceChildren();
  // The caption lies in the band above the content (the top inset), inside the theme's insets.
  const auto inset = [this](const char* side) {
    return PersistentInteger(*this, side, kCaptionInset);
  };
  // Each inset is a "TextRect" parameter or 20; at (100, 100), 500 wide with a top inset of 50 and
  // no parameters, the caption rect runs from (120, 120) to (580, 130).
  swCaptionRect.SetRect(SC_POS.X + inset("TextRect.Left"), SC_POS.Y + inset("TextRect.Top"),
                        SC_POS.X + SC_WIDTH - inset("TextRect.Right"),
                        SC_POS.Y + Parts().SC_OFFSET_TOP - inset("TextRect.Bottom"), true);
}

void TSmartWindow::PlaceChildren() {
  // Covers every list, the close button included, through a snapshot of weak references, skipping
  // any that Get returns null for; a child without stored offsets lands on the window's top-left
  // corner.
  for (const auto& list : Lists())
    for (const ctrl::Weak<TSmartCtrl>& each : list->Snapshot())
      if (TSmartCtrl* child = each.Get())
        child->SetPosition({SC_POS.X + PersistentInteger(*child, "Position.X", 0),
                            SC_POS.Y + PersistentInteger(*child, "Position.Y", 0)});
}

// ---- Painting -----------------------------------------------------------------------------------

void TSmartWindow::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  TSmartCtrl::On_Paint(target);
  // The themed caption font of the window's own skin is used when present, else the built-in
  // default; the caption is centred and cut with an ellipsis when too long.
  const ctrl::TFontData* font = OwnSkin().GetFontData(kCaptionFont);
  target.Font() = font != nullptr ? font->FD_FONT : DefaultCaptionFont();
  gfx::TTextFormat format;
  format.Align = gfx::TTextAlign::taCenter;
  format.EndEllipsis = true;
  gfx::TextRect(target, swCaptionRect.AsRect(),
                Parts().Parameters->GetParam("Window.Caption", kDefaultCaption, false), format);
}

// ---- Pointer ------------------------------------------------------------------------------------

void TSmartWindow::SetScreenCursor(platform::TCursorKind kind) const {
  ctrl::TCtrlManager* manager = Context().Controls;
  // The cursor changes only when there is a manager with a CM_PARENT.
  if (manager != nullptr && manager->CM_PARENT != nullptr) manager->CM_PARENT->SetCursor(kind);
}

ctrl::TSmartCtrl* TSmartWindow::On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                             int x, int y) {
  // The base dispatch can destroy this window, so the weak reference is checked before any member
  // is read again.
  ctrl::Weak<TSmartCtrl> life(this);
  ctrl::TSmartCtrl* child = TSmartCtrl::On_MouseDown(button, shift, x, y);
  // A press taken by a child goes back unchanged, as does any press when the window is gone or
  // hidden.
  if (child != nullptr || life.Get() == nullptr || !SC_VISIBLE) return child;
  // A press on the window itself: the manager moves it, or resizes it from a band.
  if (swSizeable && button == ctrl::TMouseButton::mbLeft)
    if (const auto band =
            ResizeBandAt({SC_POS.X, SC_POS.Y, SC_POS.X + SC_WIDTH, SC_POS.Y + SC_HEIGHT}, x, y))
      if (ctrl::TCtrlManager* manager = Context().Controls) manager->StartResizing(*band);
  // Any press on the visible window returns the window itself, whether or not a resize was
  // started; a resize needs swSizeable, the left button and a band under the pointer.
  return this;
}

ctrl::TSmartCtrl* TSmartWindow::On_MouseMove(ctrl::TShiftState shift, int x, int y) {
  ctrl::Weak<TSmartCtrl> life(this);
  ctrl::TSmartCtrl* child = TSmartCtrl::On_MouseMove(shift, x, y);
  // A non-sizeable window leaves the cursor alone; otherwise a band sets its cursor, and leaving
  // every band restores the default only once, through NeedChangeCursor.
  if (life.Get() == nullptr || !swSizeable) return child;
  const auto band =
      ResizeBandAt({SC_POS.X, SC_POS.Y, SC_POS.X + SC_WIDTH, SC_POS.Y + SC_HEIGHT}, x, y);
  if (band) {
    SetScreenCursor(BandCursor(*band));
    NeedChangeCursor = true;
  } else if (NeedChangeCursor) {
    SetScreenCursor(platform::TCursorKind::ckDefault);
    NeedChangeCursor = false;
  }
  return child;
}

void TSmartWindow::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  // Leaving always restores the default cursor, whatever band the pointer left from.
  SetScreenCursor(platform::TCursorKind::ckDefault);
  NeedChangeCursor = false;
}

void TSmartWindow::Close() {
  // Hiding, resetting the manager and redrawing all come before the removal, since the window may
  // be destroyed by it.
  SC_VISIBLE = false;
  if (ctrl::TCtrlManager* manager = Context().Controls) manager->Reset();
  ReDraw();
  if (ctrl::TControlList* list = Parts().scParentList) list->RemoveControl(SC_ID);
  // The window may be gone here.
}

}  // namespace controls

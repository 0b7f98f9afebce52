/*
 * Implements the shared base of the three item bars and each bar's layout. The base adds the
 * "Items" child list and gives buttons the bar's own skin. A TItemStrip, made once, loads the
 * items, takes drops and handles Ctrl drags and removal; the bar passes it the pointer, notify and
 * drop events. Each bar's On_Arrange sizes its items and calls PrepareItems to turn their sides
 * into ones along the bar. It then calls PlaceGroups, which lays a leading group from the start
 * and a trailing group back from the end. Horizontal bars fix their height in On_Resize; the
 * action bar fixes its width and, when centred, its height from its visible items.
 */
#include "controls/NV_ItemBars.h"

#include <algorithm>
#include <array>

#include "config/NV_Entries.h"
#include "controls/NV_ActionButton.h"
#include "controls/NV_MenuManager.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"

namespace controls {

namespace {

// True only when AsButton yields an item and that item passes ClassIs<TActionButton>; only such
// items get the icon style, the bar's skin, tips and, on the quick bar, the square button size.
bool IsButton(ctrl::TSmartCtrl* item) {
  TActionButton* button = AsButton(item);
  return button != nullptr && button->ClassIs<TActionButton>();
}

// A view context without a control manager makes this do nothing.
void ResizeView(const ctrl::TViewContext& context) {
  if (ctrl::TCtrlManager* manager = context.Controls) manager->Resize();
}

}  // namespace

TItemBar::~TItemBar() = default;

// ---- Creation, theme and items
// -------------------------------------------------------------------

void TItemBar::On_Create() {
  TSmartCtrl::On_Create();
  // The first list added is List(0), which Items() returns, so it must exist before any item is
  // loaded or arranged.
  AddList("Items");
  // Gives the bar the skin that OwnSkin() returns; Item_Add and PrepareItems hand it to every
  // button.
  UseOwnSkin();
  SC_CAN_ACCEPT = true;
}

void TItemBar::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  const std::string& section = request.ID;  // the bar's own, given at creation
  theme.LoadStandardBackground(section, "ControlThemePath:\\" + section + "\\ControlBack.png");
  config::TResizeParams params;
  config::LoadResizeParams(request.ThemeData(), section, "Image(Item.Back)", "DrawMode(stretch)",
                           params);
  theme.LoadImage("ButtonHot", "ControlThemePath:\\" + section + "\\ItemBack.png", params);
}

void TItemBar::On_LoadThemeEnd(ctrl::TThemeResult& theme) {
  const ctrl::TCtrlParts& parts = Parts();
  // The offsets are copied before the base call so that a change made by the newly loaded theme
  // can be seen; when all four are unchanged the view is not resized.
  const std::array<int, 4> offsets{parts.SC_OFFSET_LEFT, parts.SC_OFFSET_TOP, parts.SC_OFFSET_RIGHT,
                                   parts.SC_OFFSET_BOTTOM};
  TSmartCtrl::On_LoadThemeEnd(theme);
  // The bar's size follows its offsets, which come with the theme on a worker, often after the
  // view was arranged: the view makes room for the bar again.
  if (offsets != std::array<int, 4>{parts.SC_OFFSET_LEFT, parts.SC_OFFSET_TOP,
                                    parts.SC_OFFSET_RIGHT, parts.SC_OFFSET_BOTTOM})
    ResizeView(Context());
}

void TItemBar::LoadItems() {
  // The strip is made once and takes ItemsSection() and Vertical() as they are then, so the
  // subclass must set SC_ID first. The context is passed as a function, so the strip reads the
  // current one at each use. Every call, the first included, reloads the section.
  if (!FStrip)
    FStrip = std::make_unique<TItemStrip>(
        *this, [this]() -> const ctrl::TViewContext& { return Context(); }, Items(), ItemsSection(),
        Vertical());
  FStrip->Load();
}

ctrl::TSmartCtrl* TItemBar::Item_Add(std::unique_ptr<ctrl::TSmartCtrl> item,
                                     ctrl::TControlList& list, int idx) {
  ctrl::TSmartCtrl* added = TSmartCtrl::Item_Add(std::move(item), list, idx);
  // Buttons added later get the same icon style and skin that PrepareItems gives those already
  // present, so they look alike before the next arrangement.
  if (TActionButton* button = IsButton(added) ? AsButton(added) : nullptr) {
    button->SetStyle(dsIcon);
    button->SetSkin(&OwnSkin());
  }
  return added;
}

// ---- Layout ------------------------------------------------------------------------------------

ctrl::TAlignSide TItemBar::AlongBar(ctrl::TAlignSide side) const {
  // Example: on the vertical action bar an item asked for asRight becomes asBot and so joins the
  // trailing group; on a horizontal bar asTop becomes asLeft. Any other side is returned
  // unchanged.
  if (Vertical()) {
    if (side == ctrl::asLeft) return ctrl::asTop;
    if (side == ctrl::asRight) return ctrl::asBot;
  } else {
    if (side == ctrl::asTop) return ctrl::asLeft;
    if (side == ctrl::asBot) return ctrl::asRight;
  }
  return side;
}

bool TItemBar::Trailing(const ctrl::TSmartCtrl& item) const {
  // Only the end side of the bar counts as trailing; an item with any other side is placed in the
  // leading group.
  return item.SC_ALIGN == (Vertical() ? ctrl::asBot : ctrl::asRight);
}

void TItemBar::PrepareItems() {
  for (int i = 0; i < Items().Count(); ++i) {
    ctrl::TSmartCtrl* item = Items().Control(i);
    if (!ctrl::TSmartCtrl::Live(item)) continue;
    // The index is the item's position in the whole list, dead entries included, so it can differ
    // from the number of live items before it.
    item->Parts().Parameters->SetParam("ctrl:Index", i, false);
    if (TActionButton* button = IsButton(item) ? AsButton(item) : nullptr) {
      button->SetStyle(dsIcon);
      button->SetSkin(&OwnSkin());
    }
    item->SC_ALIGN = AlongBar(item->SC_ALIGN);
  }
}

// Ignores the item: the base puts every item on the inner rectangle's left edge on a vertical bar
// and on its top edge on a horizontal one.
int TItemBar::Across(const ctrl::TSmartCtrl&) const {
  const ctrl::TSmartRect& r = Parts().SC_RECT;
  return Vertical() ? r.Left() : r.Top();
}

void TItemBar::PlaceGroups(const std::function<bool(const ctrl::TSmartCtrl&)>& fits) {
  const ctrl::TSmartRect& r = Parts().SC_RECT;
  const int spacing = Options().ItemSpacing;
  ctrl::TSmartCtrl* lastLeading = nullptr;
  ctrl::TSmartCtrl* lastTrailing = nullptr;
  for (int i = 0; i < Items().Count(); ++i) {
    ctrl::TSmartCtrl* item = Items().Control(i);
    if (!ctrl::TSmartCtrl::Live(item)) continue;
    const bool trailing = Trailing(*item);
    // Each group is chained from its last item that stayed visible. Example on a horizontal bar
    // with inner left 10, right 300, spacing 4 and 24-pixel items: leading items go to x 10, 38,
    // 66; trailing ones to 276, 248.
    ctrl::TSmartCtrl* previous = trailing ? lastTrailing : lastLeading;
    const int size = Vertical() ? item->SC_HEIGHT : item->SC_WIDTH;
    int along = 0;
    if (previous == nullptr)
      along = trailing ? (Vertical() ? r.Bottom() : r.Right()) - size
                       : (Vertical() ? r.Top() : r.Left());
    else if (trailing)
      along = (Vertical() ? previous->SC_POS.Y : previous->SC_POS.X) - spacing - size;
    else
      along = (Vertical() ? previous->SC_POS.Y + previous->SC_HEIGHT
                          : previous->SC_POS.X + previous->SC_WIDTH) +
              spacing;
    // Every item is first shown and placed, then tested, and the first item of a group is kept
    // even when it does not fit. A rejected item is hidden and not recorded as last, so the next
    // one is tried at the same place and a smaller one may still fit.
    item->SC_VISIBLE = true;
    item->SetPosition(Vertical() ? gfx::TPoint{Across(*item), along}
                                 : gfx::TPoint{along, Across(*item)});
    if (previous != nullptr && !fits(*item)) {
      item->SC_VISIBLE = false;
      continue;
    }
    (trailing ? lastTrailing : lastLeading) = item;
  }
}

// ---- Pointer, tips and menus --------------------------------------------------------------------

void TItemBar::On_Enter(int x, int y) {
  TSmartCtrl::On_Enter(x, y);
  ctrl::TCtrlManager* manager = Context().Controls;
  // While a drag is under way, the manager is told "TipPopDown" as the pointer comes onto the bar.
  if (manager != nullptr && manager->Dragging()) manager->Notify("TipPopDown");
}

void TItemBar::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  // Tips are popped down only when hints are on, just as Item_Enter pops them up only then.
  if (TSmartTip* tip = TopSmartTip(Context()); tip != nullptr && Options().ShowHint) tip->PopDown();
}

void TItemBar::Item_Enter(ctrl::TSmartCtrl* item, int x, int y) {
  TSmartCtrl::Item_Enter(item, x, y);
  if (!Options().ShowHint || !IsButton(item)) return;
  // Only buttons get a tip, showing their caption at the item.
  if (TSmartTip* tip = TopSmartTip(Context())) tip->PopUp(item, AsButton(item)->Caption());
}

void TItemBar::Item_Leave(ctrl::TSmartCtrl* item, int x, int y) {
  TSmartCtrl::Item_Leave(item, x, y);
  if (TSmartTip* tip = TopSmartTip(Context()); tip != nullptr && Options().ShowHint) tip->PopDown();
}

ctrl::TSmartCtrl* TItemBar::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                       int y) {
  // The base handler may destroy the bar; the weak pointer shows that, and then nothing more of
  // this object is touched.
  ctrl::Weak<TSmartCtrl> life(this);
  ctrl::TSmartCtrl* handled = TSmartCtrl::On_MouseUp(button, shift, x, y);
  if (life.Get() == nullptr || button != ctrl::TMouseButton::mbRight) return handled;
  // A plain right click opens the bar's menu, keyed by SC_ID, only when no item handled it. A Ctrl
  // + right click goes to the strip, whatever handled it.
  if (!shift.Ctrl()) {
    if (handled == nullptr)
      if (TMenuManager* menus = Context().Menus) menus->PopUpMenu(x, y, {SC_ID});
    return handled;
  }
  if (FStrip) FStrip->OfferRemoval(x, y);
  return handled;
}

ctrl::TSmartCtrl* TItemBar::On_MouseMove(ctrl::TShiftState shift, int x, int y) {
  ctrl::TSmartCtrl* handled = TSmartCtrl::On_MouseMove(shift, x, y);
  // Every move is passed on with its shift state, so the strip can follow a drag made with Ctrl.
  if (FStrip) FStrip->DragWithCtrl(shift, x, y);
  return handled;
}

void TItemBar::On_Notify(const ctrl::TEventObject& event) {
  TSmartCtrl::On_Notify(event);
  // RemovalAsked gives an empty identifier for events it does not treat as a removal request; the
  // strip is told only after RemoveItem succeeds.
  const std::string id = FStrip ? FStrip->RemovalAsked(event) : std::string();
  if (!id.empty() && RemoveItem(id)) FStrip->Removed(id);
}

// ---- Drops
// ---------------------------------------------------------------------------------------

ctrl::TSmartCtrl* TItemBar::On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                    int y, ctrl::TDragData& dragData) {
  // Items get the drop first; the bar answers for it by returning itself only when none took it
  // and the strip accepted it.
  ctrl::TSmartCtrl* taken = TSmartCtrl::On_Drop(button, shift, x, y, dragData);
  if (taken != nullptr || !FStrip) return taken;
  return FStrip->Drop(dragData, x, y) ? this : nullptr;
}

// ---- Sizes
// ----------------------------------------------------------------------------------------

void TItemBar::On_Resize(int w, int h) {
  // Horizontal bars force their height from the item size and the offsets: ItemSize 24 with
  // offsets 3 and 3 gives 30. The action bar's width is fixed in On_SetWidth instead.
  if (!Vertical())
    SC_HEIGHT = Options().ItemSize + Parts().SC_OFFSET_TOP + Parts().SC_OFFSET_BOTTOM;
  TSmartCtrl::On_Resize(w, h);
}

// ---- The quick bar
// ----------------------------------------------------------------------------------

const config::TBarOptions& TQuickBar::Options() const { return config::Options()->QuickBar; }

void TQuickBar::On_Create() {
  TItemBar::On_Create();
  // SC_ID must be set before LoadItems, because the strip takes ItemsSection(), here
  // "QuickBar.Items", when it is made.
  SC_ID = "QuickBar";
  SC_ALIGN = ctrl::asTop;
  SC_FIT_MODE = ctrl::fmBoth;
  SC_WIDTH = 300;
  Parts().Parameters->SetParam("Menu", "QuickBar", true);
  // Only the item size; On_Resize adds the top and bottom offsets.
  SC_HEIGHT = Options().ItemSize;
  LoadTheme();
  LoadItems();
}

void TQuickBar::On_Arrange() {
  TSmartCtrl::On_Arrange();
  PrepareItems();
  const ctrl::TSmartRect& r = Parts().SC_RECT;
  const int size = Options().ItemSize;
  const int spacing = Options().ItemSpacing;
  int trailingWidth = 0;
  for (int i = 0; i < Items().Count(); ++i) {
    ctrl::TSmartCtrl* item = Items().Control(i);
    if (!ctrl::TSmartCtrl::Live(item)) continue;
    if (IsButton(item)) {
      item->SC_WIDTH = size;
      item->SC_HEIGHT = size;
    }
    // Visibility here is the one left by the previous arrangement, because PlaceGroups shows each
    // item again only later. Each visible trailing item reserves its width plus one spacing.
    if (item->SC_VISIBLE && Trailing(*item)) trailingWidth += spacing + item->SC_WIDTH;
  }
  // Trailing items stay while they start at or right of the inner left edge; leading ones stay
  // while they end before the room kept for the trailing group. Example: right 300, two visible
  // 24-pixel trailing items and spacing 4 reserve 56, so a leading item must end by 244.
  PlaceGroups([&](const ctrl::TSmartCtrl& item) {
    return Trailing(item) ? item.SC_POS.X >= r.Left()
                          : r.Right() - trailingWidth >= item.SC_POS.X + item.SC_WIDTH;
  });
}

// ---- The path bar
// ----------------------------------------------------------------------------------

const config::TBarOptions& TPathBar::Options() const { return config::Options()->PathBar; }

void TPathBar::On_Create() {
  TItemBar::On_Create();
  SC_ID = "PathBar";
  SC_ALIGN = ctrl::asBot;
  SC_HEIGHT = Options().ItemSize;
  LoadTheme();
  LoadItems();
}

int TPathBar::StretchWidth(int free, int count, int minWidth) {
  // With no stretching items the minimum is returned. Example: 300 free for 2 items at minimum 80
  // gives 150 each; 100 free gives 50, which is raised to 80. The remainder of the division stays
  // unused.
  if (count <= 0) return minWidth;
  return std::max(free / count, minWidth);
}

int TPathBar::Across(const ctrl::TSmartCtrl& item) const {
  const ctrl::TSmartRect& r = Parts().SC_RECT;
  // Centres the item across the bar: an inner height of 30 and a 24-pixel item give Top + 3.
  return r.Top() + (r.Height() - item.SC_HEIGHT) / 2;
}

void TPathBar::On_Arrange() {
  TSmartCtrl::On_Arrange();  // the inner rectangle; the items are placed below
  const ctrl::TSmartRect& r = Parts().SC_RECT;
  const int spacing = Options().ItemSpacing;
  int fixed = 0, stretching = 0;
  // Only live visible items are counted. Buttons and items fitted by height or not at all are
  // fixed and reserve their width plus one spacing. Items fitted by width stretch; any other fit
  // mode reserves nothing.
  for (int i = 0; i < Items().Count(); ++i) {
    ctrl::TSmartCtrl* item = Items().Control(i);
    if (!ctrl::TSmartCtrl::Live(item) || !item->SC_VISIBLE) continue;
    if (IsButton(item) || item->SC_FIT_MODE == ctrl::fmHeight || item->SC_FIT_MODE == ctrl::fmNone)
      fixed += spacing + item->SC_WIDTH;
    else if (item->SC_FIT_MODE == ctrl::fmWidth)
      ++stretching;
  }
  if (stretching >= 2) fixed += spacing;
  PrepareItems();
  // Example: inner width 400, spacing 4, one 24-pixel button and two stretching items: fixed is 28
  // + 4 = 32, so each gets (400 - 32) / 2 = 184.
  for (int i = 0; i < Items().Count(); ++i) {
    ctrl::TSmartCtrl* item = Items().Control(i);
    if (ctrl::TSmartCtrl::Live(item) && item->SC_FIT_MODE == ctrl::fmWidth && !IsButton(item))
      item->SC_WIDTH = StretchWidth(r.Width() - fixed, stretching, item->Parts().SC_WIDTH_MIN);
  }
  // Every item is kept, even one that runs past the bar's end.
  PlaceGroups([](const ctrl::TSmartCtrl&) { return true; });
}

// ---- The action bar
// -----------------------------------------------------------------------------------

const config::TBarOptions& TActionBar::Options() const { return config::Options()->ActionBar; }

void TActionBar::On_Create() {
  TItemBar::On_Create();
  SC_ID = "ActionBar";
  SC_ALIGN = ctrl::asLeft;
  SC_FIT_MODE = ctrl::fmBoth;
  // With SC_CENTER set, On_SetHeight sizes the bar from its visible items; the 100 set below is
  // only a start value.
  SC_CENTER = true;
  SC_WIDTH = Options().ItemSize;
  SC_HEIGHT = 100;
  LoadTheme();
  LoadItems();
}

void TActionBar::On_SetWidth(int& value) {
  // Whatever width is asked for, the bar is one item wide plus its left and right offsets.
  value = Options().ItemSize + Parts().SC_OFFSET_LEFT + Parts().SC_OFFSET_RIGHT;
  TSmartCtrl::On_SetWidth(value);
}

void TActionBar::On_SetHeight(int& value) {
  if (SC_CENTER) {
    int visible = 0;
    for (int i = 0; i < Items().Count(); ++i)
      if (ctrl::TSmartCtrl* item = Items().Control(i);
          ctrl::TSmartCtrl::Live(item) && item->SC_VISIBLE)
        ++visible;
    const config::TBarOptions& options = Options();
    // Spacing counts only between items: 3 visible items of 32 with spacing 4 and offsets 2 and 2
    // give 3 × 36 + 4 − 4 = 108.
    value = visible * (options.ItemSize + options.ItemSpacing) + Parts().SC_OFFSET_TOP +
            Parts().SC_OFFSET_BOTTOM - options.ItemSpacing;
  }
  TSmartCtrl::On_SetHeight(value);
}

void TActionBar::On_Arrange() {
  TSmartCtrl::On_Arrange();  // the inner rectangle; the items are placed below
  PrepareItems();
  const int size = Options().ItemSize;
  // Every live item, button or not, is made a square of the item size, and PlaceGroups keeps all
  // of them.
  for (int i = 0; i < Items().Count(); ++i)
    if (ctrl::TSmartCtrl* item = Items().Control(i); ctrl::TSmartCtrl::Live(item)) {
      item->SC_WIDTH = size;
      item->SC_HEIGHT = size;
    }
  PlaceGroups([](const ctrl::TSmartCtrl&) { return true; });
}

}  // namespace controls

#include "controls/NV_ItemBars.h"

#include <algorithm>
#include <array>

#include "config/NV_Entries.h"
#include "config/NV_Format.h"
#include "config/NV_LocaleManager.h"
#include "controls/NV_ActionButton.h"
#include "controls/NV_MenuManager.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"

namespace controls {

namespace {

constexpr const char* kRemoveCommand = "Control.RemoveItem";

bool IsButton(ctrl::TSmartCtrl* item) {
  TActionButton* button = AsButton(item);
  return button != nullptr && button->ClassIs<TActionButton>();
}

std::string SideWord(ctrl::TAlignSide side) {
  switch (side) {
    case ctrl::asRight: return "Right";
    case ctrl::asTop: return "Top";
    case ctrl::asBot: return "Bot";
    default: return "Left";
  }
}

void ResizeView() {
  if (ctrl::TCtrlManager* manager = ctrl::CtrlManager()) manager->Resize();
}

}  // namespace

TItemBar::~TItemBar() = default;

// ---- Creation, theme and items -------------------------------------------------------------------

void TItemBar::On_Create() {
  TSmartCtrl::On_Create();
  AddList("Items");
  FSkin = std::make_unique<ctrl::TSkinBuffer>();
  SetSkin(FSkin.get());
  SC_CAN_ACCEPT = true;
}

void TItemBar::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  const std::string& section = request.ID;  // the bar's own, given at creation
  theme.LoadStandardBackground(section, "ControlThemePath:\\" + section + "\\ControlBack.png");
  config::TResizeParams params;
  config::LoadResizeParams(request.ThemeData(), section, "Image(Item.Back)", "DrawMode(stretch)", params);
  theme.LoadImage("ButtonHot", "ControlThemePath:\\" + section + "\\ItemBack.png", params);
}

void TItemBar::On_LoadThemeEnd(ctrl::TThemeResult& theme) {
  const ctrl::TCtrlParts& parts = Parts();
  const std::array<int, 4> offsets{parts.SC_OFFSET_LEFT, parts.SC_OFFSET_TOP, parts.SC_OFFSET_RIGHT,
                                   parts.SC_OFFSET_BOTTOM};
  TSmartCtrl::On_LoadThemeEnd(theme);
  // The bar's size follows its offsets, which come with the theme on a worker, often after the
  // view was arranged: the view makes room for the bar again.
  if (offsets != std::array<int, 4>{parts.SC_OFFSET_LEFT, parts.SC_OFFSET_TOP, parts.SC_OFFSET_RIGHT,
                                    parts.SC_OFFSET_BOTTOM})
    ResizeView();
}

void TItemBar::LoadItems() {
  if (!FLines) FLines = std::make_unique<TItemSection>(ItemsSection());
  FLoading = true;
  tasks::TSmartTask& task = Parts().TaskManager->CreateTask("Bar.LoadItems", false);
  const std::string section = ItemsSection();
  tasks::RunThenReply(
      task, [section](tasks::TSmartTask&) { return TItemSection::Read(section); }, ctrl::Weak<TItemBar>(this), FLoads,
      [](TItemBar& bar, std::vector<config::TIniEntry>&& lines) {
        ctrl::TDispatchScope scope;
        bar.AddLoaded(lines);
      });
}

void TItemBar::AddLoaded(const std::vector<config::TIniEntry>& lines) {
  FLoading = false;
  Items().Clear();
  FLines->Clear();
  for (const config::TIniEntry& line : lines)
    if (Items().ControlExists(line.Key) || InsertItem(line.Key, line.Value, -1) == nullptr)
      FLines->KeepUnread(line.Key, line.Value);
  Update();
  On_Arrange();
  ResizeView();
  ReDraw();
}

ctrl::TSmartCtrl* TItemBar::InsertItem(const std::string& id, const std::string& text, int idx) {
  ctrl::TCtrlManager* manager = ctrl::CtrlManager();
  if (manager == nullptr) return nullptr;
  config::TParamString params{text};
  params.SetParam("ID", std::string_view(id));
  ctrl::TSmartCtrl* item = manager->CreateControl(this, params.PS_STRING, Items(), idx);
  if (item != nullptr) FLines->Remember(id, text);
  return item;
}

std::vector<std::string> TItemBar::ItemIDs() const {
  std::vector<std::string> ids;
  for (int i = 0; i < Items().Count(); ++i)
    if (ctrl::TSmartCtrl* item = Items().Control(i); ctrl::TSmartCtrl::Live(item)) ids.push_back(item->SC_ID);
  return ids;
}

bool TItemBar::SaveItems() { return FLines && FLines->Write(ItemIDs()); }

ctrl::TSmartCtrl* TItemBar::Item_Add(std::unique_ptr<ctrl::TSmartCtrl> item, ctrl::TControlList& list, int idx) {
  ctrl::TSmartCtrl* added = TSmartCtrl::Item_Add(std::move(item), list, idx);
  if (TActionButton* button = IsButton(added) ? AsButton(added) : nullptr) {
    button->SetStyle(dsIcon);
    button->SetSkin(FSkin.get());
  }
  return added;
}

// ---- Layout ------------------------------------------------------------------------------------

ctrl::TAlignSide TItemBar::AlongBar(ctrl::TAlignSide side) const {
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
  return item.SC_ALIGN == (Vertical() ? ctrl::asBot : ctrl::asRight);
}

void TItemBar::PrepareItems() {
  for (int i = 0; i < Items().Count(); ++i) {
    ctrl::TSmartCtrl* item = Items().Control(i);
    if (!ctrl::TSmartCtrl::Live(item)) continue;
    item->Parts().Parametrs->SetParam("ctrl:Index", i, false);
    if (TActionButton* button = IsButton(item) ? AsButton(item) : nullptr) {
      button->SetStyle(dsIcon);
      button->SetSkin(FSkin.get());
    }
    item->SC_ALIGN = AlongBar(item->SC_ALIGN);
  }
}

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
    ctrl::TSmartCtrl* previous = trailing ? lastTrailing : lastLeading;
    const int size = Vertical() ? item->SC_HEIGHT : item->SC_WIDTH;
    int along = 0;
    if (previous == nullptr)
      along = trailing ? (Vertical() ? r.Bottom() : r.Right()) - size : (Vertical() ? r.Top() : r.Left());
    else if (trailing)
      along = (Vertical() ? previous->SC_POS.Y : previous->SC_POS.X) - spacing - size;
    else
      along = (Vertical() ? previous->SC_POS.Y + previous->SC_HEIGHT : previous->SC_POS.X + previous->SC_WIDTH) + spacing;
    item->SC_VISIBLE = true;
    item->SetPosition(Vertical() ? gfx::TPoint{Across(*item), along} : gfx::TPoint{along, Across(*item)});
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
  ctrl::TCtrlManager* manager = ctrl::CtrlManager();
  if (manager != nullptr && manager->Dragging()) manager->Notify("TipPopDown");
}

void TItemBar::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  if (TSmartTip* tip = TopSmartTip(); tip != nullptr && Options().ShowHint) tip->PopDown();
}

void TItemBar::Item_Enter(ctrl::TSmartCtrl* item, int x, int y) {
  TSmartCtrl::Item_Enter(item, x, y);
  if (!Options().ShowHint || !IsButton(item)) return;
  if (TSmartTip* tip = TopSmartTip()) tip->PopUp(item, AsButton(item)->Caption());
}

void TItemBar::Item_Leave(ctrl::TSmartCtrl* item, int x, int y) {
  TSmartCtrl::Item_Leave(item, x, y);
  if (TSmartTip* tip = TopSmartTip(); tip != nullptr && Options().ShowHint) tip->PopDown();
}

ctrl::TSmartCtrl* TItemBar::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) {
  ctrl::Weak<TSmartCtrl> life(this);
  ctrl::TSmartCtrl* handled = TSmartCtrl::On_MouseUp(button, shift, x, y);
  if (life.Get() == nullptr || button != ctrl::TMouseButton::mbRight) return handled;
  if (!shift.Ctrl()) {
    if (handled == nullptr)
      if (TMenuManager* menus = MenuManager()) menus->PopUpMenu(x, y, {SC_ID});
    return handled;
  }
  if (ctrl::TSmartCtrl* item = ItemAtXY(Items(), x, y)) ShowRemoveMenu(*item, x, y);
  return handled;
}

void TItemBar::ShowRemoveMenu(ctrl::TSmartCtrl& item, int x, int y) {
  ctrl::TCtrlManager* manager = ctrl::CtrlManager();
  TMenuManager* menus = MenuManager();
  if (manager == nullptr || menus == nullptr) return;
  manager->Notify("MenuPopDown");
  config::TParamString params{"CMD(" + std::string(kRemoveCommand) + ")"};
  params.SetParam("P1", std::string_view(SC_ID));
  params.SetParam("P2", std::string_view(item.SC_ID));
  std::unique_ptr<ctrl::TSmartCtrl> remove = manager->CreateControl(this, params.PS_STRING);
  if (!remove) return;
  std::vector<std::unique_ptr<ctrl::TSmartCtrl>> entries;
  entries.push_back(std::move(remove));
  menus->PopUpMenu(this, config::Localized("Menus", kRemoveCommand, "Remove Item"), std::move(entries), x, y);
}

ctrl::TSmartCtrl* TItemBar::On_MouseMove(ctrl::TShiftState shift, int x, int y) {
  ctrl::TSmartCtrl* handled = TSmartCtrl::On_MouseMove(shift, x, y);
  ctrl::TCtrlManager* manager = ctrl::CtrlManager();
  if (manager == nullptr || manager->Dragging() || !shift.Ctrl() || !manager->KeyStatus ||
      !manager->KeyStatus->GetStatus(ctrl::TMouseButton::mbLeft, ctrl::ksPressed))
    return handled;
  if (ctrl::TSmartCtrl* item = ItemAtXY(Items(), x, y); item != nullptr && item->CanDrag(x, y))
    BeginDrag(x, y, item);
  return handled;
}

void TItemBar::On_Notify(const ctrl::TEventObject& event) {
  TSmartCtrl::On_Notify(event);
  if (event.eoID != kRemoveCommand || event.eoType != ctrl::etStringArray || event.eoStringArr.size() < 2) return;
  if (event.eoStringArr[0] != SC_ID || !RemoveItem(event.eoStringArr[1])) return;
  FLines->Forget(event.eoStringArr[1]);
  AfterChange();
}

void TItemBar::AfterChange() {
  ResizeView();
  SaveItems();
  ResizeView();
  ReDraw();
}

// ---- Drops ---------------------------------------------------------------------------------------

void TItemBar::AlignFromNeighbour(ctrl::TSmartCtrl& item, int& idx) {
  item.SC_ALIGN = FirstSide();
  ctrl::TSmartCtrl* neighbour = idx > 0 ? Items().Control(idx - 1) : nullptr;
  if (ctrl::TSmartCtrl::Live(neighbour)) {
    item.SC_ALIGN = neighbour->SC_ALIGN;
    if (Trailing(*neighbour)) --idx;
  }
  FLines->SetAlign(item.SC_ID, SideWord(Trailing(item) ? (Vertical() ? ctrl::asBot : ctrl::asRight) : FirstSide()));
}

void TItemBar::DropFiles(const std::vector<std::string>& files, int idx) {
  const std::string id = config::RandomDigits();
  config::TParamString text;
  text.SetParam("CMD", std::string_view(files.front()));
  ctrl::TSmartCtrl* added = InsertItem(id, text.PS_STRING, idx);
  if (added == nullptr) return;
  int place = idx;
  AlignFromNeighbour(*added, place);
  if (place != idx) Items().MoveControl(idx, place);
}

ctrl::TSmartCtrl* TItemBar::On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y,
                                    ctrl::TDragData& dragData) {
  ctrl::TSmartCtrl* taken = TSmartCtrl::On_Drop(button, shift, x, y, dragData);
  if (taken != nullptr || !FLines) return taken;
  const int idx = GetDropIndex(x, y, Items(), Vertical());
  if (dragData.ddType == ctrl::dtFiles) {
    if (dragData.ddFiles.empty()) return nullptr;
    DropFiles(dragData.ddFiles, idx);
  } else if (dragData.ddSender == static_cast<TSmartCtrl*>(this)) {
    auto* moved = static_cast<ctrl::TSmartCtrl*>(dragData.ddSource);
    const int from = ctrl::TSmartCtrl::Live(moved) ? Items().ControlIDX(moved->SC_ID) : -1;
    if (from < 0) return nullptr;
    Items().MoveControl(from, idx);  // counts the place the item leaves
    const int place = Items().ControlIDX(moved->SC_ID);
    int neighbourIdx = place;
    AlignFromNeighbour(*moved, neighbourIdx);
    if (neighbourIdx != place) Items().MoveControl(place, neighbourIdx);
  } else {
    auto* dragged = static_cast<ctrl::TSmartCtrl*>(dragData.ddSource);
    if (!ctrl::TSmartCtrl::Live(dragged)) return nullptr;
    const std::string id = Items().ControlExists(dragged->SC_ID) ? config::RandomDigits() : dragged->SC_ID;
    ctrl::TSmartCtrl* added = InsertItem(id, dragged->Parts().Parameters.PS_STRING, idx);
    if (added == nullptr) return nullptr;
    int place = idx;
    AlignFromNeighbour(*added, place);
    if (place != idx) Items().MoveControl(idx, place);
  }
  AfterChange();
  return this;
}

// ---- Sizes ----------------------------------------------------------------------------------------

void TItemBar::On_Resize(int w, int h) {
  if (!Vertical()) SC_HEIGHT = Options().ItemSize + Parts().SC_OFFSET_TOP + Parts().SC_OFFSET_BOTTOM;
  TSmartCtrl::On_Resize(w, h);
}

// ---- The quick bar ----------------------------------------------------------------------------------

const config::TBarOptions& TQuickBar::Options() const { return config::Options()->QuickBar; }

void TQuickBar::On_Create() {
  TItemBar::On_Create();
  SC_ID = "QuickBar";
  SC_ALIGN = ctrl::asTop;
  SC_FIT_MODE = ctrl::fmBoth;
  SC_WIDTH = 300;
  Parts().Parametrs->SetParam("Menu", "QuickBar", true);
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
    if (item->SC_VISIBLE && Trailing(*item)) trailingWidth += spacing + item->SC_WIDTH;
  }
  PlaceGroups([&](const ctrl::TSmartCtrl& item) {
    return Trailing(item) ? item.SC_POS.X >= r.Left() : r.Right() - trailingWidth >= item.SC_POS.X + item.SC_WIDTH;
  });
}

// ---- The path bar ----------------------------------------------------------------------------------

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
  if (count <= 0) return minWidth;
  return std::max(free / count, minWidth);
}

int TPathBar::Across(const ctrl::TSmartCtrl& item) const {
  const ctrl::TSmartRect& r = Parts().SC_RECT;
  return r.Top() + (r.Height() - item.SC_HEIGHT) / 2;
}

void TPathBar::On_Arrange() {
  TSmartCtrl::On_Arrange();  // the inner rectangle; the items are placed below
  const ctrl::TSmartRect& r = Parts().SC_RECT;
  const int spacing = Options().ItemSpacing;
  int fixed = 0, stretching = 0;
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
  for (int i = 0; i < Items().Count(); ++i) {
    ctrl::TSmartCtrl* item = Items().Control(i);
    if (ctrl::TSmartCtrl::Live(item) && item->SC_FIT_MODE == ctrl::fmWidth && !IsButton(item))
      item->SC_WIDTH = StretchWidth(r.Width() - fixed, stretching, item->Parts().SC_WIDTH_MIN);
  }
  PlaceGroups([](const ctrl::TSmartCtrl&) { return true; });
}

// ---- The action bar -----------------------------------------------------------------------------------

const config::TBarOptions& TActionBar::Options() const { return config::Options()->ActionBar; }

void TActionBar::On_Create() {
  TItemBar::On_Create();
  SC_ID = "ActionBar";
  SC_ALIGN = ctrl::asLeft;
  SC_FIT_MODE = ctrl::fmBoth;
  SC_CENTER = true;
  SC_WIDTH = Options().ItemSize;
  SC_HEIGHT = 100;
  LoadTheme();
  LoadItems();
}

void TActionBar::On_SetWidth(int& value) {
  value = Options().ItemSize + Parts().SC_OFFSET_LEFT + Parts().SC_OFFSET_RIGHT;
  TSmartCtrl::On_SetWidth(value);
}

void TActionBar::On_SetHeight(int& value) {
  if (SC_CENTER) {
    int visible = 0;
    for (int i = 0; i < Items().Count(); ++i)
      if (ctrl::TSmartCtrl* item = Items().Control(i); ctrl::TSmartCtrl::Live(item) && item->SC_VISIBLE) ++visible;
    const config::TBarOptions& options = Options();
    value = visible * (options.ItemSize + options.ItemSpacing) + Parts().SC_OFFSET_TOP + Parts().SC_OFFSET_BOTTOM -
            options.ItemSpacing;
  }
  TSmartCtrl::On_SetHeight(value);
}

void TActionBar::On_Arrange() {
  TSmartCtrl::On_Arrange();  // the inner rectangle; the items are placed below
  PrepareItems();
  const int size = Options().ItemSize;
  for (int i = 0; i < Items().Count(); ++i)
    if (ctrl::TSmartCtrl* item = Items().Control(i); ctrl::TSmartCtrl::Live(item)) {
      item->SC_WIDTH = size;
      item->SC_HEIGHT = size;
    }
  PlaceGroups([](const ctrl::TSmartCtrl&) { return true; });
}

}  // namespace controls

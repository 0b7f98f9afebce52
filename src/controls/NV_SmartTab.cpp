/*
 * Runs the tab strip docked at the view's top. It keeps two lists: "Tabs" (file tabs at the left,
 * search tabs at the right, and a new-tab button) and "Buttons" (action buttons loaded, dragged,
 * dropped and removed through a TItemStrip). Tabs follow the holder news in On_Notify, while
 * clicks on them ask the holder manager or the view link to act. Layout runs ArrangeBtns first,
 * which places buttons from both ends and leaves ST_TABS_RECT as the room between them;
 * ArrangeTabs then sizes the tabs through TabWidths inside that room. A one-shot hover timer
 * delays previewing, and ST_INITIAL is the tab the strip returns to when the mouse leaves during a
 * preview.
 */
#include "controls/NV_SmartTab.h"

#include <algorithm>

#include "config/NV_Entries.h"
#include "config/NV_Format.h"
#include "controls/NV_ActionButton.h"
#include "controls/NV_MenuManager.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "holders/NV_HolderControls.h"
#include "holders/NV_HolderManager.h"
#include "holders/NV_ViewLink.h"

namespace controls {

namespace {

constexpr std::string_view kSection = "SmartTabs";
constexpr const char* kThemeFolder = "ControlThemePath:\\SmartTabs\\";
// The folder a new file tab opens at when the new-tab button is clicked.
constexpr const char* kDrivesPath = "QDrive:\\";
// Default fonts used when the theme has no entry: the dark one for a normal tab, the light one for
// every other tab and button state.
constexpr const char* kDarkFont = "Name(Calibri), Color($000000), Size(11), Bold(1)";
constexpr const char* kLightFont = "Name(Calibri), Color($FFFFFF), Size(11), Bold(1)";
// A tile button is as wide as its caption plus its square icon and this much room.
constexpr int kButtonPadding = 10;

const config::TSmartTabsOptions& TabOptions() { return config::Options()->SmartTabs; }

bool Dragging(const ctrl::TViewContext& context) {
  const ctrl::TCtrlManager* manager = context.Controls;
  return manager != nullptr && manager->Dragging();
}

void Broadcast(const ctrl::TViewContext& context, std::string_view event) {
  if (ctrl::TCtrlManager* manager = context.Controls) manager->Notify(event);
}

// Null when the skin has no such font, and buttons then receive a null font pointer.
const gfx::TFont32* SkinFont(ctrl::TSkinBuffer& skin, std::string_view id) {
  ctrl::TFontData* data = skin.GetFontData(id);
  return data != nullptr ? &data->FD_FONT : nullptr;
}

}  // namespace

TSmartTab::~TSmartTab() = default;

// ---- Creation and theme
// -------------------------------------------------------------------------------

void TSmartTab::On_Create() {
  TSmartCtrl::On_Create();
  SC_ID = "SmartTab";
  SC_ALIGN = ctrl::asTop;
  SC_HEIGHT = TabOptions().Height;
  SC_CAN_ACCEPT = true;
  // The strip's "Menu" parameter names the same section its theme uses.
  Parts().Parameters->SetParam("Menu", "SmartTabs", true);
  // A tab only previews once the hover timer has fired.
  stWaitHover = true;
  AddList("Tabs");
  AddList("Buttons");
  stCursorOver = false;
  stTimer.SetRepeat(false);
  stTimer.SetInterval(kHoverWaitMs);
  // The timer is one-shot; its handler runs inside a dispatch scope.
  stTimer.SetHandler([this] {
    ctrl::TDispatchScope scope;
    OnHoverTimer();
  });
  UseOwnSkin();
  LoadTheme();
  LoadItems();
  // Added after the items load, so with no tabs yet it takes index 0; holder tabs are later
  // inserted before it.
  if (TabOptions().ShowAddTab) AddNewTab();
}

void TSmartTab::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  const std::string data = request.ThemeData();
  theme.LoadWorkArea(data, kSection, "Image(Background)");
  // Each image comes from "<id>.png" in the theme folder, with resize parameters from its theme
  // entry.
  auto image = [&](const std::string& id, std::string_view entry) {
    config::TResizeParams params;
    config::LoadResizeParams(data, kSection, entry, "", params);
    theme.LoadImage(id, kThemeFolder + id + ".png", params);
  };
  image("ControlBack", "Image(Background)");
  image("TabNormal", "Image(Tab.Normal)");
  image("TabHot", "Image(Tab.Hot)");
  image("TabActive", "Image(Tab.Active)");
  image("TabHotActive", "Image(Tab.HotActive)");
  config::TResizeParams icon;
  icon.ResizeType = config::TResizeMode::rmStretchProp;
  // The tab icons have no theme entry and are always stretched proportionally.
  for (const std::string id : {"FileTab", "SearchTab", "NewTab"})
    theme.LoadImage(id, kThemeFolder + id + ".png", icon);
  theme.LoadFont("Tab.Normal", data, kSection, "Tab.Normal", kDarkFont);
  for (const char* font : {"Tab.Hot", "Tab.Active", "Tab.HotActive", "Button.Normal", "Button.Hot"})
    theme.LoadFont(font, data, kSection, font, kLightFont);
  image("ButtonNormal", "Image(Button.Normal)");
  image("ButtonHot", "Image(Button.Hot)");
  gfx::TRect insets;
  // The button insets come from the Button.Normal image entry and are stored as "Button.WorkArea".
  // On_LoadThemeEnd reads them back edge by edge.
  config::LoadWorkArea(insets.Left, insets.Top, insets.Right, insets.Bottom, data, kSection,
                       "Image(Button.Normal)", "");
  theme.SetRect("Button.WorkArea", insets);
}

void TSmartTab::On_LoadThemeEnd(ctrl::TThemeResult& theme) {
  TSmartCtrl::On_LoadThemeEnd(theme);
  ctrl::TCtrlParams& params = *Parts().Parameters;
  int index = 0;
  // The order Left, Top, Right, Bottom matches the indices 0–3 that PrepareButton uses, and
  // missing values are 0.
  for (const char* edge : {"Left", "Top", "Right", "Bottom"})
    FButtonInsets[index++] = params.GetParam(std::string("Button.WorkArea.") + edge, 0, true);
  // Insets and fonts feed the button sizes, so the strip is laid out again.
  On_Arrange();
  ReDraw();
}

// ---- Tabs
// -------------------------------------------------------------------------------------------

template <typename TTab>
TTabData* TSmartTab::InsertTab(const std::string& id, ctrl::TAlignSide side) {
  std::unique_ptr<TTab> tab = ctrl::TSmartCtrl::Create<TTab>();
  if (!id.empty()) tab->SC_ID = id;
  tab->SC_ALIGN = side;
  tab->TD_SMART_TAB = this;
  // GetNextTabIDX puts the tab before the new-tab button. The overridden Item_Add gives it the
  // strip's skin.
  return static_cast<TTabData*>(Item_Add(std::move(tab), Tabs(), GetNextTabIDX()));
}

void TSmartTab::AddFileTab(const std::string& id) {
  // An empty or already-present id is ignored.
  if (id.empty() || GetTabIDX(id) >= 0) return;
  TTabData* tab = InsertTab<TFileTab>(id, ctrl::asLeft);
  if (tab == nullptr) return;
  // The new tab becomes the initial tab here and the active one below.
  ST_INITIAL = tab;
  SetActive(id, false);
  ArrangeTabs();
  ReDraw();
}

void TSmartTab::AddSearchTab(const std::string& id) {
  if (id.empty() || GetTabIDX(id) >= 0) return;
  TTabData* tab = InsertTab<TSearchTab>(id, ctrl::asRight);
  if (tab == nullptr) return;
  ST_INITIAL = tab;
  SetActive(id, false);
  ArrangeTabs();
  ReDraw();
}

void TSmartTab::AddNewTab() {
  InsertTab<TNewTab>(std::string(), ctrl::asLeft);
  ArrangeTabs();
  ReDraw();
}

void TSmartTab::RemoveTab(const std::string& id) { RemoveTab(GetTabIDX(id)); }

void TSmartTab::RemoveTab(int idx) {
  TTabData* tab = GetTabData(idx);
  if (tab == nullptr) return;
  // Cleared on any removal, so leaving the strip afterwards reactivates nothing.
  ST_INITIAL = nullptr;
  // Hidden first, so a tab that survives its own click is no longer arranged or drawn.
  tab->SC_VISIBLE = false;
  // A tab closed from inside its own click lives on, unreachable, until that click returns.
  RemoveChild(Tabs(), idx);
  ArrangeTabs();
  ReDraw();
}

int TSmartTab::GetTabIDX(const std::string& id) const { return Tabs().ControlIDX(id); }

TTabData* TSmartTab::GetTabData(int idx) const {
  // Out-of-range indices and dead entries give null.
  ctrl::TSmartCtrl* tab = idx >= 0 && idx < Tabs().Count() ? Tabs().Control(idx) : nullptr;
  return ctrl::TSmartCtrl::Live(tab) ? static_cast<TTabData*>(tab) : nullptr;
}

int TSmartTab::GetNextTabIDX() const {
  for (int i = 0; i < Tabs().Count(); ++i)
    if (TTabData* tab = GetTabData(i); tab != nullptr && !tab->HoldsHolder()) return i;
  return Tabs().Count();
}

void TSmartTab::SetActive(const std::string& id, bool initial) {
  SetActive(GetTabIDX(id), initial);
}

void TSmartTab::SetActive(int idx, bool initial) {
  // An id that is not found (index -1) still clears every tab's active state, while the new-tab
  // button as target changes nothing.
  if (Tabs().Count() == 0) return;
  TTabData* target = GetTabData(idx);
  if (target != nullptr && !target->HoldsHolder()) return;  // the new-tab button is never active
  for (int i = 0; i < Tabs().Count(); ++i)
    if (TTabData* tab = GetTabData(i)) {
      tab->TD_ACTIVE = false;
      tab->TD_STATE = tsNormal;
    }
  if (target != nullptr) {
    target->TD_ACTIVE = true;
    target->TD_STATE = tsActive;
    if (initial) ST_INITIAL = target;
  }
  ReDraw();
}

TTabData* TSmartTab::Initial() const { return static_cast<TTabData*>(ST_INITIAL.Get()); }

// ---- Layout
// ---------------------------------------------------------------------------------------------

std::optional<std::vector<int>> TSmartTab::TabWidths(const std::vector<bool>& small, int areaWidth,
                                                     const config::TSmartTabsOptions& options) {
  const int count = static_cast<int>(small.size());
  const int smallCount = static_cast<int>(std::count(small.begin(), small.end(), true));
  const int normalCount = count - smallCount;
  // If the spacing alone exceeds the area, the result is nullopt and CalculateSize keeps the old
  // sizes.
  const int available = areaWidth - options.TabSpacing * count;
  if (available < 0) return std::nullopt;
  std::vector<int> widths(count, options.TabWidthMax);
  if (options.TabWidthMax * normalCount + options.TabWidthMin * smallCount > available &&
      normalCount > 0) {
    // Too many for the widest tabs: the normal tabs share the room, the first ones a pixel more.
    const int room = available - options.TabWidthMin * smallCount;
    // For example, area 600, spacing 2, four tabs with one small, max 200 and min 30: available is
    // 592, 630 > 592, room is 562, width is 187 and extra is 1. So list position 0 gets 188 and
    // the others 187, and then the small tab is set to 30.
    const int width = std::max(room / normalCount, 0);
    const int extra = room - normalCount * width;
    // Extra pixels go by list position; small tabs are reset to TabWidthMin after this loop. A
    // negative room leaves the normal tabs at width 0.
    for (int i = 0; i < count; ++i) widths[i] = i < extra ? width + 1 : width;
  }
  for (int i = 0; i < count; ++i)
    if (small[i]) widths[i] = options.TabWidthMin;
  return widths;
}

bool TSmartTab::Small(const TTabData& tab) const {
  const config::TSmartTabsOptions& options = TabOptions();
  // The new-tab button is always small.
  if (!tab.HoldsHolder()) return true;
  return tab.SC_ALIGN == ctrl::asRight ? options.SmallTabsRight : options.SmallTabsLeft;
}

void TSmartTab::CalculateSize() {
  std::vector<bool> small;
  for (int i = 0; i < Tabs().Count(); ++i)
    if (TTabData* tab = GetTabData(i)) small.push_back(Small(*tab));
  const std::optional<std::vector<int>> widths =
      TabWidths(small, ST_TABS_RECT.Width(), TabOptions());
  if (!widths) return;
  size_t next = 0;
  for (int i = 0; i < Tabs().Count(); ++i)
    if (TTabData* tab = GetTabData(i)) {
      tab->SC_WIDTH = (*widths)[next++];
      tab->SC_HEIGHT = ST_TABS_RECT.Height();
    }
}

void TSmartTab::ArrangeTabs() {
  CalculateSize();
  const int spacing = TabOptions().TabSpacing;
  TTabData* lastLeft = nullptr;
  TTabData* lastRight = nullptr;
  for (int i = 0; i < Tabs().Count(); ++i) {
    TTabData* tab = GetTabData(i);
    if (tab == nullptr || !tab->SC_VISIBLE) continue;
    const bool right = tab->SC_ALIGN == ctrl::asRight;
    TTabData*& previous = right ? lastRight : lastLeft;
    // Left tabs run rightwards from the left edge and right tabs leftwards from the right edge, so
    // each side's list order is its order from that edge.
    int x = right ? ST_TABS_RECT.Right() - tab->SC_WIDTH : ST_TABS_RECT.Left();
    if (previous != nullptr)
      x = right ? previous->SC_POS.X - spacing - tab->SC_WIDTH
                : previous->SC_POS.X + previous->SC_WIDTH + spacing;
    tab->SetPosition({x, ST_TABS_RECT.Top()});
    previous = tab;
  }
}

void TSmartTab::PrepareButton(ctrl::TSmartCtrl& item) {
  TActionButton* button = AsButton(&item);
  if (button == nullptr) return;
  const config::TSmartTabsOptions& options = TabOptions();
  const bool iconOnly =
      item.SC_ALIGN == ctrl::asRight ? options.SmallButtonsRight : options.SmallButtonsLeft;
  button->SetStyle(iconOnly ? dsIcon : dsTile);
  button->SetSkin(&OwnSkin());
  ctrl::TCtrlParts& p = button->Parts();
  p.SC_OFFSET_LEFT = FButtonInsets[0];
  p.SC_OFFSET_TOP = FButtonInsets[1];
  p.SC_OFFSET_RIGHT = FButtonInsets[2];
  p.SC_OFFSET_BOTTOM = FButtonInsets[3];
  // The fonts may be null when the skin lacks them.
  button->AB_FONT_N = SkinFont(OwnSkin(), "Button.Normal");
  button->AB_FONT_H = SkinFont(OwnSkin(), "Button.Hot");
}

void TSmartTab::ArrangeBtns() {
  const ctrl::TSmartRect& work = Parts().SC_RECT;
  const config::TSmartTabsOptions& options = TabOptions();
  const gfx::TFont32* captionFont = SkinFont(OwnSkin(), "Tab.Normal");
  ctrl::TSmartCtrl* lastLeft = nullptr;
  ctrl::TSmartCtrl* lastRight = nullptr;
  int leftTaken = 0, rightTaken = 0;
  for (int i = 0; i < Buttons().Count(); ++i) {
    ctrl::TSmartCtrl* item = Buttons().Control(i);
    if (!ctrl::TSmartCtrl::Live(item) || !item->SC_VISIBLE) continue;
    if (TActionButton* button = AsButton(item)) {
      PrepareButton(*button);
      // A tile is its caption width, measured in the Tab.Normal font, plus a square icon as tall
      // as the strip plus 10 pixels, capped at ButtonWidthMax. For example, a 60-pixel caption on
      // a 30-pixel strip gives 100. Icon buttons are square.
      const int tile =
          config::TextWidthOf(button->Caption(), captionFont) + work.Height() + kButtonPadding;
      button->SC_WIDTH =
          button->AB_STYLE == dsIcon ? work.Height() : std::min(tile, options.ButtonWidthMax);
      button->SC_HEIGHT = work.Height();
    }
    const bool right = item->SC_ALIGN == ctrl::asRight;
    ctrl::TSmartCtrl*& previous = right ? lastRight : lastLeft;
    int x = right ? work.Right() - item->SC_WIDTH : work.Left();
    if (previous != nullptr)
      x = right ? previous->SC_POS.X - options.ButtonSpacing - item->SC_WIDTH
                : previous->SC_POS.X + previous->SC_WIDTH + options.ButtonSpacing;
    int y = work.Top();
    // Items that do not fit the height are centred vertically.
    if (item->SC_FIT_MODE == ctrl::fmWidth || item->SC_FIT_MODE == ctrl::fmNone)
      y += (work.Height() - item->SC_HEIGHT) / 2;
    item->SetPosition({x, y});
    previous = item;
    (right ? rightTaken : leftTaken) += item->SC_WIDTH + options.ButtonSpacing;
  }
  // The spacing is counted after every button, the last one included. For example, left buttons
  // 100 and 80 with spacing 4 take 188, so with ButtonToTabSpacing 6 the tabs start at 194.
  ST_TABS_RECT.SetRect(work.Left() + leftTaken + options.ButtonToTabSpacing, work.Top(),
                       work.Right() - rightTaken - options.ButtonToTabSpacing, work.Bottom(),
                       false);
}

void TSmartTab::On_Arrange() {
  TSmartCtrl::On_Arrange();
  if (!SC_VISIBLE) return;
  // Buttons go first because ArrangeTabs uses the ST_TABS_RECT they leave.
  ArrangeBtns();
  ArrangeTabs();
}

void TSmartTab::On_Resize(int w, int h) {
  // The height always comes from the options, whatever is asked for.
  SC_HEIGHT = TabOptions().Height;
  TSmartCtrl::On_Resize(w, h);
}

void TSmartTab::On_SetHeight(int& value) {
  value = TabOptions().Height;
  TSmartCtrl::On_SetHeight(value);
}

ctrl::TSmartCtrl* TSmartTab::Item_Add(std::unique_ptr<ctrl::TSmartCtrl> item,
                                      ctrl::TControlList& list, int idx) {
  ctrl::TSmartCtrl* added = TSmartCtrl::Item_Add(std::move(item), list, idx);
  if (added == nullptr) return nullptr;
  // Buttons are styled by PrepareButton, and everything else gets the strip's skin.
  if (&list == &Buttons())
    PrepareButton(*added);
  else
    added->SetSkin(&OwnSkin());
  return added;
}

// ---- Events
// -----------------------------------------------------------------------------------------------

void TSmartTab::On_Notify(const ctrl::TEventObject& event) {
  TSmartCtrl::On_Notify(event);
  if (event.eoID == "AddedFileTab") return AddFileTab(event.eoString);
  if (event.eoID == "AddedSearchTab") return AddSearchTab(event.eoString);
  if (event.eoID == "ActivatedHolder") return SetActive(event.eoString, false);
  if (event.eoID == "RemovedHolder") return RemoveTab(event.eoString);
  // Any other event is offered to the strip, which may return the id of a button to remove. The
  // strip learns of the removal only after the button is gone from the list.
  const std::string id = FStrip ? FStrip->RemovalAsked(event) : std::string();
  const int idx = id.empty() ? -1 : Buttons().ControlIDX(id);
  if (idx < 0) return;
  RemoveChild(Buttons(), idx);
  FStrip->Removed(id);
}

// ---- Mouse on tabs
// ------------------------------------------------------------------------------------------

void TSmartTab::ActivateHolder(const std::string& id, bool preview) {
  // Nothing happens when no holder manager is present.
  if (auto* holders = data::RoleOf<data::THolderManager>(Context().Holders))
    holders->ActivateHolder(id, preview);
}

ctrl::TSmartCtrl* TSmartTab::Item_MouseDown(ctrl::TSmartCtrl* item, ctrl::TMouseButton button,
                                            ctrl::TShiftState shift, int x, int y) {
  // Held across the base call, because that call may close the tab. A dead item then yields no tab
  // and no handler.
  ctrl::Weak<ctrl::TSmartCtrl> life(item);
  ctrl::TSmartCtrl* handled = TSmartCtrl::Item_MouseDown(item, button, shift, x, y);
  if (auto* tab = dynamic_cast<TTabData*>(life.Get())) TabMouseDown(*tab, button);
  // A tab closed by its own click is no longer a handler.
  return life.Live() ? handled : nullptr;
}

void TSmartTab::TabMouseDown(TTabData& tab, ctrl::TMouseButton button) {
  data::TViewLink* view = Context().Commands;
  // Copied first, because the actions below may remove the tab.
  const std::string id = tab.SC_ID;
  switch (button) {
    case ctrl::TMouseButton::mbLeft:
      ST_INITIAL = &tab;
      ActivateHolder(id, false);
      SetActive(id, false);
      // A click on the new-tab button leaves the active tab as it is, since SetActive ignores that
      // button, and asks the view for a new file tab at kDrivesPath.
      if (!tab.HoldsHolder() && view != nullptr) view->AddFileTab(kDrivesPath, true);
      break;
    case ctrl::TMouseButton::mbMiddle:
      // The tab itself goes later, when "RemovedHolder" arrives.
      if (view != nullptr) view->RemHolder(id, std::string());
      break;
    case ctrl::TMouseButton::mbRight:
      if (tab.HoldsHolder()) ST_INITIAL = &tab;
      PopUpMenu(Context(), &tab, tab.MenuNames());
      break;
    default:
      break;
  }
}

// ---- Mouse on the strip: menus and drags
// ------------------------------------------------------------------

ctrl::TSmartCtrl* TSmartTab::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                        int y) {
  ctrl::Weak<ctrl::TSmartCtrl> life(this);
  ctrl::TSmartCtrl* handled = TSmartCtrl::On_MouseUp(button, shift, x, y);
  // The strip may be destroyed by the base call, and only the right button continues past here.
  if (!life.Live() || button != ctrl::TMouseButton::mbRight) return handled;
  // On the release, like the bars: the strip's menus open at the mouse, where the release of
  // the same click must not pick their first entry.
  if (!shift.Ctrl()) {
    TMenuManager* menus = Context().Menus;
    // The strip's own menu opens only when no item handled the release.
    if (handled == nullptr && menus != nullptr) menus->PopUpMenu(x, y, {std::string(kSection)});
  } else if (FStrip) {
    // Ctrl with a right click offers the button under the mouse for removal.
    FStrip->OfferRemoval(x, y);
  }
  return handled;
}

ctrl::TSmartCtrl* TSmartTab::On_MouseMove(ctrl::TShiftState shift, int x, int y) {
  ctrl::TSmartCtrl* handled = TSmartCtrl::On_MouseMove(shift, x, y);
  // Only buttons are dragged: the tabs keep the order of their holders.
  if (FStrip) FStrip->DragWithCtrl(shift, x, y);
  return handled;
}

// ---- Hover preview and tips
// ---------------------------------------------------------------------------------

void TSmartTab::On_Enter(int x, int y) {
  TSmartCtrl::On_Enter(x, y);
  stCursorOver = true;
  stTimer.Stop();
  // Restarting the timer makes the wait count from the latest entry.
  stTimer.Start();
  if (Dragging(Context())) Broadcast(Context(), "TipPopDown");
}

void TSmartTab::OnHoverTimer() {
  stTimer.Stop();
  // The timer fires once; if the mouse has already left, nothing happens.
  if (!stCursorOver) return;
  stWaitHover = false;
  // Entering the item under the mouse again lets it preview now.
  ForgetHotItem();
  ItemNotify(false);
}

void TSmartTab::ForgetHotItem() { Parts().scHover.Forget(); }

void TSmartTab::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  stCursorOver = false;
  stWaitHover = true;
  stTimer.Stop();
  const config::TSmartTabsOptions& options = TabOptions();
  // Without sticky previews, leaving returns to the initial tab, except during a drag.
  if (TTabData* initial = Initial();
      options.TabPreview && !options.StickTabPreview && initial != nullptr && !Dragging(Context()))
    ActivateHolder(initial->SC_ID, false);
  Broadcast(Context(), "TipPopDown");
  ForgetHotItem();
}

void TSmartTab::PreviewTab(TTabData& tab) {
  // File tabs open as a preview and search tabs are activated fully; any other tab does nothing.
  if (dynamic_cast<TFileTab*>(&tab) != nullptr)
    ActivateHolder(tab.SC_ID, true);
  else if (dynamic_cast<TSearchTab*>(&tab) != nullptr)
    ActivateHolder(tab.SC_ID, false);
}

void TSmartTab::Item_Enter(ctrl::TSmartCtrl* item, int x, int y) {
  TSmartCtrl::Item_Enter(item, x, y);
  if (auto* tab = dynamic_cast<TTabData*>(item)) {
    // Checked before the tip, because the preview may remove the item.
    const ctrl::Weak<ctrl::TSmartCtrl> entered = item;
    if (TabOptions().TabPreview && !stWaitHover) PreviewTab(*tab);
    if (const std::string text = TabTip(*tab); !text.empty() && entered.Live())
      if (TSmartTip* tip = TopSmartTip(Context())) tip->PopUp(item, text);
    // Tabs never show the button tip below.
    return;
  }
  // Icon-only buttons show their caption as a tip.
  TActionButton* button = AsButton(item);
  if (button != nullptr && button->AB_STYLE == dsIcon)
    if (TSmartTip* tip = TopSmartTip(Context())) tip->PopUp(item, button->Caption());
}

std::string TSmartTab::TabKey(const TTabData& tab) const {
  // Only holder tabs count, in list order. For example, with ten of them, positions 0–7 get Alt+1
  // to Alt+8, position 9 gets Alt+9 and position 8 gets nothing.
  constexpr int kNumbered = 8;  // Alt+1 … Alt+8; Alt+9 is the last tab's
  int index = -1;
  int count = 0;
  for (int i = 0; i < Tabs().Count(); ++i) {
    const TTabData* each = GetTabData(i);
    if (each == nullptr || !each->HoldsHolder()) continue;
    if (each == &tab) index = count;
    ++count;
  }
  if (index < 0) return {};
  if (index < kNumbered) return "Alt+" + std::to_string(index + 1);
  return index == count - 1 ? "Alt+9" : std::string();
}

std::string TSmartTab::TabTip(const TTabData& tab) const {
  if (!tab.HoldsHolder()) return {};
  const std::string key = TabKey(tab);
  // For example, a caption "Docs" at position 1 gives "Docs  (Alt+2)".
  return key.empty() ? tab.TD_CAPTION : tab.TD_CAPTION + "  (" + key + ")";
}

void TSmartTab::Item_Leave(ctrl::TSmartCtrl* item, int x, int y) {
  TSmartCtrl::Item_Leave(item, x, y);
  // Leaving any item closes the top tip.
  if (TSmartTip* tip = TopSmartTip(Context())) tip->PopDown();
}

// ---- Buttons: loading and drops
// ------------------------------------------------------------------------

void TSmartTab::LoadItems() {
  // The strip is built once and loads again on each call. Its context is read through a callback
  // each time it is used.
  if (!FStrip)
    FStrip = std::make_unique<TItemStrip>(
        *this, [this]() -> const ctrl::TViewContext& { return Context(); }, Buttons(),
        kItemsSection, false);
  FStrip->Load();
}

ctrl::TSmartCtrl* TSmartTab::On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                     int y, ctrl::TDragData& dragData) {
  // A button takes what is dropped on it; tabs take nothing, so a drop on them lands on the strip.
  if (ItemAtXY(Buttons(), x, y) != nullptr || !FStrip)
    return TSmartCtrl::On_Drop(button, shift, x, y, dragData);
  EndDrag();
  // The drag is ended before the strip drops, and the strip counts as handler only when it accepts
  // the data.
  return FStrip->Drop(dragData, x, y) ? this : nullptr;
}

}  // namespace controls

/*
 * Shows a popup menu one level at a time; each level is a holder control, added by PopUp and kept
 * in SM_LIST, with SM_HOLDER pointing at the shown one and SM_HOLDER_IDX giving its depth.
 * PrevMenu removes the top level and shows the one below it, and PopDown clears every level. Place
 * lays the entries out under a title band, clamps the menu into the view and redraws. While the
 * menu is open it holds the key focus. Arrows and letters mark an entry (smKeyEntry), and Enter
 * runs it as a simulated left click. Closing hands the keys back to the editor that had them when
 * the menu first opened.
 */
#include "controls/NV_SmartMenu.h"

#include <algorithm>

#include "config/NV_Entries.h"
#include "config/NV_Settings.h"
#include "controls/NV_ExtManager.h"
#include "controls/NV_MenuManager.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"
#include "platform/Unicode.h"

namespace controls {

namespace {

constexpr const char* kTitleFont = "Name(Calibri), Color($000000), Size(11), Bold(1)";
// Differs from the title font only in its colour.
constexpr const char* kHotTitleFont = "Name(Calibri), Color($FFFFFF), Size(11), Bold(1)";
constexpr const char* kEntryFont = "Name(Calibri), Color($000000), Size(11), Bold(1)";

// Read on every call, so changed options take effect at the next PopUp or layout.
const config::TSmartMenuOptions& MenuOptions() { return config::Options()->SmartMenu; }

// An entry that is a command button (the class or a direct subclass) and opens a menu.
bool OpensSubMenu(ctrl::TSmartCtrl* entry) {
  TActionButton* button = AsButton(entry);
  // An action button whose Menu parameter is empty runs a command instead of opening a level.
  return button != nullptr && button->ClassIs<TActionButton>() && !button->Param("Menu").empty();
}

}  // namespace

// ---- Menu holder ---------------------------------------------------------------------------

void TMenuHolder::On_Create() {
  TSmartCtrl::On_Create();
  MH_LIST = &AddList("MH_LIST");
  SC_VISIBLE = true;
}

ctrl::TSmartCtrl* TMenuHolder::AddEntry(std::unique_ptr<TSmartCtrl> entry) {
  return AddItem(std::move(entry));
}

// Both read MH_LIST, so On_Create must have run before either is called.
int TMenuHolder::EntryCount() const { return MH_LIST->Count(); }
ctrl::TSmartCtrl* TMenuHolder::Entry(int idx) const { return MH_LIST->Control(idx); }

ctrl::TSmartCtrl* TMenuHolder::Item_MouseUp(ctrl::TSmartCtrl* item, ctrl::TMouseButton button,
                                            ctrl::TShiftState shift, int x, int y) {
  // Held weakly because the base handler runs the entry's command; entry.Get() then yields null
  // when the entry was destroyed meanwhile.
  ctrl::Weak<TSmartCtrl> entry(item);
  TSmartCtrl* handled = TSmartCtrl::Item_MouseUp(item, button, shift, x, y);
  // The entry's command may have closed the menu and with it this level.
  if (TActionButton* opened = AsButton(entry.Get());
      opened != nullptr && !opened->Param("Menu").empty())
    PopUpMenu(Context(), opened, {opened->Param("Menu")});
  // The base handler's result is returned whether or not a deeper level opened.
  return handled;
}

// ---- Smart menu ----------------------------------------------------------------------------

TSmartMenu::~TSmartMenu() = default;

void TSmartMenu::On_Create() {
  TSmartCtrl::On_Create();
  // Hidden defaults only; PopUp sets the width and position, and On_Arrange recomputes the height
  // before the menu is shown.
  SC_POS = {100, 400};
  SC_VISIBLE = false;
  SC_WIDTH = 230;
  SC_HEIGHT = 300;
  SC_ALIGN = ctrl::asNone;
  SC_FIT_MODE = ctrl::fmNone;
  SC_TAKES_KEYS = true;  // while it is open
  config::ApplyFontSpec(SM_FONT_N, kTitleFont);
  config::ApplyFontSpec(SM_FONT_H, kHotTitleFont);
  // PrevMenu finds the level below by SM_HOLDER_IDX in this list, and PopDown clears it.
  SM_LIST = &AddList("SM_LIST");
  UseOwnSkin();
  if (ctrl::TCtrlManager* manager = Context().Controls) {
    // The back button exists only when a control manager does; Back() is checked for null at every
    // use.
    SM_BACK = manager->CreateControl(this, "Button(SmartMenu.Back), CMD(SmartMenu.Back)");
    if (TActionButton* back = Back()) {
      back->SetStyle(dsIcon);
      back->SetSkin(&OwnSkin());
    }
    // The weak handle lets a press that outlives this menu do nothing; otherwise any press while
    // the menu shows closes it unless it lands inside.
    manager->OnPopupPress = [life = ctrl::Weak<TSmartMenu>(this)](int x, int y) {
      if (TSmartMenu* menu = life.Get()) menu->TryPopDown(x, y);
    };
  }
  LoadTheme();
}

void TSmartMenu::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  theme.LoadStandardBackground("SmartMenu", "ControlThemePath:\\SmartMenu\\ControlBack.png");
  config::TResizeParams params;
  config::LoadResizeParams(request.ThemeData(), "SmartMenu", "Image(Item.Back)",
                           "DrawMode(stretch)", params);
  theme.LoadImage("ButtonHot", "ControlThemePath:\\SmartMenu\\ItemBack.png", params);
  // Reset so the submenu image does not inherit fields read for the item background.
  params = {};
  config::LoadResizeParams(request.ThemeData(), "SmartMenu", "Image(Item.Menu)",
                           "DrawMode(stretch)", params);
  theme.LoadImage("SubMenu", "ControlThemePath:\\SmartMenu\\SubMenu.png", params);
  theme.LoadFont("FontButtonNormal", request.ThemeData(), "SmartMenu", "Button.Normal", kEntryFont);
  theme.LoadFont("FontButtonHot", request.ThemeData(), "SmartMenu", "Button.Hot", kEntryFont);
}

void TSmartMenu::On_LoadThemeEnd(ctrl::TThemeResult& theme) {
  TSmartCtrl::On_LoadThemeEnd(theme);
  // Theme offsets feed the layout, so an open menu is laid out again.
  if (SM_SHOWING) Place();
}

// ---- Levels ----------------------------------------------------------------------------------

void TSmartMenu::AddHolder(std::unique_ptr<TMenuHolder> holder) { AddItem(std::move(holder)); }

void TSmartMenu::PopUp(int x, int y, std::unique_ptr<TMenuHolder> holder,
                       ctrl::TSmartCtrl* sender) {
  // An empty holder never opens; it is destroyed on return.
  if (!holder || holder->EntryCount() == 0) return;
  // Opening the level already shown is ignored, so a repeated click does not stack it twice.
  if (TMenuHolder* shown = SM_HOLDER.Get(); shown != nullptr && shown->SC_ID == holder->SC_ID)
    return;
  // Recording where the keys were and placing by the sender happen only on the first level; deeper
  // levels keep the menu where it is.
  const bool wasOpen = SM_SHOWING;
  // Where the keys were when the menu opens (the reset below forgets it), to give them back.
  if (ctrl::TCtrlManager* manager = Context().Controls; manager != nullptr && !wasOpen)
    smKeysFrom = manager->CM_FOCUSE;
  holder->MH_MENU = this;
  // Every PopUp resets the width from options, undoing an earlier SetMenuWidth.
  SC_WIDTH = MenuOptions().MenuWidth;
  if (TMenuHolder* shown = SM_HOLDER.Get()) shown->SetVisible(false);
  Reset();
  holder->SC_VISIBLE = true;
  TMenuHolder* added = static_cast<TMenuHolder*>(AddItem(std::move(holder)));
  if (added == nullptr) return;
  SM_HOLDER = added;
  // PopDown leaves this at -1, so the first level is 0; the back button and level number appear
  // from index 1 on.
  ++SM_HOLDER_IDX;
  // No entry is marked until an arrow or letter key marks one.
  smKeyEntry = -1;
  // Arranged first so SC_HEIGHT is known; PlaceBySender needs it for a menu above its sender.
  On_Arrange();
  if (sender != nullptr && ctrl::TSmartCtrl::Live(sender) && !wasOpen) {
    TSmartCtrl* parent =
        sender->ExistingParts() != nullptr ? sender->ExistingParts()->SC_PARENT : nullptr;
    // A sender inside a docked bar takes the bar's side. For example, a bottom bar with a sender
    // at (50, 700), menu height 200 and offset 5 gives (50, 495).
    const ctrl::TAlignSide align =
        ctrl::TSmartCtrl::Live(parent) ? parent->SC_ALIGN : sender->SC_ALIGN;
    SC_POS = PlaceBySender(align, sender->SC_POS.X, sender->SC_POS.Y, sender->SC_WIDTH,
                           sender->SC_HEIGHT, SC_WIDTH, SC_HEIGHT, MenuOptions().PopUpOffset);
  } else if (sender == nullptr) {
    // With a sender that is gone, or a menu already open, the position stays unchanged.
    SC_POS = {x, y};
  }
  if (auto* tip = data::RoleOf<data::TTipRole>(Context().Tip)) tip->PopDown();
  SM_SHOWING = true;
  SC_VISIBLE = true;
  Place();
  TakeKeys();
}

void TSmartMenu::TakeKeys() {
  ctrl::TCtrlManager* manager = Context().Controls;
  if (manager == nullptr) return;
  manager->CM_FOCUSE = this;
  SC_FOCUSED = true;
}

bool TSmartMenu::HoldsKeys(const ctrl::TCtrlManager& manager) const {
  // Walks up from the focused control, so the menu holds the keys when the focus is the menu
  // itself or any entry inside it.
  for (const TSmartCtrl* c = manager.CM_FOCUSE.Get(); c != nullptr;
       c = c->ExistingParts() != nullptr ? c->ExistingParts()->SC_PARENT : nullptr)
    if (c == this) return true;
  return false;
}

void TSmartMenu::GiveKeysBack() {
  ctrl::TCtrlManager* manager = Context().Controls;
  // When some other control took the keys meanwhile, they stay with it.
  if (manager != nullptr && HoldsKeys(*manager)) {
    // An editor that opened its menu (cut, copy, paste) has the keys again; anything else leaves
    // them to the view's key home.
    TSmartCtrl* from = smKeysFrom.Get();
    const bool editor = from != nullptr && from->SC_TAKES_KEYS && from->SC_FOCUSED;
    manager->CM_FOCUSE = editor ? from : nullptr;
  }
  // Cleared in every case, so the next first-level open records afresh.
  smKeysFrom = nullptr;
  SC_FOCUSED = false;
}

void TSmartMenu::PrevMenu() {
  // At the first level (0), or when closed (-1), there is nothing to go back to.
  if (SM_HOLDER_IDX <= 0) return;
  if (TMenuHolder* shown = SM_HOLDER.Get()) {
    shown->SetVisible(false);
    SM_LIST->RemoveControl(shown->SC_ID);
  }
  --SM_HOLDER_IDX;
  // The level below sits at the new depth index in SM_LIST.
  SM_HOLDER = static_cast<TMenuHolder*>(SM_LIST->Control(SM_HOLDER_IDX));
  if (TMenuHolder* below = SM_HOLDER.Get()) below->SetVisible(true);
  smKeyEntry = -1;
  SC_VISIBLE = true;
  SM_SHOWING = true;
  Place();
}

void TSmartMenu::SetMenuWidth(int width) {
  SC_WIDTH = width;
  if (SM_SHOWING) Place();
}

void TSmartMenu::PopDown() {
  // Taken before the flags are cleared, so only a menu that was showing redraws.
  const bool wasOpen = SM_SHOWING || SC_VISIBLE;
  GiveKeysBack();  // while the entries that may hold them are still there
  SC_VISIBLE = false;
  SM_SHOWING = false;
  // Focus and hover are dropped before the list is cleared, so the parts keep no pointer to a
  // destroyed entry.
  Parts().SC_FOCUSE = nullptr;
  Parts().scHover.Forget();
  SM_HOLDER = nullptr;
  // With no level, the height shrinks to the frame alone.
  SC_HEIGHT = Parts().SC_OFFSET_TOP + Parts().SC_OFFSET_BOTTOM;
  SM_HOLDER_IDX = -1;
  smKeyEntry = -1;
  SM_LIST->Clear();
  if (wasOpen) ReDraw();
}

void TSmartMenu::TryPopDown(int x, int y) {
  if (!SM_SHOWING) return;
  // The box is half-open. At x 100 and width 230, x 329 is inside and x 330 is outside, so the
  // press closes the menu.
  const bool inside =
      x >= SC_POS.X && x < SC_POS.X + SC_WIDTH && y >= SC_POS.Y && y < SC_POS.Y + SC_HEIGHT;
  if (!inside) PopDown();
}

// ---- Placement -------------------------------------------------------------------------------

gfx::TPoint TSmartMenu::PlaceBySender(ctrl::TAlignSide align, int x, int y, int sw, int sh, int w,
                                      int h, int offset) {
  // asBot puts the menu above the sender, asLeft to its right, asRight to its left, and any other
  // side below it. For example, x 50, y 100, sender 40x30, offset 5 and the default side give (50,
  // 135).
  switch (align) {
    case ctrl::asBot:
      return {x, y - h - offset};
    case ctrl::asLeft:
      return {x + sw + offset, y};
    case ctrl::asRight:
      return {x - w - offset, y};
    default:
      return {x, y + sh + offset};
  }
}

gfx::TPoint TSmartMenu::KeepInView(gfx::TPoint position, int w, int h, int viewW, int viewH) {
  // With view width 800 and menu width 230, any x that ends within kEdge of the right side moves
  // to 800 - 230 - kEdge.
  if (position.X + w >= viewW - kEdge) position.X = viewW - w - kEdge;
  if (position.Y + h >= viewH - kEdge) position.Y = viewH - h - kEdge;
  // The left and top edges win: a menu larger than the view shows its title and first entries.
  if (position.X <= kEdge) position.X = kEdge;
  if (position.Y <= kEdge) position.Y = kEdge;
  return position;
}

void TSmartMenu::Place() {
  // The first pass computes SC_HEIGHT for the clamp; the second moves the entries to the clamped
  // position.
  On_Arrange();
  SC_POS = KeepInView(SC_POS, SC_WIDTH, SC_HEIGHT, ViewWidth(Context()), ViewHeight(Context()));
  On_Arrange();
  ReDraw();
}

void TSmartMenu::On_Arrange() {
  TSmartCtrl::On_Arrange();
  const ctrl::TCtrlParts& parts = Parts();
  const int left = SC_POS.X + parts.SC_OFFSET_LEFT;
  // The entries start below the title and the back button, whatever the theme's work area says.
  const int topOffset = std::max(parts.SC_OFFSET_TOP, kTitleBottom);
  const int top = SC_POS.Y + topOffset;
  const int innerW = std::max(0, SC_WIDTH - parts.SC_OFFSET_LEFT - parts.SC_OFFSET_RIGHT);
  int total = 0;
  if (TMenuHolder* holder = SM_HOLDER.Get()) {
    holder->SetPosition({left, top});
    holder->SC_WIDTH = innerW;
    const config::TSmartMenuOptions& options = MenuOptions();
    for (int i = 0; i < holder->EntryCount(); ++i) {
      TSmartCtrl* entry = holder->Entry(i);
      // Dead or hidden entries take no room.
      if (!ctrl::TSmartCtrl::Live(entry) || !entry->SC_VISIBLE) continue;
      // Only action buttons that pass ClassIs are forced to tile style and the item height; other
      // entries keep their own height.
      if (TActionButton* button = AsButton(entry);
          button != nullptr && button->ClassIs<TActionButton>()) {
        button->SetStyle(dsTile);
        button->SetSkin(&OwnSkin());
        button->SetHeight(options.ItemSize);
      }
      entry->SetWidth(innerW);
      entry->SetPosition({left, top + total});
      // The spacing is added after the last entry too. Three entries of 24 with spacing 2 give a
      // total of 78.
      total += entry->SC_HEIGHT + options.ItemSpacing;
      entry->On_Arrange();
    }
    holder->SC_HEIGHT = total;
  }
  SC_HEIGHT = topOffset + total + parts.SC_OFFSET_BOTTOM;
  SM_RECT_TITLE.SetRect(SC_POS.X + parts.SC_OFFSET_LEFT, SC_POS.Y + kTitleTop,
                        SC_POS.X + SC_WIDTH - parts.SC_OFFSET_RIGHT, SC_POS.Y + kTitleBottom,
                        false);
  // The back button is a kBackSize square at the title band's top-left.
  if (TActionButton* back = Back()) {
    back->SetPosition({SM_RECT_TITLE.Left(), SM_RECT_TITLE.Top()});
    back->SC_WIDTH = kBackSize;
    back->SC_HEIGHT = kBackSize;
    back->On_Arrange();
  }
}

// ---- Painting ---------------------------------------------------------------------------------

void TSmartMenu::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  // The background is drawn before the base paints the children, so the entries draw over it.
  OwnSkin().DrawImage("ControlBack", target, Parts().SC_RECT_MAIN.AsRect(), true);
  TSmartCtrl::On_Paint(target);
  TMenuHolder* holder = SM_HOLDER.Get();
  if (holder == nullptr || !holder->SC_VISIBLE) return;
  gfx::TRect title = SM_RECT_TITLE.AsRect();
  title.Left += kTitleInset;
  title.Right -= kTitleInset;
  gfx::TTextFormat format;
  format.Align = gfx::TTextAlign::taCenter;
  format.VCenter = true;
  format.EndEllipsis = true;
  // The title is drawn in the normal title font.
  target.Font() = SM_FONT_N;
  gfx::TextRect(target, title, holder->MH_CAPTION, format);
  // From the second level on, the back button shows with the depth beside it; depth 1 draws "1".
  if (SM_HOLDER_IDX > 0) {
    if (TActionButton* back = Back()) {
      back->On_Paint(target);
      const gfx::TRect level{back->SC_POS.X + back->SC_WIDTH + 4, back->SC_POS.Y,
                             SM_RECT_TITLE.Right(), back->SC_POS.Y + back->SC_HEIGHT};
      gfx::TTextFormat levelFormat;
      gfx::TextRect(target, level, std::to_string(SM_HOLDER_IDX), levelFormat);
    }
  }
  for (int i = 0; i < holder->EntryCount(); ++i) {
    TSmartCtrl* entry = holder->Entry(i);
    if (!OpensSubMenu(entry) || !entry->SC_VISIBLE) continue;
    // The submenu mark is a square as tall as the entry, set at its right end.
    const int side = entry->SC_HEIGHT;
    OwnSkin().DrawImage("SubMenu", target, entry->SC_POS.X + entry->SC_WIDTH - side,
                        entry->SC_POS.Y, side, side, true);
  }
  // The key-marked entry gets the hot image unless the pointer already made it hot.
  if (TActionButton* marked = KeyButton(); marked != nullptr && marked->AB_State != bsHot)
    OwnSkin().DrawImage("ButtonHot", target, marked->SC_POS.X, marked->SC_POS.Y, marked->SC_WIDTH,
                        marked->SC_HEIGHT, true);
}

// ---- Input ------------------------------------------------------------------------------------

bool TSmartMenu::OnBack(int x, int y) const {
  // Returns false at the first level, so a click on the back button's spot goes to the base.
  const TActionButton* back = Back();
  return SM_HOLDER_IDX > 0 && back != nullptr && x >= back->SC_POS.X &&
         x < back->SC_POS.X + back->SC_WIDTH && y >= back->SC_POS.Y &&
         y < back->SC_POS.Y + back->SC_HEIGHT;
}

ctrl::TSmartCtrl* TSmartMenu::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                         int y) {
  // The back button goes back one level, whichever button clicked it, and never closes the menu.
  if (OnBack(x, y)) {
    PrevMenu();
    return Back();
  }
  // The base handler may run a command that destroys this menu; the weak handle detects that.
  ctrl::Weak<TSmartCtrl> life(this);
  TSmartCtrl* handled = TSmartCtrl::On_MouseUp(button, shift, x, y);
  if (life.Get() == nullptr) return nullptr;
  TActionButton* clicked = AsButton(handled);
  // A left click on a command closes the menu; one that opened a deeper level keeps it open.
  if (clicked != nullptr && clicked->ClassIs<TActionButton>() &&
      button == ctrl::TMouseButton::mbLeft && clicked->Param("Menu").empty()) {
    // This menu's On_Notify answers the notice with PopDown.
    if (ctrl::TCtrlManager* manager = Context().Controls) manager->Notify("MenuPopDown");
  }
  // The press on the entry moved the focus to it; the menu, still open, keeps the keys.
  if (life.Get() != nullptr && SM_SHOWING) TakeKeys();
  return handled;
}

TActionButton* TSmartMenu::KeyButton() const {
  TMenuHolder* holder = SM_HOLDER.Get();
  // -1 means no entry is marked.
  if (holder == nullptr || smKeyEntry < 0 || smKeyEntry >= holder->EntryCount()) return nullptr;
  return AsButton(holder->Entry(smKeyEntry));
}

void TSmartMenu::MoveKeyEntry(int step) {
  TMenuHolder* holder = SM_HOLDER.Get();
  if (holder == nullptr || holder->EntryCount() == 0) return;
  const int count = holder->EntryCount();
  int next = smKeyEntry;
  for (int tries = 0; tries < count; ++tries) {
    // With no mark, stepping down starts at 0 and stepping up at the last entry; otherwise adding
    // count keeps the index non-negative. With count 5: 4 +1 gives 0, and 0 -1 gives 4.
    next = next < 0 ? (step > 0 ? 0 : count - 1) : (next + step + count) % count;
    // Entries that are not buttons, or are hidden, are skipped; at most count tries are made.
    if (AsButton(holder->Entry(next)) != nullptr && holder->Entry(next)->SC_VISIBLE) break;
  }
  smKeyEntry = next;
  ReDraw();
}

void TSmartMenu::RunKeyEntry() {
  TActionButton* entry = KeyButton();
  if (entry == nullptr) return;
  const int x = entry->SC_POS.X + entry->SC_WIDTH / 2;
  const int y = entry->SC_POS.Y + entry->SC_HEIGHT / 2;
  // A click at the entry's centre goes through On_MouseUp, so a command closes the menu and a
  // submenu entry opens its level, just as a mouse click does.
  Dispatch_MouseUp(ctrl::TMouseButton::mbLeft, {}, x, y);
}

void TSmartMenu::On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  // The base handles the key first; the menu acts on keys only while it shows.
  TSmartCtrl::On_KeyDown(key, shift);
  if (!SM_SHOWING) return;
  switch (key) {
    case platform::VK_ESCAPE:
      PopDown();
      break;
    case platform::VK_UP:
      MoveKeyEntry(-1);
      break;
    case platform::VK_DOWN:
      MoveKeyEntry(1);
      break;
    case platform::VK_LEFT:
    case platform::VK_BACK:
      PrevMenu();
      break;
    case platform::VK_RETURN:
    // Right and Enter both run the marked entry, so Right on a submenu entry opens it.
    case platform::VK_RIGHT:
      RunKeyEntry();
      break;
    default:
      break;
  }
}

void TSmartMenu::On_KeyPress(char32_t key) {
  TSmartCtrl::On_KeyPress(key);
  if (SM_SHOWING) JumpToLetter(key);
}

// "Save &As" gives "a". In "Fish && Chips" the pair is skipped and the first non-blank character,
// folded, gives "f". A lone '&' at the very end is not a marker.
std::string TSmartMenu::EntryLetter(const TActionButton& entry) {
  const std::string caption = entry.Caption();
  std::string_view rest = caption;
  // A mnemonic marker names the letter; "&&" is a plain ampersand.
  for (size_t i = 0; i + 1 < rest.size(); ++i) {
    if (rest[i] != '&') continue;
    if (rest[i + 1] != '&') return platform::CaseFold(platform::FirstCharacter(rest.substr(i + 1)));
    ++i;
  }
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return platform::CaseFold(platform::FirstCharacter(rest));
}

void TSmartMenu::JumpToLetter(char32_t key) {
  TMenuHolder* holder = SM_HOLDER.Get();
  const std::string letter = platform::CaseFold(platform::Utf8Of(key));
  // Control characters, and keys whose folded text is empty, mark nothing.
  if (holder == nullptr || letter.empty() || key < 32 || key == 127) return;
  const int count = holder->EntryCount();
  for (int step = 1; step <= count; ++step) {
    // From the entry after the marked one, round to the marked one itself.
    const int idx = (std::max(smKeyEntry, -1) + step + count) % count;
    const TActionButton* entry = AsButton(holder->Entry(idx));
    if (entry != nullptr && entry->SC_VISIBLE && EntryLetter(*entry) == letter) {
      smKeyEntry = idx;
      ReDraw();
      return;
    }
  }
}

void TSmartMenu::On_Notify(const ctrl::TEventObject& event) {
  TSmartCtrl::On_Notify(event);
  if (event.eoID == "MenuPopDown") PopDown();
}

// ---- Roles ------------------------------------------------------------------------------------

void TSmartMenu::PopUpMenu(ctrl::TSmartCtrl* sender, std::string_view name, int x, int y) {
  // Nothing opens without a menu manager. No sender is passed, so the menu opens at (x, y).
  if (TMenuManager* manager = Context().Menus)
    PopUp(x, y, manager->GetMenu(sender, this, {std::string(name)}));
}

void TSmartMenu::PopUpTypeMenu(const std::vector<std::string>& keys, int x, int y) {
  if (TExtManager* types = Context().Types) types->PopUpMenu(this, x, keys, y);
}

}  // namespace controls

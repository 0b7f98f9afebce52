// The skinned menu: one window that shows one level of entries at a time. A level is a menu
// holder whose entries are command buttons; an entry with a "Menu" opens that menu as a deeper
// level in the same window, and the back button returns to the level before. The program has
// one, the top-level control "SmartMenu".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/NV_ActionButton.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_SmartCtrl.h"
#include "holders/NV_HolderControls.h"

namespace controls {

class TSmartMenu;

// One level of a menu: the entries in MH_LIST.
class TMenuHolder : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TMenuHolder, TSmartCtrl)

 public:
  void On_Create() override;
  ctrl::TSmartCtrl* Item_MouseUp(ctrl::TSmartCtrl* item, ctrl::TMouseButton button,
                                 ctrl::TShiftState shift, int x, int y) override;

  TSmartCtrl* AddEntry(std::unique_ptr<TSmartCtrl> entry);
  int EntryCount() const;
  TSmartCtrl* Entry(int idx) const;

  std::string MH_CAPTION = "Menu Holder";
  ctrl::TControlList* MH_LIST = nullptr;
  ctrl::Weak<TSmartCtrl> MH_MENU;

 protected:
  TMenuHolder() = default;
};

class TSmartMenu : public ctrl::TSmartCtrl, public data::TMenuRole {
  NV_CTRL_CLASS(TSmartMenu, TSmartCtrl)

 public:
  static constexpr int kEdge = 5;  // the least room between the menu and the view's edge
  static constexpr int kTitleTop = 11;
  static constexpr int kTitleBottom = 30;
  static constexpr int kBackSize = 22;
  static constexpr int kTitleInset = 35;  // the title keeps clear of the back button and level

  ~TSmartMenu() override;

  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Arrange() override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  void On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) override;
  // A typed character marks the next entry whose caption starts with it (see EntryLetter).
  void On_KeyPress(char32_t key) override;
  void On_Notify(const ctrl::TEventObject& event) override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_LoadThemeEnd(ctrl::TThemeResult& theme) override;

  // Shows Holder as the next level: at (X, Y), or next to Sender when the menu opens for it.
  void PopUp(int x, int y, std::unique_ptr<TMenuHolder> holder, ctrl::TSmartCtrl* sender);
  void PopUp(int x, int y, std::unique_ptr<TMenuHolder> holder) {
    PopUp(x, y, std::move(holder), nullptr);
  }
  void PopUp(ctrl::TSmartCtrl* sender, std::unique_ptr<TMenuHolder> holder) {
    PopUp(0, 0, std::move(holder), sender);
  }
  void PopDown();
  // Closes the open menu when (X, Y) is outside it.
  void TryPopDown(int x, int y);
  void PrevMenu();
  // A wider or narrower menu, kept inside the view.
  void SetMenuWidth(int width);
  void AddHolder(std::unique_ptr<TMenuHolder> holder);

  // The place of a menu W × H opened for a sender at (X, Y) sized SW × SH whose anchor is
  // aligned Align, Offset away from it.
  static gfx::TPoint PlaceBySender(ctrl::TAlignSide align, int x, int y, int sw, int sh, int w,
                                   int h, int offset);
  // Position moved so a menu W × H stays inside a view ViewW × ViewH, 5 pixels from its edges;
  // when it cannot fit, its left and top edges stay visible.
  static gfx::TPoint KeepInView(gfx::TPoint position, int w, int h, int viewW, int viewH);

  // data::TMenuRole
  void PopUpMenu(ctrl::TSmartCtrl* sender, std::string_view name, int x, int y) override;
  void PopUpTypeMenu(const std::vector<std::string>& keys, int x, int y) override;

  bool Showing() const { return SM_SHOWING; }
  int Level() const { return SM_HOLDER_IDX; }
  TMenuHolder* Holder() const { return SM_HOLDER.Get(); }
  // The entry the keyboard marks, or -1.
  int KeyEntry() const { return smKeyEntry; }
  // The letter typing jumps to an entry by, case-folded: the one after the caption's mnemonic
  // marker '&' when it has one, else its first character.
  static std::string EntryLetter(const TActionButton& entry);

  gfx::TFont32 SM_FONT_N;
  gfx::TFont32 SM_FONT_H;
  ctrl::TControlList* SM_LIST = nullptr;
  ctrl::Weak<TMenuHolder> SM_HOLDER;
  ctrl::TSmartRect SM_RECT_TITLE;
  bool SM_SHOWING = false;
  std::unique_ptr<TSmartCtrl> SM_BACK;
  int SM_HOLDER_IDX = -1;

 protected:
  TSmartMenu() = default;

 private:
  TActionButton* Back() const { return AsButton(SM_BACK.get()); }
  bool OnBack(int x, int y) const;
  void Place();
  void MoveKeyEntry(int step);
  void RunKeyEntry();
  void JumpToLetter(char32_t key);
  // The menu has the keys while it is open; closed, it gives them back to the editor it took
  // them from, else to the view's key home.
  void TakeKeys();
  void GiveKeysBack();
  // The keys are with the menu or one of its entries.
  bool HoldsKeys(const ctrl::TCtrlManager& manager) const;
  TActionButton* KeyButton() const;

  int smKeyEntry = -1;
  ctrl::Weak<TSmartCtrl> smKeysFrom;  // the focus when the menu opened
};

}  // namespace controls

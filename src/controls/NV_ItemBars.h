// The three item bars: the quick bar along the top, the path bar along the bottom (its editors
// stretch over the free width) and the action bar down the left side. Each holds command
// buttons and editors read from its "<Bar>.Items" section of the settings file, shows their
// captions as tips, takes files and controls dropped on it, reorders by a drag with Ctrl, and
// removes an item through the one-entry menu of a Ctrl + right click. Every change is written
// back to its section at once, each item's own text kept.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/NV_Settings.h"
#include "controls/NV_ItemStrip.h"
#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"

namespace controls {

class TItemBar : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TItemBar, TSmartCtrl)

 public:
  ~TItemBar() override;

  void On_Create() override;
  void On_Enter(int x, int y) override;
  void On_Leave(int x, int y) override;
  void On_Resize(int w, int h) override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  ctrl::TSmartCtrl* On_MouseMove(ctrl::TShiftState shift, int x, int y) override;
  ctrl::TSmartCtrl* On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y,
                            ctrl::TDragData& dragData) override;
  void Item_Enter(ctrl::TSmartCtrl* item, int x, int y) override;
  void Item_Leave(ctrl::TSmartCtrl* item, int x, int y) override;
  ctrl::TSmartCtrl* Item_Add(std::unique_ptr<ctrl::TSmartCtrl> item, ctrl::TControlList& list,
                             int idx) override;
  void On_Notify(const ctrl::TEventObject& event) override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_LoadThemeEnd(ctrl::TThemeResult& theme) override;

  // Reads the bar's section anew on a task and replaces the items by it.
  void LoadItems();
  // Writes the items back to the bar's section, in list order; false when it could not.
  bool SaveItems() const { return FStrip && FStrip->Save(); }
  // A load of the section has begun and not yet ended.
  bool Loading() const { return FStrip && FStrip->Loading(); }

  ctrl::TControlList& Items() const { return *List(0); }
  // The section of the settings file that holds the items: "<ID>.Items".
  std::string ItemsSection() const { return SC_ID + ".Items"; }

 protected:
  TItemBar() = default;

  // What the three bars differ in.
  virtual const config::TBarOptions& Options() const = 0;
  // The bar runs down the view rather than across it.
  virtual bool Vertical() const { return false; }
  // The side an item keeps along the bar: asLeft/asRight across, asTop/asBot down.
  ctrl::TAlignSide AlongBar(ctrl::TAlignSide side) const;
  bool Trailing(const ctrl::TSmartCtrl& item) const;
  // Marks every item with its index, gives buttons the icon style and the bar's skin, and
  // turns each item's side into one along the bar.
  void PrepareItems();
  // Places the items of both groups along the bar, each after the last visible item of its
  // group; Fits(item) tells whether a placed item stays visible.
  void PlaceGroups(const std::function<bool(const ctrl::TSmartCtrl&)>& fits);
  // Where an item sits across the bar: the inner rectangle's top (or left), or centred.
  virtual int Across(const ctrl::TSmartCtrl& item) const;

 private:
  // Made by the first load, once the subclass has named the bar.
  std::unique_ptr<TItemStrip> FStrip;
};

class TQuickBar : public TItemBar {
  NV_CTRL_CLASS(TQuickBar, TItemBar)

 public:
  void On_Create() override;
  void On_Arrange() override;

 protected:
  TQuickBar() = default;
  const config::TBarOptions& Options() const override;
};

class TPathBar : public TItemBar {
  NV_CTRL_CLASS(TPathBar, TItemBar)

 public:
  void On_Create() override;
  void On_Arrange() override;
  void On_Leave(int x, int y) override { TSmartCtrl::On_Leave(x, y); }
  int Across(const ctrl::TSmartCtrl& item) const override;

  // The width each of Count stretching items gets from Free pixels, or MinWidth when larger.
  static int StretchWidth(int free, int count, int minWidth);

 protected:
  TPathBar() = default;
  const config::TBarOptions& Options() const override;
};

class TActionBar : public TItemBar {
  NV_CTRL_CLASS(TActionBar, TItemBar)

 public:
  void On_Create() override;
  void On_Arrange() override;
  void On_SetWidth(int& value) override;
  void On_SetHeight(int& value) override;

 protected:
  TActionBar() = default;
  const config::TBarOptions& Options() const override;
  bool Vertical() const override { return true; }
};

}  // namespace controls

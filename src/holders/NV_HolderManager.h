// The holder manager: the top-level control, registered first, that owns the contents of all
// tabs (the holders), knows the active one and the order holders were activated in, announces
// added and removed holders to the other controls (the tab strip builds its tabs from these
// events), and opens or closes tabs when media arrive or leave.
//
// The holders are its child list "Holders", and only the active one is shown and focused: so
// the framework's own dispatch gives it, and it alone, the mouse, the keys, the broadcasts and
// the paint, and a holder made inactive leaves the hover and focus like any hidden control.
// Only the active holder is sized with the view; a holder activated is sized then.
//
// Interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browse/NV_FolderMonitor.h"
#include "browse/NV_IconCache.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_SmartCtrl.h"
#include "tasks/NV_ThreadStringList.h"

namespace data {

class TDataHolder;

enum class THolderType { htFile, htSearch, htCompare };
using enum THolderType;

class THolderManager : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(THolderManager, TSmartCtrl)

 public:
  // How many activations the order remembers.
  static constexpr int kOrderLimit = 50;
  ~THolderManager() override;

  // A new holder of the type, appended after the others and announced; not activated, not
  // sized. None for a type without a holder class.
  TDataHolder* AddHolder(THolderType holderType);
  // Makes the holder with ID the active one; with Preview the activation order is left alone.
  // The active holder afterwards, or none when no holder has that ID.
  TDataHolder* ActivateHolder(const std::string& id, bool preview = false);
  bool ActiveHolder(TDataHolder*& holder) const;
  TDataHolder* ActiveHolder() const;
  bool IsActive(const TDataHolder& holder) const { return ActiveHolder() == &holder; }
  bool GetHolder(int index, TDataHolder*& holder) const;
  bool GetHolder(const std::string& id, TDataHolder*& holder) const;
  bool GetHolder(const std::string& id, int& index) const;
  int Count() const;
  void RemoveHolder(const std::string& id);
  void RemoveHolder(int index);

  void OrderRegister(const std::string& tabID);
  void OrderRemoveInvalid(const std::string& tabID);
  bool OrderGetLast(TDataHolder*& holder) const;
  std::vector<std::string> Order() const;

  TIconCache& IconCache() { return hmIconsCache; }
  // Drive and media changes (the drives view's monitor calls it).
  void OnMonitorNotify(const TEventList& events, bool& updated);

  // The keys go to the active tab: the control manager's focus comes here, and the active
  // holder is the child the keys are handed to. What gives the keys back to the folder calls it
  // (an editor on Enter or Escape, the view when no control holds the keys).
  void TakeKeys();

  // ---- Smart control operations ---------------------------------------------------------
  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Resize(int w, int h) override;
  // The holder manager is the view's key home (TCtrlManager::KeyTarget): gaining or losing the
  // focus, it keeps the active holder the child the keys go to.
  TSmartCtrl* On_Focus(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) override;
  TSmartCtrl* On_UnFocus(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) override;
  void Reset() override;

  // ---- Fields ---------------------------------------------------------------------------
  // The holders in creation order (the order of the session and of the tab commands): the
  // control's child list "Holders", which owns them.
  ctrl::TControlList* dhList = nullptr;
  ctrl::Weak<ctrl::TSmartCtrl> hmActive;
  // The decoded pictures every tab shares, within the bytes of the options ("Cache",
  // "PictureMiB"); a resize, which follows every change of the options, takes them anew. Each
  // paint is one of its frames, and its loader hook is the active folder's icon tasks.
  TIconCache hmIconsCache;
  TFolderMonitor hmMonitor;
  tasks::TThreadStringList hmOrderList;

 protected:
  THolderManager() = default;

 private:
  void Announce(std::string_view event, const std::string& id);
  void FocusActive();
  // Shows Holder, hides the one active before and makes Holder the child the keys go to.
  void ShowOnly(TDataHolder& holder);
  // An identifier no open holder has.
  std::string UnusedHolderID();
  void Repaint();

  bool FIconsWanted = false;  // a paint drew pictures the icon cache had let go
};

}  // namespace data

// The drive strip: one launcher per drive that the drives view shows (the floppy options hide
// floppies in both), read on a task in the order fixed, removable, RAM disk, optical, network,
// each showing its icon and short name; the drive of the active tab's folder is marked. Drives
// mounted or unmounted read the strip anew.
#pragma once

#include <string>
#include <vector>

#include "config/NV_Settings.h"
#include "controls/NV_ActionButton.h"
#include "tasks/NV_Reply.h"

namespace controls {

class TBDrives : public TActionButton {
  NV_CTRL_CLASS(TBDrives, TActionButton)

 public:
  static constexpr const char* kHotBack = "ButtonHot2";

  void On_Create() override;
  void SetParams(std::string_view params) override;
  void On_Arrange() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Update() override;
  void On_Notify(const ctrl::TEventObject& event) override;
  void Item_Enter(ctrl::TSmartCtrl* item, int x, int y) override;
  void Item_Leave(ctrl::TSmartCtrl* item, int x, int y) override;
  void LoadImage_Task(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;

  // Reads the drives on a task; they replace the strip's buttons on the interface thread.
  void LoadItems();
  bool Loading() const { return FLoading; }
  ctrl::TControlList& ItemsList() const { return *List(0); }

  // The roots of the ready drives that the drives view shows (the floppy options apply), in
  // its order: by kind, then as the system lists them. Any thread.
  static std::vector<std::string> OrderedRoots(const config::TOptions& options);
  // The short name a drive shows beside its icon.
  static std::string ShortName(const std::string& root);

 protected:
  TBDrives() = default;

 private:
  void AddDrives(const std::vector<std::string>& roots);

  std::string FDefaultCaption;
  tasks::TGeneration FLoads;
  bool FLoading = false;
};

}  // namespace controls

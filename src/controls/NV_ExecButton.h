// The launcher: a button whose command is a path. A folder opens in the active tab (a middle
// click: in a new one) and takes the files dropped on it; a program starts, once per file
// dropped on it with that file as its one argument; any other file opens with its default
// application. A drive root is captioned by its kind and label.
#pragma once

#include <string>

#include "controls/NV_ActionButton.h"

namespace controls {

class TExecButton : public TActionButton {
  NV_CTRL_CLASS(TExecButton, TActionButton)

 public:
  void SetParams(std::string_view params) override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  ctrl::TSmartCtrl* On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y,
                            ctrl::TDragData& dragData) override;
  void On_GlobalKeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) override;
  void LoadImage_Task(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;

  // The expanded command: the path the button stands for.
  std::string Target() const;
  // The caption of a launcher for Command (a macro path, already expanded as Path).
  static std::string CaptionFor(const std::string& command, const std::string& path);

  std::string DefaultPath;

 protected:
  TExecButton() = default;

 private:
  void Start(const std::string& path, const std::vector<std::string>& args,
             const std::string& workDir) const;
  void OpenFile(const std::string& path) const;
};

}  // namespace controls

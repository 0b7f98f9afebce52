// The button factory: a command name chooses the button class, from one table of commands
// that is data (CommandTable(), written out in NV_ButtonManager.cpp; a new command is one row). A
// command that is no name of the table but an existing file or folder makes a launcher. Names are
// compared exactly, case and all.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ctrl {
class TControlFactory;
class TControlList;
class TSmartCtrl;
}  // namespace ctrl

namespace controls {

class TActionButton;

using TButtonMaker = std::function<std::unique_ptr<TActionButton>()>;

// One row of the command table: the command, the class name shown for it, its maker, and
// whether a user may put it on a bar.
struct TCommandRow {
  std::string Name;
  std::string ClassName;
  TButtonMaker Make;
  bool OnBars = true;
};

class TButtonManager {
 public:
  // The button for Params ("CMD" chooses the class), its parent Sender; none for an empty or
  // unknown command.
  static std::unique_ptr<TActionButton> CreateButton(ctrl::TSmartCtrl* sender,
                                                     std::string_view params);
  static bool CreateButton(ctrl::TSmartCtrl* sender, std::string_view params,
                           ctrl::TControlList& list);

  // Every command, in table order.
  static const std::vector<TCommandRow>& CommandTable();
};

// The command names a user may put on a bar, in table order, then "QuickFilter" and "PathEdit".
std::vector<std::string> BarCommandNames();

// Makes the control factory turn every command word without a maker of its own into a button.
void RegisterButtonMakers(ctrl::TControlFactory& factory);

}  // namespace controls

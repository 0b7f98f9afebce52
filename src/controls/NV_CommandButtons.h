// The command buttons whose click forwards to one view command, as rows of the command table:
// the row gives the class name shown for the button and what each mouse button does.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "controls/NV_ActionButton.h"

namespace data {
class TDataHolder;
class THolderManager;
}  // namespace data

namespace controls {

// What a released mouse button does, after the base button's own click behaviour; Context is
// the button's view context.
using TClickAction = std::function<void(TActionButton& button, const ctrl::TViewContext& context,
                                        ctrl::TMouseButton mouseButton, int x, int y)>;

// How a forwarding command behaves: its class name, what a click does, and its extras.
struct TCommandSpec {
  std::string ClassName;
  TClickAction Action;
  // The pointer entering it during a file drag counts as a left click (walking the history
  // while dragging).
  bool ActOnDragEnter = false;
  // A key pressed with Ctrl while it is hot during a file drag counts as a left click.
  bool ActOnDragCtrl = false;
  // The caption when the language has none for the command (the command itself otherwise).
  std::string DefaultCaption;
  // The menu a right click opens when the item string names none.
  std::string DefaultMenu;
};

class TCommandButton : public TActionButton {
 public:
  const char* ClassName() const override { return FClassName.c_str(); }
  const char* ClassParentName() const override { return TActionButton::StaticClassName(); }

  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  void On_Enter(int x, int y) override;
  void On_GlobalKeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) override;

  void SetParams(std::string_view params) override;

  static std::unique_ptr<TActionButton> Make(TCommandSpec spec);

 protected:
  explicit TCommandButton(TCommandSpec spec)
      : FSpec(std::move(spec)), FClassName(FSpec.ClassName) {}

 private:
  const TCommandSpec FSpec;
  const std::string FClassName;
};

// A file drag from a tile or another program runs over the view of Context.
bool FileDragRunning(const ctrl::TViewContext& context);

// The holder manager of Context and its active tab, or none.
data::THolderManager* Holders(const ctrl::TViewContext& context);
data::TDataHolder* ActiveTab(const ctrl::TViewContext& context);

}  // namespace controls

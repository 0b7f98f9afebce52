// The quick filter: a bar item (command "QuickFilter") that narrows the active tab's tiles to
// those whose name holds the typed text, after every edit. Enter does not filter again.
#pragma once

#include <string_view>

#include "controls/NV_SmartEdit.h"

namespace controls {

class TFilterEdit : public TSmartEdit {
  NV_CTRL_CLASS(TFilterEdit, TSmartEdit)

 public:
  void On_Create() override;
  // The quick filter keeps no state of its own to refresh.
  void On_Update() override {}
  void SetParams(std::string_view params) override;

  // Hands the text to the active tab's quick filter.
  void QFilter();

 protected:
  TFilterEdit() = default;
  void TextEdited() override { QFilter(); }
};

}  // namespace controls

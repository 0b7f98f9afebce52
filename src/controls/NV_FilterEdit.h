// The quick filter: a bar item (command "QuickFilter") that narrows the active tab's tiles to
// those whose name holds the typed text, after every edit. Enter does not filter again. Escape
// clears it and gives the keys back to the active tab's folder; Ctrl+F (the key that brought
// the keys here) opens a search tab on that folder for the text, which leaves the filter.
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
  void On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) override;

  // Hands the text to the active tab's quick filter.
  void QFilter();
  // A search tab on the active browsing tab's folder, searching for the filter's text.
  void SearchHere();

 protected:
  TFilterEdit() = default;
  void TextEdited() override { QFilter(); }

 private:
  // Empties the filter (the folder shows everything again) and gives the keys to the folder.
  void Leave();
};

}  // namespace controls

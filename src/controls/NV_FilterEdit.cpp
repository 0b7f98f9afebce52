#include "controls/NV_FilterEdit.h"

#include "config/NV_LocaleManager.h"
#include "config/NV_ParamString.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_HolderControls.h"
#include "holders/NV_HolderManager.h"

namespace controls {

namespace {

std::string UnfocusedCaption() {
  return config::Localized("QuickFilter", "UnfocusedCaption", "Quick filter");
}

}  // namespace

void TFilterEdit::On_Create() {
  TSmartEdit::On_Create();
  SE_TEXT_NA = UnfocusedCaption();
  Parts().Parameters->SetParam("Menu", "QFilterMenu", true);
}

void TFilterEdit::SetParams(std::string_view params) {
  TSmartEdit::SetParams(params);
  const config::TParamString text{std::string(params)};
  SE_TEXT_NA = text.GetParam("UnfocusedCaption", std::string_view(UnfocusedCaption()));
}

void TFilterEdit::QFilter() {
  auto* holders = data::RoleOf<data::THolderManager>(Context().Holders);
  if (data::TDataHolder* holder = holders != nullptr ? holders->ActiveHolder() : nullptr)
    holder->QuickFilter(SE_TEXT);
}

}  // namespace controls

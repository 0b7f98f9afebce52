/*
 * Turns an editor into a narrowing filter on the active tab. Each edit hands the text to the
 * active holder's quick filter, Escape leaves through Leave, and Ctrl+F passes the text to a new
 * search tab. The holder manager and view link come from the control's context.
 */
#include "controls/NV_FilterEdit.h"

#include "browse/NV_VirtualFolder.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_ParamString.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_HolderControls.h"
#include "holders/NV_HolderManager.h"
#include "holders/NV_SearchHolder.h"
#include "holders/NV_ViewLink.h"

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

void TFilterEdit::On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  // Only Shift, Ctrl and Alt count, so Escape needs none of them held and Ctrl+F needs Ctrl alone.
  const uint8_t modifiers = shift.Bits & (ctrl::TShiftState::ssShift | ctrl::TShiftState::ssCtrl |
                                          ctrl::TShiftState::ssAlt);
  if (key == platform::VK_ESCAPE && modifiers == 0) return Leave();
  if (key == 'F' && modifiers == ctrl::TShiftState::ssCtrl) return SearchHere();
  TSmartEdit::On_KeyDown(key, shift);
}

void TFilterEdit::Leave() {
  // The filter is redone only if there was text.
  if (!SE_TEXT.empty()) {
    SetText("");
    QFilter();
  }
  DropFocus();
  if (auto* holders = data::RoleOf<data::THolderManager>(Context().Holders)) holders->TakeKeys();
  ReDraw();
}

void TFilterEdit::SearchHere() {
  auto* holders = data::RoleOf<data::THolderManager>(Context().Holders);
  data::TViewLink* view = Context().Commands;
  data::TDataHolder* holder = holders != nullptr ? holders->ActiveHolder() : nullptr;
  data::TVirtualFolder* folder = holder != nullptr ? holder->ActiveFolder() : nullptr;
  // Only a files tab with a folder can be searched.
  if (view == nullptr || folder == nullptr || holder->HolderKind() != data::hkFiles) return;
  // The text and folder are copied before Leave empties the filter.
  const std::string text = SE_TEXT;
  const std::string path = folder->Path();
  Leave();
  view->AddSearchTab(path, true);
  // The search tab just added is taken to be the active holder. An empty text opens the tab
  // without searching.
  auto* search = dynamic_cast<data::TSearchHolder*>(holders->ActiveHolder());
  if (search == nullptr || text.empty()) return;
  search->AddSearchName(text);
  search->Search();
}

void TFilterEdit::QFilter() {
  auto* holders = data::RoleOf<data::THolderManager>(Context().Holders);
  if (data::TDataHolder* holder = holders != nullptr ? holders->ActiveHolder() : nullptr)
    holder->QuickFilter(SE_TEXT);
}

}  // namespace controls

/*
 * Keeps the items of one bar as rows of key and parameter text, read from the "<control>.Items"
 * section and edited only in memory until a save. LoadControlItems must run first: it sets the
 * control name, and SaveChanges writes nothing while that name is empty. Save checks every field,
 * writes them into one row's text and renames the row. SaveChanges then writes every row in row
 * order and calls the reload hook, which by default is ReloadBar.
 */
#include "dialogs/NV_BarItems.h"

#include <algorithm>
#include <array>

#include "base/Ascii.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_ParamString.h"
#include "config/NV_PathMacros.h"
#include "controls/NV_ItemBars.h"
#include "controls/NV_ItemSection.h"
#include "controls/NV_SmartTab.h"
#include "ctrl/NV_CtrlManager.h"
#include "dialogs/NV_DialogNames.h"
#include "dialogs/NV_DialogTarget.h"

namespace dialogs {

namespace {

// The choice's order; the last is stored as the controls read it.
constexpr std::array<const char*, 4> kAlignWords{"Left", "Right", "Top", "Bot"};

// Compares without regard to ASCII case and also accepts "Bottom" for index 3; an empty or unknown
// word gives 0 (Left), e.g. "top" gives 2.
int AlignIndex(std::string_view word) {
  if (base::SameTextAscii(word, "Bottom")) return 3;
  for (size_t i = 0; i < kAlignWords.size(); ++i)
    if (base::SameTextAscii(word, kAlignWords[i])) return int(i);
  return 0;
}

// Parses the row's text anew on each call; a missing parameter gives "".
std::string Param(const TBarRow& row, std::string_view id) {
  return config::TParamString(row.Text).GetParam(id, "");
}

// The message quotes the value as typed, so the user sees which field was refused.
TProblem RefusedValue(std::string_view value) {
  if (config::StorableParamValue(value)) return std::nullopt;
  return config::Localized("Messages", "BadValue", "This value can not be stored:") + " \"" +
         std::string(value) + "\"";
}

}  // namespace

// An empty reload function falls back to ReloadBar, so FReload can always be called.
TBarItemsModel::TBarItemsModel(TReload reload)
    : FReload(reload ? std::move(reload) : TReload(ReloadBar)) {}

// Replaces every row, moving keys and texts out of the entries in the order they were read.
void TBarItemsModel::LoadControlItems(const std::string& ctrlID) {
  FControl = ctrlID;
  FRows.clear();
  for (config::TIniEntry& line : controls::TItemSection::Read(ctrlID + ".Items"))
    FRows.push_back({std::move(line.Key), std::move(line.Value)});
}

std::string TBarItemsModel::Title() const {
  return config::Localized("Settings", "Customize", "Customize") + ": " +
         config::Localized("Controls", FControl, FControl);
}

// Passing -1 gives every key; passing a row leaves out its own key, so renaming a row to its
// current key adds no suffix.
std::vector<std::string> TBarItemsModel::KeysBut(int row) const {
  std::vector<std::string> keys;
  for (size_t i = 0; i < FRows.size(); ++i)
    if (int(i) != row) keys.push_back(FRows[i].Key);
  return keys;
}

std::string TBarItemsModel::GetItemID(std::string_view id) const {
  return UniqueID(id, KeysBut(-1));
}

bool TBarItemsModel::ItemExists(std::string_view id) const {
  return std::any_of(FRows.begin(), FRows.end(), [&](const TBarRow& row) { return row.Key == id; });
}

// Compares the CMD text exactly, with case, and stops at the first match.
int TBarItemsModel::FindItem(std::string_view cmd) const {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (Param(FRows[i], "CMD") == cmd) return int(i);
  return -1;
}

// An index outside the rows gives default fields with Align 0; an empty Image stays empty instead
// of going through ResolvePath.
TBarFields TBarItemsModel::Fields(int row) const {
  if (row < 0 || size_t(row) >= FRows.size()) return {};
  const TBarRow& r = FRows[size_t(row)];
  const std::string image = Param(r, "Image");
  return {r.Key,
          Param(r, "CMD"),
          Param(r, "P1"),
          Param(r, "P2"),
          Param(r, "Caption"),
          AlignIndex(Param(r, "Align")),
          image.empty() ? std::string() : config::ResolvePath(image)};
}

// The new row has no text and goes at the end; when "New Item" is taken in any case, it is keyed
// "New Item_1", and so on.
int TBarItemsModel::NewItem() {
  FRows.push_back({GetItemID(config::Localized("General", "NewItem", "New Item")), {}});
  return int(FRows.size()) - 1;
}

void TBarItemsModel::Remove(int row) {
  if (row >= 0 && size_t(row) < FRows.size()) FRows.erase(FRows.begin() + row);
}

// An index or target outside the rows returns Row unchanged, e.g. row 0 with delta -1 returns 0.
int TBarItemsModel::Move(int row, int delta) {
  const int target = row + delta;
  if (row < 0 || target < 0 || size_t(row) >= FRows.size() || size_t(target) >= FRows.size())
    return row;
  std::swap(FRows[size_t(row)], FRows[size_t(target)]);
  return target;
}

// Every check runs before the row is touched, so a refused field leaves it as it was. An index
// outside the rows skips the edit but still saves the others.
TProblem TBarItemsModel::Save(int row, const TBarFields& fields) {
  if (row >= 0 && size_t(row) < FRows.size()) {
    if (TProblem refused = RefusedName(fields.ID)) return refused;
    for (const std::string* value :
         {&fields.CMD, &fields.P1, &fields.P2, &fields.Caption, &fields.Image})
      if (TProblem refused = RefusedValue(*value)) return refused;
    TBarRow& r = FRows[size_t(row)];
    config::TParamString text(r.Text);
    text.SetParam("Caption", fields.Caption);
    text.SetParam("CMD", fields.CMD);
    text.SetParam("P1", fields.P1);
    text.SetParam("P2", fields.P2);
    // The index is clamped, so an Align above 3 stores "Bot" and a negative one stores "Left".
    text.SetParam("Align", kAlignWords[size_t(std::clamp(fields.Align, 0, 3))]);
    text.SetParam("Image",
                  fields.Image.empty() ? std::string() : config::MakeAppRelative(fields.Image));
    // Leading blanks are cut off; trailing text is kept as SetParam left it.
    const size_t first = text.PS_STRING.find_first_not_of(' ');
    r.Text = first == std::string::npos ? std::string() : text.PS_STRING.substr(first);
    // The key is set last and made unique among the other rows, e.g. "Open" becomes "Open_1" when
    // another row holds "open".
    r.Key = UniqueID(fields.ID, KeysBut(row));
  }
  return SaveChanges();
}

TProblem TBarItemsModel::SaveChanges() {
  if (FControl.empty()) return std::nullopt;
  controls::TItemSection section(FControl + ".Items");
  std::vector<std::string> order;
  for (size_t i = 0; i < FRows.size(); ++i) {
    // Keys read from a damaged file may repeat; the later one gets a key of its own.
    TBarRow& row = FRows[i];
    // A refused key stops the save before anything is written, though keys of earlier rows may
    // already have been given suffixes in memory.
    if (RefusedName(row.Key)) return RefusedName(row.Key);
    // Order holds the keys already placed, so two rows keyed "A" become "A" and "A_1".
    row.Key = UniqueID(row.Key, order);
    order.push_back(row.Key);
    section.Remember(row.Key, row.Text);
  }
  // On a failed write the control is not reloaded; the message names the settings file.
  if (!section.Write(order)) return WriteFailedText(config::ResolvePath("SettingsFile:\\"));
  // Runs only after a successful write, so the bar never reloads from a file that was not updated.
  FReload(FControl);
  return std::nullopt;
}

// Without a target view or control manager nothing happens, not even the resize.
void ReloadBar(const std::string& ctrlID) {
  ctrl::TViewContext* view = DialogTarget();
  ctrl::TCtrlManager* manager = view != nullptr ? view->Controls : nullptr;
  if (manager == nullptr) return;
  if (auto* bar = dynamic_cast<controls::TItemBar*>(manager->GetControlData(ctrlID)))
    bar->LoadItems();
  // The tab strip keeps its buttons in "SmartTabs.Items" under the name "SmartTab".
  if (auto* strip = dynamic_cast<controls::TSmartTab*>(manager->GetControlData("SmartTab"));
      strip && ctrlID == "SmartTabs")
    strip->LoadItems();
  // Runs whenever a manager exists, whether or not either control was reloaded.
  manager->Resize();
}

}  // namespace dialogs

/*
 * Models the types file as rows, one per section, each holding its "Params" line and its entries.
 * Every change first edits the rows and then calls SaveExtension. SaveExtension reads the file
 * anew, replaces only that section's keys, writes the bytes when they differ, and has the target
 * view's type manager load the file again. It then reloads the rows from disk, so after each
 * change they match the file and a change that was not stored is dropped. The sort column and
 * direction survive reloads, because LoadExtensions sorts by them.
 */
#include "dialogs/NV_FileTypes.h"

#include <algorithm>

#include "base/Ascii.h"
#include "base/FileIo.h"
#include "config/NV_Ini.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_ParamString.h"
#include "config/NV_PathMacros.h"
#include "controls/NV_ExtManager.h"
#include "ctrl/NV_ViewContext.h"
#include "dialogs/NV_DialogNames.h"
#include "dialogs/NV_DialogTarget.h"

namespace dialogs {

namespace {

// The one key read and written as a section's parameters line; it is compared without regard to
// ASCII case.
constexpr std::string_view kParamsKey = "Params";
// The parameter through which Shown puts an entry's key into its text.
constexpr std::string_view kItemID = "ItemID_";

std::string TypesPath() { return config::ResolvePath("TypesFile:\\"); }

// Parses the text anew on each call and gives Def when the parameter is missing.
std::string Param(std::string_view text, std::string_view id, std::string_view def) {
  return config::TParamString(std::string(text)).GetParam(id, def);
}

// A value the user typed that would not read back inside "Name(...)".
TProblem RefusedValue(std::string_view value) {
  if (config::StorableParamValue(value)) return std::nullopt;
  return config::Localized("Messages", "BadValue", "This value can not be stored:") + " \"" +
         std::string(value) + "\"";
}

// SetParam on an empty text starts with a blank; the stored value has none.
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first));
}

// Orders by ASCII lower case, so "b" and "B" compare equal and a stable sort keeps them in order.
bool Less(const std::string& a, const std::string& b) {
  return base::AsciiLowerCase(a) < base::AsciiLowerCase(b);
}

}  // namespace

// Works on a copy of the text; the stored entry is not changed.
std::string TTypeEntry::Shown() const {
  config::TParamString text(Text);
  text.SetParam(kItemID, ID);
  return text.PS_STRING;
}

std::string TTypeRow::Description() const { return Param(Params, "Description", "-"); }
std::string TTypeRow::ParamsColumn() const {
  return HasParams ? Params : std::string("Invalid Type!");
}

// For k of 2 and above the entries are indexed from k - 2, e.g. k = 3 gives Entries[1]; past the
// last entry the column is "".
std::string TTypeRow::Column(size_t k) const {
  if (k == 0) return Description();
  if (k == 1) return ParamsColumn();
  return k - 2 < Entries.size() ? Entries[k - 2].Shown() : std::string();
}

// Reads the entry's parameters; Image is passed through ResolvePath even when it is empty.
TEntryFields ReadEntryFields(const TTypeEntry& entry) {
  const config::TParamString text(entry.Text);
  return {entry.ID,
          text.GetParam("CMD", ""),
          text.GetParam("P1", ""),
          text.GetParam("P2", ""),
          text.GetParam("Caption", ""),
          config::ResolvePath(text.GetParam("Image", ""))};
}

// ---- Reading -----------------------------------------------------------------------------------

void TFileTypesModel::LoadExtensions() {
  // The rows are cleared first, so an unreadable file leaves the table empty.
  FRows.clear();
  const std::optional<config::TIniFile> file = config::LoadIniFile(TypesPath());
  if (!file) return;
  for (config::TIniEntry& line : file->Entries()) {
    // Lines come in file order; a new row begins only when the section name, compared without
    // case, differs from the last row's caption.
    if (FRows.empty() || !base::SameTextAscii(FRows.back().Caption, line.Section)) {
      // A section written twice is one type, as the type manager reads it.
      const int known = FindRow(line.Section);
      if (known >= 0) {
        // The earlier row moves to the end so the following lines append to it, e.g. [.a, .b, .c]
        // with ".a" seen again becomes [.b, .c, .a].
        std::rotate(FRows.begin() + known, FRows.begin() + known + 1, FRows.end());
      } else {
        FRows.push_back({line.Section, {}, false, {}});
      }
    }
    TTypeRow& row = FRows.back();
    // Only the first "Params" of a section is the parameters line; any later one is kept as an
    // entry.
    if (base::SameTextAscii(line.Key, kParamsKey) && !row.HasParams) {
      row.Params = std::move(line.Value);
      row.HasParams = true;
    } else {
      row.Entries.push_back({std::move(line.Key), std::move(line.Value)});
    }
  }
  // Sorts by the column and direction that are already set.
  Sort();
}

int TFileTypesModel::FindRow(std::string_view ext) const {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (base::SameTextAscii(FRows[i].Caption, ext)) return int(i);
  return -1;
}

TTypeRow* TFileTypesModel::Row(std::string_view ext) {
  const int i = FindRow(ext);
  return i >= 0 ? &FRows[size_t(i)] : nullptr;
}

std::vector<std::string> TFileTypesModel::ListFileTypes() const {
  std::vector<std::string> types;
  for (const TTypeRow& row : FRows)
    if (!row.Caption.starts_with('.')) types.push_back(row.Caption);
  return types;
}

// The direction flips on every call, even when the column changes; a negative column counts as 0.
void TFileTypesModel::SortBy(int column) {
  FAscending = !FAscending;
  FSortColumn = std::max(column, 0);
  Sort();
}

void TFileTypesModel::Sort() {
  auto key = [&](const TTypeRow& row) {
    // Column 0 sorts by caption; column k sorts by the row's Column(k - 1).
    return FSortColumn == 0 ? row.Caption : row.Column(size_t(FSortColumn - 1));
  };
  // A stable sort keeps file order among rows with equal keys.
  std::stable_sort(FRows.begin(), FRows.end(), [&](const TTypeRow& a, const TTypeRow& b) {
    return FAscending ? Less(key(a), key(b)) : Less(key(b), key(a));
  });
}

// ---- Changes -----------------------------------------------------------------------------------

TProblem TFileTypesModel::AddOrChangeType(std::string_view ext, std::string_view type,
                                          std::string_view description) {
  // All three values are checked before any row changes, so a refused one changes nothing.
  if (TProblem refused = RefusedName(ext)) return refused;
  if (TProblem refused = RefusedValue(type)) return refused;
  if (TProblem refused = RefusedValue(description)) return refused;
  TTypeRow* row = Row(ext);
  if (row == nullptr) {
    // The new row is appended unsorted; the reload in SaveExtension puts it in order.
    FRows.push_back({std::string(ext), {}, false, {}});
    row = &FRows.back();
  }
  config::TParamString params(row->Params);
  params.SetParam("Type", type);
  params.SetParam("Description", description);
  // Params now exists even if the section had none, so it will be written.
  row->Params = Trimmed(params.PS_STRING);
  row->HasParams = true;
  return SaveExtension(ext);
}

TProblem TFileTypesModel::RemoveExtension(std::string_view ext) {
  if (TProblem refused = RefusedName(ext)) return refused;
  // Removes every row with that caption; SaveExtension then finds no row and erases the section.
  std::erase_if(FRows, [&](const TTypeRow& row) { return base::SameTextAscii(row.Caption, ext); });
  return SaveExtension(ext);
}

TProblem TFileTypesModel::ChangeEntry(std::string_view ext, const TEntryFields& fields,
                                      int& entry) {
  // An unknown extension does nothing and reports no problem.
  TTypeRow* row = Row(ext);
  if (row == nullptr) return std::nullopt;
  if (TProblem refused = RefusedName(fields.ID)) return refused;
  for (const std::string* value :
       {&fields.CMD, &fields.P1, &fields.P2, &fields.Caption, &fields.Image})
    if (TProblem refused = RefusedValue(*value)) return refused;
  // An ID matching an existing key in any case edits that entry rather than adding one.
  auto found = std::find_if(row->Entries.begin(), row->Entries.end(), [&](const TTypeEntry& e) {
    return base::SameTextAscii(e.ID, fields.ID);
  });
  if (found == row->Entries.end()) {
    // A new key avoids "Params" and every existing key, e.g. the ID "Params" is stored as
    // "Params_1".
    std::vector<std::string> taken{std::string(kParamsKey)};
    for (const TTypeEntry& e : row->Entries) taken.push_back(e.ID);
    row->Entries.push_back({UniqueID(fields.ID, taken), {}});
    found = row->Entries.end() - 1;
  }
  config::TParamString text(found->Text);
  text.SetParam("CMD", fields.CMD);
  text.SetParam("P1", fields.P1);
  text.SetParam("P2", fields.P2);
  text.SetParam("Caption", fields.Caption);
  text.SetParam("Image",
                fields.Image.empty() ? std::string() : config::MakeAppRelative(fields.Image));
  found->Text = Trimmed(text.PS_STRING);
  // Entry is set before the reload; rows are re-sorted, but a row keeps the order of its entries.
  entry = int(found - row->Entries.begin());
  return SaveExtension(ext);
}

TProblem TFileTypesModel::RemoveEntry(std::string_view ext, int entry) {
  TTypeRow* row = Row(ext);
  // An unknown extension or an entry index out of range does nothing.
  if (row == nullptr || entry < 0 || size_t(entry) >= row->Entries.size()) return std::nullopt;
  row->Entries.erase(row->Entries.begin() + entry);
  return SaveExtension(ext);
}

TProblem TFileTypesModel::MoveEntry(std::string_view ext, int& entry, int delta) {
  TTypeRow* row = Row(ext);
  const int target = entry + delta;
  if (row == nullptr || entry < 0 || target < 0 || size_t(target) >= row->Entries.size() ||
      size_t(entry) >= row->Entries.size())
    return std::nullopt;
  std::swap(row->Entries[size_t(entry)], row->Entries[size_t(target)]);
  entry = target;
  return SaveExtension(ext);
}

// ---- Writing -----------------------------------------------------------------------------------

TProblem TFileTypesModel::SaveExtension(std::string_view ext) {
  const std::string path = TypesPath();
  std::string before;
  std::optional<config::TIniFile> file;
  // Reads at most 64 << 20 bytes (64 MiB). When reading or parsing fails, the rows are reloaded
  // from disk, which drops the change held in memory.
  if (base::ReadWholeFile(path, before, 64 << 20)) file = config::TIniFile::FromBytes(before);
  if (!file) {
    LoadExtensions();
    return WriteFailedText(path);
  }
  // The section keeps its place and its comments: its keys go, the row's keys come back.
  for (const config::TIniEntry& line : file->Entries())
    if (base::SameTextAscii(line.Section, ext)) file->DeleteKey(ext, line.Key);
  const TTypeRow* row = Row(ext);
  if (row == nullptr) {
    // With no row left, the whole section goes.
    file->EraseSection(ext);
  } else {
    // Params is written only when the row has one, so a section without it gains none.
    if (row->HasParams) file->WriteString(ext, kParamsKey, row->Params);
    std::vector<std::string> taken{std::string(kParamsKey)};
    for (const TTypeEntry& entry : row->Entries) {
      // Keys are made unique again as they are written, e.g. entries "Open" and "open" are written
      // as "Open" and "open_1".
      taken.push_back(UniqueID(entry.ID, taken));
      file->WriteString(ext, taken.back(), entry.Text);
    }
  }
  const std::string after = file->ToBytes();
  // Unchanged bytes skip the write and count as written.
  const bool written = after == before || bool(base::WriteFileAtomically(path, after));
  ctrl::TViewContext* view = DialogTarget();
  // The type manager reloads only after the file was stored and when a target view with a type
  // manager exists.
  if (controls::TExtManager* types = view != nullptr ? view->Types : nullptr;
      written && types != nullptr)
    types->Load();
  // The rows are reread whether or not the write succeeded, so after a failure they show the file
  // as it still is.
  LoadExtensions();
  return written ? TProblem() : WriteFailedText(path);
}

}  // namespace dialogs

// The file types page's model: the sections of "TypesFile:\" as rows, one per extension or
// type, with the section's "Params" line and its menu entries. Every change is written at once
// into that one section; the rest of the file keeps its bytes, and the program's type manager
// reads the file anew afterwards.
//
// What it mends in the table it writes: only the key "Params" is the parameters line (a key
// "MyParams" is an entry like any other); "Params" is written only where the section had one or
// the user gave the type one; an entry never takes the identifier of another entry of its
// section, nor "Params"; names that would break the file are refused before anything is
// written.
//
// Interface thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// What went wrong, worded for the user; nothing when every change was stored.
using TProblem = std::optional<std::string>;

// A menu entry of a type: its key and its text as the file holds it.
struct TTypeEntry {
  std::string ID;
  std::string Text;
  // The text with "ItemID_" set to the key, as the entry list shows it.
  std::string Shown() const;
};

struct TTypeRow {
  std::string Caption;  // the section name
  std::string Params;   // the "Params" value, as written
  bool HasParams = false;
  std::vector<TTypeEntry> Entries;

  std::string Description() const;   // "Description" of Params, "-" when missing
  std::string ParamsColumn() const;  // Params, "Invalid Type!" when the section has none
  // Column 0 the description, 1 the parameters line, 2 on the entries.
  std::string Column(size_t k) const;
};

// The fields of the entry editor.
struct TEntryFields {
  std::string ID;
  std::string CMD;
  std::string P1;
  std::string P2;
  std::string Caption;
  std::string Image;  // a full path or empty; stored relative to the application folder
};
TEntryFields ReadEntryFields(const TTypeEntry& entry);

class TFileTypesModel {
 public:
  // The table's rows, sorted as last asked (by caption, ascending, at first). A missing, unreadable
  // or damaged file gives what could be read.
  void LoadExtensions();
  const std::vector<TTypeRow>& Rows() const { return FRows; }
  // The row whose caption is Ext without regard to A-Z case, or -1.
  int FindRow(std::string_view ext) const;
  // Every section name that does not begin with ".": the types an extension may name.
  std::vector<std::string> ListFileTypes() const;

  // Flips the direction, then sorts by Column: 0 the captions, k the row column k - 1,
  // without regard to A-Z case.
  void SortBy(int column);
  bool Ascending() const { return FAscending; }

  // "Add/Change": sets "Type" and "Description" on the section's parameters line.
  TProblem AddOrChangeType(std::string_view ext, std::string_view type,
                           std::string_view description);
  // "Remove": erases the section.
  TProblem RemoveExtension(std::string_view ext);
  // "Change / Add": the entry whose key is Fields.ID (any case), or a new one; Entry becomes
  // its index.
  TProblem ChangeEntry(std::string_view ext, const TEntryFields& fields, int& entry);
  TProblem RemoveEntry(std::string_view ext, int entry);
  // "Up" (-1) and "Down" (+1): swaps Entry with its neighbour and follows it; nothing at the
  // ends or without a selection.
  TProblem MoveEntry(std::string_view ext, int& entry, int delta);
  // Writes the row of Ext as its section (erases the section when there is no row), reloads
  // the type manager and the rows.
  TProblem SaveExtension(std::string_view ext);

 private:
  TTypeRow* Row(std::string_view ext);
  void Sort();

  std::vector<TTypeRow> FRows;
  int FSortColumn = 0;
  bool FAscending = true;
};

}  // namespace dialogs

// The bar items dialog's model: the items of one bar (or of the tab strip) as rows of their
// "<Control>.Items" section, each with its key and its text as the user wrote it. Nothing is
// written before "Save"; then the section is rewritten in row order through the bars' own
// section writer (each text kept, only edited rows change) and the bar reloads.
//
// Interface thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/NV_FileTypes.h"

namespace dialogs {

struct TBarRow {
  std::string Key;
  std::string Text;
};

// The fields of the item editor.
struct TBarFields {
  std::string ID;
  std::string CMD;
  std::string P1;
  std::string P2;
  std::string Caption;
  int Align = 0;      // Left, Right, Top, Bottom; stored as the controls read it
  std::string Image;  // a full path or empty; stored relative to the application folder
};

class TBarItemsModel {
 public:
  // What makes the control reload after a save; by default the bar of that name reloads its
  // items and the controls are arranged anew.
  using TReload = std::function<void(const std::string& ctrlID)>;
  explicit TBarItemsModel(TReload reload = {});

  // Reads the section "<CtrlID>.Items" anew; a missing or damaged file gives what could be
  // read. Forgets the selection.
  void LoadControlItems(const std::string& ctrlID);
  // "Customize: " and the control's localized name.
  std::string Title() const;
  const std::string& CurrentControl() const { return FControl; }
  const std::vector<TBarRow>& Rows() const { return FRows; }

  // The first of ID, ID + "_1", ... that no row has as its key.
  std::string GetItemID(std::string_view id) const;
  bool ItemExists(std::string_view id) const;
  // The first row whose "CMD" is Cmd, or -1.
  int FindItem(std::string_view cmd) const;
  TBarFields Fields(int row) const;

  // "New": a row keyed GetItemID("New Item"), empty; its index.
  int NewItem();
  // "Remove" and "Up"/"Down" (Delta -1/+1); written on the next Save. Move returns the row's
  // new index (unchanged at either end).
  void Remove(int row);
  int Move(int row, int delta);
  // "Save": when Row is a row, sets the fields on its text and renames it to Fields.ID (made
  // unique among the other rows); then SaveChanges.
  TProblem Save(int row, const TBarFields& fields);
  // Rewrites the section in row order and reloads the control.
  TProblem SaveChanges();

 private:
  std::vector<std::string> KeysBut(int row) const;

  TReload FReload;
  std::string FControl;
  std::vector<TBarRow> FRows;
};

// Reloads the items of the top-level control CtrlID when it is one of the three bars, then
// arranges the controls anew.
void ReloadBar(const std::string& ctrlID);

}  // namespace dialogs

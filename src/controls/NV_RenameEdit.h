// The rename editor: the top-level control "RenameEdit" that pops up under a tile to rename its
// entry in place. It starts with the name selected up to its extension and grows with its
// text. Enter renames the entry, Escape cancels; leaving it alone keeps it open (the holders
// apply it when the tiles are pressed).
//
// The entry is held by a weak handle: when it goes, or the folder shown changes, the editor
// closes without renaming anything.
#pragma once

#include <string>

#include "controls/NV_SmartEdit.h"
#include "ctrl/NV_Weak.h"
#include "holders/NV_HolderControls.h"

namespace data {
class TItemData;
}

namespace controls {

class TRenameEdit : public TSmartEdit, public data::TRenameRole {
  NV_CTRL_CLASS(TRenameEdit, TSmartEdit)

 public:
  void On_Create() override;
  void On_Resize(int w, int h) override;
  void On_KeyPress(char32_t key) override;
  void On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) override;
  void On_Notify(const ctrl::TEventObject& event) override;

  // Opens at (X, Y) for Item with its name, or with Text.
  void PopUp(int x, int y, data::TItemData& item);
  void PopUp(int x, int y, const std::string& text, data::TItemData& item);
  // Renames the entry to the text and closes; closes without renaming.
  void ApplyRename() override;
  void CancelRename();

  bool Editing() const override;
  void PopUpFor(data::TItemData& item, int x, int y, const std::string& text) override {
    PopUp(x, y, text, item);
  }

  data::TItemData* RenameObject() const { return FItem.Get(); }

 protected:
  TRenameEdit() = default;

 private:
  // The width that shows Text with the theme's insets and room for the caret, inside the view.
  int WidthFor(const std::string& text) const;
  void Close();
  // Cancels when the entry went away meanwhile; true then.
  bool ItemGone();

  ctrl::Weak<data::TItemData> FItem;
};

// Where a name's extension begins, in code points: the last "." that is not the first
// character; the whole length when there is none.
size_t NameStemLength(std::string_view name);

}  // namespace controls

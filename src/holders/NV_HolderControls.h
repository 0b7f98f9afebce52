// The controls a holder reaches through its view context (the rename editor, the selection tip,
// the tip, the menu) and what it asks of each. The control in such a place of the context takes
// the matching role beside being a smart control; an empty place, or a control that does not
// take the role, makes the step that needs it skip quietly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ctrl/NV_SmartCtrl.h"

namespace data {

class TItemData;

// The context's Rename: the in-place editor of an item's name.
class TRenameRole {
 public:
  virtual ~TRenameRole() = default;
  virtual bool Editing() const = 0;
  // Applies what was typed (the item's rename) and closes the editor.
  virtual void ApplyRename() = 0;
  // Opens the editor for Item at (X, Y) with Text.
  virtual void PopUpFor(TItemData& item, int x, int y, const std::string& text) = 0;
};

// The context's SelectTip: the count and total size of a selection.
class TSelectTipRole {
 public:
  virtual ~TSelectTipRole() = default;
  virtual void PopUp(int count, int64_t size, int x, int y) = 0;
  virtual void PopDown() = 0;
};

// The context's Tip: a one-line tip.
class TTipRole {
 public:
  virtual ~TTipRole() = default;
  virtual void PopUp(const std::string& text, int x, int y) = 0;
  virtual void PopDown() = 0;
};

// The context's Menu: the skinned menu.
class TMenuRole {
 public:
  virtual ~TMenuRole() = default;
  // The menu definition Name of the menu file at (X, Y); its entries belong to Sender (may be
  // none), so a command that acts on its owner acts on Sender.
  virtual void PopUpMenu(ctrl::TSmartCtrl* sender, std::string_view name, int x, int y) = 0;
  // The file-type menu of a selection whose types are Keys (most particular first).
  virtual void PopUpTypeMenu(const std::vector<std::string>& keys, int x, int y) = 0;
};

// The control in Place (a place of the view context) when it lives and takes Role, else none.
template <typename Role>
Role* RoleOf(const ctrl::Weak<ctrl::TSmartCtrl>& place) {
  ctrl::TSmartCtrl* control = place.Get();
  return control != nullptr ? dynamic_cast<Role*>(control) : nullptr;
}

}  // namespace data

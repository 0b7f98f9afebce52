#include "controls/NV_RenameEdit.h"

#include <algorithm>

#include "browse/NV_ItemData.h"
#include "controls/NV_SmartTip.h"
#include "gfx/Text.h"

namespace controls {

namespace {

// Room beside the text for the caret at its end.
constexpr int kCaretRoom = 6;

}  // namespace

size_t NameStemLength(std::string_view name) {
  const size_t dot = name.rfind('.');
  const size_t whole = gfx::CodePointCount(name);
  if (dot == std::string_view::npos || dot == 0) return whole;
  return gfx::CodePointCount(name.substr(0, dot));
}

void TRenameEdit::On_Create() {
  TSmartEdit::On_Create();
  SE_TEXT_NA = "Hello :)";
  SC_FIT_MODE = ctrl::fmNone;
  SC_ALIGN = ctrl::asNone;
  SC_POS = {0, 0};
  SC_VISIBLE = false;
  Parts().Parameters->SetParam("Menu", "ItemRenameMenu", true);
}

int TRenameEdit::WidthFor(const std::string& text) const {
  const ctrl::TCtrlParts& parts = Parts();
  const int width = TextWidth(text) + parts.SC_OFFSET_LEFT + parts.SC_OFFSET_RIGHT + kCaretRoom;
  // A name wider than the view scrolls inside an editor that ends at the view's edge.
  const int view = ViewWidth(Context());
  const int most = view > 0 ? std::max(view - SC_POS.X, 4 * kCaretRoom) : width;
  return std::min(width, most);
}

void TRenameEdit::PopUp(int x, int y, data::TItemData& item) {
  PopUp(x, y, item.ID_FILE_DATA.FD_NAME, item);
}

void TRenameEdit::PopUp(int x, int y, const std::string& text, data::TItemData& item) {
  FItem = &item;
  SetPosition({x, y});
  SetVisible(true);
  SetText(text);
  On_Resize(SC_WIDTH, SC_HEIGHT);
  // A folder's name is taken whole; a file's without its extension.
  SelectGaps(0, item.Directory() ? Length() : NameStemLength(SE_TEXT));
  Focus();
}

bool TRenameEdit::Editing() const { return SC_VISIBLE && FItem.Live(); }

void TRenameEdit::Close() {
  FItem.Reset();
  DropFocus();
  SetVisible(false);
}

void TRenameEdit::ApplyRename() {
  data::TItemData* item = FItem.Get();
  const std::string name = SE_TEXT;
  // Closed first: the rename may relist the folder, which ends the item.
  Close();
  if (item != nullptr) item->Rename(name);
}

void TRenameEdit::CancelRename() { Close(); }

void TRenameEdit::On_Resize(int /*w*/, int h) {
  // The editor is as wide as its text; the text scrolls back to its start when it fits.
  SC_WIDTH = WidthFor(SE_TEXT);
  TSmartEdit::On_Resize(SC_WIDTH, h);
}

bool TRenameEdit::ItemGone() {
  if (FItem.Live()) return false;
  CancelRename();
  return true;
}

void TRenameEdit::On_KeyPress(char32_t key) {
  if (ItemGone()) return;
  TSmartEdit::On_KeyPress(key);
  On_Resize(SC_WIDTH, SC_HEIGHT);
}

void TRenameEdit::On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  if (ItemGone()) return;
  if (key == platform::VK_RETURN)
    ApplyRename();
  else if (key == platform::VK_ESCAPE)
    CancelRename();
  TSmartEdit::On_KeyDown(key, shift);
  if (SC_VISIBLE) On_Resize(SC_WIDTH, SC_HEIGHT);
}

void TRenameEdit::On_Notify(const ctrl::TEventObject& event) {
  TSmartEdit::On_Notify(event);
  // Another folder or tab: the entry is no longer the one on screen.
  if (SC_VISIBLE && (event.eoID == "FolderChanged" || event.eoID == "ActivatedHolder"))
    CancelRename();
}

}  // namespace controls

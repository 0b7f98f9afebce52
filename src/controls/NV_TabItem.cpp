/*
 * Implements the tabs of the tab strip. The base tab takes the left-aligned 150 by 24 default
 * size, turns pointer entry and exit into hot variants of its normal and active states, and on
 * arrange splits its rect into a square icon at the left and a caption area after it. Paint draws
 * the state's background and font from SC_SKIN, then the content; each subclass names its icon and
 * menus. Browsing and search tabs set their caption on update from the holder that SC_ID finds,
 * and the new-tab button paints only its icon.
 */
#include "controls/NV_TabItem.h"

#include <algorithm>

#include "browse/NV_SearchData.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Entries.h"
#include "config/NV_System.h"
#include "ctrl/NV_SkinBuffer.h"
#include "gfx/Text.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_HolderControls.h"
#include "holders/NV_HolderManager.h"
#include "holders/NV_SearchHolder.h"

namespace controls {

namespace {

// Below these sizes the caption and the icon are left out rather than squeezed.
constexpr int kMinCaptionWidth = 10;
constexpr int kMinIconWidth = 5;

// Finds the holder whose identifier is the tab's SC_ID; null when the context has no holder
// manager or GetHolder fails.
data::TDataHolder* HolderOf(const ctrl::TViewContext& context, const ctrl::TSmartCtrl& tab) {
  auto* holders = data::RoleOf<data::THolderManager>(context.Holders);
  data::TDataHolder* holder = nullptr;
  return holders != nullptr && holders->GetHolder(tab.SC_ID, holder) ? holder : nullptr;
}

// Redraws only when the text really changes, so updates that yield the same caption cause no
// repaint.
void SetCaption(TTabData& tab, std::string caption) {
  if (tab.TD_CAPTION == caption) return;
  tab.TD_CAPTION = std::move(caption);
  tab.ReDraw();
}

}  // namespace

// ---- The tab
// ---------------------------------------------------------------------------------------

void TTabData::On_Create() {
  // Sets the base "Menu" to "TabMenu"; TNewTab replaces it after this runs.
  TSmartCtrl::On_Create();
  Parts().Parameters->SetParam("Menu", "TabMenu", true);
  SC_ALIGN = ctrl::asLeft;
  SC_POS = {0, 0};
  SC_WIDTH = kDefaultWidth;
  SC_HEIGHT = kDefaultHeight;
  SC_VISIBLE = true;
  // The tabs' own insets come from an entry of a file that no theme names, so they stay 0.
  ctrl::TCtrlParts& p = Parts();
  config::LoadWorkArea(p.SC_OFFSET_LEFT, p.SC_OFFSET_TOP, p.SC_OFFSET_RIGHT, p.SC_OFFSET_BOTTOM,
                       "ThemeFile:\\", "SmartTabs", "Image(Tab.Normal)", "");
}

// The base tab offers no menus; each subclass supplies its own names.
std::vector<std::string> TTabData::MenuNames() const { return {}; }

// tsNormal and any value outside the listed states both give "TabNormal"; StateFont follows the
// same rule.
std::string_view TTabData::StateImage(TTabState state) {
  switch (state) {
    case tsHot:
      return "TabHot";
    case tsActive:
      return "TabActive";
    case tsHotActive:
      return "TabHotActive";
    case tsNormal:
      break;
  }
  return "TabNormal";
}

std::string_view TTabData::StateFont(TTabState state) {
  switch (state) {
    case tsHot:
      return "Tab.Hot";
    case tsActive:
      return "Tab.Active";
    case tsHotActive:
      return "Tab.HotActive";
    case tsNormal:
      break;
  }
  return "Tab.Normal";
}

void TTabData::On_Enter(int x, int y) {
  TSmartCtrl::On_Enter(x, y);
  // Normal becomes hot and active becomes hot-active; the states already hot stay as they are, and
  // the tab redraws either way.
  if (TD_STATE == tsNormal) TD_STATE = tsHot;
  if (TD_STATE == tsActive) TD_STATE = tsHotActive;
  ReDraw();
}

void TTabData::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  // The reverse of On_Enter: each hot state falls back to its plain counterpart.
  if (TD_STATE == tsHot) TD_STATE = tsNormal;
  if (TD_STATE == tsHotActive) TD_STATE = tsActive;
  ReDraw();
}

void TTabData::On_Arrange() {
  TSmartCtrl::On_Arrange();
  const ctrl::TSmartRect& r = Parts().SC_RECT;
  // For a tab at (0, 0, 150, 24) the icon is (2, 2, 22, 22) and the caption area is (26, 0, 148,
  // 24); a tab 12 wide gives an icon 10 wide but 20 high, which the branch below squares.
  TD_RECT_ICON.SetRect(r.Left() + 2, r.Top() + 2, std::min(r.Left() + r.Height() - 2, r.Right()),
                       std::min(r.Bottom() - 2, r.Bottom()), false);
  if (TD_RECT_ICON.Height() > TD_RECT_ICON.Width()) {
    // A tab narrower than its icon: a square as wide as the room, centred vertically.
    const int side = std::max(TD_RECT_ICON.Width(), 0);
    const int top = r.Top() + (r.Height() - side) / 2;
    TD_RECT_ICON.SetRect(TD_RECT_ICON.Left(), top, TD_RECT_ICON.Left() + side, top + side, false);
  }
  TD_RECT_TEXT.SetRect(TD_RECT_ICON.Right() + 4, r.Top(), r.Right() - 2, r.Bottom(), false);
}

void TTabData::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  ctrl::TSkinBuffer* skin = Parts().SC_SKIN;
  if (skin == nullptr) return;
  // The state font is assigned before the content is drawn, so the caption takes the hot, active
  // or normal font.
  skin->DrawImage(StateImage(TD_STATE), target, Parts().SC_RECT_MAIN.AsRect(), true);
  skin->AssignFont(StateFont(TD_STATE), target);
  PaintContent(target);
}

void TTabData::PaintContent(gfx::TBitmap32& target) {
  // In the 12-wide example the caption area starts at 16 and ends at 10, so the caption is left
  // out.
  if (TD_RECT_TEXT.Width() >= kMinCaptionWidth) {
    gfx::TTextFormat format;
    format.Align = gfx::TTextAlign::taCenter;
    format.VCenter = true;
    format.EndEllipsis = true;
    gfx::TextRect(target, TD_RECT_TEXT.AsRect(), TD_CAPTION, format);
  }
  PaintIcon(target);
}

void TTabData::PaintIcon(gfx::TBitmap32& target) {
  ctrl::TSkinBuffer* skin = Parts().SC_SKIN;
  // The icon is drawn only with a skin and a rect at least 5 pixels wide.
  if (skin != nullptr && TD_RECT_ICON.Width() >= kMinIconWidth)
    skin->DrawImage(IconImage(), target, TD_RECT_ICON.AsRect(), true);
}

// ---- Captions
// ------------------------------------------------------------------------------------------

void TFileTab::On_Update() {
  TTabData::On_Update();
  data::TDataHolder* holder = HolderOf(Context(), *this);
  data::TVirtualFolder* folder = holder != nullptr ? holder->ActiveFolder() : nullptr;
  // Without a holder or an active folder the caption keeps its previous text.
  if (folder != nullptr)
    SetCaption(*this, config::PathCaption(config::PathDisplayName(folder->Path())));
}

void TSearchTab::On_Update() {
  TTabData::On_Update();
  // A holder that is not a TSearchHolder, or one without search data, leaves the caption as it is;
  // an empty search name shows as "Searching".
  auto* holder = dynamic_cast<data::TSearchHolder*>(HolderOf(Context(), *this));
  if (holder == nullptr || !holder->SH_SEARCH_DATA) return;
  const std::string& name = holder->SH_SEARCH_DATA->SD_NAME;
  SetCaption(*this, config::PathCaption(name.empty() ? "Searching" : name));
}

// ---- The new-tab button
// ----------------------------------------------------------------------------

void TNewTab::On_Create() {
  TTabData::On_Create();
  Parts().Parameters->SetParam("Menu", "NewTabMenu", true);
}

std::vector<std::string> TNewTab::MenuNames() const {
  // Returns the tab's "Menu" parameter, with "NewTabMenu" when it is not set.
  return {Parts().Parameters->GetParam("Menu", "NewTabMenu", true)};
}

}  // namespace controls

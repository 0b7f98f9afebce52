/*
 * Builds and draws the menu of recently closed tabs from the settings file's "RecentTabs" section.
 * TBRecentTabs reads each line of the section, has the button manager turn it into a button by
 * prefixing the item command, and pops the resulting list up in the top smart menu. Each
 * TBRecentTabItem takes its path from its "Path" parameter and stores it as "P1". Its caption, its
 * second text line and its clicks all read that stored path. ClearRecentTabs erases the section
 * and writes the whole file back atomically.
 */
#include "controls/NV_RecentTabButtons.h"

#include "base/FileIo.h"
#include "config/NV_Ini.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "config/NV_System.h"
#include "controls/NV_ButtonManager.h"
#include "controls/NV_ItemSection.h"
#include "controls/NV_MenuManager.h"
#include "controls/NV_SmartMenu.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"
#include "holders/NV_ViewLink.h"

namespace controls {

namespace {

// Both the settings section that is read and erased, and the localization key of the menu's title.
constexpr const char* kSection = "RecentTabs";
constexpr int kGap = 8;
constexpr int kLineHeight = 16;
// The ellipsis, in UTF-8 bytes, that is put before a path shortened at its start.
constexpr const char* kEllipsis = "\xE2\x80\xA6";

}  // namespace

void ClearRecentTabs() {
  const std::string path = config::ResolvePath("SettingsFile:\\");
  // When the settings file can't be loaded, nothing is written; otherwise only this section is
  // erased and every other section is written back as loaded.
  std::optional<config::TIniFile> file = config::LoadIniFile(path);
  if (!file) return;
  file->EraseSection(kSection);
  base::WriteFileAtomically(path, file->ToBytes());
}

// ---- The list --------------------------------------------------------------------------------

bool TBRecentTabs::ShowRecentTabs() {
  TMenuManager* menus = Context().Menus;
  TSmartMenu* menu = TopSmartMenu(Context());
  if (menus == nullptr || menu == nullptr) return false;
  std::vector<std::unique_ptr<ctrl::TSmartCtrl>> entries;
  // A line whose button can't be created is skipped, so the menu may hold fewer entries than the
  // section has lines.
  for (const config::TIniEntry& line : TItemSection::Read(kSection))
    if (auto entry = TButtonManager::CreateButton(this, "CMD(Recent.Tabs.Item), " + line.Value))
      entries.push_back(std::move(entry));
  // With no usable entry no menu opens, and the caller gets false.
  if (entries.empty()) return false;
  menu->PopUp(this, menus->GetMenu(this, menu, std::move(entries),
                                   config::Localized("Menus", kSection, "RecentTabs")));
  // The width is set once the menu holds its entries; a present control manager then resizes the
  // layout.
  menu->SetMenuWidth(kMenuWidth);
  if (ctrl::TCtrlManager* manager = Context().Controls) manager->Resize();
  // The result is whether the menu actually shows, not just whether entries existed.
  return menu->Showing();
}

ctrl::TSmartCtrl* TBRecentTabs::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                           int x, int y) {
  // Detects whether the base handler destroyed this button; after that, no member may be touched.
  ctrl::Weak<TSmartCtrl> life(this);
  ctrl::TSmartCtrl* handled = TActionButton::On_MouseUp(button, shift, x, y);
  if (life.Get() == nullptr) return handled;
  // A left click tries to show the list whether or not the base handled the click.
  if (button == ctrl::TMouseButton::mbLeft) ShowRecentTabs();
  // Its own menu is no sub-menu: in a menu, a left click on it lists the tabs.
  if (button == ctrl::TMouseButton::mbRight && handled == nullptr && Param("Menu").empty())
    PopUpMenu(Context(), this, {"Recent.Tabs.Menu"});
  return handled;
}

// ---- One closed tab
// ------------------------------------------------------------------------------

void TBRecentTabItem::SetParams(std::string_view params) {
  TActionButton::SetParams(params);
  if (params.empty()) return;
  const config::TParamString text{std::string(params)};
  const std::string path = text.GetParam("Path", "");
  // The path is kept as "P1" so that drawing and clicks can read it without parsing the parameters
  // again.
  Parts().Parameters->SetParam("P1", std::string_view(path), true);
  SetCaption(config::FolderName(config::PathCaption(path)));
  SetHeight(SC_HEIGHT);
}

void TBRecentTabItem::On_SetHeight(int& value) {
  // Heights below kMinHeight are raised to it: a request of 20 becomes 32, which leaves room for
  // the name line and the path line.
  value = std::max(value, kMinHeight);
  TActionButton::On_SetHeight(value);
}

void TBRecentTabItem::On_Arrange() {
  TActionButton::On_Arrange();
  const int side = config::Options()->SmartMenu.ItemSize;
  // The icon is a square at the control's top-left corner, with the smart menu's item size as its
  // side.
  IconRect.SetRect(SC_POS.X, SC_POS.Y, side, side);
  // The name line starts kGap to the right of the icon, ends 5 pixels before the control's right
  // edge, and is kLineHeight tall.
  NameRect.SetRect(IconRect.Right() + kGap, IconRect.Top(), SC_POS.X + SC_WIDTH - 5,
                   IconRect.Top() + kLineHeight, false);
  // The path line sits right under the name line, indented by another kGap, and takes the name
  // line's width and height.
  PathRect.SetRect(NameRect.Left() + kGap, NameRect.Bottom(), NameRect.Width(), NameRect.Height());
}

void TBRecentTabItem::LoadImage_Task(const ctrl::TThemeRequest&, ctrl::TThemeResult& theme) {
  config::TResizeParams proportional;
  proportional.ResizeType = config::TResizeMode::rmStretchProp;
  // Every entry shows the same folder icon, stretched in proportion.
  theme.LoadImage(kIconID, "FilesThemePath:\\folder.png", proportional);
}

void TBRecentTabItem::On_DrawImage(gfx::TBitmap32& dest, int, int, int, int) {
  // The image always goes into IconRect; the rectangle passed in is ignored.
  TActionButton::On_DrawImage(dest, IconRect.Left(), IconRect.Top(), IconRect.Width(),
                              IconRect.Height());
}

std::string TBRecentTabItem::PathEllipsis(const gfx::TFont32& font, const std::string& path,
                                          int maxWidth) {
  // A path that fits as it is comes back unchanged, without an ellipsis.
  if (gfx::TextWidth(font, path) <= maxWidth) return path;
  // The shortest cut (start of the kept end) that fits, found by halving; cuts fall on code
  // point starts.
  auto start = [&](size_t at) {
    while (at < path.size() && (static_cast<unsigned char>(path[at]) & 0xC0) == 0x80) ++at;
    return at;
  };
  // These are byte offsets of the kept end. high starts at the end of the path, where only the
  // ellipsis would remain; a fitting cut lowers high, and a failing cut moves low past it.
  size_t low = 0, high = path.size();
  while (low < high) {
    const size_t middle = start((low + high) / 2);
    // When rounding up to a code point start reaches high, no untried cut is left between the
    // bounds, so the search stops.
    if (middle >= high) break;
    if (gfx::TextWidth(font, kEllipsis + path.substr(middle)) <= maxWidth)
      high = middle;
    else
      low = middle + 1;
  }
  // For a 10-byte ASCII path whose last 4 characters fit after the ellipsis, high ends at 6 and
  // the result is the ellipsis plus bytes 6 to 9; if no cut fits, only the ellipsis is returned.
  return kEllipsis + path.substr(start(high));
}

void TBRecentTabItem::On_DrawText(gfx::TBitmap32& dest, const gfx::TRect&,
                                  const std::string& text) {
  if (!SC_VISIBLE || NameRect.Width() <= 3) return;
  gfx::TTextFormat format;
  format.EndEllipsis = true;
  gfx::TextRect(dest, NameRect.AsRect(), text, format);
  // The path line gets no end ellipsis because PathEllipsis has already cut the path at its start.
  format.EndEllipsis = false;
  const std::string path = config::PathCaption(Param("P1"));
  gfx::TextRect(dest, PathRect.AsRect(), PathEllipsis(dest.Font(), path, PathRect.Width()), format);
}

ctrl::TSmartCtrl* TBRecentTabItem::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                              int x, int y) {
  ctrl::Weak<TSmartCtrl> life(this);
  ctrl::TSmartCtrl* handled = TActionButton::On_MouseUp(button, shift, x, y);
  data::TViewLink* view = Context().Commands;
  // If the button was destroyed, or there is no command view, only the base's handling takes
  // effect.
  if (life.Get() == nullptr || view == nullptr) return handled;
  const std::string path = Param("P1");
  // A left click adds a file tab for the path, and a middle click goes to the path.
  if (button == ctrl::TMouseButton::mbLeft) view->AddFileTab(path, true);
  if (button == ctrl::TMouseButton::mbMiddle) view->GoToPath(path);
  return handled;
}

}  // namespace controls

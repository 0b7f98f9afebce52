/*
 * Lists font families as child rows that the picker lays out and paints itself. SetFonts rebuilds
 * the rows, and Arrange places them from the scroll position. SelectFont and the wheel change the
 * index, scroll that row to the top and report it through fOnFontPick; a click reports the hot
 * row's name without moving the list.
 */
#include "controls/NV_FontPicker.h"

#include <algorithm>

#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"

namespace controls {

// Example: Pos (10, 20), Width 200, Spacing 5, ScrollPos 50 and I 3 give left 15, top 20 + 5 + 75
// - 50 = 50, right 205 and bottom 75. A width under twice the spacing gives an empty row.
gfx::TRect TFontPicker::RowRect(gfx::TPoint pos, int width, int spacing, int scrollPos, int i) {
  const int left = pos.X + spacing;
  const int top = pos.Y + spacing + kRowHeight * i - scrollPos;
  return {left, top, left + std::max(0, width - 2 * spacing), top + kRowHeight};
}

TFontPicker::~TFontPicker() = default;

void TFontPicker::On_Create() {
  TSmartCtrl::On_Create();
  // The row list exists before the fonts are loaded into it.
  SC_WIDTH = 200;
  SC_HEIGHT = 130;
  fpFontList = &AddList("FontList");
  UseOwnSkin();
  LoadTheme();
  LoadFonts();
}

void TFontPicker::On_LoadTheme(const ctrl::TThemeRequest&, ctrl::TThemeResult& theme) {
  theme.LoadStandardBackground("TextBox", "ControlThemePath:\\TextBox\\ControlBack.png");
}

void TFontPicker::LoadFonts() { SetFonts(gfx::FontFamilies()); }

void TFontPicker::SetFonts(const std::vector<std::string>& names) {
  fpFontList->Clear();
  for (const std::string& name : names) {
    auto item = TSmartCtrl::Create<TFontItem>();
    item->FontName = name;
    Item_Add(std::move(item), *fpFontList, -1);
  }
  // Keeps the index inside the new list; an empty list leaves it at 0.
  fpIndex = std::clamp(fpIndex, 0, std::max(0, Count() - 1));
  Arrange();
}

int TFontPicker::Count() const { return fpFontList != nullptr ? fpFontList->Count() : 0; }

std::string TFontPicker::FontName(int idx) const {
  auto* item = dynamic_cast<TFontItem*>(fpFontList != nullptr ? fpFontList->Control(idx) : nullptr);
  return item != nullptr ? item->FontName : std::string();
}

std::string TFontPicker::LastFont() const {
  return Parts().Parameters->GetParam("LastFont", "", false);
}

void TFontPicker::Arrange() {
  for (int i = 0; i < Count(); ++i) {
    ctrl::TSmartCtrl* item = fpFontList->Control(i);
    if (item == nullptr) continue;
    const gfx::TRect row = RowRect(SC_POS, SC_WIDTH, fpSpacing, fpScrollPos, i);
    item->SC_WIDTH = row.Right - row.Left;
    item->SC_HEIGHT = kRowHeight;
    item->SetPosition({row.Left, row.Top});
  }
}

void TFontPicker::On_Arrange() {
  TSmartCtrl::On_Arrange();
  Arrange();
}

void TFontPicker::Report(const std::string& name) {
  if (fOnFontPick) fOnFontPick(*this, feClick, name);
}

void TFontPicker::SelectFont(int idx) {
  // An index past the end picks the last font; a negative index, or an empty list, returns here.
  idx = std::min(idx, Count() - 1);
  if (idx < 0) return;  // nothing to select
  fpIndex = idx;
  // Scrolling by IDX whole rows cancels row IDX's offset in RowRect, so that row sits at the top.
  fpScrollPos = idx * kRowHeight;
  const std::string name = FontName(idx);
  Parts().Parameters->SetParam("LastFont", name, false);
  Report(name);
  Arrange();
  ReDraw();
}

void TFontPicker::Item_Paint(ctrl::TSmartCtrl* smartCtrl, gfx::TBitmap32& board) {
  const auto* item = dynamic_cast<const TFontItem*>(smartCtrl);
  // Only names wholly inside the picker: a row cut in half would show half a face.
  if (item == nullptr || item->SC_POS.Y < SC_POS.Y ||
      item->SC_POS.Y + item->SC_HEIGHT > SC_POS.Y + SC_HEIGHT)
    return;
  // The board's font is restored afterwards so later painting keeps its face.
  const gfx::TFont32 saved = board.Font();
  board.Font() = gfx::TFont32{item->FontName, kNameSize, 0, false, false};
  gfx::TTextFormat format;
  format.VCenter = true;
  format.EndEllipsis = true;
  const gfx::TRect row = {item->SC_POS.X, item->SC_POS.Y, item->SC_POS.X + item->SC_WIDTH,
                          item->SC_POS.Y + item->SC_HEIGHT};
  gfx::TextRect(board, row, item->FontName, format, gfx::clBlack32);
  board.Font() = saved;
}

ctrl::TSmartCtrl* TFontPicker::On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                            int x, int y) {
  TSmartCtrl::On_MouseDown(button, shift, x, y);
  // The base hit-test made the row under the pointer the hot child.
  auto* item = dynamic_cast<TFontItem*>(Parts().scHover.Hot());
  // Only a left press on a row reports, but the press is taken either way.
  if (button == ctrl::TMouseButton::mbLeft && item != nullptr) Report(item->FontName);
  return this;
}

ctrl::TSmartCtrl* TFontPicker::On_MouseWheel(ctrl::TWheelMessage& msg) {
  TSmartCtrl::On_MouseWheel(msg);
  msg.Result = 1;
  if (Count() == 0) return this;
  // A negative delta steps down the list and a positive one up, one font per notch whatever the
  // delta's size. Unlike SelectFont this does not store LastFont, and the report still says
  // feClick.
  if (msg.WheelDelta < 0) ++fpIndex;
  if (msg.WheelDelta > 0) --fpIndex;
  fpIndex = std::clamp(fpIndex, 0, Count() - 1);
  fpScrollPos = fpIndex * kRowHeight;
  Report(FontName(fpIndex));
  Arrange();
  ReDraw();
  return this;
}

}  // namespace controls

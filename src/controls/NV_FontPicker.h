// The font list: one 25-pixel row per installed font family, each name written in its own face.
// The current font is always the top row; the wheel steps through the list one font at a time,
// so every font of the list can be reached.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"

namespace controls {

class TFontPicker;

enum class TFontEvent { feClick, feScroll };
using enum TFontEvent;

using TOnFontPick =
    std::function<void(TFontPicker& fontPicker, TFontEvent fontEvent, const std::string& fontName)>;

// One row of the font list; its parent paints it.
class TFontItem : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TFontItem, TSmartCtrl)

 public:
  std::string FontName;

 protected:
  TFontItem() = default;
};

class TFontPicker : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TFontPicker, TSmartCtrl)

 public:
  static constexpr int kRowHeight = 25;
  static constexpr int kNameSize = 12;  // points

  // Row I's rectangle in a picker at Pos, Width wide, with the inner margin Spacing, scrolled by
  // ScrollPos pixels.
  static gfx::TRect RowRect(gfx::TPoint pos, int width, int spacing, int scrollPos, int i);

  ~TFontPicker() override;

  void On_Create() override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  // The base painting draws the background, then each row here.
  void Item_Paint(ctrl::TSmartCtrl* smartCtrl, gfx::TBitmap32& board) override;
  ctrl::TSmartCtrl* On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                 int y) override;
  ctrl::TSmartCtrl* On_MouseWheel(ctrl::TWheelMessage& msg) override;
  void On_Arrange() override;

  // The installed font families (see SetFonts).
  void LoadFonts();
  // One row per name, in the order given, replacing the rows there were; then Arrange.
  void SetFonts(const std::vector<std::string>& names);
  // Makes font IDX (at most the last) the current one, the top row, and reports it. An empty
  // list selects nothing.
  void SelectFont(int idx);
  void Arrange();
  std::string LastFont() const;
  int Count() const;
  std::string FontName(int idx) const;

  TOnFontPick fOnFontPick;
  ctrl::TControlList* fpFontList = nullptr;  // the picker's child list: the rows
  int fpScrollPos = 0;
  int fpSpacing = 5;
  int fpIndex = 0;

 protected:
  TFontPicker() = default;

 private:
  void Report(const std::string& name);
};

}  // namespace controls

// The selection tip: a two-line bubble with how many items are selected and their total size,
// shown beside the pointer while a selection is made or hovered. The top-level control
// "SelectTip".
#pragma once

#include <cstdint>
#include <memory>

#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"
#include "ctrl/NV_SmartString.h"
#include "holders/NV_HolderControls.h"

namespace controls {

class TSelectTip : public ctrl::TSmartCtrl, public data::TSelectTipRole {
  NV_CTRL_CLASS(TSelectTip, TSmartCtrl)

 public:
  ~TSelectTip() override;

  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;

  void PopUp(int count, int64_t size, int x, int y) override;
  void PopDown() override;

  // The size line's value: the size in its unit, or "0".
  static std::string SizeText(int64_t size);

  bool ST_SHOWING = false;
  ctrl::TValueString ST_SELECT;
  ctrl::TValueString ST_SIZE;
  int ST_SPACING_H = 5;
  int ST_SPACING_V = 4;
  int ST_VALUE_POS = 0;
  int ST_LINE_H = 8;

 protected:
  TSelectTip() = default;

 private:
  const gfx::TFont32& TextFont();
};

}  // namespace controls

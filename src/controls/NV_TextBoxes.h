// The three small boxes of the skinned windows: a scrolling text box that word-wraps a text
// file, a picture box and a one-line label.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/NV_ParamString.h"
#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"
#include "gfx/Font.h"
#include "platform/Input.h"

namespace controls {

class TTextBox : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TTextBox, TSmartCtrl)

 public:
  // Room the text leaves free of the box's width, and where a line starts.
  static constexpr int kWrapMargin = 40;
  static constexpr int kTextLeft = 10;

  // Wraps one loaded line into display lines no wider than Limit in Font where spaces allow:
  // a line breaks at the last space up to the character after the first prefix that reaches
  // Limit, and that space is dropped. A word wider than Limit breaks just before the character
  // that reaches it, so every display line takes at least one character and wrapping always
  // ends. An empty line gives no display line.
  static std::vector<std::string> WrapLine(std::string_view line, const gfx::TFont32& font,
                                           int limit);

  ~TTextBox() override;

  void On_Create() override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_Paint(gfx::TBitmap32& target) override;
  ctrl::TSmartCtrl* On_MouseWheel(ctrl::TWheelMessage& msg) override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  void On_Resize(int w, int h) override;
  void On_Arrange() override;

  // Reads the file at the (macro) path as lines and wraps them; false, leaving the box
  // without lines, when it cannot be read.
  bool LoadFromFile(std::string_view path);
  void Arrange() { On_Arrange(); }
  const gfx::TFont32& TextFont();

  std::vector<std::string> tbText;   // the display lines
  std::vector<std::string> tbLines;  // the lines as loaded
  gfx::TBitmap32 tbCanvas;
  int tbScrollPos = 0;  // the first display line shown
  int TextH = 10;
  bool Arranginr = false;

 protected:
  TTextBox() = default;

 private:
};

class TImageBox : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TImageBox, TSmartCtrl)

 public:
  ~TImageBox() override;

  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;

  // The picture at the (macro) path becomes the box's "Image"; a missing file changes nothing.
  void LoadFromFile(std::string_view path, const config::TResizeParams& params);

 protected:
  TImageBox() = default;

 private:
};

// A label as large as its caption. The owner gives clickable labels the hand cursor.
class TLabelBox : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TLabelBox, TSmartCtrl)

 public:
  ~TLabelBox() override;

  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Enter(int x, int y) override;
  void On_Leave(int x, int y) override;
  void On_Arrange() override;

  std::string Caption() const;
  void SetCaption(std::string_view caption);
  const gfx::TFont32& Font() const { return lbFont; }
  void SetFont(const gfx::TFont32& font);

  platform::TCursorKind lbCursor = platform::TCursorKind::ckDefault;

 protected:
  TLabelBox() = default;

 private:
  gfx::TFont32 lbFont;
};

}  // namespace controls

/*
 * Reads and writes the parameter-style entries of settings and theme files, each a key whose value
 * holds named items parsed by TParamString. Each Load function reads one key through
 * TParamString::LoadFromIni and hands its text to the matching Read function. The Read function
 * fills its output from the named items, using fixed defaults for missing ones. Writes go item by
 * item through WriteIniParam, which changes only the named item of the stored value.
 */
#include "config/NV_Entries.h"

#include "base/Path.h"
#include "config/NV_Convert.h"
#include "config/NV_Ini.h"
#include "config/NV_PathMacros.h"
#include "config/NV_System.h"

namespace config {

std::string ReadSetting(std::string_view section, std::string_view ident, std::string_view def) {
  return IniReadString(ResolvePath("SettingsFile:\\"), section, ident, def);
}

// Reads the key's current text, replaces only ParamID's round-bracket item with Value through
// ReplaceParam, and writes the whole text back; icInExistingFolder lets IniWriteString make a
// missing file but not its folder.
bool WriteIniParam(const std::string& path, std::string_view section, std::string_view ident,
                   std::string_view paramID, std::string_view value) {
  // Asks the volume first, within its bound.
  if (!PathExists(base::ParentOf(path), TPathKind::pkFolder)) return false;
  // A missing key reads as empty text, which ReplaceParam then works on.
  std::string stored = IniReadString(path, section, ident, "");
  return IniWriteString(path, section, ident, ReplaceParam(stored, paramID, value, pdRound, false),
                        TIniCreate::icInExistingFolder);
}

bool WriteIniParam(const std::string& path, std::string_view section, std::string_view ident,
                   std::string_view paramID, int value) {
  // The int and bool forms only turn Value into text and go through the string form, so they keep
  // its folder check and its single-item replacement.
  return WriteIniParam(path, section, ident, paramID, std::string_view(IntToStr(value)));
}

bool WriteIniParam(const std::string& path, std::string_view section, std::string_view ident,
                   std::string_view paramID, bool value) {
  return WriteIniParam(path, section, ident, paramID, std::string_view(BoolToStr(value)));
}

void ReadResizeParams(std::string_view text, TResizeParams& params) {
  TParamString ps{std::string(text)};
  static constexpr struct {
    std::string_view Word;
    TResizeMode Mode;
  } kModes[] = {{"full", TResizeMode::rmFull},     {"stretch", TResizeMode::rmStretch},
                {"vert", TResizeMode::rmVertical}, {"horiz", TResizeMode::rmHorizontal},
                {"none", TResizeMode::rmNone},     {"stretchprop", TResizeMode::rmStretchProp}};
  // Set first so that a DrawMode word matching no table row leaves rmNone, not whatever the
  // caller's params held.
  params.ResizeType = TResizeMode::rmNone;
  std::string mode = ps.GetParam("DrawMode", "full");
  // The comparison is exact and case-sensitive: "stretchprop" matches only its own row, never
  // "stretch", and "Full" matches nothing, giving rmNone.
  for (const auto& known : kModes)
    if (mode == known.Word) params.ResizeType = known.Mode;

  // Each margin side missing from "Margins" reads 2.
  params.MarginLeft = ps.GetSubParam("Margins", "Left", 2);
  params.MarginTop = ps.GetSubParam("Margins", "Top", 2);
  params.MarginRight = ps.GetSubParam("Margins", "Right", 2);
  params.MarginBottom = ps.GetSubParam("Margins", "Bottom", 2);

  // The default offset text holds no square-bracket items, so a missing "DrawOffset" reads 0.
  TParamString offset{ps.GetParam("DrawOffset", "Left(0), Top(0), Right(0), Bottom(0)")};
  params.OffsetLeft = offset.GetParam("Left", 0, pdSquare);
  params.OffsetTop = offset.GetParam("Top", 0, pdSquare);
  params.OffsetRight = offset.GetParam("Right", 0, pdSquare);
  params.OffsetBottom = offset.GetParam("Bottom", 0, pdSquare);
}

void LoadResizeParams(std::string_view path, std::string_view section, std::string_view ident,
                      std::string_view def, TResizeParams& params) {
  TParamString ps;
  ps.LoadFromIni(path, section, ident, def);
  // PS_STRING holds the loaded text, or Def when the file or key is missing.
  ReadResizeParams(ps.PS_STRING, params);
}

void LoadWorkArea(int& left, int& top, int& right, int& bottom, std::string_view path,
                  std::string_view section, std::string_view ident, std::string_view def) {
  TParamString ps;
  ps.LoadFromIni(path, section, ident, def);
  ReadWorkArea(ps.PS_STRING, left, top, right, bottom);
}

void ReadWorkArea(std::string_view text, int& left, int& top, int& right, int& bottom) {
  TParamString ps{std::string(text)};
  // Each side missing reads 0, so a text without "WorkArea" gives a zero area.
  left = ps.GetSubParam("WorkArea", "Left", 0);
  top = ps.GetSubParam("WorkArea", "Top", 0);
  right = ps.GetSubParam("WorkArea", "Right", 0);
  bottom = ps.GetSubParam("WorkArea", "Bottom", 0);
}

void ApplyFontSpec(gfx::TFont32& font, std::string_view text) {
  TParamString ps{std::string(text)};
  // Name, Size and Color fall back to the font's current values, so a spec naming only Size keeps
  // the font's name and color.
  font.Name = ps.GetParam("Name", std::string_view(font.Name));
  font.Size = ps.GetParam("Size", font.Size);
  font.Color = ps.GetParam("Color", int(font.Color));
  // Bold and Italic fall back to false, not to the font's own state: a spec without "Bold" makes a
  // bold font regular.
  font.Bold = ps.GetParam("Bold", false);
  font.Italic = ps.GetParam("Italic", false);
}

void LoadFontEntry(gfx::TFont32& font, std::string_view path, std::string_view section,
                   std::string_view name, std::string_view def) {
  TParamString ps;
  ps.LoadFromIni(path, section, "Font(" + std::string(name) + ")", def);
  ApplyFontSpec(font, ps.PS_STRING);
}

bool SaveFontEntry(const gfx::TFont32& font, const std::string& path, std::string_view section,
                   std::string_view name) {
  // The same key LoadFontEntry reads, so a saved font loads back under the same name.
  std::string key = "Font(" + std::string(name) + ")";
  // Each item is tried, so one refused write does not keep the others from their file.
  bool ok = WriteIniParam(path, section, key, "Name", std::string_view(font.Name));
  // Each call reads the file and writes it again on its own, so a font touches the file up to five
  // times.
  ok &= WriteIniParam(path, section, key, "Color", int(font.Color));
  ok &= WriteIniParam(path, section, key, "Size", font.Size);
  ok &= WriteIniParam(path, section, key, "Bold", font.Bold);
  ok &= WriteIniParam(path, section, key, "Italic", font.Italic);
  return ok;
}

void LoadRectEntry(gfx::TRect& rect, std::string_view path, std::string_view section,
                   std::string_view name, std::string_view def) {
  TParamString ps;
  ps.LoadFromIni(path, section, "Rect(" + std::string(name) + ")", def);
  ReadRectEntry(ps.PS_STRING, rect);
}

void ReadRectEntry(std::string_view text, gfx::TRect& rect) {
  TParamString ps{std::string(text)};
  // Each missing side reads 2, so a key with none of the items gives a rectangle of 2, 2, 2, 2.
  rect.Left = ps.GetParam("Left", 2);
  rect.Top = ps.GetParam("Top", 2);
  rect.Right = ps.GetParam("Right", 2);
  rect.Bottom = ps.GetParam("Bottom", 2);
}

}  // namespace config

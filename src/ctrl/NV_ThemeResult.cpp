/*
 * Gathers what a control's theme load produces on a worker (decoded pictures, fonts, content
 * insets and parameters) in lists of its own, then hands them to the control on the interface
 * thread. Each Load... method resolves its path with Resolve and reads the theme files into these
 * lists without touching any control. Only PublishPictures and ApplyTo reach a skin or a control,
 * and both assert the interface thread.
 */
#include "ctrl/NV_ThemeResult.h"

#include "config/NV_Entries.h"
#include "ctrl/NV_CtrlParams.h"
#include "ctrl/NV_SmartCtrl.h"
#include "platform/ThreadCheck.h"

namespace ctrl {

std::string TThemeRequest::ThemeData() const { return Path(TThemeResult::kThemeData); }

// A missing key yields a reference to a function-static empty string, so the reference stays valid
// after the call returns.
const std::string& TThemeRequest::Value(std::string_view key) const {
  static const std::string kNone;
  const auto found = Values.find(key);
  return found != Values.end() ? found->second : kNone;
}

// When ReadSkinImage gives nothing, the result is left unchanged and false is returned.
bool TThemeResult::LoadImage(std::string_view id, std::string_view path,
                             const config::TResizeParams& params) {
  std::optional<TLoadedImage> image = ReadSkinImage(Resolve(path), params);
  if (!image) return false;
  FImages.push_back({std::string(id), std::move(*image)});
  return true;
}

// The picture is already in memory, so the image is marked decoded and no file is read.
void TThemeResult::AddImage(std::string_view id, gfx::TBitmap32 picture,
                            const config::TResizeParams& params) {
  TLoadedImage image;
  image.Params = params;
  image.Decoded = true;
  image.Picture = std::move(picture);
  FImages.push_back({std::string(id), std::move(image)});
}

// The returned font lives inside FFonts. It is valid only until the next LoadFont adds an entry
// and the vector may reallocate.
gfx::TFont32& TThemeResult::LoadFont(std::string_view id, std::string_view paramString) {
  TFont& entry = FFonts.emplace_back(TFont{std::string(id), {}});
  config::ApplyFontSpec(entry.Font, paramString);
  return entry.Font;
}

gfx::TFont32& TThemeResult::LoadFont(std::string_view id, std::string_view paramsPath,
                                     std::string_view fontSection, std::string_view fontID,
                                     std::string_view def) {
  TFont& entry = FFonts.emplace_back(TFont{std::string(id), {}});
  config::LoadFontEntry(entry.Font, Resolve(paramsPath), fontSection, fontID, def);
  return entry.Font;
}

void TThemeResult::LoadWorkArea(std::string_view path, std::string_view section,
                                std::string_view ident, std::string_view def) {
  TThemeOffsets offsets;
  config::LoadWorkArea(offsets.Left, offsets.Top, offsets.Right, offsets.Bottom, Resolve(path),
                       section, ident, def);
  // The insets are stored only after the whole read, and a later call replaces the earlier one.
  FOffsets = offsets;
}

void TThemeResult::SetParam(std::string_view id, int32_t value) {
  // Integer and text parameters share one list, told apart by the flag, and ApplyTo applies them
  // in the order they were added.
  FParams.push_back({std::string(id), false, value, {}});
}

void TThemeResult::SetParam(std::string_view id, std::string_view value) {
  FParams.push_back({std::string(id), true, 0, std::string(value)});
}

// For example, name "Work" with rect (1, 2, 3, 4) adds Work.Left=1, Work.Top=2, Work.Right=3 and
// Work.Bottom=4.
void TThemeResult::SetRect(std::string_view name, const gfx::TRect& rect) {
  const std::string prefix(name);
  SetParam(prefix + ".Left", rect.Left);
  SetParam(prefix + ".Top", rect.Top);
  SetParam(prefix + ".Right", rect.Right);
  SetParam(prefix + ".Bottom", rect.Bottom);
}

void TThemeResult::LoadRect(std::string_view name, std::string_view path, std::string_view section,
                            std::string_view rectID, std::string_view def) {
  gfx::TRect rect;
  config::LoadRectEntry(rect, Resolve(path), section, rectID, def);
  SetRect(name, rect);
}

// The insets and the resize parameters both come from the "Image(Background)" entry of the theme
// data, and the picture is stored as "ControlBack".
bool TThemeResult::LoadStandardBackground(std::string_view section, std::string_view imagePath) {
  const std::string data = Resolve(kThemeData);
  LoadWorkArea(data, section, "Image(Background)");
  config::TResizeParams params;
  config::LoadResizeParams(data, section, "Image(Background)", "", params);
  return LoadImage("ControlBack", imagePath, params);
}

// The first entry with a matching identifier wins.
const gfx::TFont32* TThemeResult::Font(std::string_view id) const {
  for (const TFont& entry : FFonts)
    if (entry.ID == id) return &entry.Font;
  return nullptr;
}

bool TThemeResult::HasImage(std::string_view id) const {
  for (const TImage& entry : FImages)
    if (entry.ID == id) return true;
  return false;
}

// The images are moved out, and both lists are cleared so that a second publish adds nothing.
void TThemeResult::PublishPictures(TSkinBuffer& skin) {
  NV_ASSERT_UI_THREAD();
  for (TImage& entry : FImages) skin.PutImage(entry.ID, std::move(entry.Image));
  for (const TFont& entry : FFonts) skin.PutFont(entry.ID, entry.Font);
  FImages.clear();
  FFonts.clear();
}

// Without a skin, the pictures and fonts are dropped. The insets change only when LoadWorkArea
// ran.
void TThemeResult::ApplyTo(TSmartCtrl& control) {
  NV_ASSERT_UI_THREAD();
  if (TSkinBuffer* skin = control.Parts().SC_SKIN) PublishPictures(*skin);
  FImages.clear();
  FFonts.clear();
  if (FOffsets) {
    control.Parts().SC_OFFSET_LEFT = FOffsets->Left;
    control.Parts().SC_OFFSET_TOP = FOffsets->Top;
    control.Parts().SC_OFFSET_RIGHT = FOffsets->Right;
    control.Parts().SC_OFFSET_BOTTOM = FOffsets->Bottom;
  }
  for (const TParam& param : FParams) {
    if (param.IsText)
      control.Parts().Parameters->SetParam(param.ID, std::string_view(param.Text), true);
    else
      control.Parts().Parameters->SetParam(param.ID, param.Integer, true);
  }
}

}  // namespace ctrl

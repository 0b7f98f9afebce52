// The folder customize window: the editor of one folder's look. Three pages share the window:
// "Page.Browse" (thumbnails of pictures and a file dialog), "Page.Position" (the preview with
// its four corners) and "Page.Font" (the caption fonts of the four item states). Every change
// goes into the folder's theme at once and is stored by the folder; a change the folder cannot
// store is shown to the user and the folder keeps its old look. There is no OK or Cancel, only
// the close button.
//
// The window lives in the tab that opened it and holds its folder (and the folder's look
// through it) by a weak handle: it closes itself when the folder goes and when the tab shows
// another folder. A look that lands after the window opened is shown when it lands: the folder
// tells the window for as long as the window lives. Interface thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "browse/NV_VirtualFolder.h"
#include "controls/NV_ColorPicker.h"
#include "controls/NV_FontPicker.h"
#include "controls/NV_ImageView.h"
#include "controls/NV_SmartTip.h"
#include "controls/NV_SmartTrack.h"
#include "controls/NV_SmartWindow.h"
#include "controls/NV_TextBoxes.h"
#include "ctrl/NV_Weak.h"
#include "windows/NV_ImagePosView.h"

namespace controls {
class TActionButton;
}

namespace windows {

class TThemeWindow : public controls::TSmartWindow {
  NV_CTRL_CLASS(TThemeWindow, TSmartWindow)

 public:
  static constexpr int kButtonWidth = 150;
  static constexpr const char* kSettingsKey = "ThemeWindow";
  static constexpr std::array<const char*, 4> kFontStates = {"Font.Normal", "Font.Hot",
                                                             "Font.Selected", "Font.HotSelected"};

  // The tips of the font page.
  static std::string BrightnessTip(int value);
  static std::string SizeTip(int value);
  static std::string ColorTip(gfx::TColor color);
  // The item state that shows a font state's captions.
  static data::TItemSate StateOf(std::string_view fontType);

  ~TThemeWindow() override;

  void On_Create() override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_Show() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_GroupShow(std::string_view groupID) override;
  void On_AreaEvent(ctrl::TCtrlArea& area, ctrl::TAreaAction action,
                    const ctrl::TMouseState& mouseState) override;
  void On_AreaArrange(ctrl::TCtrlArea& area) override;
  ctrl::TSmartCtrl* Item_MouseUp(ctrl::TSmartCtrl* smartCtrl, ctrl::TMouseButton button,
                                 ctrl::TShiftState shift, int x, int y) override;

  void ShowPage(std::string_view page);
  // A thumbnail chosen: the folder's new background.
  void OnClickImage(const std::string& path);
  // A thumbnail double-clicked: the position page.
  void OnSelectImage(const std::string& path);
  // The file dialog for a background picture.
  void BrowseForPicture();
  // The font state the font page edits, from a label or its area; with Items the folder's
  // items all show that state.
  void ChooseFontState(std::string_view fontType, bool items);
  // The font the font page edits; none without a live folder.
  gfx::TFont32* CurrentFont() const;
  std::string CurrentFontType() const;
  data::TVirtualFolder* Folder() const { return twFolder.Get(); }

  controls::TImageView* ImageView = nullptr;
  TImagePosView* PositionView = nullptr;
  controls::TActionButton* TryButton = nullptr;
  controls::TActionButton* BoldButton = nullptr;
  controls::TActionButton* ItalicButton = nullptr;
  std::string CurrentPage = "Page.Browse";
  controls::TColorPicker* ColorPicker = nullptr;
  controls::TSmartTrack* ValueTrack = nullptr;
  controls::TSmartTrack* ColorTrack = nullptr;
  controls::TSmartTrack* FontTrack = nullptr;
  controls::TFontPicker* FontPicker = nullptr;
  controls::TLabelBox* LabelBox = nullptr;

 protected:
  explicit TThemeWindow(data::TVirtualFolder& folder) : twFolder(&folder) {}

 private:
  controls::TActionButton* AddButton(std::string_view params, const char* localeType,
                                     const char* localeID, const char* caption,
                                     std::string_view group, int x, int y);
  controls::TSmartTrack* AddTrack(std::string_view id, int x, int y, bool vertical, int length);
  void AddFontLabel(const char* id, const char* caption, int y);
  void BuildChildren();
  void OnSliderChange(controls::TSmartTrack& track, controls::TTrackEvent event, int percent, int x,
                      int y);
  void OnSelectColor(controls::TColorPickEvent event, gfx::TColor color, int x, int y);
  void StyleToggled(const controls::TActionButton& button);
  void SaveFonts();
  void ShowFailure() const;
  void Tip(const std::string& text, int x, int y, controls::TPopUpDirection direction) const;
  void ChangeImage(const std::string& path);
  // The folder's look was loaded (again): the preview and the font page show it.
  void LookLoaded();
  // The holder that shows this window.
  ctrl::TSmartCtrl* Tab() const;

  ctrl::Weak<data::TVirtualFolder> twFolder;
  // The fonts as last stored: a change that cannot be stored goes back to them.
  data::TItemFonts twStoredFonts;
};

}  // namespace windows

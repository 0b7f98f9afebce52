/*
 * Edits a folder's custom look across three pages that share one window: a thumbnail browser for
 * the background, the corner-position preview, and a font editor for four item states. Each child
 * is tagged with a "Ctrl.Group" page parameter. Switching pages hides the current group and shows
 * another, and On_GroupShow then refreshes the page buttons and loads that page's content. Font
 * edits change the folder's theme fonts in place and SaveFonts writes them out; a failed save
 * restores twStoredFonts, the last copy known to be stored. At paint time the window closes itself
 * when its folder is gone or its tab shows another folder.
 */
#include "windows/NV_ThemeWindow.h"

#include <algorithm>

#include "base/Path.h"
#include "browse/NV_ItemData.h"
#include "config/NV_Entries.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_ParamString.h"
#include "config/NV_PathMacros.h"
#include "config/NV_System.h"
#include "controls/NV_ActionButton.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "holders/NV_DataHolder.h"
#include "platform/Dialogs.h"

namespace windows {

namespace {

constexpr const char* kSection = "ThemeWindow";
constexpr const char* kSettingsFile = "SettingsFile:\\";
constexpr const char* kPages[] = {"Page.Browse", "Page.Position", "Page.Font"};
constexpr int kTrackLength = 125;
constexpr const char* kLabelFont = "Name(Calibri), Color($2B2B2B), Size(10), Bold(0)";

std::string Localized(const char* type, const char* id, const char* fallback) {
  return config::Localized(type, id, fallback);
}

bool IsPage(std::string_view id) {
  return std::find(std::begin(kPages), std::end(kPages), id) != std::end(kPages);
}

}  // namespace

// ---- Texts and states
// -----------------------------------------------------------------------------

std::string TThemeWindow::BrightnessTip(int value) {
  return Localized("FolderCustomize", "Brightness", "Brightness:") + " " + std::to_string(value);
}

std::string TThemeWindow::SizeTip(int value) {
  return Localized("FolderCustomize", "Size", "Size") + " : " + std::to_string(value);
}

std::string TThemeWindow::ColorTip(gfx::TColor color) {
  // The colour is read with red in the low byte, green next and blue in the third byte. For
  // example, 0x0080FF gives "R:255 G:128 B:0".
  return "R:" + std::to_string(color & 0xFF) + " G:" + std::to_string((color >> 8) & 0xFF) +
         " B:" + std::to_string((color >> 16) & 0xFF);
}

// Any unrecognised type, including "Font.Normal" and the empty string, maps to the normal state.
data::TItemSate TThemeWindow::StateOf(std::string_view fontType) {
  if (fontType == "Font.Hot") return data::isHot;
  if (fontType == "Font.Selected") return data::isSel;
  if (fontType == "Font.HotSelected") return data::isHotSel;
  return data::isNormal;
}

// ---- Construction
// ---------------------------------------------------------------------------------

TThemeWindow::~TThemeWindow() = default;

void TThemeWindow::On_Create() {
  TSmartWindow::On_Create();
  SC_ID = "ThemeWindow:";
  SC_FIT_MODE = ctrl::fmBoth;
  SC_ALIGN = ctrl::asNone;
  SC_WIDTH = 600;
  SC_HEIGHT = 360;
  config::TParamString stored;
  // The last browsed folder is copied from the settings file into the window's own parameters,
  // where the browse page and the open dialog read it.
  stored.LoadFromIni(kSettingsFile, "Norvo", kSettingsKey, "");
  Parts().Parameters->SetParam("LastPath", std::string_view(stored.GetParam("LastPath", "")),
                               false);
  // There is one hidden area per font state. ShowPage shows them only on the font page, and
  // On_AreaArrange lays each one over the label with the same ID.
  for (const char* state : kFontStates) Area_Add(state).caVisible = false;
  BuildChildren();
  // The folder's look may still be loading (a large picture takes a while): the window shows
  // it when it lands, and edits made meanwhile act on the fonts and corner as stored.
  if (data::TVirtualFolder* folder = twFolder.Get()) {
    // The stored fonts are copied before any edit so SaveFonts has a copy to fall back on. The
    // load callback is registered together with a weak reference to this window.
    folder->Theme().ReadStoredChoices();
    twStoredFonts = folder->Theme().Fonts;
    folder->Theme().OnLookLoaded(ctrl::Weak<TSmartCtrl>(this), [this] { LookLoaded(); });
  }
}

void TThemeWindow::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  TSmartWindow::On_LoadTheme(request, theme);
  // The window's buttons draw their tiles and captions from the window's skin.
  const struct {
    const char* Entry;
    const char* File;
  } tiles[] = {{"ButtonNormal", "Button.Normal"},
               {"ButtonHot", "Button.Hot"},
               {"ButtonSelected", "Button.Selected"}};
  for (const auto& tile : tiles) {
    config::TResizeParams params;
    // When the theme data gives no resize parameters for a tile, the tile defaults to stretched
    // drawing.
    config::LoadResizeParams(request.ThemeData(), kSection, std::string("Image(") + tile.File + ")",
                             "DrawMode(stretch)", params);
    theme.LoadImage(tile.Entry,
                    std::string("ControlThemePath:\\ThemeWindow\\") + tile.File + ".png", params);
  }
  for (const char* font : {"FontButtonNormal", "FontButtonHot", "FontButtonSelected"})
    theme.LoadFont(font, request.ThemeData(), kSection, font,
                   "Name(Calibri), Color($2B2B2B), Size(11), Bold(0), Italic(0)");
  theme.LoadFont("Label", request.ThemeData(), kSection, "Label", kLabelFont);
}

controls::TActionButton* TThemeWindow::AddButton(std::string_view params, const char* localeType,
                                                 const char* localeID, const char* caption,
                                                 std::string_view group, int x, int y) {
  auto button = ctrl::TSmartCtrl::Create<controls::TActionButton>();
  button->SetParams(params);
  button->SetCaption(Localized(localeType, localeID, caption));
  button->SetStyle(controls::dsTile);
  button->SetAlign(ctrl::asNone);
  button->SetSkin(&Skin());
  button->SetWidth(kButtonWidth);
  if (!group.empty()) button->Parts().Parameters->SetParam("Ctrl.Group", group, false);
  // TryButton is overwritten on every call, so it ends up as the most recently added button.
  return TryButton = AddChild(std::move(button), x, y);
}

controls::TSmartTrack* TThemeWindow::AddTrack(std::string_view id, int x, int y, bool vertical,
                                              int length) {
  auto track = ctrl::TSmartCtrl::Create<controls::TSmartTrack>();
  track->SetID(id);
  if (vertical) track->SetMode("Vertical");
  if (vertical)
    track->SetHeight(length);
  else
    track->SetWidth(length);
  track->Parts().Parameters->SetParam("Ctrl.Group", "Page.Font", false);
  track->fOnChangeEvent = [this](controls::TSmartTrack& t, controls::TTrackEvent e, int percent,
                                 int px, int py) { OnSliderChange(t, e, percent, px, py); };
  // Every track is also stored in ValueTrack; BuildChildren reassigns it explicitly to the size
  // slider.
  return ValueTrack = AddChild(std::move(track), x, y);
}

void TThemeWindow::AddFontLabel(const char* id, const char* caption, int y) {
  auto label = ctrl::TSmartCtrl::Create<controls::TLabelBox>();
  label->SetID(id);
  gfx::TFont32 font;
  config::ApplyFontSpec(font, kLabelFont);
  label->SetFont(font);
  // id + 5 skips the five characters of "Font.", so "Font.Hot" looks up the key "Hot"; every ID
  // passed here must carry that prefix.
  label->SetCaption(Localized("FolderCustomize", id + 5, caption));  // the key drops "Font."
  label->lbCursor = platform::TCursorKind::ckHand;
  label->Parts().Parameters->SetParam("Ctrl.Group", "Page.Font", false);
  // LabelBox ends up pointing at the last label added.
  LabelBox = AddChild(std::move(label), 30, y);
}

void TThemeWindow::BuildChildren() {
  auto view = ctrl::TSmartCtrl::Create<controls::TImageView>();
  view->Parts().Parameters->SetParam("Ctrl.Group", "Page.Browse", false);
  view->fOnSelectImage = [this](const std::string& path) { OnClickImage(path); };
  view->fOnDoubleClickImage = [this](const std::string& path) { OnSelectImage(path); };
  ImageView = AddChild(std::move(view), 18, 40);

  auto preview = ctrl::TSmartCtrl::Create<TImagePosView>();
  preview->SetFolder(twFolder.Get());
  preview->Parts().Parameters->SetParam("Ctrl.Group", "Page.Position", false);
  // The preview starts hidden and becomes visible together with the position page's group.
  preview->SC_VISIBLE = false;
  preview->OnCornerChosen = [this](bool stored) {
    // Only failures are reported; a stored corner needs no message.
    if (!stored) ShowFailure();
  };
  PositionView = AddChild(std::move(preview), 18, 40);
  SetTitle(Localized("FolderCustomize", "Caption", "Folder Customize"));

  // The side buttons sit 20 pixels right of the thumbnail view, so their column follows the width
  // the view took on creation.
  const int side = 18 + ImageView->SC_WIDTH + 20;
  AddButton(
      "ID(Page.Browse), Image(ControlThemePath:\\ThemeWindow\\Button.Browse.png), Caption(Choose)",
      "General", "Open", "Open", "", side, 40);
  AddButton(
      "ID(Page.Position), Image(ControlThemePath:\\ThemeWindow\\Button.Position.png), "
      "Caption(Position)",
      "FolderCustomize", "ImagePos", "Image Position", "", side, 73);
  AddButton("ID(Page.Font), Image(ControlThemePath:\\ThemeWindow\\Button.Font.png), Caption(Font)",
            "FolderCustomize", "Font", "Font", "", side, 106);
  AddButton("ID(Page.Browse.Dialog), Caption(Browse)", "General", "Browse", "Browse", "Page.Browse",
            side, 180);
  AddButton("ID(Page.Browse.Clear), Caption(Clear)", "General", "Clear", "Clear", "Page.Browse",
            side, 213);

  // The font page: the state labels and the style toggles above, the size slider beside them;
  // the colour wheel with its brightness slider and the font list with its slider below.
  ColorTrack = AddTrack("Track.Color", 170, 190, true, kTrackLength);
  // The brightness slider spans 0 to 255 and starts at 100.
  ColorTrack->SetMax(255);
  ColorTrack->SetPosition(100);
  auto wheel = ctrl::TSmartCtrl::Create<controls::TColorPicker>();
  wheel->Parts().Parameters->SetParam("Ctrl.Group", "Page.Font", false);
  wheel->fOnColorPick = [this](controls::TColorPickEvent e, gfx::TColor color, int x, int y) {
    OnSelectColor(e, color, x, y);
  };
  ColorPicker = AddChild(std::move(wheel), 38, 192);
  auto fonts = ctrl::TSmartCtrl::Create<controls::TFontPicker>();
  fonts->SetID("Font.Picker");
  fonts->Parts().Parameters->SetParam("Ctrl.Group", "Page.Font", false);
  fonts->fOnFontPick = [this](controls::TFontPicker&, controls::TFontEvent,
                              const std::string& name) {
    if (gfx::TFont32* font = CurrentFont()) font->Name = name;
    ReDraw();
  };
  FontPicker = AddChild(std::move(fonts), 200, 190);
  FontTrack = AddTrack("Track.Font", 405, 190, true, kTrackLength);
  FontTrack->SetFullTravel(true);
  FontTrack->SetMin(1);
  // The range is kept at least 1 to 1, so an empty font list still leaves the slider a valid
  // range.
  FontTrack->SetMax(std::max(1, FontPicker->Count()));
  FontTrack->SetPosition(0);
  ValueTrack = AddTrack("Track.Font.Size", 200, 50, false, kTrackLength);
  ValueTrack->SetFullTravel(true);
  ValueTrack->SetMin(1);
  // The size slider spans sizes 1 to 100 and starts at the largest size.
  ValueTrack->SetMax(100);
  ValueTrack->SetPosition(100);
  BoldButton = AddButton("ID(Page.Font.Bold), Caption(Bold)", "FolderCustomize", "Bold", "Bold",
                         "Page.Font", 200, 80);
  // These buttons act as toggles, and StyleToggled copies their abSelected into the current font.
  BoldButton->abToggle = true;
  BoldButton->SetWidth(100);
  ItalicButton = AddButton("ID(Page.Font.Italic), Caption(Italic)", "FolderCustomize", "Italic",
                           "Italic", "Page.Font", 200, 118);
  ItalicButton->abToggle = true;
  ItalicButton->SetWidth(100);
  AddButton("ID(Page.Font.Clear), Caption(Clear)", "General", "Clear", "Clear", "Page.Font", side,
            180);
  AddFontLabel("Font.Normal", "Normal", 50);
  AddFontLabel("Font.Hot", "Hot", 80);
  AddFontLabel("Font.Selected", "Selected", 110);
  AddFontLabel("Font.HotSelected", "HotSelected", 140);
}

// ---- Pages
// ----------------------------------------------------------------------------------------

void TThemeWindow::On_Show() {
  TSmartWindow::On_Show();
  // Every opening starts on the preview of the folder's picture.
  for (const char* page : kPages) Group_Hide(page);
  CurrentPage = "Page.Position";
  ShowPage("Page.Position");
}

void TThemeWindow::ShowPage(std::string_view page) {
  // The old page is hidden before CurrentPage changes, otherwise its group would stay shown.
  Group_Hide(CurrentPage);
  CurrentPage = page;
  Group_Show(page);
  for (const char* state : kFontStates) {
    if (page == "Page.Font")
      Area_Show(state);
    else
      Area_Hide(state);
  }
}

void TThemeWindow::On_GroupShow(std::string_view groupID) {
  TSmartWindow::On_GroupShow(groupID);
  for (const char* page : kPages) {
    ctrl::TSmartCtrl* found = nullptr;
    // Every page button is deselected first; below, only the one whose ID matches the shown group
    // is selected.
    if (FindItem(page, found))
      if (controls::TActionButton* button = controls::AsButton(found)) button->DeSelect();
  }
  if (gfx::TFont32* normal =
          twFolder.Get() != nullptr ? &twFolder.Get()->Theme().Fonts.Normal : nullptr)
    ColorPicker->LastColor = normal->Color;
  ctrl::TSmartCtrl* shown = nullptr;
  if (FindItem(groupID, shown))
    if (controls::TActionButton* button = controls::AsButton(shown)) button->Select();
  // The thumbnails are built from the last path only the first time the browse page opens with an
  // empty view.
  if (groupID == "Page.Browse" && ImageView->Count() == 0)
    ImageView->BuildThumbs(Parts().Parameters->GetParam("LastPath", "", false));
  if (groupID == "Page.Position")
    if (data::TVirtualFolder* folder = twFolder.Get())
      PositionView->LoadImage(folder->Theme().Source);
  ReDraw();
}

ctrl::TSmartCtrl* TThemeWindow::Item_MouseUp(ctrl::TSmartCtrl* smartCtrl, ctrl::TMouseButton button,
                                             ctrl::TShiftState shift, int x, int y) {
  ctrl::Weak<TSmartCtrl> life(this);
  ctrl::Weak<TSmartCtrl> child(smartCtrl);
  // The weak references guard against the base handler closing the window or destroying the
  // clicked child.
  ctrl::TSmartCtrl* handled = TSmartWindow::Item_MouseUp(smartCtrl, button, shift, x, y);
  if (life.Get() == nullptr || child.Get() == nullptr || button != ctrl::TMouseButton::mbLeft)
    return handled;
  const std::string id = smartCtrl->SC_ID;
  if (IsPage(id))
    ShowPage(id);
  else if (id == "Page.Browse.Dialog")
    BrowseForPicture();
  else if (id == "Page.Browse.Clear") {
    if (data::TVirtualFolder* folder = twFolder.Get();
        folder != nullptr && !folder->Theme().ClearImage())
      ShowFailure();
  } else if (id == "Page.Font.Clear") {
    if (data::TVirtualFolder* folder = twFolder.Get();
        folder != nullptr && !folder->Theme().ClearFont())
      ShowFailure();
  } else if (id == "Page.Font.Bold" || id == "Page.Font.Italic") {
    StyleToggled(*controls::AsButton(smartCtrl));
  } else if (id == "Font.Picker") {
    // Releasing the mouse over the font list saves the name that the picker callback has already
    // written into the font.
    SaveFonts();
  } else if (std::find(kFontStates.begin(), kFontStates.end(), id) != kFontStates.end()) {
    ChooseFontState(id, true);
  }
  return handled;
}

void TThemeWindow::LookLoaded() {
  data::TVirtualFolder* folder = twFolder.Get();
  if (folder == nullptr) return;
  const data::TVFolderTheme& theme = folder->Theme();
  twStoredFonts = theme.Fonts;
  // While a new picture fades in, the preview shows that one already.
  if (!theme.Fading()) PositionView->LoadImage(theme.Source);
  // The current state's toggles and colour are reapplied from the freshly loaded fonts, while the
  // items' states are left unchanged.
  ChooseFontState(CurrentFontType(), false);
}

// ---- Closing with the folder
// ----------------------------------------------------------------------

ctrl::TSmartCtrl* TThemeWindow::Tab() const {
  ctrl::TSmartCtrl* parent = Parts().SC_PARENT;
  // The parent is returned only while Live reports it alive.
  return Live(parent) ? parent : nullptr;
}

// Tabs hear no broadcasts, so the window looks before it paints: it paints only while its tab
// is the one shown, and closes when the tab's folder is no longer the one it edits.
void TThemeWindow::On_Paint(gfx::TBitmap32& target) {
  auto* tab = dynamic_cast<data::TDataHolder*>(Tab());
  data::TVirtualFolder* folder = twFolder.Get();
  // When the parent is not a data holder, only the folder's life is checked.
  if (folder == nullptr || (tab != nullptr && tab->ActiveFolder() != folder)) return Close();
  TSmartWindow::On_Paint(target);
}

// ---- Browse page
// ----------------------------------------------------------------------------------

void TThemeWindow::ChangeImage(const std::string& path) {
  data::TVirtualFolder* folder = twFolder.Get();
  if (folder == nullptr) return;
  ctrl::Weak<TSmartCtrl> life(this);
  // The completion holds only a weak reference, so a window closed before the change finishes
  // shows no message.
  folder->ChangeImage(path, [life](bool stored) {
    if (auto* window = static_cast<TThemeWindow*>(life.Get()); window != nullptr && !stored)
      window->ShowFailure();
  });
}

void TThemeWindow::OnClickImage(const std::string& path) {
  ChangeImage(path);
  // A single click both stores the picture as the folder's background and loads it into the
  // preview; a double click only switches to the position page.
  PositionView->LoadImage(path);
}

void TThemeWindow::OnSelectImage(const std::string&) {
  Group_Hide(CurrentPage);
  CurrentPage = "Page.Position";
  Group_Show(CurrentPage);
}

void TThemeWindow::BrowseForPicture() {
  // The kinds a folder background can be made of.
  const std::vector<platform::TFileFilter> filters = {
      {Localized("FolderCustomize", "Pictures", "Pictures"),
       {"*.jpg", "*.JPG", "*.jpeg", "*.JPEG", "*.bmp", "*.BMP", "*.nvb", "*.NVB"}}};
  const std::optional<std::string> chosen = platform::TheDialogs().OpenFile(
      Localized("FolderCustomize", "Caption", "Folder Customize"), filters,
      config::ResolvePath(Parts().Parameters->GetParam("LastPath", "", false)));
  // A cancelled dialog, an empty answer or a missing file leaves everything as it was.
  if (!chosen || chosen->empty() || !config::PathExists(*chosen, config::TPathKind::pkFile)) return;
  ChangeImage(*chosen);
  // The chosen file's folder, with a trailing slash, becomes the thumbnail source and is saved as
  // LastPath for later openings.
  const std::string folder = base::WithTrailingSlash(base::ParentOf(*chosen));
  ImageView->BuildThumbs(folder);
  config::TParamString().SaveToIni(kSettingsFile, "Norvo", kSettingsKey, "LastPath", folder);
}

// ---- Font page
// ------------------------------------------------------------------------------------

std::string TThemeWindow::CurrentFontType() const {
  return Parts().Parameters->GetParam("Current.Font.Type", "Font.Normal", false);
}

gfx::TFont32* TThemeWindow::CurrentFont() const {
  data::TVirtualFolder* folder = twFolder.Get();
  if (folder == nullptr) return nullptr;
  data::TItemFonts& fonts = folder->Theme().Fonts;
  switch (StateOf(CurrentFontType())) {
    case data::isHot:
      return &fonts.Hot;
    case data::isSel:
      return &fonts.Sel;
    case data::isHotSel:
      return &fonts.HotSel;
    // The default case covers the normal state and any unknown type.
    default:
      return &fonts.Normal;
  }
}

void TThemeWindow::ChooseFontState(std::string_view fontType, bool items) {
  Parts().Parameters->SetParam("Current.Font.Type", fontType, false);
  const gfx::TFont32* font = CurrentFont();
  // With no live folder, only the chosen type is recorded.
  if (font == nullptr) return;
  font->Bold ? BoldButton->Select() : BoldButton->DeSelect();
  font->Italic ? ItalicButton->Select() : ItalicButton->DeSelect();
  ColorPicker->LastColor = font->Color;
  if (items) {
    data::TVirtualFolder* folder = twFolder.Get();
    data::TItemData* item = nullptr;
    // Every item of the folder is put into the chosen state so the folder previews that state's
    // font. The folder is live here because CurrentFont returned a font, and the loop ends when
    // Item_Get fails.
    for (int i = 0; folder->Item_Get(i, item, true); ++i) item->ID_STATE = StateOf(fontType);
  }
  ReDraw();
}

void TThemeWindow::On_AreaArrange(ctrl::TCtrlArea& area) {
  TSmartWindow::On_AreaArrange(area);
  ctrl::TSmartCtrl* label = nullptr;
  if (!FindItem(area.caID, label)) return;
  // The area covers the child with the same ID, so a press on a state label picks its state. Areas
  // with no matching child keep the base class's placement.
  area.caLeft = label->SC_POS.X;
  area.caTop = label->SC_POS.Y;
  area.caRight = label->SC_POS.X + label->SC_WIDTH;
  area.caBottom = label->SC_POS.Y + label->SC_HEIGHT;
}

void TThemeWindow::On_AreaEvent(ctrl::TCtrlArea& area, ctrl::TAreaAction action,
                                const ctrl::TMouseState& state) {
  TSmartWindow::On_AreaEvent(area, action, state);
  // The visibility check means presses reach ChooseFontState only on the font page, where ShowPage
  // makes the state areas visible.
  if (action == ctrl::eaMouseDown && area.caVisible) ChooseFontState(area.caID, false);
}

void TThemeWindow::StyleToggled(const controls::TActionButton& button) {
  gfx::TFont32* font = CurrentFont();
  if (font == nullptr) return;
  (button.SC_ID == "Page.Font.Bold" ? font->Bold : font->Italic) = button.abSelected;
  ReDraw();
  SaveFonts();
}

void TThemeWindow::OnSliderChange(controls::TSmartTrack& track, controls::TTrackEvent event,
                                  int percent, int x, int y) {
  // The end of a drag saves whatever the change events wrote; only change events edit the font.
  if (event == controls::teEnd) return SaveFonts();
  gfx::TFont32* font = CurrentFont();
  if (event != controls::teChange || font == nullptr) return;
  if (track.SC_ID == "Track.Color") {
    ColorPicker->SetValue(percent);
    font->Color = ColorPicker->LastColor;
    Tip(BrightnessTip(percent), x + 10, y - 10, controls::podRight);
  } else if (track.SC_ID == "Track.Font") {
    // The slider counts fonts from 1, so its whole travel reaches every font of the list.
    FontPicker->SelectFont(percent - 1);
    Tip(FontPicker->LastFont(), x + 10, y - 10, controls::podRight);
  } else if (track.SC_ID == "Track.Font.Size") {
    // The size is clamped to at least 1.
    font->Size = std::max(1, percent);
    Tip(SizeTip(font->Size), x + 10, y - 10, controls::podTop);
  }
  ReDraw();
}

void TThemeWindow::OnSelectColor(controls::TColorPickEvent event, gfx::TColor color, int x, int y) {
  if (event == controls::cpChange) {
    if (gfx::TFont32* font = CurrentFont()) font->Color = color;
    Tip(ColorTip(color), x + 20, y - 20, controls::podRight);
    ReDraw();
  } else if (event == controls::cpEnd) {
    // On release, the tip is dismissed through the control manager and the chosen colour is saved.
    if (ctrl::TCtrlManager* manager = Context().Controls) manager->Notify("TipPopDown");
    SaveFonts();
  }
}

void TThemeWindow::Tip(const std::string& text, int x, int y,
                       controls::TPopUpDirection direction) const {
  if (controls::TSmartTip* tip = controls::TopSmartTip(Context()))
    tip->PopUp(text, x, direction, 0, y);
}

void TThemeWindow::SaveFonts() {
  data::TVirtualFolder* folder = twFolder.Get();
  if (folder == nullptr) return;
  if (folder->SaveTheme(false, true, {}, false)) {
    // After a successful save, the written fonts become the fallback for the next failure.
    twStoredFonts = folder->Theme().Fonts;
    return;
  }
  // The folder keeps the look it has on disk; the window shows it again.
  folder->Theme().Fonts = twStoredFonts;
  // An unset type reads as empty, which StateOf treats as the normal state.
  ChooseFontState(Parts().Parameters->GetParam("Current.Font.Type", "", false), false);
  folder->ReDraw();
  ShowFailure();
}

void TThemeWindow::ShowFailure() const {
  const data::TVirtualFolder* folder = twFolder.Get();
  // The message ends with the folder's path, or with nothing when the folder is gone.
  platform::TheDialogs().MessageBox(
      Localized("FolderCustomize", "SaveFailed", "Can not save the look of this folder: ") +
          (folder != nullptr ? folder->Path() : std::string()),
      "Norvo", platform::TMsgButtons::mbOk, platform::TMsgKind::mkError);
}

}  // namespace windows

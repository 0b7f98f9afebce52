/*
 * A bar editor that shows where the active tab is as a caption and turns into an editor of its
 * path on demand. PE_MODE decides everything: in pm_Bread, On_Update keeps the caption in step
 * with the active folder, mouse and key input are swallowed and focus is refused. In pm_Edit the
 * inherited TSmartEdit handlers take over. BeginEdit puts in the real path and takes the focus,
 * and EndEdit restores the caption. Enter (ApplyText) and Escape both end editing and give the
 * keys back to the active tab; Enter then sends a browsing tab to the typed path.
 */
#include "controls/NV_PathEdit.h"

#include <string>
#include <tuple>

#include "browse/NV_VirtualFolder.h"
#include "config/NV_Entries.h"
#include "config/NV_System.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_FileHolder.h"
#include "holders/NV_HolderControls.h"
#include "holders/NV_HolderManager.h"

namespace controls {

namespace {

constexpr const char* kSection = "PathEdit";
// Used for each text font the theme's "PathEdit" section does not set.
constexpr const char* kDefaultFont = "Name(Calibri), Color($FFFFFF), Size(11), Bold(1)";

data::TDataHolder* ActiveHolder(const ctrl::TViewContext& context) {
  auto* holders = data::RoleOf<data::THolderManager>(context.Holders);
  // No holder when the context has no holder manager.
  return holders != nullptr ? holders->ActiveHolder() : nullptr;
}

// The keys go back to the active tab's folder.
void GiveKeysToFolder(const ctrl::TViewContext& context) {
  if (auto* holders = data::RoleOf<data::THolderManager>(context.Holders)) holders->TakeKeys();
}

// The path of the active tab's folder; empty without one.
std::string ActivePath(const ctrl::TViewContext& context) {
  data::TDataHolder* holder = ActiveHolder(context);
  data::TVirtualFolder* folder = holder != nullptr ? holder->ActiveFolder() : nullptr;
  return folder != nullptr ? folder->Path() : std::string();
}

}  // namespace

void TPathEdit::On_Create() {
  TSmartEdit::On_Create();
  SC_FIT_MODE = ctrl::fmWidth;
  Parts().Parameters->SetParam("Menu", "PathEditMenu", true);
}

void TPathEdit::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  theme.LoadWorkArea(request.ThemeData(), kSection, "Image(Background)");
  // Each image is read from the "PathEdit" section, stretched by default, and loaded from the
  // PathEdit folder of the control theme path.
  for (const auto& [entry, id, file] :
       {std::tuple{"Image(Background)", "ControlBackNormal", "ControlBackNormal.png"},
        std::tuple{"Image(Background.Edit)", "ControlBackEdit", "ControlBackEdit.png"},
        std::tuple{"Image(Cursor)", "Cursor", "Cursor.png"}}) {
    config::TResizeParams params;
    config::LoadResizeParams(request.ThemeData(), kSection, entry, "DrawMode(stretch)", params);
    theme.LoadImage(id, std::string("ControlThemePath:\\PathEdit\\") + file, params);
  }
  // The selection looks as in every editor.
  config::TResizeParams select;
  config::LoadResizeParams(request.ThemeData(), "SmartEdit", "Image(Select)", "DrawMode(stretch)",
                           select);
  theme.LoadImage("Select", "ControlThemePath:\\SmartEdit\\Select.png", select);
  for (const char* font : {"Text.Normal", "Text.Focused"})
    theme.LoadFont(font, request.ThemeData(), kSection, font, kDefaultFont);
}

void TPathEdit::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  // Editing paints the content (text, caret and selection) with the focused font and returns
  // early.
  if (PE_MODE == pm_Edit) {
    PaintBack(target, "ControlBackEdit");
    PaintContent(target, "Text.Focused");
    return;
  }
  PaintBack(target, "ControlBackNormal");
  target.Font() = FontOf("Text.Normal");
  gfx::TTextFormat format;
  format.VCenter = true;
  // Showing mode draws the text alone, vertically centred in the inner rectangle, with no caret or
  // selection.
  gfx::TextRect(target, Inner(), GetText(), format);
}

// ---- Modes --------------------------------------------------------------------------------------

void TPathEdit::BeginEdit() {
  PE_MODE = pm_Edit;
  // The real path, which Enter can go to (the caption of the drives view is no path).
  const std::string path = ActivePath(Context());
  // Without an active folder the text stays as it was.
  if (!path.empty()) SetText(path);
  Focus();
  if (!SC_FOCUSED) {  // a parent that keeps the focus of its children hands it on
    SC_FOCUSED = true;
    TSmartEdit::On_Focus(ctrl::TMouseButton::mbLeft, {}, SC_POS.X, SC_POS.Y);
  }
  ReDraw();
}

void TPathEdit::EndEdit() {
  PE_MODE = pm_Bread;
  // The selection is dropped first, and On_Update runs after the mode switch so the caption
  // replaces the edited text.
  DeSelectText();
  On_Update();
  ReDraw();
}

void TPathEdit::On_Update() {
  TSmartEdit::On_Update();
  // While editing, the typed text is never overwritten by the folder caption.
  if (PE_MODE != pm_Bread) return;
  const std::string path = ActivePath(Context());
  // An empty path leaves the last caption in place.
  if (!path.empty()) SetText(config::PathCaption(path));
}

ctrl::TSmartCtrl* TPathEdit::On_Focus(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                      int y) {
  if (PE_MODE == pm_Bread) {
    SC_FOCUSED = false;  // showing the folder takes no focus
    // Returning this marks the click as handled without focusing the editor.
    return this;
  }
  return TSmartEdit::On_Focus(button, shift, x, y);
}

ctrl::TSmartCtrl* TPathEdit::On_UnFocus(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                        int y) {
  TSmartEdit::On_UnFocus(button, shift, x, y);
  // A press on the editor itself passes through here too: only another control ends editing.
  if (PE_MODE == pm_Edit && !Is_Control(x, y)) EndEdit();
  return this;
}

// ---- Input --------------------------------------------------------------------------------------

void TPathEdit::ApplyText() {
  TSmartEdit::ApplyText();
  // Copied before EndEdit, whose On_Update replaces the text with the folder caption.
  const std::string path = SE_TEXT;
  DropFocus();
  EndEdit();
  GiveKeysToFolder(Context());
  // Only a browsing tab goes to a typed path.
  data::TDataHolder* holder = ActiveHolder(Context());
  // The check is on the exact class name, so only a holder whose name equals TFileHolder's is sent
  // to the path.
  if (holder != nullptr &&
      std::string_view(holder->ClassName()) == data::TFileHolder::StaticClassName())
    static_cast<data::TFileHolder*>(holder)->Path_GoTo(path);
}

void TPathEdit::On_KeyPress(char32_t key) {
  // Typed characters reach the editor only while editing.
  if (PE_MODE == pm_Edit) TSmartEdit::On_KeyPress(key);
}

void TPathEdit::On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  if (PE_MODE != pm_Edit) return;
  if (key == platform::VK_ESCAPE) {
    // Escape ends editing without applying the text; the folder is left where it was.
    DropFocus();
    EndEdit();
    return GiveKeysToFolder(Context());
  }
  TSmartEdit::On_KeyDown(key, shift);
}

ctrl::TSmartCtrl* TPathEdit::On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                          int y) {
  if (PE_MODE == pm_Edit) return TSmartEdit::On_MouseDown(button, shift, x, y);
  // In showing mode only the middle button starts editing; the other presses are swallowed.
  if (button == ctrl::TMouseButton::mbMiddle) BeginEdit();
  return this;
}

ctrl::TSmartCtrl* TPathEdit::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                        int y) {
  return PE_MODE == pm_Edit ? TSmartEdit::On_MouseUp(button, shift, x, y) : this;
}

ctrl::TSmartCtrl* TPathEdit::On_MouseMove(ctrl::TShiftState shift, int x, int y) {
  return PE_MODE == pm_Edit ? TSmartEdit::On_MouseMove(shift, x, y) : this;
}

ctrl::TSmartCtrl* TPathEdit::On_MouseDouble(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                            int x, int y) {
  if (PE_MODE == pm_Edit) return TSmartEdit::On_MouseDouble(button, shift, x, y);
  // A double click with any button starts editing.
  BeginEdit();
  return this;
}

}  // namespace controls

/*
 * Drives the recycle bin button from the platform trash. Refresh runs the trash's Info query on a
 * task. It hands the result, through a weak handle to this button and FQueries, to ShowContents.
 * ShowContents stores the count and the size, which choose between the full and empty icon, the
 * badge number and the caption with its size. Refresh runs when parameters are set, on each
 * "FolderChanged" notification, and after files dropped on the button are deleted.
 */
#include "controls/NV_RecycleBinButton.h"

#include "browse/NV_FileCommands.h"
#include "config/NV_Entries.h"
#include "config/NV_Format.h"
#include "config/NV_LocaleManager.h"
#include "controls/NV_MenuManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"
#include "platform/Shell.h"
#include "platform/Trash.h"

namespace controls {

namespace {

// The font used for the badge number when the theme file gives none.
constexpr const char* kCountFontDefault = "Name(Calibri), Color($000000), Size(11), Bold(1)";
// The badge is 15 by 16 pixels.
constexpr int kBadgeWidth = 15;
constexpr int kBadgeHeight = 16;
constexpr int kBadgeLeft = 25;     // from the icon's right edge
constexpr int kBadgeAbove = 20;    // from the icon's bottom edge
constexpr int kBadgeMinSide = 32;  // smaller buttons show no badge

}  // namespace

TBGoToRecycleBin::~TBGoToRecycleBin() = default;

void TBGoToRecycleBin::On_Create() {
  TActionButton::On_Create();
  // Both parameters read zero until the first query answers.
  Parts().Parameters->SetParam("ctrl:BinSize", 0, false);
  Parts().Parameters->SetParam("ctrl:BinCount", 0, false);
  UseOwnSkin();
}

// The button keeps its own skin; an owner's hot background is borrowed when it has none.
void TBGoToRecycleBin::On_SetSkin(ctrl::TSkinBuffer*& value) {
  // "ButtonHot" is copied only when the button's own skin lacks it and the incoming skin has it.
  // The value is then always replaced, so the base only ever sees the own skin.
  if (value != nullptr && value != &OwnSkin() && OwnSkin().GetImageData("ButtonHot") == nullptr &&
      value->GetImageData("ButtonHot") != nullptr)
    OwnSkin().CopyImageData(*value, "ButtonHot");
  value = &OwnSkin();
  TActionButton::On_SetSkin(value);
}

void TBGoToRecycleBin::SetParams(std::string_view params) {
  TActionButton::SetParams(params);
  if (params.empty()) return;
  // The caption from the parameters is kept as the base of every later caption. Otherwise each
  // refresh would add another size in brackets to the previous caption.
  FBaseCaption = Caption();
  Refresh();
}

std::string TBGoToRecycleBin::CaptionFor(const std::string& base, uint64_t count, uint64_t bytes) {
  // A count of 3 with 0 bytes gives the base alone, and so does 0 items; a count of 3 with 2048
  // bytes gives the base followed by FormatFileSize's text in brackets.
  if (count == 0 || bytes == 0) return base;
  return base + " (" + config::FormatFileSize(int64_t(bytes)) + ")";
}

void TBGoToRecycleBin::ShowContents(uint64_t count, uint64_t bytes) {
  FCount = count;
  FBytes = bytes;
  // The parameters are 32-bit: they show at most the largest value they hold.
  Parts().Parameters->SetParam("ctrl:BinCount", int32_t(std::min<uint64_t>(count, INT32_MAX)),
                               false);
  Parts().Parameters->SetParam("ctrl:BinSize", int32_t(std::min<uint64_t>(bytes, INT32_MAX)),
                               false);
  SetCaption(CaptionFor(FBaseCaption, count, bytes));
  ReDraw();
}

void TBGoToRecycleBin::Refresh() {
  // Each refresh creates a new task named "RecycleBin.Query".
  tasks::TSmartTask& task = Parts().TaskManager->CreateTask("RecycleBin.Query", false);
  tasks::RunThenReply(
      task, [](tasks::TSmartTask&) { return platform::TheTrash().Info(); },
      ctrl::Weak<TBGoToRecycleBin>(this), FQueries,
      [](TBGoToRecycleBin& button, platform::TTrashInfo&& info) {
        button.ShowContents(info.Count, info.Bytes);
      });
}

void TBGoToRecycleBin::On_Notify(const ctrl::TEventObject& event) {
  TActionButton::On_Notify(event);
  if (event.eoID == "FolderChanged") Refresh();
}

void TBGoToRecycleBin::LoadImage_Task(const ctrl::TThemeRequest& request,
                                      ctrl::TThemeResult& theme) {
  TActionButton::LoadImage_Task(request, theme);
  // The images are looked up in the buttons theme folder named after the icon source's command.
  // Their resize settings come from that folder's Theme.nvs, with stretch when an entry is
  // missing.
  const std::string folder = request.Path("ButtonsTheme:\\" + IconSource(request).Command + "\\");
  const std::string themeFile = folder + "Theme.nvs";
  for (const char* id : {kFullIcon, kEmptyIcon, kBadge}) {
    config::TResizeParams params;
    config::LoadResizeParams(themeFile, "Theme", "Image(" + std::string(id) + ")",
                             "DrawMode(stretch)", params);
    theme.LoadImage(id, folder + id + ".png", params);
  }
  theme.LoadFont(kCountFont, themeFile, "Theme", kCountFont, kCountFontDefault);
}

void TBGoToRecycleBin::On_DrawImage(gfx::TBitmap32& dest, int x, int y, int width, int height) {
  if (!SC_VISIBLE || !ImageLoaded() || width <= 0 || height <= 0) return;
  // Only the count chooses the icon; the byte total does not.
  AB_SKIN->DrawImage(FCount > 0 ? kFullIcon : kEmptyIcon, dest, x, y, width, height, true);
}

void TBGoToRecycleBin::On_Paint(gfx::TBitmap32& target) {
  TActionButton::On_Paint(target);
  // The badge is drawn only with a nonzero count, in icon style, and when both sides exceed
  // kBadgeMinSide.
  if (FCount == 0 || AB_STYLE != dsIcon || SC_WIDTH <= kBadgeMinSide || SC_HEIGHT <= kBadgeMinSide)
    return;
  // With the icon's right and bottom edges at 64, the badge spans from 39,44 to 54,60.
  const gfx::TRect badge{AB_RECT_ICON.Right() - kBadgeLeft, AB_RECT_ICON.Bottom() - kBadgeAbove,
                         AB_RECT_ICON.Right() - kBadgeLeft + kBadgeWidth,
                         AB_RECT_ICON.Bottom() - kBadgeAbove + kBadgeHeight};
  AB_SKIN->DrawImage(kBadge, target, badge, true);
  AB_SKIN->AssignFont(kCountFont, target);
  gfx::TTextFormat format;
  format.Align = gfx::TTextAlign::taCenter;
  format.VCenter = true;
  // The full count is drawn in the badge, centred both ways.
  gfx::TextRect(target, badge, std::to_string(FCount), format);
}

ctrl::TSmartCtrl* TBGoToRecycleBin::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                               int x, int y) {
  ctrl::Weak<TSmartCtrl> life(this);
  ctrl::TSmartCtrl* handled = TActionButton::On_MouseUp(button, shift, x, y);
  if (life.Get() == nullptr) return handled;
  if (button == ctrl::TMouseButton::mbLeft) {
    std::string error;
    // An error from opening the trash location is dropped.
    platform::TheShell().Open(platform::TheTrash().Location(), error);
  }
  // Its menu opens on a right click only; in a menu the bin is a command, not a sub-menu.
  if (button == ctrl::TMouseButton::mbRight && handled == nullptr && Param("Menu").empty())
    PopUpMenu(Context(), this, {"RecycleBin"});
  return handled;
}

ctrl::TSmartCtrl* TBGoToRecycleBin::On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                            int x, int y, ctrl::TDragData& dragData) {
  TActionButton::On_Drop(button, shift, x, y, dragData);
  // Anything other than a non-empty list of files is refused with nullptr.
  if (dragData.ddType != ctrl::dtFiles || dragData.ddFiles.empty()) return nullptr;
  // The files go to the trash; where a drive has none, the operation asks before deleting.
  data::DeleteSelected(dragData.ddFiles,
                       [life = ctrl::Weak<TBGoToRecycleBin>(this)](const platform::TFileOpReport&) {
                         // The count is refreshed after the operation reports, but only if the
                         // button still exists.
                         if (TBGoToRecycleBin* bin = life.Get()) bin->Refresh();
                       });
  // The drop reports a move, and this button as the handler.
  dragData.dwEffect = uint32_t(platform::TDropEffect::deMove);
  return this;
}

}  // namespace controls

/*
 * A strip of drive buttons. A task collects the ready volumes the options show, and its reply
 * rebuilds one button per root in ItemsList. Each button is captioned with its volume label or
 * folder name. On_Arrange lays the buttons out left to right and sizes the strip. On_Update marks
 * the drive that holds the active tab's folder through "CurrentDrive", and On_Paint gives hot or
 * current drives a highlighted backdrop. Device changes reload the list, folder changes remark it,
 * and hovering shows a drive's caption.
 */
#include "controls/NV_DriveStrip.h"

#include "base/Path.h"
#include "browse/NV_DeviceFolder.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Entries.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_ParamString.h"
#include "controls/NV_CommandButtons.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"
#include "holders/NV_DataHolder.h"
#include "platform/Volumes.h"

namespace controls {

namespace {

constexpr const char* kNormalFont = "Text.Normal";
constexpr const char* kHotFont = "Text.Hot";
constexpr const char* kNormalFontDefault = "Name(Calibri), Color($000000), Size(11), Bold(1)";
constexpr const char* kHotFontDefault = "Name(Calibri), Color($FFFFFF), Size(11), Bold(1)";
constexpr int kExtraWidth = 20;  // a drive button is as tall as the strip and this much wider
constexpr int kGap = 6;
// The strip's width per drive: 26 equals kExtraWidth plus kGap, the step On_Arrange advances by.
constexpr int kSlotExtra = 26;

bool IsCurrent(const ctrl::TSmartCtrl& item) {
  const ctrl::TParamValue* value = item.Parts().Parameters->FindParam("CurrentDrive");
  // The flag is kept as a boolean string; a missing one counts as not current.
  return value != nullptr && ctrl::TCtrlParams::StringToBool(value->pvBoolean);
}

}  // namespace

std::vector<std::string> TBDrives::OrderedRoots(const config::TOptions& options) {
  std::vector<std::string> roots;
  // Keeps ShownVolumes' order and drops drives that are not ready.
  for (const platform::TVolumeInfo& drive : data::ShownVolumes(options))
    if (platform::TheVolumes().DriveReady(drive.Root)) roots.push_back(drive.Root);
  return roots;
}

std::string TBDrives::ShortName(const std::string& root) {
  // The root "/" strips to empty and shows "/"; "/media/usb/" without a label shows "usb".
  if (base::WithoutTrailingSlash(root).empty()) return "/";
  const std::string label = platform::TheVolumes().VolumeLabel(root);
  return label.empty() ? base::BaseName(base::WithoutTrailingSlash(root)) : label;
}

void TBDrives::On_Create() {
  TActionButton::On_Create();
  AddList("ItemsList");
}

void TBDrives::SetParams(std::string_view params) {
  TActionButton::SetParams(params);
  // An empty item string loads nothing and sets no caption.
  if (params.empty()) return;
  FDefaultCaption = config::Localized("Buttons", "Drives", "Drives:");
  SetCaption(FDefaultCaption);
  LoadItems();
}

void TBDrives::LoadItems() {
  FLoading = true;
  tasks::TSmartTask& task = Parts().TaskManager->CreateTask("LoadItems", false);
  // The options as they are now; the worker keeps this snapshot.
  const std::shared_ptr<const config::TOptions> options = config::Options();
  // OrderedRoots runs on the options snapshot inside the task. The reply reaches the strip through
  // a weak reference and FLoads, then AddDrives runs in a dispatch scope.
  tasks::RunThenReply(
      task, [options](tasks::TSmartTask&) { return OrderedRoots(*options); },
      ctrl::Weak<TBDrives>(this), FLoads,
      [](TBDrives& strip, std::vector<std::string>&& roots) {
        ctrl::TDispatchScope scope;
        strip.AddDrives(roots);
      });
}

void TBDrives::AddDrives(const std::vector<std::string>& roots) {
  FLoading = false;
  // Cleared first so a reload replaces the drives rather than adding to them.
  ItemsList().Clear();
  ctrl::TCtrlManager* manager = Context().Controls;
  // Without a manager the list stays empty.
  if (manager == nullptr) return;
  for (const std::string& root : roots) {
    config::TParamString params;
    params.SetParam("CMD", std::string_view(root));
    // Each root becomes the item's CMD, so the button manager picks its class. CaptionL is set
    // only on drives that were created.
    if (ctrl::TSmartCtrl* drive = manager->CreateControl(this, params.PS_STRING, ItemsList()))
      drive->Parts().Parameters->SetParam("CaptionL", std::string_view(ShortName(root)), false);
  }
  // Marks the current drive, lays the drives out, then has the manager resize for the strip's new
  // width.
  Update();
  On_Arrange();
  manager->Resize();
}

void TBDrives::LoadImage_Task(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  TActionButton::LoadImage_Task(request, theme);
  config::TResizeParams params;
  config::LoadResizeParams(request.ThemeData(), "PathBar", "Image(Item.Back2)", "DrawMode(stretch)",
                           params);
  theme.LoadImage(kHotBack, "ControlThemePath:\\PathBar\\ItemBack2.png", params);
  theme.LoadFont(kNormalFont, request.ThemeData(), "PathBar", kNormalFont, kNormalFontDefault);
  theme.LoadFont(kHotFont, request.ThemeData(), "PathBar", kHotFont, kHotFontDefault);
}

void TBDrives::On_Arrange() {
  TActionButton::On_Arrange();
  // Example with height 24: each drive is 24 by 44, placed at SC_POS.X + 1, + 51, + 101, and so
  // on, and the strip is count * 50 wide.
  int x = SC_POS.X + 1;
  int count = 0;
  for (int i = 0; i < ItemsList().Count(); ++i) {
    ctrl::TSmartCtrl* drive = ItemsList().Control(i);
    // Dead controls are neither placed nor counted in the width.
    if (!ctrl::TSmartCtrl::Live(drive)) continue;
    if (TActionButton* button = AsButton(drive)) button->SetStyle(dsIcon);
    drive->SC_HEIGHT = SC_HEIGHT;
    drive->SC_WIDTH = SC_HEIGHT + kExtraWidth;
    drive->SetPosition({x, SC_POS.Y + 1});
    x += drive->SC_WIDTH + kGap;
    ++count;
  }
  SC_WIDTH = count * (SC_HEIGHT + kSlotExtra);
}

void TBDrives::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  for (int i = 0; i < ItemsList().Count(); ++i) {
    TActionButton* drive = AsButton(ItemsList().Control(i));
    if (drive == nullptr || !drive->SC_VISIBLE) continue;
    // The backdrop is inset 2 pixels left and top, 4 narrower and 6 shorter than the drive.
    const bool marked = drive->AB_State == bsHot || IsCurrent(*drive);
    if (marked)
      AB_SKIN->DrawImage(kHotBack, target, drive->SC_POS.X + 2, drive->SC_POS.Y + 2,
                         drive->SC_WIDTH - 4, drive->SC_HEIGHT - 6, true);
    AB_SKIN->AssignFont(marked ? kHotFont : kNormalFont, target);
    // The icon fills a square as tall as the drive. The caption starts 8 pixels to its right and
    // is cut with an ellipsis when it is too long.
    drive->On_DrawImage(target, drive->SC_POS.X, drive->SC_POS.Y, drive->SC_HEIGHT,
                        drive->SC_HEIGHT);
    const gfx::TRect caption{drive->SC_POS.X + drive->SC_HEIGHT + 8, drive->SC_POS.Y + 4,
                             drive->SC_POS.X + drive->SC_WIDTH, drive->SC_POS.Y + drive->SC_HEIGHT};
    gfx::TTextFormat format;
    format.EndEllipsis = true;
    gfx::TextRect(target, caption, drive->Param("CaptionL"), format);
  }
}

void TBDrives::On_Update() {
  TActionButton::On_Update();
  std::string current;
  // Only folders whose path starts with '/' give a current root; otherwise no drive is marked.
  if (data::TDataHolder* tab = ActiveTab(Context()))
    if (data::TVirtualFolder* folder = tab->ActiveFolder();
        folder != nullptr && folder->Path().starts_with('/'))
      current = platform::TheVolumes().VolumeOf(folder->Path()).Root;
  for (int i = 0; i < ItemsList().Count(); ++i)
    if (TActionButton* drive = AsButton(ItemsList().Control(i))) {
      drive->AB_State = bsNormal;
      // Trailing slashes are normalised, so "/media/usb" matches "/media/usb/".
      const bool isCurrent = !current.empty() && base::WithTrailingSlash(drive->Command()) ==
                                                     base::WithTrailingSlash(current);
      drive->Parts().Parameters->SetParam("CurrentDrive", isCurrent, false);
    }
  ReDraw();
}

void TBDrives::On_Notify(const ctrl::TEventObject& event) {
  TActionButton::On_Notify(event);
  if (event.eoID == "Sys.Device.Changed") {
    // A device change resets the manager before the drives reload.
    if (ctrl::TCtrlManager* manager = Context().Controls) manager->Reset();
    LoadItems();
  } else if (event.eoID == "FolderChanged") {
    On_Update();
  }
}

void TBDrives::Item_Enter(ctrl::TSmartCtrl* item, int x, int y) {
  TActionButton::Item_Enter(item, x, y);
  TActionButton* drive = AsButton(item);
  if (drive == nullptr) return;
  // The tip pops up above the drive, and the strip shows the drive's caption until Item_Leave
  // restores FDefaultCaption.
  if (TSmartTip* tip = TopSmartTip(Context()))
    tip->PopUp(item, drive->SC_POS.X, podTop, drive->Caption());
  SetCaption(drive->Caption());
  ReDraw();
}

void TBDrives::Item_Leave(ctrl::TSmartCtrl* item, int x, int y) {
  TActionButton::Item_Leave(item, x, y);
  SetCaption(FDefaultCaption);
  ReDraw();
}

}  // namespace controls

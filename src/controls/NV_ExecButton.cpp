/*
 * Makes a button whose command is a path act on that path. Target expands the command, and
 * CaptionFor and LoadImage_Task derive the caption and icon from what the path is: a drive root, a
 * folder or a file. A mouse-up, a drop, or Ctrl during a file drag then branch on the same
 * question: files open or start, and folders are browsed or receive copies and moves. This goes
 * through the context's view link and the platform's shell and file operations. A failed launch
 * ends in an error box.
 */
#include "controls/NV_ExecButton.h"

#include "base/Path.h"
#include "browse/NV_FileRules.h"
#include "browse/NV_PictureLoader.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_PathMacros.h"
#include "config/NV_System.h"
#include "controls/NV_CommandButtons.h"
#include "ctrl/NV_ThemeResult.h"
#include "holders/NV_FileHolder.h"
#include "holders/NV_ViewLink.h"
#include "platform/Dialogs.h"
#include "platform/FileOps.h"
#include "platform/Shell.h"
#include "platform/Volumes.h"

namespace controls {

namespace {

// Edge in pixels of a file's own picture when it serves as the icon.
constexpr int kPictureSize = 128;

// The theme picture of a drive of Kind.
const char* DrivePicture(platform::TVolumeKind kind) {
  // Drive kinds without a case here, fixed and any other, show the hard-drive picture.
  switch (kind) {
    case platform::TVolumeKind::vkOptical:
      return "FilesThemePath:\\cdrom.png";
    case platform::TVolumeKind::vkRam:
      return "FilesThemePath:\\ramdisk.png";
    case platform::TVolumeKind::vkNetwork:
      return "FilesThemePath:\\remote.png";
    case platform::TVolumeKind::vkRemovable:
      return "FilesThemePath:\\removable.png";
    default:
      return "FilesThemePath:\\harddrive.png";
  }
}

// Optical and removable drives show their volume label when they have one; the other kinds always
// show the localized text for their kind.
std::string DriveCaption(const platform::TVolumeInfo& volume) {
  auto text = [](const char* id, const char* def) { return config::Localized("Devices", id, def); };
  switch (volume.Kind) {
    case platform::TVolumeKind::vkOptical:
      return volume.Label.empty() ? text("DriveCdRom", "DriveCdRom") : volume.Label;
    case platform::TVolumeKind::vkRam:
      return text("DriveRamDisk", "DriveRamDisk");
    case platform::TVolumeKind::vkNetwork:
      return text("DriveRemote", "DriveRemote");
    case platform::TVolumeKind::vkRemovable:
      return volume.Label.empty() ? text("DriveRemovable", "DriveRemovable") : volume.Label;
    default:
      return text("DriveFixed", "LocalDrive");
  }
}

}  // namespace

std::string TExecButton::Target() const { return config::ResolvePath(Command()); }

// Checked in order: a drive root gets its kind caption with the command in parentheses, an
// existing file gets its base name, and anything else, a missing path included, gets the folder
// name of the unexpanded command.
std::string TExecButton::CaptionFor(const std::string& command, const std::string& path) {
  if (config::IsDriveRoot(path))
    return DriveCaption(platform::TheVolumes().VolumeOf(path)) + " (" + command + ")";
  if (config::PathExists(path, config::TPathKind::pkFile)) return base::BaseName(path);
  return config::FolderName(command);
}

void TExecButton::SetParams(std::string_view params) {
  TActionButton::SetParams(params);
  // Empty parameters leave the caption as it was.
  if (!params.empty()) SetCaption(CaptionFor(Command(), Target()));
}

void TExecButton::LoadImage_Task(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  TActionButton::LoadImage_Task(request, theme);
  const TIconSource source = IconSource(request);
  // An explicit image from the icon source wins; only without one is the icon derived from the
  // path.
  if (!source.Image.empty()) return;
  const std::string path = request.Path(source.Command);
  config::TResizeParams proportional;
  proportional.ResizeType = config::TResizeMode::rmStretchProp;
  if (config::PathExists(path, config::TPathKind::pkFolder)) {
    const bool root = config::IsDriveRoot(path);
    theme.LoadImage(kIconID,
                    root ? DrivePicture(platform::TheVolumes().VolumeOf(path).Kind)
                         : "FilesThemePath:\\folder.png",
                    proportional);
    return;
  }
  // A file's own picture, loaded at 128 pixels, becomes the icon unless loading fails. A missing
  // path adds nothing, so the base's icon stays.
  gfx::TBitmap32 picture;
  if (config::PathExists(path, config::TPathKind::pkFile) &&
      data::LoadPicture(path, picture, kPictureSize, false, kPictureSize) !=
          data::TPictureLoad::plFailed)
    theme.AddImage(kIconID, std::move(picture), proportional);
}

namespace {

// A launch that failed says so; the user clicked and expects something to happen.
void ReportFailedStart(const std::string& path, const std::string& error) {
  platform::TheDialogs().MessageBox(
      config::Localized("Messages", "CanNotStart", "Can not start: ") + path +
          (error.empty() ? "" : "\n" + error),
      "Norvo", platform::TMsgButtons::mbOk, platform::TMsgKind::mkError);
}

}  // namespace

void TExecButton::Start(const std::string& path, const std::vector<std::string>& args,
                        const std::string& workDir) const {
  std::string error;
  if (!platform::TheShell().Launch(path, args, workDir, error)) ReportFailedStart(path, error);
}

void TExecButton::OpenFile(const std::string& path) const {
  // A program is first offered to the view with parameter P1. If the view does not take it, it
  // starts with P2 as its only argument (no argument when P2 is empty), with its own folder as the
  // working folder.
  if (data::IsProgramPath(path)) {
    data::TViewLink* view = Context().Commands;
    if (view != nullptr && view->OpenSelected(path, Param("P1"))) return;
    const std::string p2 = Param("P2");
    Start(path, p2.empty() ? std::vector<std::string>{} : std::vector<std::string>{p2},
          base::ParentOf(path));
    return;
  }
  std::string error;
  if (!platform::TheShell().Open(path, error)) ReportFailedStart(path, error);
}

ctrl::TSmartCtrl* TExecButton::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                          int y) {
  // The weak reference is checked after the base handler, so nothing below runs on a button that
  // no longer exists.
  ctrl::Weak<TSmartCtrl> life(this);
  ctrl::TSmartCtrl* handled = TActionButton::On_MouseUp(button, shift, x, y);
  if (life.Get() == nullptr ||
      (button != ctrl::TMouseButton::mbLeft && button != ctrl::TMouseButton::mbMiddle))
    return handled;
  // Left and middle both open a file. For a folder, left browses it in the active view and middle
  // adds a file tab for it; a path that exists as neither does nothing.
  const std::string path = Target();
  if (config::PathExists(path, config::TPathKind::pkFile)) {
    OpenFile(path);
  } else if (config::PathExists(path, config::TPathKind::pkFolder)) {
    if (data::TViewLink* view = Context().Commands)
      button == ctrl::TMouseButton::mbLeft ? view->GoToPath(path) : view->AddFileTab(path, true);
  }
  return handled;
}

ctrl::TSmartCtrl* TExecButton::On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                       int y, ctrl::TDragData& dragData) {
  TActionButton::On_Drop(button, shift, x, y, dragData);
  // Only a non-empty file drop is handled. The effect starts as none, so every refusal below
  // reports none.
  if (dragData.ddType != ctrl::dtFiles || dragData.ddFiles.empty()) return nullptr;
  const std::string path = Target();
  dragData.dwEffect = uint32_t(platform::TDropEffect::deNone);
  if (config::PathExists(path, config::TPathKind::pkFolder)) {
    // A launcher copies what is dropped on it, unless Shift asks for a move; a folder never goes
    // into itself.
    if (data::DropEffectFor(dragData.ddFiles, path) == platform::TDropEffect::deNone)
      return nullptr;
    // The copy or move runs as a file operation started here, and the drop reports the chosen
    // effect.
    const platform::TDropEffect effect =
        dragData.ddShift.Shift() ? platform::TDropEffect::deMove : platform::TDropEffect::deCopy;
    platform::TFileOpRequest request;
    request.Kind = effect == platform::TDropEffect::deMove ? platform::TFileOpKind::okMove
                                                           : platform::TFileOpKind::okCopy;
    request.Sources = dragData.ddFiles;
    request.TargetFolder = path;
    platform::TheFileOps().Start(std::move(request));
    dragData.dwEffect = uint32_t(effect);
    return this;
  }
  // A plain file or a missing path refuses the drop.
  if (!data::IsProgramPath(path)) return nullptr;
  // One start per file, each with that file as its only argument.
  for (const std::string& file : dragData.ddFiles) Start(path, {file}, base::ParentOf(file));
  return this;
}

void TExecButton::On_GlobalKeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  TActionButton::On_GlobalKeyDown(key, shift);
  // Holding Ctrl over this hot button during a file drag browses to its target, so the drop can go
  // deeper; any other key press is ignored here.
  if (!shift.Ctrl() || AB_State != bsHot || !FileDragRunning(Context())) return;
  const std::string path = Target();
  if (config::PathExists(path, config::TPathKind::pkAny))
    if (data::TViewLink* view = Context().Commands) view->GoToPath(path);
}

}  // namespace controls

/*
 * Implements the browsing tab's holder on top of TDataHolder. Navigation runs through Path_GoTo,
 * which finds a path's folder in fhPathList or makes one, records the path in the fhOrderList
 * history at fhPathIdx, makes the folder active and opens it; fhPathList keeps folders least
 * recently shown first and trims them past kCachedFolders. Back and forward only move fhPathIdx,
 * and Folder_Curr rebuilds a folder the cache dropped. A timer fades in a new background by
 * blending the composed look over dhBackground until EndFade swaps in the finished one. Drops pick
 * a target folder and a copy or move effect from the dragged files' file systems, then start a
 * file operation.
 */
#include "holders/NV_FileHolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "base/Ascii.h"
#include "base/FileIo.h"
#include "base/Path.h"
#include "browse/NV_DeviceFolder.h"
#include "browse/NV_FolderMonitor.h"
#include "browse/NV_FolderTheme.h"
#include "browse/NV_GroupData.h"
#include "browse/NV_ItemData.h"
#include "browse/NV_LocalFolder.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Ini.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_ParamString.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "config/NV_System.h"
#include "ctrl/NV_CtrlManager.h"
#include "holders/NV_HolderControls.h"
#include "holders/NV_ViewLink.h"
#include "platform/Clipboard.h"
#include "platform/FileOps.h"
#include "platform/Sound.h"

namespace data {

namespace {

using platform::TDropEffect;

// Compared without regard to ASCII case, so any casing of the drives path counts as the drives
// view.
bool IsDrivesView(const std::string& path) {
  return base::SameTextAscii(path, TFolderMonitor::kDrivesPath);
}

// Uses lstat, so a symbolic link reports the device it lies on, not the device of what it points
// to; false when the path cannot be read.
bool DeviceOf(const std::string& path, dev_t& device) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  device = info.st_dev;
  return true;
}

// Path is Folder or lies below it.
bool IsInside(const std::string& path, const std::string& folder) {
  // Both sides lose trailing slashes first. The separator check keeps siblings apart: "/a/bc"
  // starts with "/a/b", but the next char is 'c', so it is not inside.
  const std::string parent = base::WithoutTrailingSlash(folder);
  const std::string child = base::WithoutTrailingSlash(path);
  return child == parent ||
         (child.size() > parent.size() && child.compare(0, parent.size(), parent) == 0 &&
          (parent == "/" || child[parent.size()] == '/'));
}

// The settings-file section holding the recent tabs, matched without regard to ASCII case.
constexpr std::string_view kRecentSection = "RecentTabs";

}  // namespace

// ---- Drop effect and recent tabs
// ------------------------------------------------------------------

TDragDevices TDragDevices::Of(const std::vector<std::string>& files) {
  // Files keeps a copy of the list so EffectOf can tell a new drag from the one it cached.
  TDragDevices devices;
  devices.Files = files;
  // With no files, OneDevice stays false, so such a drag is never a move by device.
  if (files.empty()) return devices;
  dev_t each = 0;
  // The loop stops at the first file that cannot be read or that lies on another device; OneDevice
  // is then false.
  devices.OneDevice = DeviceOf(files.front(), devices.Device);
  for (size_t i = 1; i < files.size() && devices.OneDevice; ++i)
    devices.OneDevice = DeviceOf(files[i], each) && each == devices.Device;
  return devices;
}

// Reads every file's device on each call; EffectOf uses the cached overload instead.
TDropEffect DropEffectFor(const std::vector<std::string>& files, const std::string& target) {
  return DropEffectFor(TDragDevices::Of(files), target);
}

TDropEffect DropEffectFor(const TDragDevices& dragged, const std::string& target) {
  const std::vector<std::string>& files = dragged.Files;
  // Checked first, even for an empty list: dropping a folder onto itself or onto anything below it
  // gives none.
  for (const std::string& file : files)
    if (IsInside(target, file)) return TDropEffect::deNone;
  TDropEffect effect = TDropEffect::deCopy;
  if (files.empty()) return effect;
  // "The same drive" is the same file system: a move there is a rename.
  dev_t targetDevice = 0;
  if (dragged.OneDevice && DeviceOf(target, targetDevice) && targetDevice == dragged.Device)
    effect = TDropEffect::deMove;
  // ParentOf results are trimmed on both sides so "/a/" and "/a" compare equal.
  const std::string folder = base::WithoutTrailingSlash(base::ParentOf(files.front()));
  const bool oneFolder = std::all_of(files.begin(), files.end(), [&](const std::string& file) {
    return base::WithoutTrailingSlash(base::ParentOf(file)) == folder;
  });
  // Files that already lie in Target fall back to copy even on the same device, so a drop into
  // their own folder never turns into a move onto itself.
  if (oneFolder && folder == base::WithoutTrailingSlash(target)) effect = TDropEffect::deCopy;
  return effect;
}

// Returns false on a duplicate, on an unstorable path, on an unreadable settings file, or when
// writing fails.
bool SaveRecentTab(const std::string& path, int maxRecent) {
  // A path that cannot be stored as a parameter value is never written.
  if (!config::StorableParamValue(path)) return false;
  const std::string file = config::ResolvePath("SettingsFile:\\");
  std::optional<config::TIniFile> ini = config::LoadIniFile(file);
  if (!ini) return false;
  // Keys are kept in file order; the first one counts as the oldest.
  std::vector<std::string> keys;
  for (const config::TIniEntry& entry : ini->Entries()) {
    if (!base::SameTextAscii(entry.Section, kRecentSection)) continue;
    if (config::TParamString(entry.Value).GetParam("Path", std::string_view()) == path)
      return false;
    keys.push_back(entry.Key);
  }
  // The oldest go first, so the section keeps at most MaxRecent entries with the new one.
  if (int(keys.size()) >= maxRecent && !keys.empty()) {
    // With maxRecent 3 and three entries, one is deleted here, and the new one brings the section
    // back to three.
    ini->DeleteKey(kRecentSection, keys.front());
    keys.erase(keys.begin());
    // Never past the end of the list, whatever the limit (a negative one empties it).
    while (!keys.empty() && int64_t(keys.size()) > int64_t(maxRecent) + 1) {
      // The check is made in 64 bits so maxRecent + 1 cannot overflow when maxRecent is INT_MAX.
      ini->DeleteKey(kRecentSection, keys.front());
      keys.erase(keys.begin());
    }
  }
  // The new key takes the lowest free number: with Tab(1) and Tab(3) left, it becomes Tab(2).
  int n = 1;
  auto taken = [&](int k) {
    const std::string key = "Tab(" + std::to_string(k) + ")";
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string& each) { return base::SameTextAscii(each, key); });
  };
  while (taken(n)) ++n;
  // The value is written as Path(...), the same form the duplicate check reads back with GetParam.
  if (!ini->WriteString(kRecentSection, "Tab(" + std::to_string(n) + ")", "Path(" + path + ")"))
    return false;
  // The whole file is rewritten through an atomic write, so a failure leaves the old settings in
  // place.
  return bool(base::WriteFileAtomically(file, ini->ToBytes()));
}

// ---- Creation and destruction
// ---------------------------------------------------------------------

void TFileHolder::On_Create() {
  TDataHolder::On_Create();
  // FadeStep runs only from this timer, which UpdateBack starts and EndFade stops.
  FFadeTimer.SetHandler([this] { FadeStep(); });
}

TFileHolder::~TFileHolder() {
  // The timer stops first so no fade step runs on a holder being torn down.
  FFadeTimer.Stop();
  StopReloadWait();
  // Must come before SetFolder(nullptr): SaveToRecent does nothing without an active folder.
  SaveToRecent();
  StopTasks();
  SetFolder(nullptr);
  fhFolderPrev = nullptr;
  // The folders stop their tasks and watches as they go.
  fhPathList.clear();
}

// ---- Folders and history
// --------------------------------------------------------------------------

std::unique_ptr<TVirtualFolder> TFileHolder::MakeFolder(const std::string& path) {
  // Returns null for a path that is neither the drives view nor an existing folder; callers then
  // keep the current folder.
  if (IsDrivesView(path)) return std::make_unique<TDeviceFolder>(this);
  if (config::PathExists(path, config::TPathKind::pkFolder)) return MakeLocalFolder(this, path);
  return nullptr;
}

// Going somewhere new after going back drops the forward entries: with history A, B, C at index 0,
// pushing D gives A, D at index 1.
void TFileHolder::PushHistory(const std::string& path) {
  const int count = fhOrderList.Count();
  if (count > 0 && fhPathIdx < count - 1)
    for (int i = count - 1; i > fhPathIdx; --i) fhOrderList.Delete(i);
  fhOrderList.Add(path);
  fhPathIdx = fhOrderList.Count() - 1;
}

TVirtualFolder* TFileHolder::Folder_Add(const std::string& path) {
  TVirtualFolder* cached = nullptr;
  if (Folder_Get(path, cached)) {
    // Navigating to the folder already shown adds no history entry.
    if (cached != ActiveFolder()) PushHistory(path);
    return cached;
  }
  // The path enters the history before the folder is made, so it stays there even when MakeFolder
  // returns null.
  PushHistory(path);
  std::unique_ptr<TVirtualFolder> made = MakeFolder(path);
  if (!made) return nullptr;
  fhPathList.push_back(std::move(made));
  TVirtualFolder* folder = fhPathList.back().get();
  DropOldFolders();
  return folder;
}

// Rotating moves the folder to the end and keeps the others in order: [A, B, C] with A touched
// becomes [B, C, A].
void TFileHolder::Touch(TVirtualFolder& folder) {
  auto found = std::find_if(fhPathList.begin(), fhPathList.end(),
                            [&](const auto& each) { return each.get() == &folder; });
  if (found != fhPathList.end()) std::rotate(found, found + 1, fhPathList.end());
}

// At most three entries are ever skipped and kCachedFolders is 16, so the loop reaches the limit
// before the list runs out.
void TFileHolder::DropOldFolders() {
  // The least recently shown go first; the one on screen and the one just left stay.
  for (auto it = fhPathList.begin();
       fhPathList.size() > kCachedFolders && it != fhPathList.end();) {
    TVirtualFolder* folder = it->get();
    if (folder == ActiveFolder() || folder == fhFolderPrev.Get() ||
        folder == fhPathList.back().get()) {
      ++it;
      continue;
    }
    // A folder's icon loading and folder watch are stopped before it is destroyed.
    folder->Stop_Icons();
    folder->Monitor_Stop();
    it = fhPathList.erase(it);
  }
}

// Out-of-range indexes, negative ones included, give null and false.
bool TFileHolder::Folder_Get(int index, TVirtualFolder*& folder) const {
  folder = index >= 0 && index < int(fhPathList.size()) ? fhPathList[size_t(index)].get() : nullptr;
  return folder != nullptr;
}

// Paths are compared exactly, so a path that differs only by a trailing slash makes a separate
// folder.
bool TFileHolder::Folder_Get(const std::string& path, TVirtualFolder*& folder) const {
  for (const auto& each : fhPathList)
    if (each->Path() == path) return (folder = each.get()) != nullptr;
  folder = nullptr;
  return false;
}

bool TFileHolder::Folder_Curr(TVirtualFolder*& folder) {
  folder = nullptr;
  // An index outside the history gives false, and the callers then keep the active folder.
  if (fhOrderList.Count() == 0 || fhPathIdx < 0 || fhPathIdx >= fhOrderList.Count()) return false;
  const std::string path = fhOrderList.GetStrings(fhPathIdx);
  if (Folder_Get(path, folder)) return true;
  // A folder the cache let go is made again when the history comes back to it.
  std::unique_ptr<TVirtualFolder> made = MakeFolder(path);
  if (!made) return false;
  fhPathList.push_back(std::move(made));
  folder = fhPathList.back().get();
  DropOldFolders();
  return true;
}

void TFileHolder::Path_GoTo(const std::string& path) {
  // Set before Folder_Add, so DropOldFolders keeps the folder being left, and the overload below
  // can put it to sleep.
  fhFolderPrev = ActiveFolder();
  Path_GoTo(Folder_Add(path));
}

void TFileHolder::Path_GoTo(TVirtualFolder* folder) {
  if (folder == nullptr) return;
  // Nothing is done for a null folder; fhFolderPrev has already been set by the caller.
  SetFolder(folder);
  Touch(*folder);
  TVirtualFolder* previous = fhFolderPrev.Get();
  // Only the folder just left is put to sleep; going to the same folder again leaves it awake.
  if (previous != nullptr && previous != folder) previous->Sleep();
  PlayNavSound();
  folder->Open();
  FArrangedFolder = nullptr;  // the next resize lays the folder out in the holder's area
  // The controls hear of the change only when a folder is actually active.
  if (ActiveFolder() == nullptr) return;
  if (ctrl::TCtrlManager* manager = Context().Controls) {
    manager->Control_Update();
    manager->Notify(ctrl::TEventObject("FolderChanged"));
  }
}

void TFileHolder::PlayNavSound() const {
  const auto options = config::Options();
  TViewLink* view = Context().Commands;
  // Also silent while the view link reports Restoring.
  if (!options->Media.PlayNavSound || (view != nullptr && view->Restoring())) return;
  platform::TheSound().PlayAsync(config::ResolvePath(options->Media.NavSound));
}

// Back and forward move only fhPathIdx and never push history; at either end of the history, the
// current entry is opened again.
void TFileHolder::Path_GoBack() {
  if (fhOrderList.Count() == 0) return;
  fhFolderPrev = ActiveFolder();
  if (fhPathIdx > 0) --fhPathIdx;
  TVirtualFolder* folder = nullptr;
  // When the history's folder cannot be made, the active folder is opened again instead.
  Path_GoTo(Folder_Curr(folder) ? folder : ActiveFolder());
}

void TFileHolder::Path_GoForward() {
  if (fhOrderList.Count() == 0) return;
  fhFolderPrev = ActiveFolder();
  if (fhPathIdx < fhOrderList.Count() - 1) ++fhPathIdx;
  TVirtualFolder* folder = nullptr;
  Path_GoTo(Folder_Curr(folder) ? folder : ActiveFolder());
}

std::string TFileHolder::UpTarget(const std::string& path) {
  // Up from the drives view goes to the documents folder, not further up.
  if (IsDrivesView(path)) return config::ResolvePath("MyDocuments:\\");
  if (config::IsDriveRoot(path)) return TFolderMonitor::kDrivesPath;
  // An empty parent means there is no folder above, so up leads to the drives view.
  const std::string parent = base::ParentOf(base::WithoutTrailingSlash(path));
  return parent.empty() ? std::string(TFolderMonitor::kDrivesPath)
                        : base::WithoutTrailingSlash(parent);
}

void TFileHolder::Path_GoUp() {
  TVirtualFolder* current = ActiveFolder();
  if (current == nullptr) return;
  Path_GoTo(UpTarget(current->Path()));
}

void TFileHolder::SaveToRecent() {
  TVirtualFolder* folder = ActiveFolder();
  // The drives view and drive roots are never recorded as recent tabs.
  if (folder == nullptr || folder->Path() == TFolderMonitor::kDrivesPath ||
      config::IsDriveRoot(folder->Path()))
    return;
  const auto options = config::Options();
  if (!options->SmartTabs.SaveRecent) return;
  SaveRecentTab(folder->Path(), options->SmartTabs.MaxRecent);
}

// ---- Keys, activation, layout
// ---------------------------------------------------------------------

void TFileHolder::KeyUpCommands(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  // The base handler may destroy this holder; the weak handle shows whether it is still alive
  // before any further step.
  const ctrl::Weak<ctrl::TSmartCtrl> self = this;
  TDataHolder::KeyUpCommands(key, shift);
  if (!self.Live() || ActiveFolder() == nullptr) return;
  // Shift may be held with Ctrl; Alt blocks the Ctrl commands. Backspace acts whatever modifiers
  // are held.
  const bool ctrlOnly = shift.Ctrl() && !shift.Alt();
  if (shift.Alt() && key == platform::VK_LEFT)
    Path_GoBack();
  else if (shift.Alt() && key == platform::VK_RIGHT)
    Path_GoForward();
  else if (ctrlOnly && key == 'C')
    CopyToClipboard();
  else if (ctrlOnly && key == 'V')
    PasteFromClipboard();
  else if (ctrlOnly && key == 'A')
    ActiveFolder()->ToggleSelect(true);
  else if (key == platform::VK_BACK)
    Path_GoUp();
}

void TFileHolder::Reload() {
  TVirtualFolder* folder = ActiveFolder();
  // While a listing is under way, the request is dropped.
  if (folder == nullptr || folder->Working()) return;  // a listing under way shows it anyway
  // Only one reload waits at a time; an earlier listener is removed first.
  StopReloadWait();
  // Selection and scroll are captured by value, since the listing replaces the items they came
  // from.
  const std::vector<std::string> selected = folder->SelectedPaths();
  const int scroll = folder->View().ScrollPos();
  FReloadFolder = folder;
  // The folder is held weakly, so a listener firing after the folder is gone does nothing.
  FReloadListener = folder->Listen([this, selected, scroll](const TModelChange& change) {
    TVirtualFolder* listed = FReloadFolder.Get();
    if (change.Kind != ckListed || listed == nullptr) return;
    // Unlistens before anything else, so the handler acts on one finished listing only.
    StopReloadWait();
    listed->Refilter();  // the quick filter's text narrows the new listing too
    for (const std::string& path : selected)
      if (TItemData* item = listed->Item_ByPath(path); item != nullptr && item->ID_VISIBLE)
        listed->ItemSelect(item);
    // Clamped to the new range: a scroll of 900 over a listing whose maximum is now 400 lands at
    // 400.
    listed->View().SetScrollPos(std::clamp(scroll, 0, listed->View().ScrollMax()));
    ReDraw();
  });
  // Relisted only after the listener is in place, so the finished event cannot be missed.
  folder->Relist();
}

void TFileHolder::StopReloadWait() {
  // The listener is removed only while its folder still lives.
  if (TVirtualFolder* folder = FReloadFolder.Get()) folder->Unlisten(FReloadListener);
  FReloadFolder = nullptr;
  FReloadListener = 0;
}

// Activation switches the view link to the Explore mode and resumes the folder's work.
void TFileHolder::On_Activate() {
  TDataHolder::On_Activate();
  if (TViewLink* view = Context().Commands) view->SwitchMode("Explore");
  if (TVirtualFolder* folder = ActiveFolder()) folder->GlobalResume();
}

void TFileHolder::On_DeActivate() {
  TDataHolder::On_DeActivate();
  // Dropping the cached devices makes the next drag over this view read them anew.
  FDragged.reset();
  if (TVirtualFolder* folder = ActiveFolder()) folder->GlobalPause();
}

void TFileHolder::On_Resize(int w, int h) {
  TDataHolder::On_Resize(w, h);
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return;
  // Showing a tab again at the size it had costs nothing: its layout and background still fit.
  const gfx::TRect area = ItemArea();
  // The folder is laid out again only when it or the item area has changed; Path_GoTo clears
  // FArrangedFolder to force it.
  if (folder != FArrangedFolder || area != FArrangedArea) {
    FArrangedFolder = folder;
    FArrangedArea = area;
    folder->View().Arrange();
  }
  // A new size needs a new background at once; a new folder's look comes with its fade.
  if (dhBackground.Width() != w || dhBackground.Height() != h) EndFade();
}

// ---- Background
// ------------------------------------------------------------------------------------

void TFileHolder::ComposeLook(gfx::TBitmap32& into) const {
  // The size is at least 1 by 1, so an empty holder still has a valid bitmap.
  into.SetSize(std::max(1, SC_WIDTH), std::max(1, SC_HEIGHT));
  into.Clear(gfx::clWhite32);
  // An opaque background is copied when painted, never blended.
  into.SetDrawMode(gfx::TDrawMode::dmOpaque);
  into.SetMasterAlpha(255);
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return;
  // The theme's full look is drawn first, then its fade layer over it.
  folder->Theme().Draw(into, 255);
  folder->Theme().DrawFade(into);
}

// EndFade calls this at the end of each fade, so the result always shows the whole look.
void TFileHolder::ComposeBackground() {
  // A look still loading gives nothing to compose: its load asks again when it is done, and
  // meanwhile the view shows its white ground.
  TVirtualFolder* folder = ActiveFolder();
  if (folder != nullptr && !folder->Theme().ImageLoaded) {
    // An empty bitmap also fails UpdateBack's size check, so no fade starts from it.
    dhBackground = gfx::TBitmap32();
    return;
  }
  // Made aside and swapped in: the background is never half drawn.
  ComposeLook(FNextBackground);
  // The old background ends up in FNextBackground, to be overwritten on the next compose.
  std::swap(dhBackground, FNextBackground);
}

void TFileHolder::UpdateBack() {
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return;
  const TVirtualFolder* previous = fhFolderPrev.Get();
  const auto options = config::Options();
  // Folders sharing one theme image do not fade between them.
  const bool same = previous != nullptr && previous->Theme().ImagePath == folder->Theme().ImagePath;
  // The fade is skipped whenever it cannot run or would show nothing: no previous folder, a
  // background of the wrong size, or no UI loop for the timer to tick in.
  if (!options->Browsing.AnimBackground || previous == nullptr || previous == folder || same ||
      dhBackground.Width() != SC_WIDTH || dhBackground.Height() != SC_HEIGHT ||
      !platform::HasUiLoop()) {
    EndFade();
    return;
  }
  // The new look, made once, is blended over what is shown in frames of growing alpha.
  ComposeLook(FNextBackground);
  // dhAnimating stays true until EndFade.
  dhAnimating = true;
  FFadeFrame = 0;
  FFadeTimer.SetInterval(TVFolderTheme::kFadeFrameMs);
  FFadeTimer.Start();
}

void TFileHolder::FadeStep() {
  // Each frame adds one to the configured step: with a step of 5, frames draw at alpha 5, 6, 7 and
  // so on.
  const int alpha = config::Options()->Browsing.AnimBackgroundStep + FFadeFrame++;
  // A step of 0 or less gives alpha 0 or less at once, so the fade ends before any frame is drawn.
  if (ActiveFolder() == nullptr || alpha >= TVFolderTheme::kFadeEnd || alpha <= 0 ||
      FNextBackground.Width() != dhBackground.Width() ||
      FNextBackground.Height() != dhBackground.Height())
    return EndFade();
  FNextBackground.SetDrawMode(gfx::TDrawMode::dmBlend);
  FNextBackground.SetMasterAlpha(uint8_t(alpha));
  // The same new look is blended again each frame over what is already there, so the picture moves
  // toward it step by step.
  FNextBackground.DrawTo(dhBackground, 0, 0);
  ReDraw();
  // The step of 5 draws 45 frames, alpha 5 to 49; a larger step starts stronger and ends sooner.
  if (alpha + 1 >= TVFolderTheme::kFadeEnd) EndFade();
}

void TFileHolder::EndFade() {
  FFadeTimer.Stop();
  // Whatever state the fade reached, the finished background replaces it.
  ComposeBackground();
  dhAnimating = false;
  ReDraw();
}

// ---- Drags and drops
// --------------------------------------------------------------------------------

ctrl::TSmartCtrl* TFileHolder::On_DragBegin(ctrl::TDragData& dragData, ctrl::TSmartCtrl* dragObject,
                                            int x, int y) {
  TDataHolder::On_DragBegin(dragData, dragObject, x, y);
  TVirtualFolder* folder = ActiveFolder();
  // No drag starts from a folder whose type is ptQDrive.
  if (folder == nullptr || folder->PathType() == ptQDrive) return nullptr;
  dragData.ddType = ctrl::dtFiles;
  dragData.ddFiles = folder->SelectedPaths();  // group headers are never among them
  if (dragData.ddFiles.empty()) return nullptr;
  TViewLink* view = Context().Commands;
  if (view == nullptr) return nullptr;
  // The view link starts the drag with copy and move both allowed.
  const uint8_t allowed = uint8_t(TDropEffect::deCopy) | uint8_t(TDropEffect::deMove);
  view->StartFileDrag(dragData.ddFiles, allowed);
  // Returns null in every case, so no drag object is handed back.
  return nullptr;
}

std::string TFileHolder::DropTarget(TVirtualFolder& folder, int x, int y,
                                    std::string* label) const {
  // Only a folder tile is a target of its own; any other spot, a file tile or a group header aims
  // at the shown folder.
  TItemData* item = folder.View().ItemAtXY(x, y);
  if (item != nullptr && !item->ClassIs<TGroupData>() && item->ID_FILE_DATA.FD_DIRECTORY) {
    if (label != nullptr) *label = item->ID_FILE_DATA.FD_NAME;
    return item->ID_FILE_DATA.FD_PATH();
  }
  // Outside a folder tile, the label is the folder's full path.
  if (label != nullptr) *label = folder.Path();
  return folder.Path();
}

TDropEffect TFileHolder::EffectOf(const ctrl::TDragData& dragData, const std::string& target) {
  // The dragged files' devices are read when they first come over the view, not on every move.
  if (!FDragged || FDragged->Files != dragData.ddFiles)
    FDragged = TDragDevices::Of(dragData.ddFiles);
  // The cache is rebuilt whenever the dragged list differs from the one it was built for.
  return DropEffectFor(dragData, *FDragged, target);
}

// Reads the files' devices on each call, unlike EffectOf.
TDropEffect DropEffectFor(const ctrl::TDragData& dragData, const std::string& target) {
  return DropEffectFor(dragData, TDragDevices::Of(dragData.ddFiles), target);
}

TDropEffect DropEffectFor(const ctrl::TDragData& dragData, const TDragDevices& dragged,
                          const std::string& target) {
  TDropEffect effect = DropEffectFor(dragged, target);
  // Shift or the right button forces a move, but never turns none into something else.
  const bool forcedMove =
      dragData.ddShift.Shift() || dragData.ddButton == ctrl::TMouseButton::mbRight;
  if (effect != TDropEffect::deNone && forcedMove) effect = TDropEffect::deMove;
  return effect;
}

ctrl::TSmartCtrl* TFileHolder::On_DragOver(ctrl::TDragData& dragData, int x, int y) {
  TDataHolder::On_DragOver(dragData, x, y);
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr || folder->PathType() == ptQDrive) return nullptr;
  std::string label;
  const std::string target = DropTarget(*folder, x, y, &label);
  const TDropEffect effect = EffectOf(dragData, target);
  // Every drag-over sets dwEffect, none included, so the drag source sees when a target takes
  // nothing.
  dragData.dwEffect = uint32_t(effect);
  if (effect != TDropEffect::deNone) {
    const bool move = effect == TDropEffect::deMove;
    const std::string text = move ? config::Localized("DragDrop", "MoveTo", "Move to:")
                                  : config::Localized("DragDrop", "CopyTo", "Copy to:");
    // The tip shows 10 pixels above the pointer: "Move to:" or "Copy to:" and the target's label.
    ShowTip(text + " " + label, x, y - 10);
  }
  // Over a file tile, not a folder or group header, the controls are also told TipPopDown.
  TItemData* item = folder->View().ItemAtXY(x, y);
  if (item != nullptr && !item->ClassIs<TGroupData>() && !item->ID_FILE_DATA.FD_DIRECTORY)
    if (ctrl::TCtrlManager* manager = Context().Controls)
      manager->Notify(ctrl::TEventObject("TipPopDown"));
  return nullptr;
}

ctrl::TSmartCtrl* TFileHolder::On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                       int y, ctrl::TDragData& dragData) {
  TDataHolder::On_Drop(button, shift, x, y, dragData);
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr || folder->PathType() == ptQDrive) return nullptr;
  // Stays none unless a file operation places something.
  dragData.dwEffect = uint32_t(TDropEffect::deNone);
  if (dragData.ddType == ctrl::dtFiles && !dragData.ddFiles.empty()) {
    const std::string target = DropTarget(*folder, x, y, nullptr);
    FDragged.reset();  // the drop reads the files as they are now; the next drag anew
    const TDropEffect effect = EffectOf(dragData, target);
    // Cleared again so the cache built for the drop does not carry over to the next drag.
    FDragged.reset();
    // A target that is gone, or a folder dropped into itself, takes nothing.
    if (effect != TDropEffect::deNone && config::PathExists(target, config::TPathKind::pkFolder)) {
      // The effect sets the operation's kind; the files themselves are moved or copied by the file
      // operation.
      platform::TFileOpRequest request;
      request.Kind = effect == TDropEffect::deMove ? platform::TFileOpKind::okMove
                                                   : platform::TFileOpKind::okCopy;
      request.Sources = dragData.ddFiles;
      request.TargetFolder = target;
      platform::TFileOps& ops = platform::TheFileOps();
      const platform::TFileOps::TOpId id = ops.Start(std::move(request));
      // The drag source hears what was done: Norvo moves the files itself, so a move is
      // reported as a copy (the source must delete nothing), and an operation that placed
      // nothing (every entry skipped, cancelled or failed) as none.
      if (ops.WaitPlacesAnything(id, platform::FileOpUi::kShowAfterMs))
        dragData.dwEffect = uint32_t(TDropEffect::deCopy);
    }
    // After any file drop with at least one file, the shown folder's selection is cleared,
    // whatever the outcome.
    folder->ItemDeSelectAll();
  }
  // Any open tip is taken down after every drop, files or not.
  if (ctrl::TCtrlManager* manager = Context().Controls)
    manager->Notify(ctrl::TEventObject("TipPopDown"));
  return nullptr;
}

// ---- Rename and customize
// -------------------------------------------------------------------------

void TFileHolder::RenameSelFiles(bool fromClipboard) {
  TVirtualFolder* folder = ActiveFolder();
  TItemData* item = nullptr;
  // Only the item SelectedItem reports is renamed, even when several are selected.
  if (folder != nullptr && folder->SelectedItem(item) && item != nullptr)
    RenameItem(*item, fromClipboard);
}

void TFileHolder::RenameItem(TItemData& entry, bool fromClipboard) {
  // Without a live Rename control that takes the role, nothing opens.
  TRenameRole* editor = RoleOf<TRenameRole>(Context().Rename);
  if (editor == nullptr) return;
  TItemData* item = &entry;
  std::string text = item->ID_FILE_DATA.FD_NAME;
  // Clipboard text replaces the name only when it is not empty.
  if (fromClipboard)
    if (std::string clip = platform::TheClipboard().GetText(); !clip.empty())
      text = std::move(clip);
  // The tile's place is in view coordinates already (the scroll is in it): the editor opens
  // just under the tile.
  const gfx::TRect rect = item->ItemRect();
  // The editor's top lies 10 pixels below the tile's height.
  editor->PopUpFor(*item, rect.Left, rect.Top + item->ID_HEIGHT + 10, text);
}

void TFileHolder::CustomizeFolder() {
  TVirtualFolder* folder = ActiveFolder();
  const auto& maker = Context().MakeCustomizeWindow;
  if (folder == nullptr || !maker) return;
  // A maker that returns no window leaves the holder unchanged.
  if (std::unique_ptr<ctrl::TSmartCtrl> window = maker(*folder)) {
    // Ownership passes to the holder; the window is shown only when AddItem returns it.
    ctrl::TSmartCtrl* shown = AddItem(std::move(window));
    if (shown != nullptr) shown->SetVisible(true);
    ReDraw();
  }
}

}  // namespace data

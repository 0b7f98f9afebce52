/*
 * Starts up, serves and shuts down the main view. Attach builds the view's managers in a fixed
 * order, storing each in FContext as soon as it exists. It then makes the top-level controls from
 * TopLevelControls, sizes the canvas, opens the drives view and arms a one-shot timer that later
 * restores the saved tabs and opens the command-line paths. While attached, window input, paints
 * and the drags of other programs are passed to the control manager, which may be null at any
 * time, so each handler checks it first. Detach stores the session and the placement, then
 * destroys the controls before the managers; a null FWindow marks the view as detached.
 */
#include "shell/NV_NorView.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/Ascii.h"
#include "base/FileIo.h"
#include "base/FileUri.h"
#include "base/Path.h"
#include "browse/NV_FolderMonitor.h"
#include "browse/NV_ItemData.h"
#include "browse/NV_ItemPictures.h"
#include "browse/NV_LocalFolder.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Convert.h"
#include "config/NV_Entries.h"
#include "config/NV_Ini.h"
#include "config/NV_ParamString.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "config/NV_System.h"
#include "controls/NV_ControlCatalog.h"
#include "controls/NV_ExtManager.h"
#include "controls/NV_ItemBars.h"
#include "controls/NV_MenuManager.h"
#include "controls/NV_RenameEdit.h"
#include "controls/NV_SelectTip.h"
#include "controls/NV_SmartMenu.h"
#include "controls/NV_SmartScroll.h"
#include "controls/NV_SmartTab.h"
#include "controls/NV_SmartTip.h"
#include "dialogs/NV_DialogMaker.h"
#include "dialogs/NV_DialogTarget.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_FileHolder.h"
#include "holders/NV_HolderManager.h"
#include "holders/NV_SearchHolder.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileOps.h"
#include "windows/NV_WindowMakers.h"

namespace shell {

namespace {

// The settings file section holding one "Tab(n)" key per saved tab; SaveSession erases and
// rewrites it whole, and RestoreSession reads its entries in file order.
constexpr std::string_view kSessionSection = "LastSession";
// The drives view's path is not a folder on disk, so AddFileTab skips the existence check for it
// and TitleText captions it differently.
constexpr const char* kDrivesPath = data::TFolderMonitor::kDrivesPath;

// Used to make relative command-line paths absolute; when getcwd fails (for example, a path longer
// than the 4096-byte buffer), the root "/" is used instead.
std::string CurrentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

// What the start reads runs outside the error boundary: a malformed number stops that reading,
// and the start goes on with what was read before it (the options before the malformed one, the
// theme's pictures and fonts before the malformed entry).
template <class Fn>
void ReadAtStartUp(Fn&& read) {
  // Only config::EConvertError is caught here; any other exception still leaves Attach.
  try {
    read();
  } catch (const config::EConvertError&) {
  }
}

}  // namespace

// Built once, on the first call, and returned by reference; CreateControls walks it in order, and
// a non-null Place names the TViewContext member that receives the made control.
const std::vector<TTopLevelControl>& TopLevelControls() {
  // The holder manager lies at the bottom, the tip on top; the tab strip comes right after the
  // holder manager and the rename editor after the scroller, as they are built.
  using C = ctrl::TViewContext;
  static const std::vector<TTopLevelControl> table = {
      {"HolderManager", [] { return ctrl::TSmartCtrl::Create<data::THolderManager>(); },
       &C::Holders},
      {"SmartTab", [] { return ctrl::TSmartCtrl::Create<controls::TSmartTab>(); }},
      {"QuickBar", [] { return ctrl::TSmartCtrl::Create<controls::TQuickBar>(); }},
      {"PathBar", [] { return ctrl::TSmartCtrl::Create<controls::TPathBar>(); }},
      {"ActionBar", [] { return ctrl::TSmartCtrl::Create<controls::TActionBar>(); }},
      {"SmartScroll", [] { return ctrl::TSmartCtrl::Create<controls::TSmartScroll>(); }},
      {"RenameEdit", [] { return ctrl::TSmartCtrl::Create<controls::TRenameEdit>(); }, &C::Rename},
      {"SelectTip", [] { return ctrl::TSmartCtrl::Create<controls::TSelectTip>(); }, &C::SelectTip},
      {"SmartMenu", [] { return ctrl::TSmartCtrl::Create<controls::TSmartMenu>(); }, &C::Menu},
      {"SmartTip", [] { return ctrl::TSmartCtrl::Create<controls::TSmartTip>(); }, &C::Tip},
  };
  return table;
}

// Three fonts, in this order: the default font, the same font in bold, and the default font at
// size 10.
std::vector<gfx::TFont32> TNorView::StartFonts() {
  gfx::TFont32 regular, bold, small;
  bold.Bold = true;
  small.Size = 10;
  return {regular, bold, small};
}

TNorView::TNorView() = default;

// Detach returns at once when the view is already detached, so a destructor that runs after
// OnCloseQuery stores nothing a second time.
TNorView::~TNorView() { Detach(); }

// ---- Start-up and shut-down
// -----------------------------------------------------------------------

void TNorView::SetDialogMaker(std::unique_ptr<dialogs::TDialogMaker> maker) {
  FDialogs = std::move(maker);
}

void TNorView::Attach(platform::Window& window) {
  FWindow = &window;
  // A handler that fails leaves the window repainted with the state it left.
  platform::SetFailureReaction([this] { InvalidateGL(); });
  // The options must be loaded before ApplyPlacement reads them.
  ReadAtStartUp([] { config::LoadOptions(); });
  window.SetMinClientSize(kMinClientSize, kMinClientSize);
  // The default client size; ApplyPlacement below may replace it with the stored one.
  window.SetClientSize(900, 665);
  ApplyPlacement();
  FLanguage = std::make_unique<config::TLocaleManager>();
  FContext.Language = FLanguage.get();
  config::SetLocaleManager(FLanguage.get());  // the texts of code without a context (see there)
  controls::RegisterControlMakers();
  // Each manager is made with FContext, so each one's field in the context is set right after it
  // is made, before the next manager is built.
  FTypes = std::make_unique<controls::TExtManager>(FContext);
  FContext.Types = FTypes.get();
  FMenus = std::make_unique<controls::TMenuManager>(FContext);
  FContext.Menus = FMenus.get();
  FControls = std::make_unique<ctrl::TCtrlManager>(FContext);
  FControls->SetHostWindow(&window);
  windows::InstallWindowMakers(FContext);
  FContext.ShowSearchFolders = [this](data::TSearchData& searchData) {
    ShowSearchFolders(searchData);
  };
  FContext.Commands = this;
  ReadAtStartUp([this] { LoadTheme(); });
  // The controls are made only after every manager and the theme are in place; CreateControls
  // fills the context's Holders, Rename, SelectTip, Menu and Tip fields.
  CreateControls();
  FControls->Notify("FolderChanged");
  NV_VISIBLE_W = window.ClientWidth();
  NV_VISIBLE_H = window.ClientHeight();
  // Called directly so the canvas and the controls' layout take the real client size before the
  // first paint.
  OnResize(NV_VISIBLE_W, NV_VISIBLE_H);
  // The drives view is always the first tab, opened before the session is restored.
  AddFileTab(kDrivesPath, true);
  window.SetDropTarget(this);
  // The handler stops the timer itself, so SessionPending turns false only after it runs;
  // std::exchange empties FArguments, so the command-line paths are opened once.
  FSessionTimer.SetRepeat(false);
  FSessionTimer.SetHandler([this] {
    FSessionTimer.Stop();
    RestoreSession();
    OpenArguments(std::exchange(FArguments, {}));
  });
  FSessionTimer.SetInterval(kSessionDelayMs);
  FSessionTimer.Start();
  UpdateTitle();
}

// Maximized wins: the stored position and size are not applied. Otherwise the stored size is
// raised to kMinClientSize, so a stored 300×500 becomes 400×500.
void TNorView::ApplyPlacement() {
  const auto options = config::Options();
  if (options->Window.Maximized) return FWindow->Maximize();
  if (options->StartUp.RestorePosition)
    FWindow->SetPosition(options->Window.PosX, options->Window.PosY);
  if (options->StartUp.RestoreWH)
    FWindow->SetClientSize(std::max(kMinClientSize, options->Window.Width),
                           std::max(kMinClientSize, options->Window.Height));
}

void TNorView::CreateControls() {
  ctrl::TMadeBy made(*FControls);
  for (const TTopLevelControl& control : TopLevelControls()) {
    ctrl::TSmartCtrl* added = FControls->AddControl(control.Name, control.Make());
    if (control.Place != nullptr) FContext.*control.Place = added;
  }
}

// The session and the placement are stored first, while the holders and the window can still be
// read; the teardown comes after.
void TNorView::Detach() {
  if (FWindow == nullptr) return;
  FSessionTimer.Stop();
  StopSelectWait();
  FWindow->SetDropTarget(nullptr);
  if (FDialogs) FDialogs->CloseAll();
  // The global dialog target is cleared only when it still points at this view's context, so
  // another view's target is left alone.
  if (dialogs::DialogTarget() == &FContext) dialogs::SetDialogTarget(nullptr);
  SaveSession();
  config::TWindowPlacement placement;
  placement.Maximized = FWindow->IsMaximized();
  placement.Left = FWindow->Position().X;
  placement.Top = FWindow->Position().Y;
  placement.ClientWidth = FWindow->ClientWidth();
  placement.ClientHeight = FWindow->ClientHeight();
  config::SaveWindowPlacement(placement);
  // Controls and their tasks end before the managers they call; browsing tabs record their
  // folders among the recent tabs as they go.
  FControls.reset();
  // The context is emptied after the controls that read it are gone and before the managers it
  // names are destroyed.
  FContext = ctrl::TViewContext();
  FMenus.reset();
  FTypes.reset();
  // The global locale manager is unset before the object it points to is destroyed.
  config::SetLocaleManager(nullptr);
  FLanguage.reset();
  platform::SetFailureReaction(nullptr);
  FWindow = nullptr;
}

void TNorView::LoadTheme() { data::LoadItemPictures(NV_SKIN); }

// ---- Painting and input
// ---------------------------------------------------------------------------

void TNorView::OnPaint(platform::Window& window) {
  // The white ground is only needed where the tab's background does not cover the canvas.
  if (!BackgroundCoversCanvas()) NV_CANVAS.Clear(gfx::clWhite32);
  // A failed paint still shows what was painted, and asks for no second paint.
  if (FControls)
    platform::Guarded([&] { FControls->PaintControls(NV_CANVAS); },
                      platform::TFailureReaction::frNone);
  // The canvas is presented even when PaintControls threw, since frNone asks for no repaint after
  // the failure.
  window.Present(NV_CANVAS);
  UpdateTitle();
}

// An example: on a 900×665 canvas, an opaque 1024×768 background of a visible active holder covers
// it, while an 800×665 one does not.
bool TNorView::BackgroundCoversCanvas() const {
  const data::TDataHolder* holder = ActiveHolder();
  if (holder == nullptr || !holder->SC_VISIBLE) return false;
  const gfx::TBitmap32& back = holder->dhBackground;
  return back.DrawMode() == gfx::TDrawMode::dmOpaque && back.Width() >= NV_CANVAS.Width() &&
         back.Height() >= NV_CANVAS.Height();
}

void TNorView::OnResize(int clientWidth, int clientHeight) {
  NV_VISIBLE_W = clientWidth;
  NV_VISIBLE_H = clientHeight;
  // The canvas is never smaller than 1×1: a 0×0 client gives a 1×1 canvas, while NV_VISIBLE_W and
  // NV_VISIBLE_H keep the real 0.
  NV_CANVAS.SetSize(std::max(1, clientWidth), std::max(1, clientHeight));
  if (FControls) FControls->Resize(clientWidth, clientHeight);
}

void TNorView::InvalidateGL() {
  // exchange returns the earlier flag, so a call made while another one is between the set and the
  // reset returns without asking the window again.
  if (NV_INVALIDATING.exchange(true)) return;
  if (FWindow != nullptr) FWindow->Invalidate();
  NV_INVALIDATING = false;
}

void TNorView::OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, int x,
                           int y) {
  if (FControls) FControls->MouseDown(button, shift, x, y);
}
void TNorView::OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y) {
  if (FControls) FControls->MouseUp(button, shift, x, y);
}
void TNorView::OnMouseMove(platform::TShiftState shift, int x, int y) {
  if (FControls) FControls->MouseMove(shift, x, y);
}
void TNorView::OnMouseWheel(int delta, platform::TShiftState shift, int x, int y) {
  if (!FControls) return;
  ctrl::TWheelMessage message;
  message.WheelDelta = delta;
  // The wheel message takes the modifier state as its raw bits.
  message.Keys = shift.Bits;
  message.Pos = {x, y};
  FControls->MouseWheel(message);
}
void TNorView::OnMouseLeave() {
  if (FControls) FControls->Control_LeaveAll();
}
void TNorView::OnKeyDown(platform::TVirtualKey key, platform::TShiftState shift) {
  if (!FControls) return;
  EnsureKeyTarget();
  FControls->KeyDown(key, shift);  // the global key handlers follow from there
}
void TNorView::OnKeyUp(platform::TVirtualKey key, platform::TShiftState shift) {
  if (!FControls) return;
  EnsureKeyTarget();
  FControls->KeyUp(key, shift);
}
void TNorView::OnKeyPress(char32_t key) {
  if (!FControls) return;
  EnsureKeyTarget();
  FControls->KeyPress(key);
}

// When CM_FOCUSE holds no live control, the holder manager is asked to take the keys before every
// key event is forwarded.
void TNorView::EnsureKeyTarget() {
  // Keys that no control has asked for (the pointer left the window, nothing was clicked
  // yet) go to the tabs' content.
  if (!FControls->CM_FOCUSE.Live())
    if (data::THolderManager* manager = HolderManager()) manager->TakeKeys();
}

// Detach runs here rather than in the destructor, while the window can still report its size and
// position; returning true lets the close go on.
bool TNorView::OnCloseQuery() {
  // The session and the placement are stored while the window still tells its size.
  Detach();
  return true;
}

// Closing the main window ends the interface loop.
void TNorView::OnDestroyed() { platform::TheUiLoop().Quit(); }

// The title is rebuilt only when the active folder object or its path differs from the last time,
// or no title exists yet.
void TNorView::UpdateTitle() {
  if (FWindow == nullptr) return;
  // Every paint asks, but the title's name is looked up on disk only when the folder shown or
  // its path changed.
  data::TVirtualFolder* shown = ActiveFolder();
  const std::string shownPath = shown != nullptr ? shown->Path() : std::string();
  if (!FTitle.empty() && FTitleFolder.Same(shown) && shownPath == FTitlePath) return;
  FTitleFolder = shown;
  FTitlePath = shownPath;
  std::string title = TitleText();
  // Unchanged text leaves the window's title untouched.
  if (title == FTitle) return;
  FTitle = std::move(title);
  FWindow->SetTitle(FTitle);
}

// Without an active folder the title is kTitle alone; otherwise the folder's display name is
// appended after an em dash.
std::string TNorView::TitleText() const {
  const data::TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return kTitle;
  const std::string& path = folder->Path();
  const std::string name =
      path == kDrivesPath ? config::PathCaption(path) : config::PathDisplayName(path);
  return std::string(kTitle) + " \u2014 " + name;
}

// ---- Drags of other programs
// -------------------------------------------------------------------------

platform::TDropEffect TNorView::OnDragEnter(const std::vector<std::string>& paths, int x, int y,
                                            platform::TShiftState shift) {
  // The paths are kept for OnDragOver, which starts the control manager's external drag with them.
  nvDropList = paths;
  // The left button is marked as pressed for the whole external drag; OnDragLeave resets the key
  // status.
  if (FControls) FControls->KeyStatus->SetStatus(platform::TMouseButton::mbLeft, ctrl::ksPressed);
  return OnDragOver(x, y, shift);
}

platform::TDropEffect TNorView::OnDragOver(int x, int y, platform::TShiftState shift) {
  if (!FControls) return platform::TDropEffect::deNone;
  nvDropState = shift;
  ctrl::TDragData& drag = *FControls->DragData;
  // The starting effect is move with Shift and copy otherwise; the controls' DragOver may change
  // it, and the value they leave is what the source is told.
  drag.dwEffect =
      uint32_t(shift.Shift() ? platform::TDropEffect::deMove : platform::TDropEffect::deCopy);
  // The external drag is begun only on the first enter or over that finds no drag running.
  if (!FControls->Dragging()) FControls->BeginExternalDrag(nvDropList);
  drag.ddShift = shift;
  drag.ddButton = platform::TMouseButton::mbLeft;
  FControls->DragOver(shift, x, y);
  return platform::TDropEffect(drag.dwEffect);
}

void TNorView::OnDragLeave() {
  if (!FControls) return;
  FControls->EndDrag();
  FControls->KeyStatus->Reset();
  // Controls listening for "Global.Dragg.Leave" hear that the drag left the window after it has
  // already ended.
  FControls->Notify("Global.Dragg.Leave");
}

platform::TDropEffect TNorView::OnDrop(const std::vector<std::string>& paths, int x, int y,
                                       platform::TShiftState shift) {
  // The drag data is filled in fully here, since a drop can arrive without an earlier DragOver
  // having begun a drag.
  if (!FControls) return platform::TDropEffect::deNone;
  nvDropList = paths;
  ctrl::TDragData& drag = *FControls->DragData;
  drag.ddType = ctrl::dtFiles;
  drag.ddFiles = nvDropList;
  drag.ddSender = nullptr;
  drag.ddShift = shift;
  drag.ddPoint = {x, y};
  // Only what a control really did is reported back: nothing, unless one takes the drop.
  drag.dwEffect = uint32_t(platform::TDropEffect::deNone);
  FControls->DragDrop(platform::TMouseButton::mbLeft, shift, x, y);
  FControls->EndDrag();
  // Whatever a control did with the files, it did it itself: a source told "move" would delete
  // its originals, so a move is reported as the copy the source may keep.
  const auto effect = platform::TDropEffect(drag.dwEffect);
  // An example: a control that leaves deMove makes the source hear deCopy; deNone and deCopy pass
  // through unchanged.
  return effect == platform::TDropEffect::deMove ? platform::TDropEffect::deCopy : effect;
}

platform::TDropEffect TNorView::StartFileDrag(const std::vector<std::string>& paths,
                                              uint8_t allowed) {
  // A detached view starts no drag and reports deNone.
  return FWindow != nullptr ? FWindow->StartFileDrag(paths, allowed)
                            : platform::TDropEffect::deNone;
}

// ---- Modes, tabs and the session
// -----------------------------------------------------------------------

void TNorView::SwitchMode(std::string_view mode) {
  // A mode other than "Search" or "Explore" changes no control's visibility, but the layout is
  // still updated and resized.
  if (!FControls) return;
  const char* const explore[] = {"QuickBar", "ActionBar", "PathBar"};
  const char* const search[] = {"SearchBarTop", "SearchBarBottom"};
  if (mode == "Search") {
    for (const char* name : explore) FControls->Control_Hide(name);
    for (const char* name : search) FControls->Control_Show(name);
  } else if (mode == "Explore") {
    for (const char* name : search) FControls->Control_Hide(name);
    for (const char* name : explore) FControls->Control_Show(name);
  }
  FControls->Control_Update();
  FControls->Resize();
}

void TNorView::AddFileTab(const std::string& path, bool activate) {
  data::THolderManager* manager = HolderManager();
  if (manager == nullptr) return;
  // The existence check uses the resolved path, but the tab goes to the path as given; a missing
  // path opens no tab.
  const std::string resolved = config::ResolvePath(path);
  if (resolved != kDrivesPath && !config::PathExists(resolved, config::TPathKind::pkAny)) return;
  // The holder is cast to TFileHolder because it was made with htFile.
  auto* holder = static_cast<data::TFileHolder*>(manager->AddHolder(data::htFile));
  if (holder == nullptr) return;
  holder->Path_GoTo(path);
  if (activate) manager->ActivateHolder(std::string(holder->SC_ID));
}

// Only file holders whose active folder is a local TLocalFolder of type ptLocal and whose path is
// storable are saved, with duplicates dropped: tabs on /a, /b and /a again give Tab(0)=Path(/a)
// and Tab(1)=Path(/b).
void TNorView::SaveSession() {
  if (!config::Options()->StartUp.RestoreLastSession) return;
  data::THolderManager* manager = HolderManager();
  if (manager == nullptr) return;
  std::vector<std::string> paths;
  data::TDataHolder* holder = nullptr;
  for (int i = 0; manager->GetHolder(i, holder); ++i) {
    const auto* local = dynamic_cast<const data::TLocalFolder*>(holder->ActiveFolder());
    if (!holder->ClassIs<data::TFileHolder>() || local == nullptr ||
        local->PathType() != data::ptLocal)
      continue;
    const std::string& path = local->Path();
    if (!config::StorableParamValue(path) ||
        std::find(paths.begin(), paths.end(), path) != paths.end())
      continue;
    paths.push_back(path);
  }
  // The file is read first and only the session section is replaced, so the other sections
  // survive; an unreadable or missing file starts from an empty ini.
  const std::string file = config::ResolvePath("SettingsFile:\\");
  std::optional<config::TIniFile> read = config::LoadIniFile(file);
  config::TIniFile ini = read ? std::move(*read) : config::TIniFile();
  ini.EraseSection(kSessionSection);
  for (size_t n = 0; n < paths.size(); ++n)
    ini.WriteString(kSessionSection, "Tab(" + std::to_string(n) + ")", "Path(" + paths[n] + ")");
  config::SaveIniFile(file, ini);
}

void TNorView::RestoreSession() {
  if (!config::Options()->StartUp.RestoreLastSession) return;
  const std::optional<config::TIniFile> ini =
      config::LoadIniFile(config::ResolvePath("SettingsFile:\\"));
  if (!ini) return;
  std::vector<std::string> paths;
  // Each entry of the section, matched with an ASCII case-insensitive comparison, is parsed as
  // "key=value" for its Path parameter; an entry without one gives an empty path, which is skipped
  // below.
  for (const config::TIniEntry& entry : ini->Entries())
    if (base::SameTextAscii(entry.Section, kSessionSection))
      paths.push_back(
          config::TParamString(entry.Key + "=" + entry.Value).GetParam("Path", std::string_view()));
  platform::SweepPartialFilesLater(paths);  // what killed copies left there, off this thread
  // NV_RESTORING is true while the tabs are being reopened, so Restoring() can tell restored tabs
  // apart from new ones.
  NV_RESTORING = true;
  for (size_t i = 0; i < paths.size(); ++i)
    if (!paths[i].empty()) AddFileTab(paths[i], i + 1 == paths.size());
  NV_RESTORING = false;
}

void TNorView::OpenArguments(const std::vector<std::string>& paths) {
  for (const std::string& given : paths) {
    std::string path = given;
    // A file: URI is turned into a path; a URI that cannot be converted becomes empty and falls
    // through to the error message.
    if (path.rfind("file:", 0) == 0) path = base::PathOfFileUri(path).value_or(std::string());
    if (!path.empty() && path[0] != '/') path = base::JoinPath(CurrentFolder(), path);
    if (config::PathExists(path, config::TPathKind::pkFolder)) {
      AddFileTab(base::WithoutTrailingSlash(path), true);
    } else if (config::PathExists(path, config::TPathKind::pkFile)) {
      // A file opens its parent folder in a new tab, and the file is then selected once the folder
      // has been listed.
      const std::string folder = base::WithoutTrailingSlash(base::ParentOf(path));
      AddFileTab(folder, true);
      SelectWhenListed(folder, path);
    } else {
      std::fprintf(stderr, "norvo: %s: no such file or folder\n", given.c_str());
    }
  }
}

void TNorView::SelectWhenListed(const std::string& folder, const std::string& file) {
  // Only one wait exists at a time: a second file from the command line replaces the first file's
  // wait.
  StopSelectWait();
  data::TVirtualFolder* shown = ActiveFolder();
  // Nothing is selected when the new tab did not become the folder shown, for example because
  // AddFileTab refused the path.
  if (shown == nullptr || shown->Path() != folder) return;
  // True when the wait is over: the file is selected, the listing ended without it, or the
  // folder is no longer the one shown.
  auto settle = [this, folder, file]() {
    data::TVirtualFolder* now = ActiveFolder();
    if (now == nullptr || now->Path() != folder) return true;
    if (data::TItemData* item = now->Item_ByPath(file)) {
      StopSelectWait();  // first: the selection below is a change this wait would hear
      now->ItemDeSelectAll();
      now->ItemSelect(item);
      InvalidateGL();
      return true;
    }
    return !now->Working();
  };
  // A folder that is not listing and needs no listing is settled at once, with no listener.
  if (!shown->Working() && !shown->NeedsListing()) {
    settle();  // listed before: the file is there or not
    return;
  }
  FSelectFolder = shown;
  // Only added, moved and listed changes can bring the file or end the listing, so only they
  // re-check.
  FSelectListener = shown->Listen([this, settle](const data::TModelChange& change) {
    const bool entries = change.Kind == data::ckAdded || change.Kind == data::ckMoved ||
                         change.Kind == data::ckListed;
    if (entries && settle()) StopSelectWait();
  });
}

void TNorView::StopSelectWait() {
  // The folder is held through a Weak reference, so a folder that is already gone is not
  // unlistened.
  if (data::TVirtualFolder* folder = FSelectFolder.Get()) folder->Unlisten(FSelectListener);
  FSelectFolder = nullptr;
  FSelectListener = 0;
}

// ---- Parts
// ------------------------------------------------------------------------------------------------

data::THolderManager* TNorView::HolderManager() const {
  // The Holders field is filled by CreateControls; before that, and after Detach, it is empty, so
  // this gives null.
  return dynamic_cast<data::THolderManager*>(FContext.Holders.Get());
}

// Null when there is no holder manager or no active holder; ActiveFolder adds one more step to the
// same chain.
data::TDataHolder* TNorView::ActiveHolder() const {
  data::THolderManager* manager = HolderManager();
  return manager != nullptr ? manager->ActiveHolder() : nullptr;
}

data::TVirtualFolder* TNorView::ActiveFolder() const {
  data::TDataHolder* holder = ActiveHolder();
  return holder != nullptr ? holder->ActiveFolder() : nullptr;
}

}  // namespace shell

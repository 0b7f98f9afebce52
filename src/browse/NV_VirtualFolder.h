// The virtual folder: the base of every source of items a tab shows (a real folder, the drives
// view, the search results). It is a folder model (NV_FolderModel.h: the items under their
// group headers, order, grouping, filter, selection) and owns the view that shows it
// (NV_FolderView.h: layout, scrolling, painting, hit tests, hover). On top of the two it knows
// its path and holder, opens (lists) itself, watches for changes, runs the icon tasks and
// keeps its look (NV_FolderTheme.h).
//
// Every change of the model reaches the view first, then whoever listens to the model (the
// main view waiting for a file of a listing, for one).
//
// Interface thread, but for the workers its tasks run: a listing worker hands over finished
// entries (AddEntries); icon workers read an immutable snapshot of the sources to load (see
// TFolderIcons).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browse/NV_FolderHost.h"
#include "browse/NV_FolderModel.h"
#include "browse/NV_FolderMonitor.h"
#include "browse/NV_FolderTheme.h"
#include "browse/NV_FolderView.h"
#include "browse/NV_ItemTypes.h"
#include "config/NV_Settings.h"
#include "ctrl/NV_Weak.h"
#include "gfx/Bitmap32.h"
#include "gfx/Font.h"
#include "platform/Shell.h"
#include "tasks/NV_TaskManager.h"

namespace data {

class TFolderIcons;

class TVirtualFolder : public TFolderModel {
 public:
  TVirtualFolder(TFolderHost* dataHolder, std::string path);
  ~TVirtualFolder() override;

  const ctrl::TLifeToken& LifeToken() const { return FLife; }
  TFolderView& View() { return *FView; }
  const TFolderView& View() const { return *FView; }
  TFolderHost* Host() const { return vfHolder; }
  const std::string& Path() const { return vfPath; }
  // Gives the folder another path; refused (false) while a listing is being built.
  bool SetPath(const std::string& path);
  TPathType PathType() const { return vfPathType; }
  // A listing (or a read of the drives) is under way.
  bool Working() const { return vfWorking; }
  // The folder was never listed, or its listing was stopped: the next Open lists it.
  bool NeedsListing() const { return vfChanged; }
  TFolderMonitor& Monitor() { return vfMonitor; }
  tasks::TTaskManager& TaskManager() { return vfTaskManager; }
  const tasks::TTaskManager& TaskManager() const { return vfTaskManager; }
  TVFolderTheme& Theme() { return *vfTheme; }
  const TVFolderTheme& Theme() const { return *vfTheme; }

  // ---- Overridable operations ---------------------------------------------------------------
  virtual void Open() {}
  // Lists the folder anew, as on its first Open (a listing under way just goes on).
  void Relist() {
    if (vfWorking) return;
    Monitor_Stop();
    vfChanged = true;
    Open();
  }
  virtual void GroupItems() {}
  // Shows the desktop's menu for the selected entries at (X, Y), offering Actions; the base
  // folder has none.
  // The actions are a sink, taken by value: a folder with a menu moves them into it.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  virtual void ShowContextMenu(int /*x*/, int /*y*/, platform::TContextMenuActions /*actions*/) {}
  virtual void Monitor_Start() {}
  // Stops every notifier of the folder's monitor.
  virtual void Monitor_Stop() { vfMonitor.StopAll(); }
  // The look (NV_FolderTheme.h). The theme file a load reads and its section; false when the
  // folder has none (the table's defaults apply).
  virtual bool GetThemePath(std::string& path, std::string& section) const;
  // The background picture a load decodes; false when the folder names none.
  virtual bool GetImagePath(std::string& path) const;
  // Stores parts of the look where the folder keeps its own (the picture, the fonts, the
  // corner), then reloads it; false when anything could not be stored.
  virtual bool SaveTheme(bool wallpaper, bool font, const std::string& imagePath, bool position);

  // Removes every item and group; the view shows nothing and the icon tasks stop.
  void Clear() override;

  // ---- Painting -----------------------------------------------------------------------------
  // Paints what is in view (TFolderView::PaintItems); the icon tasks follow the view.
  void PaintItems(gfx::TBitmap32& target);
  // Asks the main view to repaint when this folder is what the active tab shows.
  void ReDraw() const { FView->ReDraw(); }

  // ---- Icon tasks ---------------------------------------------------------------------------
  // Starts the icon tasks for what is in view and around it.
  void SetIcons();
  void Stop_Icons();
  void Sleep();
  void ResetIcons();
  // Every icon task of the program pauses (a file operation runs) or goes on.
  void GlobalPause();
  void GlobalResume();
  bool IconsPaused() const { return vfGlobalStop; }
  int IconThreadCount() const { return vfIconThreadCnt; }

  // ---- Notes from the items (interface thread) ----------------------------------------------
  void ItemGone(const TItemData& item);
  // Item's file was written anew: its own picture (a thumbnail, a program's icon) is loaded
  // again the next time its tile shows.
  void ItemRewritten(TItemData& item);
  const gfx::TFont32& StateFont(TItemSate state) const;

  // ---- Look ---------------------------------------------------------------------------------
  // Loads the look on the "LoadBackground" task when not loaded yet or when forced; otherwise
  // the holder only rebuilds its background.
  void LoadTheme(bool force);
  // Decodes the picture at Path on the "Ctrl.ChangeBackground" task, stores it as the folder's
  // background and fades it in; Done (optional) then learns whether it was stored. False, and
  // nothing happens, when Path is no existing BMP or JPEG file.
  bool ChangeImage(const std::string& path, std::function<void(bool stored)> done = {});
  // Writes the four fonts of the look into key "Font(Item.…)" of Section in the file at Path;
  // the form without Fonts writes none (false) while the look's fonts are not known.
  bool SaveFont(const std::string& path, std::string_view section);
  bool SaveFont(const std::string& path, std::string_view section, const TItemFonts& fonts);

 protected:
  TSharedText SharedPath() const { return FSharedPath; }
  // A subclass shows itself through a view of its own kind.
  void SetView(std::unique_ptr<TFolderView> view);
  // Every model change: the view first, then the icon tasks when entries came.
  void OnModelChanged(const TModelChange& change) override;
  // Where this folder's own look is written (its own theme file, made when missing) and under
  // which section; false when it has no such place.
  virtual bool ThemeTarget(std::string& path, std::string& section) const;
  // Stores Picture (chosen from ImagePath) as the folder's background, or forgets the
  // background when Picture is none; false when that could not be stored.
  virtual bool StoreWallpaper(const gfx::TBitmap32* picture, const std::string& imagePath);

  std::string vfPath;
  TPathType vfPathType = ptLocal;
  TFolderHost* vfHolder = nullptr;
  tasks::TTaskManager vfTaskManager;
  bool vfChanged = true;
  bool vfWorking = false;
  int vfIconThreadCnt = 2;
  TFolderMonitor vfMonitor;

 private:
  friend class TFolderIcons;
  friend class TVFolderTheme;

  ctrl::TLifeToken FLife;
  std::string vfID;
  bool vfGlobalStop = false;
  std::unique_ptr<TVFolderTheme> vfTheme;
  TSharedText FSharedPath;
  std::unique_ptr<TFolderView> FView;
  std::unique_ptr<TFolderIcons> FIcons;
};

}  // namespace data

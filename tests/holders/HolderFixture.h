// Holders in a view context of the test's own on the headless services: a control manager, a
// holder manager registered first, a fake main view (the context's commands) that opens and
// closes tabs through it, and small controls that stand in for the tips, the rename editor and
// the menu (in their places of the context) and record what the holders ask of them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../platform/TempFolder.h"
#include "base/Path.h"
#include "browse/NV_ItemData.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "ctrl/NV_CtrlManager.h"
#include "holders/NV_FileHolder.h"
#include "holders/NV_HolderControls.h"
#include "holders/NV_HolderManager.h"
#include "holders/NV_SearchHolder.h"
#include "holders/NV_ViewLink.h"
#include "platform/headless/HeadlessBackend.h"

namespace holdertest {

using TJournal = std::vector<std::string>;

// The main view's part: tabs through the holder manager, everything else written down.
class TFakeView : public data::TViewLink {
 public:
  data::THolderManager* Manager = nullptr;
  TJournal Calls;
  bool IsRestoring = false;
  platform::TDropEffect DragResult = platform::TDropEffect::deCopy;
  std::vector<std::string> Dragged;
  ctrl::TSkinBuffer* Pictures = nullptr;
  bool OpenSelectedResult = false;

  // Records the call, adds a file holder through Manager, sends it to the path and activates it
  // only when asked; Manager must already be set, and the cast relies on AddHolder(htFile) giving
  // a file holder.
  void AddFileTab(const std::string& path, bool activate) override {
    Calls.push_back("AddFileTab " + path);
    auto* holder = static_cast<data::TFileHolder*>(Manager->AddHolder(data::htFile));
    holder->Path_GoTo(path);
    if (activate) Manager->ActivateHolder(holder->SC_ID);
  }
  // Only records the call; no holder is made, so a search tab never reaches the manager here.
  void AddSearchTab(const std::string& path, bool) override {
    Calls.push_back("AddSearchTab " + path);
  }
  // With an id, only that holder goes and the path is not looked at; the journal line joins id and
  // path with no separator between them.
  void RemHolder(const std::string& id, const std::string& path) override {
    Calls.push_back("RemHolder " + id + path);
    if (!id.empty()) return Manager->RemoveHolder(id);
    // Every tab on exactly that folder (a trailing "/" or not).
    for (int i = Manager->Count() - 1; i >= 0; --i) {
      data::TDataHolder* holder = nullptr;
      data::TVirtualFolder* folder = nullptr;
      // Holders without an active folder are skipped; both sides get a trailing slash, so "/tmp/x"
      // and "/tmp/x/" count as the same folder.
      if (Manager->GetHolder(i, holder) && holder->ActiveFolder(folder) &&
          base::WithTrailingSlash(folder->Path()) == base::WithTrailingSlash(path))
        Manager->RemoveHolder(std::string(holder->SC_ID));
    }
  }
  void SwitchMode(std::string_view mode) override {
    Calls.push_back("SwitchMode " + std::string(mode));
  }
  void ShowPropDialog() override { Calls.push_back("ShowPropDialog"); }
  void FilesDelete() override { Calls.push_back("FilesDelete"); }
  void GoBack() override { Calls.push_back("GoBack"); }
  void GoFwrd() override { Calls.push_back("GoFwrd"); }
  void GoUp() override { Calls.push_back("GoUp"); }
  void ClipboardCopy() override { Calls.push_back("ClipboardCopy"); }
  void ClipboardPaste() override { Calls.push_back("ClipboardPaste"); }
  void GoToPath(const std::string& path) override { Calls.push_back("GoToPath " + path); }
  // Always reports that the tabs were removed, without touching the manager.
  bool RemoveTabs() override {
    Calls.push_back("RemoveTabs");
    return true;
  }
  void DuplicateHolder(const std::string& id) override { Calls.push_back("DuplicateHolder " + id); }
  void OpenInNewTab() override { Calls.push_back("OpenInNewTab"); }
  void ClipboardCut() override { Calls.push_back("ClipboardCut"); }
  void FilesRename(bool fromClipboard) override {
    Calls.push_back(fromClipboard ? "FilesRename clipboard" : "FilesRename");
  }
  // Coordinates are joined with a comma, for example "SystemMenu 10,20".
  void SystemMenu(int x, int y) override {
    Calls.push_back("SystemMenu " + std::to_string(x) + "," + std::to_string(y));
  }
  void DialogFolder() override { Calls.push_back("DialogFolder"); }
  void DialogOpenWith() override { Calls.push_back("DialogOpenWith"); }
  void DialogSearchFolder() override { Calls.push_back("DialogSearchFolder"); }
  void FilesSelectAll() override { Calls.push_back("FilesSelectAll"); }
  void CreateFolder() override { Calls.push_back("CreateFolder"); }
  void GroupItems(std::string_view by) override {
    Calls.push_back("GroupItems " + std::string(by));
  }
  void OpenInExplorer() override { Calls.push_back("OpenInExplorer"); }
  void ShowAboutDialog() override { Calls.push_back("ShowAboutDialog"); }
  void ShowSettingsDialog() override { Calls.push_back("ShowSettingsDialog"); }
  void ShowBarItemsDialog(const std::string& controlID) override {
    Calls.push_back("ShowBarItemsDialog " + controlID);
  }
  void ToggleSearch() override { Calls.push_back("ToggleSearch"); }
  // Only the application path is recorded; the second argument is ignored, and the answer is
  // whatever the test put in OpenSelectedResult.
  bool OpenSelected(const std::string& appPath, const std::string&) override {
    Calls.push_back("OpenSelected " + appPath);
    return OpenSelectedResult;
  }
  void Eject() override { Calls.push_back("Eject"); }
  // No key is ever handled here, so callers fall back to their own handling.
  bool RunKey(platform::TVirtualKey, platform::TShiftState) override { return false; }
  void InvalidateGL() override {}
  bool Restoring() const override { return IsRestoring; }
  // Keeps the dragged paths, replacing those of any earlier drag, ignores the byte argument and
  // answers with DragResult.
  platform::TDropEffect StartFileDrag(const std::vector<std::string>& paths, uint8_t) override {
    Dragged = paths;
    return DragResult;
  }
  // Null unless a test sets Pictures.
  ctrl::TSkinBuffer* Skin() override { return Pictures; }
};

// Stands in for the tips, the rename editor and the menu, under their registration names.
class TRoleProbe : public ctrl::TSmartCtrl,
                   public data::TTipRole,
                   public data::TSelectTipRole,
                   public data::TRenameRole,
                   public data::TMenuRole {
  NV_CTRL_CLASS(TRoleProbe, TSmartCtrl)

 public:
  // The journal is shared with the fixture and not owned; every probe writes into it, so one list
  // shows the order of what all probes were asked.
  explicit TRoleProbe(TJournal* journal) : FJournal(journal) {}
  // Prefix of every journal line this probe writes, as in "Listener: event ...".
  std::string Name;
  // Editing() reports this flag; ApplyRename clears it.
  bool IsEditing = false;
  // The item given to the last PopUpFor call.
  data::TItemData* EditedItem = nullptr;
  // Position of the last logged pop-up; ApplyRename and On_Notify leave it unchanged.
  gfx::TPoint At;

  // For a probe named SmartTip, PopUp("hi", 3, 4) writes "SmartTip: tip hi" and sets At to {3, 4}.
  void PopUp(const std::string& text, int x, int y) override { Log("tip " + text, x, y); }
  void PopUp(int count, int64_t size, int x, int y) override {
    Log("select " + std::to_string(count) + " " + std::to_string(size), x, y);
  }
  void PopDown() override {}
  bool Editing() const override { return IsEditing; }
  void ApplyRename() override {
    IsEditing = false;
    FJournal->push_back(Name + ": apply");
  }
  void PopUpFor(data::TItemData& item, int x, int y, const std::string& text) override {
    EditedItem = &item;
    Log("rename " + text, x, y);
  }
  // Every notification the probe receives is journaled as "Name: event <id> <string>", which the
  // manager tests count by prefix.
  void On_Notify(const ctrl::TEventObject& event) override {
    FJournal->push_back(Name + ": event " + event.eoID + " " + event.eoString);
  }
  void PopUpMenu(ctrl::TSmartCtrl*, std::string_view name, int x, int y) override {
    Log("menu " + std::string(name), x, y);
  }
  // Each key is followed by a semicolon: keys {"a", "b"} give "types a;b;".
  void PopUpTypeMenu(const std::vector<std::string>& keys, int x, int y) override {
    std::string all;
    for (const std::string& key : keys) all += key + ";";
    Log("types " + all, x, y);
  }

 private:
  void Log(const std::string& what, int x, int y) {
    At = {x, y};
    FJournal->push_back(Name + ": " + what);
  }
  TJournal* FJournal;
};

class HolderTest : public ::testing::Test {
 protected:
  // Options are reset, the trash moved into its own folder and the path context pointed at App
  // before the settings file is written and the holder manager is registered, so holders created
  // later resolve drives, roots and documents inside the test's folders.
  HolderTest() {
    config::SetOptions(config::TOptions{});
    Backend.Trash.Folder = TrashHome.Path("trash");
    // Tabs on drives, roots and documents resolve inside the test's own folders.
    const config::TPathContext old = *config::PathContext();
    FOldContext = old;
    config::TPathContext context = old;
    context.AppFolder = App.Root();
    config::SetPathContext(context);
    App.File("Data/Settings.NVS", "[General]\n");
    Context.Commands = &View;
    // The holder manager is the first control registered, and both the context and the fake view
    // point at it.
    Manager = Controls.AddControl("HolderManager", Controls.Make<data::THolderManager>());
    Context.Holders = Manager;
    View.Manager = Manager;
  }
  // Controls are cleared first, so holders go while the test's path context is still in place;
  // only then are context and options restored.
  ~HolderTest() override {
    Controls.CM_LIST->Clear();
    config::SetPathContext(FOldContext);
    config::SetOptions(config::TOptions{});
  }

  // A probe registered under Name; under the name of a place of the context it takes that place.
  TRoleProbe& AddProbe(const std::string& name) {
    // Probes are hidden, so they never paint or take the mouse.
    auto probe = ctrl::TSmartCtrl::Create<TRoleProbe>(&Journal);
    probe->Name = name;
    probe->SC_VISIBLE = false;
    TRoleProbe* added = Controls.AddControl(name, std::move(probe));
    // Only these four names take a place of the context; any other name, such as "Listener", is
    // just registered and receives notifications.
    const std::pair<const char*, ctrl::Weak<ctrl::TSmartCtrl> ctrl::TViewContext::*> places[] = {
        {"SmartTip", &ctrl::TViewContext::Tip},
        {"SelectTip", &ctrl::TViewContext::SelectTip},
        {"SmartMenu", &ctrl::TViewContext::Menu},
        {"RenameEdit", &ctrl::TViewContext::Rename}};
    for (const auto& [placeName, place] : places)
      if (name == placeName) Context.*place = added;
    return *added;
  }
  // A browsing tab on Path, active, at the view's size, its folder listed.
  data::TFileHolder& OpenTab(const std::string& path) {
    View.AddFileTab(path, true);
    auto& holder = static_cast<data::TFileHolder&>(*Manager->ActiveHolder());
    // Resizing after activation gives the new active holder the view's size, since only the active
    // holder is sized.
    Controls.Resize(kWidth, kHeight);
    Settle(holder);
    return holder;
  }
  // Waits up to 20 seconds for the folder to stop listing (or for no folder), runs the queued
  // tasks, then arranges the view so item rectangles are laid out; a timeout fails the test but
  // does not stop it.
  void Settle(data::TDataHolder& holder) {
    EXPECT_TRUE(Backend.Loop.RunUntil(
        [&] { return holder.ActiveFolder() == nullptr || !holder.ActiveFolder()->Working(); },
        20000));
    Backend.Loop.RunUntilIdle();
    if (holder.ActiveFolder() != nullptr) holder.ActiveFolder()->View().Arrange();
  }
  // Group headers with the same name are skipped; null when no entry matches. The holder must have
  // an active folder.
  data::TItemData* Named(data::TDataHolder& holder, const std::string& name) const {
    for (const data::TItemPointer& entry : holder.ActiveFolder()->Pointers())
      if (entry.ItemData->ID_FILE_DATA.FD_NAME == name &&
          !entry.ItemData->ClassIs<data::TGroupData>())
        return entry.ItemData;
    return nullptr;
  }
  // Integer halves: a rect from 10 to 21 gives 15.
  static gfx::TPoint Middle(const data::TItemData& item) {
    const gfx::TRect r = item.ItemRect();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Base names of the selected paths, in the order the folder reports them.
  std::vector<std::string> Selected(data::TDataHolder& holder) const {
    std::vector<std::string> names;
    for (const std::string& path : holder.ActiveFolder()->SelectedPaths())
      names.push_back(base::BaseName(path));
    return names;
  }
  std::vector<std::string> HolderIDs() const {
    std::vector<std::string> ids;
    data::TDataHolder* holder = nullptr;
    // Reads holders by index until GetHolder reports no more.
    for (int i = 0; Manager->GetHolder(i, holder); ++i) ids.push_back(holder->SC_ID);
    return ids;
  }

  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 700;
  // A real clock, so waits in RunUntil take actual time.
  platform::headless::THeadlessBackend Backend{platform::headless::TClock::ckReal};
  fstest::TTempFolder App;
  fstest::TTempFolder Tmp;
  fstest::TTempFolder TrashHome;
  TFakeView View;
  ctrl::TViewContext Context;
  // Built on Context, which is declared above it and so constructed first.
  ctrl::TCtrlManager Controls{Context};
  TJournal Journal;
  // Owned by Controls; this pointer stays valid only until the control list is cleared.
  data::THolderManager* Manager = nullptr;

 private:
  config::TPathContext FOldContext;
};

}  // namespace holdertest

/*
 * Maps command names to button makers and builds buttons from parameter strings. Each row of the
 * command table pairs a name with a class name and a maker. Most makers wrap a TCommandSpec whose
 * click action reaches the view through the context's view link, or the controls through its
 * control manager. CreateButton reads "CMD", makes an executable button when the command names an
 * existing path or a table button when a row's name matches, then sets parent, sender and
 * parameters. The table is built once on first use, feeds BarCommandNames, and
 * RegisterButtonMakers makes CreateButton the control factory's fallback.
 */
#include "controls/NV_ButtonManager.h"

#include "config/NV_LocaleManager.h"
#include "config/NV_PathMacros.h"
#include "config/NV_System.h"
#include "controls/NV_ActionButton.h"
#include "controls/NV_CommandButtons.h"
#include "controls/NV_DriveStrip.h"
#include "controls/NV_ExecButton.h"
#include "controls/NV_MenuManager.h"
#include "controls/NV_RecentTabButtons.h"
#include "controls/NV_RecycleBinButton.h"
#include "controls/NV_SmartEdit.h"
#include "controls/NV_SmartWindow.h"
#include "controls/NV_TemplateButtons.h"
#include "ctrl/NV_ControlFactory.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_CtrlManager.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_ViewLink.h"
#include "platform/Dialogs.h"
#include "platform/Trash.h"

namespace controls {

namespace {

using ctrl::TMouseButton;
using TViewCall = std::function<void(data::TViewLink& view)>;

constexpr const char* kDrivesView = "QDrive:\\";

// Runs Left on a left click and Middle on a middle click, on the view's commands.
TClickAction OnView(TViewCall left, TViewCall middle = {}) {
  // Both calls are moved into the closure. A missing view or an unset call makes the click do
  // nothing, and right clicks never act.
  return [left = std::move(left), middle = std::move(middle)](
             TActionButton&, const ctrl::TViewContext& context, TMouseButton mouse, int, int) {
    data::TViewLink* view = context.Commands;
    if (view == nullptr) return;
    if (mouse == TMouseButton::mbLeft && left) left(*view);
    if (mouse == TMouseButton::mbMiddle && middle) middle(*view);
  };
}

TCommandRow Forward(std::string name, std::string className, TViewCall left,
                    TViewCall middle = {}) {
  // The spec is captured by copy, so every button the maker makes gets its own copy of the action.
  TCommandSpec spec{className, OnView(std::move(left), std::move(middle))};
  return {std::move(name), className, [spec] { return TCommandButton::Make(spec); }};
}

TCommandRow Row(std::string name, TCommandSpec spec, bool onBars = true) {
  std::string className = spec.ClassName;
  return {std::move(name), std::move(className), [spec] { return TCommandButton::Make(spec); },
          onBars};
}

// The control that made Button (its tab, editor or window; for a menu entry, what the menu was
// opened for), or none.
ctrl::TSmartCtrl* ParentOf(const TActionButton& button) {
  // A button without parts has no parent.
  const ctrl::TCtrlParts* parts = button.ExistingParts();
  if (parts == nullptr) return nullptr;
  // The sender wins over the parent, and the parent counts only while it is still live.
  if (ctrl::TSmartCtrl* sender = parts->SC_SENDER.Get()) return sender;
  return ctrl::TSmartCtrl::Live(parts->SC_PARENT) ? parts->SC_PARENT : nullptr;
}

// "Name", "Ext" and "Path" (the choices of "GroupValue") stand for the grouping words.
std::string GroupingWord(std::string value) {
  // Example: "Ext" becomes "gmExt"; any other value, "gmNone" included, passes through unchanged.
  if (value == "Name" || value == "Ext" || value == "Path") return "gm" + value;
  return value;
}

std::string DocumentsTarget(const TActionButton& button) {
  const std::string p1 = button.Param("P1");
  // A "P1" that exists is returned in its unresolved form; otherwise the resolved documents folder
  // is returned.
  if (!p1.empty() && config::PathExists(config::ResolvePath(p1), config::TPathKind::pkAny))
    return p1;
  return config::ResolvePath("MyDocuments:\\");
}

void ClearDefaultPath(TActionButton& button) {
  // Both place buttons call this after every click that reaches a view, whichever mouse button it
  // was.
  button.Parts().Parameters->SetParam("ctrl:DefaultPath", "", false);
}

TCommandSpec PlacesComputer() {
  TCommandSpec spec{"TBGoToMyPc", [](TActionButton& button, const ctrl::TViewContext& context,
                                     TMouseButton mouse, int, int) {
                      data::TViewLink* view = context.Commands;
                      if (view == nullptr) return;
                      if (mouse == TMouseButton::mbLeft) view->GoToPath(kDrivesView);
                      if (mouse == TMouseButton::mbMiddle) view->AddFileTab(kDrivesView, true);
                      ClearDefaultPath(button);
                    }};
  spec.ActOnDragCtrl = true;
  spec.DefaultCaption = "My Computer";
  return spec;
}

TCommandSpec PlacesDocuments() {
  TCommandSpec spec{"TBGoToMyDocs", [](TActionButton& button, const ctrl::TViewContext& context,
                                       TMouseButton mouse, int, int) {
                      data::TViewLink* view = context.Commands;
                      if (view == nullptr) return;
                      if (mouse == TMouseButton::mbLeft) view->GoToPath(DocumentsTarget(button));
                      if (mouse == TMouseButton::mbMiddle)
                        view->AddFileTab(DocumentsTarget(button), true);
                      ClearDefaultPath(button);
                    }};
  spec.ActOnDragCtrl = true;
  spec.DefaultCaption = "My Documents";
  return spec;
}

TCommandSpec Navigation(std::string className, TViewCall call) {
  TCommandSpec spec{std::move(className), OnView(std::move(call))};
  spec.ActOnDragEnter = true;
  return spec;
}

TCommandSpec RecycleEmpty() {
  return {"TBRecycleEmpty",
          [](TActionButton&, const ctrl::TViewContext& context, TMouseButton mouse, int, int) {
            // Only a left click asks and empties, but the controls are refreshed on any click that
            // gets here.
            if (mouse == TMouseButton::mbLeft) {
              const std::string text =
                  config::Localized("Messages", "RecycleBin.EmptyConfirm",
                                    "Delete every item in the recycle bin for good?");
              if (platform::TheDialogs().MessageBox(
                      text, config::Localized("Buttons", "RecycleBin.Empty", "Empty Recycle Bin"),
                      platform::TMsgButtons::mbYesNo,
                      platform::TMsgKind::mkQuestion) == platform::TMsgResult::mrYes) {
                std::string error;
                // A failure shows a message only when the trash reported some text.
                if (!platform::TheTrash().Empty(error) && !error.empty())
                  platform::TheDialogs().MessageBox(error, "Norvo", platform::TMsgButtons::mbOk,
                                                    platform::TMsgKind::mkError);
              }
            }
            if (ctrl::TCtrlManager* manager = context.Controls) {
              // The loop runs over a snapshot of weak references; a control whose Get gives none
              // is skipped.
              for (const ctrl::Weak<ctrl::TSmartCtrl>& each : manager->CM_LIST->Snapshot())
                if (ctrl::TSmartCtrl* control = each.Get()) control->Update();
              manager->Notify("FolderChanged");
            }
          }};
}

TCommandSpec ItemRename() {
  return {"TBItemRename",
          [](TActionButton&, const ctrl::TViewContext& context, TMouseButton mouse, int, int) {
            data::TViewLink* view = context.Commands;
            if (view == nullptr) return;
            // A left click renames with false. A middle click renames with true, then closes menus
            // with "MenuPopDown".
            if (mouse == TMouseButton::mbLeft) view->FilesRename(false);
            if (mouse != TMouseButton::mbMiddle) return;
            view->FilesRename(true);
            if (ctrl::TCtrlManager* manager = context.Controls) manager->Notify("MenuPopDown");
          }};
}

TCommandSpec ItemGroup() {
  TCommandSpec spec{"TBItemGroup", [](TActionButton& button, const ctrl::TViewContext& context,
                                      TMouseButton mouse, int, int) {
                      data::TViewLink* view = context.Commands;
                      const std::string by = button.Param("P1");
                      // An empty "P1" groups by name. Example: "P1" of "Path" gives "gmPath".
                      if (view != nullptr && mouse == TMouseButton::mbLeft)
                        view->GroupItems(GroupingWord(by.empty() ? "Name" : by));
                    }};
  spec.DefaultMenu = "ItemGroup";
  return spec;
}

TCommandSpec SystemMenu() {
  return {"TBItemSysMenu",
          [](TActionButton&, const ctrl::TViewContext& context, TMouseButton mouse, int x, int y) {
            data::TViewLink* view = context.Commands;
            if (view != nullptr && mouse == TMouseButton::mbLeft) view->SystemMenu(x, y);
          }};
}

TCommandSpec TabClose() {
  return {"TBTabClose", [](TActionButton& button, const ctrl::TViewContext& context,
                           TMouseButton mouse, int, int) {
            data::TViewLink* view = context.Commands;
            if (view == nullptr || mouse != TMouseButton::mbLeft) return;
            std::string id;
            // The tab closed is the control the button belongs to, or else the active tab. An
            // empty id removes nothing.
            if (ctrl::TSmartCtrl* parent = ParentOf(button))
              id = parent->SC_ID;
            else if (data::TDataHolder* active = ActiveTab(context))
              id = active->SC_ID;
            if (!id.empty()) view->RemHolder(id, "");
          }};
}

TCommandSpec TabClone() {
  return {"TBTabClone", [](TActionButton& button, const ctrl::TViewContext& context,
                           TMouseButton mouse, int, int) {
            data::TViewLink* view = context.Commands;
            ctrl::TSmartCtrl* parent = ParentOf(button);
            // Cloning needs an owning control; unlike closing, it has no active-tab fallback.
            if (view != nullptr && parent != nullptr && mouse == TMouseButton::mbLeft)
              view->DuplicateHolder(parent->SC_ID);
          }};
}

TCommandSpec ShowMenu() {
  return {"TBShowMenu", [](TActionButton& button, const ctrl::TViewContext& context,
                           TMouseButton mouse, int, int) {
            ctrl::TSmartCtrl* parent = ParentOf(button);
            if (parent == nullptr || mouse != TMouseButton::mbLeft) return;
            // The menu is the owner's "Menu" parameter, popped up for the owner rather than for
            // the button.
            const ctrl::TParamValue* menu = parent->Parts().Parameters->FindParam("Menu");
            if (menu != nullptr && !menu->pvString.empty())
              PopUpMenu(context, parent, {menu->pvString});
          }};
}

TCommandSpec MainMenu() {
  return {"TBNorvoMenu", [](TActionButton& button, const ctrl::TViewContext& context,
                            TMouseButton mouse, int, int) {
            // The main menu is popped up for the button itself.
            if (mouse == TMouseButton::mbLeft) PopUpMenu(context, &button, {"MainMenu"});
          }};
}

TCommandSpec About() {
  return {"TBNorvoAbout",
          [](TActionButton&, const ctrl::TViewContext& context, TMouseButton, int, int) {
            // About opens on any mouse button.
            if (data::TViewLink* view = context.Commands) view->ShowAboutDialog();
          }};
}

// Its caption names the control it edits: the command's text, a blank, "P1".
class TControlSettingsButton : public TCommandButton {
 public:
  explicit TControlSettingsButton(TCommandSpec spec) : TCommandButton(std::move(spec)) {}
  void SetParams(std::string_view params) override {
    TCommandButton::SetParams(params);
    // The caption is rebuilt only when the string gives no "Caption", after the base class has set
    // its own. Example: "P1" of "Tabs" gives "Settings of Tabs" when untranslated.
    if (!config::TParamString(std::string(params)).ParamExists("Caption"))
      SetCaption(config::Localized("Buttons", "Control.Settings", "Settings of") + " " +
                 Param("P1"));
  }
};

TCommandRow ControlSettings() {
  TCommandSpec spec{
      "TBControlSettings",
      [](TActionButton& button, const ctrl::TViewContext& context, TMouseButton mouse, int, int) {
        data::TViewLink* view = context.Commands;
        const std::string control = button.Param("P1");
        if (view != nullptr && mouse == TMouseButton::mbLeft && !control.empty())
          view->ShowBarItemsDialog(control);
      }};
  // This row has its own maker so that it creates the subclass from the spec.
  return {"Control.Settings", spec.ClassName, [spec] {
            return std::unique_ptr<TActionButton>(
                ctrl::TSmartCtrl::Create<TControlSettingsButton>(spec));
          }};
}

// An empty action: the button shows, but clicks do nothing.
TCommandSpec Nothing(std::string className) { return {std::move(className), {}}; }

// A command whose class has logic of its own.
template <typename TButton>
TCommandRow Class(std::string name, bool onBars = true) {
  // The class name comes from the class itself, and the maker passes no spec.
  return {std::move(name), TButton::StaticClassName(),
          [] { return ctrl::TSmartCtrl::Create<TButton>(); }, onBars};
}

TCommandSpec RecentTabsClear() {
  return {"TBRecentTabsClear",
          [](TActionButton&, const ctrl::TViewContext&, TMouseButton mouse, int, int) {
            if (mouse == TMouseButton::mbLeft) ClearRecentTabs();
          }};
}

// A command on the line editor that owns the button (its menu's entries).
TCommandSpec TextCommand(std::string className, std::function<void(TSmartEdit& edit)> command) {
  return {std::move(className), [command](TActionButton& button, const ctrl::TViewContext&,
                                          TMouseButton mouse, int, int) {
            // Text commands act only on the editor that owns the button, and only on a left click.
            auto* edit = dynamic_cast<TSmartEdit*>(ParentOf(button));
            if (edit != nullptr && edit->ClassIs<TSmartEdit>() && mouse == TMouseButton::mbLeft)
              command(*edit);
          }};
}

// The one entry of a bar's Ctrl + right-click menu: P1 names the bar, P2 the item it removes.
TCommandSpec RemoveItem() {
  TCommandSpec spec{
      "TBControlRemoveItem",
      [](TActionButton& button, const ctrl::TViewContext& context, TMouseButton mouse, int, int) {
        ctrl::TCtrlManager* manager = context.Controls;
        if (manager == nullptr || mouse != TMouseButton::mbLeft) return;
        // The event carries the bar name and the item as its two strings; Resize follows the
        // notice.
        manager->Notify(
            ctrl::TEventObject("Control.RemoveItem",
                               std::vector<std::string>{button.Param("P1"), button.Param("P2")}));
        manager->Resize();
      }};
  spec.DefaultCaption = "RemoveItem";
  return spec;
}

// The command table, in its order. A command is one row.
std::vector<TCommandRow> MakeCommandTable() {
  using V = data::TViewLink;
  // BarCommandNames lists rows in this order. A false last field keeps a row off that list, while
  // CreateButton still finds it by name.
  return {
      Row("Places.Computer", PlacesComputer()),
      Row("Places.MyDocuments", PlacesDocuments()),
      Class<TBGoToRecycleBin>("Places.RecycleBin"),
      Row("RecycleBin.Empty", RecycleEmpty()),
      Forward("Item.Properties", "TBItemProperties", [](V& v) { v.ShowPropDialog(); }),
      Forward("Item.Copy", "TBItemCopy", [](V& v) { v.ClipboardCopy(); }),
      Forward("Item.Cut", "TBItemCut", [](V& v) { v.ClipboardCut(); }),
      Forward("Item.Delete", "TBItemDelete", [](V& v) { v.FilesDelete(); }),
      Forward("Item.Paste", "TBItemPaste", [](V& v) { v.ClipboardPaste(); }),
      Row("Item.Rename", ItemRename()),
      Row("Item.SysMenu", SystemMenu()),
      Row("Item.Group", ItemGroup()),
      Forward("Item.Group.Name", "TBItemGroupName", [](V& v) { v.GroupItems("gmName"); }),
      Forward("Item.Group.Ext", "TBItemGroupExt", [](V& v) { v.GroupItems("gmExt"); }),
      Forward("Item.Group.Path", "TBItemGroupPath", [](V& v) { v.GroupItems("gmPath"); }),
      Forward("Item.Group.None", "TBItemGroupNone", [](V& v) { v.GroupItems("gmNone"); }),
      Forward("Item.SelectAll", "TBItemSelectAll", [](V& v) { v.FilesSelectAll(); }),
      Forward("Item.InTab", "TBItemInTab", [](V& v) { v.OpenInNewTab(); }),
      Forward("Item.InExplorer", "TBItemInExplorer", [](V& v) { v.OpenInExplorer(); }),
      Row("Navigate.Back", Navigation("TBNavBack", [](V& v) { v.GoBack(); })),
      Row("Navigate.Forward", Navigation("TBNavForward", [](V& v) { v.GoFwrd(); })),
      Row("Navigate.Up", Navigation("TBNavUp", [](V& v) { v.GoUp(); })),
      Forward("Tabs.AddSearch", "TBTabAddSearch", [](V& v) { v.AddSearchTab("", true); }),
      Forward("Tabs.AddFile", "TBTabAddFile", [](V& v) { v.AddFileTab(kDrivesView, true); }),
      Row("Tabs.Close", TabClose()),
      Forward("Tabs.CloseAll", "TBTabCloseAll", [](V& v) { v.RemoveTabs(); }),
      Row("Tabs.Clone", TabClone()),
      Forward("Create.Folder", "TBCreateFolder", [](V& v) { v.CreateFolder(); }),
      Row("Show.Menu", ShowMenu()),
      Row("SmartMenu.Back", Nothing("TBMenuBack")),
      Forward("Search.Toggle", "TBSearchToggle", [](V& v) { v.ToggleSearch(); }),
      Forward("Dialog.SearchBrowse", "TBDialogSearchBrowse", [](V& v) { v.DialogSearchFolder(); }),
      Forward("Dialog.OpenWith", "TBShowOpenWith", [](V& v) { v.DialogOpenWith(); }),
      ControlSettings(),
      Row("Norvo.Menu", MainMenu()),
      Forward("Norvo.Settings", "TBShowSettings", [](V& v) { v.ShowSettingsDialog(); }),
      Row("Norvo.About", About()),
      Row("Text.Copy", TextCommand("TBTextCopy", [](TSmartEdit& edit) { edit.CopyToClipboard(); })),
      Row("Text.Cut", TextCommand("TBTextCut", [](TSmartEdit& edit) { edit.CutToClipboard(); })),
      Row("Text.Paste",
          TextCommand("TBTextPaste", [](TSmartEdit& edit) { edit.PasteFromClipboard(); })),
      Row("Text.Delete", TextCommand("TBTextDelete", [](TSmartEdit& edit) { edit.ClearText(); })),
      Forward("Customize.Folder", "TBShowFolderCustomize", [](V& v) { v.DialogFolder(); }),
      Class<TBRecentTabItem>("Recent.Tabs.Item", false),
      Class<TBRecentTabs>("Recent.Tabs"),
      Row("Recent.Tabs.Clear", RecentTabsClear()),
      Row("Control.RemoveItem", RemoveItem(), false),
      Row("Device.Eject", TCommandSpec{"TBEjectDisk", OnView([](V& v) { v.Eject(); })}, false),
      Class<TBCreateNew>("Create.New", false),
      Class<TBDrives>("Drives", false),
      Class<TBCreateTemplate>("Create.Template", false),
      Row("Int.Window.Close",
          TCommandSpec{
              "TBWindowClose",
              [](TActionButton& button, const ctrl::TViewContext&, TMouseButton, int, int) {
                // Any mouse button closes the window that owns the button.
                if (auto* window = dynamic_cast<TSmartWindow*>(ParentOf(button))) window->Close();
              }},
          false),
  };
}

}  // namespace

const std::vector<TCommandRow>& TButtonManager::CommandTable() {
  // A function-local static builds the table once, on the first call; the language makes that
  // initialization run once across threads.
  static const std::vector<TCommandRow> table = MakeCommandTable();
  return table;
}

std::unique_ptr<TActionButton> TButtonManager::CreateButton(ctrl::TSmartCtrl* sender,
                                                            std::string_view params) {
  const config::TParamString text{std::string(params)};
  const std::string command = text.GetParam("CMD", "");
  // Without "CMD" there is no button.
  if (command.empty()) return nullptr;
  std::unique_ptr<TActionButton> button;
  // A command naming an existing path, such as "/usr/bin/app", becomes an executable button.
  if (config::PathExists(config::ResolvePath(command), config::TPathKind::pkAny))
    button = ctrl::TSmartCtrl::Create<TExecButton>();
  // The loop goes on past a match, and a matching row replaces the executable button, so a table
  // name wins over a file of that name.
  for (const TCommandRow& row : CommandTable())
    if (row.Name == command) button = row.Make();
  if (!button) return nullptr;
  // Sender becomes both parent and sender, so ParentOf finds it on later clicks.
  button->Parts().SC_PARENT = sender;
  button->Parts().SC_SENDER = sender;
  button->SetParams(params);
  return button;
}

bool TButtonManager::CreateButton(ctrl::TSmartCtrl* sender, std::string_view params,
                                  ctrl::TControlList& list) {
  std::unique_ptr<TActionButton> button = CreateButton(sender, params);
  // True only when a button was made and AddControl returned a control.
  return button && list.AddControl(std::move(button)) != nullptr;
}

std::vector<std::string> BarCommandNames() {
  std::vector<std::string> names;
  for (const TCommandRow& row : TButtonManager::CommandTable())
    if (row.OnBars) names.push_back(row.Name);
  // Two names outside the table are appended at the end, after every row on the bars.
  names.push_back("QuickFilter");
  names.push_back("PathEdit");
  return names;
}

void RegisterButtonMakers(ctrl::TControlFactory& factory) {
  factory.SetFallback([](ctrl::TSmartCtrl* sender,
                         const config::TParamString& params) -> std::unique_ptr<ctrl::TSmartCtrl> {
    // The factory's parsed parameters are handed back as their raw string, which CreateButton
    // parses again.
    return TButtonManager::CreateButton(sender, params.PS_STRING);
  });
}

}  // namespace controls

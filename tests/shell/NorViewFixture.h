// The main view on the headless services, started and stopped by each test: a scratch
// application folder (the current folder while the view runs) with its settings file, a scratch
// folder for the files the test browses, and dialogs that write down what the view asks of them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "browse/NV_FolderMonitor.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "controls/NV_ActionButton.h"
#include "controls/NV_ButtonManager.h"
#include "dialogs/NV_DialogMaker.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_HolderManager.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/NV_NorView.h"

namespace viewtest {

constexpr const char* kDrives = data::TFolderMonitor::kDrivesPath;

// Writes down what the view asks of its dialogs, and keeps what the search folders dialog
// would hand back on "Ok".
class TRecordingDialogs : public dialogs::TDialogMaker {
 public:
  TRecordingDialogs(std::vector<std::string>& calls, dialogs::TSearchFoldersModel::TCommit& commit)
      : FCalls(calls), FCommit(commit) {}
  void ShowSettings() override { FCalls.push_back("Settings"); }
  void ShowBarItems(const std::string& controlID) override {
    FCalls.push_back("BarItems " + controlID);
  }
  void ShowSearchFolders(std::vector<std::string>,
                         dialogs::TSearchFoldersModel::TCommit commit) override {
    FCalls.push_back("SearchFolders");
    FCommit = std::move(commit);
  }
  void CloseAll() override { FCalls.push_back("CloseAll"); }

 private:
  std::vector<std::string>& FCalls;
  dialogs::TSearchFoldersModel::TCommit& FCommit;
};

class NorViewTest : public ::testing::Test {
 protected:
  NorViewTest() {
    char old[4096];
    FOldFolder = ::getcwd(old, sizeof old) != nullptr ? old : "/";
    FOldContext = *config::PathContext();
    App.Folder("Data");
    EXPECT_EQ(::chdir(App.Root().c_str()), 0);  // the application folder is the current one
  }
  ~NorViewTest() override {
    Stop();
    EXPECT_EQ(::chdir(FOldFolder.c_str()), 0);
    config::SetPathContext(FOldContext);
    config::SetOptions(config::TOptions{});
  }

  void Settings(const std::string& text) { App.File("Data/Settings.NVS", text); }
  std::string SettingsText() const { return fstest::ReadFile(App.Path("Data/Settings.NVS")); }

  // Starts the view and lets the session timer fire.
  void Start(std::vector<std::string> arguments = {}) {
    View = std::make_unique<shell::TNorView>();
    View->SetDialogMaker(std::make_unique<TRecordingDialogs>(DialogCalls, SearchCommit));
    Window = Backend.CreateMainWindow(*View, 640, 480);
    View->Attach(*Window);
    View->OpenArgumentsAfterSession(std::move(arguments));
    EXPECT_TRUE(Backend.Loop.RunUntil([&] { return !View->SessionPending(); }, 10000));
    Backend.Loop.RunUntilIdle();
  }
  void Stop() {
    if (View) View->Detach();
    View.reset();
    Window.reset();
  }
  data::THolderManager& Manager() const { return *View->HolderManager(); }
  // The folder path of every tab in order, "*" marking the active one.
  std::vector<std::string> Tabs() const {
    std::vector<std::string> tabs;
    data::TDataHolder* holder = nullptr;
    for (int i = 0; Manager().GetHolder(i, holder); ++i) {
      std::string path =
          holder->ActiveFolder() != nullptr ? holder->ActiveFolder()->Path() : "(none)";
      if (Manager().IsActive(*holder)) path = "*" + path;
      tabs.push_back(path);
    }
    return tabs;
  }

  // Clicks a command button of the view made from the item string Params, as a bar would make it.
  void Press(const std::string& params) {
    ctrl::TMadeBy made(View->Controls());
    std::unique_ptr<controls::TActionButton> button =
        controls::TButtonManager::CreateButton(nullptr, params);
    ASSERT_NE(button, nullptr) << params;
    button->Dispatch_MouseUp(platform::TMouseButton::mbLeft, {}, button->SC_POS.X + 2,
                             button->SC_POS.Y + 2);
  }

  std::vector<std::string> DialogCalls;  // what the view asked of its dialogs
  dialogs::TSearchFoldersModel::TCommit SearchCommit;
  platform::headless::THeadlessBackend Backend{platform::headless::TClock::ckReal};
  fstest::TTempFolder App;
  fstest::TTempFolder Tmp;
  std::unique_ptr<shell::TNorView> View;
  std::unique_ptr<platform::headless::THeadlessWindow> Window;

 private:
  std::string FOldFolder;
  config::TPathContext FOldContext;
};

}  // namespace viewtest

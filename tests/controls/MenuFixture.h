// Command buttons and menus in a view context on the headless services: the holders' fixture
// (a fake main view that writes down the commands it is asked for), the buttons made by the
// control factory, a menu and a type manager on files the test writes, and the view's smart
// menu, each in its place of the context.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/NV_ActionButton.h"
#include "controls/NV_ButtonManager.h"
#include "controls/NV_ExtManager.h"
#include "controls/NV_MenuManager.h"
#include "controls/NV_SmartMenu.h"
#include "ctrl/NV_ControlFactory.h"
#include "holders/HolderFixture.h"

namespace menutest {

class MenuTest : public holdertest::HolderTest {
 protected:
  MenuTest() {
    controls::RegisterButtonMakers(ctrl::TControlFactory::Instance());
    Controls.Resize(kWidth, kHeight);
  }
  ~MenuTest() override {
    Controls.CM_LIST->Clear();
    ctrl::TControlFactory::Instance().Clear();
  }

  // Menus and types read from the given texts; the smart menu registered.
  void UseMenus(const std::string& menus, const std::string& types = {}) {
    App.File("Data/Menus.NVS", menus);
    App.File("Data/Types.NVS", types);
    Menus = std::make_unique<controls::TMenuManager>(Context);
    Context.Menus = Menus.get();
    Types = std::make_unique<controls::TExtManager>(Context);
    Context.Types = Types.get();
    if (Menu == nullptr)
      Menu = Controls.AddControl("SmartMenu", Controls.Make<controls::TSmartMenu>());
    Context.Menu = Menu;
    Backend.Loop.RunUntilIdle();
  }

  // A button made for the test's view, as the bars and menus make theirs.
  std::unique_ptr<controls::TActionButton> Make(const std::string& params,
                                                ctrl::TSmartCtrl* sender = nullptr) {
    ctrl::TMadeBy made(Controls);
    return controls::TButtonManager::CreateButton(sender, params);
  }

  // The commands of a level, in order.
  static std::vector<std::string> Commands(const controls::TMenuHolder& holder) {
    std::vector<std::string> commands;
    for (int i = 0; i < holder.EntryCount(); ++i)
      if (controls::TActionButton* button = controls::AsButton(holder.Entry(i))) {
        const std::string p1 = button->Param("P1");
        commands.push_back(button->Command() + (p1.empty() ? "" : "/" + p1));
      }
    return commands;
  }
  std::vector<std::string> Shown() const {
    controls::TMenuHolder* holder = Menu != nullptr ? Menu->Holder() : nullptr;
    return holder != nullptr ? Commands(*holder) : std::vector<std::string>{};
  }
  // Clicks the entry of the level on show whose command is Command.
  void ClickEntry(const std::string& command,
                  ctrl::TMouseButton button = ctrl::TMouseButton::mbLeft) {
    controls::TMenuHolder* holder = Menu->Holder();
    ASSERT_NE(holder, nullptr);
    for (int i = 0; i < holder->EntryCount(); ++i)
      if (controls::TActionButton* entry = controls::AsButton(holder->Entry(i));
          entry && entry->Command() == command) {
        const int x = entry->SC_POS.X + 10, y = entry->SC_POS.Y + entry->SC_HEIGHT / 2;
        Controls.MouseDown(button, {}, x, y);
        Controls.MouseUp(button, {}, x, y);
        return;
      }
    FAIL() << "no entry " << command;
  }

  std::unique_ptr<controls::TMenuManager> Menus;
  std::unique_ptr<controls::TExtManager> Types;
  controls::TSmartMenu* Menu = nullptr;
};

}  // namespace menutest

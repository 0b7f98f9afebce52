// New files from templates: a strip of template buttons (the settings file's "FileTemplates"
// section) whose click copies its template into the active tab's folder as "New <name>", or
// "New <stem> (n)<ext>" when that name is taken by a file or a folder.
#pragma once

#include <string>

#include "controls/NV_ActionButton.h"

namespace controls {

class TBCreateNew : public TActionButton {
  NV_CTRL_CLASS(TBCreateNew, TActionButton)

 public:
  static constexpr int kIconSize = 24;
  static constexpr int kMinHeight = 50;

  void On_Create() override;
  void SetParams(std::string_view params) override;
  void On_Arrange() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_SetHeight(int& value) override;
  void Item_Enter(ctrl::TSmartCtrl* item, int x, int y) override;
  void Item_Leave(ctrl::TSmartCtrl* item, int x, int y) override;

  // Reads the templates anew.
  void LoadItems();
  ctrl::TControlList& ItemsList() const { return *List(0); }

 protected:
  TBCreateNew() = default;

 private:
  std::string FDefaultCaption;
};

class TBCreateTemplate : public TActionButton {
  NV_CTRL_CLASS(TBCreateTemplate, TActionButton)

 public:
  void SetParams(std::string_view params) override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  void LoadImage_Task(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;

 protected:
  TBCreateTemplate() = default;
};

// The free name for a copy of the template Source in Folder: "New " + its name, else "New " +
// its stem + " (n)" + its extension for the first n from 1 on that no file or folder has.
std::string NewFileName(const std::string& folder, const std::string& source);
// Copies Source to that name; the error message when it could not, empty when it could.
std::string CreateFromTemplate(const std::string& folder, const std::string& source,
                               std::string* made = nullptr);

}  // namespace controls

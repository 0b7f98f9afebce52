// The recycle bin button: its icon shows whether the trash holds anything, its badge how many
// items, its caption their size. It opens the trash, its menu empties it, and files dropped on
// it go to the trash (never deleted outright without asking). The trash is asked on a task each
// time a folder changes.
#pragma once

#include <cstdint>
#include <string>

#include "controls/NV_ActionButton.h"
#include "tasks/NV_Reply.h"

namespace controls {

class TBGoToRecycleBin : public TActionButton {
  NV_CTRL_CLASS(TBGoToRecycleBin, TActionButton)

 public:
  static constexpr const char* kFullIcon = "RecycleBin.Full";
  static constexpr const char* kEmptyIcon = "RecycleBin.Empty";
  static constexpr const char* kBadge = "TipBack";
  static constexpr const char* kCountFont = "Files.Count";

  ~TBGoToRecycleBin() override;

  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_SetSkin(ctrl::TSkinBuffer*& value) override;
  void On_Notify(const ctrl::TEventObject& event) override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  ctrl::TSmartCtrl* On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y,
                            ctrl::TDragData& dragData) override;
  void SetParams(std::string_view params) override;
  void On_DrawImage(gfx::TBitmap32& dest, int x, int y, int width, int height) override;
  void LoadImage_Task(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;

  // Asks the trash for its count and size on a task; the answer updates the button.
  void Refresh();
  // Shows Count items of Bytes in all.
  void ShowContents(uint64_t count, uint64_t bytes);

  uint64_t Count() const { return FCount; }
  uint64_t Bytes() const { return FBytes; }
  // The caption: the command's text, with the size in brackets when the trash holds something.
  static std::string CaptionFor(const std::string& base, uint64_t count, uint64_t bytes);

 protected:
  TBGoToRecycleBin() = default;

 private:
  std::string FBaseCaption;
  uint64_t FCount = 0;
  uint64_t FBytes = 0;
  tasks::TGeneration FQueries;
};

}  // namespace controls

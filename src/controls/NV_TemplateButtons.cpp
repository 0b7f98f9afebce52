/*
 * Builds a strip that offers file templates and copies a chosen template into the folder of the
 * active browsing tab. TBCreateNew fills its item list from the settings file's "FileTemplates"
 * section through the control manager. It lays the items out as rows of 24-pixel icons under its
 * own icon and caption, and shows the hovered item's caption in place of its own. Each
 * TBCreateTemplate turns its "P1" path into a "Source" parameter and uses that file's picture as
 * its icon when the picture loads. On release, it calls CreateFromTemplate, which reads the
 * template once and writes it under the first free name from NewFileName; any failure is shown in
 * a message box.
 */
#include "controls/NV_TemplateButtons.h"

#include <sys/stat.h>

#include "base/FileIo.h"
#include "base/Path.h"
#include "browse/NV_PictureLoader.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_PathMacros.h"
#include "config/NV_System.h"
#include "controls/NV_CommandButtons.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_FileHolder.h"
#include "platform/Dialogs.h"

namespace controls {

namespace {

// Strip layout in pixels: items start kFirstX and kFirstY from the strip's corner, sit kGap apart
// in a row, and rows step by the icon size plus kRowGap.
constexpr int kFirstX = 18;
constexpr int kFirstY = 25;
constexpr int kGap = 4;
constexpr int kRowGap = 6;
constexpr int kRowHeight = 32;
constexpr int kStripPadding = 17;
constexpr int kCaptionLeft = 28;
constexpr int kCaptionHeight = 23;
constexpr int kPictureSize = 128;
// 256 << 20 is 268,435,456 bytes, the size limit passed to ReadWholeFile for a template.
constexpr int64_t kLargestTemplate = int64_t{256} << 20;

// lstat does not follow symbolic links, so a link counts as taken even when its target is missing,
// and so does any existing file or folder.
bool Taken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The folder of the active browsing tab, or empty.
std::string ActiveFolderPath(const ctrl::TViewContext& context) {
  data::TDataHolder* tab = ActiveTab(context);
  // Only a tab whose class is the file holder's class has a folder here; any other holder gives an
  // empty path.
  if (tab == nullptr || tab->ClassName() != std::string_view(data::TFileHolder::StaticClassName()))
    return {};
  data::TVirtualFolder* folder = tab->ActiveFolder();
  // The folder must exist on disk as a folder, so a virtual location without a real directory
  // gives an empty path.
  if (folder == nullptr || !config::PathExists(folder->Path(), config::TPathKind::pkFolder))
    return {};
  return folder->Path();
}

}  // namespace

// With NameExtension giving ".txt" for "Letter.txt" and a folder "/d", the names tried are "/d/New
// Letter.txt", then "/d/New Letter (1).txt", "/d/New Letter (2).txt" and so on.
std::string NewFileName(const std::string& folder, const std::string& source) {
  const std::string name = base::BaseName(source);
  const std::string first = base::WithTrailingSlash(folder) + "New " + name;
  if (!Taken(first)) return first;
  const std::string extension = config::NameExtension(name);
  const std::string stem = name.substr(0, name.size() - extension.size());
  // There is no upper bound: the count rises until Taken reports a free name.
  for (int n = 1;; ++n) {
    const std::string candidate = base::WithTrailingSlash(folder) + "New " + stem + " (" +
                                  std::to_string(n) + ")" + extension;
    if (!Taken(candidate)) return candidate;
  }
}

std::string CreateFromTemplate(const std::string& folder, const std::string& source,
                               std::string* made) {
  std::string bytes;
  // The template is read in full once, before any name is chosen, so every retry writes the same
  // bytes.
  const base::TReadResult read = base::ReadWholeFile(source, bytes, kLargestTemplate);
  if (!read) return source + ": " + read.Message();
  // Another program may take the name between the choice and the write: then the next one.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A name taken since the last attempt now fails Taken, so each attempt asks for the next free
    // name.
    const std::string target = NewFileName(folder, source);
    const base::TWriteResult written = base::WriteNewFile(target, bytes);
    if (written) {
      if (made != nullptr) *made = target;
      return {};
    }
    // Only EEXIST leads to a retry; any other write error ends the call with that target's
    // message.
    if (written.Errno != EEXIST) return target + ": " + written.Message();
  }
  // This is reached after 100 attempts that each found their name taken at write time.
  return folder + ": no free name";
}

// ---- The strip ---------------------------------------------------------------------------------

void TBCreateNew::On_Create() {
  TActionButton::On_Create();
  // ItemsList() dereferences List(0) without a check, so this list must exist before SetParams
  // calls LoadItems.
  AddList("ItemsList");
}

void TBCreateNew::SetParams(std::string_view params) {
  TActionButton::SetParams(params);
  // With empty parameters only the base setup runs: no caption and no templates.
  if (params.empty()) return;
  // Kept so that Item_Leave can restore it after a hovered item's caption has been shown.
  FDefaultCaption = config::Localized("Buttons", "Create.New", "Create:");
  SetCaption(FDefaultCaption);
  LoadItems();
}

void TBCreateNew::LoadItems() {
  // Clearing first lets repeated loads replace the items instead of adding to them; LoadControls
  // creates one control per entry of the section, using the entry's key as its ID.
  ItemsList().Clear();
  if (ctrl::TCtrlManager* manager = Context().Controls)
    manager->LoadControls(this, "FileTemplates", ItemsList());
  // Lays the new items out and recomputes the strip's height.
  On_Arrange();
}

void TBCreateNew::On_SetHeight(int& value) {
  value = std::max(value, kMinHeight);
  TActionButton::On_SetHeight(value);
}

void TBCreateNew::On_Arrange() {
  TActionButton::On_Arrange();
  // The strip's own icon and caption share its first line; the templates run below.
  AB_RECT_ICON.SetRect(SC_POS.X + 2, SC_POS.Y + 2, kCaptionHeight - 4, kCaptionHeight - 4);
  AB_RECT_TEXT.SetRect(Parts().SC_RECT_MAIN.Left() + kCaptionLeft, SC_POS.Y,
                       SC_POS.X + SC_WIDTH - 2, SC_POS.Y + kCaptionHeight, false);
  // rows starts at 1, so a strip without items still has the height of one row.
  int x = SC_POS.X + kFirstX, y = SC_POS.Y + kFirstY, rows = 1;
  for (int i = 0; i < ItemsList().Count(); ++i) {
    ctrl::TSmartCtrl* item = ItemsList().Control(i);
    // Dead items are skipped without moving x, so they leave no gap.
    if (!ctrl::TSmartCtrl::Live(item)) continue;
    // A row breaks when the next icon would reach the right edge, but never before a row's first
    // icon. With SC_WIDTH 100, icons go at x offsets 18, 46 and 74; the next would be at 102, and
    // 102 + 24 >= 100, so it starts a new row.
    if (x + kIconSize >= SC_POS.X + SC_WIDTH && x > SC_POS.X + kFirstX) {
      x = SC_POS.X + kFirstX;
      y += kIconSize + kRowGap;
      ++rows;
    }
    item->SC_WIDTH = kIconSize;
    item->SC_HEIGHT = kIconSize;
    if (TActionButton* button = AsButton(item)) button->SetStyle(dsIcon);
    item->SetPosition({x, y});
    x += kIconSize + kGap;
  }
  // One row gives 1 * 32 + 17 = 49, which is raised to 50; two rows give 81.
  SC_HEIGHT = std::max(rows * kRowHeight + kStripPadding, kMinHeight);
}

void TBCreateNew::On_Paint(gfx::TBitmap32& target) {
  // The base paint draws the strip in the tile style whatever style is set, and the saved style is
  // put back afterwards.
  const TDrawStyle style = AB_STYLE;
  AB_STYLE = dsTile;  // background, icon and caption on the first line, whoever holds the strip
  TActionButton::On_Paint(target);
  AB_STYLE = style;
  // Items are drawn only as their images, at the positions On_Arrange gave them.
  for (int i = 0; i < ItemsList().Count(); ++i)
    if (TActionButton* item = AsButton(ItemsList().Control(i)))
      item->On_DrawImage(target, item->SC_POS.X, item->SC_POS.Y, kIconSize, kIconSize);
}

void TBCreateNew::Item_Enter(ctrl::TSmartCtrl* item, int x, int y) {
  TActionButton::Item_Enter(item, x, y);
  // While an item is hovered, the strip's caption shows that item's caption.
  if (TActionButton* button = AsButton(item)) SetCaption(button->Caption());
  ReDraw();
}

void TBCreateNew::Item_Leave(ctrl::TSmartCtrl* item, int x, int y) {
  TActionButton::Item_Leave(item, x, y);
  SetCaption(FDefaultCaption);
  ReDraw();
}

// ---- One template
// ----------------------------------------------------------------------------------

void TBCreateTemplate::SetParams(std::string_view params) {
  TActionButton::SetParams(params);
  if (params.empty()) return;
  // The caption is looked up under the button's ID in the "FileTemplates" section, with the ID
  // itself as the default.
  SetCaption(config::Localized("FileTemplates", SC_ID, SC_ID));
  // The path macros in P1 are expanded once here; On_MouseUp reads the result back as "Source".
  const std::string source = config::ResolvePath(Param("P1"));
  Parts().Parameters->SetParam("Source", std::string_view(source), true);
}

void TBCreateTemplate::LoadImage_Task(const ctrl::TThemeRequest& request,
                                      ctrl::TThemeResult& theme) {
  // The base class loads the theme's images first, so the theme's icon remains whenever the file's
  // picture cannot be used.
  TActionButton::LoadImage_Task(request, theme);
  // The template file's own picture, when it is there, in place of the theme's.
  const std::string source = request.Path(IconSource(request).P1);
  gfx::TBitmap32 picture;
  // A missing file or a failed load returns early and leaves the theme's icon in place.
  if (!config::PathExists(source, config::TPathKind::pkFile) ||
      data::LoadPicture(source, picture, kPictureSize, false, kPictureSize) ==
          data::TPictureLoad::plFailed)
    return;
  // The picture is stretched proportionally into the icon slot.
  config::TResizeParams proportional;
  proportional.ResizeType = config::TResizeMode::rmStretchProp;
  theme.AddImage(kIconID, std::move(picture), proportional);
}

ctrl::TSmartCtrl* TBCreateTemplate::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                               int x, int y) {
  // The base handler may destroy this button. The weak reference shows that, and the method then
  // returns before it touches any member.
  ctrl::Weak<TSmartCtrl> life(this);
  ctrl::TSmartCtrl* handled = TActionButton::On_MouseUp(button, shift, x, y);
  if (life.Get() == nullptr) return handled;
  const std::string folder = ActiveFolderPath(Context());
  const std::string source = Param("Source");
  // Nothing is created when there is no file-holder tab with an existing folder, or when the
  // template file is gone.
  if (folder.empty() || !config::PathExists(source, config::TPathKind::pkFile)) return handled;
  const std::string error = CreateFromTemplate(folder, source);
  if (!error.empty())
    platform::TheDialogs().MessageBox(
        config::Localized("Messages", "CanNotCreate", "Can not create: ") + error, "Norvo",
        platform::TMsgButtons::mbOk, platform::TMsgKind::mkError);
  return handled;
}

}  // namespace controls

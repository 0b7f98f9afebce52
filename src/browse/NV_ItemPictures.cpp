/*
 * Fills a skin buffer with the background pictures of items, group headers and the selection tip,
 * each stored under its skin name, plus the tip's text font and the mark for recent entries. A
 * constant table pairs each skin name with a theme section, the entry holding its resize
 * parameters, and its picture path. LoadItemPictures walks the table in order, reads each row's
 * parameters from the control theme data, then loads the image with them.
 */
#include "browse/NV_ItemPictures.h"

#include "config/NV_Entries.h"
#include "config/NV_PathMacros.h"
#include "ctrl/NV_SkinBuffer.h"

namespace data {

namespace {

// Skin name, theme section and entry of its resize parameters, picture file.
struct TItemPicture {
  const char* Skin;
  const char* Section;
  const char* Entry;
  const char* File;
};

// Rows load in this order; only the last row reads from the SelectTip section rather than
// FileHolder.
constexpr TItemPicture kItemPictures[] = {
    {"ItemNormalBack", "FileHolder", "Image(Item.Normal)",
     "ControlThemePath:\\Items\\ItemNormalBack.png"},
    {"ItemHotBack", "FileHolder", "Image(Item.Hot)", "ControlThemePath:\\Items\\ItemHotBack.png"},
    {"ItemSelBack", "FileHolder", "Image(Item.Selected)",
     "ControlThemePath:\\Items\\ItemSelBack.png"},
    {"ItemHotSelBack", "FileHolder", "Image(Item.HotSelected)",
     "ControlThemePath:\\Items\\ItemHotSelBack.png"},
    {"ItemFocusBack", "FileHolder", "Image(Item.Focus)",
     "ControlThemePath:\\Items\\ItemFocusBack.png"},
    {"GroupNormalBack", "FileHolder", "Image(Group.Normal)",
     "ControlThemePath:\\Items\\GroupNormalBack.png"},
    {"GroupHotBack", "FileHolder", "Image(Group.Hot)",
     "ControlThemePath:\\Items\\GroupHotBack.png"},
    {"GroupSelBack", "FileHolder", "Image(Group.Selected)",
     "ControlThemePath:\\Items\\GroupSelBack.png"},
    {"GroupHotSelBack", "FileHolder", "Image(Group.HotSelected)",
     "ControlThemePath:\\Items\\GroupHotSelBack.png"},
    {"SelectTipBack", "SelectTip", "Image(Background)",
     "ControlThemePath:\\SelectTip\\Background.png"},
};

// The theme data source used for every resize-parameter and font lookup below.
constexpr const char* kThemeData = "ControlTheme:\\";

}  // namespace

void LoadItemPictures(ctrl::TSkinBuffer& skin) {
  for (const TItemPicture& picture : kItemPictures) {
    // Declared inside the loop, so each picture starts from fresh parameters and none carry over
    // from the previous row.
    config::TResizeParams params;
    config::LoadResizeParams(kThemeData, picture.Section, picture.Entry, "", params);
    // ResolvePath expands the ControlThemePath macro in the file path before the image is loaded.
    skin.LoadImage(picture.Skin, config::ResolvePath(picture.File), params);
  }
  // The quoted font description (Calibri, black, size 11, bold) goes with the SelectTip section's
  // Text.Normal entry.
  skin.LoadFont("Tip.Text.Normal", kThemeData, "SelectTip", "Text.Normal",
                "Name(Calibri), Color($000000), Size(11), Bold(1)");
  // The mark of a recent entry is drawn as it is.
  skin.LoadImage("ItemNew", config::ResolvePath("ControlThemePath:\\Items\\ItemNew.png"),
                 config::TResizeParams{});
}

}  // namespace data

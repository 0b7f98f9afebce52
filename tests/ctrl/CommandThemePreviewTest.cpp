// Checks the default button theme and the control theme's menu, bar and tab strip pictures the
// build puts into build/Data/, and lays them out for a person to look at: every command icon at
// 64, 24 and 16 pixels, then a window's worth of tab strip, bars, menu and a skinned window at
// their usual sizes, into build/command-theme-preview.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/NV_Entries.h"
#include "config/NV_Ini.h"
#include "ctrl/NV_SkinBuffer.h"
#include "gfx/Draw.h"
#include "gfx/Picture.h"
#include "gfx/PngCodec.h"
#include "gfx/Text.h"

using namespace ctrl;

namespace {

// The macro comes from the build, so every path below points into the build's own Data folder.
const std::string kApp = NORVO_APP_FOLDER;  // the build folder is an application folder
const std::string kTheme = kApp + "/Data/Themes/Controls/Default/";
const std::string kThemeData = kTheme + "ThemeData.NVS";
const std::string kButtons = kApp + "/Data/Themes/Buttons/Default/";
// The recycle bin has its own folder, holding its two state pictures, the count badge and a
// Theme.nvs of its entries.
const std::string kBin = kButtons + "Places.RecycleBin/";

// Every command a user can meet on a bar, in a menu or on a window.
const char* const kCommands[] = {
    "Places.Computer",
    "Places.MyDocuments",
    "RecycleBin.Empty",
    "Item.Properties",
    "Item.Copy",
    "Item.Cut",
    "Item.Delete",
    "Item.Paste",
    "Item.Rename",
    "Item.SysMenu",
    "Item.Group",
    "Item.Group.Name",
    "Item.Group.Ext",
    "Item.Group.Path",
    "Item.Group.None",
    "Item.SelectAll",
    "Item.InTab",
    "Item.InExplorer",
    "Navigate.Back",
    "Navigate.Forward",
    "Navigate.Up",
    "Tabs.AddSearch",
    "Tabs.AddFile",
    "Tabs.Close",
    "Tabs.CloseAll",
    "Tabs.Clone",
    "Create.Folder",
    "Show.Menu",
    "SmartMenu.Back",
    "Search.Toggle",
    "Dialog.SearchBrowse",
    "Dialog.OpenWith",
    "Control.Settings",
    "Norvo.Menu",
    "Norvo.Settings",
    "Norvo.About",
    "Text.Copy",
    "Text.Cut",
    "Text.Paste",
    "Text.Delete",
    "Customize.Folder",
    "Recent.Tabs",
    "Recent.Tabs.Clear",
    "Control.RemoveItem",
    "Device.Eject",
    "Create.New",
    "Drives",
    "Int.Window.Close",
};

// The order matters: the preview grid puts file i in column i % 10 of row i / 10. The list
// therefore fits the six icon rows only while it holds at most 60 files. Both folders hold a
// RecycleBin.Empty.png.
std::vector<std::string> IconFiles() {
  std::vector<std::string> files;
  for (const char* command : kCommands) files.push_back(kButtons + command + ".png");
  files.push_back(kBin + "RecycleBin.Empty.png");
  files.push_back(kBin + "RecycleBin.Full.png");
  return files;
}

// Colours can be written as 0xAARRGGBB literals. The two constants are the exact divider and band
// colours the pixel checks at the end expect the theme to produce.
constexpr gfx::TColor32 Argb(uint32_t argb) { return gfx::Color32FromArgb(argb); }
const gfx::TColor32 kDivider = Argb(0xFFE3E6EB);
const gfx::TColor32 kBand = Argb(0xFFF5F6F8);

// Only the mode is set and every other field keeps its default, so an icon fills whatever box it
// is drawn into.
config::TResizeParams Stretch() {
  config::TResizeParams params;
  params.ResizeType = config::TResizeMode::rmStretch;
  return params;
}

// A picture of the control theme, loaded as its control loads it: with the resize parameters of
// its entry.
struct TPicture {
  const char* Skin;
  const char* Section;
  const char* Entry;
  const char* File;
};

const TPicture kPictures[] = {
    {"MenuBack", "SmartMenu", "Image(Background)", "SmartMenu/ControlBack.png"},
    {"MenuHot", "SmartMenu", "Image(Item.Back)", "SmartMenu/ItemBack.png"},
    {"SubMenu", "SmartMenu", "Image(Item.Menu)", "SmartMenu/SubMenu.png"},
    {"QuickBack", "QuickBar", "Image(Background)", "QuickBar/ControlBack.png"},
    {"QuickHot", "QuickBar", "Image(Item.Back)", "QuickBar/ItemBack.png"},
    {"PathBack", "PathBar", "Image(Background)", "PathBar/ControlBack.png"},
    {"PathHot", "PathBar", "Image(Item.Back)", "PathBar/ItemBack.png"},
    {"PathHot2", "PathBar", "Image(Item.Back2)", "PathBar/ItemBack2.png"},
    {"ActionBack", "ActionBar", "Image(Background)", "ActionBar/ControlBack.png"},
    {"ActionHot", "ActionBar", "Image(Item.Back)", "ActionBar/ItemBack.png"},
    {"TabsBack", "SmartTabs", "Image(Background)", "SmartTabs/ControlBack.png"},
    {"TabNormal", "SmartTabs", "Image(Tab.Normal)", "SmartTabs/TabNormal.png"},
    {"TabHot", "SmartTabs", "Image(Tab.Hot)", "SmartTabs/TabHot.png"},
    {"TabActive", "SmartTabs", "Image(Tab.Active)", "SmartTabs/TabActive.png"},
    {"TabHotActive", "SmartTabs", "Image(Tab.HotActive)", "SmartTabs/TabHotActive.png"},
    {"TabButtonNormal", "SmartTabs", "Image(Button.Normal)", "SmartTabs/ButtonNormal.png"},
    {"TabButtonHot", "SmartTabs", "Image(Button.Hot)", "SmartTabs/ButtonHot.png"},
    {"WindowBack", "SmartWindow", "Image(Background)", "SmartWindow/ControlBack.png"},
    {"WindowClose", "SmartWindow", "Image(Button.Close)", "SmartWindow/Button.Close.png"},
};

// The tab strip's own glyphs, drawn proportionally into the icon box.
const char* const kTabGlyphs[] = {"FileTab", "SearchTab", "NewTab"};

struct TWorkArea {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// Fills the four margins of the named entry, Image(Background) unless another is given. The mock
// bars use these margins to place their items inside the picture's border.
TWorkArea WorkArea(const char* section, const char* entry = "Image(Background)") {
  TWorkArea area;
  config::LoadWorkArea(area.Left, area.Top, area.Right, area.Bottom, kThemeData, section, entry,
                       "");
  return area;
}

void UseFont(gfx::TBitmap32& canvas, const std::string& file, const char* section,
             const char* name) {
  // The font is reset before loading, so a field the entry does not set is not carried over from
  // an earlier font, such as the bold menu title.
  canvas.Font() = gfx::TFont32();
  config::LoadFontEntry(canvas.Font(), file, section, name, "");
}

}  // namespace

// Every icon must be 64 x 64 and have over 100 near-opaque pixels (alpha above 200). No visible
// pixel may lie in the outer 6-pixel frame, and no opaque pixel's red may exceed its blue by more
// than 24.
TEST(CommandThemePreview, EveryCommandHasItsOwnIconOnAClearGround) {
  std::map<std::vector<gfx::TColor32>, std::string> seen;
  for (const std::string& file : IconFiles()) {
    SCOPED_TRACE(file);
    gfx::TBitmap32 icon;
    const gfx::TPictureResult loaded = gfx::LoadPictureFile(file, icon);
    ASSERT_TRUE(loaded) << loaded.Message;
    ASSERT_EQ(icon.Width(), 64);
    ASSERT_EQ(icon.Height(), 64);
    int ink = 0, margin = 0, reddish = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const gfx::TColor32 c = icon.Pixel(x, y);
        if (gfx::AlphaOf(c) > 200) ++ink;
        // Bars draw the icon over the whole button: the glyph keeps clear of the edge.
        if ((x < 6 || y < 6 || x >= 58 || y >= 58) && gfx::AlphaOf(c) != 0) ++margin;
        // The only colour of the icons is the blue accent and its tints.
        if (gfx::AlphaOf(c) > 200 && gfx::RedOf(c) > gfx::BlueOf(c) + 24) ++reddish;
      }
    EXPECT_GT(ink, 100) << "too faint to read when scaled down";
    EXPECT_EQ(margin, 0) << "the glyph reaches into the 6-pixel margin";
    EXPECT_EQ(reddish, 0) << "colour channels out of order";
    // Copying 64 * 64 pixels is within bounds only because of the size asserts above.
    std::vector<gfx::TColor32> pixels(icon.Bits(), icon.Bits() + 64 * 64);
    // The map is keyed by the full pixel contents, so emplace fails for a picture identical to an
    // earlier one. other then points at that earlier file, whose name goes into the failure
    // message.
    const auto [other, inserted] = seen.emplace(std::move(pixels), file);
    EXPECT_TRUE(inserted) << "the same picture as " << other->second;
  }
}

// The buttons theme must be named Default. Each of the bin's three pictures needs an entry in its
// Theme.nvs and must load, with stretch as the default draw mode. A negative LoadImage result
// fails the test. The image must not be left loading, because the badge check draws it at once.
TEST(CommandThemePreview, RecycleBinFolderHasItsPicturesEntriesAndFont) {
  EXPECT_EQ(config::IniReadString(kButtons + "ThemeData.NVS", "About", "Name", ""), "Default");
  TSkinBuffer skin;
  for (const char* name : {"RecycleBin.Full", "RecycleBin.Empty", "TipBack"}) {
    SCOPED_TRACE(name);
    const std::string key = std::string("Image(") + name + ")";
    ASSERT_FALSE(config::IniReadString(kBin + "Theme.nvs", "Theme", key, "").empty());
    config::TResizeParams params;
    config::LoadResizeParams(kBin + "Theme.nvs", "Theme", key, "DrawMode(stretch)", params);
    ASSERT_GE(skin.LoadImage(name, kBin + name + ".png", params), 0);
    ASSERT_FALSE(skin.GetImageData(name)->IMD_LOADING);
  }
  // The badge is drawn into 15 x 16 pixels: an accent pill ringed in white, clear outside.
  gfx::TBitmap32 canvas(31, 32);
  // The red ground shows through wherever the badge is clear. The pixel at 4, 4 lies outside the
  // 15 x 16 box at 8, 8, so it must still be exactly that red.
  canvas.Clear(gfx::Color32(200, 0, 0));
  skin.DrawImage("TipBack", canvas, gfx::Bounds(8, 8, 15, 16), true);
  // Pixel 15, 16 lies inside the badge and must be strongly blue. Pixel 15, 8 lies on its top row
  // and must be near white in all three channels.
  const gfx::TColor32 middle = canvas.Pixel(15, 16);
  EXPECT_GT(gfx::BlueOf(middle), gfx::RedOf(middle) + 100);
  const gfx::TColor32 ring = canvas.Pixel(15, 8);  // the top edge
  EXPECT_GT(std::min({gfx::RedOf(ring), gfx::GreenOf(ring), gfx::BlueOf(ring)}), 235);
  EXPECT_EQ(canvas.Pixel(4, 4), gfx::Color32(200, 0, 0));
  gfx::TFont32 count;
  config::LoadFontEntry(count, kBin + "Theme.nvs", "Theme", "Files.Count", "");
  EXPECT_EQ(count.Color, 0xFFFFFF);  // white figures on the accent
}

TEST(CommandThemePreview, MenuBarsAndTabsDrawAtTheirSizes) {
  TSkinBuffer skin;
  // Each control theme picture needs its entry and must load with that entry's parameters. For
  // rmFull pictures, the left plus right margins, and the top plus bottom margins, must each stay
  // below the source's size.
  for (const TPicture& p : kPictures) {
    SCOPED_TRACE(p.File);
    ASSERT_FALSE(config::IniReadString(kThemeData, p.Section, p.Entry, "").empty())
        << "no entry " << p.Entry;
    config::TResizeParams params;
    config::LoadResizeParams(kThemeData, p.Section, p.Entry, "", params);
    ASSERT_GE(skin.LoadImage(p.Skin, kTheme + p.File, params), 0);
    const TImageData* image = skin.GetImageData(p.Skin);
    ASSERT_FALSE(image->IMD_LOADING);
    if (params.ResizeType == config::TResizeMode::rmFull) {  // the corners never overlap
      EXPECT_LT(params.MarginLeft + params.MarginRight, image->IMD_Source.Width());
      EXPECT_LT(params.MarginTop + params.MarginBottom, image->IMD_Source.Height());
    }
  }
  // The tab glyphs are registered under their own names so the tab table below can refer to them.
  for (const char* glyph : kTabGlyphs) {
    config::TResizeParams prop;
    prop.ResizeType = config::TResizeMode::rmStretchProp;
    ASSERT_GE(skin.LoadImage(glyph, kTheme + "SmartTabs/" + glyph + ".png", prop), 0) << glyph;
  }
  TSkinBuffer icons;
  // Ids are file stems, except that the bin folder's files get a "Bin." prefix. Without it, the
  // two RecycleBin.Empty pictures would share one id in this buffer.
  for (const std::string& file : IconFiles()) {
    const std::string name = std::filesystem::path(file).stem().string();
    const std::string id =
        file.find("Places.RecycleBin") != std::string::npos ? "Bin." + name : name;
    ASSERT_GE(icons.LoadImage(id, file, Stretch()), 0) << file;
  }
  ASSERT_GE(icons.LoadImage("TipBack", kBin + "TipBack.png", Stretch()), 0);

  // The canvas is ten 104-pixel cells wide (1040). It is 6 * 100 + 10 + 440 = 1050 high: the icon
  // rows, a 10-pixel gap, then the 440-pixel mock window.
  constexpr int kW = 1040, kCell = 104, kIconRows = 6, kMock = 440;
  gfx::TBitmap32 canvas(kW, kIconRows * 100 + 10 + kMock);
  canvas.Clear(gfx::clWhite32);

  // Every icon at 64, 24 and 16 pixels, the small ones also on the hover tint.
  const std::vector<std::string> files = IconFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = std::filesystem::path(files[i]).stem().string();
    const std::string id =
        files[i].find("Places.RecycleBin") != std::string::npos ? "Bin." + name : name;
    // For example, i = 23 gives x = 312 and y = 200. Within its cell, the 16-pixel icon at +78
    // sits centred under the 24-pixel one at +74, since 74 + (24 - 16) / 2 = 78. The hover tint at
    // +72, +52 is 28 wide, so the 24-pixel icon drawn over it at +74, +54 has a 2-pixel rim. The
    // name goes in the 16 pixels below, starting at +80 of each 100-pixel row.
    const int x = int(i % 10) * kCell, y = int(i / 10) * 100;
    icons.DrawImage(id, canvas, x + 4, y + 4, 64, 64, true);
    icons.DrawImage(id, canvas, x + 74, y + 4, 24, 24, true);
    icons.DrawImage(id, canvas, x + 78, y + 32, 16, 16, true);
    skin.DrawImage("QuickHot", canvas, gfx::Bounds(x + 72, y + 52, 28, 28), true);
    icons.DrawImage(id, canvas, x + 74, y + 54, 24, 24, true);
    canvas.Font() = gfx::TFont32();
    canvas.Font().Size = 7;
    canvas.Font().Color = 0x6B6B6B;
    gfx::TextRect(canvas, gfx::Bounds(x + 2, y + 80, kCell - 4, 16), name,
                  {gfx::TTextAlign::taLeft, true, true});
  }

  // A window: tab strip, quick bar, action bar, path bar, an open menu and a skinned window.
  const int top = kIconRows * 100 + 10;
  // A 2-pixel grey rule just above the mock separates it from the icon grid.
  gfx::FillRect(canvas, gfx::Bounds(0, top - 2, kW, 2), Argb(0xFF808080));

  const int stripH = 28;
  skin.DrawImage("TabsBack", canvas, gfx::Bounds(0, top, kW, stripH), true);
  const TWorkArea strip = WorkArea("SmartTabs");
  // The tabs sit inside the strip's background work area, so their height is the 28 pixels less
  // the top and bottom margins.
  const int tabY = top + strip.Top, tabH = stripH - strip.Top - strip.Bottom;
  struct TTab {
    const char* Skin;
    const char* Font;
    const char* Glyph;
    const char* Caption;
    int Width;
  };
  const TTab tabs[] = {{"TabActive", "Tab.Active", "FileTab", "Documents", 150},
                       {"TabHot", "Tab.Hot", "FileTab", "Downloads", 150},
                       {"TabNormal", "Tab.Normal", "FileTab", "Quick Drive", 150},
                       {"TabNormal", "Tab.Normal", "FileTab", "Holiday photos of the summer", 150},
                       {"TabHot", "Tab.Hot", "NewTab", "", 26}};
  int tabX = strip.Left;
  for (const TTab& tab : tabs) {
    skin.DrawImage(tab.Skin, canvas, gfx::Bounds(tabX, tabY, tab.Width, tabH), true);
    // The glyph box is square and at most 4 pixels smaller than either side of the tab. This keeps
    // the 26-pixel new tab's glyph inside it.
    const int box = std::min(tabH - 4, tab.Width - 4);
    skin.DrawImage(tab.Glyph, canvas, gfx::Bounds(tabX + 2, tabY + 2, box, box), true, true);
    // Only tabs with a caption get text, placed between the glyph (plus 4 pixels) and 2 pixels
    // short of the tab's right end.
    if (*tab.Caption) {
      UseFont(canvas, kThemeData, "SmartTabs", tab.Font);
      gfx::TextRect(canvas, gfx::Rect(tabX + 2 + box + 4, tabY, tabX + tab.Width - 2, tabY + tabH),
                    tab.Caption, {gfx::TTextAlign::taCenter, true, true});
    }
    // Tabs follow each other 2 pixels apart, so the tab pitch is 152. The pixel checks at the end
    // rely on this pitch.
    tabX += tab.Width + 2;
  }
  // The 120-wide search tab ends 4 pixels before the two 26-pixel buttons, which end at the
  // strip's right work-area edge.
  const int searchX = kW - strip.Right - 2 * 26 - 4 - 120;
  skin.DrawImage("TabNormal", canvas, gfx::Bounds(searchX, tabY, 120, tabH), true);
  skin.DrawImage("SearchTab", canvas, gfx::Bounds(searchX + 2, tabY + 2, tabH - 4, tabH - 4), true,
                 true);
  UseFont(canvas, kThemeData, "SmartTabs", "Tab.Normal");
  gfx::TextRect(canvas, gfx::Rect(searchX + tabH + 2, tabY, searchX + 118, tabY + tabH),
                "Searching", {gfx::TTextAlign::taCenter, true, true});
  const TWorkArea button = WorkArea("SmartTabs", "Image(Button.Normal)");
  for (int i = 0; i < 2; ++i) {
    // The two 24-wide buttons sit 26 apart, and the first one is hot. Each icon is inset by the
    // margins of the Button.Normal picture.
    const int bx = kW - strip.Right - (2 - i) * 26;
    skin.DrawImage(i == 0 ? "TabButtonHot" : "TabButtonNormal", canvas,
                   gfx::Bounds(bx, tabY, 24, tabH), true);
    icons.DrawImage(i == 0 ? "Tabs.AddFile" : "Norvo.Menu", canvas, bx + button.Left,
                    tabY + button.Top, 24 - button.Left - button.Right,
                    tabH - button.Top - button.Bottom, true);
  }

  // The quick bar: 48-pixel items, 10 apart, one of them hot; the bin shows its count.
  const TWorkArea quick = WorkArea("QuickBar");
  // The quick bar is 48-pixel items plus its work-area margins. It starts right under the tab
  // strip.
  const int quickY = top + stripH, quickH = 48 + quick.Top + quick.Bottom;
  skin.DrawImage("QuickBack", canvas, gfx::Bounds(0, quickY, kW, quickH), true);
  const char* quickItems[] = {"Navigate.Back",   "Navigate.Forward",   "Navigate.Up",
                              "Places.Computer", "Places.MyDocuments", "Bin.RecycleBin.Full",
                              "Item.Copy",       "Item.Cut",           "Item.Paste",
                              "Item.Delete",     "Create.Folder",      "Recent.Tabs"};
  int itemX = quick.Left;
  for (const char* item : quickItems) {
    // The hot background is drawn first so the icon lies over it.
    if (std::string(item) == "Item.Cut")
      skin.DrawImage("QuickHot", canvas, gfx::Bounds(itemX, quickY + quick.Top, 48, 48), true);
    icons.DrawImage(item, canvas, itemX, quickY + quick.Top, 48, 48, true);
    if (std::string(item) == "Bin.RecycleBin.Full") {
      // The badge's right edge lands 10 pixels and its bottom 4 pixels inside the 48-pixel item:
      // 48 - 25 + 15 = 38 and 48 - 20 + 16 = 44. The count uses the bin theme's Files.Count font.
      const gfx::TRect badge = gfx::Bounds(itemX + 48 - 25, quickY + quick.Top + 48 - 20, 15, 16);
      icons.DrawImage("TipBack", canvas, badge, true);
      UseFont(canvas, kBin + "Theme.nvs", "Theme", "Files.Count");
      gfx::TextRect(canvas, badge, "3", {gfx::TTextAlign::taCenter, true, false});
    }
    itemX += 48 + 10;
  }
  // These three items run leftwards from the bar's right work-area edge, at the same 58-pixel
  // pitch.
  itemX = kW - quick.Right - 48;
  for (const char* item : {"Norvo.Menu", "Norvo.Settings", "Search.Toggle"}) {
    icons.DrawImage(item, canvas, itemX, quickY + quick.Top, 48, 48, true);
    itemX -= 48 + 10;
  }

  // The action bar down the left, as tall as its items.
  const TWorkArea action = WorkArea("ActionBar");
  const char* actionItems[] = {"Item.Properties", "Item.Rename", "Item.SelectAll", "Item.Group",
                               "Item.InTab",      "Tabs.Clone",  "Text.Copy"};
  const int actionY = quickY + quickH, actionW = 24 + action.Left + action.Right;
  // The seven 24-pixel items sit 34 apart, and the last 10-pixel gap is dropped. With zero margins
  // this gives 7 * 34 - 10 = 228.
  const int actionH = 7 * (24 + 10) + action.Top + action.Bottom - 10;
  skin.DrawImage("ActionBack", canvas, gfx::Bounds(0, actionY, actionW, actionH), true);
  for (int i = 0; i < 7; ++i) {
    const int y = actionY + action.Top + i * 34;
    if (i == 2) skin.DrawImage("ActionHot", canvas, gfx::Bounds(action.Left, y, 24, 24), true);
    icons.DrawImage(actionItems[i], canvas, action.Left, y, 24, 24, true);
  }

  // The path bar along the foot, with the drive strip's current drive.
  const TWorkArea path = WorkArea("PathBar");
  // The path bar is anchored to the foot of the 440-pixel mock, so its top depends on its own
  // height.
  const int pathH = 24 + path.Top + path.Bottom, pathY = top + kMock - pathH;
  skin.DrawImage("PathBack", canvas, gfx::Bounds(0, pathY, kW, pathH), true);
  const int itemY = pathY + path.Top;
  itemX = path.Left;
  for (const char* item : {"Navigate.Up", "Create.New", "Item.SysMenu", "Show.Menu"}) {
    if (std::string(item) == "Create.New")
      skin.DrawImage("PathHot", canvas, gfx::Bounds(itemX, itemY, 24, 24), true);
    icons.DrawImage(item, canvas, itemX, itemY, 24, 24, true);
    // Path bar items sit at a 34-pixel pitch. After four of them, itemX marks where the grey
    // editor placeholder starts.
    itemX += 34;
  }
  gfx::FillRect(canvas, gfx::Bounds(itemX, itemY + 1, 500, 22),
                Argb(0xFFF5F6F8));  // the path editor's place
  // The three 50-pixel drive slots end at the bar's right work-area edge. The first is drawn hot,
  // with the Text.Hot font.
  itemX = kW - path.Right - 3 * 50;
  const char* drives[] = {"C", "D", "E"};
  for (int i = 0; i < 3; ++i) {
    const int x = itemX + i * 50;
    if (i == 0) skin.DrawImage("PathHot2", canvas, gfx::Bounds(x + 2, itemY + 2 - 2, 40, 24), true);
    icons.DrawImage("Drives", canvas, x + 4, itemY, 24, 24, true);
    UseFont(canvas, kThemeData, "PathBar", i == 0 ? "Text.Hot" : "Text.Normal");
    gfx::TextOut(canvas, x + 24 + 8, itemY + 4, drives[i]);
  }

  // The menu, one level deep, with a hot entry and a submenu entry.
  const TWorkArea menu = WorkArea("SmartMenu");
  struct TEntry {
    const char* Command;
    const char* Caption;
  };
  const TEntry entries[] = {{"Item.Copy", "Copy"},
                            {"Item.Cut", "Cut"},
                            {"Item.Paste", "Paste"},
                            {"Item.Rename", "Rename"},
                            {"Item.Group", "Group by"},
                            {"Item.Delete", "Delete"},
                            {"Item.Properties", "Properties"}};
  const int menuX = 640, menuY = top + 110, menuW = 250;
  // The height is the work-area margins plus seven 23-pixel entries at a 28-pixel pitch.
  const int menuH = menu.Top + 7 * (23 + 5) + menu.Bottom;
  skin.DrawImage("MenuBack", canvas, gfx::Bounds(menuX, menuY, menuW, menuH), true);
  canvas.Font() = gfx::TFont32();  // the menu's title font is its own, not the theme's
  canvas.Font().Bold = true;
  // The title band runs from 11 to 30 pixels below the menu's top. The caption is centred with 35
  // pixels kept free at each end, and the back icon and the level figure sit in the left one.
  const gfx::TRect title =
      gfx::Rect(menuX + menu.Left, menuY + 11, menuX + menuW - menu.Right, menuY + 30);
  gfx::TextRect(canvas, gfx::Rect(title.Left + 35, title.Top, title.Right - 35, title.Bottom),
                "Files", {gfx::TTextAlign::taCenter, false, true});
  icons.DrawImage("SmartMenu.Back", canvas, title.Left, title.Top, 22, 22, true);
  gfx::TextOut(canvas, title.Left + 26, title.Top, "1");
  for (int i = 0; i < 7; ++i) {
    const gfx::TRect entry = gfx::Bounds(menuX + menu.Left, menuY + menu.Top + i * 28,
                                         menuW - menu.Left - menu.Right, 23);
    // Entry 1 is the hot one. Entry 4 gets the submenu arrow, drawn over the right 23 pixels of
    // its row.
    if (i == 1) skin.DrawImage("MenuHot", canvas, entry, true);
    icons.DrawImage(entries[i].Command, canvas, entry.Left, entry.Top, 23, 23, true);
    UseFont(canvas, kThemeData, "SmartMenu", i == 1 ? "Button.Hot" : "Button.Normal");
    gfx::TextRect(canvas, gfx::Rect(entry.Left + 28, entry.Top, entry.Right - 2, entry.Bottom),
                  entries[i].Caption, {gfx::TTextAlign::taLeft, true, true});
    if (i == 4)
      skin.DrawImage("SubMenu", canvas, gfx::Bounds(entry.Right - 23, entry.Top, 23, 23), true);
  }

  // A skinned window with its close button.
  const int windowX = 200, windowY = top + 150;
  // The caption is centred in a 296 x 20 band. The 40 x 20 close button sits 10 pixels in from the
  // top and right edges.
  skin.DrawImage("WindowBack", canvas, gfx::Bounds(windowX, windowY, 320, 170), true);
  UseFont(canvas, kThemeData, "SmartWindow", "Window.Caption");
  gfx::TextRect(canvas, gfx::Bounds(windowX + 12, windowY + 6, 296, 20), "Customize folder",
                {gfx::TTextAlign::taCenter, false, true});
  skin.DrawImage("WindowClose", canvas, gfx::Bounds(windowX + 320 - 50, windowY + 10, 40, 20),
                 true);

  // The pixel checks below are EXPECTs, so the preview file is written however they turn out.
  ASSERT_TRUE(gfx::SavePngFile(canvas, kApp + "/command-theme-preview.png"));

  // The strip's foot line runs under resting and hot tabs; the active tab opens onto the bar.
  const int foot = top + stripH - 1;
  EXPECT_EQ(canvas.Pixel(strip.Left + 75, foot), gfx::clWhite32);
  EXPECT_EQ(canvas.Pixel(strip.Left + 152 + 75, foot), kDivider);
  EXPECT_EQ(canvas.Pixel(strip.Left + 2 * 152 + 75, foot), kDivider);
  EXPECT_EQ(canvas.Pixel(strip.Left + 2 * 152 + 75, top + 2), kBand);
  // Each bar's divider is one pixel on the side that faces the content.
  EXPECT_EQ(canvas.Pixel(kW / 2, quickY + quickH - 1), kDivider);
  EXPECT_EQ(canvas.Pixel(kW / 2, quickY + quickH - 2), gfx::clWhite32);
  EXPECT_EQ(canvas.Pixel(kW - 300, pathY), kDivider);
  EXPECT_EQ(canvas.Pixel(kW - 300, pathY + 1), gfx::clWhite32);
  EXPECT_EQ(canvas.Pixel(actionW - 1, actionY + actionH / 2), kDivider);
  EXPECT_EQ(canvas.Pixel(actionW - 2, actionY + actionH / 2), gfx::clWhite32);
  // The menu's entries start on its white surface, below the title band its back button sits in.
  EXPECT_EQ(canvas.Pixel(menuX + 3, menuY + 22), kBand);
  EXPECT_EQ(canvas.Pixel(menuX + 3, menuY + 11 + 22), kBand);
  EXPECT_EQ(canvas.Pixel(menuX + 3, menuY + menu.Top - 1), gfx::clWhite32);
  // Its shadow reaches below it: the picture's DrawOffset.
  EXPECT_NE(canvas.Pixel(menuX + menuW / 2, menuY + menuH + 3), gfx::clWhite32);
}

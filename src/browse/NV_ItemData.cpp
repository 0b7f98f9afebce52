/*
 * Items are the tiles of a browsing view. They paint in four stages, follow the mouse over
 * themselves and their sub-items, lay out and cache their captions, and claim icon handles from
 * their holder's icon cache. They also filter and sort sub-items and rename or re-read their
 * entries. What only some items need lives in TItemParts: ItemParts() makes it on first use, and
 * ReleaseViewParts frees it once no sub-items or hover remain. Options come from the thread's
 * innermost TItemOptionsScope, else from a fresh config::Options snapshot the caller holds. Icon
 * handles for "General" are made on a tile's first draw; their pictures are decoded by
 * LoadIconSource, which LoadIcon calls on this thread.
 */
#include "browse/NV_ItemData.h"

#include <atomic>
#include <cmath>

#include "base/Ascii.h"
#include "base/Path.h"
#include "browse/NV_FileIcon.h"
#include "browse/NV_FileRules.h"
#include "browse/NV_GroupData.h"
#include "browse/NV_IconCache.h"
#include "browse/NV_IconLoad.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Format.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_Settings.h"
#include "config/NV_System.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_EventObject.h"
#include "ctrl/NV_SkinBuffer.h"
#include "gfx/Text.h"
#include "platform/Dialogs.h"
#include "platform/Fs.h"
#include "platform/Shell.h"
#include "platform/Unicode.h"

namespace data {

// The caption as laid out for a rectangle and a font: every line of it, and the lines an
// unselected tile shows when they do not all fit, the last one ending in an ellipsis.
struct TCaptionLayout {
  // Every line the caption breaks into; its tdRect size and tdText are what DrawCaption compares
  // to decide on a new layout.
  ctrl::TTextData Full;
  // Set only when Cut: a copy of Full trimmed to the lines that fit, the last one ellipsized.
  ctrl::TTextData Shown;
  // The font the layout was made with; a different state font makes DrawCaption lay the caption
  // out again.
  gfx::TFont32 Font;
  // True only when at least one line fits and the caption has more lines than fit.
  bool Cut = false;
};

// What only some items need: made on first use (see the file's note).
struct TItemData::TItemParts {
  // Owned by the item; while not empty, ReleaseViewParts keeps the parts alive.
  TItemList SubItems;
  // How many sub-items from the first are known to be in ascending name order: entries added
  // at the end leave it as it is, so the next sort need not look at them again.
  size_t SortedPrefix = 0;
  ctrl::THoverTracker Hover;  // the sub-item under the mouse
  // Searched one by one by FindIconData; ReleaseViewParts clears them.
  std::vector<std::unique_ptr<TFileIcon>> Icons;
  // Dropped by SetCaptionLength and ReleaseViewParts, so the next DrawCaption lays the caption out
  // afresh.
  std::unique_ptr<TCaptionLayout> Caption;  // the laid-out caption
};

namespace {

// Null means config::Now is used; SetItemClock replaces it.
config::TDateTime (*gItemClock)() = nullptr;

// Returned by ID_CAPTION until SetCaptionLength has run once.
constexpr std::string_view kNoCaption = "Item :)";

// Hover here is only given what SubItemAtXY returns, so the controls cast in this file are items.
TItemData* AsItem(ctrl::TSmartCtrl* control) { return static_cast<TItemData*>(control); }

// Text must already be folded (SubitemFilter folds it once); an empty text matches every item.
bool Contains(const TItemData& item, std::string_view text) {
  return text.empty() || FoldForFilter(item.ID_FILE_DATA.FD_NAME).find(text) != std::string::npos;
}

}  // namespace

// ---- Helpers --------------------------------------------------------------------------------

namespace {
// The innermost scope's options on this thread; null when no scope is open.
thread_local const config::TOptions* gScopedOptions = nullptr;
}  // namespace

// The outer scope's pointer is saved so scopes nest: closing an inner one puts the outer snapshot
// back in effect.
TItemOptionsScope::TItemOptionsScope(const config::TOptions& options) : FOuter(gScopedOptions) {
  gScopedOptions = &options;
}
TItemOptionsScope::~TItemOptionsScope() { gScopedOptions = FOuter; }

// Hold keeps the snapshot alive, so the caller must keep it for as long as the returned reference
// is used.
const config::TOptions& ItemOptions(std::shared_ptr<const config::TOptions>& hold) {
  if (gScopedOptions != nullptr) return *gScopedOptions;
  hold = config::Options();
  return *hold;
}

config::TDateTime ItemClockNow() { return gItemClock != nullptr ? gItemClock() : config::Now(); }
void SetItemClock(config::TDateTime (*now)()) { gItemClock = now; }

int RecentDays(config::TDateTime created, config::TDateTime now) {
  // Ties go to the even number, as the program has always rounded.
  return int(std::nearbyint(std::fabs(now - created)));
}

// With Days 3, a span of 3.4 rounds to 3 and is recent; a span of 3.6 rounds to 4 and is not.
bool IsRecent(config::TDateTime created, config::TDateTime now, int days) {
  return days >= RecentDays(created, now);
}

// A span under half a day rounds to 0 and gives "Created: <day> (<time>)". Five days gives
// "Created: 5 Days ago (<day> - <time>)".
std::string RecentTipText(config::TDateTime created, config::TDateTime now) {
  const int days = RecentDays(created, now);
  const std::string label = config::Localized("R.C.I.T.", "Created:", "Created:");
  const std::string day = config::DayText(created, now);
  const std::string time = config::ShortTimeText(created);
  if (days <= 0) return label + " " + day + " (" + time + ")";
  return label + " " + std::to_string(days) + " " +
         config::Localized("R.C.I.T.", "Daysago", "Days ago") + " (" + day + " - " + time + ")";
}

// "a.txt" gives 1 and "name" gives 4. "dir.v1/file" keeps all 11, since the dot lies before a
// separator. ".profile" gives 0.
size_t CaptionLengthWithoutExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return name.size();
  // The dot belongs to an earlier path part, not to the last name.
  if (name.find_first_of("/\\:", dot + 1) != std::string_view::npos) return name.size();
  return dot;
}

std::string FoldForFilter(std::string_view text) { return platform::FoldForSearch(text); }

// ---- Creation and destruction --------------------------------------------------------------

TItemData::TItemData() = default;

// Tells the folder first, so it can let go of what it keeps on this item.
TItemData::~TItemData() {
  if (idFolder != nullptr) idFolder->ItemGone(*this);
}

void TItemData::GenerateID() {
  // Unique in the process without a search: a folder may hold more items than five digits
  // can tell apart.
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough: only the counter's uniqueness matters, not its ordering against other
  // memory.
  SC_ID = "Item" + std::to_string(next.fetch_add(1, std::memory_order_relaxed));
}

// Size comes from the options in effect. The item is parked at (-200, -200) until its folder
// places it; with a height of 48 its bottom is at -152, so Showing is false.
void TItemData::On_Create() {
  std::shared_ptr<const config::TOptions> hold;
  const config::TOptions& options = ItemOptions(hold);
  ID_WIDTH = options.Browsing.ItemWidth;
  ID_HEIGHT = options.Browsing.ItemHeight;
  SC_POS = {-200, -200};
}

// Every path that writes optional state goes through here; readers check FItemParts instead, so
// they never allocate.
TItemData::TItemParts& TItemData::ItemParts() {
  if (!FItemParts) FItemParts = std::make_unique<TItemParts>();
  return *FItemParts;
}

// ---- Hover ----------------------------------------------------------------------------------

TFolderHost* TItemData::Holder() const { return idFolder != nullptr ? idFolder->Host() : nullptr; }

// Null when there is no holder or it is not a smart control.
const ctrl::TSmartCtrl* TItemData::ContextOwner() const {
  return dynamic_cast<const ctrl::TSmartCtrl*>(Holder());
}

// Only normal and selected states gain a hot form; others, such as isHotCut, stay as they are.
void TItemData::On_Enter(int x, int y) {
  TSmartCtrl::On_Enter(x, y);
  if (ID_STATE == isNormal)
    ID_STATE = isHot;
  else if (ID_STATE == isSel)
    ID_STATE = isHotSel;
  if (idFolder != nullptr) idFolder->ReDraw();
}

void TItemData::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  if (ID_STATE == isHotSel)
    ID_STATE = isSel;
  else if (ID_STATE == isHot)
    ID_STATE = isNormal;
  // Only the sub-item under the mouse can be hot, so it is the one that leaves.
  if (FItemParts) {
    // The sub-item gets (-1, -1), a point outside any tile, and Forget makes the next Track start
    // with nothing hot.
    if (TItemData* active = AsItem(FItemParts->Hover.Hot())) active->On_Leave(-1, -1);
    FItemParts->Hover.Forget();
  }
  if (idFolder != nullptr) idFolder->ReDraw();
}

// Only items that already have sub-items route the move. SubItemNotify first fires leave and
// enter, then the hot sub-item gets the move itself.
ctrl::TSmartCtrl* TItemData::On_MouseMove(TShiftState shift, int x, int y) {
  TSmartCtrl* result = TSmartCtrl::On_MouseMove(shift, x, y);
  TItemData* sub = nullptr;
  if (ExistingSubItems() != nullptr && SubItemNotify(x, y, sub))
    sub->Dispatch_MouseMove(shift, x, y);
  RecentTip(x, y);
  return result;
}

// The recent tip wins over the cut-caption tip, and the tip is hidden only when the recent check
// applied and neither tip showed.
void TItemData::RecentTip(int x, int y) {
  TFolderHost* holder = Holder();
  if (holder == nullptr) return;
  const auto options = config::Options();
  if (options->Browsing.RCIT && ID_Recent) {
    // A 14-by-14 square inside the top-left corner, bounds excluded: at SC_POS (100, 200), the
    // point (105, 210) is in and (100, 210) is out.
    const bool inCorner = SC_POS.X < x && x < SC_POS.X + 15 && SC_POS.Y < y && y < SC_POS.Y + 15;
    const config::TDateTime now = ItemClockNow();
    // The same rounded test as IsRecent, against the configured day count.
    if (inCorner && RecentDays(ID_FILE_DATA.FD_TIME_CREATE, now) <= options->Browsing.RCITValue) {
      holder->ShowTip(RecentTipText(ID_FILE_DATA.FD_TIME_CREATE, now), x, y);
      return;
    }
  }
  // A caption cut short shows in full in the tip.
  if (CaptionCut())
    holder->ShowTip(ID_FILE_DATA.FD_NAME, x, y);
  else if (options->Browsing.RCIT && ID_Recent)
    holder->HideTip();
}

// ---- Painting -------------------------------------------------------------------------------

void TItemData::On_Paint(gfx::TBitmap32& target) {
  // The order sets the stacking: the back goes under the icon, the icon under the caption, and
  // sub-items over all three.
  On_PaintItem(target);
  On_PaintIcon(target);
  On_PaintText(target);
  On_PaintSubItem(target);
}

namespace {

// isHotCut shares the hot picture; every state not listed, normal included, gets the normal back.
std::string_view BackImage(TItemSate state, bool group) {
  switch (state) {
    case isHot:
    case isHotCut:
      return group ? "GroupHotBack" : "ItemHotBack";
    case isSel:
      return group ? "GroupSelBack" : "ItemSelBack";
    case isHotSel:
      return group ? "GroupHotSelBack" : "ItemHotSelBack";
    default:
      return group ? "GroupNormalBack" : "ItemNormalBack";
  }
}

}  // namespace

std::string_view ItemBackImage(TItemSate state) { return BackImage(state, false); }
std::string_view GroupBackImage(TItemSate state) { return BackImage(state, true); }

// Null without a folder; DrawCaption then keeps the target's current font.
const gfx::TFont32* TItemData::StateFont() const {
  return idFolder != nullptr ? &idFolder->StateFont(ID_STATE) : nullptr;
}

void TItemData::On_PaintItem(gfx::TBitmap32& target) {
  if (!Showing() || idFolder == nullptr) return;
  // Showing has already made sure a holder exists; without a skin, no back is drawn.
  if (ctrl::TSkinBuffer* skin = Holder()->Skin())
    skin->DrawImage(ItemBackImage(ID_STATE), target, SC_POS.X, SC_POS.Y, ID_WIDTH, ID_HEIGHT, true);
}

void TItemData::On_PaintIcon(gfx::TBitmap32& target) {
  if (!Showing()) return;
  // Tile style draws a square icon of the control's height at the left; other styles inset it by 5
  // pixels at the holder's test size.
  if (ID_STYLE == vsTile) {
    DrawIcon("General", target, SC_POS.X, SC_POS.Y, SC_HEIGHT, SC_HEIGHT);
  } else {
    TFolderHost* holder = Holder();
    // Showing has already made sure Holder() is not null.
    DrawIcon("General", target, SC_POS.X + 5, SC_POS.Y + 5, holder->TestW(), holder->TestH());
  }
  std::shared_ptr<const config::TOptions> hold;
  // The "ItemNew" badge overhangs the tile by 8 pixels to the left and 5 above.
  if (ID_Recent && ItemOptions(hold).Browsing.RCIT)
    if (ctrl::TSkinBuffer* skin = Holder()->Skin())
      skin->DrawImage("ItemNew", target, SC_POS.X - 8, SC_POS.Y - 5, true);
}

void TItemData::On_PaintText(gfx::TBitmap32& target) {
  if (!Showing()) return;
  // A 180x48 tile at (0, 0) gives {58, 0, 180, 48}, right of the icon square plus a 10 pixel gap.
  // Other styles use the bottom 40 pixels.
  const gfx::TRect rect = ID_STYLE == vsTile
                              ? gfx::TRect{SC_POS.X + ID_HEIGHT + 10, SC_POS.Y, SC_POS.X + ID_WIDTH,
                                           SC_POS.Y + ID_HEIGHT}
                              : gfx::TRect{SC_POS.X, SC_POS.Y + ID_HEIGHT - 40, SC_POS.X + ID_WIDTH,
                                           SC_POS.Y + ID_HEIGHT};
  DrawCaption(target, rect);
}

namespace {

// The lines that show in a rectangle Height high: each must end above its bottom.
int LinesThatFit(int height, int lineHeight) {
  // The product is widened to 64 bits so a large count cannot overflow. Height 40 with 16-pixel
  // lines fits 2, since 48 is not below 40; height 32 fits only 1, since the test is strict.
  if (lineHeight <= 0) return 0;
  int count = 0;
  while (int64_t(count + 1) * lineHeight < height) ++count;
  return count;
}

void LayOut(TCaptionLayout& layout, std::string_view caption, const gfx::TRect& rect,
            const gfx::TBitmap32& target) {
  layout.Full.tdText = {std::string(caption)};
  layout.Full.tdTextSrc = layout.Full.tdText;
  layout.Full.tdRect = rect;
  layout.Full.ArrangeText(target);
  layout.Font = target.Font();
  // When fit is 0, Cut stays false and the full layout is drawn.
  const int fit = LinesThatFit(rect.Height(), layout.Full.tdLineHeight);
  layout.Cut = fit > 0 && int(layout.Full.tdLines.size()) > fit;
  if (!layout.Cut) return;
  // The last line that shows takes the rest of the caption, cut with an ellipsis.
  layout.Shown = layout.Full;
  std::string rest;
  for (size_t i = size_t(fit - 1); i < layout.Full.tdLines.size(); ++i)
    rest += layout.Full.tdLines[i];
  layout.Shown.tdLines.resize(size_t(fit));
  layout.Shown.tdLines.back() = gfx::EllipsizedText(layout.Font, rest, rect.Width());
}

}  // namespace

void TItemData::DrawCaption(gfx::TBitmap32& target, const gfx::TRect& rect) {
  TItemParts& parts = ItemParts();
  if (!parts.Caption) parts.Caption = std::make_unique<TCaptionLayout>();
  // The state font is set before the comparison, so a state change to a different font lays the
  // caption out again.
  if (const gfx::TFont32* font = StateFont()) target.Font() = *font;
  TCaptionLayout& layout = *parts.Caption;
  const gfx::TRect& laid = layout.Full.tdRect;
  // Laid out again only when the rectangle's size, the caption or the font changes.
  if (laid.Width() != rect.Width() || laid.Height() != rect.Height() ||
      layout.Font != target.Font() || layout.Full.tdText.size() != 1 ||
      layout.Full.tdText[0] != ID_CAPTION())
    LayOut(layout, ID_CAPTION(), rect, target);
  ctrl::TTextParams params;
  params.VCenter = true;
  // A selected item always shows every line; only an unselected one uses the cut form.
  params.FullDraw = Selected();
  (layout.Cut && !params.FullDraw ? layout.Shown : layout.Full).DrawText(target, rect, params);
  // Both caption and icon drawing report the item to the folder's view as on screen.
  if (idFolder != nullptr) idFolder->View().NoteOnScreen(*this);
}

bool TItemData::CaptionCut() const {
  // False until the caption has been laid out at least once.
  return FItemParts != nullptr && FItemParts->Caption != nullptr && FItemParts->Caption->Cut;
}

void TItemData::On_PaintSubItem(gfx::TBitmap32& target) {
  if (FItemParts == nullptr) return;
  // Hidden sub-items and those off screen are skipped.
  for (const auto& sub : FItemParts->SubItems)
    if (sub->ID_VISIBLE && sub->Showing()) sub->On_Paint(target);
}

// ---- Opening and captions -------------------------------------------------------------------

void TItemData::On_MouseDouble(TFolderHost*, TMouseButton, TShiftState, int, int) {}

std::string_view TItemData::ID_CAPTION() const {
  if (!FCaptionMade) return kNoCaption;
  // A view into FD_NAME: it lasts only as long as the name string is not changed.
  return std::string_view(ID_FILE_DATA.FD_NAME).substr(0, FCaptionLength);
}

void TItemData::SetCaptionLength(size_t length) {
  // Clamped so the substr in ID_CAPTION stays inside the name.
  FCaptionLength = uint16_t(std::min<size_t>(length, ID_FILE_DATA.FD_NAME.size()));
  FCaptionMade = true;
  if (FItemParts && FItemParts->Caption) FItemParts->Caption.reset();  // laid out anew
}

void TItemData::CreateCaption() {
  const std::string& name = ID_FILE_DATA.FD_NAME;
  std::shared_ptr<const config::TOptions> hold;
  // With HideFileExtension on, "photo.jpg" shows as "photo".
  SetCaptionLength(ItemOptions(hold).Browsing.HideFileExtension
                       ? CaptionLengthWithoutExtension(name)
                       : name.size());
  if (idFolder != nullptr) idFolder->ReDraw();
}

// Decided by config::FolderHasEntries on the path, not by the directory flag.
bool TItemData::Directory() const { return config::FolderHasEntries(ID_FILE_DATA.FD_PATH()); }

TIconRequest TItemData::IconRequest() const {
  // The key is the extension, so every file of one type shares a single cached source.
  return TIconRequest{ID_FILE_DATA.FD_EXT.Text(), ID_FILE_DATA.FD_PATH(), ikType};
}

std::string TItemData::GetGroupID(TGroupMode groupMode) const {
  switch (groupMode) {
    case gmNone:
      return "default";
    case gmName: {
      const std::string& name = ID_FILE_DATA.FD_NAME;
      // The first character is the first code point, so a name never splits inside one.
      return base::AsciiUpperCase(gfx::CodePointPrefix(name, 1));
    }
    case gmExt:
      return base::AsciiUpperCase(ID_FILE_DATA.FD_EXT.Text());
    case gmPath:
      return base::AsciiUpperCase(ID_FILE_DATA.FD_PATH());
    case gmSmart:
      return "Others";
    default:
      return "<NA>";
  }
}

void TItemData::OpenInExplorer() {
  std::string error;
  // The error text is not read.
  platform::TheShell().ShowInFileBrowser({ID_FILE_DATA.FD_PATH()}, error);
}

// ---- Icons ----------------------------------------------------------------------------------

bool TItemData::FindIconData(std::string_view dataID, TFileIcon*& fileIcon) const {
  // Cleared first, so a false return always leaves fileIcon null.
  fileIcon = nullptr;
  if (FItemParts == nullptr) return false;
  for (const auto& icon : FItemParts->Icons)
    if (icon->fiID == dataID) {
      fileIcon = icon.get();
      return true;
    }
  return false;
}

bool TItemData::AddIconData(const std::string& dataID, const std::string& sourceID,
                            TFileIcon*& fileIcon, TIconCache& sourceList) {
  if (FindIconData(dataID, fileIcon)) return true;
  // Claims the source under this item's control ID; the cache finds an existing source or inserts
  // a new one.
  auto icon = std::make_unique<TFileIcon>(dataID, sourceList.FindOrInsert(sourceID, SC_ID));
  icon->fiItemData = this;
  icon->fiFolder = idFolder;
  if (idFolder != nullptr) {
    TVirtualFolder* folder = idFolder;
    // The handle's repaint redraws the folder that was set when it was made.
    icon->OnRepaint = [folder] { folder->ReDraw(); };
  }
  fileIcon = icon.get();
  ItemParts().Icons.push_back(std::move(icon));
  return false;
}

void TItemData::LoadIcon() {
  TFolderHost* holder = Holder();
  if (holder == nullptr) return;
  const TIconRequest request = IconRequest();
  TFileIcon* icon = nullptr;
  // A handle that already existed returns here and loads nothing.
  if (AddIconData("General", request.SourceKey, icon, holder->IconCache())) return;
  // Loads only while the source has neither a picture nor a recorded failure.
  if (icon->fiSourceData && NeedsLoad(*icon->fiSourceData))
    LoadIconSource(request, *icon->fiSourceData, holder->IconCache(), holder->Thumbnails());
}

TFileIcon* TItemData::IconToDraw(std::string_view iconID) {
  TFileIcon* icon = nullptr;
  if (FindIconData(iconID, icon)) return icon;
  // Only "General" is made here; any other missing ID draws nothing.
  if (iconID != "General" || Holder() == nullptr) return nullptr;
  // The handle is made when the tile first shows; the folder's icon tasks load its source.
  AddIconData("General", IconRequest().SourceKey, icon, Holder()->IconCache());
  return icon;
}

void TItemData::DrawIcon(std::string_view iconID, gfx::TBitmap32& target, int x, int y, int w,
                         int h) {
  TFileIcon* icon = IconToDraw(iconID);
  if (icon == nullptr) return;
  icon->Draw(target, x, y, w, h);
  if (idFolder != nullptr) idFolder->View().NoteOnScreen(*this);
}

void TItemData::DrawIcon(std::string_view iconID, gfx::TBitmap32& target, const gfx::TRect& rect,
                         int w, int h) {
  TFileIcon* icon = IconToDraw(iconID);
  if (icon == nullptr) return;
  icon->Draw(target, rect, w, h);
  if (idFolder != nullptr) idFolder->View().NoteOnScreen(*this);
}

void TItemData::ResetIcons() {
  if (FItemParts == nullptr) return;
  for (const auto& icon : FItemParts->Icons) {
    // Skipped: icons that are resizing, already reset once, or whose source has no picture yet.
    if (icon->fiResizing || icon->fiDoneReset || !icon->fiSourceData ||
        !icon->fiSourceData->sdLoaded)
      continue;
    // fiReseting brackets Reset; fiDoneReset keeps a later call from resetting the icon again.
    icon->fiReseting = true;
    icon->fiDoneReset = true;
    icon->Reset();
    icon->fiWidth = 0;
    icon->fiHeight = 0;
    icon->fiReseting = false;
  }
}

void TItemData::ReleaseViewParts() {
  if (FItemParts == nullptr) return;
  FItemParts->Caption.reset();
  // The handles go too: the decoded pictures stay in the shared cache, and a handle is made
  // again when the tile shows.
  FItemParts->Icons.clear();
  // The parts are freed only when nothing else lives in them.
  if (FItemParts->SubItems.empty() && FItemParts->Hover.Idle()) FItemParts.reset();
}

// ---- Sub-items --------------------------------------------------------------------------------

TItemData::TItemList& TItemData::SubItems() { return ItemParts().SubItems; }

void TItemData::SubItemsReordered() {
  // Zero makes the next name sort look at the whole list.
  if (FItemParts) FItemParts->SortedPrefix = 0;
}

size_t TItemData::SortedPrefix() const {
  // Clamped, since sub-items may have been removed after the last sort.
  return FItemParts ? std::min(FItemParts->SortedPrefix, FItemParts->SubItems.size()) : 0;
}

const TItemData::TItemList* TItemData::ExistingSubItems() const {
  return FItemParts != nullptr ? &FItemParts->SubItems : nullptr;
}

int TItemData::SubItem_Count(bool onlyVisible) const {
  const TItemList* items = ExistingSubItems();
  if (items == nullptr) return 0;
  if (!onlyVisible) return int(items->size());
  int count = 0;
  for (const auto& item : *items) count += item->ID_VISIBLE ? 1 : 0;
  return count;
}

bool TItemData::SubItem_Get(int index, TItemData*& item) const {
  item = nullptr;
  const TItemList* items = ExistingSubItems();
  if (items == nullptr || index < 0 || index >= int(items->size())) return false;
  // Item is set even when Live reports false.
  item = (*items)[size_t(index)].get();
  return Live(item);
}

bool TItemData::SubItem_GetLastVisible(int position, TItemData*& item) const {
  item = nullptr;
  const TItemList* items = ExistingSubItems();
  if (items == nullptr) return false;
  // Looks before Position, going back: Position 3 checks 2, 1, then 0. A Position past the end
  // starts at the last sub-item.
  for (int i = std::min(position, int(items->size())) - 1; i >= 0; --i)
    if ((*items)[size_t(i)]->ID_VISIBLE) {
      item = (*items)[size_t(i)].get();
      return true;
    }
  return false;
}

TItemData* TItemData::SubItemAtXY(int x, int y) const {
  const TItemList* items = ExistingSubItems();
  if (items == nullptr || Holder() == nullptr) return nullptr;
  for (const auto& item : *items) {
    const gfx::TRect r = item->ItemRect();
    // Edges count as inside; when tiles overlap, the first in list order wins.
    if (item->ID_VISIBLE && r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom)
      return item.get();
  }
  return nullptr;
}

bool TItemData::SubItemNotify(int x, int y, TItemData*& item) {
  TItemParts& parts = ItemParts();
  // Track calls leave on the old hot sub-item and enter on the new one when they differ.
  parts.Hover.Track(
      SubItemAtXY(x, y), [&](ctrl::TSmartCtrl& old) { SubItemLeave(AsItem(&old), x, y); },
      [&](ctrl::TSmartCtrl& fresh) { SubItemEnter(AsItem(&fresh), x, y); });
  item = AsItem(parts.Hover.Hot());
  return item != nullptr;
}

void TItemData::SubItemEnter(TItemData* item, int x, int y) {
  if (Live(item)) item->On_Enter(x, y);
}

void TItemData::SubItemLeave(TItemData* item, int x, int y) {
  if (Live(item)) item->On_Leave(x, y);
}

bool TItemData::SubitemFilter(std::string_view text) {
  const TItemList* items = ExistingSubItems();
  if (items == nullptr) return false;
  const auto options = config::Options();
  const std::string folded = FoldForFilter(text);
  bool any = false;
  for (const auto& item : *items) {
    // Sub-items hidden by the options keep their visibility and never count toward the result.
    if (HiddenByOptions(item->ID_FILE_DATA, *options)) continue;
    item->ID_VISIBLE = Contains(*item, folded);
    any = any || item->ID_VISIBLE;
  }
  return any;
}

void TItemData::SubItems_Sort() { SubItems_Sort(idSortMode, idSortAscending); }

void TItemData::SubItems_Sort(TSortMode sortMode, bool ascending) {
  // The mode is remembered even when there is nothing to sort yet.
  idSortMode = sortMode;
  idSortAscending = ascending;
  if (idFolder == nullptr || FItemParts == nullptr) return;
  if (sortMode == smName && ascending) {
    // Only entries from the prefix on need sorting; the whole list is in name order afterwards.
    idFolder->SortByNameFrom(FItemParts->SubItems, SortedPrefix());
    FItemParts->SortedPrefix = FItemParts->SubItems.size();
  } else {
    idFolder->Sort_By(FItemParts->SubItems, sortMode, ascending);
    // Any other order is not name order, so the prefix is reset.
    FItemParts->SortedPrefix = 0;
  }
}

// ---- State and place --------------------------------------------------------------------------

void TItemData::Select() {
  // Marks the selection and tells the folder; an item already selected gives no event.
  if (Selected()) return;
  ID_STATE = isSel;
  if (idFolder != nullptr) idFolder->SelectionChanged(*this, true);
}

void TItemData::DeSelect() {
  // A hot, unselected item also falls back to normal, redrawing without a selection event.
  if (ID_STATE == isNormal) return;
  const bool was = Selected();
  ID_STATE = isNormal;
  if (idFolder != nullptr) {
    if (was) idFolder->SelectionChanged(*this, false);
    idFolder->ReDraw();
  }
}

void TItemData::SetVisible(bool value) {
  ID_VISIBLE = value;
  // Tells the folder that its filtered view needs building again.
  if (idFolder != nullptr) idFolder->FilterStale();
}

gfx::TRect TItemData::ItemRect() const {
  return {SC_POS.X, SC_POS.Y, SC_POS.X + ID_WIDTH, SC_POS.Y + ID_HEIGHT};
}

bool TItemData::Showing() const {
  const TFolderHost* holder = Holder();
  // At a host height of 600, Y = -30 with height 48 ends at 18, so the item shows.
  return holder != nullptr && ID_VISIBLE && SC_POS.Y <= holder->HostHeight() &&
         SC_POS.Y + ID_HEIGHT >= 0;
}

// ---- Changes on disk ----------------------------------------------------------------------------

bool TItemData::Rename(const std::string& name) {
  TFileData& data = ID_FILE_DATA;
  if (name.empty() || name == data.FD_NAME) return false;
  const std::string oldPath = data.FD_PATH();
  // The new name is passed on its own, not as a path, so the entry stays in its folder.
  const platform::Fs::TFsResult result = platform::Fs::Rename(oldPath, name);
  if (!result) {
    platform::TheDialogs().MessageBox(
        config::Localized("Messages", "CannotRename", "Can not rename: ") + oldPath, "Norvo",
        platform::TMsgButtons::mbOk, platform::TMsgKind::mkError);
    return false;
  }
  const std::string oldName = data.FD_NAME;
  data.FD_NAME = name;
  // Folders always take the ".folder" key; files take the extension of their new name.
  data.FD_EXT =
      TSharedText(data.FD_DIRECTORY ? std::string(".folder") : config::NameExtension(name));
  CreateCaption();
  if (idFolder != nullptr) idFolder->ItemRenamed(*this, oldName);
  return true;
}

bool TItemData::UpdateFileData(const std::string& newPath) {
  platform::Fs::TFileEntry entry;
  // Nothing changes when the stat fails.
  if (!platform::Fs::Stat(newPath, entry)) return false;
  const std::string oldName = ID_FILE_DATA.FD_NAME;
  const TSharedText folder(base::WithTrailingSlash(base::ParentOf(newPath)));
  const TSharedText oldFolder = ID_FILE_DATA.FD_DIR;
  ID_FILE_DATA = TFileData::FromEntry(folder, entry);
  CreateCaption();
  // The folder hears of a rename only when the name or the parent folder differs.
  if (idFolder != nullptr && (oldName != ID_FILE_DATA.FD_NAME || !(oldFolder == folder)))
    idFolder->ItemRenamed(*this, oldName);
  return true;
}

}  // namespace data

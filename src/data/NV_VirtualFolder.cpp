/*
 * Keeps one folder's entries: items owned by group headers (vfGroups) or by FUngrouped, and a flat
 * list vfPointers holding each header followed by its items, then the ungrouped entries that have
 * a place, which look-ups, filtering, selection and hit tests walk by index. Adding, regrouping,
 * sorting and removing change the owning lists and then rebuild the flat list through
 * UpdatePointers, followed by UpdateVisible and Arrange. Side indexes (names by a lazily built
 * multimap, groups by identifier, per-listing sort keys, the quick filter's folded names and shown
 * mask) are updated in step or marked stale through FFoldedValid and FKeyed. FBulk counts open
 * batches, during which ReDraw does nothing; the selection count and size change one item at a
 * time, and IsConsistent recounts all of it.
 */
#include "data/NV_VirtualFolder.h"

#include <algorithm>
#include <numeric>

#include "base/Path.h"
#include "config/NV_Format.h"
#include "config/NV_System.h"
#include "ctrl/NV_CtrlManager.h"
#include "data/NV_FileCommands.h"
#include "data/NV_FileItems.h"
#include "data/NV_FileRules.h"
#include "data/NV_FolderIcons.h"
#include "data/NV_NameOrder.h"
#include "platform/Dialogs.h"
#include "platform/Fs.h"
#include "platform/ThreadCheck.h"

namespace data {

namespace {

// An item placed in a group is never a header, so only the few without one need the class
// check (it compares class names, too dear once per entry of a filter or a walk).
bool IsGroup(const TItemData* item) {
  return item->idGroupData == nullptr && item->ClassIs<TGroupData>();
}

// Takes a 64-bit difference, so a size difference never loses its sign by narrowing to int.
int Sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

TVirtualFolder::TVirtualFolder(TFolderHost* dataHolder, std::string path)
    : vfID(config::RandomDigits()),
      vfPath(std::move(path)),
      vfHolder(dataHolder),
      vfTheme(std::make_unique<TVFolderTheme>(*this)),
      FSharedPath(base::WithTrailingSlash(vfPath)),
      FIcons(std::make_unique<TFolderIcons>(*this)) {
  // An absolute path gets "/" as its drive; an empty or relative path gets none.
  vfDrive = vfPath.empty() || vfPath[0] != '/' ? std::string() : std::string("/");
  // The wheel timer's ticks run WheelStep.
  FWheelTimer.SetHandler([this] { WheelStep(); });
}

TVirtualFolder::~TVirtualFolder() {
  // Workers first: nothing they read may go while they run.
  vfTaskManager.StopTasks(true);
  FWheelTimer.Stop();
  // With FDestroying set, ItemGone returns at once, so items dying in the clears below do not
  // touch indexes that are being emptied.
  FDestroying = true;
  // Weak handles to this folder read as none from here on.
  FLife.Expire();
  // The screen sets and the flat list hold raw item pointers, so they are emptied before the lists
  // that own the items.
  FOnScreen.clear();
  FDrawn.clear();
  vfPointers.clear();
  FUngrouped.clear();
  vfGroups.clear();
}

void TVirtualFolder::ReDraw() const {
  // Nothing is drawn inside a batch, without a holder, or between BeginUpdate and EndUpdate.
  if (FBulk > 0 || vfHolder == nullptr || !vfCanDraw) return;
  vfHolder->RepaintFor(*this);
}

// No count is kept: one EndUpdate enables drawing again whatever BeginUpdate calls came before;
// both drop the hover handles.
void TVirtualFolder::BeginUpdate() {
  vfCanDraw = false;
  vfItemTry = nullptr;
  vfItemActive = nullptr;
}

void TVirtualFolder::EndUpdate() {
  vfCanDraw = true;
  vfItemTry = nullptr;
  vfItemActive = nullptr;
}

bool TVirtualFolder::SetPath(const std::string& path) {
  // Refused while vfWorking is set; on success both the path and its trailing-slash form change
  // together.
  if (vfWorking) return false;
  vfPath = path;
  FSharedPath = TSharedText(base::WithTrailingSlash(path));
  return true;
}

const gfx::TFont32& TVirtualFolder::StateFont(TItemSate state) const {
  switch (state) {
    // An item that is hot and cut draws with the hot font.
    case isHot: case isHotCut: return vfTheme->Fonts.Hot;
    case isSel: return vfTheme->Fonts.Sel;
    case isHotSel: return vfTheme->Fonts.HotSel;
    default: return vfTheme->Fonts.Normal;
  }
}

// ---- Adding entries -------------------------------------------------------------------------

namespace {

// A new item's place in Folder and what it takes from the options and the clock. A bulk add
// reads the clock once for all its entries.
void FillItem(TVirtualFolder& folder, TItemData& item, const config::TOptions& options,
              config::TDateTime now) {
  item.idFolder = &folder;
  TFileData& data = item.ID_FILE_DATA;
  // An entry with no name takes its extension text as its name, before the caption is built from
  // it.
  if (data.FD_NAME.empty()) data.FD_NAME = data.FD_EXT.Text();
  // Recent means created within the RCITValue option of the one clock reading passed in.
  item.ID_Recent = IsRecent(data.FD_TIME_CREATE, now, options.Browsing.RCITValue);
  item.ID_VISIBLE = !HiddenByOptions(data, options);
  item.CreateCaption();
}

}  // namespace

void TVirtualFolder::FillNewItem(TItemData& item, const config::TOptions& options) {
  FillItem(*this, item, options, ItemClockNow());
}

std::unique_ptr<TItemData> TVirtualFolder::NewItem(TFileData&& data) {
  NV_ASSERT_UI_THREAD();
  // FBulk is raised around the fill so nothing it sets off redraws.
  std::unique_ptr<TItemData> item = MakeItem(ItemClassOf(data));
  item->ID_FILE_DATA = std::move(data);
  ++FBulk;
  FillNewItem(*item, *config::Options());
  --FBulk;
  return item;
}

TItemData* TVirtualFolder::Item_Add(TFileData&& data, bool pointer) { return Item_Place(NewItem(std::move(data)), pointer); }

// An item placed without a pointer stays in FUngrouped with no flat-list place, so walks over
// vfPointers never see it and UpdatePointers places it only if it got one.
TItemData* TVirtualFolder::Item_Place(std::unique_ptr<TItemData> item, bool pointer) {
  NV_ASSERT_UI_THREAD();
  item->idFolder = this;
  if (pointer) {
    item->idHasPointer = true;
    item->idPointer = int32_t(vfPointers.size());
    vfPointers.push_back({item.get()});
    FFoldedValid = false;
  }
  // An empty name index is built only on the first path look-up, so it is extended only once it
  // exists.
  if (!FNameIndex.empty()) FNameIndex.emplace(item->ID_FILE_DATA.FD_NAME, item.get());
  if (FKeyed) {  // made when it is first sorted
    // A keyed listing gives the item an empty key slot, so its idSortKey always indexes FSortKeys.
    item->idSortKey = uint32_t(FSortKeys.size());
    FSortKeys.emplace_back();
  }
  FUngrouped.push_back(std::move(item));
  return FUngrouped.back().get();
}

TItemData* TVirtualFolder::Item_Add(const std::string& path, bool pointer) {
  platform::Fs::TFileEntry entry;
  // A path that can not be read adds nothing; otherwise the entry's folder is the path's parent
  // with a trailing slash, and the new item is moved into its group for the current mode.
  if (!platform::Fs::Stat(path, entry)) return nullptr;
  const TSharedText folder(base::WithTrailingSlash(base::ParentOf(path)));
  TItemData* item = Item_Add(TFileData::FromEntry(folder, entry), pointer);
  return Item_SetGroup(item, vfGroupMode);
}

void TVirtualFolder::AddEntries(std::vector<TListedEntry>&& entries) {
  NV_ASSERT_UI_THREAD();
  if (entries.empty()) return;
  const auto options = config::Options();
  const TItemOptionsScope scope(*options);  // one snapshot for every item of the batch
  const config::TDateTime now = ItemClockNow();
  // Batch adds still call FillItem, but none of it redraws until FBulk drops and the folder is
  // resorted and arranged.
  ++FBulk;
  // Room for the entries and the group headers grouping them is likely to make.
  constexpr size_t kHeaderRoom = 64;
  vfPointers.reserve(vfPointers.size() + entries.size() + kHeaderRoom);
  // A listing keeps its keys while its batches come in (see DropSortKeys).
  FKeyed = true;
  FSortKeys.reserve(FSortKeys.size() + entries.size());
  for (TListedEntry& entry : entries) {
    std::unique_ptr<TItemData> item = MakeItem(ItemClassOf(entry.Data));
    item->ID_FILE_DATA = std::move(entry.Data);
    FillItem(*this, *item, *options, now);
    item->idHasPointer = true;
    item->idPointer = int32_t(vfPointers.size());
    // Items and new group headers take flat-list places in arrival order here; Items_Resort below
    // rebuilds the list in group order.
    vfPointers.push_back({item.get()});
    item->idSortKey = uint32_t(FSortKeys.size());
    FSortKeys.push_back(std::move(entry.SortKey));
    if (!FNameIndex.empty()) FNameIndex.emplace(item->ID_FILE_DATA.FD_NAME, item.get());
    // Grouped at once, while the item is at hand: one walk over the new items, not two.
    TGroupData* group = GroupFor(item->GetGroupID(vfGroupMode));
    item->idGroupData = group;
    group->ID_VISIBLE = true;
    group->SubItems().push_back(std::move(item));
  }
  // The flat list grew, so the quick filter's cache no longer matches it.
  FFoldedValid = false;
  --FBulk;
  UpdateVisible();
  Items_Resort();
  SetIcons(true);
}

TGroupData* TVirtualFolder::GroupFor(const std::string& groupID) {
  auto found = FGroupIndex.find(groupID);
  // An identifier not yet indexed gets a new group, so each identifier has one group.
  return found != FGroupIndex.end() ? found->second : Group_Add(groupID);
}

TGroupData* TVirtualFolder::Group_Add(const std::string& groupID) {
  auto group = ctrl::TSmartCtrl::Create<TGroupData>();
  group->gdID = groupID;
  group->idFolder = this;
  group->CreateCaption();
  group->idHasPointer = true;
  // The header takes the next flat-list place until the next UpdatePointers.
  group->idPointer = int32_t(vfPointers.size());
  vfPointers.push_back({group.get()});
  FFoldedValid = false;
  group->ID_VISIBLE = true;
  TGroupData* made = group.get();
  FGroupIndex[groupID] = made;
  vfGroups.push_back(std::move(group));
  return made;
}

// Moves each item into the group for its identifier without touching the flat list; callers
// rebuild it afterwards.
void TVirtualFolder::Regroup(TItemList&& items, TGroupMode groupMode) {
  for (auto& item : items) {
    TGroupData* group = GroupFor(item->GetGroupID(groupMode));
    item->idGroupData = group;
    group->SubItems().push_back(std::move(item));
    group->ID_VISIBLE = true;
  }
}

// Looks for the item in its group's list, or in FUngrouped when it has none; when it is found,
// ownership passes to Owned if given and the group's sorted prefix is dropped. When it is not
// found nothing changes, not even idGroupData.
void TVirtualFolder::TakeOutOfGroup(TItemData& item, std::unique_ptr<TItemData>* owned) {
  TItemList* list = item.idGroupData != nullptr ? &item.idGroupData->SubItems() : &FUngrouped;
  auto found = std::find_if(list->begin(), list->end(), [&](const auto& each) { return each.get() == &item; });
  if (found == list->end()) return;
  if (owned != nullptr) *owned = std::move(*found);
  list->erase(found);
  if (item.idGroupData != nullptr) item.idGroupData->SubItemsReordered();
  item.idGroupData = nullptr;
}

TItemData* TVirtualFolder::Item_SetGroup(TItemData* item, TGroupMode groupMode) {
  // A null or dead item, or one already in the right group, is returned unchanged.
  if (item == nullptr || !ctrl::TSmartCtrl::Live(item)) return item;
  TGroupData* group = GroupFor(item->GetGroupID(groupMode));
  if (item->idGroupData == group) return item;
  std::unique_ptr<TItemData> owned;
  TakeOutOfGroup(*item, &owned);
  // An item its list does not hold stays where it is.
  if (!owned) return item;
  item->idGroupData = group;
  group->SubItems().push_back(std::move(owned));
  group->ID_VISIBLE = true;
  FFoldedValid = false;  // the flat list no longer follows the groups
  return item;
}

void TVirtualFolder::RemoveEmptyGroups() {
  auto empty = [](const std::unique_ptr<TGroupData>& g) { return g->SubItem_Count() == 0; };
  // Returns early so a folder with no empty group does not rebuild its flat list.
  if (std::none_of(vfGroups.begin(), vfGroups.end(), empty)) return;
  for (auto& group : vfGroups)
    if (empty(group)) FGroupIndex.erase(group->gdID);
  std::erase_if(vfGroups, empty);  // their flat-list entries go with the next UpdatePointers
  UpdatePointers();
}

void TVirtualFolder::Group_By(std::string_view text) {
  static const std::pair<std::string_view, TGroupMode> kWords[] = {
      {"gmNone", gmNone}, {"gmName", gmName}, {"gmExt", gmExt},     {"gmPath", gmPath},
      {"gmSize", gmSize}, {"gmType", gmType}, {"gmSmart", gmSmart}};
  TGroupMode mode = gmNone;
  for (const auto& [word, value] : kWords)
    if (word == text) mode = value;
  Group_By(mode);
}

void TVirtualFolder::Group_By(TGroupMode groupMode) {
  NV_ASSERT_UI_THREAD();
  // With no groups nothing is listed, and the mode is not even stored.
  if (vfGroups.empty()) return;
  // Icon tasks stop before any item moves and start again once the groups are rebuilt.
  Stop_Icons();
  vfGroupMode = groupMode;
  // Every item leaves its group and is placed again through the identifier hash: linear in the
  // items, however the groups change.
  TItemList items;
  for (auto& group : vfGroups) {
    TItemList& sub = group->SubItems();
    for (auto& item : sub) items.push_back(std::move(item));
    sub.clear();
    group->SubItemsReordered();
  }
  ++FBulk;
  // Existing groups are found again by identifier, so a group that keeps items keeps its header
  // object; the ungrouped entries are not regrouped.
  Regroup(std::move(items), groupMode);
  --FBulk;
  // Groups left with no item after the move are dropped.
  RemoveEmptyGroups();
  UpdateVisible();
  Items_Resort();
  SetIcons(true);
}

bool TVirtualFolder::Item_Rem(const std::string& path) { return Items_Rem({path}) > 0; }

int TVirtualFolder::Items_Rem(const std::vector<std::string>& paths) {
  std::vector<TItemData*> items;
  // Paths with no item are skipped.
  for (const std::string& path : paths)
    if (TItemData* item = Item_ByPath(path)) items.push_back(item);
  return Items_Rem(items);
}

int TVirtualFolder::Items_Rem(const std::vector<TItemData*>& items) {
  NV_ASSERT_UI_THREAD();
  std::unordered_set<TItemData*> going;
  std::unordered_set<TGroupData*> groups;
  for (TItemData* item : items) {
    // Nulls and repeats count once.
    if (item == nullptr || !going.insert(item).second) continue;
    // A selected item's size and count leave the selection totals before it goes, so vfSelCount
    // stays right.
    if (item->Selected()) SelectionChanged(*item, false);
    // A null group here stands for FUngrouped.
    groups.insert(item->idGroupData);
  }
  if (going.empty()) return 0;
  auto leaves = [&](const std::unique_ptr<TItemData>& item) { return going.count(item.get()) != 0; };
  // Each item forgets itself (name index, view parts) as it goes.
  for (TGroupData* group : groups) {
    if (group == nullptr)
      std::erase_if(FUngrouped, leaves);
    else {
      std::erase_if(group->SubItems(), leaves);
      group->SubItemsReordered();
    }
  }
  // Only groups emptied by this removal leave the index and the list; groups empty before it stay.
  for (TGroupData* group : groups)
    if (group != nullptr && group->SubItem_Count() == 0) FGroupIndex.erase(group->gdID);
  std::erase_if(vfGroups, [&](const auto& g) { return groups.count(g.get()) != 0 && g->SubItem_Count() == 0; });
  UpdatePointers();
  UpdateVisible();
  Arrange();
  // Counts the distinct items asked for, not the paths given.
  return int(going.size());
}

bool TVirtualFolder::Item_Update(const std::string& oldPath, const std::string& newPath) {
  TItemData* item = Item_ByPath(oldPath);
  if (item == nullptr) return false;
  // An empty new path refreshes the item from its own path.
  const bool updated = item->UpdateFileData(newPath.empty() ? oldPath : newPath);
  if (updated) Arrange();
  return updated;
}

TItemData* TVirtualFolder::Item_ByPath(const std::string& path) {
  const std::string parent = base::WithTrailingSlash(base::ParentOf(path));
  // Built from the flat list on first use and only from non-header entries, so items placed
  // without a pointer are never found by path.
  if (FNameIndex.empty())
    for (const TItemPointer& entry : vfPointers)
      if (!IsGroup(entry.ItemData)) FNameIndex.emplace(entry.ItemData->ID_FILE_DATA.FD_NAME, entry.ItemData);
  // Names match first, then the parent folder with its trailing slash, which tells apart
  // same-named entries of different folders.
  const auto [first, last] = FNameIndex.equal_range(base::BaseName(path));
  for (auto it = first; it != last; ++it)
    if (it->second->ID_FILE_DATA.FD_DIR.Text() == parent) return it->second;
  return nullptr;
}

void TVirtualFolder::ItemRenamed(TItemData& item, const std::string& oldName) {
  // Its group can no longer trust the renamed item's place in the name order.
  if (item.idGroupData != nullptr) item.idGroupData->SubItemsReordered();  // its place in the order may move
  // The cached name key is emptied along with the old name.
  if (item.idSortKey < FSortKeys.size()) FSortKeys[item.idSortKey].clear();
  if (!FNameIndex.empty()) {
    ForgetName(item, oldName);
    FNameIndex.emplace(item.ID_FILE_DATA.FD_NAME, &item);
  }
  FFoldedValid = false;
}

void TVirtualFolder::ItemGone(const TItemData& item) {
  // During a bulk clear the indexes are emptied as a whole, so each item skips forgetting itself.
  if (FDestroying) return;
  FOnScreen.erase(const_cast<TItemData*>(&item));
  FDrawn.erase(const_cast<TItemData*>(&item));
  ForgetName(item, item.ID_FILE_DATA.FD_NAME);
  // The key slot keeps its number but releases its memory.
  if (item.idSortKey < FSortKeys.size()) std::string().swap(FSortKeys[item.idSortKey]);
}

void TVirtualFolder::ItemRewritten(TItemData& item) {
  const TIconRequest request = item.IconRequest();
  if (request.Kind == ikType || vfHolder == nullptr) return;  // shared by a type: nothing of its own
  // The item's own cached icon is dropped, and the item leaves the screen set and lets go of its
  // view parts, so the next paint starts from the rewritten file.
  vfHolder->IconCache().Invalidate(request.SourceKey);
  FOnScreen.erase(&item);
  item.ReleaseViewParts();
}

void TVirtualFolder::ForgetName(const TItemData& item, const std::string& name) {
  // Among entries of the same name, only this item's is erased.
  const auto [first, last] = FNameIndex.equal_range(name);
  for (auto it = first; it != last; ++it)
    if (it->second == &item) {
      FNameIndex.erase(it);
      return;
    }
}

void TVirtualFolder::Clear() {
  // Icon tasks and hover end before the items they read go.
  Stop_Icons();
  Force_ItemLeave();
  FOnScreen.clear();
  FDrawn.clear();
  FNameIndex.clear();
  vfPointers.clear();
  DropSortKeys();
  FFolded.clear();
  FFoldedValid = false;
  FRows.clear();
  FGroupIndex.clear();
  // Reset afterwards, so later removals forget themselves again.
  FDestroying = true;  // the items need not forget themselves one by one
  FUngrouped.clear();
  vfGroups.clear();
  FDestroying = false;
  vfSelCount = 0;
  vfSelectedSize = 0;
  // An emptied folder scrolls from the top with no range.
  vfScrollPos = 0;
  vfScrollMax = 0;
}

// ---- Look-ups -------------------------------------------------------------------------------

bool TVirtualFolder::Item_Get(int index, TItemData*& item, bool fromPointer) const {
  item = nullptr;
  if (fromPointer) {
    if (index < 0 || index >= int(vfPointers.size())) return false;
    item = vfPointers[size_t(index)].ItemData;
  } else {
    if (index < 0 || index >= int(vfGroups.size())) return false;
    item = vfGroups[size_t(index)].get();
  }
  // A dead item reads as none, and the call then returns false.
  if (!ctrl::TSmartCtrl::Live(item)) item = nullptr;
  return item != nullptr;
}

bool TVirtualFolder::Item_Get(TEnd end, TItemData*& item, bool fromPointer) const {
  const int count = Count(fromPointer);
  // With no entries the index is -1, so the call returns false.
  return Item_Get(end == TEnd::First ? 0 : count - 1, item, fromPointer);
}

bool TVirtualFolder::Item_GetLastVisible(int index, TItemData*& item) const {
  item = nullptr;
  // Returns the last visible group before Index; an Index past the end counts from the last group.
  for (int i = std::min(index, int(vfGroups.size())) - 1; i >= 0; --i)
    if (vfGroups[size_t(i)]->ID_VISIBLE) {
      item = vfGroups[size_t(i)].get();
      return true;
    }
  return false;
}

bool TVirtualFolder::Group_Get(int index, TGroupData*& group) const {
  group = index >= 0 && index < int(vfGroups.size()) ? vfGroups[size_t(index)].get() : nullptr;
  return group != nullptr;
}

bool TVirtualFolder::Group_Get(const std::string& groupID, TGroupData*& group) const {
  const auto found = FGroupIndex.find(groupID);
  group = found != FGroupIndex.end() ? found->second : nullptr;
  return group != nullptr;
}

bool TVirtualFolder::Group_Get(TEnd end, TGroupData*& group) const {
  return Group_Get(end == TEnd::First ? 0 : int(vfGroups.size()) - 1, group);
}

// ---- Order ----------------------------------------------------------------------------------

int TVirtualFolder::CompareName(const TItemData& a, const TItemData& b, bool ascending) {
  const int order = CompareFileNames(a.ID_FILE_DATA.FD_NAME, b.ID_FILE_DATA.FD_NAME);
  return ascending ? order : -order;
}

int TVirtualFolder::CompareExt(const TItemData& a, const TItemData& b, bool ascending) {
  const int order = CompareFileNames(a.ID_FILE_DATA.FD_EXT.Text(), b.ID_FILE_DATA.FD_EXT.Text());
  return ascending ? order : -order;
}

int TVirtualFolder::CompareSize(const TItemData& a, const TItemData& b, bool ascending) {
  // The 64-bit difference goes through Sign, so large sizes never overflow an int.
  const int order = Sign(a.ID_FILE_DATA.FD_SIZE - b.ID_FILE_DATA.FD_SIZE);
  return ascending ? order : -order;
}

int TVirtualFolder::CompareDates(const TItemData& a, const TItemData& b, bool ascending) {
  const double d = a.ID_FILE_DATA.FD_TIME_CREATE - b.ID_FILE_DATA.FD_TIME_CREATE;
  const int order = d < 0 ? -1 : (d > 0 ? 1 : 0);
  return ascending ? -order : order;  // newest first when ascending
}

int TVirtualFolder::CompareGroups(const TGroupData& a, const TGroupData& b, bool ascending) {
  const int order = CompareFileNames(a.gdID, b.gdID);
  return ascending ? order : -order;
}

int TVirtualFolder::SmartGroupRank(std::string_view groupID) {
  if (groupID == "Folder") return 0;
  if (groupID == "Executables") return 1;
  if (groupID == "Previewable") return 2;
  if (groupID == "Others") return 3;
  return -727379968;  // any other identifier comes before the four
}

int TVirtualFolder::CompareGroupsSmart(const TGroupData& a, const TGroupData& b, bool ascending) {
  // Ranks are subtracted in 64 bits, so ranks far apart can not overflow.
  const int order = Sign(int64_t(SmartGroupRank(a.gdID)) - SmartGroupRank(b.gdID));
  return ascending ? order : -order;
}

void TVirtualFolder::SortGroups() {
  const bool smart = vfGroupMode == gmSmart;
  const bool ascending = vfAscending;
  std::sort(vfGroups.begin(), vfGroups.end(), [&](const auto& a, const auto& b) {
    const int order = smart ? CompareGroupsSmart(*a, *b, ascending) : CompareGroups(*a, *b, ascending);
    // Groups of equal rank keep one order: by identifier, then by bytes.
    if (order != 0) return order < 0;
    // The tie-break is always ascending by identifier, whatever the direction asked, so two groups
    // of one smart rank keep a fixed order.
    return CompareFileNames(a->gdID, b->gdID) < 0;
  });
}

void TVirtualFolder::Sort_By(TItemList& list, TSortMode sortMode, bool ascending) {
  if (list.size() < 2) return;
  if (sortMode == smName) {
    // Name order uses the listing's precomputed keys.
    SortByName(list, ascending, FSortKeys);
    return;
  }
  auto compare = [&](const std::unique_ptr<TItemData>& a, const std::unique_ptr<TItemData>& b) {
    int order = 0;
    switch (sortMode) {
      case smSize: order = CompareSize(*a, *b, ascending); break;
      case smDate: order = CompareDates(*a, *b, ascending); break;
      case smExt: order = CompareExt(*a, *b, ascending); break;
      case smName: break;
    }
    // Equal keys still give one order: by name, then by bytes.
    if (order == 0) order = CompareName(*a, *b, true);
    return order < 0;
  };
  std::sort(list.begin(), list.end(), compare);
}

// The first KnownSorted items are already in ascending name order.
void TVirtualFolder::SortByNameFrom(TItemList& list, size_t knownSorted) {
  if (list.size() < 2) return;
  SortByName(list, true, FSortKeys, knownSorted);
}

void TVirtualFolder::Sort_By(TSortMode sortMode, bool ascending) {
  vfSortMode = sortMode;
  const bool keep = vfAscending;
  // The direction is stored only while the groups sort and then restored: the stored mode changes,
  // the stored direction does not.
  vfAscending = ascending;
  SortGroups();
  vfAscending = keep;
  for (auto& group : vfGroups) group->SubItems_Sort(sortMode, ascending);
  UpdatePointers();
  Arrange();
}

void TVirtualFolder::Items_Resort() {
  SortGroups();
  // Each group sorts with its own default, not a mode passed in here.
  for (auto& group : vfGroups) group->SubItems_Sort();
  UpdatePointers();
  Arrange();
}

void TVirtualFolder::DropSortKeys() {
  if (!FKeyed) return;
  // The slots go with the keys: a later listing numbers its keys afresh.
  for (const auto& group : vfGroups)
    if (const TItemList* items = group->ExistingSubItems())
      for (const auto& item : *items) item->idSortKey = TItemData::kNoSortKey;
  for (const auto& item : FUngrouped) item->idSortKey = TItemData::kNoSortKey;
  // Swapping with an empty vector releases the keys' memory, which clear would keep.
  std::vector<std::string>().swap(FSortKeys);
  FKeyed = false;
}

void TVirtualFolder::UpdatePointers() {
  // Sized to what it will hold: a list that grew past its reserve (more group headers than a
  // bulk add made room for) or lost entries would otherwise keep up to twice the room.
  size_t needed = vfGroups.size();
  for (const auto& group : vfGroups) needed += size_t(group->SubItem_Count());
  for (const auto& item : FUngrouped) needed += item->idHasPointer ? 1 : 0;
  // Holding 1000 entries, a list with capacity above 1250 is released and reserved again at 1000.
  if (vfPointers.capacity() > needed + needed / 4) std::vector<TItemPointer>().swap(vfPointers);
  vfPointers.clear();
  vfPointers.reserve(needed);
  auto place = [&](TItemData& item) {
    item.idHasPointer = true;
    item.idPointer = int32_t(vfPointers.size());
    vfPointers.push_back({&item});
  };
  // Each header is followed by its items, and the ungrouped entries with a place come last;
  // IsConsistent checks this same order.
  for (auto& group : vfGroups) {
    place(*group);
    if (const TItemList* items = group->ExistingSubItems())
      for (size_t k = 0; k < items->size(); ++k) {
        // Loads an item a few places ahead into the cache while the current one is placed.
        PrefetchItem(*items, k + kPrefetchAhead);
        place(*(*items)[k]);
      }
  }
  for (const auto& item : FUngrouped)
    if (item->idHasPointer) place(*item);
  FFoldedValid = false;
}

// ---- Visibility and the quick filter ----------------------------------------------------------

void TVirtualFolder::UpdateVisible() {
  const bool hideEmpty = config::Options()->Browsing.HideHidden;
  for (auto& group : vfGroups) {
    const TItemList* items = group->ExistingSubItems();
    const bool any = items != nullptr &&
                     std::any_of(items->begin(), items->end(), [](const auto& i) { return i->ID_VISIBLE; });
    // A group shows when any of its items shows, or always when the HideHidden option is off; a
    // group without a sub-item list counts as having none.
    group->ID_VISIBLE = any || !hideEmpty;
  }
}

void TVirtualFolder::PrepareFilter(const std::shared_ptr<const config::TOptions>& held) {
  // Kept until the flat list changes or another options snapshot is in use.
  if (FFoldedValid && FFilterOptions == held) return;
  const config::TOptions& options = *held;
  // Names are folded once, and what the filter asks of each entry besides its name is kept
  // beside it, so a keystroke reads the items only to change what it shows.
  FFolded.resize(vfPointers.size());
  FFilterKinds.resize(vfPointers.size());
  FShown.resize(vfPointers.size());
  for (size_t i = 0; i < vfPointers.size(); ++i) {
    TItemData* item = vfPointers[i].ItemData;
    uint8_t kind = 0;
    if (IsGroup(item)) {
      kind = kFilterGroup;
    } else {
      if (HiddenByOptions(item->ID_FILE_DATA, options)) kind |= kFilterHidden;
      if (item->SubItem_Count() > 0) kind |= kFilterSubItems;
    }
    FFilterKinds[i] = kind;
    FShown[i] = item->ID_VISIBLE ? 1 : 0;
    // Headers get no folded name: the filter never matches them by text.
    FFolded[i] = (kind & kFilterGroup) ? std::string() : FoldForFilter(item->ID_FILE_DATA.FD_NAME);
  }
  FFoldedValid = true;
  FFilterOptions = held;  // held, so another snapshot can not come at the same address
}

// Gives the shown flags of the group's items straight from the filter cache. A header at place 10
// with three items gives FShown from place 11, valid only when its first item is at 11 and its
// last at 13; otherwise, or with a stale cache, none.
const uint8_t* TVirtualFolder::ShownMask(const TGroupData& group) const {
  if (!FFoldedValid || group.idPointer < 0) return nullptr;
  const TItemList* items = group.ExistingSubItems();
  const size_t first = size_t(group.idPointer) + 1;
  if (items == nullptr || items->empty() || first + items->size() > FShown.size()) return nullptr;
  // The mask follows the group's items only while they stand right after it, in their order.
  if (items->front()->idPointer != int32_t(first) || items->back()->idPointer != int32_t(first + items->size() - 1))
    return nullptr;
  return FShown.data() + first;
}

void TVirtualFolder::QuickFilter(std::string_view text) {
  // The text is kept even with nothing listed, so a later Refilter applies it.
  vfFilterText = std::string(text);
  if (vfPointers.empty()) return;
  ApplyFilter(text);
  // A new filter text scrolls back to the top.
  vfScrollPos = 0;
  Arrange();
}

void TVirtualFolder::Refilter() {
  // Without a filter text there is nothing to refresh.
  if (vfFilterText.empty() || vfPointers.empty()) return;
  FilterStale();  // entries came, went or were rewritten: what each one shows is read anew
  ApplyFilter(vfFilterText);
  Arrange();
}

void TVirtualFolder::ApplyFilter(std::string_view text) {
  PrepareFilter(config::Options());
  const std::string folded = FoldForFilter(text);
  const std::string_view pattern(folded);
  // Each header opens a run; the group shows when any entry of its run shows, and closeGroup
  // writes that when the next header or the end comes.
  TGroupData* group = nullptr;
  bool groupShows = false;
  auto closeGroup = [&] {
    if (group != nullptr) group->ID_VISIBLE = groupShows;
  };
  ++FBulk;
  for (size_t i = 0; i < vfPointers.size(); ++i) {
    const uint8_t kind = FFilterKinds[i];
    if (kind & kFilterGroup) {
      closeGroup();
      group = static_cast<TGroupData*>(vfPointers[i].ItemData);
      groupShows = false;
      continue;
    }
    if (kind & kFilterHidden) continue;  // hidden stays hidden, whatever the text
    // Entries with sub-items ask their sub-items with the raw text first; the folded name is tried
    // only when they do not match.
    bool visible = (kind & kFilterSubItems) != 0 && vfPointers[i].ItemData->SubitemFilter(text);
    // An empty pattern shows every entry that is not hidden.
    if (!visible) visible = pattern.empty() || std::string_view(FFolded[i]).find(pattern) != std::string_view::npos;
    // The item is touched only when what it shows changes.
    if (FShown[i] != uint8_t(visible)) {
      vfPointers[i].ItemData->ID_VISIBLE = visible;
      FShown[i] = uint8_t(visible);
      // What the filter hides leaves the selection, so nothing unseen is copied or deleted.
      if (!visible) vfPointers[i].ItemData->DeSelect();
    }
    groupShows = groupShows || visible;
  }
  closeGroup();
  --FBulk;
}

// ---- Selection ------------------------------------------------------------------------------

void TVirtualFolder::SelectionChanged(const TItemData& item, bool selected) {
  // Headers never count toward the selection.
  if (IsGroup(&item)) return;
  vfSelCount += selected ? 1 : -1;
  vfSelectedSize += selected ? item.ID_FILE_DATA.FD_SIZE : -item.ID_FILE_DATA.FD_SIZE;
}

void TVirtualFolder::ItemSelect(TItemData* item) {
  if (!ctrl::TSmartCtrl::Live(item)) return;
  item->Select();
  // The selection tip appears 10 pixels past the item's bottom-right corner, and only when more
  // than one item is selected.
  if (item->Selected() && vfSelCount > 1 && vfHolder != nullptr)
    vfHolder->ShowSelectionTip(vfSelCount, vfSelectedSize, item->SC_POS.X + item->ID_WIDTH + 10,
                               item->SC_POS.Y + item->ID_HEIGHT + 10);
}

void TVirtualFolder::ItemDeSelect(TItemData* item) {
  if (ctrl::TSmartCtrl::Live(item)) item->DeSelect();
}

void TVirtualFolder::Items_SelectAll() {
  ++FBulk;
  // Only what shows: a command on the selection must never reach entries the filter or the
  // options keep out of view.
  for (const TItemPointer& entry : vfPointers)
    if (entry.ItemData->ID_VISIBLE) entry.ItemData->Select();
  --FBulk;
  ReDraw();
}

void TVirtualFolder::ItemDeSelectAll() {
  // The count is kept with every change: nothing selected needs no walk over a large folder.
  if (vfSelCount == 0) return ReDraw();
  ++FBulk;
  // Deselecting walks every place, headers included.
  for (const TItemPointer& entry : vfPointers) entry.ItemData->DeSelect();
  --FBulk;
  ReDraw();
}

void TVirtualFolder::ToggleSelect(bool select) {
  ++FBulk;
  for (const TItemPointer& entry : vfPointers) {
    // Headers are neither selected nor deselected here.
    if (IsGroup(entry.ItemData)) continue;
    if (!select) entry.ItemData->DeSelect();
    else if (entry.ItemData->ID_VISIBLE) entry.ItemData->Select();  // never what is out of view
  }
  --FBulk;
  ReDraw();
}

// Gives the first selected item in flat-list order.
bool TVirtualFolder::SelectedItem(TItemData*& item) const {
  item = nullptr;
  for (const TItemPointer& entry : vfPointers)
    if (!IsGroup(entry.ItemData) && entry.ItemData->Selected()) {
      item = entry.ItemData;
      return true;
    }
  return false;
}

std::vector<std::string> TVirtualFolder::SelectedPaths() const {
  std::vector<std::string> paths;
  // With nothing selected, the walk is skipped.
  if (vfSelCount == 0) return paths;
  for (const TItemPointer& entry : vfPointers)
    if (!IsGroup(entry.ItemData) && entry.ItemData->Selected())
      paths.push_back(entry.ItemData->ID_FILE_DATA.FD_PATH());
  return paths;
}

void TVirtualFolder::BuildMenu(std::vector<std::string>& keys) const {
  for (const TItemPointer& entry : vfPointers) {
    const TItemData* item = entry.ItemData;
    if (IsGroup(item) || !item->Selected()) continue;
    // An item's own menu key wins over its extension; keys are appended in the order first seen,
    // each once, after any already in Keys.
    const std::string key(item->ID_MENU().empty() ? std::string_view(item->ID_FILE_DATA.FD_EXT.Text()) : item->ID_MENU());
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
}

// ---- Hover and hit tests --------------------------------------------------------------------

bool TVirtualFolder::ItemAtXY(int x, int y, bool deep, TItemData*& item) const {
  // Finds the first visible entry in flat-list order whose rectangle holds the point, walking the
  // rows backward from the row after Y until a row starts more than the tallest row's height above
  // Y. Deep asks the hit entry for a sub-item at the point, which then replaces it.
  item = nullptr;
  if (vfGroups.empty() || FRows.empty()) return false;
  // Rows are in display order and their tops only grow; a row that holds Y starts at most the
  // tallest row's height above it.
  auto after = FRows.begin() + ptrdiff_t(RowAfter(y));
  int best = -1;
  for (auto row = after; row != FRows.begin();) {
    --row;
    if (row->Top < y - FTallestRow) break;
    if (y > row->Bottom) continue;
    for (int i = row->First; i <= row->Last; ++i) {
      TItemData* entry = vfPointers[size_t(i)].ItemData;
      if (!entry->ID_VISIBLE) continue;
      const gfx::TRect r = entry->ItemRect();
      if (r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom) {
        // Across rows the lowest flat-list place wins; within a row the walk ends at the first
        // entry that holds the point.
        if (best < 0 || i < best) best = i;
        break;
      }
    }
  }
  if (best < 0) return false;
  item = vfPointers[size_t(best)].ItemData;
  if (deep && item->ExistingSubItems() != nullptr)
    if (TItemData* sub = item->SubItemAtXY(x, y)) item = sub;
  return true;
}

size_t TVirtualFolder::RowAfter(int y) const {
  // The mouse moves a little at a time: the row found last, or one beside it, usually holds Y
  // again, and a hit test then costs the same in any size of folder.
  auto holds = [&](size_t after) {
    // Gives the number of rows whose top is at most Y, that is, the place of the first row
    // starting below Y.
    return after <= FRows.size() && (after == 0 || FRows[after - 1].Top <= y) &&
           (after == FRows.size() || y < FRows[after].Top);
  };
  // At a hint of 0 the guess FRowHint - 1 wraps to the largest size_t, which holds rejects by its
  // first test.
  for (const size_t guess : {FRowHint, FRowHint + 1, FRowHint - 1})
    if (holds(guess)) return FRowHint = guess;
  const auto found = std::upper_bound(FRows.begin(), FRows.end(), y,
                                      [](int value, const TLayoutRow& row) { return value < row.Top; });
  return FRowHint = size_t(found - FRows.begin());
}

TItemData* TVirtualFolder::ItemAtXY(int x, int y) const {
  TItemData* item = nullptr;
  ItemAtXY(x, y, false, item);
  return item;
}

bool TVirtualFolder::ItemNotify(int x, int y, bool deep, TItemData*& item) {
  TItemData* hit = nullptr;
  ItemAtXY(x, y, deep, hit);
  // Enter and leave run only when the hovered entry changes; a redraw follows unless the holder is
  // scrolling.
  vfItemTry = hit;
  if (!vfItemTry.Same(vfItemActive.Get())) {
    ItemLeave(static_cast<TItemData*>(vfItemActive.Get()), x, y);
    ItemEnter(hit, x, y);
    vfItemActive = vfItemTry;
  }
  item = static_cast<TItemData*>(vfItemActive.Get());
  if (vfHolder != nullptr && !vfHolder->Scrolling()) ReDraw();
  return item != nullptr;
}

void TVirtualFolder::ItemEnter(TItemData* item, int x, int y) {
  if (!ctrl::TSmartCtrl::Live(item)) return;
  item->On_Enter(x, y);
  if (vfSelCount > 1 && item->Selected() && vfHolder != nullptr)
    vfHolder->ShowSelectionTip(vfSelCount, vfSelectedSize, item->SC_POS.X + item->ID_WIDTH + 10,
                               item->SC_POS.Y + item->ID_HEIGHT + 10);
}

void TVirtualFolder::ItemLeave(TItemData* item, int x, int y) {
  if (!ctrl::TSmartCtrl::Live(item)) return;
  item->On_Leave(x, y);
  if (vfHolder != nullptr) {
    vfHolder->HideSelectionTip();
    vfHolder->HideTip();
  }
}

void TVirtualFolder::Force_ItemLeave() {
  // Both the active entry and a tried one that differs leave, at the point -1, -1.
  ItemLeave(static_cast<TItemData*>(vfItemActive.Get()), -1, -1);
  TItemData* tried = static_cast<TItemData*>(vfItemTry.Get());
  if (tried != vfItemActive.Get()) ItemLeave(tried, -1, -1);
  vfItemActive = nullptr;
  vfItemTry = nullptr;
}

bool TVirtualFolder::Item_Active(TItemData*& item) const {
  item = static_cast<TItemData*>(vfItemActive.Get());
  return item != nullptr;
}

// ---- File commands --------------------------------------------------------------------------

void TVirtualFolder::File_DeleteSelected() { DeleteSelected(SelectedPaths()); }
void TVirtualFolder::File_CutToClipboard() { CutToClipboard(SelectedPaths()); }
void TVirtualFolder::File_CopyToClipboard() { CopyToClipboard(SelectedPaths()); }

void TVirtualFolder::File_PasteFromClipboard() {
  TItemData* selected = nullptr;
  std::string selectedFolder;
  // Pastes into the first selected item when it is a directory; otherwise the target is left to
  // PasteTarget with only the folder's path.
  if (SelectedItem(selected) && selected->Directory()) selectedFolder = selected->ID_FILE_DATA.FD_PATH();
  PasteFromClipboard(PasteTarget(vfPath, selectedFolder));
}

void TVirtualFolder::File_DisplayProperties() { DisplayProperties(SelectedPaths()); }

void TVirtualFolder::File_CreateFolder() {
  // With the FolderGroup option on and a selection, the new folder is made with the selected
  // paths.
  const bool moveSelection = config::Options()->General.FolderGroup && vfSelCount > 0;
  CreateFolder(vfPath, moveSelection, moveSelection ? SelectedPaths() : std::vector<std::string>{});
}

void TVirtualFolder::File_OpenInTab() {
  for (const TItemPointer& entry : vfPointers)
    if (!IsGroup(entry.ItemData) && entry.ItemData->Selected()) entry.ItemData->OpenInTab();
}

void TVirtualFolder::OpenInExplorer() {
  // With nothing selected the folder itself is opened; an error box appears only when a message
  // came back.
  if (vfSelCount == 0) {
    std::string error;
    if (!OpenInFileBrowser(vfPath, {}, error) && !error.empty())
      platform::TheDialogs().MessageBox(error, "Norvo", platform::TMsgButtons::mbOk,
                                        platform::TMsgKind::mkError);
    return;
  }
  for (const TItemPointer& entry : vfPointers)
    if (!IsGroup(entry.ItemData) && entry.ItemData->Selected()) entry.ItemData->OpenInExplorer();
}

// ---- Icon tasks -----------------------------------------------------------------------------

void TVirtualFolder::SetIcons(bool) {
  // The argument is not read; while icons are paused globally nothing starts.
  if (vfGlobalStop) return;
  FIcons->Start();
}

void TVirtualFolder::Stop_Icons() { FIcons->Stop(); }

void TVirtualFolder::Sleep() {
  Stop_Icons();
  // Stops the icon tasks and resets every entry's icons, then redraws.
  ResetIcons();
}

void TVirtualFolder::ResetIcons() {
  for (const TItemPointer& entry : vfPointers) entry.ItemData->ResetIcons();
  ReDraw();
}

void TVirtualFolder::GlobalPause() {
  if (vfGlobalStop) return;
  vfGlobalStop = true;
  // Folders of type ptQDrive keep their icon tasks through a pause and a resume.
  if (vfPathType != ptQDrive) Stop_Icons();
}

void TVirtualFolder::GlobalResume() {
  if (!vfGlobalStop) return;
  vfGlobalStop = false;
  if (vfPathType != ptQDrive) SetIcons(true);
}

// ---- Self-check -----------------------------------------------------------------------------

bool TVirtualFolder::IsConsistent(std::string* why) const {
  // Walks the groups and items in the order UpdatePointers places them, checking each against the
  // next flat-list place, the group index, unique sort-key slots, each group's trusted name order,
  // the filter cache and a recount of the selection; the first failure's text goes to Why when
  // given.
  auto fail = [why](std::string text) {
    if (why != nullptr) *why = std::move(text);
    return false;
  };
  size_t place = 0;
  int selected = 0;
  int64_t selectedSize = 0;
  std::unordered_set<const TItemData*> seen;
  std::unordered_set<uint32_t> keySlots;
  auto check = [&](const TItemData& item) -> bool {
    if (!seen.insert(&item).second) return fail("an entry is listed twice: " + item.ID_FILE_DATA.FD_NAME);
    if (place >= vfPointers.size() || vfPointers[place].ItemData != &item)
      return fail("the flat list is not in group order at " + std::to_string(place));
    if (item.idPointer != int32_t(place) || !item.idHasPointer)
      return fail("an entry does not know its place: " + std::to_string(place));
    if (item.idFolder != this) return fail("an entry belongs to another folder");
    if (item.idSortKey != TItemData::kNoSortKey &&
        (!FKeyed || item.idSortKey >= FSortKeys.size() || !keySlots.insert(item.idSortKey).second))
      return fail("an entry's sort key is not its own: " + item.ID_FILE_DATA.FD_NAME);
    ++place;
    return true;
  };
  if (FGroupIndex.size() != vfGroups.size()) return fail("the group index does not match the groups");
  for (const auto& group : vfGroups) {
    const auto found = FGroupIndex.find(group->gdID);
    if (found == FGroupIndex.end() || found->second != group.get()) return fail("group " + group->gdID + " is not indexed");
    if (!check(*group)) return false;
    if (const TItemList* items = group->ExistingSubItems()) {
      // What the group trusts to be in name order is.
      for (size_t i = 1; i < group->SortedPrefix(); ++i)
        if (CompareName(*(*items)[i - 1], *(*items)[i], true) > 0)
          return fail("group " + group->gdID + " trusts an order it does not have at " + std::to_string(i));
      for (const auto& item : *items) {
        if (item->idGroupData != group.get()) return fail("an item names another group: " + item->ID_FILE_DATA.FD_NAME);
        if (!check(*item)) return false;
        if (item->Selected()) {
          ++selected;
          selectedSize += item->ID_FILE_DATA.FD_SIZE;
        }
      }
    }
  }
  for (const auto& item : FUngrouped) {
    if (item->idHasPointer && !check(*item)) return false;
    if (item->Selected()) {
      ++selected;
      selectedSize += item->ID_FILE_DATA.FD_SIZE;
    }
  }
  // Places left over hold entries no group and no ungrouped item accounts for.
  if (place != vfPointers.size()) return fail("the flat list holds entries of no group");
  if (FFoldedValid) {
    if (FShown.size() != vfPointers.size() || FFolded.size() != vfPointers.size())
      return fail("the quick filter's view does not match the flat list");
    for (size_t i = 0; i < vfPointers.size(); ++i)
      if ((FFilterKinds[i] & kFilterGroup) == 0 && FShown[i] != uint8_t(vfPointers[i].ItemData->ID_VISIBLE))
        return fail("the quick filter's view of " + vfPointers[i].ItemData->ID_FILE_DATA.FD_NAME + " is stale");
  }
  if (!FKeyed && !FSortKeys.empty()) return fail("the sort keys outlive their listing");
  if (selected != vfSelCount) return fail("the selection count is " + std::to_string(vfSelCount) + ", a recount gives " + std::to_string(selected));
  if (selectedSize != vfSelectedSize) return fail("the selection size differs from a recount");
  return true;
}

}  // namespace data

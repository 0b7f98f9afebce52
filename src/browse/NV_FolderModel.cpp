/*
 * Keeps a folder's entries: items owned by their group or by an ungrouped list, group headers
 * owned by the model, and a flat list of pointers in display order, each header followed by its
 * items, then the ungrouped entries that hold a place. Adding, regrouping, removing and sorting
 * change the owning lists first, and UpdatePointers then rebuilds the flat list and renumbers each
 * entry's idPointer. The quick filter, the selection walks and the look-ups read that flat list. A
 * name index built on first use, the sort keys of a listing and the filter's folded names sit
 * beside it and are kept or invalidated at each change. Changes reach listeners through Notify;
 * between BeginBulk and EndBulk they are merged per kind, so one step gives one layout and one
 * repaint.
 */
#include "browse/NV_FolderModel.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "base/Path.h"
#include "browse/NV_FileItems.h"
#include "browse/NV_FileRules.h"
#include "browse/NV_NameOrder.h"
#include "platform/Fs.h"
#include "platform/ThreadCheck.h"

namespace data {

namespace {

// An item placed in a group is never a header, so only the few without one need the class
// check (it compares class names, too dear once per entry of a filter or a walk).
bool IsGroup(const TItemData* item) {
  // A null idGroupData alone does not prove a header, since ungrouped items have none as well; the
  // class check settles those few.
  return item->idGroupData == nullptr && item->ClassIs<TGroupData>();
}

// Gives -1, 0 or 1 for a 64-bit difference, so a size gap beyond the range of int still compares
// the right way.
int Sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

TFolderModel::TFolderModel(TVirtualFolder& owner) : FOwner(owner) {}

TFolderModel::~TFolderModel() { DestroyEntries(); }

// Pointers and indexes go before the owning lists, so no flat-list entry points at an item while
// it is freed. Unlike Clear, FDestroying stays set and the sort keys and filter arrays are left
// alone.
void TFolderModel::DestroyEntries() {
  FDestroying = true;  // the items need not forget themselves one by one
  FPointers.clear();
  FUngrouped.clear();
  FGroups.clear();
  FGroupIndex.clear();
  FNameIndex.clear();
}

// ---- Adding entries -------------------------------------------------------------------------

namespace {

// A new item's place in Folder and what it takes from the options and the clock. A bulk add
// reads the clock once for all its entries.
void FillItem(TVirtualFolder* folder, TItemData& item, const config::TOptions& options,
              config::TDateTime now) {
  item.idFolder = folder;
  TFileData& data = item.ID_FILE_DATA;
  // A nameless entry takes the text of its extension as its name.
  if (data.FD_NAME.empty()) data.FD_NAME = data.FD_EXT.Text();
  // Compared against the one clock reading passed in, so every item of a batch is judged against
  // the same moment.
  item.ID_Recent = IsRecent(data.FD_TIME_CREATE, now, options.Browsing.RCITValue);
  item.ID_VISIBLE = !HiddenByOptions(data, options);
  item.CreateCaption();
}

}  // namespace

// The single-item path: it reads the clock itself for this one item.
void TFolderModel::FillNewItem(TItemData& item, const config::TOptions& options) {
  FillItem(&FOwner, item, options, ItemClockNow());
}

// The item is made with the class its data calls for and is not yet in any list; Item_Add places
// it.
std::unique_ptr<TItemData> TFolderModel::NewItem(TFileData&& data) {
  NV_ASSERT_UI_THREAD();
  std::unique_ptr<TItemData> item = MakeItem(ItemClassOf(data));
  item->ID_FILE_DATA = std::move(data);
  BeginBulk();  // the caption it makes asks for no repaint
  FillNewItem(*item, *config::Options());
  EndBulk();
  return item;
}

TItemData* TFolderModel::Item_Add(TFileData&& data, bool pointer) {
  return Item_Place(NewItem(std::move(data)), pointer);
}

// Ownership moves to the ungrouped list and the raw pointer returned stays valid while that list
// owns it. A pointer item goes to the end of the flat list with the next index, which also makes
// the folded filter names stale.
TItemData* TFolderModel::Item_Place(std::unique_ptr<TItemData> item, bool pointer) {
  NV_ASSERT_UI_THREAD();
  item->idFolder = &FOwner;
  if (pointer) {
    item->idHasPointer = true;
    item->idPointer = int32_t(FPointers.size());
    FPointers.push_back({item.get()});
    FFoldedValid = false;
  }
  // An empty name index means it is not built yet; Item_ByPath builds it from the flat list, so
  // only a built index is extended.
  if (!FNameIndex.empty()) FNameIndex.emplace(item->ID_FILE_DATA.FD_NAME, item.get());
  // Only while keys are kept does the item get a slot, so that every idSortKey indexes FSortKeys.
  if (FKeyed) {  // made when it is first sorted
    item->idSortKey = uint32_t(FSortKeys.size());
    FSortKeys.emplace_back();
  }
  FUngrouped.push_back(std::move(item));
  return FUngrouped.back().get();
}

// Returns nullptr when the path cannot be read. The folder part is the path's parent with a
// trailing slash, and the new item is then moved into the group of the current mode.
TItemData* TFolderModel::Item_Add(const std::string& path, bool pointer) {
  platform::Fs::TFileEntry entry;
  if (!platform::Fs::Stat(path, entry)) return nullptr;
  const TSharedText folder(base::WithTrailingSlash(base::ParentOf(path)));
  TItemData* item = Item_Add(TFileData::FromEntry(folder, entry), pointer);
  return Item_SetGroup(item, FGroupMode);
}

// One options snapshot and one clock reading serve the whole batch. Each entry gets a flat-list
// place and a sort-key slot and goes straight into its group, so the flat list is out of group
// order until the UpdatePointers inside Items_Resort rebuilds it. All notifications wait for the
// closing EndBulk.
void TFolderModel::AddEntries(std::vector<TListedEntry>&& entries) {
  NV_ASSERT_UI_THREAD();
  if (entries.empty()) return;
  const auto options = config::Options();
  const TItemOptionsScope scope(*options);  // one snapshot for every item of the batch
  const config::TDateTime now = ItemClockNow();
  BeginBulk();
  // Room for the entries and the group headers grouping them is likely to make.
  constexpr size_t kHeaderRoom = 64;
  FPointers.reserve(FPointers.size() + entries.size() + kHeaderRoom);
  // A listing keeps its keys while its batches come in (see DropSortKeys).
  FKeyed = true;
  FSortKeys.reserve(FSortKeys.size() + entries.size());
  for (TListedEntry& entry : entries) {
    std::unique_ptr<TItemData> item = MakeItem(ItemClassOf(entry.Data));
    item->ID_FILE_DATA = std::move(entry.Data);
    FillItem(&FOwner, *item, *options, now);
    item->idHasPointer = true;
    item->idPointer = int32_t(FPointers.size());
    FPointers.push_back({item.get()});
    item->idSortKey = uint32_t(FSortKeys.size());
    FSortKeys.push_back(std::move(entry.SortKey));
    if (!FNameIndex.empty()) FNameIndex.emplace(item->ID_FILE_DATA.FD_NAME, item.get());
    // Grouped at once, while the item is at hand: one walk over the new items, not two.
    TGroupData* group = GroupFor(item->GetGroupID(FGroupMode));
    item->idGroupData = group;
    // A group that just gained an item shows; UpdateVisible below settles the final state.
    group->ID_VISIBLE = true;
    group->SubItems().push_back(std::move(item));
  }
  FFoldedValid = false;
  UpdateVisible();
  Items_Resort();
  NotifyAll(ckAdded);
  EndBulk();  // one change told: the view lays out once
}

// Never returns null: an identifier seen for the first time gets a new group.
TGroupData* TFolderModel::GroupFor(const std::string& groupID) {
  auto found = FGroupIndex.find(groupID);
  return found != FGroupIndex.end() ? found->second : Group_Add(groupID);
}

// The header is appended to FGroups and to the end of the flat list, visible at once. Assigning
// into FGroupIndex overwrites, so an identifier already indexed would be left pointing only at the
// new group; GroupFor checks first.
TGroupData* TFolderModel::Group_Add(const std::string& groupID) {
  auto group = ctrl::TSmartCtrl::Create<TGroupData>();
  group->gdID = groupID;
  group->idFolder = &FOwner;
  group->CreateCaption();
  group->idHasPointer = true;
  group->idPointer = int32_t(FPointers.size());
  FPointers.push_back({group.get()});
  FFoldedValid = false;
  group->ID_VISIBLE = true;
  TGroupData* made = group.get();
  FGroupIndex[groupID] = made;
  FGroups.push_back(std::move(group));
  return made;
}

// Moves each owned item into the group for its identifier under groupMode. It leaves the flat list
// alone, so the caller rebuilds it.
void TFolderModel::Regroup(TItemList&& items, TGroupMode groupMode) {
  for (auto& item : items) {
    TGroupData* group = GroupFor(item->GetGroupID(groupMode));
    item->idGroupData = group;
    group->SubItems().push_back(std::move(item));
    group->ID_VISIBLE = true;
  }
}

// Searches the item's group, or the ungrouped list when it has none, one entry at a time. When the
// item is not found nothing changes and owned is left as it was. With owned null, the erase
// destroys the item.
void TFolderModel::TakeOutOfGroup(TItemData& item, std::unique_ptr<TItemData>* owned) {
  TItemList* list = item.idGroupData != nullptr ? &item.idGroupData->SubItems() : &FUngrouped;
  auto found = std::find_if(list->begin(), list->end(),
                            [&](const auto& each) { return each.get() == &item; });
  if (found == list->end()) return;
  if (owned != nullptr) *owned = std::move(*found);
  list->erase(found);
  // The group's order and its trusted sorted prefix no longer match its list, so the group is
  // told.
  if (item.idGroupData != nullptr) item.idGroupData->SubItemsReordered();
  item.idGroupData = nullptr;
}

// A null or dead item comes back unchanged, and so does one already in the right group. The target
// group is made before the move is tried. When the item is not found in its list it is not moved.
// The flat list is not rebuilt here.
TItemData* TFolderModel::Item_SetGroup(TItemData* item, TGroupMode groupMode) {
  if (item == nullptr || !ctrl::TSmartCtrl::Live(item)) return item;
  TGroupData* group = GroupFor(item->GetGroupID(groupMode));
  if (item->idGroupData == group) return item;
  std::unique_ptr<TItemData> owned;
  TakeOutOfGroup(*item, &owned);
  if (!owned) return item;
  item->idGroupData = group;
  group->SubItems().push_back(std::move(owned));
  group->ID_VISIBLE = true;
  FFoldedValid = false;  // the flat list no longer follows the groups
  return item;
}

// The none_of pass spares the flat-list rebuild when no group is empty. Index entries are erased
// while the groups still exist, because gdID is read from them.
void TFolderModel::RemoveEmptyGroups() {
  auto empty = [](const std::unique_ptr<TGroupData>& g) { return g->SubItem_Count() == 0; };
  if (std::none_of(FGroups.begin(), FGroups.end(), empty)) return;
  for (auto& group : FGroups)
    if (empty(group)) FGroupIndex.erase(group->gdID);
  std::erase_if(FGroups, empty);  // their flat-list entries go with the next UpdatePointers
  UpdatePointers();
}

// An unknown word leaves gmNone. The words are distinct, so at most one matches.
void TFolderModel::Group_By(std::string_view text) {
  static const std::pair<std::string_view, TGroupMode> kWords[] = {
      {"gmNone", gmNone}, {"gmName", gmName}, {"gmExt", gmExt},    {"gmPath", gmPath},
      {"gmSize", gmSize}, {"gmType", gmType}, {"gmSmart", gmSmart}};
  TGroupMode mode = gmNone;
  for (const auto& [word, value] : kWords)
    if (word == text) mode = value;
  Group_By(mode);
}

// With no groups it returns at once and FGroupMode stays as it was. Ungrouped items are not
// touched. The emptied groups are kept so GroupFor reuses them, and RemoveEmptyGroups then drops
// those left empty.
void TFolderModel::Group_By(TGroupMode groupMode) {
  NV_ASSERT_UI_THREAD();
  if (FGroups.empty()) return;
  FGroupMode = groupMode;
  // Every item leaves its group and is placed again through the identifier hash: linear in the
  // items, however the groups change.
  TItemList items;
  for (auto& group : FGroups) {
    TItemList& sub = group->SubItems();
    for (auto& item : sub) items.push_back(std::move(item));
    sub.clear();
    group->SubItemsReordered();
  }
  BeginBulk();
  Regroup(std::move(items), groupMode);
  RemoveEmptyGroups();
  UpdateVisible();
  Items_Resort();
  NotifyAll(ckAdded);  // the icon tasks start again for the entries in their new places
  EndBulk();
}

bool TFolderModel::Item_Rem(const std::string& path) { return Items_Rem({path}) > 0; }

// Paths that name no entry are skipped; the count returned is of the entries removed.
int TFolderModel::Items_Rem(const std::vector<std::string>& paths) {
  std::vector<TItemData*> items;
  for (const std::string& path : paths)
    if (TItemData* item = Item_ByPath(path)) items.push_back(item);
  return Items_Rem(items);
}

// Nulls and repeated items are skipped. Selected ones are taken out of the counts first, so
// FSelCount and FSelectedSize still match after they are destroyed. Only the lists of the touched
// groups are searched, null standing for the ungrouped list. Groups emptied here are dropped;
// empty groups that were not touched stay.
int TFolderModel::Items_Rem(const std::vector<TItemData*>& items) {
  NV_ASSERT_UI_THREAD();
  std::unordered_set<TItemData*> going;
  std::unordered_set<TGroupData*> groups;
  BeginBulk();
  for (TItemData* item : items) {
    if (item == nullptr || !going.insert(item).second) continue;
    if (item->Selected()) SelectionChanged(*item, false);
    groups.insert(item->idGroupData);
  }
  // The bulk opened above still has to be closed when nothing goes.
  if (going.empty()) {
    EndBulk();
    return 0;
  }
  auto leaves = [&](const std::unique_ptr<TItemData>& item) {
    return going.count(item.get()) != 0;
  };
  // Each item forgets itself (name index, view parts) as it goes.
  for (TGroupData* group : groups) {
    if (group == nullptr)
      std::erase_if(FUngrouped, leaves);
    else {
      std::erase_if(group->SubItems(), leaves);
      group->SubItemsReordered();
    }
  }
  for (TGroupData* group : groups)
    if (group != nullptr && group->SubItem_Count() == 0) FGroupIndex.erase(group->gdID);
  std::erase_if(FGroups, [&](const auto& g) {
    return groups.count(g.get()) != 0 && g->SubItem_Count() == 0;
  });
  UpdatePointers();
  UpdateVisible();
  NotifyAll(ckMoved);
  EndBulk();
  return int(going.size());
}

// An empty new path refreshes the entry at its old path. ckMoved is told only when UpdateFileData
// reports a change.
bool TFolderModel::Item_Update(const std::string& oldPath, const std::string& newPath) {
  TItemData* item = Item_ByPath(oldPath);
  if (item == nullptr) return false;
  const bool updated = item->UpdateFileData(newPath.empty() ? oldPath : newPath);
  if (updated) NotifyAll(ckMoved);
  return updated;
}

// The index is a multimap keyed by base name and holds only flat-list entries that are not
// headers. For example, "x.txt" in two folders gives two matches, and the directory part decides
// between them.
TItemData* TFolderModel::Item_ByPath(const std::string& path) {
  const std::string parent = base::WithTrailingSlash(base::ParentOf(path));
  if (FNameIndex.empty())
    for (const TItemPointer& entry : FPointers)
      if (!IsGroup(entry.ItemData))
        FNameIndex.emplace(entry.ItemData->ID_FILE_DATA.FD_NAME, entry.ItemData);
  const auto [first, last] = FNameIndex.equal_range(base::BaseName(path));
  for (auto it = first; it != last; ++it)
    if (it->second->ID_FILE_DATA.FD_DIR.Text() == parent) return it->second;
  return nullptr;
}

// The slot stays the item's, but the key kept for its old name is emptied. The name index, when
// built, moves the item under its new name.
void TFolderModel::ItemRenamed(TItemData& item, const std::string& oldName) {
  if (item.idGroupData != nullptr)
    item.idGroupData->SubItemsReordered();  // its place in the order may move
  if (item.idSortKey < FSortKeys.size()) FSortKeys[item.idSortKey].clear();
  if (!FNameIndex.empty()) {
    ForgetName(item, oldName);
    FNameIndex.emplace(item.ID_FILE_DATA.FD_NAME, &item);
  }
  FFoldedValid = false;
}

// Swapping with an empty string frees the key's storage while the slot keeps its number.
void TFolderModel::ForgetEntry(const TItemData& item) {
  ForgetName(item, item.ID_FILE_DATA.FD_NAME);
  if (item.idSortKey < FSortKeys.size()) std::string().swap(FSortKeys[item.idSortKey]);
}

// Only the index entry for this item goes; other items of the same name stay. Returning right
// after the erase keeps the loop from using the erased iterator.
void TFolderModel::ForgetName(const TItemData& item, const std::string& name) {
  const auto [first, last] = FNameIndex.equal_range(name);
  for (auto it = first; it != last; ++it)
    if (it->second == &item) {
      FNameIndex.erase(it);
      return;
    }
}

// The keys are dropped while the items still live, because DropSortKeys resets each item's
// idSortKey. FDestroying is set only while the lists are destroyed and is then reset, so later
// removals forget themselves one by one again. The selection totals are zeroed because the items
// went without being deselected.
void TFolderModel::Clear() {
  FNameIndex.clear();
  FPointers.clear();
  DropSortKeys();
  FFolded.clear();
  FFoldedValid = false;
  FGroupIndex.clear();
  FDestroying = true;  // the items need not forget themselves one by one
  FUngrouped.clear();
  FGroups.clear();
  FDestroying = false;
  FSelCount = 0;
  FSelectedSize = 0;
}

// ---- Look-ups -------------------------------------------------------------------------------

bool TFolderModel::Item_Get(int index, TItemData*& item, bool fromPointer) const {
  // With fromPointer the index is into the flat list, headers included; without it the index is
  // into the groups. A dead item gives false.
  item = nullptr;
  if (fromPointer) {
    if (index < 0 || index >= int(FPointers.size())) return false;
    item = FPointers[size_t(index)].ItemData;
  } else {
    if (index < 0 || index >= int(FGroups.size())) return false;
    item = FGroups[size_t(index)].get();
  }
  if (!ctrl::TSmartCtrl::Live(item)) item = nullptr;
  return item != nullptr;
}

bool TFolderModel::Item_Get(TEnd end, TItemData*& item, bool fromPointer) const {
  // For an empty list, TEnd::Last asks for index -1, which returns false.
  const int count = Count(fromPointer);
  return Item_Get(end == TEnd::First ? 0 : count - 1, item, fromPointer);
}

// Searches backwards through the groups before index, clamped to their count: index 3 checks
// groups 2, 1 and 0.
bool TFolderModel::Item_GetLastVisible(int index, TItemData*& item) const {
  item = nullptr;
  for (int i = std::min(index, int(FGroups.size())) - 1; i >= 0; --i)
    if (FGroups[size_t(i)]->ID_VISIBLE) {
      item = FGroups[size_t(i)].get();
      return true;
    }
  return false;
}

bool TFolderModel::Group_Get(int index, TGroupData*& group) const {
  // An index out of range gives null and false.
  group = index >= 0 && index < int(FGroups.size()) ? FGroups[size_t(index)].get() : nullptr;
  return group != nullptr;
}

bool TFolderModel::Group_Get(const std::string& groupID, TGroupData*& group) const {
  const auto found = FGroupIndex.find(groupID);
  group = found != FGroupIndex.end() ? found->second : nullptr;
  return group != nullptr;
}

bool TFolderModel::Group_Get(TEnd end, TGroupData*& group) const {
  return Group_Get(end == TEnd::First ? 0 : int(FGroups.size()) - 1, group);
}

// ---- Order ----------------------------------------------------------------------------------

int TFolderModel::CompareName(const TItemData& a, const TItemData& b, bool ascending) {
  const int order = CompareFileNames(a.ID_FILE_DATA.FD_NAME, b.ID_FILE_DATA.FD_NAME);
  return ascending ? order : -order;
}

int TFolderModel::CompareExt(const TItemData& a, const TItemData& b, bool ascending) {
  const int order = CompareFileNames(a.ID_FILE_DATA.FD_EXT.Text(), b.ID_FILE_DATA.FD_EXT.Text());
  return ascending ? order : -order;
}

int TFolderModel::CompareSize(const TItemData& a, const TItemData& b, bool ascending) {
  const int order = Sign(a.ID_FILE_DATA.FD_SIZE - b.ID_FILE_DATA.FD_SIZE);
  return ascending ? order : -order;
}

int TFolderModel::CompareDates(const TItemData& a, const TItemData& b, bool ascending) {
  // Creation times are doubles, so the sign is taken by comparison rather than through Sign.
  const double d = a.ID_FILE_DATA.FD_TIME_CREATE - b.ID_FILE_DATA.FD_TIME_CREATE;
  const int order = d < 0 ? -1 : (d > 0 ? 1 : 0);
  return ascending ? -order : order;  // newest first when ascending
}

int TFolderModel::CompareGroups(const TGroupData& a, const TGroupData& b, bool ascending) {
  const int order = CompareFileNames(a.gdID, b.gdID);
  return ascending ? order : -order;
}

// The ranks order the four groups of gmSmart: folders, then executables, then previewable files,
// then the rest.
int TFolderModel::SmartGroupRank(std::string_view groupID) {
  if (groupID == "Folder") return 0;
  if (groupID == "Executables") return 1;
  if (groupID == "Previewable") return 2;
  if (groupID == "Others") return 3;
  return -727379968;  // any other identifier comes before the four
}

int TFolderModel::CompareGroupsSmart(const TGroupData& a, const TGroupData& b, bool ascending) {
  // The difference is taken in 64 bits, so two ranks far apart cannot overflow int.
  const int order = Sign(int64_t(SmartGroupRank(a.gdID)) - SmartGroupRank(b.gdID));
  return ascending ? order : -order;
}

// The direction comes from FAscending, which Sort_By sets only for its own call. The tie-break
// only decides anything in smart mode, because CompareGroups already compares identifiers.
void TFolderModel::SortGroups() {
  const bool smart = FGroupMode == gmSmart;
  const bool ascending = FAscending;
  std::sort(FGroups.begin(), FGroups.end(), [&](const auto& a, const auto& b) {
    const int order =
        smart ? CompareGroupsSmart(*a, *b, ascending) : CompareGroups(*a, *b, ascending);
    // Groups of equal rank keep one order: by identifier, then by bytes.
    if (order != 0) return order < 0;
    return CompareFileNames(a->gdID, b->gdID) < 0;
  });
}

// Lists of fewer than two items need no sort. A name sort goes to SortByName with the listing's
// keys. Other modes break ties by ascending name whatever the direction, so the unstable std::sort
// still gives one order.
void TFolderModel::Sort_By(TItemList& list, TSortMode sortMode, bool ascending) {
  if (list.size() < 2) return;
  if (sortMode == smName) {
    SortByName(list, ascending, FSortKeys);
    return;
  }
  auto compare = [&](const std::unique_ptr<TItemData>& a, const std::unique_ptr<TItemData>& b) {
    int order = 0;
    switch (sortMode) {
      case smSize:
        order = CompareSize(*a, *b, ascending);
        break;
      case smDate:
        order = CompareDates(*a, *b, ascending);
        break;
      case smExt:
        order = CompareExt(*a, *b, ascending);
        break;
      case smName:
        break;
    }
    // Equal keys still give one order: by name, then by bytes.
    if (order == 0) order = CompareName(*a, *b, true);
    return order < 0;
  };
  std::sort(list.begin(), list.end(), compare);
}

// The first knownSorted items are already in name order, and SortByName is told so.
void TFolderModel::SortByNameFrom(TItemList& list, size_t knownSorted) {
  if (list.size() < 2) return;
  SortByName(list, true, FSortKeys, knownSorted);
}

// FAscending is restored afterwards, so the direction applies to this sort only and a later
// Items_Resort uses the stored one. Ungrouped items are not sorted.
void TFolderModel::Sort_By(TSortMode sortMode, bool ascending) {
  const bool keep = FAscending;
  FAscending = ascending;
  SortGroups();
  FAscending = keep;
  for (auto& group : FGroups) group->SubItems_Sort(sortMode, ascending);
  UpdatePointers();
  NotifyAll(ckMoved);
}

// Each group sorts by its own mode; the flat list is then rebuilt in the new order.
void TFolderModel::Items_Resort() {
  SortGroups();
  for (auto& group : FGroups) group->SubItems_Sort();
  UpdatePointers();
  NotifyAll(ckMoved);
}

// Only groups whose item list exists are walked. Swapping frees the key storage, and FKeyed false
// stops Item_Place from giving out slots.
void TFolderModel::DropSortKeys() {
  if (!FKeyed) return;
  // The slots go with the keys: a later listing numbers its keys afresh.
  for (const auto& group : FGroups)
    if (const TItemList* items = group->ExistingSubItems())
      for (const auto& item : *items) item->idSortKey = TItemData::kNoSortKey;
  for (const auto& item : FUngrouped) item->idSortKey = TItemData::kNoSortKey;
  std::vector<std::string>().swap(FSortKeys);
  FKeyed = false;
}

void TFolderModel::UpdatePointers() {
  // Sized to what it will hold: a list that grew past its reserve (more group headers than a
  // bulk add made room for) or lost entries would otherwise keep up to twice the room.
  size_t needed = FGroups.size();
  for (const auto& group : FGroups) needed += size_t(group->SubItem_Count());
  for (const auto& item : FUngrouped) needed += item->idHasPointer ? 1 : 0;
  // For example, 100 entries needed and room for 130 is more than 125, so the storage is freed and
  // 100 reserved; room for 120 would be kept.
  if (FPointers.capacity() > needed + needed / 4) std::vector<TItemPointer>().swap(FPointers);
  FPointers.clear();
  FPointers.reserve(needed);
  // Laid out as each header, its items, and at the end the ungrouped entries that held a place.
  // Every index shifts, so the folded filter view is marked stale.
  auto place = [&](TItemData& item) {
    item.idHasPointer = true;
    item.idPointer = int32_t(FPointers.size());
    FPointers.push_back({&item});
  };
  for (auto& group : FGroups) {
    place(*group);
    if (const TItemList* items = group->ExistingSubItems())
      for (size_t k = 0; k < items->size(); ++k) {
        PrefetchItem(*items, k + kPrefetchAhead);
        place(*(*items)[k]);
      }
  }
  for (const auto& item : FUngrouped)
    if (item->idHasPointer) place(*item);
  FFoldedValid = false;
}

// ---- Visibility and the quick filter ----------------------------------------------------------

void TFolderModel::UpdateVisible() {
  // The HideHidden option also hides groups with no visible item; with it off every group shows.
  // The items' own visibility is not changed.
  const bool hideEmpty = config::Options()->Browsing.HideHidden;
  for (auto& group : FGroups) {
    const TItemList* items = group->ExistingSubItems();
    const bool any = items != nullptr && std::any_of(items->begin(), items->end(),
                                                     [](const auto& i) { return i->ID_VISIBLE; });
    group->ID_VISIBLE = any || !hideEmpty;
  }
}

void TFolderModel::PrepareFilter(const std::shared_ptr<const config::TOptions>& held) {
  // A reuse needs a valid view and the very same options snapshot, compared by pointer. FFolded,
  // FFilterKinds and FShown each line up index by index with FPointers.
  if (FFoldedValid && FFilterOptions == held) return;
  const config::TOptions& options = *held;
  // Names are folded once, and what the filter asks of each entry besides its name is kept
  // beside it, so a keystroke reads the items only to change what it shows.
  FFolded.resize(FPointers.size());
  FFilterKinds.resize(FPointers.size());
  FShown.resize(FPointers.size());
  for (size_t i = 0; i < FPointers.size(); ++i) {
    TItemData* item = FPointers[i].ItemData;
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

// Gives the group's slice of FShown, or null when the view is stale, the group has no place, it
// has no items or the slice would run past the end. Only the two ends are checked: a group at 10
// with 5 items needs its first at 11 and its last at 15.
const uint8_t* TFolderModel::ShownMask(const TGroupData& group) const {
  if (!FFoldedValid || group.idPointer < 0) return nullptr;
  const TItemList* items = group.ExistingSubItems();
  const size_t first = size_t(group.idPointer) + 1;
  if (items == nullptr || items->empty() || first + items->size() > FShown.size()) return nullptr;
  // The mask follows the group's items only while they stand right after it, in their order.
  if (items->front()->idPointer != int32_t(first) ||
      items->back()->idPointer != int32_t(first + items->size() - 1))
    return nullptr;
  return FShown.data() + first;
}

void TFolderModel::QuickFilter(std::string_view text) {
  // The text is kept even when the list is empty, so Refilter applies it to entries that come
  // later.
  FFilterText = std::string(text);
  if (FPointers.empty()) return;
  BeginBulk();
  ApplyFilter(text);
  NotifyAll(ckFiltered);
  EndBulk();
}

void TFolderModel::Refilter() {
  if (FFilterText.empty() || FPointers.empty()) return;
  FilterStale();  // entries came, went or were rewritten: what each one shows is read anew
  BeginBulk();
  ApplyFilter(FFilterText);
  NotifyAll(ckShown);
  EndBulk();
}

// One pass over the flat list. A header opens a group and its following entries decide whether it
// shows; closeGroup writes that when the next header or the end is reached. The sub-item filter
// gets the raw text, while names are matched against the folded pattern. An empty pattern shows
// every entry that is not hidden. The nested BeginBulk only counts, and nothing is told until the
// outermost EndBulk.
void TFolderModel::ApplyFilter(std::string_view text) {
  PrepareFilter(config::Options());
  const std::string folded = FoldForFilter(text);
  const std::string_view pattern(folded);
  TGroupData* group = nullptr;
  bool groupShows = false;
  auto closeGroup = [&] {
    if (group != nullptr) group->ID_VISIBLE = groupShows;
  };
  BeginBulk();
  for (size_t i = 0; i < FPointers.size(); ++i) {
    const uint8_t kind = FFilterKinds[i];
    if (kind & kFilterGroup) {
      closeGroup();
      group = static_cast<TGroupData*>(FPointers[i].ItemData);
      groupShows = false;
      continue;
    }
    // A hidden entry keeps its FShown value and does not make its group show.
    if (kind & kFilterHidden) continue;  // hidden stays hidden, whatever the text
    bool visible = (kind & kFilterSubItems) != 0 && FPointers[i].ItemData->SubitemFilter(text);
    if (!visible)
      visible =
          pattern.empty() || std::string_view(FFolded[i]).find(pattern) != std::string_view::npos;
    // The item is touched only when what it shows changes.
    if (FShown[i] != uint8_t(visible)) {
      FPointers[i].ItemData->ID_VISIBLE = visible;
      FShown[i] = uint8_t(visible);
      // What the filter hides leaves the selection, so nothing unseen is copied or deleted.
      if (!visible) FPointers[i].ItemData->DeSelect();
    }
    groupShows = groupShows || visible;
  }
  closeGroup();
  EndBulk();
}

// ---- Selection ------------------------------------------------------------------------------

void TFolderModel::SelectionChanged(const TItemData& item, bool selected) {
  // Headers are not counted. On a deselect the size is subtracted, so FSelectedSize follows
  // FSelCount.
  if (IsGroup(&item)) return;
  FSelCount += selected ? 1 : -1;
  FSelectedSize += selected ? item.ID_FILE_DATA.FD_SIZE : -item.ID_FILE_DATA.FD_SIZE;
  // An entry with a place repaints only its own index.
  if (item.idHasPointer)
    Notify(ckSelection, item.idPointer, item.idPointer);
  else
    NotifyAll(ckSelection);  // an entry inside a tile (a drive's root): its tile is somewhere
}

void TFolderModel::ItemSelect(TItemData* item) {
  // Dead items are ignored.
  if (!ctrl::TSmartCtrl::Live(item)) return;
  item->Select();
}

void TFolderModel::ItemDeSelect(TItemData* item) {
  if (ctrl::TSmartCtrl::Live(item)) item->DeSelect();
}

void TFolderModel::Items_SelectAll() {
  BeginBulk();
  // Only what shows: a command on the selection must never reach entries the filter or the
  // options keep out of view.
  for (const TItemPointer& entry : FPointers)
    if (entry.ItemData->ID_VISIBLE) entry.ItemData->Select();
  EndBulk();
}

void TFolderModel::ItemDeSelectAll() {
  // The count is kept with every change: nothing selected needs no walk over a large folder.
  if (FSelCount == 0) return;
  BeginBulk();
  for (const TItemPointer& entry : FPointers) entry.ItemData->DeSelect();
  EndBulk();
}

void TFolderModel::ToggleSelect(bool select) {
  BeginBulk();
  for (const TItemPointer& entry : FPointers) {
    if (IsGroup(entry.ItemData)) continue;
    if (!select)
      entry.ItemData->DeSelect();
    else if (entry.ItemData->ID_VISIBLE)
      entry.ItemData->Select();  // never what is out of view
  }
  EndBulk();
}

// Gives the first selected entry in display order.
bool TFolderModel::SelectedItem(TItemData*& item) const {
  item = nullptr;
  for (const TItemPointer& entry : FPointers)
    if (!IsGroup(entry.ItemData) && entry.ItemData->Selected()) {
      item = entry.ItemData;
      return true;
    }
  return false;
}

std::vector<std::string> TFolderModel::SelectedPaths() const {
  std::vector<std::string> paths;
  // Paths come in display order, and the early return spares the walk when nothing is selected.
  if (FSelCount == 0) return paths;
  for (const TItemPointer& entry : FPointers)
    if (!IsGroup(entry.ItemData) && entry.ItemData->Selected())
      paths.push_back(entry.ItemData->ID_FILE_DATA.FD_PATH());
  return paths;
}

// Each selected item gives its menu key, or its extension text when it has none. A key is added
// once, in the order first seen, and keys already in the vector count as seen.
void TFolderModel::BuildMenu(std::vector<std::string>& keys) const {
  for (const TItemPointer& entry : FPointers) {
    const TItemData* item = entry.ItemData;
    if (IsGroup(item) || !item->Selected()) continue;
    const std::string key(item->ID_MENU().empty()
                              ? std::string_view(item->ID_FILE_DATA.FD_EXT.Text())
                              : item->ID_MENU());
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
}

// ---- Change notifications -------------------------------------------------------------------

void TFolderModel::Notify(TModelChangeKind kind, int first, int last) {
  // Outside a bulk the change is told at once. Inside one, each kind keeps one range covering all
  // its calls: (5, 7) then (2, 3) leaves (2, 7).
  if (FBulk == 0) return Tell({kind, first, last});
  TPending& pending = FPending[size_t(kind)];
  if (!pending.Any) {
    pending = {true, first, last};
    return;
  }
  pending.First = std::min(pending.First, first);
  pending.Last = std::max(pending.Last, last);
}

void TFolderModel::EndBulk() {
  // Only the outermost EndBulk tells. In the order ckFiltered, ckAdded, ckMoved, ckShown, the
  // first kind pending names the layout change and every pending range is joined into it: ckAdded
  // 10 to 20 with ckShown 3 to 4 gives one ckAdded 3 to 20.
  if (--FBulk > 0) return;
  // One layout for the whole step, the strongest kind asked for taking the others' ranges in;
  // then one repaint for the selection, then the listing's end.
  static constexpr TModelChangeKind kLayout[] = {ckFiltered, ckAdded, ckMoved, ckShown};
  TModelChange layout{ckShown, 0, -1};
  bool anyLayout = false;
  for (const TModelChangeKind kind : kLayout) {
    TPending& pending = FPending[size_t(kind)];
    if (!pending.Any) continue;
    if (!anyLayout) layout = {kind, pending.First, pending.Last};
    layout.First = std::min(layout.First, pending.First);
    layout.Last = std::max(layout.Last, pending.Last);
    anyLayout = true;
    pending = {};
  }
  // Every pending slot is emptied before anything is told, so a listener that notifies again
  // starts from a clean state.
  TPending selection = std::exchange(FPending[size_t(ckSelection)], {});
  TPending listed = std::exchange(FPending[size_t(ckListed)], {});
  if (anyLayout) Tell(layout);
  if (selection.Any) Tell({ckSelection, selection.First, selection.Last});
  if (listed.Any) Tell({ckListed, listed.First, listed.Last});
}

void TFolderModel::Tell(const TModelChange& change) {
  // OnModelChanged hears first, then the listeners in the order they joined. A listener added
  // while this runs is not in the id list and is not heard this time.
  OnModelChanged(change);
  if (FListeners.empty()) return;
  // A listener may stop listening (itself or another) while it hears: the ones listening now
  // are heard by number, and one gone meanwhile is passed over.
  std::vector<int> ids;
  for (const auto& [id, listener] : FListeners) ids.push_back(id);
  for (const int id : ids) {
    const auto found = std::find_if(FListeners.begin(), FListeners.end(),
                                    [id](const auto& each) { return each.first == id; });
    if (found == FListeners.end()) continue;
    const TModelListener listener = found->second;  // a copy: it may go while it runs
    listener(change);
  }
}

int TFolderModel::Listen(TModelListener listener) {
  // Each call takes the next number.
  const int id = FNextListener++;
  FListeners.emplace_back(id, std::move(listener));
  return id;
}

void TFolderModel::Unlisten(int id) {
  // An id that is not listening changes nothing.
  std::erase_if(FListeners, [id](const auto& each) { return each.first == id; });
}

// ---- Self-check -----------------------------------------------------------------------------

bool TFolderModel::IsConsistent(std::string* why) const {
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
    if (!seen.insert(&item).second)
      return fail("an entry is listed twice: " + item.ID_FILE_DATA.FD_NAME);
    if (place >= FPointers.size() || FPointers[place].ItemData != &item)
      return fail("the flat list is not in group order at " + std::to_string(place));
    if (item.idPointer != int32_t(place) || !item.idHasPointer)
      return fail("an entry does not know its place: " + std::to_string(place));
    if (item.idFolder != &FOwner) return fail("an entry belongs to another folder");
    if (item.idSortKey != TItemData::kNoSortKey &&
        (!FKeyed || item.idSortKey >= FSortKeys.size() || !keySlots.insert(item.idSortKey).second))
      return fail("an entry's sort key is not its own: " + item.ID_FILE_DATA.FD_NAME);
    ++place;
    return true;
  };
  if (FGroupIndex.size() != FGroups.size())
    return fail("the group index does not match the groups");
  for (const auto& group : FGroups) {
    const auto found = FGroupIndex.find(group->gdID);
    if (found == FGroupIndex.end() || found->second != group.get())
      return fail("group " + group->gdID + " is not indexed");
    if (!check(*group)) return false;
    if (const TItemList* items = group->ExistingSubItems()) {
      // What the group trusts to be in name order is.
      for (size_t i = 1; i < group->SortedPrefix(); ++i)
        if (CompareName(*(*items)[i - 1], *(*items)[i], true) > 0)
          return fail("group " + group->gdID + " trusts an order it does not have at " +
                      std::to_string(i));
      for (const auto& item : *items) {
        if (item->idGroupData != group.get())
          return fail("an item names another group: " + item->ID_FILE_DATA.FD_NAME);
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
  if (place != FPointers.size()) return fail("the flat list holds entries of no group");
  // Headers are left out of this check because the filter sets their visibility from their items.
  if (FFoldedValid) {
    if (FShown.size() != FPointers.size() || FFolded.size() != FPointers.size())
      return fail("the quick filter's view does not match the flat list");
    for (size_t i = 0; i < FPointers.size(); ++i)
      if ((FFilterKinds[i] & kFilterGroup) == 0 &&
          FShown[i] != uint8_t(FPointers[i].ItemData->ID_VISIBLE))
        return fail("the quick filter's view of " + FPointers[i].ItemData->ID_FILE_DATA.FD_NAME +
                    " is stale");
  }
  if (!FKeyed && !FSortKeys.empty()) return fail("the sort keys outlive their listing");
  if (selected != FSelCount)
    return fail("the selection count is " + std::to_string(FSelCount) + ", a recount gives " +
                std::to_string(selected));
  if (selectedSize != FSelectedSize) return fail("the selection size differs from a recount");
  return true;
}

}  // namespace data

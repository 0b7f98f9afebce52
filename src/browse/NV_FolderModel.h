// The folder model: what a folder holds, apart from how it shows. Its groups (each owning its
// items), the flat display list (a group, its items, the next group ...), their order and
// grouping, the quick filter, and the selection with its count and size. It knows no layout,
// no scroll position and no holder: a change is told to whoever listens as a kind and a range
// of the flat list (TModelChange), and the folder's view lays out or repaints from that.
//
// Threads: the model belongs to the interface thread. A listing worker hands over finished
// entries (AddEntries), never a half-filled list.
//
// Scale: every bulk step is linear or n log n. Grouping finds groups through a hash of their
// identifiers, the flat list is rebuilt in one pass, names sort by precomputed collation keys,
// and the selection's count and size are kept as selection changes. A bulk step tells its
// changes once, when it ends, however many entries it touched.
//
// IsConsistent checks the whole model: tests call it after every step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "browse/NV_FileData.h"
#include "browse/NV_GroupData.h"
#include "browse/NV_ItemData.h"
#include "browse/NV_ItemTypes.h"
#include "config/NV_Settings.h"

namespace data {

class TVirtualFolder;

// An entry as a listing hands it over: its facts and, computed on the worker, its name's sort
// key (empty when the worker had none to give).
struct TListedEntry {
  TFileData Data;
  std::string SortKey;
};

// What changed in a model, and where in its flat list (First..Last, inclusive; the whole list
// when entries moved about, an empty range when the list is empty).
enum class TModelChangeKind : uint8_t {
  ckAdded,      // entries came (the view lays out, the icon tasks start for them)
  ckMoved,      // entries went, were regrouped, reordered or read again (the view lays out)
  ckShown,      // what some entries show changed (the view lays out where it is)
  ckFiltered,   // the quick filter's text changed (the view lays out from the top)
  ckSelection,  // entries were selected or let go (the view repaints)
  ckListed,     // a listing finished: the model holds the whole folder now
};
using enum TModelChangeKind;

struct TModelChange {
  TModelChangeKind Kind = ckMoved;
  int First = 0;
  int Last = -1;
};

using TModelListener = std::function<void(const TModelChange&)>;

class TFolderModel {
 public:
  using TGroupList = std::vector<std::unique_ptr<TGroupData>>;
  using TItemList = TItemData::TItemList;
  enum class TEnd { First, Last };

  // Owner is the folder whose entries these are: every entry names it as its folder.
  explicit TFolderModel(TVirtualFolder& owner);
  virtual ~TFolderModel();
  TFolderModel(const TFolderModel&) = delete;
  TFolderModel& operator=(const TFolderModel&) = delete;

  // ---- Entries and groups -------------------------------------------------------------------
  // Adds listed entries as items: grouped by the model's mode, sorted. The bulk form of Item_Add
  // for a whole listing or a batch of one.
  void AddEntries(std::vector<TListedEntry>&& entries);
  // Adds one entry (not yet grouped; Item_SetGroup places it). With Pointer it gets a place in
  // the flat list.
  TItemData* Item_Add(TFileData&& data, bool pointer);
  // An item of this folder for Data, of the class its entry gives, placed nowhere yet (the
  // column list of a drive holds such items).
  std::unique_ptr<TItemData> NewItem(TFileData&& data);
  // Takes a made item in as Item_Add does (not yet grouped).
  TItemData* Item_Place(std::unique_ptr<TItemData> item, bool pointer);
  // Adds the entry at Path when it is there, grouped by the model's mode: what the change
  // monitor does for a created file.
  TItemData* Item_Add(const std::string& path, bool pointer);
  TItemData* Item_SetGroup(TItemData* item, TGroupMode groupMode);
  // Removes the item whose path is Path (the monitor saw it deleted).
  bool Item_Rem(const std::string& path);
  // Removes the items of every path in one pass over the model, however many; how many went.
  int Items_Rem(const std::vector<std::string>& paths);
  int Items_Rem(const std::vector<TItemData*>& items);
  // The item at OldPath now is at NewPath; with no new path it is read again from its own.
  bool Item_Update(const std::string& oldPath, const std::string& newPath);
  bool Item_Get(int index, TItemData*& item, bool fromPointer) const;
  bool Item_Get(TEnd end, TItemData*& item, bool fromPointer) const;
  bool Item_GetLastVisible(int index, TItemData*& item) const;
  TItemData* Item_ByPath(const std::string& path);
  TGroupData* Group_Add(const std::string& groupID);
  bool Group_Get(int index, TGroupData*& group) const;
  bool Group_Get(const std::string& groupID, TGroupData*& group) const;
  bool Group_Get(TEnd end, TGroupData*& group) const;
  const TGroupList& Groups() const { return FGroups; }
  // The flat display list: a group header, its items, the next header ...
  const std::vector<TItemPointer>& Pointers() const { return FPointers; }
  int Count(bool pointers) const { return int(pointers ? FPointers.size() : FGroups.size()); }
  // Removes every item and group.
  virtual void Clear();

  // ---- Order and grouping -------------------------------------------------------------------
  TGroupMode GroupMode() const { return FGroupMode; }
  // The mode the next entries are grouped by; regrouping what is there is Group_By's.
  void SetGroupMode(TGroupMode mode) { FGroupMode = mode; }
  void Group_By(std::string_view text);
  void Group_By(TGroupMode groupMode);
  void Sort_By(TSortMode sortMode, bool ascending);
  void Sort_By(TItemList& list, TSortMode sortMode, bool ascending);
  // Sorts List by name, ascending, trusting that its first KnownSorted entries are in order.
  void SortByNameFrom(TItemList& list, size_t knownSorted);
  // The groups and their items in order again, the flat list rebuilt.
  virtual void Items_Resort();
  void UpdatePointers();
  // Hides the groups that show no item (when the options hide empty groups).
  void UpdateVisible();
  // Lets the names' sort keys go: a finished listing calls it, since its keys cost more memory
  // than its items' names. Until then every batch sorts with the keys the listing made; after
  // it, a new sort makes the keys it needs for that sort only.
  void DropSortKeys();

  // ---- Quick filter -------------------------------------------------------------------------
  // Shows the items whose name holds Text and hides the others; the view starts from the top.
  void QuickFilter(std::string_view text);
  // The quick filter's text applied again to entries that came or changed since it was typed
  // (change notification), the view keeping its place. Nothing while no text is typed.
  void Refilter();
  // The quick filter's text, empty when the folder is not filtered.
  const std::string& FilterText() const { return FFilterText; }
  // Something the quick filter keeps about the entries changed (an item got sub-items, or its
  // visibility was set from outside).
  void FilterStale() { FFoldedValid = false; }
  // What Group's items show, by their order in the group, when the quick filter's view of them
  // is current (the layout then need not look at the hidden ones); none otherwise.
  const uint8_t* ShownMask(const TGroupData& group) const;

  // ---- Selection ----------------------------------------------------------------------------
  void ItemSelect(TItemData* item);
  void ItemDeSelect(TItemData* item);
  // Selects every entry that shows (never what the filter or the options keep out of view).
  void Items_SelectAll();
  void ItemDeSelectAll();
  void ToggleSelect(bool select);
  int SelCount() const { return FSelCount; }
  int64_t SelectedSize() const { return FSelectedSize; }
  bool SelectedItem(TItemData*& item) const;
  // The selected entries' paths in display order, group headers left out.
  std::vector<std::string> SelectedPaths() const;
  // The menu keys of the selected entries (their type's, else their extension), each once.
  void BuildMenu(std::vector<std::string>& keys) const;

  // ---- Notes from the items (interface thread) ----------------------------------------------
  void SelectionChanged(const TItemData& item, bool selected);
  void ItemRenamed(TItemData& item, const std::string& oldName);

  // ---- Change notifications -----------------------------------------------------------------
  // Listener hears every change from now on, until Unlisten with the number returned.
  int Listen(TModelListener listener);
  void Unlisten(int id);
  // A bulk step is under way: its changes are told when it ends, and items need not repaint.
  bool InBulk() const { return FBulk > 0; }

  // ---- Comparers ----------------------------------------------------------------------------
  static int CompareName(const TItemData& a, const TItemData& b, bool ascending);
  static int CompareExt(const TItemData& a, const TItemData& b, bool ascending);
  static int CompareSize(const TItemData& a, const TItemData& b, bool ascending);
  static int CompareDates(const TItemData& a, const TItemData& b, bool ascending);
  static int CompareGroups(const TGroupData& a, const TGroupData& b, bool ascending);
  static int CompareGroupsSmart(const TGroupData& a, const TGroupData& b, bool ascending);
  static int SmartGroupRank(std::string_view groupID);

  // The whole model agrees with itself: every item in exactly one group and once in the flat
  // list, the flat list in group order with each entry's place right, the counters equal to a
  // recount. Cheap enough for tests only.
  bool IsConsistent(std::string* why = nullptr) const;

 protected:
  // Tells a change over First..Last of the flat list; inside a bulk step it is gathered and
  // told when the step ends.
  void Notify(TModelChangeKind kind, int first, int last);
  // The same over the whole flat list.
  void NotifyAll(TModelChangeKind kind) { Notify(kind, 0, int(FPointers.size()) - 1); }
  // Every change reaches the owner first (its view), then the listeners.
  virtual void OnModelChanged(const TModelChange& /*change*/) {}
  // The groups, for a subclass that orders them by rules of its own.
  TGroupList& GroupList() { return FGroups; }
  // The model's part of an item's end: its name and its key are forgotten.
  void ForgetEntry(const TItemData& item);
  // The items are going all at once (the owner's end): none of them forgets itself one by one.
  bool Destroying() const { return FDestroying; }
  void DestroyEntries();

 private:
  // A bulk step: no repaints, changes told once at its end.
  void BeginBulk() { ++FBulk; }
  void EndBulk();
  // Places items in their groups by the mode, making groups as needed and dropping empty ones.
  void Regroup(TItemList&& items, TGroupMode groupMode);
  TGroupData* GroupFor(const std::string& groupID);
  void RemoveEmptyGroups();
  void SortGroups();
  void TakeOutOfGroup(TItemData& item, std::unique_ptr<TItemData>* owned);
  void FillNewItem(TItemData& item, const config::TOptions& options);
  void ForgetName(const TItemData& item, const std::string& name);
  void PrepareFilter(const std::shared_ptr<const config::TOptions>& options);
  // Shows the items whose name holds Text and hides the others.
  void ApplyFilter(std::string_view text);
  void Tell(const TModelChange& change);

  TVirtualFolder& FOwner;
  TGroupList FGroups;
  std::vector<TItemPointer> FPointers;
  TGroupMode FGroupMode = gmNone;
  bool FAscending = true;
  int FSelCount = 0;
  int64_t FSelectedSize = 0;
  std::unordered_map<std::string, TGroupData*> FGroupIndex;
  TItemList FUngrouped;  // items added but not yet placed in a group
  // The names' sort keys at their items' idSortKey slots ("" for names not keyed yet and for
  // entries gone): made by the listing worker, or here on the first sort.
  std::vector<std::string> FSortKeys;
  bool FKeyed = false;  // a listing is coming in and keeps its keys
  // Made on the first look-up by path; a name may stand in several folders (search results).
  std::unordered_multimap<std::string, TItemData*> FNameIndex;
  // The quick filter's view of the flat list, by place: the folded names and what else the
  // filter asks of each entry. Made on the first keystroke, kept while the list stays as it is.
  static constexpr uint8_t kFilterGroup = 1, kFilterHidden = 2, kFilterSubItems = 4;
  std::string FFilterText;
  std::vector<std::string> FFolded;
  std::vector<uint8_t> FFilterKinds;
  std::vector<uint8_t> FShown;  // what each item shows, as the filter last set or found it
  bool FFoldedValid = false;
  std::shared_ptr<const config::TOptions> FFilterOptions;  // the options the kinds were made under
  int FBulk = 0;  // while positive, changes are gathered and items do not ask for repaints
  // The changes a bulk step gathered, one span per kind.
  struct TPending {
    bool Any = false;
    int First = 0;
    int Last = -1;
  };
  static constexpr size_t kChangeKinds = size_t(ckListed) + 1;
  TPending FPending[kChangeKinds];
  std::vector<std::pair<int, TModelListener>> FListeners;
  int FNextListener = 1;
  bool FDestroying = false;
};

}  // namespace data

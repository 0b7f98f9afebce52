// An editable strip of items: the buttons and editors that a bar or the tab strip reads from its
// "<ID>.Items" section of the settings file. The strip makes the section's lines into items of
// its owner's list, inserts new items where files or controls are dropped, moves an item the
// user drags with Ctrl, gives a dropped or moved item the side of its neighbour, and writes the
// section back after every change through TItemSection: each line as the user wrote it, every
// line that made no item kept, every other section left alone. How the items look and where
// they are placed stays with the owner, which arranges them when the strip has changed them.
//
// Threads: the section is read on the owner's task "ItemStrip.Load" and the lines come back to
// the interface thread, which makes the items. Everything else runs on the interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/NV_Ini.h"
#include "controls/NV_ItemSection.h"
#include "ctrl/NV_SmartCtrl.h"
#include "ctrl/NV_ViewContext.h"
#include "tasks/NV_Reply.h"

namespace ctrl {
class TControlList;
}

namespace controls {

class TItemStrip {
 public:
  // The owner's view context, asked each time: the owner may join a view after the strip is made.
  using TContextOf = std::function<const ctrl::TViewContext&()>;

  // Items is a list of Owner; the strip belongs to Owner and lives no longer than it. A
  // vertical strip runs down the view: its sides are asTop and asBot, else asLeft and asRight.
  TItemStrip(ctrl::TSmartCtrl& owner, TContextOf context, ctrl::TControlList& items,
             std::string section, bool vertical);

  const std::string& Section() const { return FLines.Section(); }
  // The side items start from, and the side of the group that runs from the other end.
  ctrl::TAlignSide Leading() const { return FVertical ? ctrl::asTop : ctrl::asLeft; }
  ctrl::TAlignSide Trailing() const { return FVertical ? ctrl::asBot : ctrl::asRight; }

  // Reads the section anew on the owner's task and then replaces the items by its lines; the
  // owner is updated, arranged, the view resized and redrawn.
  void Load();
  // A load has begun and not yet ended.
  bool Loading() const { return FLoading; }
  // Makes an item from Text under the identifier ID, inserted at Idx of the list (a negative
  // Idx appends) through the owner's Item_Add; none when the text makes no control or the
  // identifier is taken. The line is remembered for the write-back.
  ctrl::TSmartCtrl* Insert(const std::string& id, const std::string& text, int idx);
  // An identifier no item of the strip has: Wanted when it is free, else five new digits.
  std::string UnusedID(const std::string& wanted) const;

  // On a move of the mouse with Ctrl and the left button held, the item under it starts the
  // owner's drag (once), which a drop on the owner then turns into a move.
  void DragWithCtrl(ctrl::TShiftState shift, int x, int y);
  // Takes what was dropped at X, Y on the owner and not on an item: files become a launcher of
  // the first file, the owner's own dragged item moves there, a control from elsewhere is
  // copied from its parameter string. True when the items changed; the section is written then.
  bool Drop(ctrl::TDragData& dragData, int x, int y);

  // Opens the one-entry menu that removes the item at X, Y (a Ctrl + right click); false when
  // no item is there.
  bool OfferRemoval(int x, int y);
  // The item that Event ("Control.RemoveItem" with the strip owner's and the item's
  // identifiers) asks to remove, else empty.
  std::string RemovalAsked(const ctrl::TEventObject& event) const;
  // The owner removed the item ID: its line goes and the section is written.
  void Removed(const std::string& id);

  // Writes the items back to the section in list order; false when the file could not be
  // written (it is left as it was).
  bool Save() const;

 private:
  void AddLoaded(const std::vector<config::TIniEntry>& lines);
  std::vector<std::string> ItemIDs() const;
  // Item takes the side of the item before Idx (Leading when there is none); an item that
  // joins the trailing group goes before that neighbour, so Idx may go down by one.
  void TakeNeighbourSide(ctrl::TSmartCtrl& item, int& idx);
  // Inserts Text at Idx with its neighbour's side; false when it made no item.
  bool InsertBesideNeighbour(const std::string& id, const std::string& text, int idx);
  bool MoveOwnItem(ctrl::TSmartCtrl& item, int idx);
  // The view makes room for the strip again, the section is written, the owner redrawn.
  void Changed();

  ctrl::TSmartCtrl& FOwner;
  TContextOf FContext;
  ctrl::TControlList& FItems;
  bool FVertical;
  TItemSection FLines;
  tasks::TGeneration FLoads;
  bool FLoading = false;
};

}  // namespace controls

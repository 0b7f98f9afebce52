#include "browse/NV_VirtualFolder.h"

#include "base/Path.h"
#include "browse/NV_FolderIcons.h"
#include "config/NV_System.h"
#include "platform/ThreadCheck.h"

namespace data {

TVirtualFolder::TVirtualFolder(TFolderHost* dataHolder, std::string path)
    : TFolderModel(*this),
      vfPath(std::move(path)),
      vfHolder(dataHolder),
      vfID(config::RandomDigits()),
      vfTheme(std::make_unique<TVFolderTheme>(*this)),
      FSharedPath(base::WithTrailingSlash(vfPath)),
      FView(std::make_unique<TFolderView>(*this)),
      FIcons(std::make_unique<TFolderIcons>(*this)) {}

TVirtualFolder::~TVirtualFolder() {
  // Workers first: nothing they read may go while they run.
  vfTaskManager.StopTasks(true);
  FLife.Expire();
  // The entries go while the view that may still hold them as hover or on screen is there.
  DestroyEntries();
}

void TVirtualFolder::SetView(std::unique_ptr<TFolderView> view) { FView = std::move(view); }

bool TVirtualFolder::SetPath(const std::string& path) {
  if (vfWorking) return false;
  vfPath = path;
  FSharedPath = TSharedText(base::WithTrailingSlash(path));
  return true;
}

const gfx::TFont32& TVirtualFolder::StateFont(TItemSate state) const {
  switch (state) {
    case isHot:
    case isHotCut:
      return vfTheme->Fonts.Hot;
    case isSel:
      return vfTheme->Fonts.Sel;
    case isHotSel:
      return vfTheme->Fonts.HotSel;
    default:
      return vfTheme->Fonts.Normal;
  }
}

void TVirtualFolder::Clear() {
  Stop_Icons();
  FView->Reset();
  TFolderModel::Clear();
}

void TVirtualFolder::OnModelChanged(const TModelChange& change) {
  FView->ModelChanged(change);
  if (change.Kind == ckAdded) SetIcons();
}

// ---- Notes from the items ---------------------------------------------------------------------

void TVirtualFolder::ItemGone(const TItemData& item) {
  if (Destroying()) return;
  FView->ItemGone(item);
  ForgetEntry(item);
}

void TVirtualFolder::ItemRewritten(TItemData& item) {
  const TIconRequest request = item.IconRequest();
  if (request.Kind == ikType || vfHolder == nullptr)
    return;  // shared by a type: nothing of its own
  vfHolder->IconCache().Invalidate(request.SourceKey);
  FView->ReleaseViewParts(item);
}

// ---- Painting and icon tasks ------------------------------------------------------------------

void TVirtualFolder::PaintItems(gfx::TBitmap32& target) {
  FView->PaintItems(target);
  if (vfHolder == nullptr) return;
  // The icon tasks follow the view: a paint outside the window they were started on starts
  // them again on the new one.
  int first = 0;
  int last = -1;
  FView->RowsBetween(0, vfHolder->HostHeight(), first, last);
  if (last >= first && !vfGlobalStop && !FIcons->Covers(first, last)) SetIcons();
}

void TVirtualFolder::SetIcons() {
  if (vfGlobalStop) return;
  FIcons->Start();
}

void TVirtualFolder::Stop_Icons() { FIcons->Stop(); }

void TVirtualFolder::Sleep() {
  Stop_Icons();
  ResetIcons();
}

void TVirtualFolder::ResetIcons() {
  for (const TItemPointer& entry : Pointers()) entry.ItemData->ResetIcons();
  ReDraw();
}

void TVirtualFolder::GlobalPause() {
  if (vfGlobalStop) return;
  vfGlobalStop = true;
  if (vfPathType != ptQDrive) Stop_Icons();
}

void TVirtualFolder::GlobalResume() {
  if (!vfGlobalStop) return;
  vfGlobalStop = false;
  if (vfPathType != ptQDrive) SetIcons();
}

}  // namespace data

/*
 * Gives a folder its look, the background picture and the caption fonts, and covers how it is
 * read, drawn, faded in and stored. LoadTheme asks the folder on the interface thread where its
 * look lives (PlaceOf); a worker runs ReadLook, which reads fonts and corner through ReadChoices
 * and decodes the picture, and ApplyLook swaps the result in, repaints and tells the listeners.
 * ChangeImage decodes a new picture on a worker; BeginFade stores it and only then fades it in,
 * and EndFade makes it the Source and reloads the stored look. Virtual, file and drives folders
 * differ only in where GetThemePath, GetImagePath, ThemeTarget and StoreWallpaper put the look.
 */
#include "browse/NV_FolderTheme.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "base/Ascii.h"
#include "base/Path.h"
#include "browse/NV_DeviceFolder.h"
#include "browse/NV_LocalFolder.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Entries.h"
#include "config/NV_ParamString.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "config/NV_System.h"
#include "gfx/BmpCodec.h"
#include "gfx/Draw.h"
#include "gfx/JpegCodec.h"
#include "gfx/PictureIo.h"
#include "platform/ThreadCheck.h"

namespace data {

// Each entry gives a key name, the spec used when that key is missing, and the TItemFonts member
// it fills through a pointer to member, so reading, saving and defaulting all walk the same four
// states in one loop.
const TFontEntry kFontEntries[4] = {
    {"Item.Normal", "Name(Calibri), Color($000000), Size(11), Bold(0), Italic(0)",
     &TItemFonts::Normal},
    {"Item.Hot", "Name(Calibri), Color($000000), Size(11), Bold(0), Italic(0)", &TItemFonts::Hot},
    {"Item.Selected", "Name(Calibri), Color($000000), Size(11), Bold(1), Italic(0)",
     &TItemFonts::Sel},
    {"Item.HotSelected", "Name(Calibri), Color($FFFFFF), Size(11), Bold(0), Italic(0)",
     &TItemFonts::HotSel},
};

namespace {

// The only corner names AnchorPoint and KnownCorner recognise; the first one is the fallback for
// any other name.
constexpr std::string_view kCorners[] = {"TopLeft", "TopRight", "BottomLeft", "BottomRight"};
constexpr std::string_view kDefaultBackground = "Align(TopLeft)";
constexpr std::string_view kDefaultDrivesBackground =
    "Align(TopLeft), Path(ControlThemePath:\\Backgrounds\\QuickDrive.bmp)";

// False when the extension names no background, the file cannot be read within the size budget,
// decoding fails, or it succeeds with an empty picture; DecodeBackground clears Picture after a
// failure before it tries the default.
bool DecodeFile(const std::string& path, gfx::TBitmap32& picture) {
  const TBackgroundKind kind = BackgroundKind(path);
  if (kind == TBackgroundKind::bkNone) return false;
  const gfx::TDecodeLimits limits;
  std::vector<uint8_t> bytes;
  if (!gfx::ReadWholeFile(path, bytes, limits.MaxFileBytes)) return false;
  const gfx::TPictureResult result =
      kind == TBackgroundKind::bkBmp
          ? gfx::DecodeBmp(bytes.data(), bytes.size(), picture, limits)
          : gfx::DecodeJpeg(bytes.data(), bytes.size(), picture, 1, limits);
  return bool(result) && !picture.Empty();
}

}  // namespace

// Starts from default-constructed fonts and applies each entry's default spec; these are the fonts
// ReadChoices gives without a theme file, and the ones ClearFont stores.
TItemFonts DefaultItemFonts() {
  TItemFonts fonts;
  for (const TFontEntry& entry : kFontEntries)
    config::ApplyFontSpec(fonts.*entry.Font, entry.Default);
  return fonts;
}

// The horizontal and vertical halves of the name are tested separately, so any unknown name lands
// at (0, 0). Example: "BottomRight", target 800x600, picture 1000x200 gives (-200, 400), and the
// 200 columns left of the target are cut.
gfx::TPoint AnchorPoint(std::string_view align, int targetWidth, int targetHeight, int pictureWidth,
                        int pictureHeight) {
  const bool right = align == "TopRight" || align == "BottomRight";
  const bool bottom = align == "BottomLeft" || align == "BottomRight";
  return {right ? targetWidth - pictureWidth : 0, bottom ? targetHeight - pictureHeight : 0};
}

// An exact, case-sensitive match: "bottomright" gives "TopLeft".
std::string KnownCorner(std::string_view align) {
  for (std::string_view corner : kCorners)
    if (align == corner) return std::string(corner);
  return std::string(kCorners[0]);
}

// Only the extension of the file name decides, so the folder's own picture under ".nvb" is decoded
// as a BMP.
TBackgroundKind BackgroundKind(std::string_view path) {
  const std::string ext = config::NameExtension(base::BaseName(path));
  if (ext == ".bmp" || ext == ".nvb") return TBackgroundKind::bkBmp;
  if (ext == ".jpg" || ext == ".jpeg") return TBackgroundKind::bkJpeg;
  return TBackgroundKind::bkNone;
}

// Two tries: the file itself, then the default file-folder picture resolved through its path
// macro. A failure resets Picture, so the caller gets either a decoded picture or an empty one.
// ReadLook and ChangeImage call it on workers.
gfx::TBitmap32 DecodeBackground(const std::string& path) {
  gfx::TBitmap32 picture;
  if (DecodeFile(path, picture)) return picture;
  picture = gfx::TBitmap32();
  if (!DecodeFile(config::ResolvePath(kDefaultFolderPicture), picture)) picture = gfx::TBitmap32();
  return picture;
}

// ---- The theme ----------------------------------------------------------------------------

TVFolderTheme::TVFolderTheme(TVirtualFolder& folder) : Folder(&folder) {
  // Blend mode lets the master alpha show the old background through the incoming picture; EndFade
  // sets this mode again after it replaces the bitmap.
  FFadePicture.SetDrawMode(gfx::TDrawMode::dmBlend);
  // Each tick of the repeating timer advances the fade by one frame.
  FFadeTimer.SetHandler([this] { FadeStep(); });
}

TVFolderTheme::~TVFolderTheme() = default;

void TVFolderTheme::Draw(gfx::TBitmap32& target, int alphaValue) {
  // Nothing is drawn until a load has landed and a layout exists; ApplyLook sets both flags
  // together.
  if (!ImageLoaded || !ImageReady) return;
  // A new target size only records the size: the picture is re-anchored to the new corner point
  // and never scaled.
  if (target.Width() != ImageWidth || target.Height() != ImageHeight)
    Resize(target.Width(), target.Height());
  // Clamped to 255 and remembered, so a later call with a negative alpha draws with the same
  // transparency.
  if (alphaValue >= 0) FDrawAlpha = uint8_t(std::min(alphaValue, 255));
  // The picture is blended straight onto the target at its corner: around it the background
  // is clear, and clear pixels leave the target as it is.
  const gfx::TPoint at =
      AnchorPoint(ImageAlign, ImageWidth, ImageHeight, Source.Width(), Source.Height());
  Source.SetMasterAlpha(FDrawAlpha);
  gfx::BlendRect(target, at.X, at.Y, Source, Source.BoundsRect());
}

// Negative sizes count as zero; after this call the background may be drawn.
void TVFolderTheme::Resize(int width, int height) {
  ImageWidth = std::max(width, 0);
  ImageHeight = std::max(height, 0);
  ImageReady = true;
}

void TVFolderTheme::SetAlign(std::string_view value) { ImageAlign = std::string(value); }

bool TVFolderTheme::ChangeAlign(std::string_view align) {
  NV_ASSERT_UI_THREAD();
  const std::string corner = KnownCorner(align);
  std::string file, section;
  // The file is written before the corner changes in memory, so when the write is refused the
  // screen and the file still agree.
  if (!Folder->ThemeTarget(file, section) ||
      !config::WriteIniParam(file, section, kBackgroundKey, "Align", corner))
    return false;
  SetAlign(corner);
  // A pending load read the old corner and ApplyLook would put it back, so the load is started
  // again; with no load pending, a redraw is enough.
  if (FLoadPending)
    Folder->LoadTheme(true);
  else
    Refresh();
  return true;
}

void TVFolderTheme::ReadStoredChoices() {
  NV_ASSERT_UI_THREAD();
  // Once a load has landed or this has run, the fonts in memory are the stored ones and are not
  // read again.
  if (ChoicesKnown()) return;
  TLook look;
  ReadChoices(PlaceOf(*Folder), look);
  Fonts = std::move(look.Fonts);
  SetAlign(look.Align);
  FChoicesRead = true;
}

bool TVFolderTheme::ClearImage() {
  NV_ASSERT_UI_THREAD();
  // With no picture, StoreWallpaper removes the folder's picture file, or empties the drives
  // view's Path parameter; the look reloads even when that failed.
  const bool stored = Folder->StoreWallpaper(nullptr, {});
  Folder->LoadTheme(true);
  return stored;
}

bool TVFolderTheme::ClearFont() {
  NV_ASSERT_UI_THREAD();
  std::string file, section;
  // When ThemeTarget fails (the folder is not an existing directory), nothing is written, but the
  // look still reloads.
  const bool stored =
      Folder->ThemeTarget(file, section) && Folder->SaveFont(file, section, DefaultItemFonts());
  Folder->LoadTheme(true);
  return stored;
}

void TVFolderTheme::DrawFade(gfx::TBitmap32& target) const {
  if (!Fading()) return;
  const gfx::TPoint at = AnchorPoint(ImageAlign, target.Width(), target.Height(),
                                     FFadePicture.Width(), FFadePicture.Height());
  FFadePicture.DrawTo(target, at.X, at.Y);
}

// The folder's overrides are called here, on the interface thread; only the plain strings they
// return travel to the worker.
TVFolderTheme::TLookPlace TVFolderTheme::PlaceOf(const TVirtualFolder& folder) {
  TLookPlace place;
  place.HasThemeFile = folder.GetThemePath(place.ThemeFile, place.Section);
  place.HasPicture = folder.GetImagePath(place.PicturePath);
  return place;
}

void TVFolderTheme::ReadChoices(const TLookPlace& place, TLook& look) {
  look.Align = std::string(kCorners[0]);
  for (const TFontEntry& entry : kFontEntries) {
    gfx::TFont32& font = look.Fonts.*entry.Font;
    // Each font is read on its own, so one malformed entry falls back to its default without
    // touching the other three.
    try {
      if (place.HasThemeFile)
        config::LoadFontEntry(font, place.ThemeFile, place.Section, entry.Name, entry.Default);
      else
        config::ApplyFontSpec(font, entry.Default);
    } catch (const std::exception&) {  // a malformed number: the default font
      // The font is reset before the default spec is applied, so nothing read from the bad entry
      // survives.
      font = gfx::TFont32();
      config::ApplyFontSpec(font, entry.Default);
    }
  }
  // Without a theme file the corner stays "TopLeft", and a missing key reads as
  // kDefaultBackground, which is "TopLeft" too. The name is not checked here; AnchorPoint draws an
  // unknown name at the top left.
  if (place.HasThemeFile) {
    config::TParamString background;
    background.LoadFromIni(place.ThemeFile, place.Section, kBackgroundKey, kDefaultBackground);
    look.Align = background.GetParam("Align", kCorners[0]);
  }
}

// Runs on the worker. With no picture path, an empty picture is marked decoded and replaces
// Source. A path with a known extension is decoded, with the default as fallback. Any other
// extension leaves Decoded false: ApplyLook then keeps the picture on screen, while PicturePath
// still records the new path.
TVFolderTheme::TLook TVFolderTheme::ReadLook(const TLookPlace& place) {
  TLook look;
  ReadChoices(place, look);
  if (!place.HasPicture || place.PicturePath.empty()) {
    look.Decoded = true;  // no picture: the background is empty
    return look;
  }
  look.PicturePath = place.PicturePath;
  if (BackgroundKind(place.PicturePath) != TBackgroundKind::bkNone) {
    look.Picture = DecodeBackground(place.PicturePath);
    look.Decoded = true;
  }
  return look;
}

void TVFolderTheme::ApplyLook(TLook&& look) {
  Fonts = std::move(look.Fonts);
  SetAlign(look.Align);
  ImagePath = std::move(look.PicturePath);
  if (look.Decoded) {
    Source.SwapPixels(look.Picture);
  }
  ImageLoaded = true;
  ImageReady = true;
  // With FLoadPending cleared, ChangeAlign stores a corner without starting the load again.
  FLoadPending = false;
  Refresh();
  TellLookLoaded();
}

void TVFolderTheme::OnLookLoaded(ctrl::Weak<ctrl::TSmartCtrl> owner,
                                 std::function<void()> listener) {
  FLookListeners.push_back({std::move(owner), std::move(listener)});
}

void TVFolderTheme::TellLookLoaded() {
  // Listeners whose windows have closed are dropped first, so the list does not grow with every
  // window that registered.
  std::erase_if(FLookListeners, [](const TLookListener& entry) { return !entry.Owner.Live(); });
  // A listener may close its window, or add listeners: it runs from a snapshot, and one whose
  // owner died meanwhile is skipped.
  const std::vector<TLookListener> listeners = FLookListeners;
  for (const TLookListener& entry : listeners)
    if (entry.Owner.Live()) entry.Listener();
}

// The holder, when there is one, rebuilds its background before the folder redraws, so the redraw
// shows the new look.
void TVFolderTheme::Refresh() const {
  if (Folder->vfHolder != nullptr) Folder->vfHolder->UpdateBack(*Folder);
  Folder->ReDraw();
}

void TVFolderTheme::BeginFade(gfx::TBitmap32&& picture, const std::string& path,
                              const std::function<void(bool)>& done) {
  // Stored first: when the folder cannot keep the picture, the old one stays on screen too.
  if (picture.Empty() || !Folder->StoreWallpaper(&picture, path)) {
    if (done) done(false);
    return;
  }
  if (Fading()) EndFade();  // the earlier picture is stored already: it is simply shown
  FFadePicture.SwapPixels(picture);
  FFadeDone = done;
  // The first frame's alpha comes from the options, clamped to 0-255.
  FFadeStep = std::clamp(config::Options()->Browsing.AnimBackgroundStep, 0, 255);
  FFadeFrame = 0;
  ShowFadeFrame();
  FFadeTimer.SetRepeat(true);
  FFadeTimer.SetInterval(kFadeFrameMs);
  FFadeTimer.Start();
}

void TVFolderTheme::ShowFadeFrame() {
  // The alpha rises by one each frame from the first frame's value and is capped at 255.
  FFadeAlpha = std::min(FFadeStep + FFadeFrame, 255);
  FFadePicture.SetMasterAlpha(uint8_t(FFadeAlpha));
  Refresh();
}

void TVFolderTheme::FadeStep() {
  // Example: with a first alpha of 5, the frames show alphas 5 to 49; at the 45th tick 5+44+1
  // reaches 50 and the fade ends, about 675 ms after it began. A first alpha of 49 or more ends
  // the fade at the first tick.
  if (FFadeStep + FFadeFrame + 1 < kFadeEnd) {
    ++FFadeFrame;
    ShowFadeFrame();
  } else {
    EndFade();
  }
}

// Runs at the last tick, or when a new fade replaces a running one. The faded picture becomes
// Source, and an empty blend-mode bitmap takes its place.
void TVFolderTheme::EndFade() {
  FFadeTimer.Stop();
  FFadeAlpha = -1;
  Source.SwapPixels(FFadePicture);
  FFadePicture = gfx::TBitmap32();
  FFadePicture.SetDrawMode(gfx::TDrawMode::dmBlend);
  // The callback is taken out and called last, after the reload, so a callback that starts another
  // change finds no fade state left.
  const std::function<void(bool)> done = std::move(FFadeDone);
  FFadeDone = nullptr;
  Folder->LoadTheme(true);  // the look as stored, picture and all
  if (done) done(true);
}

// ---- The folder's look operations ---------------------------------------------------------

bool TVirtualFolder::GetThemePath(std::string&, std::string&) const { return false; }

// The base folder has neither theme file nor picture: its look is the default fonts over an empty
// background.
bool TVirtualFolder::GetImagePath(std::string&) const { return false; }

// Edits go to the folder's own ThemeData.NVS, section FileHolder, whether or not that file exists
// yet; false when the folder is not an existing directory.
bool TVirtualFolder::ThemeTarget(std::string& path, std::string& section) const {
  if (!config::PathExists(vfPath, config::TPathKind::pkFolder)) return false;
  path = base::JoinPath(base::WithoutTrailingSlash(vfPath), kThemeFileName);
  section = std::string(kFolderSection);
  return true;
}

bool TVirtualFolder::StoreWallpaper(const gfx::TBitmap32* picture, const std::string&) {
  if (!config::PathExists(vfPath, config::TPathKind::pkFolder)) return false;
  const std::string file = base::JoinPath(base::WithoutTrailingSlash(vfPath), kFolderPictureName);
  // Clearing succeeds when the file was removed or was never there.
  if (picture == nullptr) return ::unlink(file.c_str()) == 0 || errno == ENOENT;
  // Written beside the old picture and renamed over it: a failed write keeps the old one.
  return !picture->Empty() && bool(gfx::SaveBmpFile(*picture, file));
}

bool TVirtualFolder::SaveTheme(bool wallpaper, bool font, const std::string& imagePath,
                               bool position) {
  NV_ASSERT_UI_THREAD();
  std::string file, section;
  bool stored = ThemeTarget(file, section);
  if (stored) {
    // Each part is tried, so one refused write does not keep the others from their files.
    if (wallpaper) stored &= StoreWallpaper(&vfTheme->Source, imagePath);
    if (font) stored &= SaveFont(file, section);
    // A corner is written only once the choices are known, so a look still loading cannot write
    // its default "TopLeft" over a stored corner.
    if (position)
      stored &= vfTheme->ChoicesKnown() &&
                config::WriteIniParam(file, section, kBackgroundKey, "Align", vfTheme->ImageAlign);
  }
  // The look reloads even when nothing was stored, so the screen shows what the files hold.
  LoadTheme(true);
  return stored;
}

bool TVirtualFolder::SaveFont(const std::string& path, std::string_view section) {
  // The fonts of a look that has not loaded are blank: writing them would wipe the stored ones.
  return vfTheme->ChoicesKnown() && SaveFont(path, section, vfTheme->Fonts);
}

bool TVirtualFolder::SaveFont(const std::string& path, std::string_view section,
                              const TItemFonts& fonts) {
  // All four entries are written even after one fails; the result is true only when each was
  // stored.
  bool stored = true;
  for (const TFontEntry& entry : kFontEntries)
    stored &= config::SaveFontEntry(fonts.*entry.Font, path, section, entry.Name);
  return stored;
}

void TVirtualFolder::LoadTheme(bool force) {
  NV_ASSERT_UI_THREAD();
  TVFolderTheme& theme = *vfTheme;
  // Without Force, an already loaded look is only redrawn.
  if (theme.ImageLoaded && !force) {
    theme.Refresh();
    return;
  }
  // Where the look lives is asked here, where the folder's overrides may be called; the worker
  // only reads files. A reload keeps the old look on screen until the new one is swapped in.
  const TVFolderTheme::TLookPlace place = TVFolderTheme::PlaceOf(*this);
  theme.FLoadPending = true;
  tasks::TSmartTask& task = vfTaskManager.CreateTask("LoadBackground", false);
  task.Priority(tasks::tpLower);
  // The reply goes through a weak reference and the FLoads generation, so a folder destroyed
  // before the result arrives never receives it.
  tasks::RunThenReply(
      task, [place](tasks::TSmartTask&) { return TVFolderTheme::ReadLook(place); },
      ctrl::Weak<TVirtualFolder>(this), theme.FLoads,
      [](TVirtualFolder& folder, TVFolderTheme::TLook&& look) {
        folder.vfTheme->ApplyLook(std::move(look));
      });
}

bool TVirtualFolder::ChangeImage(const std::string& path, std::function<void(bool)> done) {
  NV_ASSERT_UI_THREAD();
  // A path macro is resolved once, and the resolved file is both decoded and stored.
  const std::string file = config::ResolvePath(path);
  // Returns false at once, without calling Done, for a file with no background extension or one
  // that does not exist; otherwise Done is called once the decoded picture reaches BeginFade.
  if (BackgroundKind(file) == TBackgroundKind::bkNone ||
      !config::PathExists(file, config::TPathKind::pkFile))
    return false;
  tasks::TSmartTask& task = vfTaskManager.CreateTask("Ctrl.ChangeBackground", false);
  task.Priority(tasks::tpLowest);
  tasks::RunThenReply(
      task, [file](tasks::TSmartTask&) { return DecodeBackground(file); },
      ctrl::Weak<TVirtualFolder>(this), vfTheme->FChanges,
      [file, done](TVirtualFolder& folder, gfx::TBitmap32&& picture) {
        folder.vfTheme->BeginFade(std::move(picture), file, done);
      });
  return true;
}

// ---- File folders ---------------------------------------------------------------------------

bool TLocalFolder::GetThemePath(std::string& path, std::string& section) const {
  // The folder's own ThemeData.NVS comes first; without it, the control theme's file is read in
  // the same FileHolder section.
  path = base::JoinPath(base::WithoutTrailingSlash(vfPath), kThemeFileName);
  if (!config::PathExists(path, config::TPathKind::pkFile))
    path = config::ResolvePath("ControlTheme:\\");
  section = std::string(kFolderSection);
  // True only when the file finally chosen exists.
  return config::PathExists(path, config::TPathKind::pkFile);
}

bool TLocalFolder::GetImagePath(std::string& path) const {
  // The folder's own Folder.NVB comes first, then the default file-folder picture; false when
  // neither exists.
  path = base::JoinPath(base::WithoutTrailingSlash(vfPath), kFolderPictureName);
  if (!config::PathExists(path, config::TPathKind::pkFile))
    path = config::ResolvePath(kDefaultFolderPicture);
  return config::PathExists(path, config::TPathKind::pkFile);
}

// ---- The drives view ------------------------------------------------------------------------

bool TDeviceFolder::GetThemePath(std::string& path, std::string& section) const {
  path = config::ResolvePath("ControlTheme:\\");
  // The drives view always reads the control theme's file, in its own QuickDrive section.
  section = std::string(kDrivesSection);
  return config::PathExists(path, config::TPathKind::pkFile);
}

// The picture path comes from the Path parameter of the Background key, with the drives picture as
// default. The result is true whenever the theme file exists, whether or not the picture does.
bool TDeviceFolder::GetImagePath(std::string& path) const {
  std::string file, section;
  if (!GetThemePath(file, section)) return false;
  config::TParamString background;
  background.LoadFromIni(file, section, kBackgroundKey, kDefaultDrivesBackground);
  path = config::ResolvePath(background.GetParam("Path", kDefaultDrivesPicture));
  return true;
}

bool TDeviceFolder::ThemeTarget(std::string& path, std::string& section) const {
  return GetThemePath(path, section);
}

// The drives view stores no pixels: the Path parameter names the chosen file, made relative to the
// application, and Picture only decides between clearing and setting it.
bool TDeviceFolder::StoreWallpaper(const gfx::TBitmap32* picture, const std::string& imagePath) {
  std::string file, section;
  if (!GetThemePath(file, section)) return false;
  if (picture == nullptr) return config::WriteIniParam(file, section, kBackgroundKey, "Path", "");
  return config::PathExists(imagePath, config::TPathKind::pkFile) &&
         config::WriteIniParam(file, section, kBackgroundKey, "Path",
                               config::MakeAppRelative(imagePath));
}

}  // namespace data

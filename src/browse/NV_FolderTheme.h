// The look of one folder: a background picture anchored in a corner of the tab, and the fonts
// of the item captions by state. A file folder keeps its own look inside itself, in
// "ThemeData.NVS" (section "FileHolder") and the picture "Folder.NVB" (a BMP file); a folder
// without them shows the control theme's "FileHolder" look. The drives view keeps its look in
// the control theme's file, section "QuickDrive".
//
// Phases and threads:
//   - Loading (TVirtualFolder::LoadTheme): the interface thread asks the folder where its look
//     lives, then the "LoadBackground" worker reads the fonts and the corner and decodes the
//     picture privately. The result is handed to the interface thread and swapped in there, so
//     painting never sees a half-loaded look. A stopped or superseded load delivers nothing.
//   - Changing the picture (TVirtualFolder::ChangeImage): the "Ctrl.ChangeBackground" worker
//     decodes the new picture; on the interface thread the folder stores it, and only when that
//     worked does the new picture fade in, one frame per timer tick. Nothing waits and no lock
//     is held between frames; the holder asks FadeAlpha and DrawFade while it builds its
//     background.
//   - Storing: a folder's choices go into its own files (created when missing), every file
//     replaced atomically, so a failed write keeps the old look and is reported to the caller.
//     Only the drives view writes into the control theme. Nothing is written from a look that
//     has not loaded (its fonts are blank then): an edit acts on the stored choices, read at
//     once, and a corner stored while a load is under way starts the load again.
// Everything in this object belongs to the interface thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ctrl/NV_Weak.h"

#include "gfx/Bitmap32.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "platform/UiLoop.h"
#include "tasks/NV_Reply.h"

namespace ctrl {
class TSmartCtrl;
}

namespace data {

class TVirtualFolder;

// The fonts of the four item states; the folder's items paint their captions with them.
struct TItemFonts {
  gfx::TFont32 Normal, Hot, Sel, HotSel;
};

// Names and defaults of a folder's look.
inline constexpr std::string_view kThemeFileName = "ThemeData.NVS";
inline constexpr std::string_view kFolderPictureName = "Folder.NVB";
inline constexpr std::string_view kFolderSection = "FileHolder";
inline constexpr std::string_view kDrivesSection = "QuickDrive";
inline constexpr std::string_view kBackgroundKey = "Image(Background)";
inline constexpr std::string_view kDefaultFolderPicture =
    "ControlThemePath:\\Backgrounds\\FileHolder.bmp";
inline constexpr std::string_view kDefaultDrivesPicture =
    "ControlThemePath:\\Backgrounds\\QuickDrive.bmp";

// The font entries of a look, by state, with the default each has when its key is missing.
struct TFontEntry {
  std::string_view Name;  // the key is "Font(" + Name + ")"
  std::string_view Default;
  gfx::TFont32 TItemFonts::*Font;
};
extern const TFontEntry kFontEntries[4];

// The fonts of a look without any theme file.
TItemFonts DefaultItemFonts();

// Where a picture of the anchor's size goes in a target: the corner's point, the picture never
// scaled. A picture larger than the target lies partly outside it on the side away from the
// corner ("BottomRight": the part beyond the top-left edges is cut). Unknown corners are the
// top-left one.
gfx::TPoint AnchorPoint(std::string_view align, int targetWidth, int targetHeight, int pictureWidth,
                        int pictureHeight);
// One of the four corners' names exactly; anything else gives "TopLeft".
std::string KnownCorner(std::string_view align);

// How a background file is decoded, by its extension (letter case ignored): ".bmp" and ".nvb"
// as BMP, ".jpg" and ".jpeg" as JPEG; other files are no background.
enum class TBackgroundKind { bkNone, bkBmp, bkJpeg };
TBackgroundKind BackgroundKind(std::string_view path);
// Decodes the background at Path by its kind, within the picture budget. A file that cannot be
// decoded gives the default file-folder background instead (or an empty picture when that
// fails too). Any thread.
gfx::TBitmap32 DecodeBackground(const std::string& path);

class TVFolderTheme {
 public:
  // Milliseconds between two frames of the fade.
  static constexpr int kFadeFrameMs = 15;
  // The fade ends before the new picture's alpha reaches this.
  static constexpr int kFadeEnd = 50;

  explicit TVFolderTheme(TVirtualFolder& folder);
  ~TVFolderTheme();
  TVFolderTheme(const TVFolderTheme&) = delete;
  TVFolderTheme& operator=(const TVFolderTheme&) = delete;

  // Draws the background over the target: the picture at its corner of the target, blended
  // with master alpha AlphaValue (0-255), or with the alpha of the last draw when it is
  // negative. Nothing before a load has completed.
  void Draw(gfx::TBitmap32& target, int alphaValue);
  // The background is laid out for a target of W x H; it may be drawn from now on.
  void Resize(int width, int height);
  void SetAlign(std::string_view value);

  // The fonts and the corner as stored, read at once when no load has landed yet, so that an
  // edit made while the picture is still loading acts on what is stored and never on the blank
  // look of a folder that has not loaded. The theme file is small; the picture goes on loading
  // on its task.
  void ReadStoredChoices();
  // The fonts and the corner are those stored: a load has landed or ReadStoredChoices ran.
  // Nothing writes them before.
  bool ChoicesKnown() const { return ImageLoaded || FChoicesRead; }

  // Editing operations; each reports whether what it wrote is stored.
  // Moves the picture to a corner (an unknown one counts as "TopLeft") and stores it in the
  // folder's own theme file; the corner stays as it was when that fails. A load under way read
  // the old corner: the look is loaded again.
  bool ChangeAlign(std::string_view align);
  // Forgets the folder's own picture, then reloads the look.
  bool ClearImage();
  // Stores the default fonts in the folder's own theme file, then reloads the look.
  bool ClearFont();

  // Listener is told on the interface thread each time a load has swapped in the look, for as
  // long as Owner lives: the customize window shows a picture that arrives after it opened.
  void OnLookLoaded(ctrl::Weak<ctrl::TSmartCtrl> owner, std::function<void()> listener);

  // The fade of a new picture: the alpha it is drawn with in the frame being shown, -1 when
  // no fade runs.
  int FadeAlpha() const { return FFadeAlpha; }
  bool Fading() const { return FFadeAlpha >= 0; }
  // Draws the incoming picture over the target at its corner with FadeAlpha (nothing when no
  // fade runs). The holder calls it after Draw while it builds its background.
  void DrawFade(gfx::TBitmap32& target) const;

  gfx::TBitmap32 Source;  // the picture at its own size
  TItemFonts Fonts;       // what the folder's items paint their captions with
  std::string ImageAlign = "TopLeft";
  bool ImageLoaded = false;
  bool ImageReady = false;
  int ImageWidth = 0;  // the size of the target the background is laid out for
  int ImageHeight = 0;
  std::string ImagePath;
  TVirtualFolder* const Folder;

 private:
  friend class TVirtualFolder;

  // What a load reads; built on the worker, swapped in on the interface thread.
  struct TLook {
    TItemFonts Fonts;
    std::string Align;
    std::string PicturePath;
    bool Decoded = false;  // Picture holds the new picture; otherwise Source stays
    gfx::TBitmap32 Picture;
  };
  // Where a load looks, asked of the folder on the interface thread.
  struct TLookPlace {
    bool HasThemeFile = false;
    std::string ThemeFile, Section;
    bool HasPicture = false;
    std::string PicturePath;
  };
  static TLookPlace PlaceOf(const TVirtualFolder& folder);
  static void ReadChoices(const TLookPlace& place, TLook& look);
  static TLook ReadLook(const TLookPlace& place);
  void ApplyLook(TLook&& look);
  void TellLookLoaded();

  // The decoded new picture arrived: store it, then fade it in.
  void BeginFade(gfx::TBitmap32&& picture, const std::string& path,
                 const std::function<void(bool)>& done);
  void FadeStep();
  void EndFade();
  void ShowFadeFrame();
  // The holder rebuilds its background and the main view repaints.
  void Refresh() const;

  tasks::TGeneration FLoads;
  bool FLoadPending = false;  // a load was started and has not landed
  bool FChoicesRead = false;
  tasks::TGeneration FChanges;
  gfx::TBitmap32 FFadePicture;
  std::function<void(bool)> FFadeDone;
  int FFadeStep = 5;   // the alpha of the first frame
  int FFadeFrame = 0;  // frames shown after the first
  int FFadeAlpha = -1;
  uint8_t FDrawAlpha = 255;  // the master alpha of the last draw
  platform::Timer FFadeTimer;
  struct TLookListener {
    ctrl::Weak<ctrl::TSmartCtrl> Owner;
    std::function<void()> Listener;
  };
  std::vector<TLookListener> FLookListeners;
};

}  // namespace data

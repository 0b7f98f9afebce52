/*
 * Implements the main window on GTK 3 as a toplevel window holding one drawing area, with static
 * handlers in TSignals that turn each GTK signal into calls on the guarded WindowEvents sink or
 * the drop target. Painting runs from the area's draw signal: Draw lends its cairo context through
 * FPaintContext while OnPaint runs, and Present copies the canvas into a shared-memory staging
 * surface when one exists or wraps the canvas memory directly. Invalidate and the staging
 * surface's creation are queued as idle callbacks carrying a copy of the shared FAlive flag, so
 * callbacks still queued after destruction do nothing. External drags move through the FDragIn
 * state between motion, data, leave and drop signals. A drag out runs a nested main loop that
 * DragEnd ends. Once GTK destroys the window, FWindow and FArea are null and every public method
 * becomes a no-op.
 */
#include "platform/gtk/GtkWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

#include "platform/UiLoop.h"
#include "platform/gtk/GtkDisplayErrors.h"
#include "platform/gtk/GtkKeys.h"
#include "platform/gtk/GtkPixbuf.h"
#include "platform/gtk/GtkTheme.h"

namespace platform::gtk {

namespace {

// Casts the void* widget fields, which keep GTK types out of the header, back to GtkWidget*.
GtkWidget* W(void* p) { return static_cast<GtkWidget*>(p); }

// Maps one effect to one GDK action; deNone or any value that is not a single known effect gives
// no action, which gdk_drag_status takes as a refusal.
GdkDragAction ToGdkAction(TDropEffect effect) {
  switch (effect) {
    case deCopy:
      return GDK_ACTION_COPY;
    case deMove:
      return GDK_ACTION_MOVE;
    case deLink:
      return GDK_ACTION_LINK;
    default:
      return GdkDragAction(0);
  }
}

// Builds a GDK action mask from effect bits, e.g. deCopy|deMove gives COPY|MOVE; a result of zero
// tells StartFileDrag that nothing is allowed.
GdkDragAction ToGdkActions(uint8_t effects) {
  int actions = 0;
  if (effects & deCopy) actions |= GDK_ACTION_COPY;
  if (effects & deMove) actions |= GDK_ACTION_MOVE;
  if (effects & deLink) actions |= GDK_ACTION_LINK;
  return GdkDragAction(actions);
}

// When several actions are set, move wins over copy and copy over link, so MOVE|COPY gives deMove.
TDropEffect FromGdkAction(GdkDragAction action) {
  if (action & GDK_ACTION_MOVE) return deMove;
  if (action & GDK_ACTION_COPY) return deCopy;
  if (action & GDK_ACTION_LINK) return deLink;
  return deNone;
}

// The local paths of the file URIs in a drop; other URIs are left out.
std::vector<std::string> FilePathsOf(GtkSelectionData* selection) {
  std::vector<std::string> paths;
  // Null when the selection holds no URI list, which gives an empty result.
  gchar** uris = gtk_selection_data_get_uris(selection);
  if (!uris) return paths;
  for (gchar** uri = uris; *uri; ++uri) {
    // Null for URIs that are not local files, so those are skipped; g_free accepts the null.
    gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (path) paths.emplace_back(path);
    g_free(path);
  }
  g_strfreev(uris);
  return paths;
}

// Names from the cursor theme's standard set; any kind not listed falls back to the default arrow.
const char* CursorName(TCursorKind kind) {
  switch (kind) {
    case TCursorKind::ckHand:
      return "pointer";
    case TCursorKind::ckSizeAll:
      return "move";
    case TCursorKind::ckSizeWE:
      return "ew-resize";
    case TCursorKind::ckSizeNS:
      return "ns-resize";
    case TCursorKind::ckSizeNWSE:
      return "nwse-resize";
    case TCursorKind::ckSizeNESW:
      return "nesw-resize";
    case TCursorKind::ckText:
      return "text";
    case TCursorKind::ckBusy:
      return "wait";
    default:
      return "default";
  }
}

// Only GDK buttons 1, 2 and 3 are reported; for the others the handlers return FALSE and GTK goes
// on handling the event.
bool MouseButtonOf(guint button, TMouseButton& out) {
  switch (button) {
    case 1:
      out = TMouseButton::mbLeft;
      return true;
    case 2:
      out = TMouseButton::mbMiddle;
      return true;
    case 3:
      out = TMouseButton::mbRight;
      return true;
    default:
      return false;
  }
}

// Any button that is neither left nor right maps to the middle flag.
uint8_t ButtonFlag(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbLeft:
      return TShiftState::ssLeft;
    case TMouseButton::mbRight:
      return TShiftState::ssRight;
    default:
      return TShiftState::ssMiddle;
  }
}

// Modifier keys count as held in their own key-down event and as released in their key-up.
uint8_t ModifierFlag(TVirtualKey key) {
  switch (key) {
    case VK_SHIFT:
      return TShiftState::ssShift;
    case VK_CONTROL:
      return TShiftState::ssCtrl;
    case VK_MENU:
      return TShiftState::ssAlt;
    default:
      return 0;
  }
}

}  // namespace

// Handlers get the window as user data (see ConnectSignals) and run on the GTK main loop; those
// that call out recheck FDestroyed, since the program may close the window from inside a callback.
struct TGtkWindow::TSignals {
  // The pending flag is cleared before OnPaint so an Invalidate made during the paint queues a
  // fresh repaint. FPaintContext is non-null only for the duration of OnPaint, which is how
  // Present knows it may draw.
  static gboolean Draw(GtkWidget*, cairo_t* cr, TGtkWindow* self) {
    self->FInvalidatePending.store(false);
    self->FPaintContext = cr;
    self->FEvents.OnPaint(*self);
    self->FPaintContext = nullptr;
    return TRUE;
  }

  // Allocations at an unchanged size raise nothing; since FWidth and FHeight start at the
  // constructor's size, a first allocation of exactly that size raises no OnResize.
  static void SizeAllocate(GtkWidget*, GdkRectangle* a, TGtkWindow* self) {
    if (a->width == self->FWidth && a->height == self->FHeight) return;
    self->FWidth = a->width;
    self->FHeight = a->height;
    self->FEvents.OnResize(a->width, a->height);
  }

  // FALSE lets GTK's own handling of the state change continue.
  static gboolean WindowState(GtkWidget*, GdkEventWindowState* e, TGtkWindow* self) {
    self->FMaximized = (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    return FALSE;
  }

  static gboolean Delete(GtkWidget*, GdkEvent*, TGtkWindow* self) {
    // When OnCloseQuery allows the close, FALSE hands the event to GTK's default handler, which
    // destroys the window and leads to Destroy.
    return self->FEvents.OnCloseQuery() ? FALSE : TRUE;  // TRUE keeps the window
  }

  // After this the widgets are gone: nulled fields turn the public methods into no-ops, the
  // cleared flag stops queued idle callbacks, and the destructor sees FDestroyed and does not
  // destroy again.
  static void Destroy(GtkWidget*, TGtkWindow* self) {
    self->FDestroyed = true;
    self->FAlive->store(false);
    self->FWindow = self->FArea = nullptr;
    self->FEvents.OnDestroyed();
  }

  static void Realize(GtkWidget* area, TGtkWindow* self) {
    // The input method needs the area's GdkWindow, which exists only from realization on.
    gtk_im_context_set_client_window(GTK_IM_CONTEXT(self->FIm), gtk_widget_get_window(area));
  }

  static gboolean ButtonPress(GtkWidget* area, GdkEventButton* e, TGtkWindow* self) {
    if (e->type != GDK_BUTTON_PRESS) return TRUE;  // synthesised double and triple clicks
    TMouseButton button;
    if (!MouseButtonOf(e->button, button)) return FALSE;
    // A handled press moves keyboard focus to the area.
    gtk_widget_grab_focus(area);
    // GDK's state describes the buttons held before this event, so the pressed button's own bit is
    // added here, and the released one's removed in ButtonRelease.
    TShiftState shift = ShiftStateOf(e->state);
    shift.Bits |= ButtonFlag(button);
    self->FEvents.OnMouseDown(button, shift, int(e->x), int(e->y));
    return TRUE;
  }

  static gboolean ButtonRelease(GtkWidget*, GdkEventButton* e, TGtkWindow* self) {
    TMouseButton button;
    if (!MouseButtonOf(e->button, button)) return FALSE;
    TShiftState shift = ShiftStateOf(e->state);
    shift.Bits &= uint8_t(~ButtonFlag(button));
    self->FEvents.OnMouseUp(button, shift, int(e->x), int(e->y));
    return TRUE;
  }

  static gboolean Motion(GtkWidget*, GdkEventMotion* e, TGtkWindow* self) {
    self->FEvents.OnMouseMove(ShiftStateOf(e->state), int(e->x), int(e->y));
    return TRUE;
  }

  // Up gives +1 notch and down -1, sent as ±120. Smooth deltas go through the accumulator and only
  // whole multiples of 120 of what it returns reach OnMouseWheel; integer division keeps the rest
  // unreported. Horizontal directions return FALSE.
  static gboolean Scroll(GtkWidget*, GdkEventScroll* e, TGtkWindow* self) {
    const TShiftState shift = ShiftStateOf(e->state);
    int notches = 0;
    switch (e->direction) {
      case GDK_SCROLL_UP:
        notches = 1;
        break;
      case GDK_SCROLL_DOWN:
        notches = -1;
        break;
      case GDK_SCROLL_SMOOTH:
        notches = self->FWheel.Add(e->delta_y) / 120;
        break;
      default:
        return FALSE;
    }
    // The discrete event GDK emulates from a smooth motion is swallowed so the same motion is not
    // counted twice.
    if (e->direction != GDK_SCROLL_SMOOTH &&
        gdk_event_get_pointer_emulated(reinterpret_cast<GdkEvent*>(e)))
      return TRUE;  // the smooth events of the same motion are already counted
    if (notches != 0) self->FEvents.OnMouseWheel(notches * 120, shift, int(e->x), int(e->y));
    return TRUE;
  }

  static gboolean Crossing(GtkWidget*, GdkEventCrossing* e, TGtkWindow* self) {
    // Crossings caused by grabs, or by moving into a child window, are ignored so enter and leave
    // match real movement.
    if (e->mode != GDK_CROSSING_NORMAL || e->detail == GDK_NOTIFY_INFERIOR) return FALSE;
    if (e->type == GDK_ENTER_NOTIFY)
      self->FEvents.OnMouseEnter();
    else
      self->FEvents.OnMouseLeave();
    return FALSE;
  }

  static gboolean Focus(GtkWidget*, GdkEventFocus* e, TGtkWindow* self) {
    // The input method's focus follows the window's focus.
    if (e->in) {
      gtk_im_context_focus_in(GTK_IM_CONTEXT(self->FIm));
      self->FEvents.OnFocusIn();
    } else {
      gtk_im_context_focus_out(GTK_IM_CONTEXT(self->FIm));
      self->FEvents.OnFocusOut();
    }
    return FALSE;
  }

  static gboolean KeyPress(GtkWidget*, GdkEventKey* e, TGtkWindow* self) {
    // The modifier's own bit is added as GDK's state does not yet show it in its key-down.
    // OnKeyDown may destroy the window, hence the check before FIm is touched.
    const TVirtualKey key = VirtualKeyOf(e->keyval, e->hardware_keycode);
    TShiftState shift = ShiftStateOf(e->state);
    shift.Bits |= ModifierFlag(key);
    if (key) self->FEvents.OnKeyDown(key, shift);
    if (self->FDestroyed) return TRUE;
    if (gtk_im_context_filter_keypress(GTK_IM_CONTEXT(self->FIm), e)) return TRUE;
    // Keys the input method does not turn into text but the editors read as characters.
    if (key == VK_BACK) self->FEvents.OnKeyPress(8);
    // Ctrl+letter becomes the matching control character, e.g. Ctrl+C gives 'C' - 'A' + 1 = 3;
    // with Alt also held none is sent.
    if (key == VK_RETURN) self->FEvents.OnKeyPress(13);
    if (shift.Ctrl() && !shift.Alt() && key >= 'A' && key <= 'Z')
      self->FEvents.OnKeyPress(char32_t(key - 'A' + 1));
    return TRUE;  // Tab and the arrows belong to the view, not to GTK's focus navigation
  }

  // The input method sees every release, but the release reaches OnKeyUp whether it consumed it or
  // not.
  static gboolean KeyRelease(GtkWidget*, GdkEventKey* e, TGtkWindow* self) {
    const TVirtualKey key = VirtualKeyOf(e->keyval, e->hardware_keycode);
    TShiftState shift = ShiftStateOf(e->state);
    shift.Bits &= uint8_t(~ModifierFlag(key));
    gtk_im_context_filter_keypress(GTK_IM_CONTEXT(self->FIm), e);
    if (key) self->FEvents.OnKeyUp(key, shift);
    return TRUE;
  }

  static void Commit(GtkIMContext*, gchar* text, TGtkWindow* self) {
    // Text is sent one code point at a time; an invalid or truncated UTF-8 sequence (-1 or -2)
    // ends the rest of the string, as does a key press that destroyed the window.
    for (const gchar* p = text; p && *p; p = g_utf8_next_char(p)) {
      const gunichar ch = g_utf8_get_char_validated(p, -1);
      if (ch == gunichar(-1) || ch == gunichar(-2)) break;
      self->FEvents.OnKeyPress(char32_t(ch));
      if (self->FDestroyed) break;
    }
  }

  // External drags. GTK asks for the data only on request: the first motion of a drag asks for
  // the file list, and the drop target hears of the drag once the list has arrived.
  static gboolean DragMotion(GtkWidget* area, GdkDragContext* ctx, gint x, gint y, guint time,
                             TGtkWindow* self) {
    // Position is stored on every motion so DataReceived can report the latest one.
    TDragIn& d = self->FDragIn;
    if (d.LeaveSource) {  // a leave was followed by a motion of the same drag
      g_source_remove(d.LeaveSource);
      d.LeaveSource = 0;
    }
    d.X = x;
    d.Y = y;
    if (!d.Active) {
      // A new drag starts from a clean state, dropping any list of an earlier one; the reset also
      // clears the position, hence setting it again.
      d = TDragIn{};
      d.Active = true;
      d.X = x;
      d.Y = y;
      GdkAtom target = gtk_drag_dest_find_target(area, ctx, nullptr);
      // The answer arrives later in DataReceived; until then the drag is refused.
      if (target != GDK_NONE) gtk_drag_get_data(area, ctx, target, time);
      gdk_drag_status(ctx, GdkDragAction(0), time);
      return TRUE;
    }
    // Refused while the list is missing or empty, or no target is set.
    if (!d.HavePaths || d.Paths.empty() || !self->FDropTarget.Inner()) {
      gdk_drag_status(ctx, GdkDragAction(0), time);
      return TRUE;
    }
    // The live modifier state comes from the pointer, as a drag motion carries none.
    d.Effect = self->FDropTarget.OnDragOver(x, y, self->PointerShiftState());
    gdk_drag_status(ctx, ToGdkAction(d.Effect), time);
    return TRUE;
  }

  // Serves two requests: the one made by the first motion, and, when Dropping is set, the one made
  // by DragDrop.
  static void DataReceived(GtkWidget*, GdkDragContext* ctx, gint x, gint y,
                           GtkSelectionData* selection, guint, guint time, TGtkWindow* self) {
    TDragIn& d = self->FDragIn;
    std::vector<std::string> paths = FilePathsOf(selection);
    const TShiftState shift = self->PointerShiftState();
    if (d.Dropping) {
      TDropEffect effect = deNone;
      if (!paths.empty() && self->FDropTarget.Inner()) {
        // A target that never heard an enter (list empty or not yet arrived at the first motion)
        // gets one first, so it always sees enter before drop.
        if (!d.HavePaths || d.Paths.empty()) self->FDropTarget.OnDragEnter(paths, x, y, shift);
        effect = self->FDropTarget.OnDrop(paths, x, y, shift);
      }
      // State is cleared before finishing so a following drag starts fresh.
      d = TDragIn{};
      // The system moves files itself, so the source is never asked to delete anything; the
      // finish reports the effect of the drop, not the last one offered while dragging over.
      gdk_drag_status(ctx, ToGdkAction(effect), time);
      gtk_drag_finish(ctx, effect != deNone, FALSE, time);
      return;
    }
    // Data arriving after the drag was left and reset is ignored.
    if (!d.Active) return;
    d.HavePaths = true;
    d.Paths = std::move(paths);
    d.Effect = deNone;
    // With an empty list the target is not told and the effect stays deNone; DeferredLeave sends a
    // leave on the same condition, so enters and leaves pair up.
    if (!d.Paths.empty() && self->FDropTarget.Inner())
      d.Effect = self->FDropTarget.OnDragEnter(d.Paths, d.X, d.Y, shift);
    gdk_drag_status(ctx, ToGdkAction(d.Effect), time);
  }

  static void DragLeave(GtkWidget*, GdkDragContext*, guint, TGtkWindow* self) {
    // GTK sends a leave just before a drop; the leave is held back until it is clear that no
    // drop follows it.
    if (self->FDragIn.Active && !self->FDragIn.LeaveSource)
      self->FDragIn.LeaveSource = g_idle_add(&TSignals::DeferredLeave, self);
  }

  // Runs from idle only when no motion or drop removed it first. State is reset before the target
  // hears of the leave, and the leave is sent only if the target had been told of an enter.
  static gboolean DeferredLeave(gpointer data) {
    auto* self = static_cast<TGtkWindow*>(data);
    TDragIn& d = self->FDragIn;
    d.LeaveSource = 0;
    const bool told = d.HavePaths && !d.Paths.empty();
    d = TDragIn{};
    if (told && self->FDropTarget.Inner()) self->FDropTarget.OnDragLeave();
    return G_SOURCE_REMOVE;
  }

  static gboolean DragDrop(GtkWidget* area, GdkDragContext* ctx, gint x, gint y, guint time,
                           TGtkWindow* self) {
    TDragIn& d = self->FDragIn;
    // Cancelling the pending leave keeps the drag active for DataReceived.
    if (d.LeaveSource) {
      g_source_remove(d.LeaveSource);
      d.LeaveSource = 0;
    }
    GdkAtom target = gtk_drag_dest_find_target(area, ctx, nullptr);
    // Without a URI list target there is nothing to read, so the drop fails at once.
    if (target == GDK_NONE) {
      d = TDragIn{};
      gtk_drag_finish(ctx, FALSE, FALSE, time);
      return TRUE;
    }
    d.Active = true;
    d.Dropping = true;
    d.X = x;
    d.Y = y;
    // The drop completes in DataReceived once the data arrives; TRUE claims it meanwhile.
    gtk_drag_get_data(area, ctx, target, time);
    return TRUE;
  }

  // Drags out of the window.
  static void DragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint,
                          TGtkWindow* self) {
    // Paths g_filename_to_uri cannot convert are left out.
    std::vector<gchar*> uris;
    for (const std::string& path : self->FDragOutPaths) {
      gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
      if (uri) uris.push_back(uri);
    }
    // gtk_selection_data_set_uris needs a null-terminated array; the loop below frees every entry,
    // the null included.
    uris.push_back(nullptr);
    gtk_selection_data_set_uris(selection, uris.data());
    for (gchar* uri : uris) g_free(uri);
  }

  // Runs before DragEnd; FALSE leaves the failure to GTK's default handling.
  static gboolean DragFailed(GtkWidget*, GdkDragContext*, GtkDragResult, TGtkWindow* self) {
    self->FDragOutResult = deNone;
    self->FDragOutPaths.clear();  // marks the drag as failed for DragEnd
    return FALSE;
  }

  // Reads the chosen action only when the drag did not fail, then ends the nested loop
  // StartFileDrag is waiting in.
  static void DragEnd(GtkWidget*, GdkDragContext* ctx, TGtkWindow* self) {
    if (!self->FDragOutPaths.empty())
      self->FDragOutResult = FromGdkAction(gdk_drag_context_get_selected_action(ctx));
    if (self->FDragOutLoop) g_main_loop_quit(static_cast<GMainLoop*>(self->FDragOutLoop));
  }
};

// Sizes below 1 become 1 so the default size and the staging surface are never empty.
TGtkWindow::TGtkWindow(WindowEvents& events, int clientWidth, int clientHeight)
    : FEvents(events),
      FAlive(std::make_shared<std::atomic<bool>>(true)),
      FWidth(std::max(clientWidth, 1)),
      FHeight(std::max(clientHeight, 1)) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* area = gtk_drawing_area_new();
  FWindow = window;
  FArea = area;
  // Owned by the window and released in the destructor.
  FIm = gtk_im_multicontext_new();
  gtk_widget_set_app_paintable(window, TRUE);  // the canvas covers everything: no theme background
  TToolkitTheme::MarkSelfDrawn(window);
  gtk_window_set_default_size(GTK_WINDOW(window), FWidth, FHeight);
  gtk_container_add(GTK_CONTAINER(window), area);
  // Without this the area cannot take the focus grabbed in Show and ButtonPress.
  gtk_widget_set_can_focus(area, TRUE);
  // A drawing area receives none of these events unless it asks for them.
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                  GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK |
                                  GDK_SMOOTH_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK |
                                  GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK);
  // No default drag behaviours: the handlers set the status, request the data and finish the drop
  // themselves.
  static const GtkTargetEntry kUriTarget{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_dest_set(area, GtkDestDefaults(0), &kUriTarget, 1,
                    GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  ConnectSignals();
  // The display's window and the shared memory of the first frame are made now, while the
  // program's start has other work on its other threads, rather than between the window's
  // showing and that frame.
  gtk_widget_realize(window);
  // Needs the GdkWindow that realization just made; without it no surface is made.
  MakeStagingSurface(FWidth, FHeight);
}

// Pointer and drag signals go to the area; keys, focus, state and close signals to the toplevel.
// The window is the user data, which the destructor uses to disconnect them.
void TGtkWindow::ConnectSignals() {
  GtkWidget* window = W(FWindow);
  GtkWidget* area = W(FArea);
  g_signal_connect(area, "draw", G_CALLBACK(TSignals::Draw), this);
  g_signal_connect(area, "size-allocate", G_CALLBACK(TSignals::SizeAllocate), this);
  g_signal_connect(area, "realize", G_CALLBACK(TSignals::Realize), this);
  g_signal_connect(area, "button-press-event", G_CALLBACK(TSignals::ButtonPress), this);
  g_signal_connect(area, "button-release-event", G_CALLBACK(TSignals::ButtonRelease), this);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(TSignals::Motion), this);
  g_signal_connect(area, "scroll-event", G_CALLBACK(TSignals::Scroll), this);
  g_signal_connect(area, "enter-notify-event", G_CALLBACK(TSignals::Crossing), this);
  g_signal_connect(area, "leave-notify-event", G_CALLBACK(TSignals::Crossing), this);
  g_signal_connect(area, "drag-motion", G_CALLBACK(TSignals::DragMotion), this);
  g_signal_connect(area, "drag-leave", G_CALLBACK(TSignals::DragLeave), this);
  g_signal_connect(area, "drag-drop", G_CALLBACK(TSignals::DragDrop), this);
  g_signal_connect(area, "drag-data-received", G_CALLBACK(TSignals::DataReceived), this);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(TSignals::DragDataGet), this);
  g_signal_connect(area, "drag-failed", G_CALLBACK(TSignals::DragFailed), this);
  g_signal_connect(area, "drag-end", G_CALLBACK(TSignals::DragEnd), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(TSignals::WindowState), this);
  g_signal_connect(window, "delete-event", G_CALLBACK(TSignals::Delete), this);
  g_signal_connect(window, "destroy", G_CALLBACK(TSignals::Destroy), this);
  g_signal_connect(window, "key-press-event", G_CALLBACK(TSignals::KeyPress), this);
  g_signal_connect(window, "key-release-event", G_CALLBACK(TSignals::KeyRelease), this);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(TSignals::Focus), this);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(TSignals::Focus), this);
  g_signal_connect(FIm, "commit", G_CALLBACK(TSignals::Commit), this);
}

TGtkWindow::~TGtkWindow() {
  // Cleared first so idle callbacks still queued do nothing once the object is gone.
  FAlive->store(false);
  // A pending deferred leave would call into the freed window, so it is removed.
  if (FDragIn.LeaveSource) g_source_remove(FDragIn.LeaveSource);
  g_signal_handlers_disconnect_by_data(FIm, this);
  // Handlers are disconnected before the destroy so Destroy does not call OnDestroyed from a
  // destructor; when GTK already destroyed the window, only the input method and the surface
  // remain to release.
  if (!FDestroyed && FWindow) {
    g_signal_handlers_disconnect_by_data(FArea, this);
    g_signal_handlers_disconnect_by_data(FWindow, this);
    gtk_widget_destroy(W(FWindow));
  }
  g_object_unref(FIm);
  if (FStaging) cairo_surface_destroy(static_cast<cairo_surface_t*>(FStaging));
}

void TGtkWindow::SetTitle(const std::string& title) {
  if (FWindow) gtk_window_set_title(GTK_WINDOW(FWindow), title.c_str());
}

// Focus goes to the area so key input works at once.
void TGtkWindow::Show() {
  if (!FWindow) return;
  gtk_widget_show_all(W(FWindow));
  gtk_widget_grab_focus(W(FArea));
}

void TGtkWindow::Close() {
  if (FWindow) gtk_window_close(GTK_WINDOW(FWindow));
}

int TGtkWindow::ClientWidth() const { return FWidth; }
int TGtkWindow::ClientHeight() const { return FHeight; }

void TGtkWindow::SetClientSize(int width, int height) {
  if (FWindow) gtk_window_resize(GTK_WINDOW(FWindow), std::max(width, 1), std::max(height, 1));
}

void TGtkWindow::SetMinClientSize(int width, int height) {
  // The minimum is set as the area's size request, which the toplevel then cannot shrink below.
  if (FArea) gtk_widget_set_size_request(W(FArea), std::max(width, 1), std::max(height, 1));
}

gfx::TPoint TGtkWindow::Position() const {
  gint x = 0, y = 0;
  if (FWindow) gtk_window_get_position(GTK_WINDOW(FWindow), &x, &y);
  return {x, y};
}

void TGtkWindow::SetPosition(int x, int y) {
  if (FWindow) gtk_window_move(GTK_WINDOW(FWindow), x, y);
}

void TGtkWindow::Maximize() {
  if (FWindow) gtk_window_maximize(GTK_WINDOW(FWindow));
}

void TGtkWindow::Restore() {
  if (FWindow) gtk_window_unmaximize(GTK_WINDOW(FWindow));
}

bool TGtkWindow::IsMaximized() const {
  // Either the last window-state event or GTK's own query may report it.
  return FWindow && (FMaximized || gtk_window_is_maximized(GTK_WINDOW(FWindow)));
}

namespace {
// Carries a copy of the shared flag, so the idle callback can check the window still exists before
// using the raw pointer.
struct TStagingRequest {
  std::shared_ptr<std::atomic<bool>> Alive;
  TGtkWindow* Window;
};

void FreeStagingRequest(gpointer data) { delete static_cast<TStagingRequest*>(data); }
}  // namespace

// A surface at least as large is reused, e.g. an 800x600 one serves a 640x480 canvas. Otherwise
// one request is queued and null is returned, so Present wraps the canvas this frame; once
// FStagingUnavailable is set, no request is queued again.
void* TGtkWindow::StagingSurfaceFor(int width, int height) {
  auto* staging = static_cast<cairo_surface_t*>(FStaging);
  if (staging && cairo_image_surface_get_width(staging) >= width &&
      cairo_image_surface_get_height(staging) >= height)
    return staging;
  // Making shared memory with the display server costs a round trip and more than a frame's
  // copy: the first frame after the window grew goes without it, and the surface is made once
  // the frame is out.
  if (!FStagingPending && !FStagingUnavailable) {
    FStagingPending = true;
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
          auto* request = static_cast<TStagingRequest*>(data);
          if (request->Alive->load()) {
            TGtkWindow& self = *request->Window;
            self.FStagingPending = false;
            // Sized to the window at the time the callback runs, not to the size that was asked
            // for.
            self.MakeStagingSurface(std::max(self.FWidth, 1), std::max(self.FHeight, 1));
          }
          return G_SOURCE_REMOVE;
        },
        new TStagingRequest{FAlive, this}, FreeStagingRequest);
  }
  return nullptr;
}

// Keeps a surface that is large enough, else replaces it with one of exactly the given size.
// Without a live GdkWindow nothing is made and nothing marked unavailable, so a later frame tries
// again.
void TGtkWindow::MakeStagingSurface(int width, int height) {
  auto* staging = static_cast<cairo_surface_t*>(FStaging);
  if (staging && cairo_image_surface_get_width(staging) >= width &&
      cairo_image_surface_get_height(staging) >= height)
    return;
  if (staging) cairo_surface_destroy(staging);
  FStaging = nullptr;
  GdkWindow* window = FWindow ? gtk_widget_get_window(W(FWindow)) : nullptr;
  if (!window || gdk_window_is_destroyed(window)) return;
  // Another program may destroy the window at any moment (a window manager, a test driver): the
  // display's refusal of the shared surface then only means there is none.
  const bool refused = !WithoutDisplayErrors(gdk_window_get_display(window), [&] {
    staging =
        gdk_window_create_similar_image_surface(window, CAIRO_FORMAT_ARGB32, width, height, 1);
  });
  // A surface returned while the display reported an error is discarded.
  if (refused && staging) {
    cairo_surface_destroy(staging);
    staging = nullptr;
  }
  if (!staging || cairo_surface_status(staging) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_format(staging) != CAIRO_FORMAT_ARGB32) {
    if (staging) cairo_surface_destroy(staging);
    // Any failure turns the staging path off for the window's lifetime.
    FStagingUnavailable = true;  // the canvas goes to the display directly from now on
    return;
  }
  // Its pages are touched here, not by the frame's copy.
  cairo_surface_flush(staging);
  // Zeroes stride times height bytes through the data pointer; flushing before and marking dirty
  // after tell cairo its memory was written directly.
  std::memset(cairo_image_surface_get_data(staging), 0,
              size_t(cairo_image_surface_get_stride(staging)) * size_t(height));
  cairo_surface_mark_dirty(staging);
  FStaging = staging;
}

void TGtkWindow::Present(const gfx::TBitmap32& canvas) {
  auto* cr = static_cast<cairo_t*>(FPaintContext);
  // Invalidate queues a repaint, and that repaint's OnPaint calls Present again.
  if (!cr) {  // outside a paint the canvas reaches the screen with the next one
    Invalidate();
    return;
  }
  cairo_save(cr);
  // SOURCE copies the canvas's pixels, alpha included, rather than blending them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // A canvas of 800x600 in a 1024x600 window gives cw = 800, ch = 600: the first rectangle fills x
  // 800 to 1024 at full height, the second has zero height.
  const int cw = std::min(canvas.Width(), FWidth), ch = std::min(canvas.Height(), FHeight);
  if (cw < FWidth || ch < FHeight) {  // white where the canvas does not reach
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, cw, 0, FWidth - cw, FHeight);
    cairo_rectangle(cr, 0, ch, cw, FHeight - ch);
    cairo_fill(cr);
  }
  if (cw > 0 && ch > 0) {
    auto* surface = static_cast<cairo_surface_t*>(StagingSurfaceFor(cw, ch));
    if (surface) {
      // The staging surface is shared memory with the display server where it can be: one
      // memcpy here saves the server a copy through the socket.
      cairo_surface_flush(surface);
      unsigned char* to = cairo_image_surface_get_data(surface);
      const int toStride = cairo_image_surface_get_stride(surface);
      for (int y = 0; y < ch; ++y)
        std::memcpy(to + size_t(y) * size_t(toStride), canvas.ScanLine(y), size_t(cw) * 4);
      cairo_surface_mark_dirty(surface);
    } else {
      // The fallback wraps the canvas memory without copying; this per-frame surface is destroyed
      // below, the staging one is kept.
      surface = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(const_cast<gfx::TColor32*>(canvas.Bits())),
          CAIRO_FORMAT_ARGB32, canvas.Width(), canvas.Height(), canvas.Stride());
    }
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_rectangle(cr, 0, 0, cw, ch);
    cairo_fill(cr);
    if (surface != FStaging) cairo_surface_destroy(surface);
  }
  cairo_restore(cr);
  TToolkitTheme::LoadLater();  // the toolkit's own windows need it; the first frame did not
  if (FPresentObserver) FPresentObserver();
}

namespace {
struct TInvalidateRequest {
  std::shared_ptr<std::atomic<bool>> Alive;
  GtkWidget* Area;
};

// Does nothing for a window already destroyed; otherwise lets GTK schedule the draw.
gboolean RunInvalidate(gpointer data) {
  auto* request = static_cast<TInvalidateRequest*>(data);
  if (request->Alive->load()) gtk_widget_queue_draw(request->Area);
  return G_SOURCE_REMOVE;
}

void FreeInvalidate(gpointer data) { delete static_cast<TInvalidateRequest*>(data); }
}  // namespace

void TGtkWindow::Invalidate() {
  // The exchange lets only one request wait at a time; Draw clears the flag, so the next
  // Invalidate after a paint queues again.
  if (!FAlive->load() || FInvalidatePending.exchange(true)) return;  // one repaint is on its way
  // High idle priority runs ahead of default idle work such as the staging request.
  g_idle_add_full(G_PRIORITY_HIGH_IDLE, RunInvalidate, new TInvalidateRequest{FAlive, W(FArea)},
                  FreeInvalidate);
}

// RunOnUiThread runs the lambda on the interface thread; processing updates there makes Draw and
// OnPaint run before it finishes.
void TGtkWindow::RedrawSync(const std::atomic<bool>* abandon) {
  RunOnUiThread(
      [this] {
        if (!FArea) return;
        gtk_widget_queue_draw(W(FArea));
        if (GdkWindow* window = gtk_widget_get_window(W(FArea))) {
          G_GNUC_BEGIN_IGNORE_DEPRECATIONS
          gdk_window_process_updates(window, FALSE);  // paints now, before the worker goes on
          G_GNUC_END_IGNORE_DEPRECATIONS
        }
      },
      abandon);
}

void TGtkWindow::SetCursor(TCursorKind kind) {
  if (!FArea) return;
  GdkWindow* window = gtk_widget_get_window(W(FArea));
  if (!window) return;
  // A name the cursor theme lacks gives a null cursor, and GDK then uses the parent window's
  // cursor.
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window), CursorName(kind));
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}

int TGtkWindow::DoubleClickDistance() const {
  GtkSettings* settings =
      FWindow ? gtk_widget_get_settings(W(FWindow)) : gtk_settings_get_default();
  if (!settings) return 0;
  gint distance = 0;
  g_object_get(settings, "gtk-double-click-distance", &distance, nullptr);
  // Negative settings become 0; with no settings object the result is also 0.
  return std::max(0, int(distance));
}

// Reads the current modifiers from the pointer device, for drag handlers whose signals carry no
// event state; 0 when the area is unrealized or no pointer exists.
TShiftState TGtkWindow::PointerShiftState() const {
  GdkWindow* window = FArea ? gtk_widget_get_window(W(FArea)) : nullptr;
  if (!window) return {};
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return {};
  GdkModifierType mask = GdkModifierType(0);
  gdk_window_get_device_position(window, pointer, nullptr, nullptr, &mask);
  return ShiftStateOf(mask);
}

TDropEffect TGtkWindow::StartFileDrag(const std::vector<std::string>& paths, uint8_t allowed) {
  // Refused with no area, no paths, a drag already running, or no known effect in allowed.
  if (!FArea || paths.empty() || FDragOutLoop || !ToGdkActions(allowed)) return deNone;
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_uri_targets(targets, 0);
  FDragOutPaths = paths;
  FDragOutResult = deNone;
  GdkEvent* event = gtk_get_current_event();
  GdkDragContext* ctx =
      gtk_drag_begin_with_coordinates(W(FArea), targets, ToGdkActions(allowed), 1, event, -1, -1);
  if (event) gdk_event_free(event);
  gtk_target_list_unref(targets);
  if (!ctx) return deNone;
  // Like the system's modal drag loop: the call returns when the drop is done.
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  FDragOutLoop = loop;
  g_main_loop_run(loop);
  FDragOutLoop = nullptr;
  g_main_loop_unref(loop);
  FDragOutPaths.clear();
  // Only allowed effects are reported, e.g. a link chosen when only copy and move were allowed
  // gives 0, returned as deNone.
  const TDropEffect result = TDropEffect(FDragOutResult & allowed);
  return result ? result : deNone;
}

bool TGtkWindow::CaptureClientArea(gfx::TBitmap32& out) const {
  GdkWindow* window = FArea ? gtk_widget_get_window(W(FArea)) : nullptr;
  if (!window) return false;
  // Reads FWidth x FHeight from the area's GdkWindow; false when it is unrealized or the read
  // fails.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, FWidth, FHeight);
  if (!pixbuf) return false;
  PixbufToBitmap(pixbuf, out);
  g_object_unref(pixbuf);
  return true;
}

}  // namespace platform::gtk

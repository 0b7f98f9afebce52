/*
 * Shows one shared popup hint for the widgets given to AttachHint. Entering a widget hides any
 * current hint, looks up the caption of the widget's key and starts a delay timer. ShowNow then
 * builds the window on first use, places it beside the pointer and starts a timer that hides it
 * again. Leaving, pressing or unmapping the widget hides the hint and stops both timers;
 * DestroyHint also destroys the window.
 */
#include "dialogs/gtk/NV_DialogHints.h"

#include "dialogs/NV_OptionTable.h"

namespace dialogs::gtk {

namespace {

// The one hint window of the process, and what it is about to show.
struct THint {
  GtkWidget* Window = nullptr;
  GtkWidget* Label = nullptr;
  // Timer source ids; 0 means no timer is pending.
  guint ShowTimer = 0;
  guint HideTimer = 0;
  std::string Pending;
  int X = 0, Y = 0;
};

THint& Hint() {
  static THint hint;
  return hint;
}

// Where the hint sits against the pointer: below and to the right, clear of the cursor.
constexpr int kPointerGapX = 12, kPointerGapY = 18;

void StopTimers(THint& hint) {
  if (hint.ShowTimer != 0) g_source_remove(hint.ShowTimer);
  if (hint.HideTimer != 0) g_source_remove(hint.HideTimer);
  // Zeroed so that a later stop does not remove the same source twice.
  hint.ShowTimer = hint.HideTimer = 0;
}

gboolean HideLater(gpointer) {
  // Cleared first, because this source ends by returning G_SOURCE_REMOVE and StopTimers must not
  // remove it as well.
  Hint().HideTimer = 0;
  HideHint();
  return G_SOURCE_REMOVE;
}

gboolean ShowNow(gpointer) {
  THint& hint = Hint();
  hint.ShowTimer = 0;
  if (hint.Window == nullptr) {
    hint.Window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_widget_set_name(hint.Window, "DialogHint");
    gtk_window_set_type_hint(GTK_WINDOW(hint.Window), GDK_WINDOW_TYPE_HINT_TOOLTIP);
    // Drawn as the desktop theme draws its tooltips.
    gtk_style_context_add_class(gtk_widget_get_style_context(hint.Window), GTK_STYLE_CLASS_TOOLTIP);
    hint.Label = gtk_label_new("");
    gtk_container_set_border_width(GTK_CONTAINER(hint.Window), 6);
    gtk_container_add(GTK_CONTAINER(hint.Window), hint.Label);
  }
  gtk_label_set_text(GTK_LABEL(hint.Label), hint.Pending.c_str());
  // Shrinks the window when the new text is shorter than the last one.
  gtk_window_resize(GTK_WINDOW(hint.Window), 1, 1);  // as small as the new text allows
  // A pointer at (100, 200) on the screen puts the hint at (112, 218).
  gtk_window_move(GTK_WINDOW(hint.Window), hint.X + kPointerGapX, hint.Y + kPointerGapY);
  gtk_widget_show_all(hint.Window);
  hint.HideTimer = g_timeout_add(kHintShowMs, HideLater, nullptr);
  return G_SOURCE_REMOVE;
}

gboolean OnEnter(GtkWidget*, GdkEventCrossing* event, gpointer key) {
  THint& hint = Hint();
  HideHint();
  hint.Pending = Caption(*static_cast<const std::string*>(key));
  // An empty caption starts no timer, so no hint appears.
  if (hint.Pending.empty()) return FALSE;
  hint.X = int(event->x_root);
  hint.Y = int(event->y_root);
  hint.ShowTimer = g_timeout_add(kHintDelayMs, ShowNow, nullptr);
  return FALSE;
}

gboolean OnLeaveOrPress(GtkWidget*, GdkEvent*, gpointer) {
  HideHint();
  return FALSE;
}

// Frees the key copy when the signal connection is removed.
void FreeKey(gpointer key, GClosure*) { delete static_cast<std::string*>(key); }

}  // namespace

void AttachHint(GtkWidget* widget, const std::string& key) {
  gtk_widget_add_events(widget,
                        GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK);
  // The connection owns this copy of the key, and FreeKey deletes it.
  g_signal_connect_data(widget, "enter-notify-event", G_CALLBACK(OnEnter), new std::string(key),
                        FreeKey, GConnectFlags(0));
  g_signal_connect(widget, "leave-notify-event", G_CALLBACK(OnLeaveOrPress), nullptr);
  g_signal_connect(widget, "button-press-event", G_CALLBACK(OnLeaveOrPress), nullptr);
  g_signal_connect(widget, "unmap", G_CALLBACK(+[](GtkWidget*, gpointer) { HideHint(); }), nullptr);
}

std::string ShownHint() {
  const THint& hint = Hint();
  if (hint.Window == nullptr || !gtk_widget_get_visible(hint.Window)) return {};
  return gtk_label_get_text(GTK_LABEL(hint.Label));
}

void HideHint() {
  THint& hint = Hint();
  StopTimers(hint);
  if (hint.Window != nullptr) gtk_widget_hide(hint.Window);
}

void DestroyHint() {
  THint& hint = Hint();
  StopTimers(hint);
  if (hint.Window != nullptr) gtk_widget_destroy(hint.Window);
  // Reset so that the next ShowNow builds a new window.
  hint.Window = hint.Label = nullptr;
}

}  // namespace dialogs::gtk

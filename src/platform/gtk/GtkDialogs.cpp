/*
 * Shows GTK file choosers and message boxes modally over the window given to SetParent, each run
 * to completion before returning. The three chooser entry points build a dialog with NewChooser,
 * add filters, a preview or a start place, then hand it to RunChooser, which destroys it and
 * returns the chosen file name or nothing. MessageBox maps the portable kinds and button sets onto
 * GTK's, and GTK's responses back.
 */
#include "platform/gtk/GtkDialogs.h"

#include <gtk/gtk.h>

namespace platform::gtk {

namespace {

GtkWidget* NewChooser(void* parent, const std::string& title, GtkFileChooserAction action,
                      const char* accept) {
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(title.c_str(), GTK_WINDOW(parent), action, "_Cancel",
                                  GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  // Only local files can be picked, so a chosen item has a local file name.
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  return dialog;
}

void StartIn(GtkWidget* dialog, const std::string& start) {
  if (start.empty()) return;
  // A folder is opened; an existing file is opened in its folder and selected; a path that does
  // not exist leaves the chooser's own starting folder.
  if (g_file_test(start.c_str(), G_FILE_TEST_IS_DIR))
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.c_str());
  else if (g_file_test(start.c_str(), G_FILE_TEST_EXISTS))
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), start.c_str());
}

void AddFilter(GtkWidget* dialog, const TFileFilter& filter) {
  GtkFileFilter* f = gtk_file_filter_new();
  gtk_file_filter_set_name(f, filter.Name.c_str());
  for (const std::string& pattern : filter.Patterns)
    gtk_file_filter_add_pattern(f, pattern.c_str());
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), f);
}

std::optional<std::string> RunChooser(GtkWidget* dialog) {
  std::optional<std::string> result;
  // Runs a nested main loop until the user answers; any response but accept, closing the window
  // included, yields no result.
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (name) result = std::string(name);
    g_free(name);
  }
  // Destroyed on every path, after the file name was copied out.
  gtk_widget_destroy(dialog);
  return result;
}

void UpdatePreview(GtkFileChooser* chooser, gpointer image) {
  gchar* name = gtk_file_chooser_get_preview_filename(chooser);
  // Scaled to fit 200 by 200 keeping its proportions; a file that is no picture gives nullptr, and
  // the error is not kept.
  GdkPixbuf* pixbuf = name ? gdk_pixbuf_new_from_file_at_size(name, 200, 200, nullptr) : nullptr;
  g_free(name);
  gtk_image_set_from_pixbuf(GTK_IMAGE(image), pixbuf);
  if (pixbuf) g_object_unref(pixbuf);
  // The preview pane is hidden when nothing could be loaded.
  gtk_file_chooser_set_preview_widget_active(chooser, pixbuf != nullptr);
}

}  // namespace

void TGtkDialogs::SetParent(void* gtkWindow) {
  // The weak pointer on the old window is removed first; GLib sets FParent to nullptr when a
  // watched window is finalized, so dialogs then open without a parent instead of pointing at a
  // freed window.
  if (FParent) g_object_remove_weak_pointer(G_OBJECT(FParent), &FParent);
  FParent = gtkWindow;
  if (FParent) g_object_add_weak_pointer(G_OBJECT(FParent), &FParent);
}

std::optional<std::string> TGtkDialogs::ChooseFolder(const std::string& title,
                                                     const std::string& start) {
  GtkWidget* dialog = NewChooser(FParent, title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select");
  StartIn(dialog, start);
  return RunChooser(dialog);
}

std::optional<std::string> TGtkDialogs::OpenFile(const std::string& title,
                                                 const std::vector<TFileFilter>& filters,
                                                 const std::string& start) {
  GtkWidget* dialog = NewChooser(FParent, title, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
  for (const TFileFilter& filter : filters) AddFilter(dialog, filter);
  StartIn(dialog, start);
  return RunChooser(dialog);
}

std::optional<std::string> TGtkDialogs::OpenPicture(const std::string& title,
                                                    const std::string& start) {
  GtkWidget* dialog = NewChooser(FParent, title, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
  AddFilter(dialog, {"Pictures",
                     {"*.png", "*.PNG", "*.jpg", "*.JPG", "*.jpeg", "*.JPEG", "*.bmp", "*.BMP"}});
  AddFilter(dialog, {"All files", {"*"}});
  GtkWidget* preview = gtk_image_new();
  gtk_file_chooser_set_preview_widget(GTK_FILE_CHOOSER(dialog), preview);
  // The image widget is handed to the handler and redrawn on each change of selection.
  g_signal_connect(dialog, "update-preview", G_CALLBACK(UpdatePreview), preview);
  StartIn(dialog, start);
  return RunChooser(dialog);
}

TMsgResult TGtkDialogs::MessageBox(const std::string& text, const std::string& caption,
                                   TMsgButtons buttons, TMsgKind kind) {
  const GtkMessageType type = kind == TMsgKind::mkWarning    ? GTK_MESSAGE_WARNING
                              : kind == TMsgKind::mkQuestion ? GTK_MESSAGE_QUESTION
                              : kind == TMsgKind::mkError    ? GTK_MESSAGE_ERROR
                                                             : GTK_MESSAGE_INFO;
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(FParent), GTK_DIALOG_MODAL, type,
                                             GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
  switch (buttons) {
    case TMsgButtons::mbOk:
      gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
      break;
    case TMsgButtons::mbOkCancel:
      gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL, "_OK",
                             GTK_RESPONSE_OK, nullptr);
      break;
    case TMsgButtons::mbYesNo:
      gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_No", GTK_RESPONSE_NO, "_Yes", GTK_RESPONSE_YES,
                             nullptr);
      break;
    case TMsgButtons::mbYesNoCancel:
      gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL, "_No",
                             GTK_RESPONSE_NO, "_Yes", GTK_RESPONSE_YES, nullptr);
      break;
  }
  // Enter picks the first choice (OK or Yes), as message boxes do.
  gtk_dialog_set_default_response(
      GTK_DIALOG(dialog), buttons == TMsgButtons::mbYesNo || buttons == TMsgButtons::mbYesNoCancel
                              ? GTK_RESPONSE_YES
                              : GTK_RESPONSE_OK);
  // Blocks until a button is pressed or the box is closed.
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  switch (response) {
    case GTK_RESPONSE_OK:
      return TMsgResult::mrOk;
    case GTK_RESPONSE_YES:
      return TMsgResult::mrYes;
    case GTK_RESPONSE_NO:
      return TMsgResult::mrNo;
    default:
      // Closing the box with Escape or the window's close button gives no button's response; it
      // counts as No for Yes/No, OK for a lone OK, and Cancel otherwise.
      return buttons == TMsgButtons::mbYesNo ? TMsgResult::mrNo
             : buttons == TMsgButtons::mbOk  ? TMsgResult::mrOk
                                             : TMsgResult::mrCancel;
  }
}

}  // namespace platform::gtk

// Hints of the dialogs' widgets. A hint shows 10 ms after the pointer enters its widget and for
// 30 seconds at most; the toolkit's own tooltips keep a timing of their own that cannot be set.
// Interface thread only.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace dialogs::gtk {

constexpr unsigned kHintDelayMs = 10;
constexpr unsigned kHintShowMs = 30000;

// Gives Widget the hint of caption key Key (section "Settings" of the language file), read
// when it shows, so a change of language shows at once. An empty text shows no hint.
void AttachHint(GtkWidget* widget, const std::string& key);
// The text of the hint showing now; empty when none shows.
std::string ShownHint();
void HideHint();
// Hides the hint and lets its window go (with the dialogs).
void DestroyHint();

}  // namespace dialogs::gtk

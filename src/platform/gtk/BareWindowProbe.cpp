/*
 * Builds a bare GTK window holding one drawing area and counts its draws, so a benchmark can time
 * the toolkit and display alone. The constructor connects the two TSignals handlers with the probe
 * as their data: Draw paints the area white, either directly or through a cached image surface in
 * pkImage mode, then bumps FDraws; SizeAllocate records the area's size. InitToolkit has to
 * succeed before a probe is built, and the static loop helpers drive the default main context that
 * delivers those signals.
 */
#include "platform/gtk/BareWindowProbe.h"

#include <gtk/gtk.h>

#include <cstring>

namespace platform::gtk {

struct TBareWindowProbe::TSignals {
  static gboolean Draw(GtkWidget* area, cairo_t* cr, TBareWindowProbe* self) {
    if (self->FPaint == TPaint::pkFill) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
    } else {
      const int width = gtk_widget_get_allocated_width(area);
      const int height = gtk_widget_get_allocated_height(area);
      auto* image = static_cast<cairo_surface_t*>(self->FImage);
      // The surface is remade whenever the allocated size differs from its own; e.g. after a
      // resize from 640x480 to 800x600 the old one is destroyed and an 800x600 one made, so the
      // copy covers exactly the area.
      if (image == nullptr || cairo_image_surface_get_width(image) != width ||
          cairo_image_surface_get_height(image) != height) {
        if (image != nullptr) cairo_surface_destroy(image);
        // Made like the main window's staging surface, so both reach the display the same way.
        image = gdk_window_create_similar_image_surface(gtk_widget_get_window(area),
                                                        CAIRO_FORMAT_ARGB32, width, height, 1);
        self->FImage = image;
      }
      // Flush before writing the pixels directly and mark dirty after, as cairo requires for
      // direct access; the fill covers stride times height bytes, row padding included.
      cairo_surface_flush(image);
      std::memset(cairo_image_surface_get_data(image), 0xFF,
                  size_t(cairo_image_surface_get_stride(image)) * size_t(height));
      cairo_surface_mark_dirty(image);
      cairo_save(cr);
      // SOURCE copies the surface's pixels over the area instead of blending them with what is
      // there.
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_rectangle(cr, 0, 0, width, height);
      cairo_fill(cr);
      cairo_restore(cr);
    }
    ++self->FDraws;
    // Returning TRUE stops any later draw handlers from running.
    return TRUE;
  }

  static void SizeAllocate(GtkWidget*, GdkRectangle* a, TBareWindowProbe* self) {
    self->FWidth = a->width;
    self->FHeight = a->height;
  }
};

TBareWindowProbe::TBareWindowProbe(int width, int height, TPaint paint) : FPaint(paint) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* area = gtk_drawing_area_new();
  FWindow = window;
  FArea = area;
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_container_add(GTK_CONTAINER(window), area);
  g_signal_connect(area, "draw", G_CALLBACK(TSignals::Draw), this);
  g_signal_connect(area, "size-allocate", G_CALLBACK(TSignals::SizeAllocate), this);
}

TBareWindowProbe::~TBareWindowProbe() {
  // The handlers go before the window, so no signal raised while it is torn down reaches this
  // probe.
  g_signal_handlers_disconnect_by_data(FArea, this);
  gtk_widget_destroy(static_cast<GtkWidget*>(FWindow));
  if (FImage != nullptr) cairo_surface_destroy(static_cast<cairo_surface_t*>(FImage));
}

void TBareWindowProbe::Show() { gtk_widget_show_all(static_cast<GtkWidget*>(FWindow)); }

void TBareWindowProbe::Invalidate() { gtk_widget_queue_draw(static_cast<GtkWidget*>(FArea)); }

bool TBareWindowProbe::InitToolkit() { return gtk_init_check(nullptr, nullptr); }

void TBareWindowProbe::Iterate() { g_main_context_iteration(nullptr, TRUE); }

void TBareWindowProbe::RunUntilIdle() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace platform::gtk

// A bare GTK 3 window: one GtkWindow holding one GtkDrawingArea and nothing of the program. The
// benchmarks measure the main window against it in the same run, so the toolkit's and the
// display's own share of a start-up or a repaint is known. No GTK type appears here.
#pragma once

namespace platform::gtk {

class TBareWindowProbe {
 public:
  enum class TPaint {
    pkFill,   // the draw handler fills the area white
    pkImage,  // it fills an image surface of the area's size white and copies that to the area,
              // as the main window's Present copies its canvas
  };

  // The window, its drawing area asking for Width x Height; not shown yet.
  TBareWindowProbe(int width, int height, TPaint paint);
  // Destroys the window; what it leaves in the loop runs with the next iterations.
  ~TBareWindowProbe();
  TBareWindowProbe(const TBareWindowProbe&) = delete;
  TBareWindowProbe& operator=(const TBareWindowProbe&) = delete;

  void Show();
  // Asks the drawing area for a draw, as a window invalidates itself.
  void Invalidate();
  // The draws the drawing area has painted so far.
  int Draws() const { return FDraws; }
  // The drawing area's size as last allocated (0 before the first allocation).
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // Starts the toolkit alone, as a bare program does; false without a display.
  static bool InitToolkit();
  // Runs the default main context until nothing is ready to run.
  static void RunUntilIdle();
  // Runs one iteration of the default main context, waiting for an event when none is ready.
  static void Iterate();

 private:
  struct TSignals;
  friend struct TSignals;

  TPaint FPaint;
  void* FWindow = nullptr;  // GtkWidget*
  void* FArea = nullptr;    // GtkWidget*
  void* FImage = nullptr;   // cairo_surface_t* of pkImage, made on the first draw
  int FDraws = 0;
  int FWidth = 0;
  int FHeight = 0;
};

}  // namespace platform::gtk

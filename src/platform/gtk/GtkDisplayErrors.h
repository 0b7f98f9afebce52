// Requests to the display that may fail through no fault of the program: another program can
// destroy a window at any moment (a window manager, a test driver), and the display then refuses
// what is asked for it. Such a refusal must not end the program.
#pragma once

#include <gdk/gdk.h>

#include <functional>

namespace platform::gtk {

// Runs Call with the display's refusals caught; false when the display refused a request.
bool WithoutDisplayErrors(GdkDisplay* display, const std::function<void()>& call);

}  // namespace platform::gtk

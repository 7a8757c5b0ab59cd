#pragma once

#include <functional>

// The X display the island draws on, as the process as a whole sees it.
namespace X11Display {

// Whether a display can be opened ($DISPLAY set and the server answering).
bool reachable();

// When the X server goes away (a logout, a crash of the server), the toolkit
// and the graphics library both end the process from their own threads, and
// the objects still in use by the other thread are torn down under it. This
// makes that end clean: whichever notices first (the toolkit's exit, the
// graphics library's X I/O error, a thread crashing on the dead connection)
// runs `beforeExit` once (save what must be saved), then the process ends at
// once with status 0. Call once, from the main thread, after the application
// object exists. Other exits and crashes are untouched.
void endCleanlyWhenLost(std::function<void()> beforeExit);

// Whether the application's X connection has broken.
bool lost();

} // namespace X11Display

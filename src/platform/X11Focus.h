#pragma once

#include <cstdint>

// The X keyboard focus, for windows that take it only on demand. Outside X11
// every call does nothing and `focusedWindow` answers 0.
namespace X11Focus {

// The window that has the keyboard focus now (0: none or not X11).
std::uint32_t focusedWindow();
// Gives the keyboard focus to `window` (ignored for 0 or a window that is gone).
void focus(std::uint32_t window);

} // namespace X11Focus

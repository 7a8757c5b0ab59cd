#pragma once

#include <QList>
#include <QPointer>
#include <QWindow>

// The program's own windows in the order they were created: the island panel
// first, then the settings window once it exists. Diagnostic captures walk
// it; a window leaves it when it is destroyed, and numbering follows the
// whole list, visible or not. Main thread only.
namespace WindowList {

// Adds `window` at the end (once); it drops out when destroyed.
void add(QWindow *window);
// The windows still alive, in creation order.
QList<QWindow *> windows();

} // namespace WindowList

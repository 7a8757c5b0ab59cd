#pragma once

#include <QPoint>
#include <QProcess>
#include <QStringList>

// Small helpers for tests on a real X server.
namespace X11TestTools {

// Runs xdotool with `args` and waits for it; true when it succeeded.
bool xdotool(const QStringList &args);
// Moves the pointer by relative steps (absolute moves produce no raw
// motion): `steps` moves from the current position by `delta` in total,
// `pauseMs` apart, keeping the event loop running between them.
bool moveBy(QPoint delta, int steps = 1, int pauseMs = 30);
// Warps the pointer (no raw motion), then nudges it 1 px right and back so
// raw motion follows.
bool moveTo(QPoint p);

// Starts this test binary again as a helper program (`--drag-source …`).
QProcess *startHelper(const QStringList &args);
// Waits for a line on the helper's standard output that starts with `prefix`.
QByteArray waitForLine(QProcess *helper, const QByteArray &prefix, int timeoutMs = 5000);

} // namespace X11TestTools

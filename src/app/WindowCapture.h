#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class IslandModel;
class Services;
class QWindow;

// The capture command: writes into an already checked folder the state
// report ("state.txt") and a picture of every visible window. The island
// panel gives "island.png"; any other window, numbered by its place N in
// the window list (hidden ones counted), gives "window-N.png", a one-page
// "window-N.pdf" and "window-N-layers.png" (its scene at the screen's
// device pixel ratio). Best effort: a step that fails only leaves its file
// missing, and nothing is reported.
//
// Files are created 0600 under a fresh name and renamed into place, so an
// existing file or a link of the same name is replaced, never followed.
namespace WindowCapture {

void capture(const QString &folder, const IslandModel &model, const Services &services,
             const QList<QWindow *> &windows);

// Writes `bytes` as `name` in `folder` (see above); false when it could not.
bool writePrivate(const QString &folder, const QString &name, const QByteArray &bytes);

} // namespace WindowCapture

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class IslandModel;
class Services;

// The snapshot mode: draws the island in its typical states on a small fake
// desktop, plus a sheet of the settings icons, into a folder of PNG files,
// offscreen, at scale 2, with every service on its demo data.
namespace SnapshotRenderer {

// Image pixels per point of every capture.
inline constexpr qreal scale = 2;
// The fake desktop of every scene, in points.
inline constexpr int canvasWidth = 720;
inline constexpr int canvasHeight = 250;
// The alerts in the captures reset this long after the moment they are drawn
// at (the demo moment): 2 h 14, as the demo Claude usage's five-hour window.
inline constexpr qint64 resetDelaySeconds = 8040;

// The snapshot mode of the program, before any application object exists:
// sets up an offscreen application, renders every capture into `folder`,
// prints where they went and returns the exit status (1 when a capture could
// not be written; each failure is reported on standard error).
int exec(int argc, char **argv, const QString &folder);

struct Outcome {
    QStringList written;  // file names written, in order
    QStringList failures; // one line each ("<file>: <reason>")
};

// Renders every capture into `folder` (created when missing). Needs a
// QGuiApplication.
Outcome renderAll(const QString &folder);

// The line printed on standard output after a run into `path`: the folder
// when every capture was written; says so when none or only some were.
QString summary(const QString &path, qsizetype written, qsizetype total);

// The moment the demo world of the captures is drawn at, in local time:
// Monday 16 November 2026 at 09:55, five minutes (the default reminder lead)
// before the first demo event. A wall-clock time, so the captures read the
// same in every time zone.
QDateTime demoMoment();

// The file names of every capture, without ".png", in writing order.
QStringList captureNames();

} // namespace SnapshotRenderer

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's entry point, kept out of main.cpp so that its rules are
// testable.
namespace Launcher {

struct Options {
    // Set when the first "--snapshot" is followed by another argument.
    std::optional<QString> snapshotDirectory;
    // orvo:// and veyra:// arguments, in order.
    QStringList urls;
    bool operator==(const Options &) const = default;
};

// `arguments` starts with the program path.
Options parse(const QStringList &arguments);

// Names the application for the desktop: the window class is "Orvo" (the
// desktop entry's StartupWMClass), the desktop entry com.orvo.island; the
// settings and data folders are found under these names too, so they never
// change. Call it before the first window is made.
void nameApplication();

// Runs the program; returns the process exit status.
int run(int argc, char *argv[]);

} // namespace Launcher

#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QScreen;

// Where the island goes: how a screen is measured, which screen carries the
// island and which frame the panel takes. Pure functions, so every rule is
// tested on made-up screens.
namespace ScreenPlacement {

// What placement needs to know of one screen, in logical pixels with the
// origin at the top left (Qt's convention).
struct ScreenInfo {
    QRectF frame;          // the whole screen
    QRectF available;      // the screen minus the desktop's panels (top bar…)
    qreal topSafeInset = 0; // height of a camera housing; 0 on every screen we know on Linux
    // Widths of the usable areas left and right of a camera housing, when the
    // screen reports them.
    std::optional<qreal> auxiliaryTopLeftWidth;
    std::optional<qreal> auxiliaryTopRightWidth;
    // The output's connector name ("eDP-1", "HDMI-1"…).
    QString name;
};

// Whether a connector name is the internal panel of a laptop (eDP, LVDS or
// DSI): what "built-in" means on Linux, where no screen reports a camera
// housing.
bool isInternalPanel(const QString &connector);

// The measured notch (or the notch-shaped island standing in for it).
struct Notch {
    QRectF screenFrame;
    QSizeF notchSize;
    bool hasNotch = false;
    bool operator==(const Notch &) const = default;
};

enum class ScreenChoice { BuiltIn, Main };
enum class Canvas { Small, Large };

inline constexpr qreal fallbackNotchWidth = 150;
inline constexpr qreal hiddenTopBarHeight = 26;
inline constexpr qreal minimumNotchHeight = 24;

// Measures one screen. With a camera housing (top inset > 0 and both
// auxiliary areas known) the notch is the gap between the two areas; without
// one it is 150 wide and as tall as the top bar (26 when the bar is hidden or
// 4 px or less, never under 24).
Notch measure(const ScreenInfo &screen);

// Index into `screens` (the screen holding the top bar first) of the screen
// that carries the island, or nullopt when there is none. Built-in: the first
// screen with a camera housing, else the first internal panel, else the
// first screen; main: the first screen.
std::optional<qsizetype> targetScreen(const QList<ScreenInfo> &screens, ScreenChoice choice);

// The panel's frame on `screenFrame` for a notch of `notchSize`: the expanded
// island's width plus 20 on each side, 14 (small) or 166 (large) taller than
// the notch, centred, top edge on the screen's top edge.
QRectF panelFrame(const QRectF &screenFrame, const QSizeF &notchSize, Canvas canvas);

// The screens of the running session, the one holding the top bar (Qt's
// primary screen) first, then the others in Qt's order.
QList<ScreenInfo> currentScreens();
ScreenInfo describe(const QScreen &screen);

} // namespace ScreenPlacement

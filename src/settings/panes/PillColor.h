#pragma once

#include <QColor>

// The standard named colours of the settings panes' status pills, as the
// dark appearance draws them: green for working or granted, orange for
// waiting or still to be authorised, red for errors and refusals, gray for
// off, absent or unknown.
namespace PillColor {

inline QColor green() { return QColor(48, 209, 88); }
inline QColor orange() { return QColor(255, 159, 10); }
inline QColor red() { return QColor(255, 69, 58); }
inline QColor gray() { return QColor(142, 142, 147); }

} // namespace PillColor

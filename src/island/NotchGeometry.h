#pragma once

#include <QRectF>
#include <QSizeF>

// The notch the island hangs from: the frame of the screen that carries the
// island, the size of the camera housing (or of the notch-shaped island that
// stands in for it) and whether the screen has a housing at all.
struct NotchGeometry {
    QRectF screenFrame{0, 0, 1470, 956};
    QSizeF notchSize{180, 32};
    bool hasNotch = true;

    friend bool operator==(const NotchGeometry &, const NotchGeometry &) = default;
};

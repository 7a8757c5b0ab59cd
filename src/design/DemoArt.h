#pragma once

#include <QImage>

// The synthetic album artwork of the demo track: a sunset over striped ground,
// drawn on demand so the demo needs no image file.
namespace DemoArt {

// A square image `size` pixels wide.
QImage artwork(qreal size);

} // namespace DemoArt

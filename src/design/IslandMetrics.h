#pragma once

#include "design/Spring.h"

#include <QObject>
#include <QQmlEngine>

// The island's two motions, plus the press spring of the round island button.
// In QML: `NumberAnimation { duration: IslandMetrics.springDuration; easing: IslandMetrics.spring }`.
class IslandMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Opening and closing the island, leaving drop mode.
    Q_PROPERTY(QEasingCurve spring READ spring CONSTANT)
    Q_PROPERTY(int springDuration READ springDuration CONSTANT)
    // Page changes, the end of a hover peek, small view-state changes.
    Q_PROPERTY(QEasingCurve snappy READ snappy CONSTANT)
    Q_PROPERTY(int snappyDuration READ snappyDuration CONSTANT)
    // The pressed scale of the round island button.
    Q_PROPERTY(QEasingCurve press READ press CONSTANT)
    Q_PROPERTY(int pressDuration READ pressDuration CONSTANT)
    // A new track's lines pushed up in the track banner.
    Q_PROPERTY(QEasingCurve trackText READ trackText CONSTANT)
    Q_PROPERTY(int trackTextDuration READ trackTextDuration CONSTANT)
    // A new artwork scaling in (track banner, compact activity).
    Q_PROPERTY(QEasingCurve artwork READ artwork CONSTANT)
    Q_PROPERTY(int artworkDuration READ artworkDuration CONSTANT)

public:
    static constexpr Spring springSpec{0.42, 0.8};
    static constexpr Spring snappySpec{0.32, 0.86};
    static constexpr Spring pressSpec{0.24, 0.65};
    static constexpr Spring trackTextSpec{0.38, 0.86};
    static constexpr Spring artworkSpec{0.42, 0.68};

    static QEasingCurve spring();
    static int springDuration();
    static QEasingCurve snappy();
    static int snappyDuration();
    static QEasingCurve press();
    static int pressDuration();
    static QEasingCurve trackText();
    static int trackTextDuration();
    static QEasingCurve artwork();
    static int artworkDuration();

    static IslandMetrics *instance();
    static IslandMetrics *create(QQmlEngine *, QJSEngine *);

private:
    // Private, so that QML takes the shared instance from create() instead of making its own.
    IslandMetrics() = default;
};

#pragma once

#include <QFlags>

// One scroll step as the island's gesture logic sees it.
struct ScrollSample {
    enum Phase {
        NoPhase = 0,
        MayBegin = 0x1,
        Began = 0x2,
        Changed = 0x4,
        Ended = 0x8,
        Cancelled = 0x10,
    };
    Q_DECLARE_FLAGS(Phases, Phase)

    // Empty for a mouse wheel; the gesture phases of a touchpad.
    Phases phase;
    // The glide after the fingers left the touchpad.
    bool momentum = false;
    // Touchpad: points; wheel: notches (positive = wheel top away from the
    // user / tilted left), as delivered, before any direction correction.
    double deltaX = 0;
    double deltaY = 0;
    // The system already inverted the deltas (natural scrolling).
    bool invertedFromDevice = false;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(ScrollSample::Phases)

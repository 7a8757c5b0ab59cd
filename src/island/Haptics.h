#pragma once

// Haptic feedback of the island. Linux desktops have no trackpad haptics, so
// the production performer does nothing; tests install a recording one
// (tests/fakes/RecordingHaptics) to see which pattern the island asked for.
class Haptics
{
public:
    enum class Pattern {
        Alignment,   // a page change by swipe, the pointer entering the island
        LevelChange, // the island opening, drop zones opening, files shelved
    };

    virtual ~Haptics() = default;

    virtual void perform(Pattern pattern) = 0;

    // The process-wide performer. Never null; defaults to one that does nothing.
    // Process-wide because the machine has one haptic device, which the
    // island and its drop zones both reach; it holds no state of its own.
    static Haptics &shared();
    // Installs `haptics` as the shared performer (nullptr restores the default).
    // The caller keeps ownership.
    static void setShared(Haptics *haptics);
};

class NullHaptics final : public Haptics
{
public:
    void perform(Pattern) override {}
};

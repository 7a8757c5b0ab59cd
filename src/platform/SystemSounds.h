#pragma once

#include <QString>

// The program's alert sounds: the named sounds of the design ("Glass" when a
// focus phase ends or a usage alert fires, "Sosumi" for the strongest usage
// alerts) taken from the desktop's sound theme, and the short beep of a failed
// action. Playing never blocks the caller and never fails loudly: a sound the
// theme lacks, or a machine without a sound server, simply stays silent.
class SystemSounds
{
public:
    virtual ~SystemSounds() = default;

    // Plays the design's named sound; unknown names play nothing.
    virtual void play(const QString &name) = 0;
    // The desktop's alert beep.
    virtual void beep() = 0;

    // The process-wide player (the sound theme through libcanberra unless a
    // test installed another). Main thread. Process-wide because the program
    // has one sound output, which services of every domain and the island
    // alert through (a failed eject or share beeps, a focus phase chimes);
    // tests install a recording player (tests/fakes/RecordingSounds).
    static SystemSounds &shared();
    // Installs `sounds` (kept by the caller); nullptr restores the real one.
    static void setShared(SystemSounds *sounds);

    // The sound-theme event that stands for a named sound of the design:
    // "Glass" → "complete", "Sosumi" → "dialog-warning"; empty for others.
    static QString themeEventFor(const QString &name);

    // What a failed play (a libcanberra result) means, in French, for the log.
    static QString failureText(int result);
};

// Plays sound-theme events through libcanberra (which finds the theme's files,
// decodes them and hands them to the sound server) on a worker thread.
class CanberraSounds final : public SystemSounds
{
public:
    CanberraSounds();
    ~CanberraSounds() override;

    void play(const QString &name) override;
    void beep() override;

private:
    struct Context;
    Context *m_context;
};

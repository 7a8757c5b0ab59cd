// Plays the design's alert sounds through the real player the way the
// program does, three times, and ends once they are played; whatever the
// player and the libraries under it say goes to standard error, as in the
// program.
#include "platform/SystemSounds.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    {
        CanberraSounds sounds;
        sounds.play(QStringLiteral("Glass"));
        sounds.play(QStringLiteral("Glass"));
        sounds.play(QStringLiteral("Sosumi"));
        // Leaving the scope waits for the plays to end.
    }
    return 0;
}

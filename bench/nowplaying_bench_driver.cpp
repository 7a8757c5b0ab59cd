// Drives a fake MPRIS player for the now-playing benchmarks (on a private
// session bus, see nowplaying-*.sh):
//   nowplaying_bench_driver latency [changes]   the real helper chain, bridge,
//       service and island model in this process; prints the median and
//       worst time from a player's change to the island model's change
//   nowplaying_bench_driver play                a player that plays and never
//       changes, until killed

#include "FakeMprisPlayer.h"

#include "island/IslandModel.h"
#include "services/Services.h"
#include "shared/AppSettings.h"
#include "shared/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1, QStringLiteral("latency"));

    FakeMprisPlayer player(QStringLiteral("bench"), QStringLiteral("Banc"), QStringLiteral("org.example.Bench"));
    player.setMetadata(FakeMprisPlayer::track(QStringLiteral("/b/0"), QStringLiteral("Piste 0"), {QStringLiteral("Banc")},
                                              QStringLiteral("Album"), 300000000));
    player.setStatus(QStringLiteral("Playing"));
    if (mode == u"play")
        return app.exec();

    const int changes = args.value(2, QStringLiteral("200")).toInt();
    QTemporaryDir store;
    UserDefaults defaults(store.path());
    AppSettings settings(defaults);
    Services services(settings);
    IslandModel model(services);
    NowPlayingService *nowPlaying = services.nowPlaying();
    nowPlaying->start();
    if (!QTest::qWaitFor([&] { return nowPlaying->item() && nowPlaying->item()->title == u"Piste 0"; }, 10000)) {
        std::fprintf(stderr, "the helper chain never showed the player\n");
        return 1;
    }
    // The moment the island model takes the change: the service announces
    // it and the model recomputes in the same turn.
    QElapsedTimer clock;
    qint64 seen = -1;
    QString wanted;
    QObject::connect(nowPlaying, &NowPlayingService::changed, &model, [&] {
        if (seen < 0 && nowPlaying->item() && nowPlaying->item()->title == wanted)
            seen = clock.nsecsElapsed();
    });
    QList<double> ms;
    for (int i = 1; i <= changes; ++i) {
        wanted = QStringLiteral("Piste %1").arg(i);
        seen = -1;
        QTest::qWait(120); // apart, so each change is a burst of its own
        clock.start();
        player.setMetadata(FakeMprisPlayer::track(QStringLiteral("/b/%1").arg(i), wanted, {QStringLiteral("Banc")},
                                                  QStringLiteral("Album"), 300000000));
        if (!QTest::qWaitFor([&] { return seen >= 0; }, 5000)) {
            std::fprintf(stderr, "change %d never arrived\n", i);
            return 1;
        }
        ms.append(double(seen) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("player change → island model, %d changes: median %.1f ms, worst %.1f ms (budget 120 ms)\n",
                int(ms.size()), ms.at(ms.size() / 2), ms.last());
    nowPlaying->stop();
    return 0;
}

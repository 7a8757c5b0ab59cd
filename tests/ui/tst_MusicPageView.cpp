// The music page, rendered offscreen in its states (saved under
// <build>/tests/ui/renders for a look), with pixel probes where a fault
// would show.

#include "ViewHarness.h"

#include "fakes/ManualClock.h"
#include "fakes/TestSettings.h"
#include "island/IslandModel.h"
#include "services/Services.h"
#include "shared/AppSettings.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_MusicPageView : public QObject
{
    Q_OBJECT

    // The elapsed time shown is read from the clock: a fixed one, so a slow
    // run still shows the demo's position.
    std::optional<ManualClock> m_clock;
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<IslandModel> m_model;
    std::unique_ptr<ViewHarness> m_harness;

    QQuickItem *show()
    {
        QQuickItem *root = m_harness->load(R"(
import QtQuick
import Orvo
Rectangle {
    property IslandModel islandModel
    color: "black"
    width: 440
    height: 190
    MusicPageView { objectName: "page"; model: islandModel; x: 22; y: 40; width: 396; height: 140 }
}
)", {{u"islandModel"_s, QVariant::fromValue(m_model.get())}});
        if (!root)
            qWarning().noquote() << m_harness->errors();
        return root;
    }

    static QStringList texts(QQuickItem *item)
    {
        QStringList found;
        if (item->isVisible()) {
            const QString text = item->property("text").toString();
            if (!text.isEmpty())
                found.append(text);
            for (QQuickItem *child : item->childItems())
                found += texts(child);
        }
        return found;
    }

private slots:
    void init()
    {
        m_clock.emplace();
        m_clock->install();
        m_settings = std::make_unique<TestSettings>();
        m_services = std::make_unique<Services>(*m_settings);
        Services::setQmlInstance(m_services.get());
        m_services->applyDemo();
        m_model = std::make_unique<IslandModel>(*m_services);
        m_model->setGeometry(NotchGeometry{QRectF(0, 0, 1470, 956), QSizeF(180, 32), true});
        m_harness = std::make_unique<ViewHarness>();
    }

    void cleanup()
    {
        m_harness.reset();
        m_model.reset();
        Services::setQmlInstance(nullptr);
        m_services.reset();
        m_settings.reset();
        m_clock.reset();
    }

    void states_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("playing") << u"playing"_s << QStringList{u"Lumière d'été"_s, u"Les Marées"_s, u"1:51"_s}
                                 << QStringList{u"Rien en lecture"_s};
        QTest::newRow("paused, app name, no length") << u"paused"_s << QStringList{u"Sans durée"_s, u"mpv"_s}
                                                     << QStringList{u"0:00"_s, u"Rien en lecture"_s};
        QTest::newRow("empty") << u"empty"_s << QStringList{u"Rien en lecture"_s, u"Lancez Musique, Spotify ou une vidéo : l'île s'anime."_s}
                               << QStringList{u"Lumière d'été"_s};
    }

    void states()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        NowPlayingService *nowPlaying = m_services->nowPlaying();
        if (state == u"paused") {
            NowPlayingItem item = *nowPlaying->item();
            item.title = u"Sans durée"_s;
            item.artist.clear();
            item.appName = u"mpv"_s;
            item.duration = 0;
            item.isPlaying = false;
            nowPlaying->setItem(item);
        } else if (state == u"empty") {
            nowPlaying->setItem(std::nullopt);
        }
        QQuickItem *root = show();
        QVERIFY(root);
        const QStringList all = texts(root);
        for (const QString &text : shown)
            QVERIFY2(all.contains(text), qPrintable(all.join(u'|')));
        for (const QString &text : hidden)
            QVERIFY2(!all.contains(text), qPrintable(all.join(u'|')));

        const QImage image = m_harness->grab(root, 2);
        ViewHarness::save(image, u"music-"_s + state);
        if (state == u"empty")
            return;
        // The artwork square sits at the page's left edge, pulled up by the
        // notch height less 8: its centre is not black.
        const QPointF artworkCentre(22 + 37, 40 + 8 - 32 + 37);
        const QRgb art = image.pixel((artworkCentre * 2).toPoint());
        QVERIFY2(qRed(art) + qGreen(art) + qBlue(art) > 60, qPrintable(describe(art)));
    }

    // The pointer resting on a control shows its help after a while, on the
    // window above the page, centred over the control; leaving hides it.
    void restingPointerShowsTheHelp()
    {
        QQuickItem *root = show();
        QVERIFY(root);
        QQuickItem *play = nullptr;
        for (QQuickItem *item : root->findChildren<QQuickItem *>())
            if (item->property("symbol").toString() == u"pause.fill"_s || item->property("symbol").toString() == u"play.fill"_s)
                play = item;
        QVERIFY(play);
        const QString help = play->property("help").toString();
        QVERIFY(!help.isEmpty());
        const auto card = [&]() -> QQuickItem * {
            for (QQuickItem *item : m_harness->window().contentItem()->childItems())
                for (QQuickItem *child : item->childItems())
                    if (item->isVisible() && child->property("text").toString() == help)
                        return item;
            return nullptr;
        };
        QCOMPARE(card(), nullptr);
        const QPoint centre = play->mapToScene(QPointF(play->width() / 2, play->height() / 2)).toPoint();
        QTest::mouseMove(&m_harness->window(), centre + QPoint(-40, 60));
        QTest::mouseMove(&m_harness->window(), centre);
        QTRY_VERIFY_WITH_TIMEOUT(card(), 10000);
        QQuickItem *shown = card();
        const QRectF box = shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
        QVERIFY2(box.bottom() <= play->mapToScene(QPointF(0, 0)).y(), "above the control");
        QVERIFY(qAbs(box.center().x() - centre.x()) <= 1);

        m_harness->window().contentItem()->setClip(false);
        const QImage image = m_harness->grab(m_harness->window().contentItem(), 2);
        ViewHarness::save(image, u"music-help"_s);

        QTest::mouseMove(&m_harness->window(), centre + QPoint(-40, 60));
        QTRY_COMPARE_WITH_TIMEOUT(card(), nullptr, 10000);
    }
};

QTEST_MAIN(tst_MusicPageView)
#include "tst_MusicPageView.moc"

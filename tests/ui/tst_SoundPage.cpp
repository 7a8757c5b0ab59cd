// The sound page over an audio service on a scripted sound server: its states
// rendered offscreen (kept under renders/ for a look), probed where a fault
// would show, and its controls reaching the service. Then its texts, and the
// level bars' clock.

#include "LiveBarsClockTest.h"
#include "ViewHarness.h"
#include "fakes/FakeAudioBackend.h"
#include "fakes/ModelChanges.h"
#include "fakes/TestMain.h"
#include "island/pages/SoundPageChips.h"
#include "island/pages/SoundPagePresenter.h"
#include "services/audio/AudioService.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

AudioDevice device(quint32 id, const QString &name, AudioOutput::Transport transport,
                   std::optional<float> volume = 0.62f)
{
    AudioDevice d;
    d.id = id;
    d.uid = u"sink."_s + QString::number(id);
    d.name = name;
    d.transport = transport;
    d.volume = volume;
    d.volumeSettable = volume.has_value();
    d.muteSettable = true;
    return d;
}

QList<AudioDevice> threeOutputs()
{
    return {device(2, u"AirPods Pro"_s, AudioOutput::Transport::Bluetooth), device(1, u"Haut-parleurs intégrés"_s, AudioOutput::Transport::BuiltIn),
            device(3, u"Studio Display"_s, AudioOutput::Transport::Usb)};
}

QList<AudioDevice> fiveLongOutputs()
{
    return {device(1, u"Haut-parleurs intégrés du portable"_s, AudioOutput::Transport::BuiltIn),
            device(2, u"Casque Bluetooth WH-1000XM4 de Camille"_s, AudioOutput::Transport::Bluetooth),
            device(3, u"Écran HDMI DELL U2720Q (moniteur)"_s, AudioOutput::Transport::Hdmi),
            device(4, u"Interface USB Scarlett 2i2 3rd Gen"_s, AudioOutput::Transport::Usb),
            device(5, u"Sortie combinée de tous les appareils"_s, AudioOutput::Transport::Aggregate)};
}

} // namespace

class TestSoundPageView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ViewHarness> m_harness;
    FakeAudioBackend *m_backend = nullptr;
    std::unique_ptr<AudioService> m_audio;
    QQuickItem *m_root = nullptr;

    QQuickItem *page() const { return m_root->property("page").value<QQuickItem *>(); }
    // An item of the page by object name, through the visual tree (a
    // Repeater's items are not the QObject children of anything).
    QQuickItem *find(const char *name) const { return findIn(page(), QString::fromLatin1(name)); }
    static QQuickItem *findIn(QQuickItem *item, const QString &name)
    {
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        const auto children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }

    // Shows the page over a server with these devices.
    QImage show(const QList<AudioDevice> &devices, quint32 defaultOutput, const QString &name)
    {
        m_harness = std::make_unique<ViewHarness>();
        m_backend = new FakeAudioBackend;
        m_backend->preset(devices, defaultOutput);
        m_audio = std::make_unique<AudioService>(m_backend);
        m_audio->start();
        m_root = m_harness->load(
            "import QtQuick\nimport Orvo\n"
            "Rectangle { id: root; required property AudioService audio; property alias page: page\n"
            "  color: 'black'; width: 420; height: 120\n"
            "  SoundPageView { id: page; audio: root.audio; anchors.fill: parent } }",
            {{u"audio"_s, QVariant::fromValue(m_audio.get())}});
        if (!m_root)
            return {};
        QImage image = m_harness->grab(m_root, 2);
        ViewHarness::save(image, u"sound-page-"_s + name);
        return image;
    }

    // Whether the grab (at scale 2) shows red inside `item`.
    bool hasRed(const QImage &image, QQuickItem *item) const
    {
        const QRectF box = item->mapRectToItem(m_root, QRectF(0, 0, item->width(), item->height()));
        for (int y = int(box.top() * 2); y < int(box.bottom() * 2); ++y) {
            for (int x = int(box.left() * 2); x < int(box.right() * 2); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110)
                    return true;
            }
        }
        return false;
    }

    // The centre of `item` in the window's coordinates.
    QPoint centre(QQuickItem *item) const
    {
        if (!item)
            return {};
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

private slots:
    void cleanup()
    {
        m_root = nullptr;
        m_harness.reset();
        m_audio.reset();
    }

    void demoOutputs()
    {
        const QImage image = show(threeOutputs(), 2, u"demo"_s);
        QVERIFY2(m_root, qPrintable(m_harness->errors()));
        QCOMPARE(find("title")->property("text").toString(), u"AirPods Pro"_s);
        QCOMPARE(find("subtitle")->property("text").toString(), u"Sortie audio"_s);
        QCOMPARE(find("levelText")->property("text").toString(), u"62 %"_s);
        QCOMPARE(find("volumeSlider")->property("value").toReal(), qreal(0.62f));

        // The selected chip is a white capsule, the others are not.
        QQuickItem *selected = find("chip2");
        QQuickItem *other = find("chip1");
        QVERIFY(selected && other);
        const QPointF inSelected = selected->mapToItem(m_root, QPointF(4, selected->height() / 2));
        const QPointF inOther = other->mapToItem(m_root, QPointF(4, other->height() / 2));
        QVERIFY2(near(image.pixel((inSelected * 2).toPoint()), Qt::white, 12),
                 qPrintable(describe(image.pixel((inSelected * 2).toPoint()))));
        QVERIFY2(qRed(image.pixel((inOther * 2).toPoint())) < 60, qPrintable(describe(image.pixel((inOther * 2).toPoint()))));
    }

    void muted()
    {
        QList<AudioDevice> devices = threeOutputs();
        devices[0].muted = true;
        const QImage image = show(devices, 2, u"muted"_s);
        QVERIFY2(m_root, qPrintable(m_harness->errors()));
        QCOMPARE(find("levelText")->property("text").toString(), u"Muet"_s);
        QCOMPARE(find("volumeSlider")->property("value").toReal(), 0.0);
        QQuickItem *mute = find("muteButton");
        QCOMPARE(mute->property("symbol").toString(), u"speaker.slash.fill"_s);
        // The mute symbol is drawn red.
        QVERIFY(hasRed(image, mute));
    }

    void fixedVolume()
    {
        QList<AudioDevice> devices = threeOutputs();
        devices[0].volume.reset();
        devices[0].volumeSettable = false;
        const QImage image = show(devices, 2, u"fixed-volume"_s);
        QVERIFY2(m_root, qPrintable(m_harness->errors()));
        QCOMPARE(find("subtitle")->property("text").toString(), u"Sortie audio · volume fixe"_s);
        QQuickItem *row = find("volumeRow");
        QCOMPARE(row->isEnabled(), false);
        // The slider fades; the level stays readable: its brightest pixel
        // against the black island at least 4.5:1.
        QCOMPARE(find("volumeSlider")->opacity(), 0.4);
        QQuickItem *level = find("levelText");
        const QRectF area = level->mapRectToItem(m_root, QRectF(0, 0, level->width(), level->height()));
        int brightest = 0;
        for (int y = int(area.top() * 2); y < int(area.bottom() * 2); ++y)
            for (int x = int(area.left() * 2); x < int(area.right() * 2); ++x)
                brightest = std::max(brightest, qGray(image.pixel(x, y)));
        const auto luminance = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        const double ratio = (luminance(brightest) + 0.05) / 0.05;
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        QVERIFY(find("muteButton")->isEnabled());
    }

    void noOutput()
    {
        show({}, 0, u"no-output"_s);
        QVERIFY2(m_root, qPrintable(m_harness->errors()));
        QCOMPARE(find("title")->property("text").toString(), u"Sortie audio"_s);
        // No sound server: nothing is said of an output that does not exist,
        // no level is made up, and nothing can be muted.
        QCOMPARE(find("subtitle")->property("text").toString(), u"Indisponible"_s);
        QVERIFY(!find("levelText")->isVisible());
        QVERIFY(!find("muteButton")->isEnabled());
        QVERIFY(!find("chip1"));
    }

    void fiveLongNames()
    {
        show(fiveLongOutputs(), 4, u"five-long-outputs"_s);
        QVERIFY2(m_root, qPrintable(m_harness->errors()));
        for (const char *name : {"chip1", "chip2", "chip3", "chip4"})
            QVERIFY2(find(name), name);
        QVERIFY(!find("chip5")); // only the first four
        // The row is clipped: the chips run past its right edge, never wrap.
        QQuickItem *row = find("outputRow");
        QQuickItem *last = find("chip4");
        QVERIFY(row->clip());
        QVERIFY(last->mapToItem(row, QPointF(last->width(), 0)).x() > row->width());
        QCOMPARE(last->y(), find("chip1")->y());
    }

    // The outputs reach QML one by one: the service's list and the page's
    // first four change only where the server's list changed, and the chips
    // that stay keep their delegates.
    void chipsChangeOneByOne()
    {
        show(fiveLongOutputs(), 4, u"chips-before"_s);
        QVERIFY2(m_root, qPrintable(m_harness->errors()));
        ModelChanges all(m_audio->outputModel());
        SoundPageChips chips;
        chips.setAudio(m_audio.get());
        ModelChanges shown(chips.outputs());
        QCOMPARE(chips.outputs()->count(), 4);
        QPointer<QQuickItem> first = find("chip1"), third = find("chip3");
        QVERIFY(first && third);

        m_backend->serverRemoveDevice(2);
        QCOMPARE(all.take(), QStringList{u"remove 1-1"_s});
        QCOMPARE(shown.take(), (QStringList{u"insert 3-3"_s, u"remove 1-1"_s}));
        QCOMPARE(chips.outputs()->get(3).value(u"outputId"_s).toUInt(), 5u);
        QTRY_VERIFY(find("chip5"));
        QVERIFY(!find("chip2"));
        QCOMPARE(find("chip1"), first.data());
        QCOMPARE(find("chip3"), third.data());

        m_backend->serverSetDevice(device(3, u"Téléviseur"_s, AudioOutput::Transport::Hdmi));
        QCOMPARE(all.take(), QStringList{u"change 1 name"_s});
        QCOMPARE(shown.take(), QStringList{u"change 1 name"_s});
        QCOMPARE(find("chip3"), third.data());
    }

    void controlsReachTheService()
    {
        show(threeOutputs(), 2, u"controls"_s);
        QVERIFY2(m_root, qPrintable(m_harness->errors()));
        QQuickWindow *window = m_root->window();

        QTest::mouseClick(window, Qt::LeftButton, {}, centre(find("chip3")));
        QCOMPARE(m_backend->defaultWrites, QList<quint32>{3});
        QTRY_COMPARE(find("title")->property("text").toString(), u"Studio Display"_s);

        QTest::mouseClick(window, Qt::LeftButton, {}, centre(find("muteButton")));
        QCOMPARE(m_backend->muteWrites.size(), 1);
        QVERIFY(m_backend->muteWrites.at(0).muted);
        QTRY_COMPARE(find("levelText")->property("text").toString(), u"Muet"_s);
        // The swap to the red symbol ends.
        QTRY_VERIFY_WITH_TIMEOUT(hasRed(m_harness->grab(m_root, 2), find("muteButton")), 10000);

        // A press on the slider a quarter of the way sets 25 % and unmutes.
        QQuickItem *slider = find("volumeSlider");
        const QPoint quarter = slider->mapToScene(QPointF(slider->width() / 4, slider->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, quarter);
        QTest::mouseRelease(window, Qt::LeftButton, {}, quarter);
        QVERIFY(!m_backend->volumeWrites.isEmpty());
        QVERIFY(qAbs(m_backend->volumeWrites.constLast().volume - 0.25f) < 0.02f);
        QVERIFY(!m_audio->isMuted());
        QTRY_COMPARE(find("levelText")->property("text").toString(), u"25 %"_s);
    }
};

class TestSoundPagePresenter : public QObject
{
    Q_OBJECT

private slots:
    void chipName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << u"AirPods Pro"_s << u"AirPods Pro"_s;
        QTest::newRow("18 characters, whole") << u"Haut-parleurs Mac1"_s << u"Haut-parleurs Mac1"_s;
        QTest::newRow("19 characters, cut") << u"Haut-parleurs MacB"_s + u'x' << u"Haut-parleurs Mac…"_s;
        QTest::newRow("empty") << QString() << QString();
        // A family emoji is one character of four people and three joiners.
        const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_s;
        QTest::newRow("emoji kept whole at the cut")
            << u"Enceinte salon 1 "_s + family + u"xyz"_s << u"Enceinte salon 1 "_s + u'…';
        QTest::newRow("emoji counted as one") << family + u"Enceinte salon 1"_s + u'x'
                                               << family + u"Enceinte salon 1"_s + u'x';
        QTest::newRow("accent as a combining mark counts once")
            << u"E\u0301cran de la salle1"_s << u"E\u0301cran de la salle1"_s; // 18 characters, 19 code units
    }
    void chipName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(SoundPagePresenter::chipName(name), shown);
    }

    void texts()
    {
        QCOMPARE(SoundPagePresenter::levelText(0.5f, false), u"50 %"_s);
        QCOMPARE(SoundPagePresenter::levelText(0.5f, true), u"Muet"_s);
        QCOMPARE(SoundPagePresenter::muteTooltip(true), u"Réactiver le son"_s);
        QCOMPARE(SoundPagePresenter::muteTooltip(false), u"Couper le son"_s);
        QCOMPARE(SoundPagePresenter::chipTooltip(u"Beta"_s, true), u"Sortie actuelle : Beta"_s);
        QCOMPARE(SoundPagePresenter::chipTooltip(u"Beta"_s, false), u"Utiliser Beta"_s);
        QCOMPARE(SoundPagePresenter::outputSymbol(false, QString(), AudioOutput::Transport::Unknown), u"speaker.wave.2.fill"_s);
        QCOMPARE(SoundPagePresenter::outputSymbol(true, u"Écran"_s, AudioOutput::Transport::Hdmi), u"tv"_s);
    }
};

ORVO_TEST_MAIN(QGuiApplication, TestSoundPageView, TestSoundPagePresenter, TestLiveBarsClock)

#include "tst_SoundPage.moc"

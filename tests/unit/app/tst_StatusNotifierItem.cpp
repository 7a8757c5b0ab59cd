#include "app/DBusMenuExporter.h"
#include "app/StatusItemController.h"
#include "app/StatusNotifierItem.h"
#include "fakes/BusRoundTrip.h"
#include "fakes/FakeStatusNotifierWatcher.h"
#include "fakes/RecordingMenuHost.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QStandardPaths>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace StatusMenuModel;

namespace {

constexpr int deadline = 15000;

// The menu's host with two pages, music selected.
class Host final : public RecordingMenuHost
{
public:
    Host()
        : RecordingMenuHost({{u"music"_s, u"Musique"_s, u"music.note"_s}, {u"claude"_s, u"Claude"_s, u"orvo.claude"_s}},
                            u"music"_s)
    {
    }
};

const QStringList collapsedMenu = {u"Ouvrir l'île"_s, u"-"_s,          u"Aperçu"_s, u"Musique"_s, u"Claude"_s,
                                   u"-"_s,            u"Réglages…"_s, u"-"_s,      u"Quitter Veyra"_s};

// The id the host sees for the entry labelled `label`.
int idOf(const FakeStatusNotifierWatcher &watcher, const QString &label)
{
    for (auto it = watcher.menuProperties.cbegin(); it != watcher.menuProperties.cend(); ++it) {
        if (it->value(u"label"_s).toString() == label)
            return it.key();
    }
    return -1;
}

} // namespace

// The status item as a tray host sees it on the session bus: a watcher that
// starts before or after the item, restarts, goes away, stalls or refuses.
class TestStatusNotifierItem : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { m_watcher.stop(); m_watcher.mode = FakeStatusNotifierWatcher::Mode::Normal; }

    // The host reads the item and its menu: the product's name, an icon of
    // the notched screen at two scales, and the status menu.
    void hostReadsItemAndMenu()
    {
        QVERIFY(m_watcher.start());
        Host host;
        StatusItemController controller(host, [] {});
        QTRY_VERIFY_WITH_TIMEOUT(!m_watcher.menuLines.isEmpty(), deadline);
        QCOMPARE(m_watcher.items, QStringList{controller.item()->serviceName() + u"/StatusNotifierItem"_s});
        QVERIFY(controller.item()->serviceName().startsWith(u"org.kde.StatusNotifierItem-"_s));
        const QVariantMap &p = m_watcher.itemProperties;
        QCOMPARE(p.value(u"Title"_s).toString(), u"Veyra"_s);
        QCOMPARE(p.value(u"Id"_s).toString(), u"Veyra"_s);
        QCOMPARE(p.value(u"Status"_s).toString(), u"Active"_s);
        QCOMPARE(p.value(u"ItemIsMenu"_s).toBool(), true);
        const auto pixmaps = qdbus_cast<SniPixmapList>(p.value(u"IconPixmap"_s));
        QCOMPARE(pixmaps.size(), 2);
        // Square, the 40 × 30 drawing in its middle.
        QCOMPARE(QSize(pixmaps.at(1).width, pixmaps.at(1).height), QSize(40, 40));
        QCOMPARE(pixmaps.at(1).pixels.size(), 40 * 40 * 4);
        // Network byte order: alpha first. The notch (20, 8 + 5) is opaque
        // white, the screen's inside (20, 20 + 5) and the band above clear.
        const auto pixel = [&](int x, int y) {
            const char *at = pixmaps.at(1).pixels.constData() + (y * 40 + x) * 4;
            return QList<uchar>{uchar(at[0]), uchar(at[1]), uchar(at[2]), uchar(at[3])};
        };
        QCOMPARE(pixel(20, 13), (QList<uchar>{255, 255, 255, 255}));
        QCOMPARE(pixel(20, 25).at(0), uchar(0));
        QCOMPARE(pixel(20, 2).at(0), uchar(0));
        const auto tip = qdbus_cast<SniToolTip>(p.value(u"ToolTip"_s));
        QCOMPARE(tip.title, u"Veyra"_s);

        QCOMPARE(m_watcher.menuLines, collapsedMenu);
        const QVariantMap musique = m_watcher.menuProperties.value(idOf(m_watcher, u"Musique"_s));
        QCOMPARE(musique.value(u"toggle-type"_s).toString(), u"checkmark"_s);
        QCOMPARE(musique.value(u"toggle-state"_s).toInt(), 1);
        QVERIFY(!musique.value(u"icon-data"_s).toByteArray().isEmpty());
        QCOMPARE(m_watcher.menuProperties.value(idOf(m_watcher, u"Aperçu"_s)).value(u"enabled"_s), QVariant(false));
        // Shortcuts by the key names menu hosts parse ("comma", not ",").
        const auto chordsOf = [&](const QString &label) {
            const QVariant value = m_watcher.menuProperties.value(idOf(m_watcher, label)).value(u"shortcut"_s);
            QList<QStringList> chords;
            if (value.canConvert<QDBusArgument>())
                value.value<QDBusArgument>() >> chords;
            return chords;
        };
        QCOMPARE(chordsOf(u"Réglages…"_s), (QList<QStringList>{{u"Control"_s, u"comma"_s}}));
        QCOMPARE(chordsOf(u"Quitter Veyra"_s), (QList<QStringList>{{u"Control"_s, u"Q"_s}}));
    }

    // Orvo starts with the session, the panel a moment later: the item
    // appears when the watcher does, and again after every restart of it;
    // while it is away the item waits.
    void followsTheWatcher()
    {
        Host host;
        StatusItemController controller(host, [] {});
        StatusNotifierItem *item = controller.item();
        QVERIFY(!item->serviceName().isEmpty());
        QSignalSpy registered(item, &StatusNotifierItem::registered);
        // Nobody to register with yet: the call fails (the bus answers it
        // before a later call of ours), nothing else happens.
        QVERIFY(busDaemonRoundTrip());
        QVERIFY(!item->isRegistered());

        for (int round = 0; round < 3; ++round) {
            QVERIFY(m_watcher.start());
            QTRY_COMPARE_WITH_TIMEOUT(m_watcher.items.size(), 1, deadline);
            QTRY_VERIFY_WITH_TIMEOUT(item->isRegistered(), deadline);
            QCOMPARE(registered.size(), round + 1);
            m_watcher.stop();
            QTRY_VERIFY_WITH_TIMEOUT(!item->isRegistered(), deadline);
        }
    }

    // A watcher that never answers or refuses leaves the item waiting; the
    // next owner of the name gets it.
    void misbehavingWatcherThenGoodOne_data()
    {
        QTest::addColumn<FakeStatusNotifierWatcher::Mode>("mode");
        QTest::newRow("stalls") << FakeStatusNotifierWatcher::Mode::Stall;
        QTest::newRow("refuses") << FakeStatusNotifierWatcher::Mode::Refuse;
    }
    void misbehavingWatcherThenGoodOne()
    {
        QFETCH(FakeStatusNotifierWatcher::Mode, mode);
        m_watcher.mode = mode;
        QVERIFY(m_watcher.start());
        Host host;
        StatusItemController controller(host, [] {});
        QTRY_COMPARE_WITH_TIMEOUT(m_watcher.registrations.size(), 1, deadline);
        QVERIFY(!controller.item()->isRegistered());
        // The program stays responsive while the call hangs.
        emit controller.menu()->aboutToShow();

        m_watcher.stop();
        m_watcher.mode = FakeStatusNotifierWatcher::Mode::Normal;
        QVERIFY(m_watcher.start());
        QTRY_VERIFY_WITH_TIMEOUT(controller.item()->isRegistered(), deadline);
        QTRY_COMPARE_WITH_TIMEOUT(m_watcher.items.size(), 1, deadline);
    }

    // The host's clicks act through the menu it drew; the menu it reopens
    // shows the state of now.
    void hostMenuActs()
    {
        QVERIFY(m_watcher.start());
        Host host;
        int settingsOpened = 0;
        StatusItemController controller(host, [&] { ++settingsOpened; });
        QTRY_VERIFY_WITH_TIMEOUT(!m_watcher.menuLines.isEmpty(), deadline);

        m_watcher.click(idOf(m_watcher, u"Ouvrir l'île"_s));
        m_watcher.click(idOf(m_watcher, u"Claude"_s));
        m_watcher.click(idOf(m_watcher, u"Aperçu"_s)); // disabled: nothing
        m_watcher.click(999);                           // no such item: nothing
        m_watcher.click(idOf(m_watcher, u"Réglages…"_s));
        QTRY_COMPARE_WITH_TIMEOUT(settingsOpened, 1, deadline);
        QCOMPARE(host.calls, (QStringList{u"expand()"_s, u"page(claude)"_s}));

        host.expanded = true;
        host.pages.removeLast();
        QSignalSpy read(&m_watcher, &FakeStatusNotifierWatcher::menuRead);
        const int openingsBefore = host.openings;
        m_watcher.reopenMenu();
        QVERIFY(read.wait(deadline));
        // The host was told before the menu was built (the island keeps the
        // state it had when the panel was clicked).
        QCOMPARE(host.openings, openingsBefore + 1);
        QCOMPARE(m_watcher.menuLines, (QStringList{u"Refermer l'île"_s, u"-"_s, u"Aperçu"_s, u"Musique"_s, u"-"_s,
                                                   u"Réglages…"_s, u"-"_s, u"Quitter Veyra"_s}));
    }

    // Turning the status item off takes it off the panel.
    void leavesWithTheController()
    {
        QVERIFY(m_watcher.start());
        Host host;
        auto controller = std::make_unique<StatusItemController>(host, [] {});
        QTRY_COMPARE_WITH_TIMEOUT(m_watcher.items.size(), 1, deadline);
        QSignalSpy gone(&m_watcher, &FakeStatusNotifierWatcher::itemUnregistered);
        controller.reset();
        QVERIFY(gone.wait(deadline) || gone.size() == 1);
        QVERIFY(m_watcher.items.isEmpty());
        // A new one registers under a new name.
        controller = std::make_unique<StatusItemController>(host, [] {});
        QTRY_COMPARE_WITH_TIMEOUT(m_watcher.items.size(), 1, deadline);
    }

    // The real watcher Debian ships (status-notifier-watcher, headless):
    // started after the item, killed and started again, the item is listed
    // each time.
    void realWatcherListsTheItem()
    {
        const QString program = QStandardPaths::findExecutable(u"status-notifier-watcher"_s);
        if (program.isEmpty())
            QSKIP("status-notifier-watcher is not installed (scripts/debian-packages.txt lists it)");
        Host host;
        StatusItemController controller(host, [] {});
        const QString expected = controller.item()->serviceName();
        const auto listed = [] {
            QDBusMessage get = QDBusMessage::createMethodCall(StatusNotifierItem::watcherService,
                                                              StatusNotifierItem::watcherPath,
                                                              u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
            get << StatusNotifierItem::watcherService << u"RegisteredStatusNotifierItems"_s;
            const QDBusReply<QDBusVariant> reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
            return reply.isValid() ? reply.value().variant().toStringList() : QStringList();
        };
        for (int round = 0; round < 2; ++round) {
            QProcess watcher;
            watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            watcher.setStandardOutputFile(QProcess::nullDevice());
            watcher.start(program, {});
            QVERIFY(watcher.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(controller.item()->isRegistered(), deadline);
            QTRY_VERIFY_WITH_TIMEOUT(listed().join(u' ').contains(expected), deadline);
            watcher.kill();
            watcher.waitForFinished();
            QTRY_VERIFY_WITH_TIMEOUT(!controller.item()->isRegistered(), deadline);
        }
    }

private:
    FakeStatusNotifierWatcher m_watcher;
};

QTEST_MAIN(TestStatusNotifierItem)
#include "tst_StatusNotifierItem.moc"

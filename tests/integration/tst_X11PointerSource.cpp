#include "DragSourceWindow.h"
#include "X11TestTools.h"
#include "platform/X11PointerSource.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <memory>
#include <optional>

using namespace X11TestTools;

namespace {

// A drag source on a connection of its own, answering conversions of
// XdndSelection by a script: the first `silent` requests go unanswered,
// the next `refused` are refused, the next `refusedWhileMoving` are
// refused just after the pointer moved; after that it serves its file
// list, or refuses everything when it has none (as a Qt source with
// text only does). It serves only requests stamped as `stamp` says: any
// time; the newest pointer event's time it has seen (a Qt source answers
// only at the time of the last position it sent, so its start time goes
// stale as soon as the pointer moves); or the current time only (a Qt
// source with no drop target under the pointer).
enum class Stamp { Any, NewestPointer, CurrentTime };
struct ScriptedSource {
    int silent = 0;
    int refused = 0;
    int refusedWhileMoving = 0;
    bool servesFiles = true;
    Stamp stamp = Stamp::Any;
    int requests = 0;
    QByteArray list = "file:///tmp/slow%20source.txt\r\n";

    xcb_connection_t *c = nullptr;
    uint8_t xiOpcode = 0;
    std::optional<xcb_timestamp_t> newestPointer;
    xcb_atom_t targets = 0, uriList = 0;

    ~ScriptedSource()
    {
        if (c)
            xcb_disconnect(c);
    }
    xcb_atom_t atomOf(const char *name) const
    {
        auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }
    bool takeSelection()
    {
        c = xcb_connect(nullptr, nullptr);
        if (!c || xcb_connection_has_error(c))
            return false;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        if (stamp == Stamp::NewestPointer) {
            const xcb_query_extension_reply_t *xi = xcb_get_extension_data(c, &xcb_input_id);
            if (!xi || !xi->present)
                return false;
            xiOpcode = xi->major_opcode;
            std::free(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr));
            struct {
                xcb_input_event_mask_t head;
                uint32_t bits;
            } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
            xcb_input_xi_select_events(c, screen->root, 1, &mask.head);
        }
        const xcb_window_t owner = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        targets = atomOf("TARGETS");
        uriList = atomOf("text/uri-list");
        xcb_set_selection_owner(c, owner, atomOf("XdndSelection"), XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return true;
    }
    bool timeServed(xcb_timestamp_t time) const
    {
        switch (stamp) {
        case Stamp::Any:
            return true;
        case Stamp::NewestPointer:
            return newestPointer && time == *newestPointer;
        case Stamp::CurrentTime:
            return time == XCB_CURRENT_TIME;
        }
        return false;
    }
    void serve()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_GE_GENERIC && reinterpret_cast<xcb_ge_generic_event_t *>(event)->extension == xiOpcode)
                newestPointer = reinterpret_cast<xcb_input_raw_motion_event_t *>(event)->time;
            else if (type == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t *>(event));
            std::free(event);
        }
    }
    int16_t pointerX() const
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        auto *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
        const int16_t x = reply ? reply->root_x : 0;
        std::free(reply);
        return x;
    }
    // xdotool's motion is fake input, which the server hands out when it next
    // turns to its input queue, maybe after the refusal sent from here: the
    // refusal goes out once the server shows the pointer moved, so the
    // motion event is ahead of it.
    void moveBeforeAnswering(int dx)
    {
        const int16_t before = pointerX();
        moveBy(QPoint(dx, 0), 1, 0);
        QDeadlineTimer deadline(10000);
        while (pointerX() == before && !deadline.hasExpired())
            QThread::msleep(1);
    }
    void answer(const xcb_selection_request_event_t &request)
    {
        ++requests;
        if (requests <= silent)
            return;
        if (requests > silent + refused && requests <= silent + refused + refusedWhileMoving)
            moveBeforeAnswering(requests % 2 ? 1 : -1);
        xcb_selection_notify_event_t notify = {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = XCB_NONE;
        if (requests > silent + refused + refusedWhileMoving && servesFiles && timeServed(request.time)) {
            notify.property = request.property;
            if (request.target == targets) {
                const xcb_atom_t offered[] = {targets, uriList};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                    XCB_ATOM_ATOM, 32, 2, offered);
            } else if (request.target == uriList) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, uriList, 8,
                                    uint32_t(list.size()), list.constData());
            } else {
                notify.property = XCB_NONE;
            }
        }
        xcb_send_event(c, 0, request.requestor, 0, reinterpret_cast<const char *>(&notify));
        xcb_flush(c);
    }
};

} // namespace

Q_DECLARE_METATYPE(Stamp)

// The X11 pointer source on a real (virtual) X server: raw motion and buttons
// reach it wherever the pointer is, and a drag started by another program is
// seen at once with its content.
class TestX11PointerSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
    }

    void relativeMotionIsSeen()
    {
        X11PointerSource source;
        QVERIFY(source.isAvailable());
        QVERIFY(moveTo(QPoint(400, 400)));
        QSignalSpy moved(&source, &PointerSource::moved);
        QVERIFY(moveBy(QPoint(30, -20), 3));
        QTRY_VERIFY(moved.count() > 0);
        // The steps come one by one; on a busy machine the last may still
        // be on its way when the first has been seen.
        QTRY_COMPARE(source.position(), QPointF(430, 380));
        QCOMPARE(source.buttons(), Qt::NoButton);
    }

    void absoluteWarpsAreFollowedOnlyWhenAsked()
    {
        X11PointerSource source;
        QSignalSpy moved(&source, &PointerSource::moved);
        source.setFollowing(true);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("300")}));
        QTRY_VERIFY(moved.count() > 0);
        QTRY_COMPARE(source.position(), QPointF(700, 300));
    }

    void buttons_data()
    {
        QTest::addColumn<int>("xButton");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << 1 << Qt::LeftButton;
        QTest::newRow("right") << 3 << Qt::RightButton;
    }
    void buttons()
    {
        QFETCH(int, xButton);
        QFETCH(Qt::MouseButton, button);
        X11PointerSource source;
        QSignalSpy pressed(&source, &PointerSource::pressed);
        QSignalSpy released(&source, &PointerSource::released);
        QVERIFY(moveTo(QPoint(1500, 900)));
        QVERIFY(xdotool({QStringLiteral("mousedown"), QString::number(xButton)}));
        QTRY_COMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).value<Qt::MouseButton>(), button);
        QVERIFY(source.buttons() & button);
        QVERIFY(xdotool({QStringLiteral("mouseup"), QString::number(xButton)}));
        QTRY_COMPARE(released.count(), 1);
        QVERIFY(!(source.buttons() & button));
    }

    void dragContent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("files");
        QTest::newRow("files") << QStringLiteral("files") << true;
        QTest::newRow("plain text") << QStringLiteral("text") << false;
    }
    void dragContent()
    {
        QFETCH(QString, kind);
        QFETCH(bool, files);
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.txt"));
        const QString b = dir.filePath(QStringLiteral("b b.png"));
        const QStringList values = files ? QStringList{a, b} : QStringList{QStringLiteral("bonjour")};

        X11PointerSource source;
        const int before = source.dragChangeCount();
        std::unique_ptr<QProcess> helper(startHelper(QStringList{QStringLiteral("--drag-source"), QStringLiteral("300"),
                                                                 QStringLiteral("500"), kind}
                                                     + values));
        QVERIFY(!waitForLine(helper.get(), "ready").isEmpty());

        QVERIFY(moveTo(QPoint(340, 540)));
        QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        // A failure must not leave the button held for the tests after it.
        auto release = qScopeGuard([] { xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}); });
        QVERIFY(moveBy(QPoint(40, 0), 4));
        QTRY_VERIFY_WITH_TIMEOUT(
            source.dragChangeCount() == before + 1 && source.dragFiles() != PointerSource::DragFiles::Unknown, 10000);
        QCOMPARE(source.dragFiles() == PointerSource::DragFiles::Yes, files);
        if (files)
            QCOMPARE(source.dragUrls(), (QList<QUrl>{QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}));
        QVERIFY(moveBy(QPoint(300, 0), 3));
        release.dismiss();
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QVERIFY(!waitForLine(helper.get(), "dropped").isEmpty());
        helper->terminate();
        helper->waitForFinished(3000);
    }

    // Slow sources, sources that serve only at some times, and refusals
    // made while the pointer moves (perhaps only a source gone on to a newer
    // time): the files are seen in the end, never read as "no files" too
    // early.
    void scriptedDragSource_data()
    {
        QTest::addColumn<int>("silent");
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("refusedWhileMoving");
        QTest::addColumn<bool>("servesFiles");
        QTest::addColumn<Stamp>("stamp");
        QTest::newRow("answers late") << 2 << 0 << 0 << true << Stamp::Any;
        QTest::newRow("refuses before it is ready") << 0 << 3 << 0 << true << Stamp::Any;
        QTest::newRow("both") << 1 << 2 << 0 << true << Stamp::Any;
        QTest::newRow("serves at its last position's time") << 0 << 0 << 0 << true << Stamp::NewestPointer;
        QTest::newRow("serves at the current time") << 0 << 0 << 0 << true << Stamp::CurrentTime;
        QTest::newRow("refuses while the pointer moves")
            << 0 << 0 << X11PointerSource::maxRefusals + 4 << true << Stamp::Any;
        QTest::newRow("text only, refusals while moving do not count")
            << 0 << 0 << X11PointerSource::maxRefusals + 4 << false << Stamp::Any;
    }
    void scriptedDragSource()
    {
        QFETCH(int, silent);
        QFETCH(int, refused);
        QFETCH(int, refusedWhileMoving);
        QFETCH(bool, servesFiles);
        QFETCH(Stamp, stamp);
        QVERIFY(moveTo(QPoint(900, 600)));
        X11PointerSource source;
        const int before = source.dragChangeCount();

        ScriptedSource fake{.silent = silent,
                            .refused = refused,
                            .refusedWhileMoving = refusedWhileMoving,
                            .servesFiles = servesFiles,
                            .stamp = stamp};
        QVERIFY(fake.takeSelection());
        if (stamp == Stamp::NewestPointer)
            QVERIFY(moveBy(QPoint(12, 0), 3, 0)); // the selection's own time is stale from here

        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()
               && !(source.dragChangeCount() > before && source.dragFiles() != PointerSource::DragFiles::Unknown)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            fake.serve();
        }
        QCOMPARE(source.dragChangeCount(), before + 1);
        if (servesFiles) {
            QCOMPARE(source.dragFiles(), PointerSource::DragFiles::Yes);
            QCOMPARE(source.dragUrls(), QList<QUrl>{QUrl::fromLocalFile(u"/tmp/slow source.txt"_qs)});
            QVERIFY(fake.requests > silent + refused + refusedWhileMoving);
        } else {
            QCOMPARE(source.dragFiles(), PointerSource::DragFiles::No);
            // Only the refusals made while the pointer rested counted.
            QVERIFY2(fake.requests >= refusedWhileMoving + X11PointerSource::maxRefusals,
                     qPrintable(QString::number(fake.requests)));
        }
    }

    void uriList_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two files, CRLF") << QByteArray("file:///tmp/a.txt\r\nfile:///tmp/b%20b.png\r\n")
                                         << QStringList{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b b.png")};
        QTest::newRow("comments and blank lines") << QByteArray("# from a browser\r\n\r\nfile:///tmp/a.txt")
                                                  << QStringList{QStringLiteral("/tmp/a.txt")};
        QTest::newRow("a link is not a file") << QByteArray("https://example.org/x\r\n") << QStringList{QString()};
        QTest::newRow("not a list at all") << QByteArray("bonjour tout le monde") << QStringList();
    }
    void uriList()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const QUrl &url : X11PointerSource::parseUriList(data))
            got << url.toLocalFile();
        QCOMPARE(got, expected);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--drag-source") == 0)
        return DragSourceWindow::run(argc, argv);
    QGuiApplication app(argc, argv);
    TestX11PointerSource test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_X11PointerSource.moc"

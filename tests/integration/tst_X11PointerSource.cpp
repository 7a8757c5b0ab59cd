#include "DragSourceWindow.h"
#include "X11TestTools.h"
#include "platform/X11PointerSource.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#include <memory>

using namespace X11TestTools;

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
        QCOMPARE(source.position(), QPointF(430, 380));
        QCOMPARE(source.buttons(), Qt::NoButton);
    }

    void absoluteWarpsAreFollowedOnlyWhenAsked()
    {
        X11PointerSource source;
        QSignalSpy moved(&source, &PointerSource::moved);
        source.setFollowing(true);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("300")}));
        QTRY_VERIFY(moved.count() > 0);
        QCOMPARE(source.position(), QPointF(700, 300));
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
        QVERIFY(moveBy(QPoint(40, 0), 4));
        QTRY_VERIFY_WITH_TIMEOUT(
            source.dragChangeCount() == before + 1 && source.dragFiles() != PointerSource::DragFiles::Unknown, 10000);
        QCOMPARE(source.dragFiles() == PointerSource::DragFiles::Yes, files);
        if (files)
            QCOMPARE(source.dragUrls(), (QList<QUrl>{QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}));
        QVERIFY(moveBy(QPoint(300, 0), 3));
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QVERIFY(!waitForLine(helper.get(), "dropped").isEmpty());
        helper->terminate();
        helper->waitForFinished(3000);
    }

    // A drag source that is slow to serve its content (no answer at first,
    // then refusals while its data is not ready) is asked again: its files
    // are seen, never read as "no files".
    void slowDragSourceIsAskedAgain_data()
    {
        QTest::addColumn<int>("silent");
        QTest::addColumn<int>("refused");
        QTest::newRow("answers late") << 2 << 0;
        QTest::newRow("refuses before it is ready") << 0 << 3;
        QTest::newRow("both") << 1 << 2;
    }
    void slowDragSourceIsAskedAgain()
    {
        QFETCH(int, silent);
        QFETCH(int, refused);
        X11PointerSource source;
        const int before = source.dragChangeCount();

        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        QVERIFY(c && !xcb_connection_has_error(c));
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t owner = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const auto atomOf = [c](const char *name) {
            auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return atom;
        };
        const xcb_atom_t selection = atomOf("XdndSelection");
        const xcb_atom_t targets = atomOf("TARGETS");
        const xcb_atom_t uriList = atomOf("text/uri-list");
        xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
        xcb_flush(c);

        int requests = 0;
        const QByteArray list = "file:///tmp/slow%20source.txt\r\n";
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()
               && !(source.dragChangeCount() > before && source.dragFiles() != PointerSource::DragFiles::Unknown)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                    const auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
                    ++requests;
                    if (requests > silent) {
                        xcb_selection_notify_event_t answer = {};
                        answer.response_type = XCB_SELECTION_NOTIFY;
                        answer.time = request->time;
                        answer.requestor = request->requestor;
                        answer.selection = request->selection;
                        answer.target = request->target;
                        answer.property = XCB_NONE;
                        if (requests > silent + refused) {
                            answer.property = request->property;
                            if (request->target == targets) {
                                const xcb_atom_t offered[] = {targets, uriList};
                                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                                    XCB_ATOM_ATOM, 32, 2, offered);
                            } else if (request->target == uriList) {
                                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                                    uriList, 8, uint32_t(list.size()), list.constData());
                            } else {
                                answer.property = XCB_NONE;
                            }
                        }
                        xcb_send_event(c, 0, request->requestor, 0, reinterpret_cast<const char *>(&answer));
                        xcb_flush(c);
                    }
                }
                std::free(event);
            }
        }
        xcb_disconnect(c);
        QCOMPARE(source.dragFiles(), PointerSource::DragFiles::Yes);
        QCOMPARE(source.dragUrls(), QList<QUrl>{QUrl::fromLocalFile(u"/tmp/slow source.txt"_qs)});
        QVERIFY(requests > silent + refused);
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

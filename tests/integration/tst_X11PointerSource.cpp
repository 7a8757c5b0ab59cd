#include "DragSourceWindow.h"
#include "X11TestTools.h"
#include "platform/X11PointerSource.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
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
        QTRY_VERIFY(source.dragChangeCount() == before + 1 && source.dragFiles() != PointerSource::DragFiles::Unknown);
        QCOMPARE(source.dragFiles() == PointerSource::DragFiles::Yes, files);
        if (files)
            QCOMPARE(source.dragUrls(), (QList<QUrl>{QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}));
        QVERIFY(moveBy(QPoint(300, 0), 3));
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QVERIFY(!waitForLine(helper.get(), "dropped").isEmpty());
        helper->terminate();
        helper->waitForFinished(3000);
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

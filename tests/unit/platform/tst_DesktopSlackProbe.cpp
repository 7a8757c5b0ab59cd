#include "fakes/TestMain.h"
#include "platform/DesktopSlackProbe.h"
#include "shared/DecodeLane.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

struct Answer {
    int calls = 0;
    QImage icon;
    bool mainThread = false;
};

std::shared_ptr<Answer> load(const QString &entry, QObject *owner)
{
    auto answer = std::make_shared<Answer>();
    DesktopSlackProbe::loadIcon(entry, owner, [answer](const QImage &icon) {
        ++answer->calls;
        answer->icon = icon;
        answer->mainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    return answer;
}

QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG whose header announces `side` × `side` pixels.
QByteArray announcedPng(int side)
{
    QByteArray bytes = png(2, 2);
    qToBigEndian(quint32(side), bytes.data() + 16);
    qToBigEndian(quint32(side), bytes.data() + 20);
    return bytes;
}

} // namespace

class TestDesktopSlackProbe : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir->filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    }
    QString entry(const QString &icon, const QString &name = u"slack.desktop"_s)
    {
        return write(name, "[Desktop Entry]\nName=Slack\nIcon=" + icon.toUtf8() + "\nExec=slack\n");
    }
    QString fifo(const QString &name)
    {
        const QString path = dir->filePath(name);
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    }

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        QVERIFY(DecodeLane::icons().waitForIdle(30000));
        QCoreApplication::processEvents();
        dir.reset();
    }

    void readsTheIconField_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("icon");
        QTest::newRow("path") << QByteArray("[Desktop Entry]\nIcon=/usr/share/pixmaps/slack.png\n")
                              << u"/usr/share/pixmaps/slack.png"_s;
        QTest::newRow("name, spaces") << QByteArray("[Desktop Entry]\n  Icon= slack \n") << u"slack"_s;
        QTest::newRow("only in its group")
            << QByteArray("[Desktop Action new]\nIcon=/other.png\n[Desktop Entry]\nName=Slack\n") << QString();
        QTest::newRow("first group wins")
            << QByteArray("[Desktop Entry]\nIcon=slack\n[Desktop Action x]\nIcon=/other.png\n") << u"slack"_s;
        QTest::newRow("none") << QByteArray("[Desktop Entry]\nName=Slack\n") << QString();
        QTest::newRow("not text") << QByteArray("\x00\xff\xfe", 3) << QString();
    }
    void readsTheIconField()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, icon);
        QCOMPARE(DesktopSlackProbe::iconField(entry), icon);
    }

    // The picture a path names is read and decoded off the main thread and
    // given back on it, at most the icon's size.
    void iconByPathIsDecodedOffTheMainThread()
    {
        QObject owner;
        const auto answer = load(entry(write(u"slack.png"_s, png(512, 256))), &owner);
        QCOMPARE(answer->calls, 0); // never on the caller's stack
        QTRY_COMPARE_WITH_TIMEOUT(answer->calls, 1, 30000);
        QVERIFY(answer->mainThread);
        QCOMPARE(answer->icon.size(), QSize(128, 64));
    }

    // Mend: "Icon=" was decoded with a plain
    // QImage on the main thread, so a named pipe there blocked the program
    // and a picture of any size was decoded. Such icons give none.
    void outsideInputGivesNoIcon_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("icon is a named pipe") << u"icon-fifo"_s;
        QTest::newRow("entry is a named pipe") << u"entry-fifo"_s;
        QTest::newRow("icon is a device") << u"device"_s;
        QTest::newRow("icon announces 40000²") << u"bomb"_s;
        QTest::newRow("icon is not a picture") << u"text"_s;
        QTest::newRow("no such icon") << u"missing"_s;
    }
    void outsideInputGivesNoIcon()
    {
        QFETCH(QString, kind);
        QString path;
        if (kind == u"icon-fifo")
            path = entry(fifo(u"slack.png"_s));
        else if (kind == u"entry-fifo")
            path = fifo(u"slack.desktop"_s);
        else if (kind == u"device")
            path = entry(u"/dev/zero"_s);
        else if (kind == u"bomb")
            path = entry(write(u"slack.png"_s, announcedPng(40000)));
        else if (kind == u"text")
            path = entry(write(u"slack.png"_s, "pas une image"));
        else
            path = entry(dir->filePath(u"nowhere.png"_s));
        QVERIFY(!path.isEmpty());
        QObject owner;
        const auto answer = load(path, &owner);
        QTRY_COMPARE_WITH_TIMEOUT(answer->calls, 1, 30000);
        QVERIFY(answer->icon.isNull());
        // The lane is free for the next icon: nothing was left waiting.
        const auto next = load(entry(write(u"next.png"_s, png(64, 64)), u"next.desktop"_s), &owner);
        QTRY_COMPARE_WITH_TIMEOUT(next->calls, 1, 30000);
        QCOMPARE(next->icon.size(), QSize(64, 64));
    }

    // An answer for an owner that is gone is dropped.
    void noAnswerOnceTheOwnerIsGone()
    {
        auto owner = std::make_unique<QObject>();
        const auto answer = load(entry(write(u"slack.png"_s, png(64, 64))), owner.get());
        owner.reset();
        QVERIFY(DecodeLane::icons().waitForIdle(30000));
        // The answer was posted by then: let it come, then look.
        const auto later = load(entry(write(u"later.png"_s, png(32, 32)), u"later.desktop"_s), this);
        QTRY_COMPARE_WITH_TIMEOUT(later->calls, 1, 30000);
        QCOMPARE(answer->calls, 0);
    }
};

ORVO_TEST_MAIN(QGuiApplication, TestDesktopSlackProbe)
#include "tst_DesktopSlackProbe.moc"

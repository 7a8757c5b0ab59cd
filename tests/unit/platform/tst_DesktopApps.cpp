#include "platform/DesktopApps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestDesktopApps : public QObject
{
    Q_OBJECT

    static bool touch(const QString &path)
    {
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("[Desktop Entry]\nType=Application\n") > 0;
    }

private slots:
    // Where Slack may have left its desktop entry: a Debian package under a
    // data folder, a user or system Flatpak export, a Snap.
    void slackFoundWhereverItIsInstalled_data()
    {
        QTest::addColumn<QString>("entry"); // relative to the fake root; empty: nothing installed
        QTest::addColumn<bool>("installed");

        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("debian package") << u"usr/share/applications/slack.desktop"_s << true;
        QTest::newRow("user data home") << u"home/.local/share/applications/slack.desktop"_s << true;
        QTest::newRow("user flatpak") << u"home/.local/share/flatpak/exports/share/applications/com.slack.Slack.desktop"_s
                                      << true;
        QTest::newRow("other application") << u"usr/share/applications/slacker.desktop"_s << false;
        QTest::newRow("folder named like the entry") << u"usr/share/applications/slack.desktop/x"_s << false;
    }

    void slackFoundWhereverItIsInstalled()
    {
        QFETCH(QString, entry);
        QFETCH(bool, installed);

        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath(u"home"_s)));
        if (!entry.isEmpty())
            QVERIFY(touch(root.filePath(entry)));

        qputenv("HOME", root.filePath(u"home"_s).toUtf8());
        qunsetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_DIRS", root.filePath(u"usr/local/share"_s).toUtf8() + ':'
                                     + root.filePath(u"usr/share"_s).toUtf8());
        // Keep the machine's own system-wide export folders out of the answer.
        QStringList dirs;
        for (const QString &dir : DesktopApps::applicationDirs()) {
            if (dir.startsWith(root.path()))
                dirs.append(dir);
        }
        QCOMPARE(DesktopApps::isInstalled(DesktopApps::slackDesktopIds(), dirs), installed);
    }

    void searchOrder()
    {
        qputenv("HOME", "/home/u");
        qputenv("XDG_DATA_HOME", "/data/home");
        qputenv("XDG_DATA_DIRS", "/a:/b/:/a");
        QCOMPARE(DesktopApps::applicationDirs(),
                 QStringList({u"/data/home/applications"_s, u"/a/applications"_s, u"/b/applications"_s,
                              u"/data/home/flatpak/exports/share/applications"_s,
                              u"/var/lib/flatpak/exports/share/applications"_s,
                              u"/var/lib/snapd/desktop/applications"_s}));
    }
};

QTEST_GUILESS_MAIN(TestDesktopApps)
#include "tst_DesktopApps.moc"

#include "shared/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestLoginItem : public QObject
{
    Q_OBJECT

private slots:
    // The Exec line must start exactly the program, whatever its path holds.
    void execLineQuotesThePath_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("exec");

        QTest::newRow("plain") << u"/usr/bin/orvo"_s << QByteArray("Exec=\"/usr/bin/orvo\"");
        QTest::newRow("space") << u"/opt/Orvo app/orvo"_s << QByteArray("Exec=\"/opt/Orvo app/orvo\"");
        QTest::newRow("percent") << u"/opt/100%/orvo"_s << QByteArray("Exec=\"/opt/100%%/orvo\"");
        QTest::newRow("shell characters") << u"/opt/$HOME`x`/a\"b"_s
                                          << QByteArray("Exec=\"/opt/\\\\$HOME\\\\`x\\\\`/a\\\\\"b\"");
        QTest::newRow("backslash") << u"/opt/a\\b"_s << QByteArray("Exec=\"/opt/a\\\\\\\\b\"");
        QTest::newRow("accented") << u"/home/élodie/orvo"_s << QByteArray("Exec=\"/home/\xc3\xa9lodie/orvo\"");
    }

    void execLineQuotesThePath()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, exec);
        const QList<QByteArray> lines = LoginItem::desktopEntry(program).split('\n');
        QVERIFY2(lines.contains(exec), LoginItem::desktopEntry(program).constData());
        // The session's list of start-up programs shows the product's name.
        QVERIFY(lines.contains("Name=Veyra"));
    }

    void enableWritesAndDisableRemoves()
    {
        QTemporaryDir dir;
        LoginItem item(dir.filePath(u"autostart"_s), u"/usr/bin/orvo"_s);
        QVERIFY(!item.isEnabled());
        QVERIFY(item.setEnabled(false)); // nothing to remove is fine
        QVERIFY(item.setEnabled(true));
        QVERIFY(item.isEnabled());
        QCOMPARE(item.filePath(), dir.filePath(u"autostart/com.orvo.island.desktop"_s));
        QVERIFY(item.setEnabled(false));
        QVERIFY(!QFile::exists(item.filePath()));
        QVERIFY(!item.isEnabled());
    }

    // The desktop's own switch wins over the file's presence.
    void switchedOffByTheDesktop_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("hidden") << QByteArray("Hidden=true\n") << false;
        QTest::newRow("gnome switch off") << QByteArray("X-GNOME-Autostart-enabled=false\n") << false;
        QTest::newRow("hidden in another group") << QByteArray("[Desktop Action x]\nHidden=true\n") << true;
    }

    void switchedOffByTheDesktop()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        LoginItem item(dir.path(), u"/usr/bin/orvo"_s);
        QFile file(item.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(LoginItem::desktopEntry(u"/usr/bin/orvo"_s).replace("X-GNOME-Autostart-enabled=true\n", "")
                   + extra);
        file.close();
        QCOMPARE(item.isEnabled(), enabled);
    }
};

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_LoginItem.moc"

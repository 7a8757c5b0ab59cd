#include "platform/SystemSounds.h"
#include "platform/WakeWatcher.h"

#include <QDBusConnection>
#include <QTest>

#include <canberra.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The messages logged while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            s_lines.append(message);
        });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    qsizetype count(const QString &part) const
    {
        qsizetype n = 0;
        for (const QString &line : s_lines)
            n += line.contains(part) ? 1 : 0;
        return n;
    }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// What the platform layer logs: each condition once, while it lasts, not
// once per watcher or per attempt; in French where the user may read it.
class tst_PlatformLogs : public QObject
{
    Q_OBJECT

private slots:
    void missingLogindIsSaidOnce()
    {
        const QDBusConnection nowhere =
            QDBusConnection::connectToBus(u"unix:path=/nonexistent/orvo-test-bus"_s, u"nowhere"_s);
        QVERIFY(!nowhere.isConnected());
        LogCapture log;
        std::vector<std::unique_ptr<WakeWatcher>> watchers;
        // Weather, calendar, Claude and Codex each watch for waking.
        for (int i = 0; i < 4; ++i)
            watchers.push_back(std::make_unique<WakeWatcher>(nowhere));
        QCOMPARE(log.count(u"no logind"_s), 1);

        // Found again, then lost again: said again.
        watchers.push_back(std::make_unique<WakeWatcher>(QDBusConnection::sessionBus()));
        watchers.push_back(std::make_unique<WakeWatcher>(nowhere));
        QCOMPARE(log.count(u"no logind"_s), 2);
    }

    void soundFailuresInFrench_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("no device") << int(CA_ERROR_NODRIVER) << u"aucun périphérique de son"_s;
        QTest::newRow("no server") << int(CA_ERROR_NOTAVAILABLE) << u"aucun périphérique de son"_s;
        QTest::newRow("not in the theme") << int(CA_ERROR_NOTFOUND) << u"le thème de sons n'a pas ce son"_s;
        QTest::newRow("other") << int(CA_ERROR_IO) << u"erreur de lecture (%1)"_s.arg(int(CA_ERROR_IO));
    }
    void soundFailuresInFrench()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        QCOMPARE(SystemSounds::failureText(result), text);
    }
};

QTEST_GUILESS_MAIN(tst_PlatformLogs)
#include "tst_PlatformLogs.moc"

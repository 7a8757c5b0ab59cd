#include "fakes/MemorySecretStore.h"
#include "shared/Keychain.h"
#include "shared/SecretServiceStore.h"

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QString account = u"claude.sessionKey"_s;
const QString secret = u"sk-ant-sid01-Zz9…émoji🔑"_s;
} // namespace

class TestKeychain : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<MemorySecretStore> m_store;
    std::optional<Keychain> m_keychain;
    MemorySecretStore &fake() { return *m_store; }
    const Keychain &keychain() { return *m_keychain; }
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_keyring;

    // Captures every log line while it lives.
    struct LogCapture {
        static inline QStringList lines;
        QtMessageHandler previous;
        LogCapture()
        {
            lines.clear();
            previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
                lines << message;
            });
        }
        ~LogCapture() { qInstallMessageHandler(previous); }
    };

private slots:
    void init()
    {
        m_store = std::make_shared<MemorySecretStore>();
        m_keychain.emplace(m_store);
    }

    void cleanup()
    {
        m_keychain.reset();
        m_store.reset();
        if (m_keyring) {
            m_keyring->terminate();
            m_keyring->waitForFinished();
            m_keyring.reset();
        }
    }

    void setThenGet_data()
    {
        QTest::addColumn<QStringList>("values"); // set in turn; "<none>" stands for no value
        QTest::addColumn<QVariant>("expected");  // invalid: get gives none
        QTest::newRow("never written") << QStringList{} << QVariant();
        QTest::newRow("one value") << QStringList{secret} << QVariant(secret);
        QTest::newRow("second value wins") << QStringList{u"first"_s, u"second"_s} << QVariant(u"second"_s);
        QTest::newRow("empty text removes") << QStringList{secret, u""_s} << QVariant();
        QTest::newRow("no value removes") << QStringList{secret, u"<none>"_s} << QVariant();
        QTest::newRow("removing nothing is fine") << QStringList{u"<none>"_s} << QVariant();
    }

    void setThenGet()
    {
        QFETCH(QStringList, values);
        QFETCH(QVariant, expected);
        for (const QString &value : values) {
            const std::optional<QString> given = value == u"<none>" ? std::nullopt : std::optional(value);
            QVERIFY(keychain().set(given, account));
        }
        const std::optional<QString> read = keychain().get(account);
        QCOMPARE(read.has_value(), expected.isValid());
        if (read)
            QCOMPARE(*read, expected.toString());
        QVERIFY(fake().items.size() <= 1);
        QCOMPARE(fake().items.contains(account), expected.isValid());
    }

    void accountsAreKeptApart()
    {
        keychain().set(u"a"_s, u"claude.sessionKey"_s);
        keychain().set(u"b"_s, u"claude.code.credentials"_s);
        QCOMPARE(keychain().get(u"claude.sessionKey"_s), std::optional<QString>(u"a"_s));
        QCOMPARE(keychain().get(u"claude.code.credentials"_s), std::optional<QString>(u"b"_s));
    }

    void failedWriteKeepsTheOldValue()
    {
        QVERIFY(keychain().set(u"old"_s, account));
        fake().failWrites = true;
        QVERIFY(!keychain().set(u"new"_s, account));
        QCOMPARE(keychain().get(account), std::optional<QString>(u"old"_s));
        // No delete went ahead of the write.
        QCOMPARE(fake().calls, (QStringList{u"write claude.sessionKey"_s, u"write claude.sessionKey"_s,
                                            u"read claude.sessionKey"_s}));
    }

    void failedRemoveIsReported()
    {
        keychain().set(u"old"_s, account);
        fake().failRemoves = true;
        QVERIFY(!keychain().set(std::nullopt, account));
        QCOMPARE(keychain().get(account), std::optional<QString>(u"old"_s));
    }

    void unreadableValuesReadAsNone_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("failRead");
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe key") << false;
        QTest::newRow("truncated UTF-8") << QByteArray("cl\xc3") << false;
        QTest::newRow("read fails") << QByteArray("fine") << true;
    }

    void unreadableValuesReadAsNone()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, failRead);
        fake().items.insert(account, stored);
        fake().failReads = failRead;
        QCOMPARE(keychain().get(account), std::nullopt);
    }

    // Once against a real Secret Service: gnome-keyring on this test's
    // private session bus, with a keyring of its own in a temporary home.
    void secretServiceRoundTrip()
    {
        if (QStandardPaths::findExecutable(u"gnome-keyring-daemon"_s).isEmpty())
            QSKIP("gnome-keyring is not installed");
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
        qputenv("XDG_DATA_HOME", m_dir.filePath(u"data"_s).toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_dir.filePath(u"run"_s).toUtf8());
        QDir().mkpath(m_dir.filePath(u"run"_s));
        m_keyring = std::make_unique<QProcess>();
        m_keyring->start(u"gnome-keyring-daemon"_s,
                         {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
        if (!m_keyring->waitForStarted())
            QSKIP("gnome-keyring-daemon does not start here");
        m_keyring->write("orvo-test\n");
        m_keyring->closeWriteChannel();
        const auto present = [] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.secrets"_s).value();
        };
        if (!QTest::qWaitFor(present, 10000))
            QSKIP("gnome-keyring-daemon does not serve the Secret Service here");

        m_keychain.emplace(std::make_shared<SecretServiceStore>(QString::fromUtf16(Keychain::serviceName)));
        LogCapture log;
        if (!keychain().set(secret, account))
            QSKIP(qPrintable(u"the Secret Service refuses writes here: "_s + log.lines.join(u"; ")));
        QCOMPARE(keychain().get(account), std::optional(secret));
        QVERIFY(keychain().set(u"second"_s, account));
        QCOMPARE(keychain().get(account), std::optional<QString>(u"second"_s));
        QCOMPARE(keychain().get(u"claude.code.credentials"_s), std::nullopt);
        QVERIFY(keychain().set(u""_s, account));
        QCOMPARE(keychain().get(account), std::nullopt);
        for (const QString &line : std::as_const(LogCapture::lines))
            QVERIFY2(!line.contains(secret) && !line.contains(u"second"), qPrintable(line));
    }
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_Keychain.moc"

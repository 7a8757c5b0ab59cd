#include "fakes/FixedSlackProbe.h"
#include "shared/AppSettings.h"
#include "shared/LoginItem.h"
#include "shared/UserDefaults.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using Pages = QList<IslandPage>;

namespace {

QVariant i64(qint64 n)
{
    return QVariant::fromValue(n);
}

QVariant pages(std::initializer_list<IslandPage> list)
{
    return QVariant::fromValue(Pages(list));
}

const Pages allPages = SettingsEnums::allCases<IslandPage>();

// A value of the setting's own type other than its default, and the type
// the store keeps it as: numbers as themselves, enumerations and strings as
// strings, lists as arrays of strings.
std::pair<QVariant, UserDefaults::Type> otherThanDefault(const AppSettings::Declaration &row)
{
    const QVariant &fallback = row.defaultValue;
    const QMetaType type = fallback.metaType();
    if (type == QMetaType::fromType<bool>())
        return {!fallback.toBool(), UserDefaults::Type::Bool};
    if (type == QMetaType::fromType<qint64>())
        return {QVariant::fromValue(fallback.toLongLong() + 7), UserDefaults::Type::Int};
    if (type == QMetaType::fromType<double>())
        return {fallback.toDouble() - 4.25, UserDefaults::Type::Double};
    if (type == QMetaType::fromType<QString>())
        return {u"Saint-Étienne « écrire »"_s, UserDefaults::Type::String};
    if (type == QMetaType::fromType<QStringList>())
        return {QStringList{u"cal-2"_s, u"cal-1"_s}, UserDefaults::Type::Array};
    if (type == QMetaType::fromType<Pages>()) {
        // Already in shape for either rule: a whole order reversed, or a set
        // in page order.
        Pages order = fallback.value<Pages>();
        if (order.isEmpty())
            return {pages({IslandPage::Focus, IslandPage::Slack}), UserDefaults::Type::Array};
        std::reverse(order.begin(), order.end());
        return {QVariant::fromValue(order), UserDefaults::Type::Array};
    }
    if (type.flags() & QMetaType::IsEnumeration) {
        // The next case.
        const QMetaObject &meta = AppSettings::staticMetaObject;
        const QMetaEnum cases = meta.property(meta.indexOfProperty(row.name)).enumerator();
        int index = 0;
        while (index < cases.keyCount() && cases.value(index) != fallback.toInt())
            ++index;
        QVariant next(cases.value((index + 1) % cases.keyCount()));
        next.convert(type);
        return {next, UserDefaults::Type::String};
    }
    qFatal("no other value for the type of %s", row.name);
}

} // namespace

class TestAppSettings : public QObject
{
    Q_OBJECT

private:
    std::optional<QTemporaryDir> m_root;
    std::optional<UserDefaults> m_defaults;
    std::shared_ptr<FixedSlackProbe> m_slack;

    QString storeDir() const { return m_root->filePath(u"config/Orvo"_s); }
    QString homeDir() const { return m_root->filePath(u"home"_s); }
    QString autostartDir() const { return m_root->filePath(u"config/autostart"_s); }

    AppSettings::Environment environment()
    {
        AppSettings::Environment env;
        env.homePath = homeDir();
        env.slackProbe = m_slack;
        env.autostartDirectory = autostartDir();
        env.program = u"/opt/Orvo app/orvo"_s;
        return env;
    }

    std::unique_ptr<AppSettings> makeSettings()
    {
        return std::make_unique<AppSettings>(*m_defaults, environment());
    }

    // The store as a fresh process would find it.
    std::unique_ptr<AppSettings> restart()
    {
        m_defaults.emplace(storeDir());
        return makeSettings();
    }

private slots:
    void init()
    {
        m_root.emplace();
        QVERIFY(m_root->isValid());
        QVERIFY(QDir().mkpath(homeDir()));
        // A machine where both first-run probes find their application, so
        // only the test that is about them sees pages hidden.
        QVERIFY(QDir().mkpath(homeDir() + u"/.codex"_s));
        m_slack = std::make_shared<FixedSlackProbe>(true);
        m_defaults.emplace(storeDir());
    }

    // Every declared setting reads its default on an empty store; creating
    // the object writes nothing.
    void firstRunDefaults()
    {
        auto settings = makeSettings();
        for (const AppSettings::Declaration &row : AppSettings::declarations()) {
            const QVariant value = settings->property(row.name);
            QVERIFY2(value.metaType() == row.defaultValue.metaType(), row.name);
            QVERIFY2(value == row.defaultValue, row.name);
        }
        QCOMPARE(settings->pageOrder(), allPages);
        QCOMPARE(settings->enabledPages(), allPages);
        QVERIFY(!settings->launchAtLogin());
        QVERIFY(m_defaults->keys().isEmpty());
        QVERIFY(!QFile::exists(m_defaults->filePath()));
    }

    // The object's properties are the declared settings, in their order,
    // and the two that live elsewhere (derived, or in the autostart folder).
    void propertiesAreTheDeclaredSettings()
    {
        QStringList declared;
        for (const AppSettings::Declaration &row : AppSettings::declarations())
            declared.append(QString::fromLatin1(row.name));
        QStringList properties;
        const QMetaObject &meta = AppSettings::staticMetaObject;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            properties.append(QString::fromLatin1(meta.property(i).name()));
        declared << u"enabledPages"_s << u"launchAtLogin"_s;
        QCOMPARE(properties, declared);
        QCOMPARE(AppSettings::declaration(u"focusSessions").limits->maximum, 8.0);
        QVERIFY(!AppSettings::declaration(u"focusTask").limits);
    }

    // One row per reading rule: what is stored under the key (nothing when
    // invalid) and what the setting reads.
    void readingRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");

        const QVariant missing;
        // Bool
        QTest::newRow("bool valid") << u"haptics"_s << QVariant(false) << QVariant(false);
        QTest::newRow("bool from integer 0") << u"haptics"_s << i64(0) << QVariant(false);
        QTest::newRow("bool from double 1") << u"demoMode"_s << QVariant(1.0) << QVariant(true);
        QTest::newRow("bool out of range 2") << u"haptics"_s << i64(2) << QVariant(true);
        QTest::newRow("bool wrong type") << u"demoMode"_s << QVariant(u"true"_s) << QVariant(false);
        QTest::newRow("bool missing") << u"haptics"_s << missing << QVariant(true);
        // Int
        QTest::newRow("int valid") << u"seekInterval"_s << i64(30) << i64(30);
        QTest::newRow("int negative kept") << u"focusSessions"_s << i64(-4) << i64(-4);
        QTest::newRow("int from whole double") << u"seekInterval"_s << QVariant(45.0) << i64(45);
        QTest::newRow("int from bool") << u"seekInterval"_s << QVariant(true) << i64(1);
        QTest::newRow("int out of range fraction") << u"seekInterval"_s << QVariant(2.5) << i64(15);
        QTest::newRow("int out of range 1e19") << u"seekInterval"_s << QVariant(1e19) << i64(15);
        QTest::newRow("int wrong type") << u"seekInterval"_s << QVariant(u"30"_s) << i64(15);
        QTest::newRow("int missing") << u"focusMinutes"_s << missing << i64(25);
        // Double
        QTest::newRow("double valid") << u"hoverDelay"_s << QVariant(0.5) << QVariant(0.5);
        QTest::newRow("double from integer") << u"hoverDelay"_s << i64(1) << QVariant(1.0);
        QTest::newRow("double out of range 2^53+1")
            << u"cityLatitude"_s << i64((qint64(1) << 53) + 1) << QVariant(48.8566);
        QTest::newRow("double wrong type") << u"hoverDelay"_s << QVariant(u"0.5"_s) << QVariant(0.18);
        QTest::newRow("double missing") << u"cityLongitude"_s << missing << QVariant(2.3522);
        // Enumerations
        QTest::newRow("enum valid") << u"openMode"_s << QVariant(u"click"_s) << QVariant::fromValue(OpenMode::Click);
        QTest::newRow("enum two words") << u"claudeSource"_s << QVariant(u"webSession"_s)
                                        << QVariant::fromValue(ClaudeSource::WebSession);
        QTest::newRow("enum letter case differs")
            << u"openMode"_s << QVariant(u"Click"_s) << QVariant::fromValue(OpenMode::Hover);
        QTest::newRow("enum unknown name")
            << u"display"_s << QVariant(u"external"_s) << QVariant::fromValue(DisplayChoice::BuiltIn);
        QTest::newRow("enum qualified name")
            << u"codexSource"_s << QVariant(u"CodexSource::LocalLogs"_s) << QVariant::fromValue(CodexSource::Off);
        QTest::newRow("enum wrong type") << u"temperatureUnit"_s << i64(1)
                                         << QVariant::fromValue(TemperatureUnit::Celsius);
        QTest::newRow("enum missing") << u"selectedPage"_s << missing << QVariant::fromValue(IslandPage::Music);
        // Strings
        QTest::newRow("string valid") << u"cityName"_s << QVariant(u"Lyon"_s) << QVariant(u"Lyon"_s);
        QTest::newRow("string wrong type") << u"focusTask"_s << QVariant(1.0) << QVariant(QString());
        QTest::newRow("string missing") << u"cityName"_s << missing << QVariant(QString());
        // Array of strings
        QTest::newRow("strings valid") << u"hiddenCalendars"_s << QVariant(QStringList{u"b"_s, u"a"_s})
                                       << QVariant(QStringList{u"b"_s, u"a"_s});
        QTest::newRow("strings wrong element type")
            << u"hiddenCalendars"_s << QVariant(QVariantList{u"a"_s, 1.0}) << QVariant(QStringList());
        QTest::newRow("strings wrong type") << u"hiddenCalendars"_s << QVariant(u"a"_s) << QVariant(QStringList());
        QTest::newRow("strings missing") << u"hiddenCalendars"_s << missing << QVariant(QStringList());
        // Page order
        QTest::newRow("order valid, missing pages appended")
            << u"pageOrder"_s << QVariant(QStringList{u"codex"_s, u"music"_s, u"nope"_s})
            << pages({IslandPage::Codex, IslandPage::Music, IslandPage::Weather, IslandPage::Calendar,
                      IslandPage::Focus, IslandPage::Sound, IslandPage::Devices, IslandPage::Shelf,
                      IslandPage::Slack, IslandPage::Claude});
        QTest::newRow("order naming a page twice")
            << u"pageOrder"_s << QVariant(QStringList{u"shelf"_s, u"music"_s, u"shelf"_s})
            << pages({IslandPage::Shelf, IslandPage::Music, IslandPage::Weather, IslandPage::Calendar,
                      IslandPage::Focus, IslandPage::Sound, IslandPage::Devices, IslandPage::Slack,
                      IslandPage::Claude, IslandPage::Codex});
        QTest::newRow("order wrong type") << u"pageOrder"_s << QVariant(u"codex"_s) << QVariant::fromValue(allPages);
        QTest::newRow("order missing") << u"pageOrder"_s << missing << QVariant::fromValue(allPages);
        // Disabled pages
        QTest::newRow("disabled valid, unknown dropped")
            << u"disabledPages"_s << QVariant(QStringList{u"slack"_s, u"Music"_s, u"music"_s})
            << pages({IslandPage::Music, IslandPage::Slack});
        QTest::newRow("disabled empty array") << u"disabledPages"_s << QVariant(QStringList()) << pages({});
    }

    void readingRules()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);

        if (stored.isValid())
            QVERIFY(m_defaults->setValue(key, stored));
        auto settings = makeSettings();
        QCOMPARE(settings->property(key.toLatin1().constData()), expected);
        // Reading never writes back.
        QCOMPARE(m_defaults->value(key), UserDefaults::normalized(stored));
    }

    // Without a stored set, codex is hidden when there is no ".codex" in the
    // home folder and slack when Slack is not installed; asked again at each
    // start until the set is assigned.
    void firstRunHidesAbsentApplications()
    {
        QVERIFY(QDir(homeDir() + u"/.codex"_s).removeRecursively());
        m_slack->installed = false;
        auto settings = makeSettings();
        QCOMPARE(settings->disabledPages(), Pages({IslandPage::Slack, IslandPage::Codex}));
        QCOMPARE(settings->enabledPages(),
                 Pages({IslandPage::Music, IslandPage::Weather, IslandPage::Calendar, IslandPage::Focus,
                        IslandPage::Sound, IslandPage::Devices, IslandPage::Shelf, IslandPage::Claude}));
        QVERIFY(!m_defaults->contains(u"disabledPages"_s));

        m_slack->installed = true;
        settings = restart();
        QCOMPARE(settings->disabledPages(), Pages({IslandPage::Codex}));

        // Once assigned, the stored set wins whatever is installed.
        settings->setPage(IslandPage::Weather, false);
        QVERIFY(QDir().mkpath(homeDir() + u"/.codex"_s));
        settings = restart();
        QCOMPARE(settings->disabledPages(), Pages({IslandPage::Weather, IslandPage::Codex}));
    }

    // The machine's environment asks the probe the application set, only when
    // the first-run rules need it; without one, Slack counts as absent.
    void systemEnvironmentAsksTheSlackProbe()
    {
        const auto saved = AppSettings::Environment::systemSlackProbe;
        auto probe = std::make_shared<FixedSlackProbe>(true);
        const int &asked = probe->asked;
        AppSettings::Environment::systemSlackProbe = probe;
        AppSettings::Environment env = AppSettings::Environment::system();
        env.homePath = homeDir();
        env.autostartDirectory = autostartDir();
        QCOMPARE(asked, 0);
        auto settings = std::make_unique<AppSettings>(*m_defaults, env);
        QCOMPARE(asked, 1);
        QCOMPARE(settings->disabledPages(), Pages({}));

        AppSettings::Environment::systemSlackProbe = nullptr;
        settings = std::make_unique<AppSettings>(*m_defaults, env);
        QCOMPARE(settings->disabledPages(), Pages({IslandPage::Slack}));
        AppSettings::Environment::systemSlackProbe = saved;
    }

    void setPageShowsAndHides()
    {
        auto settings = makeSettings();
        QSignalSpy disabledSpy(settings.get(), &AppSettings::disabledPagesChanged);
        QSignalSpy enabledSpy(settings.get(), &AppSettings::enabledPagesChanged);
        QSignalSpy changedSpy(settings.get(), &AppSettings::changed);

        settings->setPage(IslandPage::Sound, false);
        settings->setPage(IslandPage::Claude, false);
        QCOMPARE(settings->disabledPages(), Pages({IslandPage::Sound, IslandPage::Claude}));
        QCOMPARE(m_defaults->stringListValue(u"disabledPages"_s), QStringList({u"sound"_s, u"claude"_s}));
        QVERIFY(!settings->enabledPages().contains(IslandPage::Sound));
        QCOMPARE(disabledSpy.count(), 2);
        QCOMPARE(enabledSpy.count(), 2);
        QCOMPARE(changedSpy.count(), 2);

        settings->setPage(IslandPage::Sound, true);
        QCOMPARE(settings->disabledPages(), Pages({IslandPage::Claude}));
        QCOMPARE(m_defaults->stringListValue(u"disabledPages"_s), QStringList({u"claude"_s}));
        QCOMPARE(settings->enabledPages().indexOf(IslandPage::Sound), 4);
        QCOMPARE(changedSpy.count(), 3);
    }

    void lastEnabledPageCannotBeHidden()
    {
        m_defaults->setStringList(u"disabledPages"_s,
                                  {u"weather"_s, u"calendar"_s, u"focus"_s, u"sound"_s, u"devices"_s,
                                   u"shelf"_s, u"slack"_s, u"claude"_s});
        m_defaults->setStringList(u"pageOrder"_s, {u"codex"_s});
        auto settings = makeSettings();
        QCOMPARE(settings->enabledPages(), Pages({IslandPage::Codex, IslandPage::Music}));

        settings->setPage(IslandPage::Codex, false);
        QCOMPARE(settings->enabledPages(), Pages({IslandPage::Music}));

        QSignalSpy changedSpy(settings.get(), &AppSettings::changed);
        const QVariant stored = m_defaults->value(u"disabledPages"_s);
        // Refused whichever page is named, even one already hidden.
        settings->setPage(IslandPage::Music, false);
        settings->setPage(IslandPage::Shelf, false);
        QCOMPARE(changedSpy.count(), 0);
        QCOMPARE(m_defaults->value(u"disabledPages"_s), stored);
    }

    void everyPageDisabledLeavesMusic()
    {
        m_defaults->setStringList(u"disabledPages"_s, AppSettings::pageNames(allPages));
        auto settings = makeSettings();
        QCOMPARE(settings->enabledPages(), Pages({IslandPage::Music}));
        QSignalSpy changedSpy(settings.get(), &AppSettings::changed);
        settings->setPage(IslandPage::Weather, false);
        QCOMPARE(changedSpy.count(), 0);
        settings->setPage(IslandPage::Weather, true);
        QCOMPARE(settings->enabledPages(), Pages({IslandPage::Weather}));
    }

    void movePage_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<IslandPage>("page");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("expected"); // empty: no change at all

        const QStringList three{u"music"_s, u"weather"_s, u"calendar"_s};
        QTest::newRow("one place down") << three << IslandPage::Music << 1
                                        << QStringList{u"weather"_s, u"music"_s, u"calendar"_s};
        QTest::newRow("clamped to the start") << three << IslandPage::Calendar << -10
                                              << QStringList{u"calendar"_s, u"music"_s, u"weather"_s};
        QTest::newRow("first page up") << three << IslandPage::Music << -1 << QStringList();
        QTest::newRow("by zero") << three << IslandPage::Weather << 0 << QStringList();
        QTest::newRow("last page down") << QStringList() << IslandPage::Codex << 1 << QStringList();
        QTest::newRow("clamped to the end") << QStringList() << IslandPage::Music << 100
                                            << QStringList{u"weather"_s, u"calendar"_s, u"focus"_s, u"sound"_s,
                                                           u"devices"_s, u"shelf"_s, u"slack"_s, u"claude"_s,
                                                           u"codex"_s, u"music"_s};
    }

    void movePage()
    {
        QFETCH(QStringList, order);
        QFETCH(IslandPage, page);
        QFETCH(int, offset);
        QFETCH(QStringList, expected);

        if (!order.isEmpty())
            m_defaults->setStringList(u"pageOrder"_s, order);
        auto settings = makeSettings();
        const QVariant before = m_defaults->value(u"pageOrder"_s);
        QSignalSpy orderSpy(settings.get(), &AppSettings::pageOrderChanged);
        QSignalSpy changedSpy(settings.get(), &AppSettings::changed);

        settings->movePage(page, offset);
        if (expected.isEmpty()) {
            QCOMPARE(orderSpy.count(), 0);
            QCOMPARE(changedSpy.count(), 0);
            QCOMPARE(m_defaults->value(u"pageOrder"_s), before);
            return;
        }
        const QStringList names = AppSettings::pageNames(settings->pageOrder());
        QCOMPARE(names.mid(0, expected.size()), expected);
        QCOMPARE(names.size(), 10);
        QCOMPARE(m_defaults->stringListValue(u"pageOrder"_s), names);
        QCOMPARE(orderSpy.count(), 1);
        QCOMPARE(changedSpy.count(), 1);
    }

    // A setter signals and writes once per real change, never for the value
    // already held.
    void settersSignalAndWriteOnlyOnChange()
    {
        auto settings = makeSettings();
        QSignalSpy ownSpy(settings.get(), &AppSettings::hoverDelayChanged);
        QSignalSpy changedSpy(settings.get(), &AppSettings::changed);
        QSignalSpy storeSpy(m_defaults.operator->(), &UserDefaults::changed);

        settings->setHoverDelay(0.18);
        QCOMPARE(changedSpy.count(), 0);
        QVERIFY(!m_defaults->contains(u"hoverDelay"_s));

        QVariant seen;
        connect(settings.get(), &AppSettings::hoverDelayChanged, this,
                [&] { seen = m_defaults->value(u"hoverDelay"_s); });
        settings->setHoverDelay(0.4);
        QCOMPARE(ownSpy.count(), 1);
        QCOMPARE(changedSpy.count(), 1);
        QCOMPARE(storeSpy.count(), 1);
        // Written before observers hear of it.
        QCOMPARE(seen, QVariant(0.4));
        QCOMPARE(m_defaults->type(u"hoverDelay"_s), UserDefaults::Type::Double);
    }

    // Every setting: a value other than its default, assigned, written in its
    // stored form, and read back by a new store and settings object.
    void persistenceAcrossRestart_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("storedType");
        for (const AppSettings::Declaration &row : AppSettings::declarations()) {
            const auto [value, type] = otherThanDefault(row);
            QTest::newRow(row.name) << value << int(type);
        }
    }

    void persistenceAcrossRestart()
    {
        QFETCH(QVariant, value);
        QFETCH(int, storedType);
        const char *name = QTest::currentDataTag();
        {
            auto settings = makeSettings();
            QVERIFY(settings->property(name) != value);
            QVERIFY(settings->setProperty(name, value));
            QCOMPARE(settings->property(name), value);
        }
        auto settings = restart();
        QCOMPARE(m_defaults->type(QString::fromLatin1(name)), UserDefaults::Type(storedType));
        QCOMPARE(settings->property(name), value);
    }

    // A file the program wrote with every setting away from its default (in
    // tests/data/settings): a user's file keeps reading the same. Each
    // value read differs from the default, and writing what was read into an
    // empty store gives the very same entries back.
    void storedFileReadsTheSame()
    {
        QFile fixture(QStringLiteral(ORVO_SETTINGS_FIXTURES "/every-setting.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray content = fixture.readAll();
        QVERIFY(QDir().mkpath(storeDir()));
        QFile file(storeDir() + u"/defaults.json"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const QJsonObject before = QJsonDocument::fromJson(content).object().value(u"values"_s).toObject();
        QVERIFY(!before.isEmpty());

        auto read = restart();
        for (const QString &key : before.keys()) {
            const QByteArray name = key.toLatin1();
            QVERIFY2(read->property(name) != AppSettings::declaration(key).defaultValue, name);
        }

        QTemporaryDir other;
        QVERIFY(other.isValid());
        UserDefaults store(other.path());
        {
            AppSettings written(store, environment());
            for (const QString &key : before.keys()) {
                const QByteArray name = key.toLatin1();
                QVERIFY(written.setProperty(name, read->property(name)));
            }
        }
        store.flush();
        QFile rewritten(store.filePath());
        QVERIFY(rewritten.open(QIODevice::ReadOnly));
        const QJsonObject after = QJsonDocument::fromJson(rewritten.readAll()).object().value(u"values"_s).toObject();
        QCOMPARE(after, before);
    }

    // A hand-written value that cannot be read reads as its default, key by
    // key; the other settings of the file keep their values.
    void malformedValueReadsAsItsDefault()
    {
        QVERIFY(QDir().mkpath(storeDir()));
        QFile file(storeDir() + u"/defaults.json"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"orvoDefaults": 1, "values": {"haptics": false, "seekInterval": {"int": 1.5},
                   "demoMode": {"bool": true}, "openMode": {"string": "click"}}})");
        file.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"illisible sous « haptics »"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"illisible sous « seekInterval »"_s));
        auto settings = restart();
        QCOMPARE(settings->haptics(), true);
        QCOMPARE(settings->seekInterval(), 15);
        QCOMPARE(settings->demoMode(), true);
        QCOMPARE(settings->openMode(), OpenMode::Click);
    }

    // A hand edit of the file while the program runs (the README's demo-mode
    // step) is taken in and announced, and survives the next write.
    void outsideEditIsTakenIn()
    {
        auto settings = makeSettings();
        settings->setFocusTask(u"lire"_s);
        m_defaults->flush();
        QSignalSpy demo(settings.get(), &AppSettings::demoModeChanged);
        QSignalSpy enabled(settings.get(), &AppSettings::enabledPagesChanged);
        QSignalSpy changed(settings.get(), &AppSettings::changed);
        {
            UserDefaults editor(storeDir());
            editor.setBool(u"demoMode"_s, true);
            editor.setStringList(u"disabledPages"_s, {u"weather"_s});
        }
        QTRY_VERIFY_WITH_TIMEOUT(settings->demoMode(), 10000);
        QCOMPARE(demo.count(), 1);
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(settings->disabledPages(), Pages({IslandPage::Weather}));
        QCOMPARE(settings->focusTask(), u"lire"_s);

        settings->setFocusTask(u"écrire"_s);
        m_defaults->flush();
        UserDefaults after(storeDir());
        QCOMPARE(after.boolValue(u"demoMode"_s), true);
        QCOMPARE(after.stringValue(u"focusTask"_s), u"écrire"_s);
    }

    void assignedPageOrderIsCompleted()
    {
        auto settings = makeSettings();
        settings->setPageOrder({IslandPage::Claude, IslandPage::Claude});
        QCOMPARE(settings->pageOrder().size(), 10);
        QCOMPARE(settings->pageOrder().first(), IslandPage::Claude);
        QCOMPARE(settings->pageOrder().count(IslandPage::Claude), 1);
    }

    void launchAtLoginWritesTheAutostartEntry()
    {
        auto settings = makeSettings();
        QSignalSpy spy(settings.get(), &AppSettings::launchAtLoginChanged);
        settings->setLaunchAtLogin(true);
        QVERIFY(settings->launchAtLogin());
        QCOMPARE(spy.count(), 1);

        QFile entry(autostartDir() + u"/com.orvo.island.desktop"_s);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nExec=\"/opt/Orvo app/orvo\"\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        // Not a setting of the store.
        QVERIFY(!m_defaults->contains(u"launchAtLogin"_s));

        settings->setLaunchAtLogin(false);
        QVERIFY(!settings->launchAtLogin());
        QVERIFY(!entry.exists());
        QCOMPARE(spy.count(), 2);
    }

    void launchAtLoginSwitchedOffByTheDesktopReadsFalse()
    {
        QVERIFY(QDir().mkpath(autostartDir()));
        QFile entry(autostartDir() + u"/com.orvo.island.desktop"_s);
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(LoginItem::desktopEntry(u"/usr/bin/orvo"_s) + "Hidden=true\n");
        entry.close();
        QVERIFY(!makeSettings()->launchAtLogin());
    }

    void launchAtLoginFailureIsLoggedAndChangesNothing()
    {
        // A file where the autostart folder should be.
        QVERIFY(QDir().mkpath(m_root->filePath(u"config"_s)));
        QFile blocker(autostartDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        auto settings = makeSettings();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^ouverture à la connexion : .+"_s));
        settings->setLaunchAtLogin(true);
        QVERIFY(!settings->launchAtLogin());
        QVERIFY(!m_defaults->contains(u"launchAtLogin"_s));
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_AppSettings.moc"

#include "fakes/ManualClock.h"
#include "shared/UserDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

class TestUserDefaults : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }

    void valuesKeepTheirTypeAcrossReload_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<UserDefaults::Type>("type");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("bool") << QVariant(true) << UserDefaults::Type::Bool;
        QTest::newRow("int 64-bit max") << QVariant::fromValue(std::numeric_limits<qint64>::max())
                                        << UserDefaults::Type::Int;
        QTest::newRow("int 64-bit min") << QVariant::fromValue(std::numeric_limits<qint64>::min())
                                        << UserDefaults::Type::Int;
        QTest::newRow("double whole") << QVariant(3.0) << UserDefaults::Type::Double;
        QTest::newRow("double fraction") << QVariant(0.18) << UserDefaults::Type::Double;
        QTest::newRow("double nan") << QVariant(nan) << UserDefaults::Type::Double;
        QTest::newRow("double -inf") << QVariant(-std::numeric_limits<double>::infinity())
                                     << UserDefaults::Type::Double;
        QTest::newRow("string") << QVariant(u"Météo · “été” 🌤"_s) << UserDefaults::Type::String;
        QTest::newRow("string of digits") << QVariant(u"42"_s) << UserDefaults::Type::String;
        QTest::newRow("data") << QVariant(QByteArray("\x00\xff{\"json\"}", 10)) << UserDefaults::Type::Data;
        QTest::newRow("array mixed")
            << QVariant(QVariantList{u"a"_s, true, QVariant::fromValue(qint64(1)), 1.0, QVariantList{}})
            << UserDefaults::Type::Array;
        QTest::newRow("map nested")
            << QVariant(QVariantMap{{u"id"_s, QVariant::fromValue(qint64(7))},
                                    {u"inner"_s, QVariantMap{{u"blob"_s, QByteArray("x")}}}})
            << UserDefaults::Type::Map;
    }

    void valuesKeepTheirTypeAcrossReload()
    {
        QFETCH(QVariant, value);
        QFETCH(UserDefaults::Type, type);
        {
            UserDefaults defaults(m_dir->path());
            QVERIFY(defaults.setValue(u"k"_s, value));
        }
        UserDefaults reloaded(m_dir->path());
        QCOMPARE(reloaded.type(u"k"_s), type);
        const QVariant back = reloaded.value(u"k"_s);
        QCOMPARE(back.typeId(), value.typeId());
        if (type == UserDefaults::Type::Double && std::isnan(value.toDouble()))
            QVERIFY(std::isnan(back.toDouble()));
        else
            QCOMPARE(back, value);
    }

    // Strict readers answer only for their own type; the numeric ones take
    // any number that converts exactly.
    void readersKeepTypesApart_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("exactBool");
        QTest::addColumn<QVariant>("exactInt");
        QTest::addColumn<QVariant>("exactDouble");

        const QVariant none;
        auto i = [](qint64 n) { return QVariant::fromValue(n); };
        QTest::newRow("true") << QVariant(true) << QVariant(true) << i(1) << QVariant(1.0);
        QTest::newRow("int 0") << i(0) << QVariant(false) << i(0) << QVariant(0.0);
        QTest::newRow("int 2") << i(2) << none << i(2) << QVariant(2.0);
        QTest::newRow("int beyond 2^53") << i((qint64(1) << 53) + 1) << none << i((qint64(1) << 53) + 1) << none;
        QTest::newRow("double 1.0") << QVariant(1.0) << QVariant(true) << i(1) << QVariant(1.0);
        QTest::newRow("double 3.5") << QVariant(3.5) << none << none << QVariant(3.5);
        QTest::newRow("double 1e300") << QVariant(1e300) << none << none << QVariant(1e300);
        QTest::newRow("double 2^63") << QVariant(9223372036854775808.0) << none << none
                                     << QVariant(9223372036854775808.0);
        QTest::newRow("string 1") << QVariant(u"1"_s) << none << none << none;
        QTest::newRow("data") << QVariant(QByteArray("1")) << none << none << none;
        QTest::newRow("array") << QVariant(QVariantList{true}) << none << none << none;
    }

    void readersKeepTypesApart()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, exactBool);
        QFETCH(QVariant, exactInt);
        QFETCH(QVariant, exactDouble);

        UserDefaults defaults(m_dir->path());
        QVERIFY(defaults.setValue(u"k"_s, stored));
        auto asVariant = [](auto optional) { return optional ? QVariant::fromValue(*optional) : QVariant(); };
        QCOMPARE(asVariant(defaults.exactBool(u"k"_s)), exactBool);
        QCOMPARE(asVariant(defaults.exactInt(u"k"_s)), exactInt);
        QCOMPARE(asVariant(defaults.exactDouble(u"k"_s)), exactDouble);

        QCOMPARE(defaults.boolValue(u"k"_s).has_value(), stored.typeId() == QMetaType::Bool);
        QCOMPARE(defaults.intValue(u"k"_s).has_value(), stored.typeId() == QMetaType::LongLong);
        QCOMPARE(defaults.doubleValue(u"k"_s).has_value(), stored.typeId() == QMetaType::Double);
        QCOMPARE(defaults.stringValue(u"k"_s).has_value(), stored.typeId() == QMetaType::QString);
        QCOMPARE(defaults.dataValue(u"k"_s).has_value(), stored.typeId() == QMetaType::QByteArray);
        QCOMPARE(defaults.arrayValue(u"k"_s).has_value(), stored.typeId() == QMetaType::QVariantList);
        QVERIFY(!defaults.exactBool(u"missing"_s));
        QVERIFY(!defaults.stringValue(u"missing"_s));
    }

    void stringListOnlyFromAnArrayOfStrings()
    {
        UserDefaults defaults(m_dir->path());
        defaults.setStringList(u"names"_s, {u"a"_s, u"b"_s});
        defaults.setArray(u"mixed"_s, {u"a"_s, 1.0});
        defaults.setArray(u"empty"_s, {});
        QCOMPARE(defaults.stringListValue(u"names"_s), QStringList({u"a"_s, u"b"_s}));
        QVERIFY(!defaults.stringListValue(u"mixed"_s));
        QCOMPARE(defaults.stringListValue(u"empty"_s), QStringList());
    }

    void changedOnlyForRealChanges()
    {
        UserDefaults defaults(m_dir->path());
        QSignalSpy spy(&defaults, &UserDefaults::changed);
        defaults.setInt(u"n"_s, 1);
        defaults.setInt(u"n"_s, 1);
        QCOMPARE(spy.count(), 1);
        // Same number, other type: a change (true is not 1 here).
        defaults.setBool(u"n"_s, true);
        QCOMPARE(spy.count(), 2);
        defaults.remove(u"n"_s);
        defaults.remove(u"n"_s);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(2).at(0).toString(), u"n"_s);
        QVERIFY(!defaults.contains(u"n"_s));
    }

    // A burst of changes is written once, a moment after the first; flush()
    // and the end of the store write at once; no change is lost.
    void changesAreWrittenTogether()
    {
        ManualClock clock;
        clock.install();
        const QString path = m_dir->filePath(u"defaults.json"_s);
        auto onDisk = [&] { return UserDefaults(m_dir->path()).stringValue(u"focusTask"_s); };
        {
            UserDefaults defaults(m_dir->path());
            for (const QString &text : {u"é"_s, u"éc"_s, u"écrire"_s})
                defaults.setString(u"focusTask"_s, text);
            QVERIFY(defaults.hasPendingWrite());
            QVERIFY(!QFile::exists(path));
            clock.advance(UserDefaults::writeDelay - std::chrono::milliseconds(1));
            QVERIFY(!QFile::exists(path));
            clock.advance(std::chrono::milliseconds(1));
            QCOMPARE(onDisk(), u"écrire"_s);
            QVERIFY(!defaults.hasPendingWrite());

            defaults.setString(u"focusTask"_s, u"lire"_s);
            defaults.flush();
            QCOMPARE(onDisk(), u"lire"_s);

            defaults.remove(u"focusTask"_s);
            defaults.setInt(u"seekInterval"_s, 30);
        }
        // Written by the store's end, before any delay passed.
        QCOMPARE(onDisk(), std::nullopt);
        QCOMPARE(UserDefaults(m_dir->path()).intValue(u"seekInterval"_s), 30);
    }

    // The file names the user's files and the shelf's private copies: it
    // is the user's alone, also when an older one was readable by others.
    void fileIsPrivate()
    {
        const QString path = m_dir->filePath(u"defaults.json"_s);
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
        {
            UserDefaults defaults(m_dir->path());
            defaults.setString(u"k"_s, u"v"_s);
            defaults.flush();
        }
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFile::permissions(path) & (owner | others), owner);

        QVERIFY(QFile::setPermissions(path, owner | QFile::ReadGroup | QFile::ReadOther));
        {
            UserDefaults defaults(m_dir->path());
            defaults.setString(u"k"_s, u"w"_s);
            defaults.flush();
        }
        QCOMPARE(UserDefaults(m_dir->path()).stringValue(u"k"_s), u"w"_s);
        QCOMPARE(QFile::permissions(path) & (owner | others), owner);
    }

    // A value that cannot be read is left out (its setting reads as its
    // default), kept in the file as it was, and replaced once set again.
    void unreadableValueReadsAsAbsent()
    {
        const QString path = m_dir->filePath(u"defaults.json"_s);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"orvoDefaults": 1, "values": {
                "haptics": false, "step": {"int": 1.5}, "seekInterval": {"int": 30},
                "names": {"array": [{"string": "a"}, 3]}}})");
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"réglage illisible sous « haptics »"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"réglage illisible sous « step »"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"réglage illisible sous « names »"_s));
        {
            UserDefaults defaults(m_dir->path());
            QCOMPARE(defaults.keys(), QStringList({u"seekInterval"_s}));
            QCOMPARE(defaults.intValue(u"seekInterval"_s), 30);
            QVERIFY(!defaults.contains(u"haptics"_s));
            QVERIFY(QDir(m_dir->path()).entryList({u"defaults.json.damaged-*"_s}, QDir::Files).isEmpty());

            defaults.setBool(u"onboarded"_s, true);
            defaults.setBool(u"haptics"_s, true);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object().value(u"values"_s).toObject();
        QCOMPARE(values.value(u"step"_s).toObject().value(u"int"_s).toDouble(), 1.5);
        QCOMPARE(values.value(u"haptics"_s).toObject().value(u"bool"_s), QJsonValue(true));
        QCOMPARE(values.value(u"onboarded"_s).toObject().value(u"bool"_s), QJsonValue(true));
        QCOMPARE(values.value(u"names"_s).toObject().value(u"array"_s).toArray().size(), 2);
    }

    // Another program's edit of the file is taken in, not written away;
    // changes of ours not yet written keep their value.
    void outsideEditIsTakenIn()
    {
        ManualClock clock;
        clock.install();
        UserDefaults running(m_dir->path());
        running.setBool(u"demoMode"_s, false);
        running.setInt(u"seekInterval"_s, 15);
        running.flush();
        {
            UserDefaults editor(m_dir->path());
            editor.setBool(u"demoMode"_s, true);
            editor.setInt(u"seekInterval"_s, 45);
            editor.setString(u"cityName"_s, u"Lyon"_s);
        }
        running.setInt(u"seekInterval"_s, 30); // not written yet
        QSignalSpy changed(&running, &UserDefaults::changed);
        QSignalSpy outside(&running, &UserDefaults::changedOutside);
        running.takeOutsideEdit();
        QCOMPARE(running.boolValue(u"demoMode"_s), true);
        QCOMPARE(running.stringValue(u"cityName"_s), u"Lyon"_s);
        QCOMPARE(running.intValue(u"seekInterval"_s), 30);
        QCOMPARE(outside.count(), 1);
        QStringList keys = outside.at(0).at(0).toStringList();
        keys.sort();
        QCOMPARE(keys, QStringList({u"cityName"_s, u"demoMode"_s}));
        QCOMPARE(changed.count(), 2);

        // The next write keeps the edit and adds ours.
        clock.advance(UserDefaults::writeDelay);
        UserDefaults after(m_dir->path());
        QCOMPARE(after.boolValue(u"demoMode"_s), true);
        QCOMPARE(after.intValue(u"seekInterval"_s), 30);
        // Our own write is no outside edit.
        running.takeOutsideEdit();
        QCOMPARE(outside.count(), 1);
    }

    // The store notices the edit by itself.
    void outsideEditIsNoticed()
    {
        UserDefaults running(m_dir->path());
        running.setBool(u"demoMode"_s, false);
        running.flush();
        QSignalSpy outside(&running, &UserDefaults::changedOutside);
        {
            UserDefaults editor(m_dir->path());
            editor.setBool(u"demoMode"_s, true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(running.boolValue(u"demoMode"_s) == true, 10000);
        QCOMPARE(outside.count(), 1);
    }

    void unsupportedValueIsRefused()
    {
        UserDefaults defaults(m_dir->path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"type non pris en charge"_s));
        QVERIFY(!defaults.setValue(u"k"_s, QVariant(QPointF(1, 2))));
        QVERIFY(!defaults.contains(u"k"_s));
    }

    void damagedFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("truncated json") << QByteArray("{\"orvoDefaults\": 1, \"values\": {\"a\"");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("foreign json") << QByteArray("{\"hoverDelay\": 0.5}");
        QTest::newRow("values not a map") << QByteArray("{\"orvoDefaults\": 1, \"values\": [1]}");
    }

    void damagedFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        const QString path = m_dir->filePath(u"defaults.json"_s);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"réglages illisibles.*mis de côté"_s));
        UserDefaults defaults(m_dir->path());
        QVERIFY(defaults.keys().isEmpty());

        const QStringList aside = QDir(m_dir->path()).entryList({u"defaults.json.damaged-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(m_dir->filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);

        // The store works on: a new file, the old one untouched.
        defaults.setBool(u"onboarded"_s, true);
        defaults.flush();
        QCOMPARE(UserDefaults(m_dir->path()).boolValue(u"onboarded"_s), true);
        QCOMPARE(QDir(m_dir->path()).entryList({u"defaults.json.damaged-*"_s}, QDir::Files), aside);
    }

    void reloadReadsTheFileAgain()
    {
        UserDefaults first(m_dir->path());
        UserDefaults second(m_dir->path());
        first.setInt(u"seekInterval"_s, 30);
        first.flush();
        QVERIFY(!second.contains(u"seekInterval"_s));
        QSignalSpy spy(&second, &UserDefaults::changed);
        second.reload();
        QCOMPARE(second.intValue(u"seekInterval"_s), 30);
        QCOMPARE(spy.count(), 1);
    }

private:
    std::optional<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_UserDefaults.moc"

#pragma once

#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QVariantList>

// One python3-dbusmock template running on the test's private session bus.
//
//   DBusMockProcess upower(u"upower"_s, u"org.freedesktop.UPower"_s, R"({"OnBattery": true})");
//   QVERIFY(upower.start());
//   upower.call(u"/org/freedesktop/UPower"_s, DBusMockProcess::mockInterface, u"AddAC"_s, {…});
class DBusMockProcess
{
public:
    static inline const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

    // `parameters` is the template's JSON parameter object, or empty.
    DBusMockProcess(QString templateName, QString busName, QString parameters = {});
    ~DBusMockProcess();

    // Starts the mock and waits (10 s at most) until its name is on the bus.
    bool start();
    // Stops the mock and waits until its name has left the bus.
    void stop();

    // A blocking call to the mock; the reply (or error) message.
    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments = {}) const;
    // org.freedesktop.DBus.Properties.Set, the value wrapped in a variant.
    QDBusMessage setProperty(const QString &path, const QString &interface, const QString &name,
                             const QVariant &value) const;

    const QString &busName() const { return m_busName; }

private:
    QString m_template;
    QString m_busName;
    QString m_parameters;
    QProcess m_process;
};

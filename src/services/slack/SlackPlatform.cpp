#include "SlackPlatform.h"

#include "platform/DBusCall.h"
#include "platform/DesktopApps.h"
#include "platform/DesktopSlackProbe.h"
#include "shared/Log.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

QString SlackPlatform::bundleID()
{
    return u"com.tinyspeck.slackmacgap"_s;
}

QStringList SlackPlatform::desktopIds()
{
    return DesktopApps::slackDesktopIds();
}

std::optional<QString> SlackPlatform::badgeOf(const QVariantMap &properties)
{
    const bool visible = properties.value(u"count-visible"_s).toBool();
    bool ok = false;
    const qint64 count = properties.value(u"count"_s).toLongLong(&ok);
    if (visible && ok && count > 0)
        return QString::number(count);
    if (properties.value(u"urgent"_s).toBool())
        return u"•"_s;
    return std::nullopt;
}

LinuxSlackPlatform::LinuxSlackPlatform(QString procRoot, QObject *parent)
    : QObject(parent)
    , m_procRoot(std::move(procRoot))
{
    QDBusConnection::sessionBus().connect(QString(), QString(), u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s,
                                          this, SLOT(launcherUpdate(QString, QVariantMap)));
}

const QString LinuxSlackPlatform::launcherName = u"com.canonical.Unity"_s;

LinuxSlackPlatform::~LinuxSlackPlatform()
{
    if (!m_hosting)
        return;
    QDBusMessage release = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                          u"org.freedesktop.DBus"_s, u"ReleaseName"_s);
    release << launcherName;
    QDBusConnection::sessionBus().send(release);
}

void LinuxSlackPlatform::hostLauncherEntries()
{
    if (m_hosting)
        return;
    m_hosting = true;
    // org.freedesktop.DBus.RequestName's flags.
    constexpr uint allowReplacement = 0x1;
    QDBusMessage request = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                          u"org.freedesktop.DBus"_s, u"RequestName"_s);
    request << launcherName << allowReplacement;
    DBusCall::send(QDBusConnection::sessionBus(), request, this, [](const QDBusMessage &reply) {
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qCInfo(lcServices) << "slack: no launcher name:" << reply.errorMessage();
            return;
        }
        // 1: the owner now; 2: queued behind a dock.
        const uint result = reply.arguments().value(0).toUInt();
        qCInfo(lcServices) << (result == 2 ? "slack: a dock hosts the launcher entries"
                                           : "slack: hosting the launcher entries");
    });
}

void LinuxSlackPlatform::launcherUpdate(const QString &appUri, const QVariantMap &properties)
{
    QString id = appUri;
    id.remove(u"application://"_s);
    if (!desktopIds().contains(id))
        return;
    // A launcher entry sends only what changed: keep the last count.
    for (auto it = properties.begin(); it != properties.end(); ++it)
        m_launcher.insert(it.key(), it.value());
    m_badge = badgeOf(m_launcher);
}

std::optional<QString> LinuxSlackPlatform::location() const
{
    for (const QString &dir : DesktopApps::applicationDirs())
        for (const QString &id : desktopIds())
            if (QFileInfo::exists(dir + u'/' + id))
                return dir + u'/' + id;
    return std::nullopt;
}

bool LinuxSlackPlatform::isRunning() const
{
    const QStringList pids = QDir(m_procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        if (pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        QFile comm(m_procRoot + u'/' + pid + u"/comm"_s);
        if (comm.open(QIODevice::ReadOnly) && comm.readLine(64).trimmed() == "slack")
            return true;
    }
    return false;
}

void LinuxSlackPlatform::icon(const QString &location, IconDone done)
{
    DesktopSlackProbe::loadIcon(location, this, std::move(done));
}

void LinuxSlackPlatform::open(const QString &location)
{
    if (!QProcess::startDetached(u"gio"_s, {u"launch"_s, location}))
        qCInfo(lcServices).noquote() << u"Slack ne s’ouvre pas : gio introuvable"_s;
}

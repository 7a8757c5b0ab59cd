#include "DesktopApps.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace DesktopApps {

QStringList applicationDirs()
{
    const QString home = QDir::homePath();
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = home + u"/.local/share"_s;
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = u"/usr/local/share:/usr/share"_s;

    QStringList roots{dataHome};
    roots += dataDirs.split(u':', Qt::SkipEmptyParts);
    roots += dataHome + u"/flatpak/exports/share"_s;
    roots += u"/var/lib/flatpak/exports/share"_s;

    QStringList dirs;
    for (const QString &root : std::as_const(roots)) {
        const QString dir = QDir::cleanPath(root + u"/applications"_s);
        if (!dirs.contains(dir))
            dirs.append(dir);
    }
    dirs.append(u"/var/lib/snapd/desktop/applications"_s);
    return dirs;
}

bool isInstalled(const QStringList &desktopIds, const QStringList &dirs)
{
    for (const QString &dir : dirs) {
        for (const QString &id : desktopIds) {
            if (QFileInfo(QDir(dir).filePath(id)).isFile())
                return true;
        }
    }
    return false;
}

QStringList slackDesktopIds()
{
    return {u"slack.desktop"_s, u"com.slack.Slack.desktop"_s, u"slack_slack.desktop"_s};
}

} // namespace DesktopApps

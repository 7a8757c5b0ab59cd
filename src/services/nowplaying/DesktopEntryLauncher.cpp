#include "DesktopEntryLauncher.h"

#include "platform/DesktopApps.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace DesktopEntryLauncher {

QString find(const QStringList &desktopIds)
{
    for (const QString &dir : DesktopApps::applicationDirs()) {
        for (const QString &id : desktopIds) {
            const QString path = dir + u'/' + id;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

QStringList execArguments(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool hasToken = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == u'\\' && i + 1 < exec.size()) {
                current += exec.at(++i);
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == u'"') {
            inQuotes = true;
            hasToken = true;
        } else if (c == u' ' || c == u'\t') {
            if (hasToken)
                arguments.append(current);
            current.clear();
            hasToken = false;
        } else if (c == u'%' && i + 1 < exec.size()) {
            const QChar code = exec.at(++i);
            if (code == u'%') {
                current += u'%';
                hasToken = true;
            } // every other field code stands for nothing here
        } else {
            current += c;
            hasToken = true;
        }
    }
    if (inQuotes)
        return {};
    if (hasToken)
        arguments.append(current);
    return arguments;
}

bool launch(const QString &entryPath)
{
    QFile file(entryPath);
    if (entryPath.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inEntry = false;
    QString exec;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == u"[Desktop Entry]";
            continue;
        }
        if (inEntry && line.startsWith(u"Exec=")) {
            exec = line.mid(5);
            break;
        }
    }
    QStringList arguments = execArguments(exec);
    if (arguments.isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments);
}

QStringList musicDesktopIds()
{
    return {QStringLiteral("org.gnome.Rhythmbox3.desktop"), QStringLiteral("rhythmbox.desktop")};
}

QStringList spotifyDesktopIds()
{
    return {QStringLiteral("spotify.desktop"), QStringLiteral("com.spotify.Client.desktop"),
            QStringLiteral("spotify_spotify.desktop")};
}

} // namespace DesktopEntryLauncher

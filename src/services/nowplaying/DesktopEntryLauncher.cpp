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

QString unescapeValue(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar code = value.at(++i);
        if (code == u's')
            text += u' ';
        else if (code == u'n')
            text += u'\n';
        else if (code == u't')
            text += u'\t';
        else if (code == u'r')
            text += u'\r';
        else if (code == u'\\')
            text += u'\\';
        else { // not an escape of string values: left for the Exec rules
            text += c;
            text += code;
        }
    }
    return text;
}

QStringList execArguments(const QString &exec)
{
    // A string value first (its own escapes undone), then an Exec line.
    const QString line = unescapeValue(exec);
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool hasToken = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'%' && i + 1 < line.size()) {
            // Field codes, inside quotes too: "%%" is a percent sign, every
            // other code stands for nothing here.
            if (line.at(++i) == u'%') {
                current += u'%';
                hasToken = true;
            }
            continue;
        }
        if (inQuotes) {
            if (c == u'\\' && i + 1 < line.size()) {
                current += line.at(++i);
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

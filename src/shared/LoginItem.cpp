#include "LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Quotes `program` for the Exec key: inside double quotes, `"`, `` ` ``, `$`
// and `\` are escaped with a backslash; then the value's own escaping doubles
// every backslash, and `%` is written `%%` (it starts field codes).
QString execValue(const QString &program)
{
    QString quoted;
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    quoted.replace(u"\\"_s, u"\\\\"_s);
    quoted.replace(u"%"_s, u"%%"_s);
    return quoted;
}

} // namespace

LoginItem::LoginItem(const QString &autostartDirectory, const QString &program)
    : m_directory(autostartDirectory)
    , m_program(program)
{
}

QString LoginItem::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart"_s;
}

QString LoginItem::defaultProgram()
{
    return QCoreApplication::applicationFilePath();
}

QString LoginItem::fileName()
{
    return u"com.orvo.island.desktop"_s;
}

QString LoginItem::filePath() const
{
    return QDir(m_directory).filePath(fileName());
}

bool LoginItem::isEnabled() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "Hidden" && value == "true")
            return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            return false;
    }
    return true;
}

QByteArray LoginItem::desktopEntry(const QString &program)
{
    QString entry = u"[Desktop Entry]\n"
                    u"Type=Application\n"
                    u"Name=Veyra\n"
                    u"Exec="_s
        + execValue(program)
        + u"\n"
          u"Icon=com.orvo.island\n"
          u"Terminal=false\n"
          u"NoDisplay=true\n"
          u"X-GNOME-Autostart-enabled=true\n"_s;
    return entry.toUtf8();
}

bool LoginItem::setEnabled(bool enabled, QString *error)
{
    if (!enabled) {
        QFile file(filePath());
        if (!file.exists() || file.remove())
            return true;
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!QDir().mkpath(m_directory)) {
        if (error)
            *error = u"dossier impossible à créer : "_s + m_directory;
        return false;
    }
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(desktopEntry(m_program)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

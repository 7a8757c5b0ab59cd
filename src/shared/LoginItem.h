#pragma once

#include <QString>

// Starting Orvo at login, as an XDG autostart entry:
// `$XDG_CONFIG_HOME/autostart/com.orvo.island.desktop`.
//
// The entry counts as enabled when the file exists and the desktop does not
// skip it (no `Hidden=true`, no `X-GNOME-Autostart-enabled=false`): a user
// who switched it off in the desktop's own settings reads as disabled.
class LoginItem
{
public:
    // The item in `autostartDirectory`, starting `program`.
    explicit LoginItem(const QString &autostartDirectory = defaultDirectory(),
                       const QString &program = defaultProgram());

    // `$XDG_CONFIG_HOME/autostart` (QStandardPaths::GenericConfigLocation).
    static QString defaultDirectory();
    // The running executable.
    static QString defaultProgram();
    // "com.orvo.island.desktop"
    static QString fileName();

    QString filePath() const;
    bool isEnabled() const;

    // Writes (atomically) or removes the entry. On failure returns false and
    // puts a short French description in `error`.
    bool setEnabled(bool enabled, QString *error = nullptr);

    // The desktop entry written for `program`.
    static QByteArray desktopEntry(const QString &program);

private:
    QString m_directory;
    QString m_program;
};

#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// What the Slack service asks of the desktop: where Slack's desktop entry
// is, whether Slack runs, its icon, opening it, and the unread badge it
// shows in the launcher.
class SlackPlatform
{
public:
    virtual ~SlackPlatform() = default;

    // The path of Slack's desktop entry; none when Slack is not installed.
    virtual std::optional<QString> location() const = 0;
    // Whether a Slack process runs now.
    virtual bool isRunning() const = 0;
    // The icon Slack's desktop entry names; `done` once, on the main thread
    // (a null image when there is none). Never decoded on the main thread.
    using IconDone = std::function<void(const QImage &icon)>;
    virtual void icon(const QString &location, IconDone done) = 0;
    virtual void open(const QString &location) = 0;
    // The badge Slack last showed in the launcher: a count, "•" for unread
    // messages without a count, none when it shows nothing.
    virtual std::optional<QString> badge() const = 0;

    // The identifier Slack's notifications are filed under in the store.
    static QString bundleID();
    // The names of Slack's desktop entry (Debian package, Flatpak, Snap).
    static QStringList desktopIds();
    // The badge of a launcher entry's properties (count, count-visible,
    // urgent).
    static std::optional<QString> badgeOf(const QVariantMap &properties);
};

// The desktop's answers: desktop entries in the XDG data folders, processes
// under /proc (or another root), the icon theme, `gio launch`, and the
// com.canonical.Unity.LauncherEntry signals on the session bus.
class LinuxSlackPlatform final : public QObject, public SlackPlatform
{
    Q_OBJECT

public:
    explicit LinuxSlackPlatform(QString procRoot = QStringLiteral("/proc"), QObject *parent = nullptr);
    // Gives com.canonical.Unity back when it hosts the launcher entries.
    ~LinuxSlackPlatform() override;

    std::optional<QString> location() const override;
    bool isRunning() const override;
    void icon(const QString &location, IconDone done) override;
    void open(const QString &location) override;
    std::optional<QString> badge() const override { return m_badge; }

    // Stands in for a dock: asks for com.canonical.Unity without replacing
    // its owner, queued behind it and giving way to a dock that asks for it
    // later. Applications' launcher entries (libunity) send their badge only
    // while some process owns that name, and send it again when the name
    // gets an owner, so without a dock Slack's badge reaches us all the same.
    void hostLauncherEntries();

    static const QString launcherName;

private slots:
    void launcherUpdate(const QString &appUri, const QVariantMap &properties);

private:
    QString m_procRoot;
    QVariantMap m_launcher;
    std::optional<QString> m_badge;
    bool m_hosting = false;
};

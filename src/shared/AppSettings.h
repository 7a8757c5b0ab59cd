#pragma once

#include "AppSettingsTable.h"
#include "SettingsEnums.h"
#include "SlackProbe.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <type_traits>

class LoginItem;
class UserDefaults;

// Every user choice of the program: one property per row of the table in
// AppSettingsTable.h, read once from the user defaults at creation and
// written back under the property's own name whenever it changes. Every view
// and service observes it.
//
// Reading rules: a boolean, integer or double setting takes the stored number
// when it converts exactly to the setting's type (a boolean only from 0 or 1);
// an enumeration takes the stored case name when it matches exactly; a
// string or list takes the stored string or list of strings; anything else
// (missing key, another type, unknown name) reads as the default. Nothing is
// clamped or validated: the settings window offers the values to choose from.
// A setting's rule (page lists) shapes the value read and assigned.
//
// Setters return at once when the value does not change; otherwise the
// value is stored, written to the user defaults, and the property's own
// signal then `changed()` are emitted.
//
// Main thread only.
class AppSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppSettings is owned by the services container")

#define ORVO_SETTING_PROPERTY(Type, name, Name, fallback, limits, rule, label) \
    Q_PROPERTY(Type name READ name WRITE set##Name NOTIFY name##Changed FINAL)
    ORVO_APP_SETTINGS(ORVO_SETTING_PROPERTY)
#undef ORVO_SETTING_PROPERTY

    // Derived: pageOrder without the disabled pages (never empty).
    Q_PROPERTY(QList<SettingsEnums::IslandPage> enabledPages READ enabledPages NOTIFY enabledPagesChanged FINAL)
    // Whether Orvo starts at login; lives in the autostart folder, not in the
    // user defaults.
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged FINAL)

public:
    // What the first-run rules and the login item look at. Tests give their
    // own; `system()` is the real machine.
    struct Environment {
        // The ".codex" folder is looked for here.
        QString homePath;
        // Whether Slack is installed; without a probe, Slack counts as absent.
        // Shared: an environment is copied, and tests keep the probe to change
        // its answer between two starts.
        std::shared_ptr<SlackProbe> slackProbe;
        // Folder of the autostart entry.
        QString autostartDirectory;
        // Program started at login.
        QString program;

        static Environment system();
        // The probe `system()`'s environment asks, each time it asks. Desktop
        // entries are the platform's to read, so the application sets it at
        // start, before the settings are first read; unset, Slack counts as
        // absent.
        static inline std::shared_ptr<SlackProbe> systemSlackProbe;
    };

    explicit AppSettings(UserDefaults &defaults, Environment environment = Environment::system(),
                         QObject *parent = nullptr);
    ~AppSettings() override;

    // The program's settings on UserDefaults::shared(). Created on first use,
    // never destroyed.
    static AppSettings &shared();

    // One getter and one setter per row of the table (AppSettingsTable.h),
    // `haptics()` and `setHaptics(bool)`: scalars by value, the others by
    // const reference.
    template<typename T>
    using Param = std::conditional_t<std::is_scalar_v<T>, T, const T &>;
#define ORVO_SETTING_ACCESSORS(Type, name, Name, fallback, limits, rule, label) \
    Type name() const { return m_##name; } \
    void set##Name(Param<Type> value);
    ORVO_APP_SETTINGS(ORVO_SETTING_ACCESSORS)
#undef ORVO_SETTING_ACCESSORS

    // pageOrder without the pages of disabledPages, in order; music alone
    // when that leaves nothing (even if music itself is disabled).
    QList<IslandPage> enabledPages() const;

    // Shows or hides one page. Hiding is refused while fewer than two pages
    // are enabled (whichever page is asked for).
    Q_INVOKABLE void setPage(SettingsEnums::IslandPage page, bool enabled);
    // Moves one page within pageOrder by a signed number of places, clamped
    // to the ends.
    Q_INVOKABLE void movePage(SettingsEnums::IslandPage page, int offset);

    bool launchAtLogin() const;
    void setLaunchAtLogin(bool enabled);

    // A row of the table, as the tests and the settings window read it.
    struct Declaration {
        const char *name;
        // The default, with the property's own type.
        QVariant defaultValue;
        std::optional<SettingLimits> limits;
        // The French text of its row in the settings window; empty for a
        // setting no row shows by itself.
        QString label;
    };
    // Every row, in order.
    static const QList<Declaration> &declarations();
    // Every non-empty label by the setting's name: what a pane's texts start
    // from (`presenter.texts.quietHours`).
    static QVariantMap labels();
    // The row of `name`; fails loudly for a name that is not declared.
    static const Declaration &declaration(QStringView name);

    // Helpers shared with the reading rules, public for their tests.
    // Every page once: the given pages in order (repeats dropped), then the
    // missing ones in page order.
    static QList<IslandPage> completePageOrder(const QList<IslandPage> &pages);
    // The pages as a set: each once, in page order.
    static QList<IslandPage> pageSet(const QList<IslandPage> &pages);
    // The pages among `names`, in order, unknown names dropped.
    static QList<IslandPage> pagesNamed(const QStringList &names);
    static QStringList pageNames(const QList<IslandPage> &pages);

Q_SIGNALS:
    // After any property changed.
    void changed();

#define ORVO_SETTING_SIGNAL(Type, name, Name, fallback, limits, rule, label) void name##Changed();
    ORVO_APP_SETTINGS(ORVO_SETTING_SIGNAL)
#undef ORVO_SETTING_SIGNAL
    void enabledPagesChanged();
    void launchAtLoginChanged();

private:
    // Reading at creation, and again after an outside edit of the file.
    void readAll(bool announce);
    // The setting under `key` as the store holds it, shaped by its rule.
    template<typename T, typename Rule>
    T read(const QString &key, const T &fallback) const;
    // Keeps a value read; announces it when reading again.
    template<typename T>
    void take(T &field, const T &value, void (AppSettings::*notify)());
    // The common path of a setter: nothing when the value, once shaped by its
    // rule, is unchanged; otherwise store it, write it under `key`, then
    // announce it.
    template<typename Rule, typename T>
    void assign(T &field, const T &value, const QString &key, void (AppSettings::*notify)());

    UserDefaults &m_defaults;
    Environment m_environment;
    std::unique_ptr<LoginItem> m_loginItem;
    bool m_announce = false;
    bool m_anyTaken = false;

#define ORVO_SETTING_FIELD(Type, name, Name, fallback, limits, rule, label) Type m_##name{};
    ORVO_APP_SETTINGS(ORVO_SETTING_FIELD)
#undef ORVO_SETTING_FIELD
};

#include "AppSettings.h"

#include "Log.h"
#include "LoginItem.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace SettingsEnums;

namespace {

// How each type of setting is kept in the store: what `read` gives nothing
// for (missing key, another type, unknown name) reads as the default.
template<typename T>
struct Codec;

template<>
struct Codec<bool> {
    static std::optional<bool> read(const UserDefaults &d, const QString &key) { return d.exactBool(key); }
    static void write(UserDefaults &d, const QString &key, bool value) { d.setBool(key, value); }
};

template<>
struct Codec<qint64> {
    static std::optional<qint64> read(const UserDefaults &d, const QString &key) { return d.exactInt(key); }
    static void write(UserDefaults &d, const QString &key, qint64 value) { d.setInt(key, value); }
};

template<>
struct Codec<double> {
    static std::optional<double> read(const UserDefaults &d, const QString &key) { return d.exactDouble(key); }
    static void write(UserDefaults &d, const QString &key, double value) { d.setDouble(key, value); }
};

template<>
struct Codec<QString> {
    static std::optional<QString> read(const UserDefaults &d, const QString &key) { return d.stringValue(key); }
    static void write(UserDefaults &d, const QString &key, const QString &value) { d.setString(key, value); }
};

template<>
struct Codec<QStringList> {
    static std::optional<QStringList> read(const UserDefaults &d, const QString &key)
    {
        return d.stringListValue(key);
    }
    static void write(UserDefaults &d, const QString &key, const QStringList &value) { d.setStringList(key, value); }
};

// An enumeration by its case name, which must match exactly.
template<typename E>
    requires std::is_enum_v<E>
struct Codec<E> {
    static std::optional<E> read(const UserDefaults &d, const QString &key)
    {
        const std::optional<QString> name = d.stringValue(key);
        return name ? fromCaseName<E>(*name) : std::nullopt;
    }
    static void write(UserDefaults &d, const QString &key, E value) { d.setString(key, caseName(value)); }
};

// Pages by their case names; unknown names are dropped.
template<>
struct Codec<QList<IslandPage>> {
    static std::optional<QList<IslandPage>> read(const UserDefaults &d, const QString &key)
    {
        const std::optional<QStringList> names = d.stringListValue(key);
        return names ? std::optional(AppSettings::pagesNamed(*names)) : std::nullopt;
    }
    static void write(UserDefaults &d, const QString &key, const QList<IslandPage> &value)
    {
        d.setStringList(key, AppSettings::pageNames(value));
    }
};

// The rules of the table's last column.

// The value as it is; a missing one is the default.
struct Stored {
    template<typename T>
    static T shaped(T value)
    {
        return value;
    }
    template<typename T>
    static T missing(const T &fallback, const AppSettings::Environment &)
    {
        return fallback;
    }
    static constexpr bool shapesEnabledPages = false;
};

// Every page once: the given ones in order, then the missing ones.
struct PageOrder : Stored {
    static QList<IslandPage> shaped(const QList<IslandPage> &pages) { return AppSettings::completePageOrder(pages); }
    static constexpr bool shapesEnabledPages = true;
};

// A set of pages. A stored list of strings, even an empty one, is the set.
// Without one (the first run) codex is hidden when there is no ".codex"
// folder in the home folder, and slack when Slack is not installed. Nothing
// is written back, so this is asked again at each start until the set is
// assigned.
struct HiddenPages {
    static QList<IslandPage> shaped(const QList<IslandPage> &pages) { return AppSettings::pageSet(pages); }
    static QList<IslandPage> missing(const QList<IslandPage> &, const AppSettings::Environment &environment)
    {
        QList<IslandPage> pages;
        if (!QFileInfo::exists(QDir(environment.homePath).filePath(u".codex"_s)))
            pages.append(IslandPage::Codex);
        if (!environment.slackProbe || !environment.slackProbe->slackInstalled())
            pages.append(IslandPage::Slack);
        return pages;
    }
    static constexpr bool shapesEnabledPages = true;
};

template<typename T>
bool same(const T &a, const T &b)
{
    return a == b;
}

bool same(double a, double b)
{
    return a == b ? std::signbit(a) == std::signbit(b) : (std::isnan(a) && std::isnan(b));
}

template<typename T>
QVariant typed(const T &value)
{
    return QVariant::fromValue(value);
}

// Asks the probe the application set, when asked: the settings may be made
// before the application sets it, or read again after it changed.
class SystemSlackProbe final : public SlackProbe
{
public:
    bool slackInstalled() override
    {
        const auto probe = AppSettings::Environment::systemSlackProbe;
        return probe && probe->slackInstalled();
    }
};

} // namespace

AppSettings::Environment AppSettings::Environment::system()
{
    Environment environment;
    environment.homePath = QDir::homePath();
    environment.slackProbe = std::make_shared<SystemSlackProbe>();
    environment.autostartDirectory = LoginItem::defaultDirectory();
    environment.program = LoginItem::defaultProgram();
    return environment;
}

AppSettings::AppSettings(UserDefaults &defaults, Environment environment, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_environment(std::move(environment))
    , m_loginItem(std::make_unique<LoginItem>(m_environment.autostartDirectory, m_environment.program))
{
    readAll(false);
    // An edit of the settings file while the program runs is taken in.
    connect(&m_defaults, &UserDefaults::changedOutside, this, [this] { readAll(true); });
}

// Reads every setting in declaration order; nothing is written back. With
// `announce`, each setting that now reads otherwise is announced.
void AppSettings::readAll(bool announce)
{
    m_announce = announce;
    m_anyTaken = false;
    const QList<IslandPage> enabledBefore = enabledPages();
#define ORVO_SETTING_READ(Type, name, Name, fallback, limits, Rule, label) \
    take(m_##name, read<Type, Rule>(QStringLiteral(#name), fallback), &AppSettings::name##Changed);
    ORVO_APP_SETTINGS(ORVO_SETTING_READ)
#undef ORVO_SETTING_READ

    m_announce = false;
    if (announce && enabledPages() != enabledBefore)
        Q_EMIT enabledPagesChanged();
    if (announce && m_anyTaken)
        Q_EMIT changed();
}

AppSettings::~AppSettings() = default;

AppSettings &AppSettings::shared()
{
    static AppSettings *instance = new AppSettings(UserDefaults::shared());
    return *instance;
}

template<typename T, typename Rule>
T AppSettings::read(const QString &key, const T &fallback) const
{
    if (const std::optional<T> stored = Codec<T>::read(m_defaults, key))
        return Rule::shaped(*stored);
    return Rule::shaped(Rule::missing(fallback, m_environment));
}

template<typename T>
void AppSettings::take(T &field, const T &value, void (AppSettings::*notify)())
{
    if (same(field, value))
        return;
    field = value;
    if (m_announce) {
        m_anyTaken = true;
        Q_EMIT(this->*notify)();
    }
}

template<typename Rule, typename T>
void AppSettings::assign(T &field, const T &value, const QString &key, void (AppSettings::*notify)())
{
    const T shaped = Rule::shaped(value);
    if (same(field, shaped))
        return;
    field = shaped;
    Codec<T>::write(m_defaults, key, field);
    Q_EMIT(this->*notify)();
    if constexpr (Rule::shapesEnabledPages)
        Q_EMIT enabledPagesChanged();
    Q_EMIT changed();
}

#define ORVO_SETTING_SETTER(Type, name, Name, fallback, limits, Rule, label) \
    void AppSettings::set##Name(Param<Type> value) \
    { \
        assign<Rule, Type>(m_##name, value, QStringLiteral(#name), &AppSettings::name##Changed); \
    }
ORVO_APP_SETTINGS(ORVO_SETTING_SETTER)
#undef ORVO_SETTING_SETTER

const QList<AppSettings::Declaration> &AppSettings::declarations()
{
#define ORVO_SETTING_DECLARATION(Type, name, Name, fallback, limits, rule, label) {#name, typed<Type>(fallback), limits, QString::fromUtf16(label)},
    static const QList<Declaration> table{ORVO_APP_SETTINGS(ORVO_SETTING_DECLARATION)};
#undef ORVO_SETTING_DECLARATION
    return table;
}

QVariantMap AppSettings::labels()
{
    QVariantMap labels;
    for (const Declaration &row : declarations()) {
        if (!row.label.isEmpty())
            labels.insert(QString::fromLatin1(row.name), row.label);
    }
    return labels;
}

const AppSettings::Declaration &AppSettings::declaration(QStringView name)
{
    for (const Declaration &row : declarations()) {
        if (name == QLatin1StringView(row.name))
            return row;
    }
    qFatal("AppSettings: no setting is declared as \"%s\"", qPrintable(name.toString()));
}

QList<IslandPage> AppSettings::enabledPages() const
{
    QList<IslandPage> pages;
    for (IslandPage page : m_pageOrder) {
        if (!m_disabledPages.contains(page))
            pages.append(page);
    }
    if (pages.isEmpty())
        pages.append(IslandPage::Music);
    return pages;
}

void AppSettings::setPage(IslandPage page, bool enabled)
{
    QList<IslandPage> disabled = m_disabledPages;
    if (enabled) {
        disabled.removeAll(page);
    } else {
        if (enabledPages().size() < 2)
            return;
        disabled.append(page);
    }
    setDisabledPages(disabled);
}

void AppSettings::movePage(IslandPage page, int offset)
{
    const qsizetype from = m_pageOrder.indexOf(page);
    if (from < 0)
        return;
    const qsizetype last = m_pageOrder.size() - 1;
    const qsizetype to = std::clamp<qint64>(qint64(from) + offset, 0, last);
    if (to == from)
        return;
    QList<IslandPage> order = m_pageOrder;
    order.move(from, to);
    setPageOrder(order);
}

bool AppSettings::launchAtLogin() const
{
    return m_loginItem->isEnabled();
}

void AppSettings::setLaunchAtLogin(bool enabled)
{
    if (launchAtLogin() == enabled)
        return;
    QString error;
    if (!m_loginItem->setEnabled(enabled, &error))
        qCWarning(lcSettings).noquote() << u"ouverture à la connexion : "_s + error;
    // Also after a failure, so a view bound to it reads the real state again.
    Q_EMIT launchAtLoginChanged();
    Q_EMIT changed();
}

QList<IslandPage> AppSettings::completePageOrder(const QList<IslandPage> &pages)
{
    QList<IslandPage> order;
    for (IslandPage page : pages) {
        if (!order.contains(page))
            order.append(page);
    }
    for (IslandPage page : allCases<IslandPage>()) {
        if (!order.contains(page))
            order.append(page);
    }
    return order;
}

QList<IslandPage> AppSettings::pageSet(const QList<IslandPage> &pages)
{
    QList<IslandPage> set;
    for (IslandPage page : allCases<IslandPage>()) {
        if (pages.contains(page))
            set.append(page);
    }
    return set;
}

QList<IslandPage> AppSettings::pagesNamed(const QStringList &names)
{
    QList<IslandPage> pages;
    for (const QString &name : names) {
        if (const auto page = fromCaseName<IslandPage>(name))
            pages.append(*page);
    }
    return pages;
}

QStringList AppSettings::pageNames(const QList<IslandPage> &pages)
{
    QStringList names;
    names.reserve(pages.size());
    for (IslandPage page : pages)
        names.append(caseName(page));
    return names;
}

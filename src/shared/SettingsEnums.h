#pragma once

#include <QList>
#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The closed vocabularies of the settings. Each is stored by its case name
// ("music", "builtIn", "claudeCode"…), which is the enumerator's name with a
// lower-case first letter; the first case is the default. C++ uses them as
// `IslandPage::Music`; QML as `SettingsEnums.IslandPage.Music` (or the
// unscoped `SettingsEnums.Music` where the name is unambiguous).
namespace SettingsEnums {
Q_NAMESPACE
QML_ELEMENT

// The ten pages of the expanded island, in their natural order.
enum class IslandPage { Music, Weather, Calendar, Focus, Sound, Devices, Shelf, Slack, Claude, Codex };
Q_ENUM_NS(IslandPage)

// How the expanded island opens: pointer rest (after hoverDelay) or click.
enum class OpenMode { Hover, Click };
Q_ENUM_NS(OpenMode)

// Which screen carries the island: the built-in one, or the main one.
enum class DisplayChoice { BuiltIn, Main };
Q_ENUM_NS(DisplayChoice)

// Where now-playing information comes from: the helper library first with the
// player scripting as fallback, or the player scripting only.
enum class MusicSource { Automatic, Scripting };
Q_ENUM_NS(MusicSource)

// Weather for the current location or for the chosen city.
enum class WeatherLocationMode { Current, City };
Q_ENUM_NS(WeatherLocationMode)

enum class TemperatureUnit { Celsius, Fahrenheit };
Q_ENUM_NS(TemperatureUnit)

// Where Claude usage limits come from.
enum class ClaudeSource { Off, ClaudeCode, WebSession };
Q_ENUM_NS(ClaudeSource)

// Where Codex usage limits come from.
enum class CodexSource { Off, Chatgpt, LocalLogs };
Q_ENUM_NS(CodexSource)

// The stored name of a case: "music", "builtIn", "localLogs"…
template<typename E>
QString caseName(E value)
{
    const char *key = QMetaEnum::fromType<E>().valueToKey(int(value));
    if (!key)
        return {};
    QString name = QString::fromLatin1(key);
    name[0] = name.at(0).toLower();
    return name;
}

// The case whose stored name is exactly `name` (case-sensitive), if any.
template<typename E>
std::optional<E> fromCaseName(const QString &name)
{
    if (name.isEmpty() || name.at(0) < u'a' || name.at(0) > u'z')
        return std::nullopt;
    for (QChar c : name) {
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z') && !(c >= u'0' && c <= u'9'))
            return std::nullopt;
    }
    QString key = name;
    key[0] = key.at(0).toUpper();
    bool ok = false;
    const int value = QMetaEnum::fromType<E>().keyToValue(key.toLatin1().constData(), &ok);
    if (!ok)
        return std::nullopt;
    return E(value);
}

// Every case, in declaration order; the first one is the default.
template<typename E>
QList<E> allCases()
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    QList<E> cases;
    cases.reserve(meta.keyCount());
    for (int i = 0; i < meta.keyCount(); ++i)
        cases.append(E(meta.value(i)));
    return cases;
}

} // namespace SettingsEnums

using SettingsEnums::ClaudeSource;
using SettingsEnums::CodexSource;
using SettingsEnums::DisplayChoice;
using SettingsEnums::IslandPage;
using SettingsEnums::MusicSource;
using SettingsEnums::OpenMode;
using SettingsEnums::TemperatureUnit;
using SettingsEnums::WeatherLocationMode;

// qHash for QSet<IslandPage> and friends.
inline size_t qHash(IslandPage page, size_t seed = 0) noexcept
{
    return ::qHash(int(page), seed);
}

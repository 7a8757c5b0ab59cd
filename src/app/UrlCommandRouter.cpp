#include "UrlCommandRouter.h"

#include "app/CaptureFolder.h"
#include "settings/SettingsPane.h"
#include "shared/SettingsEnums.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

struct Parts {
    QString scheme;
    QString authority;
    QString path;
    QString query;
};

std::optional<Parts> split(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    Parts parts;
    parts.scheme = text.left(colon);
    QString rest = text.mid(colon + 1);
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        parts.query = rest.mid(question + 1);
        rest.truncate(question);
    }
    if (rest.startsWith(u"//")) {
        rest.remove(0, 2);
        const qsizetype slash = rest.indexOf(u'/');
        parts.authority = slash >= 0 ? rest.left(slash) : rest;
        rest = slash >= 0 ? rest.mid(slash) : QString();
    }
    parts.path = rest;
    return parts;
}

QString decoded(const QString &word)
{
    return QUrl::fromPercentEncoding(word.toUtf8());
}

void handleFocus(const QString &argument, UrlCommandTarget &target)
{
    if (argument == u"start")
        target.startFocus();
    else if (argument == u"pause")
        target.isFocusPaused() ? target.resumeFocus() : target.pauseFocus();
    else if (argument == u"skip")
        target.skipFocusPhase();
    else if (argument == u"stop")
        target.stopFocus();
    else
        target.expandIsland(QStringLiteral("focus"));
}

} // namespace

std::optional<UrlCommandRouter::Command> UrlCommandRouter::parse(const QString &url)
{
    const auto parts = split(url);
    if (!parts || (parts->scheme != u"veyra" && parts->scheme != u"orvo"))
        return std::nullopt;
    QStringList words;
    if (!parts->authority.isEmpty())
        words.append(decoded(parts->authority));
    const auto components = parts->path.split(u'/', Qt::SkipEmptyParts);
    for (const QString &component : components)
        words.append(decoded(component));
    if (words.isEmpty())
        return std::nullopt;
    return Command{words.at(0), words.size() > 1 ? words.at(1) : QString()};
}

std::optional<QString> UrlCommandRouter::queryValue(const QString &url, const QString &key)
{
    const auto parts = split(url);
    if (!parts)
        return std::nullopt;
    const QUrlQuery query(parts->query);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items) {
        if (item.first == key)
            return item.second.isEmpty() ? std::nullopt : std::optional<QString>(item.second);
    }
    return std::nullopt;
}

void UrlCommandRouter::handle(const QString &url, UrlCommandTarget &target)
{
    const auto command = parse(url);
    if (!command)
        return;
    const QString &name = command->name;
    const QString &arg = command->argument;
    if (name == u"open" || name == u"expand") {
        target.expandIsland(pageNames().contains(arg) ? arg : QString());
    } else if (name == u"close" || name == u"collapse") {
        target.collapseIsland();
    } else if (name == u"toggle") {
        if (target.isIslandExpanded())
            target.collapseIsland();
        else
            target.expandIsland(QString());
    } else if (name == u"page") {
        if (pageNames().contains(arg))
            target.selectPage(arg);
    } else if (name == u"next") {
        target.swipe(1);
    } else if (name == u"previous") {
        target.swipe(-1);
    } else if (name == u"settings") {
        target.showSettings(paneNames().contains(arg) ? arg : QString());
    } else if (name == u"focus") {
        handleFocus(arg, target);
    } else if (name == u"demo") {
        if (const auto demo = demoNamed(arg))
            target.showDemo(*demo);
    } else if (name == u"capture") {
        const auto folder = CaptureFolder::prepare(queryValue(url, QStringLiteral("dir")).value_or(QString()));
        if (folder)
            target.capture(*folder);
    }
}

std::optional<Demo> UrlCommandRouter::demoNamed(const QString &name)
{
    static const std::pair<QStringView, Demo> table[] = {
        {u"volume", Demo::Volume},         {u"charging", Demo::Charging}, {u"unplugged", Demo::Unplugged},
        {u"airpods", Demo::AirPods},       {u"claude", Demo::Claude},     {u"codex", Demo::Codex},
        {u"slack", Demo::Slack},           {u"lowbattery", Demo::LowBattery}, {u"drive", Demo::Drive},
    };
    for (const auto &[key, demo] : table) {
        if (name == key)
            return demo;
    }
    return std::nullopt;
}

const QStringList &UrlCommandRouter::pageNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (IslandPage page : SettingsEnums::allCases<IslandPage>())
            list.append(SettingsEnums::caseName(page));
        return list;
    }();
    return names;
}

const QStringList &UrlCommandRouter::paneNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (SettingsPane pane : SettingsPanes::all())
            list.append(SettingsPanes::name(pane));
        return list;
    }();
    return names;
}

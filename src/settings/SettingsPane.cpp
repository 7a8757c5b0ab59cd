#include "SettingsPane.h"

namespace {

struct Row {
    SettingsPane pane;
    QStringView name;
    QStringView title;
    QStringView symbol;
    int r, g, b;
};

const Row rows[] = {
    {SettingsPane::General, u"general", u"Général", u"gearshape.fill", 110, 110, 118},
    {SettingsPane::Connections, u"connections", u"Connexions", u"link", 94, 92, 230},
    {SettingsPane::Island, u"island", u"Île et aperçus", u"capsule.fill", 28, 28, 30},
    {SettingsPane::Music, u"music", u"Musique", u"music.note", 250, 45, 72},
    {SettingsPane::Weather, u"weather", u"Météo", u"cloud.sun.fill", 30, 136, 245},
    {SettingsPane::Calendar, u"calendar", u"Agenda", u"calendar", 255, 59, 48},
    {SettingsPane::Focus, u"focus", u"Flow", u"brain.head.profile", 10, 132, 255},
    {SettingsPane::Sound, u"sound", u"Son", u"speaker.wave.2.fill", 255, 59, 48},
    {SettingsPane::Devices, u"devices", u"Appareils et batterie", u"battery.100percent", 52, 199, 89},
    {SettingsPane::Slack, u"slack", u"Slack", u"bubble.left.and.bubble.right.fill", 74, 21, 75},
    {SettingsPane::Claude, u"claude", u"Claude", u"orvo.claude", 38, 39, 51},
    {SettingsPane::Codex, u"codex", u"Codex (ChatGPT)", u"orvo.codex", 43, 46, 59},
    {SettingsPane::About, u"about", u"À propos", u"info", 110, 110, 118},
};

const Row &row(SettingsPane pane)
{
    return rows[static_cast<int>(pane)];
}

} // namespace

namespace SettingsPanes {

const QList<SettingsPane> &all()
{
    static const QList<SettingsPane> list = [] {
        QList<SettingsPane> l;
        for (const Row &r : rows)
            l.append(r.pane);
        return l;
    }();
    return list;
}

QString name(SettingsPane pane)
{
    return row(pane).name.toString();
}

std::optional<SettingsPane> fromName(const QString &name)
{
    for (const Row &r : rows) {
        if (name == r.name)
            return r.pane;
    }
    return std::nullopt;
}

QString title(SettingsPane pane)
{
    return row(pane).title.toString();
}

QString symbol(SettingsPane pane)
{
    return row(pane).symbol.toString();
}

QColor color(SettingsPane pane)
{
    const Row &r = row(pane);
    return QColor(r.r, r.g, r.b);
}

const QList<Section> &sections()
{
    using P = SettingsPane;
    static const QList<Section> list = {
        {QString(), {P::General, P::Connections, P::Island}},
        {QStringLiteral("Activités"), {P::Music, P::Weather, P::Calendar, P::Focus, P::Sound, P::Devices, P::Slack}},
        {QStringLiteral("Limites IA"), {P::Claude, P::Codex}},
        {QString(), {P::About}},
    };
    return list;
}

} // namespace SettingsPanes

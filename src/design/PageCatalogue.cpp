#include "PageCatalogue.h"

#include "design/Color.h"

#include <QJSEngine>

using namespace Qt::StringLiterals;

QString PageCatalogue::title(IslandPage page)
{
    switch (page) {
    case IslandPage::Music:
        return u"Musique"_s;
    case IslandPage::Weather:
        return u"Météo"_s;
    case IslandPage::Calendar:
        return u"Agenda"_s;
    case IslandPage::Focus:
        return u"Flow"_s;
    case IslandPage::Sound:
        return u"Son"_s;
    case IslandPage::Devices:
        return u"Appareils"_s;
    case IslandPage::Shelf:
        return u"Fichiers"_s;
    case IslandPage::Slack:
        return u"Slack"_s;
    case IslandPage::Claude:
        return u"Claude"_s;
    case IslandPage::Codex:
        return u"Codex"_s;
    }
    return {};
}

QString PageCatalogue::symbol(IslandPage page)
{
    switch (page) {
    case IslandPage::Music:
        return u"music.note"_s;
    case IslandPage::Weather:
        return u"cloud.sun.fill"_s;
    case IslandPage::Calendar:
        return u"calendar"_s;
    case IslandPage::Focus:
        return u"brain.head.profile"_s;
    case IslandPage::Sound:
        return u"speaker.wave.2.fill"_s;
    case IslandPage::Devices:
        return u"battery.75percent"_s;
    case IslandPage::Shelf:
        return u"tray.full.fill"_s;
    case IslandPage::Slack:
        return u"bubble.left.and.bubble.right.fill"_s;
    case IslandPage::Claude:
        return u"orvo.claude"_s;
    case IslandPage::Codex:
        return u"orvo.codex"_s;
    }
    return {};
}

QColor PageCatalogue::tint(IslandPage page)
{
    switch (page) {
    case IslandPage::Music:
        return Color::systemPinkDark();
    case IslandPage::Weather:
    case IslandPage::Focus:
    case IslandPage::Shelf:
        return Color::systemBlueDark();
    case IslandPage::Calendar:
        return Color::systemRedDark();
    case IslandPage::Sound:
        return QColor(Qt::white);
    case IslandPage::Devices:
        return Color::systemGreenDark();
    case IslandPage::Slack:
        return Color::slack();
    case IslandPage::Claude:
        return Color::claude();
    case IslandPage::Codex:
        return Color::codex();
    }
    return {};
}

PageCatalogue *PageCatalogue::instance()
{
    static auto *catalogue = new PageCatalogue;
    return catalogue;
}

PageCatalogue *PageCatalogue::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

#include "IslandPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "design/PageCatalogue.h"
#include "services/shelf/ShelfService.h"
#include "settings/SettingsPane.h"
#include "settings/panes/Watched.h"
#include "shared/AppSettings.h"

using namespace Qt::StringLiterals;

IslandPanePresenter::IslandPanePresenter(QObject *parent)
    : QObject(parent)
{
}

void IslandPanePresenter::setSettings(AppSettings *settings)
{
    if (!Watched::replace(this, m_settings, settings))
        return;
    if (settings) {
        connect(settings, &AppSettings::pageOrderChanged, this, &IslandPanePresenter::pagesChanged);
        connect(settings, &AppSettings::disabledPagesChanged, this, &IslandPanePresenter::pagesChanged);
        connect(settings, &AppSettings::enabledPagesChanged, this, &IslandPanePresenter::previewChanged);
        connect(settings, &AppSettings::selectedPageChanged, this, &IslandPanePresenter::previewChanged);
    }
    emit settingsChanged();
    emit pagesChanged();
    emit previewChanged();
}

void IslandPanePresenter::setShelf(ShelfService *shelf)
{
    if (!Watched::replace(this, m_shelf, shelf))
        return;
    if (shelf)
        connect(shelf, &ShelfService::itemsChanged, this, &IslandPanePresenter::shelfItemsChanged);
    emit shelfChanged();
    emit shelfItemsChanged();
}

QVariantMap IslandPanePresenter::texts()
{
    return PaneTexts::with({
        {u"header"_s,
         u"Choisissez les pages de l'île, leur ordre, et l'aperçu affiché autour de l'encoche. "
         u"Balayez à deux doigts sur l'île pour passer de l'une à l'autre."_s},
        {u"pages"_s, u"Pages"_s},
        {u"moveUp"_s, u"Monter"_s},
        {u"moveDown"_s, u"Descendre"_s},
        {u"dropZonesHeader"_s, u"Zones de dépôt"_s},
        {u"dropZonesFooter"_s,
         u"L'étagère garde un lien vers vos fichiers (ils ne sont ni copiés ni déplacés) ; "
         u"faites-les glisser hors de l'île pour les déposer ailleurs."_s},
        {u"shelf"_s, u"Étagère"_s},
        {u"clearShelf"_s, u"Vider"_s},
        {u"preview"_s, u"Aperçu dans l'encoche"_s},
        {u"previewPicker"_s, u"Aperçu affiché"_s},
        {u"showPausedCompact"_s, u"Garder la musique en pause dans l'encoche"_s},
    });
}

QColor IslandPanePresenter::pageColor(IslandPage page)
{
    switch (page) {
    case IslandPage::Music: return SettingsPanes::color(SettingsPane::Music);
    case IslandPage::Weather: return SettingsPanes::color(SettingsPane::Weather);
    case IslandPage::Calendar: return SettingsPanes::color(SettingsPane::Calendar);
    case IslandPage::Focus: return SettingsPanes::color(SettingsPane::Focus);
    case IslandPage::Sound: return SettingsPanes::color(SettingsPane::Sound);
    case IslandPage::Devices: return SettingsPanes::color(SettingsPane::Devices);
    case IslandPage::Shelf: return SettingsPanes::color(SettingsPane::Island);
    case IslandPage::Slack: return SettingsPanes::color(SettingsPane::Slack);
    case IslandPage::Claude: return SettingsPanes::color(SettingsPane::Claude);
    case IslandPage::Codex: return SettingsPanes::color(SettingsPane::Codex);
    }
    return {};
}

QVariantList IslandPanePresenter::pages() const
{
    QVariantList rows;
    if (!m_settings)
        return rows;
    const QList<IslandPage> order = m_settings->pageOrder();
    const QList<IslandPage> disabled = m_settings->disabledPages();
    for (qsizetype i = 0; i < order.size(); ++i) {
        const IslandPage page = order[i];
        rows.append(QVariantMap{
            {u"name"_s, SettingsEnums::caseName(page)},
            {u"title"_s, PageCatalogue::title(page)},
            {u"symbol"_s, PageCatalogue::symbol(page)},
            {u"color"_s, pageColor(page)},
            {u"enabled"_s, !disabled.contains(page)},
            {u"canMoveUp"_s, i > 0},
            {u"canMoveDown"_s, i < order.size() - 1},
        });
    }
    return rows;
}

QStringList IslandPanePresenter::previewChoices() const
{
    QStringList titles;
    if (m_settings) {
        for (IslandPage page : m_settings->enabledPages())
            titles.append(PageCatalogue::title(page));
    }
    return titles;
}

int IslandPanePresenter::previewIndex() const
{
    return m_settings ? int(m_settings->enabledPages().indexOf(m_settings->selectedPage())) : -1;
}

void IslandPanePresenter::setPreviewIndex(int index)
{
    if (!m_settings)
        return;
    const QList<IslandPage> enabled = m_settings->enabledPages();
    if (index >= 0 && index < enabled.size())
        m_settings->setSelectedPage(enabled[index]);
}

QString IslandPanePresenter::shelfText(int count)
{
    if (count <= 0)
        return u"Vide"_s;
    return QString::number(count) + u" fichier"_s + (count >= 2 ? u"s"_s : QString());
}

QString IslandPanePresenter::shelfText() const
{
    return shelfText(m_shelf ? m_shelf->count() : 0);
}

bool IslandPanePresenter::shelfClearable() const
{
    return m_shelf && m_shelf->count() > 0;
}

void IslandPanePresenter::move(const QString &page, int offset)
{
    const auto value = SettingsEnums::fromCaseName<IslandPage>(page);
    if (m_settings && value)
        m_settings->movePage(*value, offset);
}

void IslandPanePresenter::setPageEnabled(const QString &page, bool enabled)
{
    const auto value = SettingsEnums::fromCaseName<IslandPage>(page);
    if (m_settings && value)
        m_settings->setPage(*value, enabled);
}

void IslandPanePresenter::clearShelf()
{
    if (m_shelf)
        m_shelf->clear();
}

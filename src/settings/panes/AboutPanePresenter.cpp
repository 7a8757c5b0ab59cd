#include "AboutPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "AppRelauncher.h"
#include "settings/panes/Watched.h"
#include "shared/AppSettings.h"

using namespace Qt::StringLiterals;

AboutPanePresenter::AboutPanePresenter(QObject *parent)
    : QObject(parent)
{
}

void AboutPanePresenter::setSettings(AppSettings *settings)
{
    if (!Watched::replace(this, m_settings, settings))
        return;
    if (settings)
        connect(settings, &AppSettings::demoModeChanged, this, &AboutPanePresenter::demoModeChanged);
    emit settingsChanged();
    emit demoModeChanged();
}

QVariantMap AboutPanePresenter::texts()
{
    return PaneTexts::with({
        {u"taglineLead"_s, u"L'encoche de votre PC,"_s},
        {u"taglineTail"_s, u"enfin vivante."_s},
        {u"privacy"_s, u"Confidentialité"_s},
        {u"demoFooter"_s, u"Remplit l'île avec des exemples pour la découvrir. Veyra redémarre."_s},
        {u"quit"_s, u"Quitter Veyra"_s},
    });
}

QString AboutPanePresenter::version()
{
#ifdef ORVO_VERSION
    const QString built = QStringLiteral(ORVO_VERSION);
#else
    const QString built;
#endif
    return built.isEmpty() ? u"1.0"_s : built;
}

QString AboutPanePresenter::versionText(const QString &version)
{
    return u"Version "_s + (version.isEmpty() ? u"1.0"_s : version);
}

QVariantList AboutPanePresenter::privacy()
{
    auto row = [](const QString &symbol, const QString &title, const QString &detail) {
        return QVariantMap{{u"symbol"_s, symbol}, {u"title"_s, title}, {u"detail"_s, detail}};
    };
    return {
        row(u"lock.fill"_s, u"Aucun compte, aucun suivi"_s, u"tout reste sur ce PC"_s),
        row(u"cloud.sun.fill"_s, u"Météo"_s, weatherHost),
        row(u"sparkle"_s, u"Limites Claude"_s, claudeDomain + u", si activé"_s),
        row(u"terminal"_s, u"Limites Codex"_s, chatgptDomain + u", si activé"_s),
    };
}

bool AboutPanePresenter::demoMode() const
{
    return m_settings && m_settings->demoMode();
}

void AboutPanePresenter::setDemoMode(bool on)
{
    if (!m_settings)
        return;
    m_settings->setDemoMode(on);
    AppRelauncher::shared().relaunch();
}

void AboutPanePresenter::quit()
{
    AppRelauncher::shared().quit();
}

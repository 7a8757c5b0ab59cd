#include "SettingsRouter.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

SettingsRouter::SettingsRouter(QObject *parent)
    : QObject(parent)
{
}

void SettingsRouter::setPane(std::optional<SettingsPane> pane)
{
    if (pane == m_pane)
        return;
    m_pane = pane;
    emit paneChanged();
}

QString SettingsRouter::paneName() const
{
    return SettingsPanes::name(m_pane.value_or(SettingsPane::General));
}

void SettingsRouter::setPaneName(const QString &name)
{
    if (const auto pane = SettingsPanes::fromName(name))
        setPane(pane);
}

QString SettingsRouter::selectedName() const
{
    return m_pane ? SettingsPanes::name(*m_pane) : QString();
}

QString SettingsRouter::title() const
{
    return SettingsPanes::title(m_pane.value_or(SettingsPane::General));
}

QUrl SettingsRouter::paneSource() const
{
    return paneSource(m_pane.value_or(SettingsPane::General));
}

QUrl SettingsRouter::paneSource(SettingsPane pane)
{
    QString name = SettingsPanes::name(pane);
    name[0] = name.at(0).toUpper();
    return QUrl(u"qrc:/Orvo/settings/panes/"_s + name + u"Pane.qml"_s);
}

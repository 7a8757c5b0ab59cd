#pragma once

#include "settings/SettingsPane.h"

#include <QObject>

// Holds the pane selected in the settings window. No pane reads as general.
class SettingsRouter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString paneName READ paneName NOTIFY paneChanged)
public:
    explicit SettingsRouter(QObject *parent = nullptr);

    std::optional<SettingsPane> pane() const { return m_pane; }
    void setPane(std::optional<SettingsPane> pane);
    QString paneName() const;

signals:
    void paneChanged();

private:
    std::optional<SettingsPane> m_pane = SettingsPane::General;
};

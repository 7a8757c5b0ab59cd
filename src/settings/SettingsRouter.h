#pragma once

#include "settings/SettingsPane.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQmlIntegration>

// Holds the pane selected in the settings window. No pane reads as general
// wherever a pane must be shown, but then no sidebar row is highlighted.
class SettingsRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the settings window controller")
    // The pane shown: the selected one, or "general" when none is.
    Q_PROPERTY(QString paneName READ paneName WRITE setPaneName NOTIFY paneChanged)
    // The selected pane as given, empty when the router holds none.
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY paneChanged)
    Q_PROPERTY(QString title READ title NOTIFY paneChanged)
    // The view of the pane shown: its own `<Name>Pane.qml`, or the pending
    // view (its header alone) for a pane that has none yet.
    Q_PROPERTY(QUrl paneSource READ paneSource NOTIFY paneChanged)
public:
    explicit SettingsRouter(QObject *parent = nullptr);

    std::optional<SettingsPane> pane() const { return m_pane; }
    void setPane(std::optional<SettingsPane> pane);

    QString paneName() const;
    // A name that is no pane leaves the selection as it is.
    void setPaneName(const QString &name);
    QString selectedName() const;
    QString title() const;
    QUrl paneSource() const;
    static QUrl paneSource(SettingsPane pane);

signals:
    void paneChanged();

private:
    std::optional<SettingsPane> m_pane = SettingsPane::General;
};

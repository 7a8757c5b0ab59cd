#pragma once

#include "settings/panes/ConnectionRow.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <memory>

class ConnectionOpeners;
class Services;
class SettingsRouter;

// The connections pane: every outside source and permission the island
// leans on, each a row recomputed from the services' published state, with
// the one button that leads to where it is changed. Keeps nothing of its own.
class ConnectionsPanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Services *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(SettingsRouter *router READ router WRITE setRouter NOTIFY routerChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // {name, symbol, color, title, detail, statusText, statusColor, actionTitle}
    Q_PROPERTY(QVariantList serviceRows READ serviceRowValues NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList permissionRows READ permissionRowValues NOTIFY rowsChanged)
    // How many rows each section has, whatever the state.
    Q_PROPERTY(int serviceRowCount READ serviceRowCount CONSTANT)
    Q_PROPERTY(int permissionRowCount READ permissionRowCount CONSTANT)

public:
    explicit ConnectionsPanePresenter(QObject *parent = nullptr);
    ~ConnectionsPanePresenter() override;

    Services *services() const { return m_services; }
    void setServices(Services *services);
    SettingsRouter *router() const { return m_router; }
    void setRouter(SettingsRouter *router);
    // What opens a settings page of the desktop; nullptr restores the
    // desktop's.
    void setOpeners(std::unique_ptr<ConnectionOpeners> openers);

    static QVariantMap texts();
    static int serviceRowCount() { return 6; }
    static int permissionRowCount() { return 6; }

    // Claude, Codex, calendar, Slack, music, weather.
    QList<ConnectionRow> serviceRows() const;
    // Location, Bluetooth, full disk access, notifications, the two players.
    QList<ConnectionRow> permissionRows() const;

    // The pane came on screen: one refresh of the permissions.
    Q_INVOKABLE void appeared();
    // The button of the row `name`, as that row reads now.
    Q_INVOKABLE void activate(const QString &name);
    void perform(const ConnectionAction &action);

signals:
    void servicesChanged();
    void routerChanged();
    void rowsChanged();

private:
    QVariantList serviceRowValues() const;
    QVariantList permissionRowValues() const;

    QPointer<Services> m_services;
    QPointer<SettingsRouter> m_router;
    std::unique_ptr<ConnectionOpeners> m_openers;
};

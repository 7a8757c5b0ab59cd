#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQmlIntegration>

class AppSettings;
class PermissionsCenter;
class SlackService;

// What the Slack pane shows and offers: Slack's state and badge, the four
// island switches, and the way to let the program keep and read Slack's
// notification texts (the store that Orvo records them in).
class SlackPanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(SlackService *slack READ slack WRITE setSlack NOTIFY slackChanged)
    Q_PROPERTY(PermissionsCenter *permissions READ permissions WRITE setPermissions NOTIFY permissionsChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // {text, color} of "Slack".
    Q_PROPERTY(QVariantMap appPill READ appPill NOTIFY changed)
    Q_PROPERTY(QString unreadText READ unreadText NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool banners READ banners WRITE setBanners NOTIFY changed)
    Q_PROPERTY(bool content READ content WRITE setContent NOTIFY changed)
    Q_PROPERTY(bool hidePreview READ hidePreview WRITE setHidePreview NOTIFY changed)
    // {text, color} of the access row.
    Q_PROPERTY(QVariantMap accessPill READ accessPill NOTIFY changed)
    // The numbered steps, while access is not granted.
    Q_PROPERTY(bool stepsShown READ stepsShown NOTIFY changed)
    Q_PROPERTY(QStringList steps READ steps CONSTANT)

public:
    explicit SlackPanePresenter(QObject *parent = nullptr);

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    SlackService *slack() const { return m_slack; }
    void setSlack(SlackService *slack);
    PermissionsCenter *permissions() const { return m_permissions; }
    void setPermissions(PermissionsCenter *permissions);

    static QVariantMap texts();
    // The steps name the folder of the notification store, with the home
    // folder written "~".
    static QStringList steps();
    static QString storeFolder();

    QVariantMap appPill() const;
    QString unreadText() const;
    bool enabled() const;
    void setEnabled(bool on);
    bool banners() const;
    void setBanners(bool on);
    bool content() const;
    void setContent(bool on);
    bool hidePreview() const;
    void setHidePreview(bool on);
    QVariantMap accessPill() const;
    bool stepsShown() const;

    // The pane came on screen, or "Vérifier": one poll.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void check();
    // "Autoriser…": shows the folder of the notification store.
    Q_INVOKABLE void allow();
    // "Relancer Veyra".
    Q_INVOKABLE void relaunch();

signals:
    void settingsChanged();
    void slackChanged();
    void permissionsChanged();
    void changed();

private:
    QPointer<AppSettings> m_settings;
    QPointer<SlackService> m_slack;
    QPointer<PermissionsCenter> m_permissions;
};

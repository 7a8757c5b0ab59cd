#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

class AppSettings;

// What the general pane shows and offers: how the island opens, where it
// lives, the login item and the gesture help. Every write goes straight to
// the settings; the pane keeps nothing of its own.
class GeneralPanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    // Every fixed text of the pane, by role.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    Q_PROPERTY(QStringList openModeChoices READ openModeChoices CONSTANT)
    Q_PROPERTY(int openModeIndex READ openModeIndex WRITE setOpenModeIndex NOTIFY openModeChanged)
    // The delay row exists in hover mode only.
    Q_PROPERTY(bool delayShown READ delayShown NOTIFY openModeChanged)
    Q_PROPERTY(double hoverDelay READ hoverDelay WRITE setHoverDelay NOTIFY hoverDelayChanged)
    Q_PROPERTY(QString delayText READ delayText NOTIFY hoverDelayChanged)
    Q_PROPERTY(QStringList displayChoices READ displayChoices CONSTANT)
    Q_PROPERTY(int displayIndex READ displayIndex WRITE setDisplayIndex NOTIFY displayChanged)
    // The gesture help: {symbol, title, detail} rows.
    Q_PROPERTY(QVariantList gestures READ gestures CONSTANT)

    // The slider's bounds and step, as the settings' table declares them.
    Q_PROPERTY(double delayMinimum READ delayMinimum CONSTANT)
    Q_PROPERTY(double delayMaximum READ delayMaximum CONSTANT)
    Q_PROPERTY(double delayStep READ delayStep CONSTANT)

public:
    static double delayMinimum();
    static double delayMaximum();
    static double delayStep();

    explicit GeneralPanePresenter(QObject *parent = nullptr);

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);

    static QVariantMap texts();
    static QStringList openModeChoices();
    static QStringList displayChoices();
    static QVariantList gestures();

    int openModeIndex() const;
    void setOpenModeIndex(int index);
    bool delayShown() const;
    double hoverDelay() const;
    // Snapped to the nearest step between 0 and the maximum.
    void setHoverDelay(double seconds);
    QString delayText() const { return delayText(hoverDelay()); }
    int displayIndex() const;
    void setDisplayIndex(int index);

    // "0.20 s": two decimals with a decimal point, a space, "s".
    static QString delayText(double seconds);
    static double snapDelay(double seconds);

signals:
    void settingsChanged();
    void openModeChanged();
    void hoverDelayChanged();
    void displayChanged();

private:
    QPointer<AppSettings> m_settings;
};

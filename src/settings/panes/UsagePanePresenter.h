#pragma once

#include "services/usage/ClaudeLimit.h"
#include "services/usage/ClaudeStatus.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

class AppSettings;

// What the Claude and Codex panes share: the source picker, the "Connexion"
// state, the usage rows, the alert rules and the refresh interval. Every
// control writes its setting at once; every property is worked out afresh
// from the settings and the service, and announced through changed().
class UsagePanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the Claude and Codex pane presenters")
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    // The green of the found-tool row.
    Q_PROPERTY(QColor found READ found CONSTANT)
    // The red of failures, refusals and the delete button.
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QStringList sourceChoices READ sourceChoices CONSTANT)
    Q_PROPERTY(int sourceIndex READ sourceIndex WRITE setSourceIndex NOTIFY changed)
    Q_PROPERTY(QStringList stepChoices READ stepChoices CONSTANT)
    Q_PROPERTY(int stepIndex READ stepIndex WRITE setStepIndex NOTIFY changed)
    Q_PROPERTY(QStringList refreshChoices READ refreshChoices CONSTANT)
    Q_PROPERTY(int refreshIndex READ refreshIndex WRITE setRefreshIndex NOTIFY changed)
    Q_PROPERTY(bool alerts READ alerts WRITE setAlerts NOTIFY changed)
    Q_PROPERTY(bool weeklyAlerts READ weeklyAlerts WRITE setWeeklyAlerts NOTIFY changed)
    Q_PROPERTY(bool alertSound READ alertSound WRITE setAlertSound NOTIFY changed)
    Q_PROPERTY(bool systemNotification READ systemNotification WRITE setSystemNotification NOTIFY changed)
    // The "Connexion" row exists while a source is chosen.
    Q_PROPERTY(bool connectionShown READ connectionShown NOTIFY changed)
    // {failed, text, color}: a pill, or the failure message in red.
    Q_PROPERTY(QVariantMap connection READ connection NOTIFY changed)
    Q_PROPERTY(bool usageShown READ usageShown NOTIFY changed)
    // Each row: title, percent, fill (0…1), color, reset (text or empty).
    Q_PROPERTY(QVariantList usageRows READ usageRows NOTIFY changed)

public:
    // The settings one pane binds, as members of AppSettings.
    struct Fields {
        bool (AppSettings::*alerts)() const;
        void (AppSettings::*setAlerts)(bool);
        qint64 (AppSettings::*step)() const;
        void (AppSettings::*setStep)(qint64);
        bool (AppSettings::*weekly)() const;
        void (AppSettings::*setWeekly)(bool);
        bool (AppSettings::*sound)() const;
        void (AppSettings::*setSound)(bool);
        bool (AppSettings::*notification)() const;
        void (AppSettings::*setNotification)(bool);
        qint64 (AppSettings::*refreshMinutes)() const;
        void (AppSettings::*setRefreshMinutes)(qint64);
    };

    // The pills' colours: the standard named colours of a dark window.
    // The texts both usage panes show alike.
    static QVariantMap sharedTexts();

    static QColor green();
    static QColor orange();
    static QColor red();
    static QColor gray();

    // The steps and intervals offered, in picker order, with their labels.
    static const QList<qint64> &steps();
    static QStringList stepChoices();
    static const QList<qint64> &refreshMinuteChoices();
    static QStringList refreshChoices();

    // The "Connexion" state of a service status.
    static QVariantMap connection(const ClaudeStatus &status);
    // Red from 90 % (unrounded), else the brand colour: no orange step here.
    static QColor tint(double utilization, const QColor &brand);
    static QVariantMap usageRow(const QString &title, const ClaudeLimit &limit, const QColor &brand);

    AppSettings *settings() const { return m_settings; }
    QColor found() const { return green(); }
    QColor danger() const { return red(); }

    virtual QVariantMap texts() const = 0;
    virtual QColor brand() const = 0;
    virtual QStringList sourceChoices() const = 0;
    virtual int sourceIndex() const = 0;
    virtual void setSourceIndex(int index) = 0;

    int stepIndex() const;
    void setStepIndex(int index);
    int refreshIndex() const;
    void setRefreshIndex(int index);
    bool alerts() const;
    void setAlerts(bool on);
    bool weeklyAlerts() const;
    void setWeeklyAlerts(bool on);
    bool alertSound() const;
    void setAlertSound(bool on);
    bool systemNotification() const;
    // Switching it on also asks whether notifications can be shown; the
    // answer changes nothing here.
    void setSystemNotification(bool on);

    bool connectionShown() const;
    QVariantMap connection() const;
    bool usageShown() const { return !usageRows().isEmpty(); }
    virtual QVariantList usageRows() const = 0;

    // The pane came on screen: detect the tool again.
    Q_INVOKABLE virtual void appeared() = 0;
    // "Tester": one refresh of the service.
    Q_INVOKABLE virtual void test() = 0;
    // "Tester une alerte".
    Q_INVOKABLE virtual void testAlert() = 0;

signals:
    void changed();

protected:
    explicit UsagePanePresenter(const Fields &fields, QObject *parent = nullptr);

    // Follows `settings` (null: nothing). Subclasses add their service.
    void watchSettings(AppSettings *settings);
    // Whether the chosen source reads limits at all.
    virtual bool sourceOn() const = 0;
    virtual ClaudeStatus status() const = 0;

    QPointer<AppSettings> m_settings;

private:
    Fields m_fields;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQmlIntegration>

class AppSettings;
class FocusService;

// What the focus pane shows and does: the lengths and number of sessions
// with their steppers, the background noise, and the run started or stopped
// from the window. The steppers write the settings at each step; the run
// row follows the focus service.
class FocusPanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(FocusService *focus READ focus WRITE setFocus NOTIFY focusChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // A run is under way (a session or a break).
    Q_PROPERTY(bool running READ running NOTIFY runChanged)
    // "Session 2/3 en cours"; empty while idle.
    Q_PROPERTY(QString runText READ runText NOTIFY runChanged)

public:
    enum Stepper { FocusMinutes, BreakMinutes, FocusSessions };
    Q_ENUM(Stepper)

    struct Range {
        qint64 minimum;
        qint64 maximum;
        qint64 step;
    };

    explicit FocusPanePresenter(QObject *parent = nullptr);

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    FocusService *focus() const { return m_focus; }
    void setFocus(FocusService *focus);

    static QVariantMap texts();
    static Range range(Stepper stepper);

    bool running() const;
    QString runText() const;

    // What the stepper shows at the right of its label: "25 min", "3".
    Q_INVOKABLE static QString valueText(Stepper stepper, qint64 value);
    // One step up (direction > 0) or down from `value`, held in the range.
    Q_INVOKABLE static qint64 stepped(Stepper stepper, qint64 value, int direction);
    // Whether a step that way changes anything.
    Q_INVOKABLE static bool canStep(Stepper stepper, qint64 value, int direction);
    // Steps the setting and stores it.
    Q_INVOKABLE void step(Stepper stepper, int direction);

    // The noise switch: the setting turned over and the noise made to match
    // (the value the switch hands over is not used).
    Q_INVOKABLE void toggleNoise();
    // A new run with the stored session length.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

    // "Session N/T en cours", T at least 1.
    static QString runText(int session, qint64 sessions);

signals:
    void settingsChanged();
    void focusChanged();
    void runChanged();

private:
    qint64 value(Stepper stepper) const;

    QPointer<AppSettings> m_settings;
    QPointer<FocusService> m_focus;
};

#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

// The texts of the focus page, as pure functions; the QML singleton
// `FocusPagePresenter` forwards to them.
class FocusPagePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FocusPagePresenter(QObject *parent = nullptr);

    // "Pause" in a break; otherwise the task without spaces and tabs at its
    // ends, or "Session de concentration" when nothing is left.
    Q_INVOKABLE static QString title(bool isBreak, const QString &task);
    // "HH:mm · s/t" (" · en pause" while held), or "Reprise à HH:mm · s+1/t"
    // in a break; the end is `now` plus `remaining` seconds, `t` the stored
    // session count when above 1, else 1.
    Q_INVOKABLE static QString subtitle(bool isBreak, bool isPaused, int session, double remaining,
                                        qint64 sessionsSetting, const QDateTime &now);
    // The clock now; its arguments are what the caller redraws on (the
    // service's tick and hold), so that a binding reads the clock again.
    Q_INVOKABLE static QDateTime clockAt(const QDateTime &tick, bool isPaused);
    // The plan of a run, settings as stored: "3 × · pause 5 min".
    Q_INVOKABLE static QString plan(qint64 sessions, qint64 breakMinutes);
    // The elapsed time of the phase ("m:ss"), and the time left ("-m:ss").
    Q_INVOKABLE static QString elapsedText(double phaseDuration, double remaining);
    Q_INVOKABLE static QString remainingText(double remaining);
    // Width of the bar's filled part: `width` × progress, at least 5.
    Q_INVOKABLE static qreal fillWidth(qreal width, double progress);
};

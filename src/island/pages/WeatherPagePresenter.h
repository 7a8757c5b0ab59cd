#pragma once

#include "services/weather/WeatherService.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQmlIntegration>

// What the weather page shows, worked out from the weather service: the card
// of the last forecast whatever the status, else the failure with its
// message, else the loading block. Texts are final; the page only draws.
class WeatherPagePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WeatherService *service READ service WRITE setService NOTIFY serviceChanged)
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString place READ place NOTIFY changed)
    Q_PROPERTY(bool isCurrentLocation READ isCurrentLocation NOTIFY changed)
    Q_PROPERTY(QString temperature READ temperature NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString extremes READ extremes NOTIFY changed)
    Q_PROPERTY(QColor gradientStart READ gradientStart NOTIFY changed)
    Q_PROPERTY(QColor gradientEnd READ gradientEnd NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
    // One map per hour: label, symbol, temperature.
    Q_PROPERTY(QVariantList hours READ hours NOTIFY changed)

public:
    // What fills the page: the forecast's card, the failure, or the loading
    // block.
    enum class State { Card, Failed, Loading };
    Q_ENUM(State)

    explicit WeatherPagePresenter(QObject *parent = nullptr);

    WeatherService *service() const { return m_service; }
    void setService(WeatherService *service);

    State state() const;
    QString message() const;
    QString place() const;
    bool isCurrentLocation() const;
    QString temperature() const;
    QString symbol() const;
    QString label() const;
    QString extremes() const;
    QColor gradientStart() const;
    QColor gradientEnd() const;
    QString tooltip() const;
    QVariantList hours() const;

    // A whole number of degrees, halves away from zero: "22°", "-3°", "0°".
    static QString degrees(double temperature);
    // "15 h": the hour of `date` on the machine's clock, without a leading zero.
    static QString hourLabel(const QDateTime &date);

    // The card's double click and the retry button.
    Q_INVOKABLE void refresh();

signals:
    void serviceChanged();
    void changed();

private:
    const WeatherSnapshot *snapshot() const;

    QPointer<WeatherService> m_service;
};

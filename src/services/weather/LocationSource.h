#pragma once

#include <QGeoCoordinate>
#include <QObject>

// One-shot positions of the machine, with the user's permission.
// The weather service asks for one position at a time and times out itself.
class LocationSource : public QObject
{
    Q_OBJECT

public:
    enum class Authorization { NotDetermined, Restricted, Denied, Authorized };

    using QObject::QObject;

    // The permission as the source knows it now.
    virtual Authorization authorization() const = 0;
    // Asks the user (or the system) for permission; the outcome comes as
    // authorizationChanged.
    virtual void requestAuthorization() = 0;
    // Asks for one position: located or failed follows, once.
    virtual void requestLocation() = 0;

signals:
    void authorizationChanged();
    void located(const QGeoCoordinate &coordinate);
    void failed();
};

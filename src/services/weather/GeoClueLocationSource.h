#pragma once

#include "services/weather/LocationSource.h"

class QGeoPositionInfoSource;

// Positions from GeoClue2 through QtPositioning, as the desktop entry
// com.orvo.island (the name GeoClue's agent shows when it asks the user).
// Without GeoClue (no plugin, or no GeoClue2 service on the system bus), or
// once GeoClue refused us, the permission counts as denied; asking for
// permission again lets the next request try.
class GeoClueLocationSource final : public LocationSource
{
    Q_OBJECT

public:
    explicit GeoClueLocationSource(QObject *parent = nullptr);

    Authorization authorization() const override;
    void requestAuthorization() override;
    void requestLocation() override;

private:
    void setRefused(bool refused);
    // Looks (without blocking) for GeoClue2 on the system bus.
    void lookForService();
    void setMissing(bool missing);

    QGeoPositionInfoSource *m_source = nullptr;
    bool m_refused = false;
    bool m_missing = false;
};

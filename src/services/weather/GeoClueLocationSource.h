#pragma once

#include "services/weather/LocationSource.h"

class QGeoPositionInfoSource;

// Positions from GeoClue2 through QtPositioning, as the desktop entry
// com.orvo.island (the name GeoClue's agent shows when it asks the user).
// Without GeoClue, or once GeoClue refused us, the permission counts as
// denied; asking for permission again lets the next request try.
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

    QGeoPositionInfoSource *m_source = nullptr;
    bool m_refused = false;
};

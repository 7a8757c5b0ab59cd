# Positions through GeoClue2 (QtPositioning); forecasts, city search and
# place names over HTTP.
find_package(Qt6 6.4 REQUIRED COMPONENTS Positioning GLOBAL)
list(APPEND ORVO_LIBRARIES Qt6::Positioning)

list(APPEND ORVO_SOURCES
    services/weather/WeatherService.h services/weather/WeatherService.cpp
    services/weather/WeatherSnapshot.h services/weather/WeatherSnapshot.cpp
    services/weather/WeatherHosts.h
    services/weather/WeatherCode.h services/weather/WeatherCode.cpp
    services/weather/WeatherAnswerPool.h services/weather/WeatherAnswerPool.cpp
    services/weather/ForecastAnswer.h services/weather/ForecastAnswer.cpp
    services/weather/ForecastClient.h services/weather/ForecastClient.cpp
    services/weather/CityResult.h services/weather/CityResult.cpp
    services/weather/CitySearchAnswer.h services/weather/CitySearchAnswer.cpp
    services/weather/CitySearch.h services/weather/CitySearch.cpp
    services/weather/LocationSource.h
    services/weather/GeoClueLocationSource.h services/weather/GeoClueLocationSource.cpp
    services/weather/Placemark.h
    services/weather/ReverseGeocoder.h
    services/weather/NominatimGeocoder.h services/weather/NominatimGeocoder.cpp
)

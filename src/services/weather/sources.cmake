list(APPEND ORVO_SOURCES
    services/weather/WeatherService.h services/weather/WeatherService.cpp
    services/weather/WeatherSnapshot.h services/weather/WeatherSnapshot.cpp
)

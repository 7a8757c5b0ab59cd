# The weather's readers of outside answers: the forecast and the city search.
set(weather_dir ${PROJECT_SOURCE_DIR}/src/services/weather)
orvo_add_fuzzer(fuzz_weather_forecast weather_forecast.cpp ${weather_dir}/ForecastAnswer.cpp)
orvo_add_fuzzer(fuzz_weather_cities weather_cities.cpp ${weather_dir}/CitySearchAnswer.cpp
    ${weather_dir}/CityResult.cpp)
foreach(target fuzz_weather_forecast fuzz_weather_cities)
    # The value types' QML registration is not needed to read answers.
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Qml)
endforeach()
# The reverse-geocoding answer (place names). The geocoder's file also sends
# its requests: the network and main-queue code it calls come along.
orvo_add_fuzzer(fuzz_weather_place_name weather_place_name.cpp ${weather_dir}/NominatimGeocoder.cpp
    ${PROJECT_SOURCE_DIR}/src/shared/Network.cpp ${PROJECT_SOURCE_DIR}/src/shared/MainQueue.cpp
    ${PROJECT_SOURCE_DIR}/src/shared/Clock.cpp ${PROJECT_SOURCE_DIR}/src/shared/Log.cpp)
target_include_directories(fuzz_weather_place_name PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_weather_place_name PRIVATE Qt6::Core Qt6::Network Qt6::Positioning)

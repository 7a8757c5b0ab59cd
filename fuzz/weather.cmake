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

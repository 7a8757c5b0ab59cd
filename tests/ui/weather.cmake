# The weather page in its states, rendered offscreen.
orvo_add_test(tst_weatherpage SOURCES weather/tst_WeatherPage.cpp GUI LIBRARIES orvo_viewharness)

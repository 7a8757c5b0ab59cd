# The audio service against a real PulseAudio that the test starts in a
# private runtime folder, with two null sinks.
orvo_add_test(tst_audiopulse SOURCES tst_AudioPulse.cpp)

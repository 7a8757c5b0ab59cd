# The focus noise on a real PulseAudio started by the test.
orvo_add_test(tst_focusnoise SOURCES tst_FocusNoise.cpp GUI)

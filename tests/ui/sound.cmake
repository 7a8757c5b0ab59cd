# The sound page rendered offscreen on a scripted sound server, and its texts.
orvo_add_test(tst_soundpage SOURCES tst_SoundPage.cpp LiveBarsClockTest.h GUI LIBRARIES orvo_viewharness)

# The sound page rendered offscreen on a scripted sound server, and its texts.
orvo_add_test(tst_soundpage SOURCES tst_SoundPage.cpp GUI LIBRARIES orvo_viewharness)

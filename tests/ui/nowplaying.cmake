# The music page rendered offscreen in its states.
orvo_add_test(tst_musicpageview SOURCES tst_MusicPageView.cpp GUI LIBRARIES orvo_viewharness)

# The focus page in its states, rendered offscreen.
orvo_add_test(tst_focuspage SOURCES tst_FocusPage.cpp GUI LIBRARIES orvo_viewharness)

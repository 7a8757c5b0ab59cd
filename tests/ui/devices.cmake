# The devices page in its states, rendered offscreen (PNG under renders/).
orvo_add_test(tst_devicespage SOURCES tst_DevicesPage.cpp GUI LIBRARIES orvo_viewharness)

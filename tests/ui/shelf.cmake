# The drop zones and the shelf page, rendered offscreen.
orvo_add_test(tst_shelfviews SOURCES tst_ShelfViews.cpp GUI LIBRARIES orvo_viewharness)

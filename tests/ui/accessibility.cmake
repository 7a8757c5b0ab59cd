# The island as a screen reader meets it: announced transients, named buttons.
orvo_add_test(tst_islandaccessibility SOURCES tst_IslandAccessibility.cpp GUI LIBRARIES orvo_viewharness)

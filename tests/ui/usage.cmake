# The Claude and Codex pages: their presenters headless, and every display
# rendered offscreen (PNGs under renders/ to look at) with pixel probes.
orvo_add_test(tst_usagepages SOURCES tst_UsagePages.cpp GUI LIBRARIES orvo_viewharness)

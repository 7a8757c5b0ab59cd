# The shelf on a real X server: a file dragged from another program onto the
# shelf card, and a tile dragged out of the island into another program.
orvo_add_x11_test(tst_shelfdragx11 SOURCES tst_ShelfDragX11.cpp X11TestTools.h X11TestTools.cpp
    DragSourceWindow.h DragSourceWindow.cpp)

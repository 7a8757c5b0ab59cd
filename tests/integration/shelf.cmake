# The shelf on a real X server: a file dragged from another program onto the
# shelf card, and a tile dragged out of the island into another program.
orvo_add_x11_test(tst_shelfdragx11 SOURCES tst_ShelfDragX11.cpp X11TestTools.h X11TestTools.cpp
    DragSourceWindow.h DragSourceWindow.cpp)

# The live island with named pipes and an image bomb on its stored shelf:
# it starts, and ends within a second of SIGTERM.
add_test(NAME e2e_shelf_quit
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/shelf_quit.sh $<TARGET_FILE:orvo_app>
                 ${CMAKE_CURRENT_BINARY_DIR}/artifacts-shelf-quit)
set_tests_properties(e2e_shelf_quit PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)

# The scene-graph renderer chosen at start, on a real X server.
orvo_add_x11_test(tst_rendererchoicex11 SOURCES tst_RendererChoiceX11.cpp)

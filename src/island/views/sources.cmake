list(APPEND ORVO_SOURCES
    island/views/IslandShape.h island/views/IslandShape.cpp
)

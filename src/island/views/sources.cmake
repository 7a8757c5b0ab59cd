list(APPEND ORVO_SOURCES
    island/views/IslandShape.h island/views/IslandShape.cpp
    island/views/IslandViewRules.h island/views/IslandViewRules.cpp
    island/views/IslandPageViews.h island/views/IslandPageViews.cpp
)

include(${CMAKE_CURRENT_LIST_DIR}/views/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/pages/sources.cmake)

# pointer, scroll gestures and file drags
list(APPEND ORVO_SOURCES
    island/PointerZones.h island/PointerZones.cpp
    island/ScrollSample.h
    island/ScrollGesture.h island/ScrollGesture.cpp
    island/ScrollGestureClassifier.h island/ScrollGestureClassifier.cpp
    island/PointerTracker.h island/PointerTracker.cpp
    island/IslandPanelInput.h island/IslandPanelInput.cpp
)

# island model, transients and presentation
list(APPEND ORVO_SOURCES
    island/Haptics.h island/Haptics.cpp
    island/NotchGeometry.h
    island/Transient.h island/Transient.cpp
    island/Presentation.h island/Presentation.cpp
    island/IslandModel.h island/IslandModel.cpp
)

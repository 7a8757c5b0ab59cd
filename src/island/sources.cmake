include(${CMAKE_CURRENT_LIST_DIR}/views/sources.cmake)

# pointer, scroll gestures and file drags
list(APPEND ORVO_SOURCES
    island/PointerZones.h island/PointerZones.cpp
    island/ScrollSample.h
    island/ScrollGesture.h island/ScrollGesture.cpp
    island/ScrollGestureClassifier.h island/ScrollGestureClassifier.cpp
    island/PointerTracker.h island/PointerTracker.cpp
)

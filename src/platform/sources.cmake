list(APPEND ORVO_SOURCES
    platform/ScreenPlacement.h platform/ScreenPlacement.cpp
    platform/SingleInstance.h platform/SingleInstance.cpp
)

list(APPEND ORVO_SOURCES
    services/focus/FocusService.h services/focus/FocusService.cpp
)

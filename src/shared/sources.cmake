list(APPEND ORVO_SOURCES
    shared/Clock.h shared/Clock.cpp
    shared/MainQueue.h shared/MainQueue.cpp
    shared/Log.h shared/Log.cpp
    shared/OrvoQml.h shared/OrvoQml.cpp
)

list(APPEND ORVO_SOURCES
    services/nowplaying/NowPlayingItem.h
    services/nowplaying/NowPlayingService.h services/nowplaying/NowPlayingService.cpp
)

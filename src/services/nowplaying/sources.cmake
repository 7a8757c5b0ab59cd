list(APPEND ORVO_SOURCES
    services/nowplaying/NowPlayingItem.h
    services/nowplaying/NowPlayingService.h services/nowplaying/NowPlayingService.cpp
    services/nowplaying/MediaRemotePayload.h services/nowplaying/MediaRemotePayload.cpp
    services/nowplaying/BridgeLineDecoder.h services/nowplaying/BridgeLineDecoder.cpp
    services/nowplaying/MediaRemoteBridge.h services/nowplaying/MediaRemoteBridge.cpp
    services/nowplaying/DesktopEntryLauncher.h services/nowplaying/DesktopEntryLauncher.cpp
    services/nowplaying/ScriptingMusicProvider.h services/nowplaying/ScriptingMusicProvider.cpp
)
# MprisMetadata: the helper's strict reading of what players put on the bus.
list(APPEND ORVO_LIBRARIES orvo_mpris_values)

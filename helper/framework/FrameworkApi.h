#pragma once

#include "framework/NowPlayingFramework.h"

// The now-playing framework's entry points, looked up by name; the ones a
// framework does not export stay null.
struct FrameworkApi
{
    NPGetNowPlayingInfoFn getInfo = nullptr;
    NPRegisterForNotificationsFn registerForNotifications = nullptr;
    NPGetIsPlayingFn isPlaying = nullptr;
    NPGetClientFn getClient = nullptr;
    NPSendCommandFn sendCommand = nullptr;
    NPSetElapsedTimeFn setElapsed = nullptr;
    NPClientGetStringFn clientBundle = nullptr;
    NPClientGetStringFn clientParentBundle = nullptr;
    NPClientGetStringFn clientName = nullptr;

    // `lookUp(name)` returns the symbol's address or null (dlsym,
    // QLibrary::resolve, …).
    template<typename LookUp>
    static FrameworkApi resolve(LookUp lookUp)
    {
        FrameworkApi api;
        api.getInfo = reinterpret_cast<NPGetNowPlayingInfoFn>(lookUp(NP_SYM_GET_INFO));
        api.registerForNotifications = reinterpret_cast<NPRegisterForNotificationsFn>(lookUp(NP_SYM_REGISTER));
        api.isPlaying = reinterpret_cast<NPGetIsPlayingFn>(lookUp(NP_SYM_IS_PLAYING));
        api.getClient = reinterpret_cast<NPGetClientFn>(lookUp(NP_SYM_GET_CLIENT));
        api.sendCommand = reinterpret_cast<NPSendCommandFn>(lookUp(NP_SYM_SEND_COMMAND));
        api.setElapsed = reinterpret_cast<NPSetElapsedTimeFn>(lookUp(NP_SYM_SET_ELAPSED));
        api.clientBundle = reinterpret_cast<NPClientGetStringFn>(lookUp(NP_SYM_CLIENT_BUNDLE));
        api.clientParentBundle = reinterpret_cast<NPClientGetStringFn>(lookUp(NP_SYM_CLIENT_PARENT_BUNDLE));
        api.clientName = reinterpret_cast<NPClientGetStringFn>(lookUp(NP_SYM_CLIENT_NAME));
        return api;
    }

    // Without these two nothing can be read.
    bool hasRequired() const { return getInfo && registerForNotifications; }
};

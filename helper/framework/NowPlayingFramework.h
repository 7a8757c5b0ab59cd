/*
 * The now-playing framework as Tavric sees it: a shared library loaded by path
 * at run time, with nine entry points looked up by name. Two implementations
 * exist: one on MPRIS (every media player on the session bus) and a scripted
 * one for the tests. Everything here is plain C so that any implementation can
 * be written in any language.
 *
 * Threading: every entry point that takes a queue delivers its callback on
 * that queue, never synchronously inside the call. The other entry points
 * may be called from the queue's thread only.
 *
 * Notifications: an implementation announces changes through the process's
 * notification centre (NotificationCentre.h), under the NP_NOTIFICATION_*
 * names below, once NP_SYM_REGISTER has been called.
 */
#ifndef ORVO_NOW_PLAYING_FRAMEWORK_H
#define ORVO_NOW_PLAYING_FRAMEWORK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* File name of the framework, looked up in the folder of libtavric.so. */
#define NP_FRAMEWORK_FILE_NAME "libmediaremote.so"

/* A serial queue of the caller: `async` runs `work(context)` later on the
 * queue's thread. Safe to call from any thread. */
typedef struct NPQueue NPQueue;
struct NPQueue {
    void (*async)(NPQueue *queue, void (*work)(void *context), void *context);
};

/* One value of the now-playing info. */
typedef enum NPValueKind {
    NP_VALUE_STRING = 1,  /* text: UTF-8 bytes, `size` of them, no terminator needed */
    NP_VALUE_INTEGER = 2, /* a whole number */
    NP_VALUE_REAL = 3,    /* a number with a fraction */
    NP_VALUE_DATE = 4,    /* seconds since 1970-01-01 00:00 UTC, with fraction */
    NP_VALUE_DATA = 5,    /* raw bytes, `size` of them */
    NP_VALUE_OTHER = 6    /* anything else; readers ignore it */
} NPValueKind;

typedef struct NPValue {
    NPValueKind kind;
    const char *bytes; /* STRING, DATA */
    size_t size;       /* STRING, DATA */
    int64_t integer;   /* INTEGER */
    double real;       /* REAL, DATE */
} NPValue;

typedef struct NPInfoEntry {
    const char *key; /* NUL-terminated */
    NPValue value;
} NPInfoEntry;

/* The now-playing info: a map from string keys to values. It and everything
 * it points to stay valid only during the callback that receives it. */
typedef struct NPInfo {
    const NPInfoEntry *entries;
    size_t count;
} NPInfo;

/* The now-playing client (the application that plays); opaque, valid only
 * during the callback that receives it. */
typedef struct NPClient NPClient;

typedef void (*NPInfoCallback)(void *context, const NPInfo *info /* NULL: no info */);
typedef void (*NPIsPlayingCallback)(void *context, unsigned char playing);
typedef void (*NPClientCallback)(void *context, NPClient *client /* NULL: none */);

/* The nine entry points. */
typedef void (*NPGetNowPlayingInfoFn)(NPQueue *queue, NPInfoCallback callback, void *context);
typedef void (*NPRegisterForNotificationsFn)(NPQueue *queue);
typedef void (*NPGetIsPlayingFn)(NPQueue *queue, NPIsPlayingCallback callback, void *context);
typedef void (*NPGetClientFn)(NPQueue *queue, NPClientCallback callback, void *context);
typedef int (*NPSendCommandFn)(int32_t command, const void *options /* always NULL */);
typedef void (*NPSetElapsedTimeFn)(double seconds);
/* The three client accessors return UTF-8 text valid as long as the client,
 * or NULL when the client does not report it. */
typedef const char *(*NPClientGetStringFn)(NPClient *client);

#define NP_SYM_GET_INFO "MRMediaRemoteGetNowPlayingInfo"                          /* required */
#define NP_SYM_REGISTER "MRMediaRemoteRegisterForNowPlayingNotifications"         /* required */
#define NP_SYM_IS_PLAYING "MRMediaRemoteGetNowPlayingApplicationIsPlaying"
#define NP_SYM_GET_CLIENT "MRMediaRemoteGetNowPlayingClient"
#define NP_SYM_SEND_COMMAND "MRMediaRemoteSendCommand"
#define NP_SYM_SET_ELAPSED "MRMediaRemoteSetElapsedTime"
#define NP_SYM_CLIENT_BUNDLE "MRNowPlayingClientGetBundleIdentifier"
#define NP_SYM_CLIENT_PARENT_BUNDLE "MRNowPlayingClientGetParentAppBundleIdentifier"
#define NP_SYM_CLIENT_NAME "MRNowPlayingClientGetDisplayName"

/* Keys of the info. */
#define NP_INFO_TITLE "kMRMediaRemoteNowPlayingInfoTitle"
#define NP_INFO_ARTIST "kMRMediaRemoteNowPlayingInfoArtist"
#define NP_INFO_ALBUM "kMRMediaRemoteNowPlayingInfoAlbum"
#define NP_INFO_DURATION "kMRMediaRemoteNowPlayingInfoDuration"
#define NP_INFO_ELAPSED_TIME "kMRMediaRemoteNowPlayingInfoElapsedTime"
#define NP_INFO_PLAYBACK_RATE "kMRMediaRemoteNowPlayingInfoPlaybackRate"
#define NP_INFO_TIMESTAMP "kMRMediaRemoteNowPlayingInfoTimestamp"
#define NP_INFO_ARTWORK_DATA "kMRMediaRemoteNowPlayingInfoArtworkData"

/* Command numbers. */
enum {
    NP_COMMAND_PLAY = 0,
    NP_COMMAND_PAUSE = 1,
    NP_COMMAND_TOGGLE_PLAY_PAUSE = 2,
    NP_COMMAND_NEXT_TRACK = 4,
    NP_COMMAND_PREVIOUS_TRACK = 5
};

/* Notification names. */
#define NP_NOTIFICATION_INFO_DID_CHANGE "kMRMediaRemoteNowPlayingInfoDidChangeNotification"
#define NP_NOTIFICATION_IS_PLAYING_DID_CHANGE "kMRMediaRemoteNowPlayingApplicationIsPlayingDidChangeNotification"
#define NP_NOTIFICATION_APPLICATION_DID_CHANGE "kMRMediaRemoteNowPlayingApplicationDidChangeNotification"
#define NP_NOTIFICATION_CLIENT_STATE_DID_CHANGE "kMRMediaRemoteNowPlayingApplicationClientStateDidChange"
#define NP_NOTIFICATION_PLAYBACK_QUEUE_CHANGED "kMRNowPlayingPlaybackQueueChangedNotification"
#define NP_NOTIFICATION_CONTENT_ITEMS_CHANGED "kMRPlaybackQueueContentItemsChangedNotification"

#ifdef __cplusplus
}
#endif

#endif

/*
 * The process's notification centre: named notifications posted by one part
 * of the process (the now-playing framework) and observed by another
 * (Tavric). Observers run synchronously on the posting thread, so an
 * observer must do little more than hand the news to its own queue.
 * Every function is safe to call from any thread.
 */
#ifndef ORVO_NOTIFICATION_CENTRE_H
#define ORVO_NOTIFICATION_CENTRE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ORVO_NC_EXPORT __attribute__((visibility("default")))

typedef void (*OrvoNotificationObserver)(void *context, const char *name);

/* Observes `name` (from any sender); NULL observes every name. Returns a
 * token for orvo_nc_remove_observer, never 0. */
ORVO_NC_EXPORT uint64_t orvo_nc_add_observer(const char *name, OrvoNotificationObserver observer, void *context);

/* After it returns, the observer is not called any more (a call already
 * running on another thread may still finish). */
ORVO_NC_EXPORT void orvo_nc_remove_observer(uint64_t token);

/* Calls every observer of `name`, in the order they were added. */
ORVO_NC_EXPORT void orvo_nc_post(const char *name);

#ifdef __cplusplus
}
#endif

#endif

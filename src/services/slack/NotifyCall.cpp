#include "NotifyCall.h"

#include <cstring>
#include <dbus/dbus.h>

namespace {

QString stringAt(DBusMessageIter *it)
{
    if (dbus_message_iter_get_arg_type(it) != DBUS_TYPE_STRING)
        return {};
    const char *value = nullptr;
    dbus_message_iter_get_basic(it, &value);
    // libdbus has checked the text is UTF-8 without NUL bytes.
    return value ? QString::fromUtf8(value) : QString();
}

// The "desktop-entry" value of the hints (a{sv}); the first one wins.
QString desktopEntryOf(DBusMessageIter *hints)
{
    DBusMessageIter entry;
    dbus_message_iter_recurse(hints, &entry);
    while (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter pair;
        dbus_message_iter_recurse(&entry, &pair);
        if (stringAt(&pair) == u"desktop-entry" && dbus_message_iter_next(&pair)
            && dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_VARIANT) {
            DBusMessageIter value;
            dbus_message_iter_recurse(&pair, &value);
            return stringAt(&value);
        }
        dbus_message_iter_next(&entry);
    }
    return {};
}

} // namespace

std::optional<NotifyCall> NotifyCall::fromMessage(DBusMessage *message)
{
    if (!message || !dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify"))
        return std::nullopt;
    const char *signature = dbus_message_get_signature(message);
    if (!signature || std::strcmp(signature, "susssasa{sv}i") != 0)
        return std::nullopt;
    DBusMessageIter it;
    if (!dbus_message_iter_init(message, &it))
        return std::nullopt;
    NotifyCall call;
    call.appName = stringAt(&it); // app_name
    dbus_message_iter_next(&it); // replaces_id
    dbus_message_iter_next(&it); // app_icon
    dbus_message_iter_next(&it);
    call.summary = stringAt(&it);
    dbus_message_iter_next(&it);
    call.body = stringAt(&it);
    dbus_message_iter_next(&it); // actions
    dbus_message_iter_next(&it);
    call.desktopEntry = desktopEntryOf(&it);
    return call;
}

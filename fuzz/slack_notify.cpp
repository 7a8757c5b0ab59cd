// The notification recorder's reading of a Notify call: any application on
// the session bus may send one, with any arguments. Two kinds of input:
// - first byte even: the rest is a message in the bus's wire format, as a
//   monitor receives it (whatever libdbus accepts reaches the reader; a byte
//   0 followed by notify-send's call, as dbus_message_marshal writes it, is
//   a good seed);
// - first byte odd: the rest chooses the arguments of a Notify call, mostly
//   of the daemon's signature (susssasa{sv}i) with some of any other type,
//   hints of every kind included; the call goes through the wire format
//   before it is read. This reaches the reader without any seed.
#include "services/slack/NotifyCall.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dbus/dbus.h>

namespace {

struct Input
{
    const uint8_t *data;
    size_t size;
    size_t at = 0;

    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint32_t u32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byte();
        return value;
    }
    // A text libdbus takes: valid UTF-8 without NUL bytes.
    QByteArray text()
    {
        const size_t n = std::min<size_t>(byte() % 40, size - std::min(at, size));
        QByteArray raw(reinterpret_cast<const char *>(data + at), qsizetype(n));
        at += n;
        QByteArray utf8 = QString::fromUtf8(raw).toUtf8();
        utf8.replace('\0', "");
        return utf8;
    }
};

const char *const knownTexts[] = {"Slack", "slack", "slack.desktop", "com.slack.Slack", "desktop-entry", "urgency", ""};

QByteArray someText(Input &in)
{
    const uint8_t choice = in.byte();
    if (choice < 64)
        return knownTexts[choice % std::size(knownTexts)];
    return in.text();
}

void appendString(DBusMessageIter *it, int type, const QByteArray &value)
{
    const char *s = value.constData();
    dbus_message_iter_append_basic(it, type, &s);
}

// One value of a basic type, or an array of texts; `signature` tells which.
void appendSimple(DBusMessageIter *it, Input &in, char type)
{
    switch (type) {
    case 's':
        appendString(it, DBUS_TYPE_STRING, someText(in));
        break;
    case 'o':
        appendString(it, DBUS_TYPE_OBJECT_PATH, "/org/freedesktop/Notifications");
        break;
    case 'u': {
        const dbus_uint32_t v = in.u32();
        dbus_message_iter_append_basic(it, DBUS_TYPE_UINT32, &v);
        break;
    }
    case 'i': {
        const dbus_int32_t v = dbus_int32_t(in.u32());
        dbus_message_iter_append_basic(it, DBUS_TYPE_INT32, &v);
        break;
    }
    case 'y': {
        const unsigned char v = in.byte();
        dbus_message_iter_append_basic(it, DBUS_TYPE_BYTE, &v);
        break;
    }
    case 'b': {
        const dbus_bool_t v = in.byte() & 1;
        dbus_message_iter_append_basic(it, DBUS_TYPE_BOOLEAN, &v);
        break;
    }
    case 'd': {
        const double v = double(in.u32()) / 7.0;
        dbus_message_iter_append_basic(it, DBUS_TYPE_DOUBLE, &v);
        break;
    }
    default: { // "as"
        DBusMessageIter array;
        dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "s", &array);
        for (int n = in.byte() % 4; n > 0; --n)
            appendString(&array, DBUS_TYPE_STRING, someText(in));
        dbus_message_iter_close_container(it, &array);
    }
    }
}

const char simpleTypes[] = {'s', 'o', 'u', 'i', 'y', 'b', 'd', 'a'};

char someSimpleType(Input &in)
{
    return simpleTypes[in.byte() % sizeof simpleTypes];
}

void appendVariant(DBusMessageIter *it, Input &in)
{
    const char type = someSimpleType(in);
    const char signature[3] = {type, type == 'a' ? 's' : '\0', '\0'};
    DBusMessageIter variant;
    dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, signature, &variant);
    appendSimple(&variant, in, type);
    dbus_message_iter_close_container(it, &variant);
}

// The hints: a{sv}, keys often "desktop-entry", values of any simple type.
void appendHints(DBusMessageIter *it, Input &in)
{
    DBusMessageIter array;
    dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "{sv}", &array);
    for (int n = in.byte() % 5; n > 0; --n) {
        DBusMessageIter entry;
        dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        appendString(&entry, DBUS_TYPE_STRING, someText(in));
        appendVariant(&entry, in);
        dbus_message_iter_close_container(&array, &entry);
    }
    dbus_message_iter_close_container(it, &array);
}

DBusMessage *built(Input &in)
{
    const uint8_t shape = in.byte();
    DBusMessage *message
        = dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
            shape & 1 ? "org.freedesktop.Notifications" : "org.freedesktop.Other", shape & 2 ? "Notify" : "Other");
    DBusMessageIter it;
    dbus_message_iter_init_append(message, &it);
    // The daemon's arguments, each of another type now and then, sometimes
    // fewer or more of them.
    const char canonical[] = "susssahi";
    const int count = in.byte() % 12;
    for (int i = 0; i < count; ++i) {
        const bool other = in.byte() < 24;
        const char type = i < 8 && !other ? canonical[i] : someSimpleType(in);
        if (type == 'h')
            appendHints(&it, in);
        else if (other && in.byte() < 32)
            appendVariant(&it, in);
        else
            appendSimple(&it, in, type);
    }
    return message;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    DBusMessage *message = nullptr;
    if (data[0] % 2 == 0) {
        DBusError error;
        dbus_error_init(&error);
        message = dbus_message_demarshal(reinterpret_cast<const char *>(data + 1), int(size - 1), &error);
        dbus_error_free(&error);
    } else {
        Input in {data + 1, size - 1};
        DBusMessage *local = built(in);
        // Through the wire format, as the bus delivers it (with a serial:
        // a message without one is not valid on the wire).
        dbus_message_set_serial(local, 1 + in.byte());
        char *wire = nullptr;
        int length = 0;
        if (dbus_message_marshal(local, &wire, &length)) {
            DBusError error;
            dbus_error_init(&error);
            message = dbus_message_demarshal(wire, length, &error);
            dbus_error_free(&error);
            dbus_free(wire);
        }
        dbus_message_unref(local);
    }
    if (!message)
        return 0;
    const std::optional<NotifyCall> call = NotifyCall::fromMessage(message);
    // Only the daemon's own signature is read.
    if (call && std::strcmp(dbus_message_get_signature(message), "susssasa{sv}i") != 0)
        __builtin_trap();
    dbus_message_unref(message);
    return 0;
}

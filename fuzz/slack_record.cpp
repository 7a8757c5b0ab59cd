// The Slack notification store's record decoding: property lists, binary
// or XML, as the store's rows hold them.
//
// The first byte's bit 0 chooses the input: the rest as it is, or a record
// built from it with libplist (the format's first checks happen in libplist,
// which libFuzzer does not see into): a dictionary with the texts under
// "req", "request" or at the top, under their short or long names, each
// possibly of another type, written as a binary or an XML list. Checked on
// built records:
// - the texts read are those written (the short name first, an empty one
//   passed over), and a record without title or body reads as nothing;
// - a record cut short reads as nothing (binary) or the same (XML).
#include "FuzzedInput.h"
#include "services/slack/NotificationDatabase.h"

#include <plist/plist.h>

#include <cstddef>
#include <cstdint>

using fuzzinput::check;

namespace {

// What the record holds under one name: nothing, a string, or another type.
struct Member {
    QString text;
    bool isString = false;
};

// A text libplist keeps as it is: no NUL, valid UTF-8.
QByteArray plainText(fuzzinput::Bytes &in)
{
    QByteArray text = in.raw(40);
    text.replace('\0', ' ');
    return QString::fromUtf8(text).toUtf8();
}

// Anything but a string (and but a dictionary unless `dictionary`).
plist_t otherNode(fuzzinput::Bytes &in, bool dictionary = true)
{
    switch (in.below(dictionary ? 5 : 4)) {
    case 0:
        return plist_new_uint(in.u32());
    case 1:
        return plist_new_bool(in.flag());
    case 2: {
        const QByteArray data = in.raw(16);
        return plist_new_data(data.constData(), uint64_t(data.size()));
    }
    case 3:
        return plist_new_array();
    default:
        return plist_new_dict();
    }
}

// Sets `key` in `dict` to a string (most often) or another node.
Member member(fuzzinput::Bytes &in, plist_t dict, const char *key)
{
    switch (in.below(4)) {
    case 0:
        return {};
    case 1:
        plist_dict_set_item(dict, key, otherNode(in));
        return {};
    default: {
        const QByteArray text = plainText(in);
        plist_dict_set_item(dict, key, plist_new_string(text.constData()));
        return {QString::fromUtf8(text), true};
    }
    }
}

QString firstOf(const Member &a, const Member &b)
{
    return a.isString && !a.text.isEmpty() ? a.text : (b.isString ? b.text : QString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzinput::Bytes in(data, size);
    if (!in.flag()) {
        const QByteArray bytes = in.rest();
        if (const auto content = NotificationDatabase::parse(bytes))
            check(!content->title.isEmpty() || !content->body.isEmpty());
        return 0;
    }

    plist_t root = plist_new_dict();
    plist_t content = root;
    const unsigned where = in.below(4);
    if (where == 1 || where == 2) {
        content = plist_new_dict();
        plist_dict_set_item(root, where == 1 ? "req" : "request", content);
    } else if (where == 3) {
        // Not a dictionary where one is looked for: the texts at the top.
        plist_dict_set_item(root, in.flag() ? "req" : "request", otherNode(in, false));
    }
    const Member titl = member(in, content, "titl"), title = member(in, content, "title");
    const Member subt = member(in, content, "subt"), subtitle = member(in, content, "subtitle");
    const Member body = member(in, content, "body"), message = member(in, content, "message");
    for (unsigned n = in.below(3); n > 0; --n) {
        const QByteArray key = plainText(in);
        if (!QByteArrayList{"titl", "title", "subt", "subtitle", "body", "message", "req", "request"}.contains(key))
            plist_dict_set_item(content, key.constData(), otherNode(in));
    }

    char *buffer = nullptr;
    uint32_t length = 0;
    const bool binary = in.flag();
    if (binary)
        plist_to_bin(root, &buffer, &length);
    else
        plist_to_xml(root, &buffer, &length);
    const QByteArray record(buffer, qsizetype(length));
    binary ? plist_to_bin_free(buffer) : plist_to_xml_free(buffer);
    plist_free(root);

    const auto read = NotificationDatabase::parse(record);
    const NotificationDatabase::Content expected{firstOf(titl, title), firstOf(subt, subtitle), firstOf(body, message)};
    if (expected.title.isEmpty() && expected.body.isEmpty())
        check(!read);
    else
        check(read && *read == expected);

    // Cut short: a binary list loses its trailer and reads as nothing; an
    // XML one reads as nothing or, cut after its last element, the same.
    const qsizetype cut = qsizetype(in.u32() % uint32_t(record.size()));
    const auto shortened = NotificationDatabase::parse(record.first(cut));
    check(binary ? !shortened : (!shortened || shortened == read));
    return 0;
}

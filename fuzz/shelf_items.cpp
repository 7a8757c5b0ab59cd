// The shelf's stored list: any bytes decode to a list or to nothing, and a
// decoded list survives writing and reading back.
//
// The first byte's bit 0 chooses the input: the rest as it is, or a list
// built from it in the codec's own form ([{"id": UUID, "path": text,
// "addedAt": seconds since 2001}]), each item well formed or spoiled (an id
// of the wrong shape, a member missing or of another type, a moment beyond
// any date). The JSON reading happens in Qt, which libFuzzer does not see
// into. Checked:
// - a decoded list writes and reads back the same, item for item;
// - a built list decodes when, and only when, every item is well formed,
//   to the ids, paths and moments written (to the millisecond);
// - a list cut short decodes to nothing.
#include "FuzzedInput.h"
#include "services/shelf/ShelfItemCodec.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

using fuzzinput::check;

namespace {

struct Written {
    QJsonObject json;
    bool wellFormed = true;
};

QString uuidText(fuzzinput::Bytes &in)
{
    QByteArray bytes;
    for (int i = 0; i < 16; ++i)
        bytes.append(char(in.byte()));
    const QString text = QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
    return in.flag() ? text.toUpper() : text;
}

Written item(fuzzinput::Bytes &in)
{
    Written out;
    QString id = uuidText(in);
    QJsonValue path = in.text(48);
    double seconds = in.number();
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15)
        out.wellFormed = false;
    QJsonValue addedAt = seconds;
    switch (in.below(10)) {
    case 0:
        id[qsizetype(in.below(36))] = in.flag() ? u'g' : u'-';
        out.wellFormed = out.wellFormed && QUuid::fromString(id).toString(QUuid::WithoutBraces).compare(id, Qt::CaseInsensitive) == 0;
        break;
    case 1:
        id = u'{' + id + u'}';
        out.wellFormed = false;
        break;
    case 2:
        path = QJsonValue::Undefined;
        out.wellFormed = false;
        break;
    case 3:
        addedAt = QString::number(seconds);
        out.wellFormed = false;
        break;
    case 4:
        path = 7;
        out.wellFormed = false;
        break;
    default:
        break;
    }
    out.json.insert(u"id"_qs, id);
    fuzzinput::put(out.json, u"path"_qs, path);
    out.json.insert(u"addedAt"_qs, addedAt);
    if (in.below(4) == 0)
        out.json.insert(in.text(8), in.text(8));
    return out;
}

void checkRoundTrip(const QList<ShelfItem> &items)
{
    const QByteArray written = ShelfItemCodec::encode(items);
    const std::optional<QList<ShelfItem>> again = ShelfItemCodec::decode(written);
    check(again && *again == items);
    if (written.size() > 2)
        check(!ShelfItemCodec::decode(written.first(written.size() - 1)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::Bytes in(data, size);
    if (!in.flag()) {
        const QByteArray bytes = in.rest();
        if (const std::optional<QList<ShelfItem>> items = ShelfItemCodec::decode(bytes))
            checkRoundTrip(*items);
        return 0;
    }

    QJsonArray list;
    bool wellFormed = true;
    for (unsigned n = in.below(5); n > 0 && !in.empty(); --n) {
        const Written written = item(in);
        list.append(written.json);
        wellFormed = wellFormed && written.wellFormed;
    }
    if (in.below(8) == 0) {
        list.append(in.flag() ? QJsonValue(u"item"_qs) : QJsonValue(QJsonArray()));
        wellFormed = false;
    }
    const std::optional<QList<ShelfItem>> items =
        ShelfItemCodec::decode(QJsonDocument(list).toJson(in.flag() ? QJsonDocument::Compact : QJsonDocument::Indented));
    check(items.has_value() == wellFormed);
    if (!items)
        return 0;
    check(items->size() == list.size());
    for (qsizetype i = 0; i < items->size(); ++i) {
        const QJsonObject written = list.at(i).toObject();
        const ShelfItem &read = items->at(i);
        check(read.id == QUuid::fromString(written.value(u"id").toString()));
        check(read.path == written.value(u"path").toString());
        const qint64 ms = std::llround(written.value(u"addedAt").toDouble() * 1000.0);
        check(read.addedAt.toMSecsSinceEpoch() == ms + ShelfItemCodec::referenceOffsetSeconds * 1000);
    }
    checkRoundTrip(*items);
    return 0;
}

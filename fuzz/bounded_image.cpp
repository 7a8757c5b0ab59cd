// Images from outside (shelf files, artwork, application icons): any bytes
// are refused or decoded, never beyond the byte and pixel budget, and a
// decoded picture fits the box it was asked for.
//
// An input that starts as a picture file does (JPEG, PNG, GIF, WebP, BMP,
// icon) is read as it is. Any other is a recipe: its bytes choose a header
// built here with the sizes, markers and segments the budget reads (a JPEG
// with any frame marker, sampling factors and scans, segments and fill
// bytes around them; an icon file whose first entry is a PNG or a bitmap of
// another size than its directory says; a GIF whose screen is larger than
// its frame; a PNG announcing any size): the headers are read by Qt's
// plugins, which libFuzzer does not see into. Checked, beyond the budget:
// - a JPEG header built well is read back as written (size, components,
//   progressive, one scan or several), and its cost counts the
//   coefficients the library keeps for a multi-scan picture;
// - a frame the library does not decode (lossless, hierarchical) costs
//   more than any budget;
// - a reduced-scale JPEG decode counts at least the pixels asked for and
//   no more than the whole picture;
// - an icon's cost counts its first picture's own size; a GIF is not
//   decoded within less than twice its screen.
#include "FuzzedInput.h"
#include "shared/BoundedImage.h"

#include <QCoreApplication>

#include <limits>

using fuzzinput::check;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The image format plugins (JPEG, GIF, WebP, …) are found through the
    // application's library paths.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

constexpr qint64 noBudget = std::numeric_limits<qint64>::max();

void put16(QByteArray &out, int value)
{
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

void putLe16(QByteArray &out, int value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void putLe32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

void put32(QByteArray &out, quint32 value)
{
    for (int i = 3; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
}

// A side: the small and large sizes that matter to budgets, or any.
int side(fuzzinput::Bytes &in, int most = 65535)
{
    static const int sides[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 127, 128, 129, 255, 256, 1000, 1024, 4095, 4096, 8192, 16384, 65535};
    const int value = in.flag() ? sides[in.below(sizeof sides / sizeof *sides)] : int(in.u32() & 0xFFFF);
    return std::min(value, most);
}

// The tables of a real baseline JPEG (8 × 8, grey): with them, a built
// header decodes as far as its scan data allows.
const QByteArray &jpegTables()
{
    static const QByteArray tables = [] {
        QByteArray out;
        // Quantisation table 0, all ones.
        out += "\xFF\xDB";
        put16(out, 67);
        out += char(0);
        out += QByteArray(64, char(1));
        // Huffman tables 0, DC then AC: one code of length 1, for category
        // 0 and for the end of a block.
        for (const char tableClass : {char(0x00), char(0x10)}) {
            out += "\xFF\xC4";
            put16(out, 2 + 1 + 16 + 1);
            out += tableClass;
            out += char(1);
            out += QByteArray(15, char(0));
            out += char(0);
        }
        return out;
    }();
    return tables;
}

struct BuiltJpeg {
    QByteArray data;
    bool wellFormed = true;
    BoundedImage::JpegFrame frame;
    int scanComponents = 0;
    bool sameSampling = true;
};

// Segments and bytes the walk passes over between the markers it reads.
void jpegFiller(fuzzinput::Bytes &in, QByteArray &out, BuiltJpeg &built)
{
    for (unsigned n = in.below(4); n > 0 && !in.empty(); --n) {
        switch (in.below(8)) {
        case 0: { // an application segment, its body anything
            const QByteArray body = in.raw(24);
            out += char(0xFF);
            out += char(0xE0 + in.below(16));
            put16(out, int(body.size()) + 2);
            out += body;
            break;
        }
        case 1: // bytes between segments
            for (unsigned k = 1 + in.below(4); k > 0; --k)
                out += char(in.byte() & 0x7F);
            break;
        case 2:
        case 3: // markers without a length, after fill bytes
            out += QByteArray(1 + int(in.below(3)), char(0xFF));
            out += in.flag() ? char(0x01) : char(0xD0 + in.below(8));
            break;
        case 4:
            out += jpegTables();
            break;
        case 5: // a comment
            out += "\xFF\xFE";
            put16(out, 5);
            out += "abc";
            break;
        case 6: // a length shorter than itself: the walk stops
            out += "\xFF\xE1";
            put16(out, int(in.below(2)));
            built.wellFormed = false;
            break;
        default: // the end of the picture before its frame
            out += in.flag() ? QByteArray("\xFF\xD9", 2) : QByteArray("\xFF\x00", 2);
            built.wellFormed = false;
            break;
        }
    }
}

BuiltJpeg jpeg(fuzzinput::Bytes &in)
{
    BuiltJpeg built;
    QByteArray &out = built.data;
    out += "\xFF\xD8";
    jpegFiller(in, out, built);

    static const int markers[] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF};
    const int marker = markers[in.below(sizeof markers / sizeof *markers)];
    const int width = side(in);
    const int height = side(in);
    static const int componentCounts[] = {1, 3, 4, 1, 3, 0, 2, 255};
    const int components = componentCounts[in.below(sizeof componentCounts / sizeof *componentCounts)];
    int length = 8 + 3 * components;
    switch (in.below(10)) {
    case 0:
        length -= 1 + int(in.below(4)); // too short for its components
        built.wellFormed = false;
        break;
    case 1:
        length += int(in.below(8)); // longer: the rest is skipped
        break;
    default:
        break;
    }
    if (components == 0)
        built.wellFormed = false;
    out += char(0xFF);
    out += char(marker);
    put16(out, std::max(length, 0));
    const qsizetype body = out.size();
    out += char(8);
    put16(out, height);
    put16(out, width);
    out += char(components);
    static const int factors[] = {0x11, 0x21, 0x12, 0x22, 0x41, 0x14, 0x44, 0x00, 0x31, 0xFF};
    const auto samplingOf = [](int factors) { return std::pair(std::max(1, factors >> 4), std::max(1, factors & 0x0F)); };
    std::optional<std::pair<int, int>> first;
    for (int c = 0; c < components; ++c) {
        const int factor = in.flag() ? factors[in.below(sizeof factors / sizeof *factors)] : in.byte();
        out += char(c + 1);
        out += char(factor);
        out += char(0);
        if (!first)
            first = samplingOf(factor);
        built.sameSampling = built.sameSampling && *first == samplingOf(factor);
    }
    // A length longer than the components: its bytes are passed over.
    while (out.size() < body + length - 2)
        out += char(in.byte() & 0x7F);
    if (out.size() > body + std::max(length, 2) - 2)
        out.truncate(body + std::max(length, 2) - 2);

    built.frame.marker = marker;
    built.frame.size = QSize(width, height);
    built.frame.components = components;
    built.frame.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    built.frame.decodable = marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;

    jpegFiller(in, out, built);
    switch (in.below(5)) {
    case 0: // the file ends before its first scan
        break;
    case 1: // truncated in the middle of the frame
        out.chop(qsizetype(in.below(unsigned(out.size() - 2))));
        built.wellFormed = false;
        break;
    default: {
        built.scanComponents = 1 + int(in.below(unsigned(std::max(components, 1))));
        out += "\xFF\xDA";
        put16(out, 6 + 2 * built.scanComponents);
        out += char(built.scanComponents);
        for (int c = 0; c < built.scanComponents; ++c) {
            out += char(c + 1);
            out += char(0x00);
        }
        out += built.frame.progressive ? QByteArray("\x00\x00\x00", 3) : QByteArray("\x00\x3F\x00", 3);
        out += in.raw(32).replace(char(0xFF), char(0x00));
        if (in.flag())
            out += "\xFF\xD9";
        built.frame.scanSeen = true;
        break;
    }
    }
    return built;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= quint32(uchar(c));
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void pngChunk(QByteArray &out, const char *type, const QByteArray &body)
{
    put32(out, quint32(body.size()));
    const QByteArray typed = QByteArray(type, 4) + body;
    out += typed;
    put32(out, crc32(typed));
}

// A PNG of the given size; its rows as far as the input gives them.
QByteArray png(fuzzinput::Bytes &in, quint32 width, quint32 height)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put32(header, width);
    put32(header, height);
    header += char(8);                            // bit depth
    header += char(in.pick(QList<int>{0, 2, 6})); // grey, RGB, RGBA
    header += char(0);
    header += char(0);
    header += char(in.below(4) == 0 ? 1 : 0); // interlaced
    pngChunk(out, "IHDR", header);
    const qint64 rowBytes = 1 + qint64(width) * 4;
    QByteArray rows = in.raw(48);
    if (width <= 64 && height <= 64 && in.flag())
        rows = QByteArray(rowBytes * height, char(in.byte()));
    pngChunk(out, "IDAT", qCompress(rows).mid(4));
    pngChunk(out, "IEND", {});
    return out;
}

// An icon file of one entry, whose picture may be of another size than the
// directory says.
QByteArray icon(fuzzinput::Bytes &in, QSize *picture)
{
    QByteArray out;
    putLe16(out, 0);
    putLe16(out, in.below(4) == 0 ? 2 : 1); // cursor or icon
    putLe16(out, 1);
    const QByteArray dimensions = in.raw(2);
    out += dimensions.leftJustified(2, char(0));
    out += char(0);
    out += char(0);
    putLe16(out, 1);
    putLe16(out, 32);
    const qsizetype sizeAt = out.size();
    putLe32(out, 0);
    putLe32(out, 22);
    QByteArray image;
    if (in.flag()) {
        const int width = side(in, 4096);
        const int height = side(in, 4096);
        *picture = QSize(width, height);
        image = png(in, quint32(width), quint32(height));
    } else {
        const qint32 width = in.flag() ? side(in) : qint32(in.u32());
        const qint32 height = in.flag() ? 2 * side(in) : qint32(in.u32());
        *picture = QSize(int(std::min<qint64>(std::abs(qint64(width)), INT_MAX)),
                         int(std::min<qint64>(std::abs(qint64(height)) / 2, INT_MAX)));
        putLe32(image, 40);
        putLe32(image, quint32(width));
        putLe32(image, quint32(height));
        putLe16(image, 1);
        putLe16(image, 32);
        putLe32(image, 0);
        putLe32(image, 0);
        image += QByteArray(16, char(0));
        image += in.raw(64);
    }
    out += image;
    const quint32 size = quint32(image.size());
    for (int i = 0; i < 4; ++i)
        out[sizeAt + i] = char((size >> (8 * i)) & 0xFF);
    return out;
}

// A GIF whose logical screen may be larger than its one frame.
QByteArray gif(fuzzinput::Bytes &in, QSize *screen)
{
    QByteArray out("GIF89a");
    const int screenWidth = side(in);
    const int screenHeight = side(in);
    *screen = QSize(screenWidth, screenHeight);
    putLe16(out, screenWidth);
    putLe16(out, screenHeight);
    out += char(0x80); // a global table of two colours
    out += char(0);
    out += char(0);
    out += QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);
    out += char(0x2C);
    putLe16(out, int(in.below(4)));
    putLe16(out, int(in.below(4)));
    putLe16(out, std::max(1, side(in, 64)));
    putLe16(out, std::max(1, side(in, 64)));
    out += char(0);
    out += char(2); // LZW minimum code size
    const QByteArray codes = in.raw(32);
    out += char(codes.size());
    out += codes;
    out += char(0);
    out += char(0x3B);
    return out;
}

void decode(const QByteArray &bytes, QSize box, qint64 maxPixels, Qt::AspectRatioMode fit)
{
    BoundedImage::Budget budget;
    budget.maxBytes = 1024 * 1024;
    budget.maxPixels = maxPixels;
    budget.box = box;
    budget.fit = fit;
    const BoundedImage::Result result = BoundedImage::fromData(bytes, budget);
    check(result.ok() == !result.image.isNull());
    if (!result.ok())
        return;
    check(qint64(result.image.width()) * result.image.height() <= budget.maxPixels);
    if (box.isValid() && fit == Qt::KeepAspectRatio) {
        // Scaled into the box, or smaller than the box already.
        check(result.image.width() <= box.width() + 1 || result.image.height() <= box.height() + 1);
    }
}

void checkJpeg(const BuiltJpeg &built)
{
    const std::optional<BoundedImage::JpegFrame> frame = BoundedImage::jpegFrame(built.data);
    if (!built.wellFormed)
        return;
    check(frame.has_value());
    check(frame->marker == built.frame.marker && frame->size == built.frame.size
          && frame->components == built.frame.components && frame->progressive == built.frame.progressive
          && frame->decodable == built.frame.decodable && frame->scanSeen == built.frame.scanSeen);
    check(frame->multiScan
          == (!built.frame.scanSeen || built.frame.progressive || built.scanComponents < built.frame.components));
    // Components sampled alike have each a block of 64 two-byte
    // coefficients for every 8 × 8 pixels.
    const qint64 blocks = qint64((built.frame.size.width() + 7) / 8) * ((built.frame.size.height() + 7) / 8);
    if (built.sameSampling)
        check(frame->coefficientBytes >= blocks * 128 * built.frame.components);

    const QSize box(128, 128);
    const qint64 cost = BoundedImage::decodeCost(built.data, "jpeg", frame->size, QImage::Format_RGB32, box,
                                                 Qt::KeepAspectRatio);
    if (!frame->decodable) {
        check(cost == noBudget);
        return;
    }
    const qint64 pixels = BoundedImage::decodedPixels(frame->size, "jpeg", box, Qt::KeepAspectRatio);
    check(cost >= pixels + box.width() * box.height());
    if (frame->multiScan)
        check(cost >= pixels + frame->coefficientBytes / 4);
}

// libjpeg decodes at 1/1, 1/2, 1/4 or 1/8 of the size, rounded up: the
// reduced decode still covers the box, within the whole picture.
void checkScale(fuzzinput::Bytes &in)
{
    const QSize size(side(in), side(in));
    const QSize box(std::max(1, side(in, 4096)), std::max(1, side(in, 4096)));
    const Qt::AspectRatioMode fit = in.flag() ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding;
    const qint64 pixels = BoundedImage::decodedPixels(size, "jpeg", box, fit);
    const qint64 full = qint64(size.width()) * size.height();
    check(pixels <= (qint64(size.width()) + 1) * (qint64(size.height()) + 1));
    const QSize target = size.scaled(box, fit);
    if (target.width() <= size.width() && target.height() <= size.height())
        check(pixels >= qint64(target.width()) * target.height());
    check(BoundedImage::decodedPixels(size, "png", box, fit) == full);
    check(BoundedImage::decodedPixels(size, "jpeg", QSize(), fit) == full);
}

bool looksLikeFile(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return false;
    const QByteArray start(reinterpret_cast<const char *>(data), qsizetype(std::min<std::size_t>(size, 4)));
    return start.startsWith("\xFF\xD8") || start.startsWith("\x89P") || start.startsWith("GIF")
        || start.startsWith("RIFF") || start.startsWith("BM") || start.startsWith(QByteArray("\x00\x00", 2));
}

} // namespace

// The same bytes within three budgets: a thumbnail's box, a small box with
// a pixel budget that a full-size decoding of most pictures breaks (a
// JPEG, even progressive, decodes at a reduced scale within it), and no box
// at all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes;
    if (looksLikeFile(data, size)) {
        bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    } else {
        fuzzinput::Bytes in(data, size);
        switch (in.below(6)) {
        case 0:
        case 1: {
            const BuiltJpeg built = jpeg(in);
            checkJpeg(built);
            bytes = built.data;
            break;
        }
        case 2: {
            QSize picture;
            bytes = icon(in, &picture);
            check(BoundedImage::decodeCost(bytes, "ico", QSize(1, 1), QImage::Format_ARGB32, QSize(), Qt::KeepAspectRatio)
                  >= qint64(picture.width()) * picture.height());
            break;
        }
        case 3: {
            // Qt draws every frame on the screen, and keeps a copy of it.
            QSize screen;
            bytes = gif(in, &screen);
            BoundedImage::Budget budget;
            budget.maxPixels = std::max<qint64>(1, 2 * qint64(screen.width()) * screen.height() - 1);
            check(!BoundedImage::fromData(bytes, budget).ok());
            break;
        }
        case 4: {
            const quint32 width = in.flag() ? quint32(side(in)) : in.u32();
            const quint32 height = in.flag() ? quint32(side(in)) : in.u32();
            bytes = png(in, width, height);
            break;
        }
        default:
            checkScale(in);
            bytes = in.rest();
            break;
        }
    }
    const qsizetype length = bytes.size();
    decode(bytes, QSize(128, 128), 1'000'000, Qt::KeepAspectRatio);
    decode(bytes, QSize(16, 16), 4096, length % 2 ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    decode(bytes, QSize(), 1'000'000, Qt::KeepAspectRatio);
    return 0;
}

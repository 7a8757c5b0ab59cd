#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Decoding of images that come from outside (files on the shelf, artwork of
// players): the bytes are capped, and the size the header announces is
// checked against a pixel budget before anything is decoded, so a small file
// that unpacks to a huge picture is refused in no time. Files are read only
// when they are regular files, opened without blocking, so a named pipe, a
// socket or a device never holds the reading thread. Safe on any thread.
class BoundedImage
{
public:
    struct Budget {
        // The most bytes read or decoded.
        qint64 maxBytes = 16 * 1024 * 1024;
        // The most memory a decode may take, in pixels of four bytes: the
        // picture decoded (the header's width × height, or what a format
        // that decodes at a reduced scale actually produces, at its real
        // bytes per pixel) and what the decoder keeps beside it (the
        // coefficients of a progressive JPEG, a GIF's second screen).
        qint64 maxPixels = 10'000'000;
        // When valid, the picture is decoded to fit this box (never larger
        // than the source).
        QSize box;
        // How the box is fitted: inside it, or covering it.
        Qt::AspectRatioMode fit = Qt::KeepAspectRatio;
    };

    enum class Outcome {
        Decoded,
        NotRegularFile, // a folder, pipe, socket or device, or nothing at all
        Unreadable,
        TooManyBytes,
        TooManyPixels,
        NotAnImage,
    };

    struct Result {
        QImage image;
        Outcome outcome = Outcome::NotAnImage;
        bool ok() const { return outcome == Outcome::Decoded; }
    };

    static Result fromData(const QByteArray &data, const Budget &budget);
    static Result fromFile(const QString &path, const Budget &budget);

    // The whole content of `path` when it is a regular file of at most
    // `maxBytes` bytes; the descriptor is opened without blocking and checked
    // again after opening. `outcome` says why nothing came.
    static QByteArray readRegularFile(const QString &path, qint64 maxBytes, Outcome *outcome = nullptr);

    // The format that `data`'s first bytes name (JPEG, PNG, GIF, WebP, BMP,
    // icon), as Qt's readers call it; empty when they name none of these.
    // Given to the reader, it makes Qt load that format's plug-in alone
    // instead of asking every plug-in whether it reads the bytes.
    static QByteArray formatOf(const QByteArray &data);

    // Whether `path` names a regular file (links followed), without opening it.
    static bool isRegularFile(const QString &path);
    // Whether `path` names a regular file or a folder (links followed).
    static bool isFileOrFolder(const QString &path);

    // The pixels a decode of a `size` picture in `format` into `box` makes:
    // JPEG decodes at 1/2, 1/4 or 1/8 of its size when the box allows it.
    static qint64 decodedPixels(const QSize &size, const QByteArray &format, const QSize &box, Qt::AspectRatioMode fit);

    // What a JPEG's header says of its decode, read up to its first scan.
    struct JpegFrame {
        int marker = 0; // the start-of-frame marker (0xC0 … 0xCF)
        QSize size;
        int components = 0;
        bool progressive = false;
        // Whether the picture arrives in several scans (progressive, or
        // one component at a time): the JPEG library then keeps the
        // coefficients of the whole picture, whatever the scale it decodes
        // at. Counted as true when the header ends before the first scan.
        bool multiScan = false;
        bool scanSeen = false;
        // A kind of frame the JPEG library decodes (baseline, extended,
        // progressive; Huffman or arithmetic).
        bool decodable = false;
        // The size of that coefficient buffer.
        qint64 coefficientBytes = 0;
    };
    static std::optional<JpegFrame> jpegFrame(const QByteArray &data);

    // What decoding `data` (of `format`, `size` as the reader announces it,
    // decoded to `pixels`) into `box` costs, in pixels of four bytes; the
    // largest number for a JPEG whose frame cannot be read or decoded.
    static qint64 decodeCost(const QByteArray &data, const QByteArray &format, const QSize &size,
                             QImage::Format pixels, const QSize &box, Qt::AspectRatioMode fit);
};

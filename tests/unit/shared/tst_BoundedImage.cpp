#include "fakes/TestMain.h"
#include "shared/BoundedImage.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray seed(const QString &name)
{
    QFile file(QStringLiteral(ORVO_TEST_IMAGES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray jpegBytes(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QImage pattern(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(Qt::darkCyan);
    for (int y = 0; y < h; y += 7)
        for (int x = (y * 13) % 11; x < w; x += 11)
            image.setPixelColor(x, y, QColor::fromHsv((x + y) % 360, 200, 200));
    return image;
}

// The same JPEG announcing another size in its frame header: what follows
// is too short for it, which the JPEG library reads as a picture cut short
// (and, for a progressive one, after allocating every coefficient).
QByteArray withSize(QByteArray jpeg, int w, int h)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar marker = uchar(jpeg.at(i + 1));
        if (uchar(jpeg.at(i)) == 0xFF && marker >= 0xC0 && marker <= 0xC2) {
            qToBigEndian(quint16(h), jpeg.data() + i + 5);
            qToBigEndian(quint16(w), jpeg.data() + i + 7);
            return jpeg;
        }
    }
    return {};
}

QByteArray pngChunk(const char *kind, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(kind, 4) + data;
    quint32 crc = 0xffffffffu;
    for (const char c : body) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    QByteArray tail(4, '\0');
    qToBigEndian(crc ^ 0xffffffffu, tail.data());
    return chunk + body + tail;
}

// A real PNG of black rows: `depth` bits per sample, RGBA.
QByteArray blackPng(int w, int h, int depth)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(w), header.data());
    qToBigEndian(quint32(h), header.data() + 4);
    header[8] = char(depth);
    header[9] = 6; // RGBA
    const QByteArray raw(qsizetype(h) * (1 + qsizetype(w) * 4 * depth / 8), '\0');
    const QByteArray zlib = qCompress(raw, 9).mid(4); // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib)
           + pngChunk("IEND", {});
}

// An icon file whose first (and only) picture is the PNG given; its
// directory entry says 256 × 256.
QByteArray iconWith(const QByteArray &png)
{
    QByteArray ico(6 + 16, '\0');
    qToLittleEndian(quint16(1), ico.data() + 2);
    qToLittleEndian(quint16(1), ico.data() + 4);
    qToLittleEndian(quint16(1), ico.data() + 6 + 4);
    qToLittleEndian(quint16(32), ico.data() + 6 + 6);
    qToLittleEndian(quint32(png.size()), ico.data() + 6 + 8);
    qToLittleEndian(quint32(ico.size()), ico.data() + 6 + 12);
    return ico + png;
}

constexpr qint64 budgetPixels = 10'000'000;

} // namespace

class TestBoundedImage : public QObject
{
    Q_OBJECT

private slots:
    void readsTheJpegFrame_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("components");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<bool>("multiScan");
        QTest::addColumn<qint64>("coefficientBytes");
        // Made with libjpeg: simple progression, and one sequential scan
        // per component. 4:2:0 at 48 × 32 is 24 + 6 + 6 blocks.
        QTest::newRow("progressive") << seed(u"progressive.jpg"_s) << QSize(48, 32) << 3 << true << true
                                     << qint64(36 * 128);
        QTest::newRow("progressive grey") << seed(u"progressive-grey.jpg"_s) << QSize(40, 24) << 1 << true << true
                                          << qint64(15 * 128);
        QTest::newRow("one scan per component") << seed(u"multi-scan.jpg"_s) << QSize(48, 32) << 3 << false << true
                                                << qint64(36 * 128);
        QTest::newRow("baseline") << jpegBytes(pattern(64, 48), false) << QSize(64, 48) << 3 << false << false
                                  << qint64((48 + 12 + 12) * 128);
        QTest::newRow("baseline grey") << jpegBytes(pattern(64, 48, QImage::Format_Grayscale8), false) << QSize(64, 48)
                                       << 1 << false << false << qint64(48 * 128);
        // 3126 × 3126 blocks of luma (whole units of 2 × 2) and 1563 × 1563
        // twice: 1.9 GB.
        QTest::newRow("25000² progressive") << withSize(seed(u"progressive.jpg"_s), 25000, 25000)
                                            << QSize(25000, 25000) << 3 << true << true
                                            << qint64((3126LL * 3126 + 2 * 1563LL * 1563) * 128);
        // Cut before its first scan: counted as the dearer kind.
        const QByteArray baseline = jpegBytes(pattern(64, 48), false);
        QTest::newRow("header without a scan") << baseline.left(baseline.indexOf("\xFF\xDA")) << QSize(64, 48) << 3
                                               << false << true << qint64((48 + 12 + 12) * 128);
    }
    void readsTheJpegFrame()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(int, components);
        QFETCH(bool, progressive);
        QFETCH(bool, multiScan);
        QFETCH(qint64, coefficientBytes);
        QVERIFY(!bytes.isEmpty());
        const std::optional<BoundedImage::JpegFrame> frame = BoundedImage::jpegFrame(bytes);
        QVERIFY(frame);
        QCOMPARE(frame->size, size);
        QCOMPARE(frame->components, components);
        QCOMPARE(frame->progressive, progressive);
        QCOMPARE(frame->multiScan, multiScan);
        QVERIFY(frame->decodable);
        QCOMPARE(frame->coefficientBytes, coefficientBytes);
    }

    // The seeds decode (they are real pictures, also for the fuzzer).
    void seedsDecode_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"progressive.jpg", "progressive-grey.jpg", "multi-scan.jpg"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void seedsDecode()
    {
        QFETCH(QString, name);
        BoundedImage::Budget budget;
        budget.box = QSize(128, 128);
        const BoundedImage::Result result = BoundedImage::fromData(seed(name), budget);
        QVERIFY(result.ok());
        QVERIFY(!result.image.isNull());
    }

    // A picture fitted to its box keeps at least a pixel each way, whatever
    // its shape (a width scaled to 0 gave no picture at all).
    void fitsTheBox_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<Qt::AspectRatioMode>("fit");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("1 × 253 PNG into 64²") << blackPng(1, 253, 8) << QSize(64, 64) << Qt::KeepAspectRatio
                                             << QSize(1, 64);
        QTest::newRow("300 × 2 PNG into 64²") << blackPng(300, 2, 8) << QSize(64, 64) << Qt::KeepAspectRatio
                                             << QSize(64, 1);
        QTest::newRow("200 × 100 PNG into 64²") << blackPng(200, 100, 8) << QSize(64, 64) << Qt::KeepAspectRatio
                                               << QSize(64, 32);
        QTest::newRow("40 × 20 PNG, smaller than the box") << blackPng(40, 20, 8) << QSize(64, 64)
                                                          << Qt::KeepAspectRatio << QSize(40, 20);
        QTest::newRow("100 × 50 PNG covering 64², never stretched")
            << blackPng(100, 50, 8) << QSize(64, 64) << Qt::KeepAspectRatioByExpanding << QSize(100, 50);
        QTest::newRow("1 × 2000 JPEG into 128²") << jpegBytes(pattern(1, 2000), false) << QSize(128, 128)
                                                << Qt::KeepAspectRatio << QSize(1, 128);
    }

    void fitsTheBox()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, box);
        QFETCH(Qt::AspectRatioMode, fit);
        QFETCH(QSize, decoded);
        BoundedImage::Budget budget;
        budget.box = box;
        budget.fit = fit;
        const BoundedImage::Result result = BoundedImage::fromData(bytes, budget);
        QVERIFY(result.ok());
        QCOMPARE(result.image.size(), decoded);
    }

    void notAJpegFrame_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("start only") << QByteArray("\xFF\xD8", 2);
        QTest::newRow("PNG") << blackPng(4, 4, 8);
        QTest::newRow("frame cut") << seed(u"progressive.jpg"_s).left(seed(u"progressive.jpg"_s).indexOf("\xFF\xC2") + 6);
    }
    void notAJpegFrame()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!BoundedImage::jpegFrame(bytes));
        // A JPEG whose frame cannot be read is never decoded: its cost
        // cannot be known.
        BoundedImage::Budget budget;
        if (bytes.startsWith("\xFF\xD8"))
            QVERIFY(!BoundedImage::fromData(bytes, budget).ok());
    }

    // The reader chosen from the first bytes decodes what the reader Qt
    // finds by asking every plug-in decodes, pixel for pixel, and both
    // refuse the same bytes.
    void namedFormatDecodesAsProbed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const QString &folder : {QStringLiteral(ORVO_TEST_IMAGES), QStringLiteral(ORVO_IMAGE_SEEDS)}) {
            const QDir dir(folder);
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
                QFile file(dir.filePath(name));
                QVERIFY(file.open(QIODevice::ReadOnly));
                QTest::newRow(qPrintable(name)) << file.readAll();
            }
        }
        QTest::newRow("PNG of 16 bits") << blackPng(40, 30, 16);
        QTest::newRow("icon holding a PNG") << iconWith(blackPng(20, 20, 8));
        QTest::newRow("JPEG start, then nothing") << QByteArray("\xFF\xD8\xFF\xE0", 4);
        QTest::newRow("PNG signature, then nothing") << QByteArray("\x89PNG\r\n\x1A\n", 8);
        QTest::newRow("GIF signature, then text") << QByteArray("GIF89a is not enough");
        QTest::newRow("BM, then text") << QByteArray("BMW is a car");
        QTest::newRow("text") << QByteArray("just some words");
    }
    void namedFormatDecodesAsProbed()
    {
        QFETCH(QByteArray, bytes);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader probed(&buffer);
        probed.setAutoTransform(true);
        const QByteArray probedFormat = probed.format();
        QImage expected;
        probed.read(&expected);

        BoundedImage::Budget budget;
        const BoundedImage::Result result = BoundedImage::fromData(bytes, budget);
        QCOMPARE(result.ok(), !expected.isNull());
        if (!result.ok())
            return;
        QCOMPARE(BoundedImage::formatOf(bytes), probedFormat);
        QCOMPARE(result.image.format(), expected.format());
        QCOMPARE(result.image, expected);
    }

    // Each picture is decoded in a fresh process of its own, which reports
    // its peak resident memory: whatever the format, a decode that goes
    // ahead stays within the budget, and a picture whose decode would not
    // is refused from its header.
    void realMemoryWithinTheBudget_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<int>("outcome");
        const int decoded = int(BoundedImage::Outcome::Decoded);
        const int refused = int(BoundedImage::Outcome::TooManyPixels);
        const QByteArray bomb = withSize(seed(u"progressive.jpg"_s), 25000, 25000);
        // Mend: the JPEG library keeps 1.9 GB of coefficients for it,
        // whatever the scale it decodes at.
        QTest::newRow("25000² progressive, shelf thumbnail") << bomb << 128 << false << refused;
        QTest::newRow("25000² progressive, artwork") << bomb << 320 << false << refused;
        QTest::newRow("25000² progressive, artwork view") << bomb << 200 << true << refused;
        QTest::newRow("25000² one scan per component")
            << withSize(seed(u"multi-scan.jpg"_s), 25000, 25000) << 128 << false << refused;
        QTest::newRow("5000×4000 progressive")
            << withSize(seed(u"progressive.jpg"_s), 5000, 4000) << 128 << false << refused;
        QTest::newRow("3000×2250 progressive photo") << jpegBytes(pattern(3000, 2250), true) << 128 << false << decoded;
        // One scan: decoded at an eighth, 3125² pixels.
        QTest::newRow("25000² baseline") << withSize(jpegBytes(pattern(48, 32), false), 25000, 25000) << 128 << false
                                         << decoded;
        // Qt decodes 16 bits a sample into eight bytes a pixel.
        QTest::newRow("2600² PNG of 16 bits") << blackPng(2600, 2600, 16) << 128 << false << refused;
        QTest::newRow("1500² PNG of 16 bits") << blackPng(1500, 1500, 16) << 128 << false << decoded;
        QTest::newRow("3000² PNG of 8 bits") << blackPng(3000, 3000, 8) << 128 << false << decoded;
        // The directory says 256², the PNG inside 7000².
        QTest::newRow("icon holding a 7000² PNG") << iconWith(blackPng(7000, 7000, 8)) << 128 << false << refused;
        QTest::newRow("icon holding a 1000² PNG") << iconWith(blackPng(1000, 1000, 8)) << 128 << false << decoded;
    }
    void realMemoryWithinTheBudget()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, box);
        QFETCH(bool, cover);
        QFETCH(int, outcome);
        QTemporaryDir dir;
        QFile file(dir.filePath(u"picture"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QProcess probe;
        QStringList arguments{file.fileName(), QString::number(budgetPixels), QString::number(box)};
        if (cover)
            arguments << u"cover"_s;
        probe.start(QStringLiteral(BOUNDED_IMAGE_PROBE), arguments);
        QVERIFY(probe.waitForFinished(120000));
        QCOMPARE(probe.exitCode(), 0);
        const QList<QByteArray> fields = probe.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields.at(0).toInt(), outcome);
        const qint64 growthKiB = fields.at(4).toLongLong() - fields.at(3).toLongLong();
        qInfo("%s: outcome %d, %sx%s, peak +%lld KiB, %s ms", QTest::currentDataTag(), fields.at(0).toInt(),
              fields.at(1).constData(), fields.at(2).constData(), growthKiB, fields.at(5).constData());
        // The budget's four bytes a pixel, and 8 MiB for the decoder's own
        // tables and buffers.
        const qint64 limitKiB = budgetPixels * 4 / 1024 + 8 * 1024;
        QVERIFY2(growthKiB <= limitKiB, qPrintable(QString::number(growthKiB) + u" KiB"_s));
        if (outcome == int(BoundedImage::Outcome::Decoded))
            QVERIFY(fields.at(1).toInt() > 0 && fields.at(1).toInt() <= (cover ? 2 * box : box) + 1);
    }
};

ORVO_TEST_MAIN(QGuiApplication, TestBoundedImage)
#include "tst_BoundedImage.moc"

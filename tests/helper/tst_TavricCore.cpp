// The logic of the helper library on its own: command lines, the input
// reader, state lines with the artwork rule, and the coalescing of fetches.

#include "CommandLine.h"
#include "FetchCoalescer.h"
#include "LineReader.h"
#include "StateLine.h"
#include "Utf8.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <unistd.h>

using namespace tavric;

Q_DECLARE_METATYPE(std::optional<tavric::CommandLine>)

namespace {

CommandLine send(int32_t n)
{
    CommandLine c;
    c.kind = CommandLine::Kind::SendCommand;
    c.command = n;
    return c;
}

CommandLine seek(double s)
{
    CommandLine c;
    c.kind = CommandLine::Kind::Seek;
    c.seconds = s;
    return c;
}

CommandLine of(CommandLine::Kind kind)
{
    CommandLine c;
    c.kind = kind;
    return c;
}

InfoValue text(const char *s)
{
    return {NP_VALUE_STRING, QByteArray(s), 0, 0};
}
InfoValue integer(qint64 n)
{
    return {NP_VALUE_INTEGER, {}, n, 0};
}
InfoValue real(double x)
{
    return {NP_VALUE_REAL, {}, 0, x};
}
InfoValue date(double x)
{
    return {NP_VALUE_DATE, {}, 0, x};
}
InfoValue data(const QByteArray &bytes)
{
    return {NP_VALUE_DATA, bytes, 0, 0};
}

QJsonObject parse(const QByteArray &line)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    [&] { QCOMPARE(error.error, QJsonParseError::NoError); }();
    return doc.object();
}

} // namespace

class TestTavricCore : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data()
    {
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<std::optional<CommandLine>>("expected");

        QTest::newRow("toggle") << QByteArray("cmd 2\n") << std::optional(send(2));
        QTest::newRow("next, padded") << QByteArray("  cmd 4 \r\n") << std::optional(send(4));
        QTest::newRow("cmd alone") << QByteArray("cmd\n") << std::optional(of(CommandLine::Kind::Other));
        QTest::newRow("cmd with a word is play") << QByteArray("cmd x\n") << std::optional(send(0));
        QTest::newRow("cmd with leading digits") << QByteArray("cmd 12abc") << std::optional(send(12));
        QTest::newRow("cmd with a sign") << QByteArray("cmd -5") << std::optional(send(-5));
        QTest::newRow("two spaces give an empty field") << QByteArray("cmd  2") << std::optional(send(0));
        QTest::newRow("huge number saturates") << QByteArray("cmd 99999999999999999999") << std::optional(send(INT32_MAX));
        QTest::newRow("seek") << QByteArray("seek 83.250\n") << std::optional(seek(83.25));
        QTest::newRow("seek zero") << QByteArray("seek 0.000\n") << std::optional(seek(0));
        QTest::newRow("seek exponent") << QByteArray("seek 1e2") << std::optional(seek(100));
        QTest::newRow("seek decimal comma stops the number") << QByteArray("seek 83,25") << std::optional(seek(83));
        QTest::newRow("seek not finite") << QByteArray("seek inf") << std::optional(seek(0));
        QTest::newRow("seek alone") << QByteArray("seek\n") << std::optional(of(CommandLine::Kind::Other));
        QTest::newRow("refresh") << QByteArray("refresh\n") << std::optional(of(CommandLine::Kind::Refresh));
        QTest::newRow("refresh ignores more fields") << QByteArray("refresh now please") << std::optional(of(CommandLine::Kind::Refresh));
        QTest::newRow("refresh in no-break spaces") << QByteArray("\xc2\xa0refresh\xc2\xa0\n") << std::optional(of(CommandLine::Kind::Refresh));
        QTest::newRow("case matters") << QByteArray("CMD 2") << std::optional(of(CommandLine::Kind::Other));
        QTest::newRow("tab is no separator") << QByteArray("cmd\t2") << std::optional(of(CommandLine::Kind::Other));
        QTest::newRow("unknown word") << QByteArray("hello") << std::optional(of(CommandLine::Kind::Other));
        QTest::newRow("empty line ignored") << QByteArray("\n") << std::optional<CommandLine>();
        QTest::newRow("white space ignored") << QByteArray(" \t \r\n") << std::optional<CommandLine>();
        QTest::newRow("cut character ignored") << QByteArray("cmd 2 \xc3") << std::optional<CommandLine>();
        QTest::newRow("overlong form ignored") << QByteArray("cmd \xc0\xb2") << std::optional<CommandLine>();
    }

    void commandLine()
    {
        QFETCH(QByteArray, piece);
        QFETCH(std::optional<CommandLine>, expected);
        const std::optional<CommandLine> actual = CommandLine::parse(piece);
        QCOMPARE(actual.has_value(), expected.has_value());
        if (actual) {
            QCOMPARE(int(actual->kind), int(expected->kind));
            QCOMPARE(actual->command, expected->command);
            QCOMPARE(actual->seconds, expected->seconds);
        }
    }

    void utf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("seek 1") << true;
        QTest::newRow("accents") << QByteArray("d\xc3\xa9j\xc3\xa0") << true;
        QTest::newRow("emoji") << QByteArray("\xf0\x9f\x8e\xb5") << true;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
        QTest::newRow("cut three-byte") << QByteArray("\xe2\x82") << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("overlong three-byte") << QByteArray("\xe0\x80\xaf") << false;
    }

    void utf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(isValidUtf8(bytes.constData(), size_t(bytes.size())), valid);
    }

    void lineReader_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<int>>("pieceSizes");
        QTest::newRow("two lines") << QByteArray("cmd 2\nrefresh\n") << QList<int>{6, 8};
        QTest::newRow("600 bytes with the line feed") << (QByteArray(599, 'a') + '\n') << QList<int>{511, 89};
        QTest::newRow("511 bytes then the line feed") << (QByteArray(511, 'b') + '\n') << QList<int>{511, 1};
        QTest::newRow("510 bytes and the line feed fit") << (QByteArray(510, 'c') + '\n') << QList<int>{511};
        QTest::newRow("last line without line feed") << QByteArray("cmd 4\nseek 3") << QList<int>{6, 6};
        QTest::newRow("long input across reads") << (QByteArray(5000, 'd') + '\n') << QList<int>{511, 511, 511, 511, 511, 511, 511, 511, 511, 402};
        QTest::newRow("nothing") << QByteArray() << QList<int>{};
    }

    void lineReader()
    {
        QFETCH(QByteArray, input);
        QFETCH(QList<int>, pieceSizes);
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        QVERIFY(::write(fds[1], input.constData(), size_t(input.size())) == input.size());
        ::close(fds[1]);
        LineReader reader(fds[0]);
        QList<int> sizes;
        QByteArray joined;
        while (const auto piece = reader.next()) {
            sizes.append(int(piece->size()));
            joined += *piece;
        }
        ::close(fds[0]);
        QCOMPARE(sizes, pieceSizes);
        QCOMPARE(joined, input);
    }

    void stateLineKeys_data()
    {
        QTest::addColumn<NowPlayingInfo>("info");
        QTest::addColumn<bool>("withClient");
        QTest::addColumn<QByteArray>("expected");

        NowPlayingInfo full{
            {NP_INFO_TITLE, text("  Caf\xc3\xa9 \"live\"\n")},
            {NP_INFO_ARTIST, text("Ar")},
            {NP_INFO_ALBUM, text("Al")},
            {NP_INFO_DURATION, integer(200)},
            {NP_INFO_ELAPSED_TIME, real(83.25)},
            {NP_INFO_PLAYBACK_RATE, real(1)},
            {NP_INFO_TIMESTAMP, date(1765432100.5)},
        };
        QTest::newRow("every key, values untouched") << full << true
            << QByteArray("{\"album\":\"Al\",\"appName\":\"Lecteur\",\"artist\":\"Ar\",\"bundle\":\"org.example.player\",\"duration\":200,"
                          "\"elapsed\":83.25,\"playing\":true,\"rate\":1,\"timestamp\":1765432100.5,\"title\":\"  Café \\\"live\\\"\\n\",\"type\":\"state\"}");
        QTest::newRow("nothing playing") << NowPlayingInfo{} << false << QByteArray("{\"playing\":true,\"type\":\"state\"}");
        NowPlayingInfo wrongKinds{
            {NP_INFO_TITLE, integer(3)},
            {NP_INFO_DURATION, text("200")},
            {NP_INFO_TIMESTAMP, real(17.0)},
            {NP_INFO_ELAPSED_TIME, real(std::numeric_limits<double>::quiet_NaN())},
            {NP_INFO_ARTWORK_DATA, text("not data")},
            {"someOtherKey", text("x")},
        };
        QTest::newRow("values of another kind are left out") << wrongKinds << false << QByteArray("{\"playing\":true,\"type\":\"state\"}");
        NowPlayingInfo emptyArtwork{{NP_INFO_ARTWORK_DATA, data({})}};
        QTest::newRow("empty artwork is no artwork") << emptyArtwork << false << QByteArray("{\"playing\":true,\"type\":\"state\"}");
    }

    void stateLineKeys()
    {
        QFETCH(NowPlayingInfo, info);
        QFETCH(bool, withClient);
        QFETCH(QByteArray, expected);
        ClientInfo client;
        client.bundle = QStringLiteral("org.example.player");
        client.name = QStringLiteral("Lecteur");
        StateLine writer;
        const QByteArray line = writer.build(info, true, withClient ? &client : nullptr);
        QVERIFY(!line.contains('\n'));
        // Keys come in no fixed order: compare as objects.
        QCOMPARE(parse(line), parse(expected));
    }

    void artworkRule()
    {
        const QByteArray first(300 * 1024, 'x');
        QByteArray second = first;
        second[second.size() - 1] = 'y'; // same length, differs only in its last byte
        auto withArt = [](const QByteArray &bytes) { return NowPlayingInfo{{NP_INFO_ARTWORK_DATA, data(bytes)}}; };

        const QByteArray firstId = artworkIdentifier(first);
        QVERIFY(firstId.startsWith("307200-"));
        QVERIFY(artworkIdentifier(second) != firstId);
        QCOMPARE(artworkIdentifier(QByteArray(first)), firstId);

        StateLine writer;
        struct Step
        {
            const char *what;
            NowPlayingInfo info;
            bool refreshBefore;
            bool hasId;
            bool hasArtwork;
        };
        const Step steps[] = {
            {"first sight", withArt(first), false, true, true},
            {"same artwork again", withArt(first), false, true, false},
            {"another artwork", withArt(second), false, true, true},
            {"no artwork forgets", NowPlayingInfo{}, false, false, false},
            {"the same one after none", withArt(second), false, true, true},
            {"repeated", withArt(second), false, true, false},
            {"after refresh", withArt(second), true, true, true},
        };
        for (const Step &step : steps) {
            if (step.refreshBefore)
                writer.forgetArtwork();
            const QJsonObject line = parse(writer.build(step.info, false, nullptr));
            QVERIFY2(line.contains(QStringLiteral("artworkId")) == step.hasId, step.what);
            QVERIFY2(line.contains(QStringLiteral("artwork")) == step.hasArtwork, step.what);
            if (step.hasArtwork) {
                const QByteArray sent = QByteArray::fromBase64(line.value(QStringLiteral("artwork")).toString().toLatin1());
                QVERIFY2(sent == step.info.at(NP_INFO_ARTWORK_DATA).bytes, step.what);
            }
        }
    }

    void fixedLines()
    {
        QCOMPARE(parse(readyLine()), parse("{\"type\":\"ready\"}"));
        QCOMPARE(parse(errorLine()), parse("{\"type\":\"error\",\"message\":\"MediaRemote indisponible\"}"));
        QCOMPARE(parse(timeoutLine()), parse("{\"type\":\"timeout\"}"));
    }

    void coalescing()
    {
        // A hand-driven scheduler: nothing runs until the test says so.
        QList<std::pair<int, FetchCoalescer::Work>> scheduled;
        int fetches = 0;
        FetchCoalescer coalescer([&](int delay, FetchCoalescer::Work work) { scheduled.append({delay, std::move(work)}); },
                                 [&] { ++fetches; });
        for (int i = 0; i < 5; ++i)
            coalescer.request();
        QCOMPARE(scheduled.size(), 1);
        QCOMPARE(scheduled.first().first, 80);
        QVERIFY(coalescer.pending());
        scheduled.takeFirst().second();
        QCOMPARE(fetches, 1);
        QVERIFY(!coalescer.pending());
        coalescer.request(); // after the fetch: a new one
        QCOMPARE(scheduled.size(), 1);
        scheduled.takeFirst().second();
        QCOMPARE(fetches, 2);
    }
};

QTEST_GUILESS_MAIN(TestTavricCore)
#include "tst_TavricCore.moc"

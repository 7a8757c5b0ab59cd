#include "design/DemoArt.h"
#include "app/SnapshotRenderer.h"
#include "settings/SettingsPane.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Runs the program in snapshot mode, as `make snapshot` does.
class tst_SnapshotMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesEveryCapture();
    void capturesShowTheIsland_data();
    void capturesShowTheIsland();
    void dropModeOnlyInItsScene_data();
    void dropModeOnlyInItsScene();
    void secondRunElsewhereGivesTheSameBytes();
    void unwritableFolderFailsLoudly();
    void summaryLine_data();
    void summaryLine();
    void demoArtwork();
    void capturesDoNotDependOnTheMachine();

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Run run(const QStringList &arguments, const QString &workingDirectory = {},
                   const QMap<QString, QString> &environment = {});
    QString folder() const { return m_dir.filePath(u"captures"_s); }

    QTemporaryDir m_dir;
    Run m_first;
};

tst_SnapshotMode::Run tst_SnapshotMode::run(const QStringList &arguments, const QString &workingDirectory,
                                             const QMap<QString, QString> &environment)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    // A private settings folder: the captures never touch the user's.
    static QTemporaryDir config;
    env.insert(u"XDG_CONFIG_HOME"_s, config.path());
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(ORVO_PROGRAM), arguments);
    if (!process.waitForFinished(90000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Every page is shown whatever the machine has installed (here: no
// ".codex" folder, as the captures' own home has none): the open Codex page
// lights its own dot, the tenth, wide and white.
void tst_SnapshotMode::capturesDoNotDependOnTheMachine()
{
    const QImage image = QImage(QDir(m_dir.filePath(u"captures"_s)).filePath(u"21-ouvert-codex.png"_s))
                             .convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    int lit = 0;
    for (int x = 600; x < 840; ++x)
        lit += qGray(image.pixel(x, 335)) > 200;
    // One wide dot (14 points, 28 pixels) lit, at the right end of ten.
    QVERIFY2(lit >= 20, qPrintable(QString::number(lit)));
    QVERIFY(qGray(image.pixel(810, 335)) > 200);
}

void tst_SnapshotMode::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A relative folder, resolved against the working directory.
    m_first = run({u"--snapshot"_s, u"captures"_s}, m_dir.path());
}

void tst_SnapshotMode::writesEveryCapture()
{
    QVERIFY2(m_first.exitCode == 0, qPrintable(m_first.err));
    const QString folder = m_dir.filePath(u"captures"_s);
    QCOMPARE(m_first.out, u"Captures écrites dans "_s + folder + u"\n"_s);

    QStringList expected;
    for (int i = 1; i <= 32; ++i)
        expected.append(QString::asprintf("%02d-", i));
    const QStringList names = SnapshotRenderer::captureNames();
    QCOMPARE(names.size(), 32);
    QStringList files = QDir(folder).entryList({u"*.png"_s}, QDir::Files, QDir::Name);
    QStringList withoutExtension;
    for (const QString &file : files)
        withoutExtension.append(file.chopped(4));
    QStringList sortedNames = names;
    sortedNames.sort();
    QCOMPARE(withoutExtension, sortedNames);
    for (int i = 0; i < 32; ++i)
        QVERIFY2(withoutExtension.at(i).startsWith(expected.at(i)), qPrintable(withoutExtension.at(i)));

    for (const QString &name : names) {
        const QImage image(QDir(folder).filePath(name + u".png"_s));
        QVERIFY2(!image.isNull(), qPrintable(name));
        if (name == u"22-icones")
            // One 44-point icon per pane, the 96-point mascot and the 64-point
            // logo, 14 points apart, 20 points of margin all round.
            QCOMPARE(image.size(),
                     QSize(2 * (int(SettingsPanes::all().size()) * (44 + 14) + 96 + 14 + 64 + 2 * 20), 2 * (64 + 2 * 20)));
        else
            QCOMPARE(image.size(), QSize(1440, 500));
    }
}

void tst_SnapshotMode::capturesShowTheIsland_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("islandHeight");
    // Island heights in points on the 179 x 32 notch of the captures.
    QTest::newRow("notch") << u"01-encoche"_s << 32;
    QTest::newRow("compact") << u"02-compact-musique"_s << 32;
    QTest::newRow("volume wings") << u"07-hud-volume"_s << 32;
    QTest::newRow("claude banner") << u"10-bandeau-claude"_s << 86;
    QTest::newRow("open music") << u"11-ouvert-musique"_s << 182;
    QTest::newRow("drop zones") << u"24-zones-depot"_s << 150;
    QTest::newRow("focus banner") << u"32-bandeau-flow"_s << 86;
}

void tst_SnapshotMode::capturesShowTheIsland()
{
    QFETCH(QString, name);
    QFETCH(int, islandHeight);
    const QImage image = QImage(QDir(m_dir.filePath(u"captures"_s)).filePath(name + u".png"_s))
                             .convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    // Black under the notch, at the top centre.
    QCOMPARE(image.pixel(720, 20), qRgb(0, 0, 0));
    // Still black just above the island's lower edge (at scale 2) in the middle...
    QCOMPARE(image.pixel(720, 2 * islandHeight - 2) & 0xffffff, 0u);
    // ...and desktop below it.
    QVERIFY(qGray(image.pixel(720, 2 * islandHeight + 4)) > 20);
    // The desktop's gradient in the bottom-left corner, opaque.
    const QRgb corner = image.pixel(4, 496);
    QCOMPARE(qAlpha(corner), 255);
    QVERIFY(qRed(corner) > qBlue(corner));
}

// The presentation rule puts drop mode before everything else: a scene that
// kept drop mode would show the 150-point drop zones instead of its own
// island. Only "24-zones-depot" has it, even the scenes right after it.
void tst_SnapshotMode::dropModeOnlyInItsScene_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : SnapshotRenderer::captureNames())
        if (name != u"22-icones")
            QTest::newRow(qPrintable(name)) << name;
}

void tst_SnapshotMode::dropModeOnlyInItsScene()
{
    QFETCH(QString, name);
    const QImage image = QImage(QDir(folder()).filePath(name + u".png"_s)).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    const auto black = [&](int x, int yPoints) { return (image.pixel(x, 2 * yPoints) & 0xffffff) == 0; };
    if (name.contains(u"zones-depot"_s)) {
        // The drop zones: 150 points high.
        QVERIFY(black(500, 146));
        QVERIFY(!black(500, 156));
    } else if (name.contains(u"ouvert"_s)) {
        // The open island, 182 points high, reaches below where the drop
        // zones end.
        QVERIFY(black(500, 174));
    } else {
        // Notch, compact, wings or banner: 86 points at most.
        QVERIFY(!black(720, 100));
    }
}

// The demo world is drawn at a fixed moment in local wall-clock time: a run
// in another time zone and locale, at another time, writes the very same
// bytes over the files of the first run, and leaves other files alone.
void tst_SnapshotMode::secondRunElsewhereGivesTheSameBytes()
{
    const QDir dir(folder());
    QHash<QString, QByteArray> first;
    for (const QString &name : SnapshotRenderer::captureNames()) {
        QFile file(dir.filePath(name + u".png"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        first.insert(name, file.readAll());
    }
    QFile other(dir.filePath(u"notes.txt"_s));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("keep");
    other.close();
    QFile stale(dir.filePath(u"01-encoche.png"_s));
    QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stale.write("stale");
    stale.close();

    const Run second = run({u"--snapshot"_s, folder()}, {},
                           {{u"TZ"_s, u"NZST-12NZDT,M9.5.0,M4.1.0/3"_s}, {u"LC_ALL"_s, u"C.UTF-8"_s}});
    QVERIFY2(second.exitCode == 0, qPrintable(second.err));

    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("keep"));
    for (const QString &name : SnapshotRenderer::captureNames()) {
        QFile file(dir.filePath(name + u".png"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll() == first.value(name), qPrintable(name));
    }
}

void tst_SnapshotMode::unwritableFolderFailsLoudly()
{
    // A folder that cannot be made: its parent is a plain file.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(u"file"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = dir.filePath(u"file/captures"_s);

    const Run result = run({u"--snapshot"_s, folder});
    QCOMPARE(result.exitCode, 1);
    // One French line names the folder, instead of one line per capture.
    QCOMPARE(result.err.count(u"Capture impossible"_s), 1);
    QVERIFY2(result.err.contains(u"Capture impossible : "_s + folder + u": dossier impossible à créer ou à écrire\n"_s),
             qPrintable(result.err));
    QVERIFY2(!result.err.contains(u"Cannot open"_s), qPrintable(result.err));
    // Nothing was written, and standard output says so.
    QCOMPARE(result.out, u"Aucune capture écrite dans "_s + folder + u"\n"_s);
}

void tst_SnapshotMode::summaryLine_data()
{
    QTest::addColumn<qsizetype>("written");
    QTest::addColumn<QString>("line");
    QTest::newRow("all") << qsizetype(32) << u"Captures écrites dans /tmp/c"_s;
    QTest::newRow("some") << qsizetype(30) << u"Captures écrites dans /tmp/c (30 sur 32)"_s;
    QTest::newRow("none") << qsizetype(0) << u"Aucune capture écrite dans /tmp/c"_s;
}

void tst_SnapshotMode::summaryLine()
{
    QFETCH(qsizetype, written);
    QFETCH(QString, line);
    QCOMPARE(SnapshotRenderer::summary(u"/tmp/c"_s, written, 32), line);
}

void tst_SnapshotMode::demoArtwork()
{
    const QImage art = DemoArt::artwork(320).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(art.size(), QSize(320, 320));
    // Ground at the bottom, dark purple.
    QCOMPARE(art.pixelColor(4, 316).name(), QColor::fromRgbF(0.16f, 0.10f, 0.27f).name());
    // Sky at the top left, the warm end of the gradient.
    const QColor sky = art.pixelColor(2, 2);
    QVERIFY(sky.red() > 240 && sky.blue() < 90);
    // The sun's centre, above the stripes: bright yellow.
    const QColor sun = art.pixelColor(160, 320 - int(0.30 * 320) - 100);
    QVERIFY2(sun.red() > 250 && sun.green() > 170, qPrintable(sun.name()));
}

QTEST_GUILESS_MAIN(tst_SnapshotMode)
#include "tst_SnapshotMode.moc"

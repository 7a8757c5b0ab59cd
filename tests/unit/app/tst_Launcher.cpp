#include "app/Launcher.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<QString>)

class TestLauncher : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<std::optional<QString>>("snapshot");
        QTest::addColumn<QStringList>("urls");
        const std::optional<QString> none;
        QTest::newRow("plain start") << QStringList{u"orvo"_qs} << none << QStringList{};
        QTest::newRow("snapshot folder") << QStringList{u"orvo"_qs, u"--snapshot"_qs, u"out"_qs}
                                         << std::optional(u"out"_qs) << QStringList{};
        QTest::newRow("snapshot last starts normally") << QStringList{u"orvo"_qs, u"--snapshot"_qs} << none
                                                       << QStringList{};
        QTest::newRow("first snapshot wins, even over a second flag")
            << QStringList{u"orvo"_qs, u"--snapshot"_qs, u"--snapshot"_qs, u"b"_qs} << std::optional(u"--snapshot"_qs)
            << QStringList{};
        QTest::newRow("urls in order") << QStringList{u"orvo"_qs, u"orvo://open"_qs, u"veyra://demo/volume"_qs}
                                       << none << QStringList{u"orvo://open"_qs, u"veyra://demo/volume"_qs};
        QTest::newRow("flag in another case is not the flag") << QStringList{u"orvo"_qs, u"--Snapshot"_qs, u"x"_qs}
                                                              << none << QStringList{};
    }
    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(std::optional<QString>, snapshot);
        QFETCH(QStringList, urls);
        const auto options = Launcher::parse(args);
        QCOMPARE(options.snapshotDirectory, snapshot);
        QCOMPARE(options.urls, urls);
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_Launcher.moc"

#include "fakes/ModelChanges.h"
#include "shared/KeyedListModel.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    QString key;
    QString name;
};

// "a=x b=yy": the entries a (named x) and b (named yy).
QList<Entry> entries(const QString &text)
{
    QList<Entry> out;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = word.indexOf(u'=');
        out.append({word.left(equals), word.mid(equals + 1)});
    }
    return out;
}

class EntryModel : public KeyedListModel<Entry>
{
public:
    EntryModel()
        : KeyedListModel<Entry>([](const Entry &entry) { return entry.key; },
                                {
                                    {"key", [](const Entry &entry) { return QVariant(entry.key); }},
                                    {"name", [](const Entry &entry) { return QVariant(entry.name); }},
                                    {"length", [](const Entry &entry) { return QVariant(entry.name.size()); }},
                                })
    {
    }

    QString text() const
    {
        QStringList words;
        for (const Entry &entry : items())
            words << entry.key + u'=' + entry.name;
        return words.join(u' ');
    }
};

} // namespace

class TestKeyedListModel : public QObject
{
    Q_OBJECT

private slots:
    void updatesItemByItem_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("changes");

        QTest::newRow("same list") << u"a=x b=y"_s << u"a=x b=y"_s << QStringList{};
        QTest::newRow("first fill") << u""_s << u"a=x b=y c=z"_s << QStringList{u"insert 0-2"_s};
        QTest::newRow("appended") << u"a=x b=y"_s << u"a=x b=y c=z"_s << QStringList{u"insert 2-2"_s};
        QTest::newRow("prepended") << u"a=x b=y"_s << u"c=z a=x b=y"_s << QStringList{u"insert 0-0"_s};
        QTest::newRow("two apart") << u"a=x b=y"_s << u"c=z a=x d=w b=y"_s
                                   << QStringList{u"insert 0-0"_s, u"insert 2-2"_s};
        QTest::newRow("one removed") << u"a=x b=y c=z"_s << u"a=x c=z"_s << QStringList{u"remove 1-1"_s};
        QTest::newRow("a run removed") << u"a=x b=y c=z d=w"_s << u"a=x d=w"_s << QStringList{u"remove 1-2"_s};
        QTest::newRow("emptied") << u"a=x b=y c=z"_s << u""_s << QStringList{u"remove 0-2"_s};
        QTest::newRow("one role changed") << u"a=x b=y"_s << u"a=x b=z"_s << QStringList{u"change 1 name"_s};
        QTest::newRow("two roles changed") << u"a=x b=y"_s << u"a=xx b=y"_s << QStringList{u"change 0 length,name"_s};
        QTest::newRow("last to front") << u"a=x b=y c=z"_s << u"c=z a=x b=y"_s << QStringList{u"move 2-2>0"_s};
        QTest::newRow("moved and changed") << u"a=x b=y c=z"_s << u"c=w a=x b=y"_s
                                           << QStringList{u"move 2-2>0"_s, u"change 0 name"_s};
        QTest::newRow("reversed") << u"a=x b=y c=z"_s << u"c=z b=y a=x"_s
                                  << QStringList{u"move 2-2>0"_s, u"move 2-2>1"_s};
        QTest::newRow("all replaced") << u"a=x b=y"_s << u"c=z d=w"_s
                                      << QStringList{u"insert 0-1"_s, u"remove 0-1"_s};
        QTest::newRow("newest five shift") << u"e=5 d=4 c=3 b=2 a=1"_s << u"f=6 e=5 d=4 c=3 b=2"_s
                                           << QStringList{u"insert 0-0"_s, u"remove 4-4"_s};
        // Outside lists may repeat a key; the model stays whole.
        QTest::newRow("key twice, kept once") << u"a=x a=y b=z"_s << u"a=x b=z"_s
                                              << QStringList{u"remove 2-2"_s, u"move 2-2>1"_s};
        QTest::newRow("key twice in the new list") << u"a=x"_s << u"a=x a=y"_s << QStringList{u"insert 1-1"_s};
    }

    void updatesItemByItem()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, changes);

        EntryModel model;
        model.setItems(entries(before));
        ModelChanges watch(&model);
        QList<QPersistentModelIndex> held;
        for (int row = 0; row < model.rowCount(); ++row)
            held << QPersistentModelIndex(model.index(row));

        model.setItems(entries(after));

        QCOMPARE(watch.take(), changes);
        QCOMPARE(model.text(), entries(after).isEmpty() ? QString() : after);
        // What a view holds of a row that stayed still names that row.
        const QList<Entry> kept = entries(after);
        for (const QPersistentModelIndex &index : std::as_const(held)) {
            if (!index.isValid())
                continue;
            const QString key = index.data(Qt::UserRole).toString();
            QVERIFY(std::any_of(kept.cbegin(), kept.cend(), [&](const Entry &entry) { return entry.key == key; }));
        }
    }

    void heldRowFollowsItsItem()
    {
        EntryModel model;
        model.setItems(entries(u"a=x b=y c=z"_s));
        const QPersistentModelIndex b(model.index(1));
        const QPersistentModelIndex c(model.index(2));

        model.setItems(entries(u"d=w c=z a=x"_s));

        QVERIFY(!b.isValid());
        QCOMPARE(c.row(), 1);
        QCOMPARE(c.data(Qt::UserRole + 1).toString(), u"z"_s);
    }

    void qmlSeesRolesCountAndRows()
    {
        EntryModel model;
        QSignalSpy count(&model, &ValueListModel::countChanged);
        model.setItems(entries(u"a=x b=yy"_s));
        QCOMPARE(count.size(), 1);
        QCOMPARE(model.count(), 2);
        QCOMPARE(model.get(1), (QVariantMap{{u"key"_s, u"b"_s}, {u"name"_s, u"yy"_s}, {u"length"_s, 2}}));
        QVERIFY(model.get(2).isEmpty());
        QVERIFY(model.get(-1).isEmpty());
        QCOMPARE(model.roleNames(),
                 (QHash<int, QByteArray>{{Qt::UserRole, "key"}, {Qt::UserRole + 1, "name"}, {Qt::UserRole + 2, "length"}}));

        model.setItems(entries(u"a=z b=yy"_s));
        QCOMPARE(count.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestKeyedListModel)
#include "tst_KeyedListModel.moc"

#pragma once

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringList>

#include <memory>

// Watches a model: a QAbstractItemModelTester in fatal mode checks every
// change for consistency, and spies record what changed, so a test can say
// that an update touched only the rows it should have.
class ModelChanges
{
public:
    explicit ModelChanges(QAbstractItemModel *model);

    // What changed since the last `take` (or since watching began), one
    // entry per signal, kinds in this order: "reset", "insert 2-3",
    // "remove 0-0", "move 3-3>0", "change 1 name,path" (role names sorted).
    QStringList take();

private:
    QAbstractItemModel *m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    QSignalSpy m_reset;
    QSignalSpy m_layout;
    QSignalSpy m_inserted;
    QSignalSpy m_removed;
    QSignalSpy m_moved;
    QSignalSpy m_changed;
};

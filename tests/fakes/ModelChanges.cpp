#include "ModelChanges.h"

#include <algorithm>

using namespace Qt::StringLiterals;

ModelChanges::ModelChanges(QAbstractItemModel *model)
    : m_model(model)
    , m_tester(std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal))
    , m_reset(model, &QAbstractItemModel::modelReset)
    , m_layout(model, &QAbstractItemModel::layoutChanged)
    , m_inserted(model, &QAbstractItemModel::rowsInserted)
    , m_removed(model, &QAbstractItemModel::rowsRemoved)
    , m_moved(model, &QAbstractItemModel::rowsMoved)
    , m_changed(model, &QAbstractItemModel::dataChanged)
{
}

QStringList ModelChanges::take()
{
    QStringList out;
    const auto range = [](const QList<QVariant> &arguments, int first) -> QString {
        return QString::number(arguments.at(first).toInt()) + u'-' + QString::number(arguments.at(first + 1).toInt());
    };
    for (qsizetype i = 0; i < m_reset.size(); ++i)
        out << u"reset"_s;
    for (qsizetype i = 0; i < m_layout.size(); ++i)
        out << u"layout"_s;
    for (const QList<QVariant> &arguments : std::as_const(m_inserted))
        out << u"insert "_s + range(arguments, 1);
    for (const QList<QVariant> &arguments : std::as_const(m_removed))
        out << u"remove "_s + range(arguments, 1);
    for (const QList<QVariant> &arguments : std::as_const(m_moved))
        out << u"move "_s + range(arguments, 1) + u'>' + QString::number(arguments.at(4).toInt());
    const QHash<int, QByteArray> names = m_model->roleNames();
    for (const QList<QVariant> &arguments : std::as_const(m_changed)) {
        const QModelIndex first = arguments.at(0).toModelIndex();
        const QModelIndex last = arguments.at(1).toModelIndex();
        QStringList roles;
        for (const int role : arguments.at(2).value<QList<int>>())
            roles << QString::fromUtf8(names.value(role, QByteArray::number(role)));
        std::sort(roles.begin(), roles.end());
        out << u"change "_s
                   + (first.row() == last.row() ? QString::number(first.row())
                                                : QString::number(first.row()) + u'-' + QString::number(last.row()))
                   + u' ' + roles.join(u',');
    }
    for (QSignalSpy *spy : {&m_reset, &m_layout, &m_inserted, &m_removed, &m_moved, &m_changed})
        spy->clear();
    return out;
}

#pragma once

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class IslandModel;
class Services;
class QWindow;

// The plain-text state report of a diagnostic capture: one line for the
// island, fifteen for the services, then one per window. Values are written
// the same way everywhere: true/false, integers in decimal, decimal numbers
// in their shortest form with a digit after the point (52.0, 0.62), cases by
// name (failed("message") with their text), sizes as (w, h), frames as
// (x, y, w, h), lists in brackets with texts in double quotes.
namespace CaptureReport {

// What the report says of one window.
struct WindowInfo {
    QString title;
    bool visible = false;
    QRectF frame;
};

QList<WindowInfo> describe(const QList<QWindow *> &windows);

// The island and service lines, then the window lines.
QStringList lines(const IslandModel &model, const Services &services, const QList<WindowInfo> &windows);
// Lines joined by line feeds, no line feed after the last.
QString text(const IslandModel &model, const Services &services, const QList<WindowInfo> &windows);

// The notation, shared with the tests.
QString decimal(double value);
QString decimal(float value);
QString size(const QSizeF &size);
QString frame(const QRectF &frame);
QString texts(const QStringList &values);
QString integers(const QList<int> &values);
QString date(const QDateTime &date);

} // namespace CaptureReport

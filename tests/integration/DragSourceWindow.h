#pragma once

#include <QList>
#include <QRasterWindow>
#include <QUrl>

// A small window of a test's helper process that starts a drag of files (or of
// plain text) when the pointer is pressed on it and moved; it prints "ready"
// once shown and "dropped <action>" when the drag ends.
class DragSourceWindow : public QRasterWindow
{
    Q_OBJECT
public:
    DragSourceWindow(const QList<QUrl> &urls, const QString &text);

    // Runs the helper: `--drag-source X Y (files PATH… | text TEXT)`.
    static int run(int argc, char **argv);

protected:
    void paintEvent(QPaintEvent *) override;
    void exposeEvent(QExposeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QList<QUrl> m_urls;
    QString m_text;
    QPointF m_pressedAt;
    bool m_pressed = false;
    bool m_ready = false;
};

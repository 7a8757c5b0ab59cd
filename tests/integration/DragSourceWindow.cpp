#include "DragSourceWindow.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTextStream>

#include <cstdio>

DragSourceWindow::DragSourceWindow(const QList<QUrl> &urls, const QString &text)
    : m_urls(urls)
    , m_text(text)
{
    setFlags(Qt::Window | Qt::FramelessWindowHint);
}

void DragSourceWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(QPoint(), size()), QColor(0x2f, 0x6f, 0xd0));
}

void DragSourceWindow::exposeEvent(QExposeEvent *event)
{
    QRasterWindow::exposeEvent(event);
    if (isExposed() && !m_ready) {
        m_ready = true;
        std::printf("ready\n");
        std::fflush(stdout);
    }
}

void DragSourceWindow::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressedAt = event->position();
}

void DragSourceWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || (event->position() - m_pressedAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    m_pressed = false;
    auto *mime = new QMimeData;
    if (!m_urls.isEmpty())
        mime->setUrls(m_urls);
    else
        mime->setText(m_text);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    std::printf("dropped %d\n", int(action));
    std::fflush(stdout);
}

int DragSourceWindow::run(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // args: program --drag-source X Y kind values…
    if (args.size() < 6)
        return 2;
    QList<QUrl> urls;
    QString text;
    if (args.at(4) == QLatin1String("files")) {
        for (int i = 5; i < args.size(); ++i)
            urls << QUrl::fromLocalFile(args.at(i));
    } else {
        text = args.mid(5).join(QLatin1Char(' '));
    }
    DragSourceWindow window(urls, text);
    window.setGeometry(args.at(2).toInt(), args.at(3).toInt(), 120, 120);
    window.show();
    return app.exec();
}

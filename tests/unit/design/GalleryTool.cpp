#include "design/Fonts.h"
#include "design/RenderContext.h"
#include "shared/OrvoQml.h"

#include <QDir>
#include <QPainter>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickView>
#include <QtTest>

// A tool, not a test (`make gallery`): renders every component of the view
// kit offscreen and saves one PNG per group under <build>/gallery, for people
// to look at. Still captures use snapshot mode; "-live" captures show the
// live drawing before anything moves.
class TestGallery : public QObject
{
    Q_OBJECT

    void capture(bool snapshot)
    {
        QQuickView view;
        OrvoQml::prepare(*view.engine());
        RenderContext::of(*view.engine()).setSnapshot(snapshot);
        view.setColor(Qt::black);
        view.setSource(QUrl::fromLocalFile(QStringLiteral(ORVO_GALLERY_QML)));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
        view.resize(view.rootObject()->size().toSize());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QDir().mkpath(QStringLiteral(ORVO_GALLERY_DIR));
        const auto items = view.rootObject()->findChildren<QQuickItem *>();
        int saved = 0;
        for (QQuickItem *item : items) {
            if (item->objectName().isEmpty() || item->width() <= 0)
                continue;
            // Only these draw differently outside snapshot mode.
            if (!snapshot && item->objectName() != u"livebars" && item->objectName() != u"marquee")
                continue;
            const auto result = item->grabToImage(QSize(int(item->width() * 2), int(item->height() * 2)));
            QVERIFY(result);
            QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
            QVERIFY(ready.wait(5000));
            QImage image = result->image();
            QVERIFY(!image.isNull());
            // Paint the island's black under the transparent parts so the file reads well anywhere.
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(Qt::black);
            QPainter(&flat).drawImage(0, 0, image);
            const QString name = item->objectName() + (snapshot ? QString() : QStringLiteral("-live"));
            QVERIFY(flat.save(QStringLiteral(ORVO_GALLERY_DIR "/") + name + QStringLiteral(".png")));
            ++saved;
        }
        QVERIFY(saved > 0);
    }

private slots:
    void initTestCase() { QVERIFY(Fonts::load()); }
    void still() { capture(true); }
    void live() { capture(false); }
};

QTEST_MAIN(TestGallery)
#include "GalleryTool.moc"

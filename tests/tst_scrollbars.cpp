// The scroll bars of the channel page and of the input router as the style sheet draws them:
// a round-ended grey handle on a transparent bar, and nothing else; the router's window holds
// its bars whole, and a wheel over its grid scrolls it.
#include "testmain.h"
#include "loadedwindow.h"

#include "datamanager.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "inputmixwidget.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "routerpanel.h"
#include "simamp.h"
#include "sysmanager.h"
#include "wirewait.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

const QColor kHandle(108, 108, 108);

bool near(QRgb pixel, const QColor &colour)
{
    return qAbs(qRed(pixel) - colour.red()) <= 10 && qAbs(qGreen(pixel) - colour.green()) <= 10 &&
           qAbs(qBlue(pixel) - colour.blue()) <= 10;
}

bool blank(QRgb pixel) { return qRed(pixel) <= 10 && qGreen(pixel) <= 10 && qBlue(pixel) <= 10; }

// The bar drawn onto black, its own background being transparent.
QImage renderOnBlack(QWidget *w)
{
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The handle: the first run of its grey along the bar's middle line, as wide as its grey reaches
// across the middle of that run.
QRect handleBounds(const QImage &image, bool vertical)
{
    const QImage along = vertical ? image : image.transformed(QTransform(0, 1, 1, 0, 0, 0));
    const int middle = along.width() / 2;
    int first = 0;
    while (first < along.height() && !near(along.pixel(middle, first), kHandle))
        ++first;
    int last = first;
    while (last + 1 < along.height() && near(along.pixel(middle, last + 1), kHandle))
        ++last;
    if (first >= along.height())
        return QRect();
    const int centre = (first + last) / 2;
    int left = middle, right = middle;
    while (left > 0 && near(along.pixel(left - 1, centre), kHandle))
        --left;
    while (right + 1 < along.width() && near(along.pixel(right + 1, centre), kHandle))
        ++right;
    const QRect bounds(QPoint(left, first), QPoint(right, last));
    return vertical ? bounds : QRect(bounds.top(), bounds.left(), bounds.height(), bounds.width());
}

// One notch of a mouse wheel turned toward the user, at the middle of `to`.
void wheelDown(QWidget *to)
{
    const QPoint pos(to->width() / 2, to->height() / 2);
    QWheelEvent event(pos, to->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(to, &event);
}

// The rectangle of `w` in its window's coordinates.
QRect inWindow(const QWidget *w) { return QRect(w->mapTo(w->window(), QPoint()), w->size()); }

} // namespace

class TstScrollBars : public QObject
{
    Q_OBJECT
    MainWindow *win = nullptr;

    void setRatio(double ratio) { QVERIFY(loadedwindow::setRatio(win, ratio)); }

    RouterPanel *openRouter()
    {
        RouterPanel::showWindow();
        RouterPanel *panel = RouterPanel::instance();
        if (!QTest::qWaitForWindowExposed(panel->window()))
            return nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return panel;
    }

private slots:
    void initTestCase()
    {
        win = loadedwindow::start(this);
        QVERIFY(win);
        QVERIFY(openRouter());
    }

    void cleanupTestCase()
    {
        RouterPanel::instance()->window()->hide();
        delete MainPanel::instance()->mainWindow();
    }

    void look_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<int>("radius");
        QTest::newRow("channel page, vertical") << "page" << 8;
        QTest::newRow("router grid, vertical") << "routerV" << 8;
        QTest::newRow("router grid, horizontal") << "routerH" << 5;
    }

    void look()
    {
        QFETCH(QString, bar);
        QFETCH(int, radius);

        QScrollBar *scrollBar = nullptr;
        if (bar == QLatin1String("page")) {
            scrollBar = MainPanel::instance()->scrollArea()->verticalScrollBar();
        } else {
            // The grid's area is the router's scroll area that shows both bars.
            for (QScrollArea *area : RouterPanel::instance()->findChildren<QScrollArea *>()) {
                QScrollBar *candidate = bar == QLatin1String("routerV") ? area->verticalScrollBar()
                                                                         : area->horizontalScrollBar();
                if (candidate->isVisible())
                    scrollBar = candidate;
            }
        }
        QVERIFY(scrollBar);
        QVERIFY(scrollBar->isVisible());
        QVERIFY(scrollBar->maximum() > 0);
        scrollBar->setValue(0);
        const bool vertical = scrollBar->orientation() == Qt::Vertical;

        const QImage image = renderOnBlack(scrollBar);
        const QRect handle = handleBounds(image, vertical);
        QVERIFY(!handle.isEmpty());
        // Beyond the handle (and the softened pixel of its round tip) the bar shows nothing: no
        // arrow button, no frame.
        const int from = (vertical ? handle.bottom() : handle.right()) + 2;
        const QRect rest = vertical ? QRect(0, from, image.width(), image.height() - from)
                                    : QRect(from, 0, image.width() - from, image.height());
        for (int y = rest.top(); y <= rest.bottom(); ++y) {
            for (int x = rest.left(); x <= rest.right(); ++x)
                QVERIFY2(blank(image.pixel(x, y)), qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
        }

        // A radius rounds only a handle at least twice as thick; then its corners stay
        // transparent and the middle of its end is the handle's grey.
        QVERIFY((vertical ? handle.width() : handle.height()) >= 2 * radius);
        QVERIFY2(blank(image.pixel(handle.topLeft())), "square corner");
        QVERIFY2(blank(image.pixel(handle.topRight())), "square corner");
        QVERIFY2(blank(image.pixel(handle.bottomLeft())), "square corner");
        QVERIFY2(blank(image.pixel(handle.bottomRight())), "square corner");
        const QPoint endMiddle = vertical ? QPoint(handle.center().x(), handle.top())
                                          : QPoint(handle.left(), handle.center().y());
        QVERIFY(near(image.pixel(endMiddle), kHandle));
    }

    // Where the router grid's two bars meet, nothing is drawn either.
    void routerCorner()
    {
        QScrollArea *grid = nullptr;
        for (QScrollArea *area : RouterPanel::instance()->findChildren<QScrollArea *>()) {
            if (area->verticalScrollBar()->isVisible() && area->horizontalScrollBar()->isVisible())
                grid = area;
        }
        QVERIFY(grid);
        QWidget *window = grid->window();
        const QScrollBar *v = grid->verticalScrollBar();
        const QScrollBar *h = grid->horizontalScrollBar();
        QRect corner(QPoint(v->mapTo(window, QPoint()).x(), h->mapTo(window, QPoint()).y()),
                           QSize(v->width(), h->height()));
        QVERIFY(!corner.isEmpty());
        // The corner shows the panel's own grey, as the bars' transparent tracks beside it do.
        const QImage image = window->grab().toImage();
        corner &= image.rect();
        const QRgb track = image.pixel(corner.left() - 1, corner.top());
        for (int y = corner.top(); y <= corner.bottom(); ++y) {
            for (int x = corner.left(); x <= corner.right(); ++x)
                QVERIFY2(image.pixel(x, y) == track, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
        }
    }

    // The router window holds its grid area whole, both bars included, whatever the ratio and
    // however many rows show; a vertical wheel over a cell that has no focus scrolls the grid
    // (down where it has rows below, else sideways) and edits nothing.
    void routerWholeAndWheel_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("paired");
        for (double ratio : {1.0, 1.5}) {
            QTest::addRow("all inputs x%.1f", ratio) << ratio << false;
            QTest::addRow("one input pair x%.1f", ratio) << ratio << true;
        }
    }

    void routerWholeAndWheel()
    {
        QFETCH(double, ratio);
        QFETCH(bool, paired);

        DataManager *model = DataManager::instance();
        const int mode = model->sourceMode();
        if (paired) {
            const DevManager *devs = DevManager::instance();
            QVERIFY(devs->isBTSupported() || devs->isSPDIFSupported());
            const int pair = devs->isBTSupported() ? 2 : 3;
            model->setSourceMode(pair);
            QVERIFY(wirewait::quiet());
            QCOMPARE(model->sourceMode(), pair);
        }
        RouterPanel::instance()->window()->hide();
        setRatio(ratio);
        RouterPanel *panel = openRouter();
        QVERIFY(panel);
        QWidget *window = panel->window();
        QScrollArea *grid = panel->gridArea();
        QScrollBar *h = grid->horizontalScrollBar();
        QScrollBar *v = grid->verticalScrollBar();
        QVERIFY(h->isVisible());
        QCOMPARE(v->isVisible(), !paired);
        QVERIFY2(window->rect().contains(inWindow(grid)),
                 qPrintable(QStringLiteral("grid area %1,%2 %3x%4 in a window %5x%6")
                                .arg(inWindow(grid).x()).arg(inWindow(grid).y())
                                .arg(grid->width()).arg(grid->height())
                                .arg(window->width()).arg(window->height())));
        QVERIFY(window->rect().contains(inWindow(h)));

        h->setValue(0);
        v->setValue(0);
        QList<int> levels;
        for (int in = 0; in < 16; ++in)
            levels << panel->grid()->cell(in, 0)->sliderValue();
        QVERIFY(wirewait::until([] { return wirewait::ioIdle(); }));
        sim::Control::clearTranscript();

        // Qt hands a wheel it did not get from the window system on to no parent, so this one
        // starts where an unfocused cell hands a user's wheel on: the grid's viewport (the
        // whole-program test turns a real wheel over a cell).
        wheelDown(grid->viewport());
        QCOMPARE(v->value() > 0, !paired);
        QCOMPARE(h->value() > 0, paired);
        for (int in = 0; in < 16; ++in)
            QCOMPARE(panel->grid()->cell(in, 0)->sliderValue(), levels.at(in));
        QVERIFY(wirewait::markerAnswered(DSPDevice::currentDevice()));
        QVERIFY(wirewait::sentBesidesMarkers().isEmpty());

        window->hide();
        if (paired) {
            model->setSourceMode(mode);
            QVERIFY(wirewait::quiet());
            QCOMPARE(model->sourceMode(), mode);
        }
        setRatio(1.0);
        QVERIFY(openRouter());
    }
};

DSP_TEST_MAIN(TstScrollBars)
#include "tst_scrollbars.moc"

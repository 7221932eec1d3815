#include "testmain.h"

#include "combobox.h"
#include "commontools.h"
#include "curvemanager.h"
#include "eqwin.h"
#include "eqfixture.h"
#include "eqwideline.h"
#include "sysmanager.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <memory>

using namespace modeltest;
using namespace eqtest;

namespace {

qint64 g_now = 0;
qint64 fakeClock() { return g_now; }

// Sets a band on the device (and so on the amplifier) without going through the graph.
void setBand(int chn, int band, double on, int freq, double gain, double q)
{
    device()->setEQParam(chn, band, freq, gain, q, int(on), true);
}

EqAxisMapper &mapper() { return EqAxisMapper::instance(); }

// The widget pixel whose plot point is exactly `plot` (plot = (trunc(x - x0), trunc(y0 - y))).
QPoint toWidget(const QPoint &plot)
{
    const int wx = plot.x() >= 0 ? int(std::ceil(mapper().x0)) + plot.x() : int(std::floor(mapper().x0)) + plot.x();
    const int wy = plot.y() >= 0 ? int(std::floor(mapper().y0)) - plot.y() : int(std::ceil(mapper().y0)) - plot.y();
    return QPoint(wx, wy);
}

// The plot point of a widget pixel, as the graph takes it.
QPoint plotOf(const QPoint &widget)
{
    const PlotPoint p = mapper().toPlot(widget.x(), widget.y());
    return QPoint(int(p.x), int(p.y));
}

// The plot point of a band's handle, as whole pixels.
QPoint handleOf(eqwin &g, int chn, int band)
{
    const EqCurvePoint *p = g.curve(chn)->point(band);
    return QPoint(int(p->handleX()), int(p->handleY()));
}

// The widget pixel of a frequency and gain.
QPoint widgetOf(float freq, float db)
{
    return toWidget(QPoint(int(mapper().freqToX(freq)), int(mapper().dbToY(db))));
}

bool near(QRgb px, const QColor &c, int tol = 10)
{
    return qAbs(qRed(px) - c.red()) <= tol && qAbs(qGreen(px) - c.green()) <= tol && qAbs(qBlue(px) - c.blue()) <= tol;
}

int nonBlack(const QImage &img, const QPoint &p, int radius = 2)
{
    int n = 0;
    for (int y = p.y() - radius; y <= p.y() + radius; ++y) {
        for (int x = p.x() - radius; x <= p.x() + radius; ++x) {
            if (img.rect().contains(x, y) && !near(img.pixel(x, y), Qt::black, 20))
                ++n;
        }
    }
    return n;
}

// The graph's picture by its fast path, drawn from the frame it kept, against its reference
// drawing: empty when no channel differs by more than 10 anywhere, else the worst and where.
// asShown: what the window shows already, as the graph's own updates left it; otherwise the
// graph is painted whole first.
QString fastAgainstReference(eqwin *g, const QString &when, bool asShown = false)
{
    if (!asShown)
        g->repaint();
    const QImage fast = onScreen(g).convertToFormat(QImage::Format_RGB32);
    g->setFastPainting(false);
    g->repaint();
    const QImage reference = onScreen(g).convertToFormat(QImage::Format_RGB32);
    g->setFastPainting(true);
    if (fast.size() != reference.size())
        return QStringLiteral("%1: sizes differ").arg(when);
    int worst = 0;
    QPoint at;
    for (int y = 0; y < fast.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(fast.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        for (int x = 0; x < fast.width(); ++x) {
            const int d = qMax(qMax(qAbs(qRed(a[x]) - qRed(b[x])), qAbs(qGreen(a[x]) - qGreen(b[x]))),
                               qAbs(qBlue(a[x]) - qBlue(b[x])));
            if (d > worst) {
                worst = d;
                at = QPoint(x, y);
            }
        }
    }
    return worst <= 10 ? QString() : QStringLiteral("%1: %2 at (%3, %4)").arg(when).arg(worst).arg(at.x()).arg(at.y());
}

void wheel(QWidget *w, const QPoint &pos, int delta)
{
    QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TstEqWin : public QObject
{
    Q_OBJECT

    QByteArray factory; // the amplifier's record and tail after the first load
    std::unique_ptr<eqwin> graph;

    // A fresh model (channel 0 selected, EQ set {0}) and a graph on black at the design size.
    eqwin *makeGraph(QSize size = QSize(1170, 200))
    {
        graph.reset();
        freshModel(this);
        graph = std::make_unique<eqwin>();
        QPalette pal = graph->palette();
        pal.setColor(QPalette::Window, Qt::black);
        graph->setPalette(pal);
        graph->setAutoFillBackground(true);
        graph->resize(size);
        graph->show();
        if (!QTest::qWaitForWindowExposed(graph.get()))
            return nullptr;
        QTest::qWait(20);
        return graph.get();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startDevice(this));
        factory = ampRecord();
    }

    void init()
    {
        // The output-count cases run in a row and keep their count from one to the next.
        if (QTest::currentTestFunction() != QLatin1String("outputCounts") && DevManager::instance()->outputCount() != 16)
            QVERIFY(eqtest::reloadDevice(16));
        QVERIFY(restoreRecord(factory));
        CurveManager::instance()->setCurvesVisable(flags(false));
        CurveManager::instance()->setFocusId(0);
        EqCurve::setClock(&fakeClock);
        g_now = 1000000;
    }

    void cleanup()
    {
        EqCurve::setClock(nullptr);
        graph.reset();
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
        QVERIFY(settle());
    }

    // ---- pure mappings ----

    void scaleGeometry_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("xRatio");
        QTest::addColumn<QLine>("tick15");
        QTest::addColumn<QLine>("shortTick");
        QTest::addColumn<QLine>("bottomAxis");
        QTest::addColumn<QLine>("leftAxis");
        QTest::addColumn<QLine>("tick1000");
        QTest::addColumn<QRect>("label15");
        QTest::addColumn<QRect>("labelMinus20");
        QTest::addColumn<QRect>("label1000");
        // Design: dbStep 22.857, plot 1088.1 wide; 1000 Hz at 598.3.
        QTest::newRow("design") << 1170 << 200 << 1.0 << QLine(-3, -68, -13, -68) << QLine(-3, -59, -7, -59)
                                << QLine(0, 91, 1088, 91) << QLine(-3, -68, -3, 91) << QLine(598, 91, 598, 95)
                                << QRect(-40, -73, 25, 9) << QRect(-40, 86, 25, 9) << QRect(538, 99, 120, 12);
        // 1.5 times: dbStep 34.286, plot 1632.15 wide; 1000 Hz at 895.4.
        QTest::newRow("1.5") << 1755 << 300 << 1.5 << QLine(-3, -102, -13, -102) << QLine(-3, -89, -7, -89)
                             << QLine(0, 137, 1632, 137) << QLine(-3, -102, -3, 137) << QLine(895, 137, 895, 141)
                             << QRect(-60, -109, 37, 13) << QRect(-60, 130, 37, 13) << QRect(835, 145, 120, 12);
        // Wider only: the dB steps keep the design's height, the labels take the x ratio.
        QTest::newRow("x 1.5, y 1") << 1755 << 200 << 1.5 << QLine(-3, -68, -13, -68) << QLine(-3, -59, -7, -59)
                                    << QLine(0, 91, 1632, 91) << QLine(-3, -68, -3, 91) << QLine(895, 91, 895, 95)
                                    << QRect(-60, -73, 37, 9) << QRect(-60, 86, 37, 9) << QRect(835, 99, 120, 12);
    }

    void scaleGeometry()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, xRatio);
        EqAxisMapper m;
        m.setGeometry(float(width), float(height));
        const EqScaleGeometry g = eqScaleGeometry(m, xRatio);
        // 8 long ticks, 7 x 4 short ones, 2 axes, 31 frequency ticks; 8 dB and 31 Hz labels.
        QCOMPARE(g.lines.size(), 69);
        QCOMPARE(g.labels.size(), 39);
        for (const char *col : {"tick15", "shortTick", "bottomAxis", "leftAxis", "tick1000"}) {
            const QLine line = *static_cast<QLine *>(QTest::qData(col, qMetaTypeId<QLine>()));
            QVERIFY2(g.lines.contains(line), col);
        }
        auto labelRect = [&](const QString &text) {
            for (const auto &l : g.labels) {
                if (l.text == text)
                    return l.rect;
            }
            return QRect();
        };
        QTEST(labelRect("15dB"), "label15");
        QTEST(labelRect("-20dB"), "labelMinus20");
        QTEST(labelRect("1000"), "label1000");
        QCOMPARE(g.labels.first().text, QString("15dB"));
        QCOMPARE(g.labels.at(7).text, QString("-20dB"));
        QCOMPARE(g.labels.at(8).text, QString("20"));
        QCOMPARE(g.labels.last().text, QString("20000"));
        QCOMPARE(g.labels.last().flags, int(Qt::AlignCenter));
        QCOMPARE(g.labels.first().flags, int(Qt::AlignRight | Qt::AlignVCenter));
    }

    void wheelNotches_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<QList<int>>("notches");
        QTest::addColumn<int>("pending");
        QTest::newRow("mouse notch") << QList<int>{120} << QList<int>{1} << 0;
        QTest::newRow("mouse notch back") << QList<int>{-120} << QList<int>{-1} << 0;
        QTest::newRow("two notches at once") << QList<int>{240} << QList<int>{2} << 0;
        QTest::newRow("touchpad 15s") << QList<int>{15, 15, 15, 15, 15, 15, 15, 15, 15}
                                      << QList<int>{0, 0, 0, 0, 0, 0, 0, 1, 0} << 15;
        QTest::newRow("touchpad 40s") << QList<int>{40, 40, 40, 40} << QList<int>{0, 0, 1, 0} << 40;
        QTest::newRow("remainder carried") << QList<int>{130, 110} << QList<int>{1, 1} << 0;
        QTest::newRow("reversal drops pending") << QList<int>{100, -30} << QList<int>{0, 0} << -30;
        QTest::newRow("reversal back") << QList<int>{-100, 60, 60} << QList<int>{0, 0, 1} << 0;
    }

    void wheelNotches()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(QList<int>, notches);
        int pending = 0;
        QList<int> got;
        for (int d : deltas)
            got << takeWheelNotches(&pending, d);
        QCOMPARE(got, notches);
        QTEST(pending, "pending");
    }

    void paintOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<QVector<int>>("order");
        QTest::newRow("16, first selected") << 16 << 0
                                            << QVector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
        QTest::newRow("12, selected beyond") << 12 << 14 << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14};
        QTest::newRow("no outputs") << 0 << 3 << QVector<int>{3};
        QTest::newRow("20 outputs") << 20 << 5
                                    << QVector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 5};
        QTest::newRow("no selection") << 3 << -1 << QVector<int>{0, 1, 2};
        QTest::newRow("selection out of room") << 2 << 16 << QVector<int>{0, 1};
    }

    void paintOrder()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QTEST(curvePaintOrder(count, current), "order");
    }

    // ---- the widget ----

    void resizeScales_data()
    {
        QTest::addColumn<double>("xr");
        QTest::addColumn<double>("yr");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<float>("x0");
        QTest::addColumn<float>("y0");
        QTest::addColumn<float>("plotWidth");
        QTest::addColumn<float>("dbStep");
        QTest::addColumn<int>("fontPixels");
        QTest::addColumn<int>("eqSide");
        QTest::addColumn<int>("filterSide");
        QTest::newRow("design") << 1.0 << 1.0 << QSize(1170, 200) << 40.95f << 88.5714f << 1088.1f << 22.8571f << 8
                                << 11 << 7;
        QTest::newRow("1.5") << 1.5 << 1.5 << QSize(1755, 300) << 61.425f << 132.857f << 1632.15f << 34.2857f << 12
                             << 16 << 10;
        QTest::newRow("x 1.5, y 1") << 1.5 << 1.0 << QSize(1755, 200) << 61.425f << 88.5714f << 1632.15f << 22.8571f
                                    << 8 << 11 << 7;
    }

    void resizeScales()
    {
        QFETCH(double, xr);
        QFETCH(double, yr);
        QFETCH(QSize, size);
        SysManager::xRatio = xr;
        SysManager::yRatio = yr;
        SysManager::fontRatio = qMin(xr, yr);
        eqwin *g = makeGraph(size);
        QVERIFY(g);
        QFETCH(float, x0);
        QFETCH(float, y0);
        QFETCH(float, plotWidth);
        QFETCH(float, dbStep);
        QVERIFY(qAbs(mapper().x0 - x0) < 0.01f);
        QVERIFY(qAbs(mapper().y0 - y0) < 0.01f);
        QVERIFY(qAbs(mapper().plotWidth - plotWidth) < 0.01f);
        QVERIFY(qAbs(mapper().dbStep - dbStep) < 0.01f);
        QTEST(g->font().pixelSize(), "fontPixels");
        QTEST(g->curve(0)->handleRect(17).width(), "eqSide");
        QTEST(g->curve(0)->handleRect(31).width(), "filterSide");
        QCOMPARE(g->curve(0)->polyline().size(), int(plotWidth));
    }

    // A drag of a handle, sent as real mouse events: what the model and the amplifier hold after
    // each throttled send and after the release, and what the graph shows.
    void drag_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<QList<int>>("pauses"); // ms before each of the 12 moves
        QTest::addColumn<QList<int>>("sentMoves");
        const QList<int> fast{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
        QList<int> paused = fast;
        paused[3] = 400;
        QTest::newRow("peaking, fast") << 17 << fast << QList<int>{1, 6, 11};
        QTest::newRow("peaking, pause before move 4") << 17 << paused << QList<int>{1, 4, 9};
        QTest::newRow("high-pass") << 31 << fast << QList<int>{1, 6, 11};
        QTest::newRow("low-pass") << 32 << fast << QList<int>{1, 6, 11};
    }

    void drag()
    {
        QFETCH(int, band);
        QFETCH(QList<int>, pauses);
        QFETCH(QList<int>, sentMoves);
        const bool crossover = band > 30;
        if (band == 31)
            setBand(0, 31, 4, 80, -3, 0.707107);
        else if (band == 32)
            setBand(0, 32, 4, 8000, -3, 0.707107);
        else
            setBand(0, band, 1, 1000, 3, 2.0);
        QVERIFY(settle());
        CurveManager::instance()->setCurveVisable(0, true);
        eqwin *g = makeGraph();
        QVERIFY(g);
        QWindow *win = g->windowHandle();

        const QPoint start = handleOf(*g, 0, band);
        sim::Control::clearTranscript();
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, toWidget(start));
        QCOMPARE(g->selectedBand(), band);
        QVector<QPoint> moves;
        // Rightwards and downwards; the low-pass goes left so it stays below 20 kHz.
        const QPoint step(crossover && band == 32 ? -7 : 7, -2);
        for (int i = 1; i <= 12; ++i) {
            g_now += pauses.at(i - 1);
            moves << start + step * i;
            QTest::mouseMove(win, toWidget(moves.last()));
        }
        QVERIFY(settle());
        // The release lands 20 pixels below the last move.
        const QPoint release = moves.last() + QPoint(0, -20);
        g_now += 10;
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, toWidget(release));
        QCOMPARE(g->selectedBand(), -1);
        QVERIFY(settle());

        auto freqAt = [](const QPoint &p) { return qBound(20, int(mapper().xToFreq(float(p.x()))), 20000); };
        auto gainAt = [&](const QPoint &p) {
            return crossover ? -3.0 : qBound(-12.0, double(p.y() * 5.0f / mapper().dbStep), 12.0);
        };
        QVector<QPoint> expected;
        for (int m : sentMoves)
            expected << moves.at(m - 1);
        expected << release;
        std::vector<EqWire> sent;
        for (const EqWire &w : receivedBands()) {
            if (w.chn == 0 && w.band == band)
                sent.push_back(w);
        }
        QCOMPARE(int(sent.size()), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(int(sent[size_t(i)].freq), freqAt(expected.at(i)));
            QVERIFY2(qAbs(sent[size_t(i)].gain - gainAt(expected.at(i))) < 1e-3, qPrintable(QString::number(i)));
        }

        // The amplifier holds what the model holds, and the graph shows it.
        DataManager *model = DataManager::instance();
        QCOMPARE(model->eqFreq(0, band), freqAt(release));
        QVERIFY(qAbs(model->eqGain(0, band) - gainAt(release)) < 1e-3);
        QCOMPARE(int(ampBand(0, band, 1)), model->eqFreq(0, band));
        QVERIFY(qAbs(ampBand(0, band, 2) - model->eqGain(0, band)) < 1e-4);
        const EqCurvePoint *p = g->curve(0)->point(band);
        QCOMPARE(p->handleX(), mapper().freqToX(ampBand(0, band, 1)));
        QCOMPARE(p->handleY(), mapper().dbToY(ampBand(0, band, 2)));

        if (!crossover) {
            // The screen shows the release point, not the last move, 20 pixels above it.
            QTRY_VERIFY(nonBlack(onScreen(g), toWidget(handleOf(*g, 0, band))) > 0);
            const QPoint last(handleOf(*g, 0, band).x(), int(mapper().dbToY(float(gainAt(moves.last())))));
            QCOMPARE(nonBlack(onScreen(g), toWidget(last)), 0);
        }
    }

    void wheel_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("start"); // Q, or the slope index of a crossover
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("commands");
        QTest::newRow("Q, notch") << 17 << 2.0 << QList<int>{120} << 2.1 << 1;
        QTest::newRow("Q, notch back") << 17 << 2.0 << QList<int>{-120} << 1.9 << 1;
        QTest::newRow("Q, two notches") << 17 << 2.0 << QList<int>{240} << 2.2 << 1;
        QTest::newRow("Q, touchpad 15 x 8") << 17 << 2.0 << QList<int>{15, 15, 15, 15, 15, 15, 15, 15} << 2.1 << 1;
        QTest::newRow("Q, touchpad 40 x 3") << 17 << 2.0 << QList<int>{40, 40, 40} << 2.1 << 1;
        QTest::newRow("Q, half notch") << 17 << 2.0 << QList<int>{60} << 2.0 << 0;
        QTest::newRow("slope, notch lowers") << 31 << 4.0 << QList<int>{120} << 3.0 << 1;
        QTest::newRow("slope, notch back raises") << 31 << 4.0 << QList<int>{-120} << 5.0 << 1;
        QTest::newRow("slope, touchpad 15 keeps") << 31 << 4.0 << QList<int>{15} << 4.0 << 0;
        QTest::newRow("slope, touchpad 15 x 8") << 31 << 4.0 << QList<int>{15, 15, 15, 15, 15, 15, 15, 15} << 3.0
                                                << 1;
        // -1: whether the unchanged slope goes out again is the device's business.
        QTest::newRow("slope 1 stays on") << 32 << 1.0 << QList<int>{120} << 1.0 << -1;
        QTest::newRow("slope 8 stays") << 32 << 8.0 << QList<int>{-120} << 8.0 << -1;
    }

    void wheel()
    {
        QFETCH(int, band);
        QFETCH(double, start);
        QFETCH(QList<int>, deltas);
        QFETCH(double, expected);
        if (band == 31)
            setBand(0, 31, start, 80, -3, 0.707107);
        else if (band == 32)
            setBand(0, 32, start, 8000, -3, 0.707107);
        else
            setBand(0, band, 1, 1000, 3, start);
        QVERIFY(settle());
        CurveManager::instance()->setCurveVisable(0, true);
        eqwin *g = makeGraph();
        QVERIFY(g);
        sim::Control::clearTranscript();
        const QPoint at = toWidget(handleOf(*g, 0, band));
        for (int d : deltas)
            ::wheel(g, at, d);
        QVERIFY(settle());
        const bool crossover = band > 30;
        DataManager *model = DataManager::instance();
        const double value = crossover ? model->eqEnabled(0, band) : model->eqQ(0, band);
        QVERIFY2(qAbs(value - expected) < 1e-4, qPrintable(QString::number(value)));
        QVERIFY(qAbs(ampBand(0, band, crossover ? 0 : 3) - expected) < 1e-4);
        int sent = 0;
        for (const EqWire &w : receivedBands())
            sent += w.chn == 0 && w.band == band;
        QFETCH(int, commands);
        if (commands >= 0)
            QCOMPARE(sent, commands);
    }

    void pressOutsideAndMoveWithoutButton()
    {
        setBand(0, 17, 1, 1000, 3, 2.0);
        QVERIFY(settle());
        CurveManager::instance()->setCurveVisable(0, true);
        eqwin *g = makeGraph();
        QVERIFY(g);
        QWindow *win = g->windowHandle();
        const QPoint handle = toWidget(handleOf(*g, 0, 17));
        const int handleX = handleOf(*g, 0, 17).x();

        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, handle);
        QCOMPARE(g->selectedBand(), 17);
        QCOMPARE(CurveManager::instance()->focusId(), 17);
        QCOMPARE(g->curve(0)->selectedHandle(), 17);
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, handle);
        QVERIFY(settle());
        // A press and release without a move writes the release point.
        const int freq = DataManager::instance()->eqFreq(0, 17);
        QCOMPARE(freq, qBound(20, int(mapper().xToFreq(float(handleX))), 20000));

        // Far from every handle: nothing selected, no focus, no ring.
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, widgetOf(300, 12));
        QCOMPARE(g->selectedBand(), -1);
        QCOMPARE(CurveManager::instance()->focusId(), -1);
        QCOMPARE(g->curve(0)->selectedHandle(), -1);
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, widgetOf(300, 12));

        // A move without the button ends a grab and writes nothing.
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, handle);
        QVERIFY(settle());
        sim::Control::clearTranscript();
        QMouseEvent move(QEvent::MouseMove, handle + QPoint(30, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g, &move);
        QCOMPARE(g->selectedBand(), -1);
        QMouseEvent release(QEvent::MouseButtonRelease, handle + QPoint(30, 0), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(g, &release);
        QVERIFY(settle());
        QVERIFY(receivedBands().empty());
        QCOMPARE(DataManager::instance()->eqFreq(0, 17), freq);
    }

    // A curve that is not drawn offers nothing to grab: the same drag and wheel on the selected
    // channel's switched-on band reach the amplifier only while its DISPLAY is on.
    void hiddenCurve_data()
    {
        QTest::addColumn<bool>("wheelTurn");
        QTest::addColumn<bool>("display");
        QTest::newRow("drag, shown") << false << true;
        QTest::newRow("drag, hidden") << false << false;
        QTest::newRow("wheel, shown") << true << true;
        QTest::newRow("wheel, hidden") << true << false;
    }

    void hiddenCurve()
    {
        QFETCH(bool, wheelTurn);
        QFETCH(bool, display);
        setBand(0, 17, 1, 1000, 3, 2.0);
        QVERIFY(settle());
        CurveManager::instance()->setCurveVisable(0, display);
        eqwin *g = makeGraph();
        QVERIFY(g);
        QCOMPARE(DataManager::instance()->selectedChannelId(), 0);
        QWindow *win = g->windowHandle();
        const QPoint at = toWidget(handleOf(*g, 0, 17));
        sim::Control::clearTranscript();
        if (wheelTurn) {
            ::wheel(g, at, 120);
        } else {
            QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, at);
            for (int i = 1; i <= 3; ++i) {
                g_now += 10;
                QTest::mouseMove(win, at + QPoint(6 * i, -3 * i));
            }
            QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, at + QPoint(18, -9));
        }
        QVERIFY(settle());
        int sent = 0;
        for (const EqWire &w : receivedBands())
            sent += w.chn == 0 && w.band == 17;
        QCOMPARE(sent > 0, display);
        if (!display) {
            QCOMPARE(DataManager::instance()->eqFreq(0, 17), 1000);
            QCOMPARE(DataManager::instance()->eqQ(0, 17), 2.0);
        }
    }

    // However a drag ends, the amplifier ends up holding what the graph shows for every channel
    // of the EQ set, and the selection ring goes. Eight moves: the 1st and 6th are sent, the 7th
    // and 8th only stored.
    void interruptedDrag_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("left release") << "release";
        QTest::newRow("right button pressed") << "right";
        QTest::newRow("move without the left button") << "move";
        QTest::newRow("window deactivated") << "deactivate";
        QTest::newRow("modal dialog opened") << "dialog";
        QTest::newRow("window hidden") << "hide";
        QTest::newRow("mouse grab lost") << "ungrab";
        // Pop-ups the keyboard opens from a focused control of the same window while the left
        // button stays down on the graph.
        QTest::newRow("Space on a focused menu button") << "menu";
        QTest::newRow("F4 on a focused list") << "list";
        QTest::newRow("application no longer active") << "inactive";
    }

    void interruptedDrag()
    {
        QFETCH(QString, end);
        setBand(0, 17, 1, 1000, 3, 2.0);
        setBand(3, 17, 1, 1000, -2, 3.0);
        QVERIFY(settle());
        CurveManager::instance()->setCurveVisable(0, true);
        CurveManager::instance()->setCurveVisable(3, true);
        eqwin *g = makeGraph();
        QVERIFY(g);
        DataManager *model = DataManager::instance();
        model->setEQChannels(channels({3, 0}));
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
        QWindow *win = g->windowHandle();
        const QPoint start = toWidget(handleOf(*g, 0, 17));

        // The SETTINGS and SAVE FILE buttons and the lists, in the graph's top left corner, far
        // from the dragged handle, with the keyboard focus.
        QMenu menu;
        menu.addAction(QStringLiteral("Language"));
        std::unique_ptr<QWidget> focused;
        if (end == "menu") {
            auto *button = new QPushButton(QStringLiteral("SETTINGS"), g);
            button->setMenu(&menu);
            focused.reset(button);
        } else if (end == "list") {
            auto *list = new ComboBox(g);
            list->addItems({QStringLiteral("BUTTER"), QStringLiteral("BESSEL"), QStringLiteral("LINKWITZ")});
            focused.reset(list);
        }
        if (focused) {
            focused->setGeometry(0, 0, 90, 24);
            focused->show();
            focused->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(focused->hasFocus());
        }

        sim::Control::clearTranscript();
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, start);
        QPoint last = start;
        for (int i = 1; i <= 8; ++i) {
            g_now += 10;
            last = start + QPoint(5 * i, -2 * i);
            QTest::mouseMove(win, last);
        }
        QVERIFY(settle());
        // The throttle held the last two moves back.
        QVERIFY(int(ampBand(0, 17, 1)) != model->eqFreq(0, 17));

        std::unique_ptr<QWidget> other;
        if (end == "release") {
            QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, last);
        } else if (end == "right") {
            QTest::mousePress(win, Qt::RightButton, Qt::NoModifier, last);
            QMouseEvent both(QEvent::MouseMove, last + QPoint(4, 0), Qt::NoButton, Qt::LeftButton | Qt::RightButton,
                             Qt::NoModifier);
            QApplication::sendEvent(g, &both);
        } else if (end == "move") {
            QMouseEvent move(QEvent::MouseMove, last + QPoint(4, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(g, &move);
        } else if (end == "deactivate" || end == "dialog") {
            other = std::make_unique<QDialog>();
            other->setWindowModality(end == "dialog" ? Qt::ApplicationModal : Qt::NonModal);
            other->resize(200, 100);
            other->show();
            other->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(other.get()));
        } else if (end == "hide") {
            g->hide();
        } else if (end == "menu") {
            // The button's menu runs its own loop: it is looked at and closed from inside.
            bool opened = false;
            QTimer::singleShot(0, &menu, [&opened, &menu] {
                opened = menu.isVisible() && QApplication::activePopupWidget() == &menu;
                menu.close();
            });
            QTest::keyClick(focused.get(), Qt::Key_Space);
            QVERIFY(opened);
        } else if (end == "list") {
            QTest::keyClick(focused.get(), Qt::Key_F4);
            QTRY_VERIFY(QApplication::activePopupWidget());
        } else if (end == "inactive") {
            emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        } else if (end == "ungrab") {
            QEvent ungrab(QEvent::UngrabMouse);
            QApplication::sendEvent(g, &ungrab);
        }
        QVERIFY(settle());

        QCOMPARE(g->selectedBand(), -1);
        QCOMPARE(g->curve(0)->selectedHandle(), -1);
        for (int chn : {0, 3}) {
            const QByteArray which = QByteArray::number(chn);
            QCOMPARE(int(ampBand(chn, 17, 1)), model->eqFreq(chn, 17));
            QVERIFY2(qAbs(ampBand(chn, 17, 2) - model->eqGain(chn, 17)) < 1e-4, which);
            // What the graph shows is the model's value.
            const EqCurvePoint *p = g->curve(chn)->point(17);
            QCOMPARE(p->handleX(), mapper().freqToX(ampBand(chn, 17, 1)));
            QCOMPARE(p->handleY(), mapper().dbToY(ampBand(chn, 17, 2)));
        }
        // The graph followed the moves: the last one is what the amplifier holds.
        QCOMPARE(handleOf(*g, 0, 17).x(), int(mapper().freqToX(float(model->eqFreq(0, 17)))));
        QCOMPARE(model->eqFreq(0, 17), qBound(20, int(mapper().xToFreq(float(plotOf(last).x()))), 20000));

        // The buttons still held go up, which now writes nothing more.
        other.reset();
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        sim::Control::clearTranscript();
        if (end == "right")
            QTest::mouseRelease(win, Qt::RightButton, Qt::NoModifier, last);
        if (end != "release")
            QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, last);
        QVERIFY(settle());
        QVERIFY(receivedBands().empty());
    }

    // A press on a handle while a box of the graph's window has the keyboard focus still drags
    // it to the release point, whether the press leaves the focus in the box or takes it.
    void pressFromFocusedBox_data()
    {
        QTest::addColumn<bool>("graphTakesFocus");
        QTest::newRow("focus stays in the box") << false;
        QTest::newRow("the press takes the focus") << true;
    }
    void pressFromFocusedBox()
    {
        QFETCH(bool, graphTakesFocus);
        setBand(0, 17, 1, 1000, 3, 2.0);
        QVERIFY(settle());
        CurveManager::instance()->setCurveVisable(0, true);
        eqwin *g = makeGraph();
        QVERIFY(g);
        if (graphTakesFocus)
            g->setFocusPolicy(Qt::ClickFocus);
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
        auto box = std::make_unique<QDoubleSpinBox>(g);
        box->setGeometry(0, 0, 90, 24);
        box->show();
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        QWindow *win = g->windowHandle();
        const QPoint start = toWidget(handleOf(*g, 0, 17));

        sim::Control::clearTranscript();
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, start);
        QCOMPARE(g->hasFocus(), graphTakesFocus);
        QCOMPARE(g->selectedBand(), 17);
        QPoint last = start;
        for (int i = 1; i <= 8; ++i) {
            g_now += 10;
            last = start + QPoint(5 * i, -2 * i);
            QTest::mouseMove(win, last);
        }
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, last);
        QVERIFY(settle());

        DataManager *model = DataManager::instance();
        const int want = qBound(20, int(mapper().xToFreq(float(plotOf(last).x()))), 20000);
        QVERIFY(want != 1000);
        QCOMPARE(model->eqFreq(0, 17), want);
        QCOMPARE(int(ampBand(0, 17, 1)), want);
    }

    // A drag move computes the dragged band's response once for each shown curve of the EQ set:
    // the write has computed it for the dragged curve, the paint for the others; hidden curves
    // and curves outside the set compute nothing.
    void computationsPerMove()
    {
        setBand(0, 17, 1, 1000, 3, 2.0);
        QVERIFY(settle());
        CurveManager::instance()->setCurveVisable(1, true); // shown outside the set
        eqwin *g = makeGraph();
        QVERIFY(g);
        DataManager::instance()->setEQChannels(channels({3, 5, 0}));
        // Joining the set showed 5; its DISPLAY goes off again.
        CurveManager::instance()->setCurveVisable(5, false);
        QVERIFY(g->curve(0)->isVisible() && g->curve(1)->isVisible() && g->curve(3)->isVisible());
        QVERIFY(!g->curve(5)->isVisible());
        QWindow *win = g->windowHandle();
        const QPoint start = toWidget(handleOf(*g, 0, 17));
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, start);
        g_now += 10;
        QTest::mouseMove(win, start + QPoint(3, -1));
        g->repaint();
        for (int i = 2; i <= 7; ++i) {
            const quint64 before = EqCurvePoint::responseComputations();
            g_now += 10;
            QTest::mouseMove(win, start + QPoint(3 * i, -i));
            g->repaint();
            QCOMPARE(EqCurvePoint::responseComputations() - before, quint64(2));
        }
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, start + QPoint(21, -7));
        QVERIFY(settle());
    }

    // The two slots nothing connects, reached by name.
    void slotsByName()
    {
        CurveManager::instance()->setCurvesVisable(flags());
        eqwin *g = makeGraph();
        QVERIFY(g);
        DataManager *model = DataManager::instance();
        QVERIFY(QMetaObject::invokeMethod(g, "setChnVisable", Q_ARG(int, 5), Q_ARG(bool, false)));
        QVERIFY(!g->curve(5)->isVisible());
        QVERIFY(QMetaObject::invokeMethod(g, "setChnVisable", Q_ARG(int, 99), Q_ARG(bool, false)));

        QVERIFY(QMetaObject::invokeMethod(g, "doMainChnChanged", Q_ARG(int, 3)));
        QCOMPARE(model->selectedChannelId(), 3);
        QCOMPARE(g->getCurrentChannel(), 3);
        // Channel 0 and channels out of range pick the first shown channel of the EQ set.
        model->setEQChannels(channels({5, 7, 3}));
        QVERIFY(QMetaObject::invokeMethod(g, "setChnVisable", Q_ARG(int, 5), Q_ARG(bool, false)));
        QVERIFY(QMetaObject::invokeMethod(g, "doMainChnChanged", Q_ARG(int, 0)));
        QCOMPARE(model->selectedChannelId(), 7);
        // The new selection announced the set again, which shows every curve of it.
        QVERIFY(g->curve(5)->isVisible());
        QVERIFY(QMetaObject::invokeMethod(g, "doMainChnChanged", Q_ARG(int, 40)));
        QCOMPARE(model->selectedChannelId(), 5);
    }

    // Changes that reach every curve repaint the graph without the user touching it.
    void repaintsWithoutTouch_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<float>("freq");
        QTest::addColumn<float>("db");
        QTest::addColumn<bool>("before");
        // A peak of +10 dB at 1000 Hz loaded from the amplifier.
        QTest::newRow("record load") << "load" << 1000.0f << 10.0f << false;
        // Channel 0's high-pass goes to 4000 Hz: 225 Hz (between two handles) falls below the plot.
        QTest::newRow("quick preset") << "preset" << 225.0f << 0.0f << true;
        // A high-pass at 4000 Hz taken off by the reset of all outputs.
        QTest::newRow("reset of all outputs") << "reset" << 225.0f << 0.0f << false;
    }

    void repaintsWithoutTouch()
    {
        QFETCH(QString, change);
        QFETCH(float, freq);
        QFETCH(float, db);
        QFETCH(bool, before);
        if (change == "reset") {
            setBand(0, 31, 4, 4000, -3, 0.707107);
            QVERIFY(settle());
        }
        CurveManager::instance()->setCurveVisable(0, true);
        eqwin *g = makeGraph();
        QVERIFY(g);
        const QColor colour = chnColor(0);
        const QPoint probe = widgetOf(freq, db);
        QCOMPARE(pixelsOf(onScreen(g), probe, colour) > 0, before);

        if (change == "load") {
            setAmpBand(0, 17, 1, 1000, 10, 2.0);
            QVERIFY(loadRecord());
        } else if (change == "preset") {
            DataManager::instance()->applyQuickPreset(1);
        } else {
            DataManager::instance()->resetAllOutputs();
        }
        QTRY_COMPARE(pixelsOf(onScreen(g), probe, colour) > 0, !before);
    }

    // The graph's fast drawing (cached scale and curves, only the changed columns redrawn, only
    // they repainted) and its reference drawing (everything anew, every point) show the same
    // picture all through a drag. Every curve is shaped and shown, one is muted (dotted), and the EQ set lies between
    // curves that stay, so the order the curves are drawn in shows where they cross. A muted
    // curve of the EQ set changes under the drag: its dots move all along it after the change.
    void fastPaintingMatchesReference_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("muted");
        QTest::newRow("peaking band, 1.0") << 1.0 << 12 << 9;
        QTest::newRow("high-pass handle, 1.0") << 1.0 << 31 << 9;
        QTest::newRow("peaking band, 1.5") << 1.5 << 12 << 9;
        QTest::newRow("high-pass handle, 1.5") << 1.5 << 31 << 9;
        QTest::newRow("peaking band, 1.0, muted curve of the EQ set") << 1.0 << 12 << 3;
    }

    void fastPaintingMatchesReference()
    {
        QFETCH(double, ratio);
        QFETCH(int, band);
        QFETCH(int, muted);
        for (int c = 0; c < 16; ++c) {
            setBand(c, 4, 1, 50, 3.0 + c % 4, 1.5);
            setBand(c, 12, 1, 315, -4.0 + c % 3, 2.0);
            setBand(c, 20, 1, 2000, 2.0 + c % 5, 3.0);
            setBand(c, 27, 1, 10000, -3.0, 1.0);
            setBand(c, 31, 4, 40 + 5 * c, -3.0, 0.707107);
            setBand(c, 32, 2, 12000 + 300 * c, -3.0, 0.72107);
        }
        DataManager *model = DataManager::instance();
        model->setChnVolume(muted, model->chnVolume(muted), false);
        QVERIFY(settle());
        CurveManager::instance()->setCurvesVisable(flags());
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = ratio;
        eqwin *g = makeGraph(QSize(int(1170 * ratio), int(200 * ratio)));
        QVERIFY(g);
        model = DataManager::instance();
        model->setEQChannels(channels({1, 3, 6}));
        model->selectChannel(6);
        QCOMPARE(g->getCurrentChannel(), 6);
        QVERIFY(g->fastPainting());

        auto compare = [g](const QString &when, bool asShown = false) { return fastAgainstReference(g, when, asShown); };

        QString diff = compare("before the drag");
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QWindow *win = g->windowHandle();
        const QPoint start = toWidget(handleOf(*g, 6, band));
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, start);
        QPoint pos = start;
        for (int i = 1; i <= 60; ++i) {
            // Back and forth in frequency, up and down in gain, as a hand drags.
            const int dx = int(160 * ratio * std::sin(i * 2.0 * M_PI / 40.0));
            const int dy = band == 31 ? 0 : int(40 * ratio * std::sin(i * 2.0 * M_PI / 27.0));
            pos = start + QPoint(dx, -dy);
            g_now += 10;
            QTest::mouseMove(win, pos);
            // The repaint the move asked for, as the event loop delivers it: only what changed.
            QCoreApplication::sendPostedEvents(g->window(), QEvent::UpdateRequest);
            // What the window shows is compared after a few moves drawn from the one before.
            if (i % 4 == 0) {
                diff = compare(QString("move %1").arg(i), true);
                QVERIFY2(diff.isEmpty(), qPrintable(diff));
            }
        }
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, pos);
        QVERIFY(settle());
        diff = compare("after the release");
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The same drags on a high-density screen (device pixel ratio 2), where the fast drawing
    // keeps its images and strips in device pixels. The ratio is the whole process's, so each
    // row runs in a copy of this program started with QT_SCALE_FACTOR=2.
    void fastPaintingMatchesReferenceAtRatio2_data() { fastPaintingMatchesReference_data(); }

    void fastPaintingMatchesReferenceAtRatio2()
    {
        if (qgetenv("QT_SCALE_FACTOR") != "2") {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
            QProcess child;
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(QTest::currentTestFunction()) + ':'
                         + QString::fromLatin1(QTest::currentDataTag())});
            QVERIFY(child.waitForStarted(30000));
            // A bound for a hung copy only, inside the function watchdog the test runs under
            // (tests/CMakeLists.txt); the copy's own waits end by themselves.
            const bool ended = child.waitForFinished(800000);
            if (!ended) {
                child.kill();
                child.waitForFinished(10000);
            }
            const QString output = QString::fromLocal8Bit(child.readAll());
            QVERIFY2(ended, qPrintable("the copy at ratio 2 never ended:\n" + output));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
            return;
        }
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        fastPaintingMatchesReference();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(graph);
        QCOMPARE(graph->devicePixelRatioF(), 2.0);
        // The pictures compared were the device's, twice the widget's size.
        QCOMPARE(onScreen(graph.get()).size(), graph->size() * 2);
    }

    // A mute and an unmute after the first paint (a muted curve is drawn dotted) show in the fast
    // picture as in the reference one, for a curve of the EQ set and for one the drag leaves alone.
    void fastPaintingFollowsMute_data()
    {
        QTest::addColumn<int>("chn");
        QTest::newRow("curve of the EQ set") << 3;
        QTest::newRow("curve outside the EQ set") << 10;
    }

    void fastPaintingFollowsMute()
    {
        QFETCH(int, chn);
        for (int c = 0; c < 16; ++c) {
            setBand(c, 12, 1, 315, -4.0 + c % 3, 2.0);
            setBand(c, 20, 1, 2000, 2.0 + c % 5, 3.0);
        }
        QVERIFY(settle());
        CurveManager::instance()->setCurvesVisable(flags());
        eqwin *g = makeGraph();
        QVERIFY(g);
        DataManager *model = DataManager::instance();
        model->setEQChannels(channels({1, 3, 6}));
        model->selectChannel(6);
        QVERIFY(g->fastPainting());
        QVERIFY(model->isChnEnabled(chn));
        for (const bool enabled : {false, true}) {
            // The frame the next change is drawn into.
            g->repaint();
            model->setChnVolume(chn, model->chnVolume(chn), enabled);
            QVERIFY(settle());
            QCOMPARE(model->isChnEnabled(chn), enabled);
            const QString diff = fastAgainstReference(g, enabled ? QStringLiteral("unmuted") : QStringLiteral("muted"));
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
    }

    // A line wider than one device pixel drawn straight into the image shows what the painter
    // shows for it (an antialiased pen with square caps and bevel joins): flat runs, steps,
    // spikes, a point in line with its neighbours, at the scales and origins the graph draws
    // with, cut by a clip, and running out of the image at the top and at the bottom.
    void wideLineMatchesPainter_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("origin");
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("clip");
        QTest::addColumn<int>("reach"); // dB-like height of the shape, past the image's edges when large
        QTest::newRow("one plot pixel at ratio 2") << 2.0 << QPointF(40, 100) << 1 << QRect() << 60;
        QTest::newRow("three plot pixels at ratio 1") << 1.0 << QPointF(40, 100) << 3 << QRect() << 60;
        QTest::newRow("three plot pixels at ratio 2") << 2.0 << QPointF(40, 100) << 3 << QRect() << 60;
        QTest::newRow("one plot pixel at ratio 1.5") << 1.5 << QPointF(40, 100) << 1 << QRect() << 60;
        QTest::newRow("half-pixel origin") << 2.0 << QPointF(45.5, 100.5) << 1 << QRect() << 60;
        QTest::newRow("cut by a clip") << 2.0 << QPointF(40, 100) << 3 << QRect(203, 7, 301, 380) << 60;
        QTest::newRow("out at the top and bottom") << 2.0 << QPointF(40, 100) << 3 << QRect() << 260;
        QTest::newRow("out at the top and bottom, cut by a clip")
            << 1.0 << QPointF(40.5, 100) << 3 << QRect(101, 3, 151, 190) << 260;
    }

    void wideLineMatchesPainter()
    {
        QFETCH(double, scale);
        QFETCH(QPointF, origin);
        QFETCH(int, width);
        QFETCH(QRect, clip);
        QFETCH(int, reach);
        QVector<QPoint> points;
        for (int i = 0; i < 300; ++i) {
            // A slow wave with a flat stretch, single steps, a cliff and a one-point spike.
            int y = int(std::lround(reach * std::sin(i / 23.0)));
            if (i >= 100 && i < 140)
                y = 10;
            if (i >= 140 && i < 150)
                y = 10 + (i - 140) / 3;
            if (i == 170)
                y += reach / 2;
            if (i >= 220)
                y -= reach;
            points << QPoint(i, y);
        }
        const QSize size(int(360 * scale), int(200 * scale));
        QImage background(size, QImage::Format_ARGB32_Premultiplied);
        background.fill(Qt::black);
        {
            // Something under the line, so the blend shows.
            QPainter p(&background);
            p.setPen(QPen(Qt::white, 1));
            for (int x = 0; x < size.width(); x += 13)
                p.drawLine(x, 0, x, size.height());
        }
        const QTransform t(scale, 0, 0, -scale, origin.x() * scale, origin.y() * scale);
        const QColor colour(228, 0, 130);
        QImage painted = background.copy();
        {
            QPainter p(&painted);
            if (!clip.isNull())
                p.setClipRect(clip);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setTransform(t);
            p.setPen(QPen(colour, width, Qt::SolidLine));
            p.drawPolyline(points.constData(), points.size());
        }
        QImage drawn = background.copy();
        QVERIFY(EqWideLine::canDraw(drawn, t));
        EqWideLine line;
        line.draw(&drawn, clip, t, points.constData(), points.size(), width, colour.rgba());
        int worst = 0;
        QPoint at;
        for (int y = 0; y < size.height(); ++y) {
            const QRgb *a = reinterpret_cast<const QRgb *>(painted.constScanLine(y));
            const QRgb *b = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const int d = qMax(qMax(qAbs(qRed(a[x]) - qRed(b[x])), qAbs(qGreen(a[x]) - qGreen(b[x]))),
                                   qAbs(qBlue(a[x]) - qBlue(b[x])));
                if (d > worst) {
                    worst = d;
                    at = QPoint(x, y);
                }
            }
        }
        QVERIFY2(worst <= 10, qPrintable(QString("%1 at (%2, %3)").arg(worst).arg(at.x()).arg(at.y())));
        // The line is there at all.
        QVERIFY(drawn != background);
    }

    // Output counts the graph has no room for, or fewer than its curves.
    void outputCounts_data()
    {
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("probed");
        QTest::addColumn<bool>("painted");
        QTest::addColumn<float>("db"); // where the probed curve lies at 1120 Hz
        // Beyond the output count the device reads a channel as flat.
        QTest::newRow("12, channel 13 not selected") << 12 << 0 << 13 << false << 0.0f;
        QTest::newRow("12, channel 13 selected") << 12 << 13 << 13 << true << 0.0f;
        QTest::newRow("12, channel 11") << 12 << 0 << 11 << true << 9.0f;
        QTest::newRow("0, channel 2 selected") << 0 << 2 << 2 << true << 0.0f;
        QTest::newRow("0, channel 1 not selected") << 0 << 2 << 1 << false << 0.0f;
        QTest::newRow("20, channel 15") << 20 << 0 << 15 << true << 9.0f;
        QTest::newRow("20, channel 15 selected") << 20 << 15 << 15 << true << 9.0f;
    }

    void outputCounts()
    {
        QFETCH(int, outputs);
        QFETCH(int, selected);
        QFETCH(int, probed);
        QFETCH(bool, painted);
        if (DevManager::instance()->outputCount() != outputs)
            QVERIFY(eqtest::reloadDevice(outputs));
        // A peak on the probed channel only.
        setAmpBand(probed, 17, 1, 1000, 10, 2.0);
        QVERIFY(loadRecord());
        CurveManager::instance()->setCurvesVisable(flags());
        eqwin *g = makeGraph();
        QVERIFY(g);
        DataManager::instance()->selectChannel(selected);
        QCOMPARE(g->getCurrentChannel(), selected);

        // The user's handling on the selected curve goes through whatever the count.
        QWindow *win = g->windowHandle();
        const QPoint handle = toWidget(handleOf(*g, selected, 10));
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, handle);
        QTest::mouseMove(win, handle + QPoint(5, 5));
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, handle + QPoint(5, 5));
        ::wheel(g, handle, 120);
        g->resize(1000, 180);
        g->resize(1170, 200);
        QVERIFY(settle());
        QTest::qWait(20);
        QFETCH(float, db);
        QCOMPARE(pixelsOf(onScreen(g), widgetOf(1120, db), chnColor(probed), 4) > 0, painted);
    }
};

DSP_TEST_MAIN(TstEqWin)
#include "tst_eqwin.moc"

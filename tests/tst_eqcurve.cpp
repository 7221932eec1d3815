/*
 * Exercises EqCurve against a fake model and a settable clock: layout, the summed polyline, hit
 * testing, drag and wheel writes, recomputing and painting. Most tests follow one path: put values
 * straight into the model's bands, have the curve recompute or repaint, then look at the polyline,
 * at the writes the model recorded or at the alpha of painted pixels. The curve works in plot
 * coordinates with y growing upwards, so image checks first map points to widget rows. The fake
 * time is a global that is moved forward and not reset between tests, because the curves' drag
 * clock is shared as well.
 */
#include "testmain.h"

#include "eqcurve.h"
#include "fakeeqmodel.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

qint64 g_now = 0;
qint64 fakeClock() { return g_now; }

// Gives a plot 1088 pixels wide at a font ratio of 1.0. Polyline sizes and last-column indexes in
// the tests, such as 1088 and 1087, depend on this width of 1170.
EqAxisMapper designMapper()
{
    EqAxisMapper m;
    m.setGeometry(1170, 200);
    return m;
}

// Channel 0's curve on a fake model, laid out at the design size. Like the graph, it renews the
// written band's handle when the model reports a change.
struct CurveFixture
{
    // The model and mapper must stay declared before the two curves. Members are built in
    // declaration order and destroyed in reverse, and both curves hold pointers to them.
    FakeEqModel model;
    EqAxisMapper mapper = designMapper();
    EqCurve curve{0, &model, &mapper};
    EqCurve other{1, &model, &mapper};

    CurveFixture()
    {
        // The callback passes a band without a channel, so it renews the handle on `curve`, not on
        // `other`. It also captures the fixture's address, so a fixture must not be copied or
        // moved.
        model.onWrite = [this](int band) { curve.syncBand(band); };
        curve.setColor(Qt::red);
        curve.relayout(1.0);
        curve.updateAll();
        other.relayout(1.0);
        other.updateAll();
    }
    void setBand(int band, double on, int freq, double gain, double q = 2.0, int mode = 0)
    {
        // This changes the stored values without any report to the curve. A test must call
        // updateAll(), or flag the band and paint, before the response and handle follow the new
        // values.
        model.band(0, band) = {on, freq, gain, q, mode};
    }
    // Widget pixel of a plot point, for images painted like the graph paints.
    QPoint widget(const QPoint &plot) const
    {
        // The result is the row y0 - y, which lies just below the plot unit it names: the flipped
        // painter fills the unit from y to y + 1 in row y0 - y - 1. A check at the very edge of a
        // shape therefore has to step one row up. The truncation of x0 and y0 must match the one
        // in paint().
        return QPoint(int(mapper.x0) + plot.x(), int(mapper.y0) - plot.y());
    }
    QImage paint(int draggedBand = -1)
    {
        // The image is twice as high as the geometry's 200, which leaves rows below the plot where
        // drawing that escapes the bottom limit would show up.
        QImage img(1170, 400, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(int(mapper.x0), int(mapper.y0));
        // Turns y upwards, so that positive gains land above the 0 dB row. Without it every row
        // worked out by widget() would be mirrored.
        p.scale(1, -1);
        curve.paint(&p, draggedBand);
        return img;
    }
};

// Counts every pixel that is not fully transparent, so the faint fringe of an antialiased line
// counts too. That is why the callers compare with ranges instead of exact widths.
int paintedInColumn(const QImage &img, int x)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

// Covers the columns from x0 up to but not including x1. A column counts once however many of its
// pixels are painted, which makes this a measure of gaps along the curve and not of its thickness.
int paintedColumns(const QImage &img, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
        n += paintedInColumn(img, x) > 0;
    return n;
}

} // namespace

class TstEqCurve : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and each data row. The clock is
    // set on the class and not on one curve, so it would otherwise outlive the test that installed
    // it.
    void init() { EqCurve::setClock(&fakeClock); }
    void cleanup() { EqCurve::setClock(nullptr); }

    void relayout_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<double>("fontRatio");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("eqSide");
        QTest::addColumn<int>("filterSide");
        // Handle sides are 11 and 7 pixels times the font ratio, cut to whole pixels: at 2.5 that
        // is 27.5 to 27 and 17.5 to 17, at 0.5 it is 5 and 3. The column count follows the width
        // alone.
        QTest::newRow("design size") << 1170.0f << 1.0 << 1088 << 11 << 7;
        QTest::newRow("2.5 times") << 2925.0f << 2.5 << 2720 << 27 << 17;
        QTest::newRow("shrunk") << 585.0f << 0.5 << 544 << 5 << 3;
    }
    void relayout()
    {
        QFETCH(float, width);
        QFETCH(double, fontRatio);
        QFETCH(int, columns);
        FakeEqModel model;
        EqAxisMapper mapper;
        mapper.setGeometry(width, 200);
        EqCurve curve(3, &model, &mapper);
        curve.relayout(fontRatio);
        QCOMPARE(curve.polyline().size(), columns);
        // Before any response is computed the polyline must already hold one point for each
        // column, all the way to the last, lying on 0 dB.
        QCOMPARE(curve.polyline().last(), QPoint(columns - 1, 0));
        QCOMPARE(int(curve.point(12)->response().size()), columns);
        // Bands 0 to 30 are EQ bands and 31 and 32 are the crossovers. Checking 30 and 31 pins the
        // place where the handle size changes.
        QTEST(curve.handleRect(0).width(), "eqSide");
        QTEST(curve.handleRect(30).height(), "eqSide");
        QTEST(curve.handleRect(31).width(), "filterSide");
        QTEST(curve.handleRect(32).height(), "filterSide");
        QCOMPARE(curve.point(32)->channel(), 3);
        QCOMPARE(curve.point(32)->band(), 32);
    }

    void centerHandle_data()
    {
        QTest::addColumn<double>("fontRatio");
        QTest::addColumn<int>("band");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("EQ 11") << 1.0 << 4 << QPoint(95, 45);
        QTest::newRow("crossover 7") << 1.0 << 31 << QPoint(97, 47);
        // An even side has no middle pixel, so the integer division decides: 22 pixels give 100 -
        // (22 - 1) / 2 = 90, not 89. The odd side 11 gives 100 - 5 = 95.
        QTest::newRow("EQ 22") << 2.0 << 4 << QPoint(90, 40);
        QTest::newRow("empty") << 0.0 << 4 << QPoint(100, 50);
    }
    void centerHandle()
    {
        QFETCH(double, fontRatio);
        QFETCH(int, band);
        CurveFixture fx;
        fx.curve.relayout(fontRatio);
        fx.curve.centerHandle(band, 100, 50);
        QTEST(fx.curve.handleRect(band).topLeft(), "topLeft");
    }

    // Which bands the summed curve takes: on, not all-pass, not flat.
    void sums_data()
    {
        QTest::addColumn<QVector<int>>("bands");
        QTest::addColumn<QVector<double>>("ons");
        QTest::addColumn<QVector<int>>("modes");
        QTest::addColumn<QVector<double>>("gains");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QVector<int>>("summed");
        using V = QVector<int>;
        using D = QVector<double>;
        QTest::newRow("all off") << V{} << D{} << V{} << D{} << false << V{};
        QTest::newRow("one peak") << V{5} << D{1} << V{0} << D{6} << false << V{5};
        QTest::newRow("two peaks add") << V{5, 20} << D{1, 1} << V{0, 0} << D{6, -9} << false << V{5, 20};
        QTest::newRow("switched off") << V{5, 20} << D{0, 1} << V{0, 0} << D{6, -9} << false << V{20};
        QTest::newRow("APF1 left out") << V{5, 20} << D{1, 1} << V{9, 0} << D{6, -9} << false << V{20};
        QTest::newRow("APF2 left out") << V{5} << D{1} << V{8} << D{6} << false << V{};
        QTest::newRow("0 dB band") << V{5} << D{1} << V{0} << D{0} << false << V{};
        // For crossovers the on value carries a slope, so 4 means on here. The two rows with 0 and
        // -3 show that it must be positive to count.
        QTest::newRow("crossovers") << V{31, 32} << D{4, 4} << V{3, 4} << D{-3, -3} << false << V{31, 32};
        QTest::newRow("crossover slope 0") << V{5, 31} << D{1, 0} << V{0, 3} << D{6, -3} << false << V{5};
        QTest::newRow("crossover slope negative") << V{5, 31} << D{1, -3} << V{0, 3} << D{6, -3} << false << V{5};
        // Flat empties the whole sum, the crossover included, although both bands are on.
        QTest::newRow("flat") << V{5, 31} << D{1, 4} << V{0, 3} << D{6, -3} << true << V{};
    }
    void sums()
    {
        QFETCH(QVector<int>, bands);
        QFETCH(QVector<double>, ons);
        QFETCH(QVector<int>, modes);
        QFETCH(QVector<double>, gains);
        QFETCH(bool, flat);
        QFETCH(QVector<int>, summed);
        CurveFixture fx;
        for (int i = 0; i < bands.size(); ++i) {
            const int b = bands[i];
            // The crossovers get fixed frequencies of 100 and 5000, while EQ bands get 250 for the
            // first entry and 500 for the second, so that two bands in a row do not coincide.
            fx.setBand(b, ons[i], b == 31 ? 100 : b == 32 ? 5000 : 250 * (i + 1), gains[i], b >= 31 ? 0.707107 : 2.0,
                       modes[i]);
        }
        fx.curve.setFlat(flat);
        fx.curve.updateAll();
        const QVector<QPoint> &poly = fx.curve.polyline();
        QCOMPARE(poly.size(), 1088);
        bool anyNonZero = false;
        for (int i = 0; i < poly.size(); ++i) {
            float s = 0;
            for (int b : summed)
                s += fx.curve.point(b)->response()[size_t(i)];
            // The expected sum is built from the curve's own band responses, so this checks which
            // bands are taken and not the filter maths. int() cuts towards zero: a sum of -0.9
            // plots as 0.
            QCOMPARE(poly[i], QPoint(i, int(s)));
            anyNonZero |= poly[i].y() != 0;
        }
        // Guards against an empty pass. If every response were zero, the loop above would succeed
        // whichever bands were summed.
        QCOMPARE(anyNonZero, !summed.isEmpty());
    }

    // The sum reads the on value when it runs: a band switched off since its response was
    // computed is left out.
    void sumReadsOnValue()
    {
        CurveFixture fx;
        fx.setBand(5, 1, 1000, 12);
        fx.curve.updateAll();
        QVERIFY(fx.curve.polyline()[int(fx.mapper.freqToX(1000))].y() > 0);
        // Only the on value changes here, and updateAll() is not called, so the old response of
        // band 5 is still stored. The value 0.001 is above zero and must still count as off.
        fx.model.band(0, 5).on = 0.001;
        fx.curve.sumResponse();
        for (const QPoint &p : fx.curve.polyline())
            QCOMPARE(p.y(), 0);
    }

    void hitTest_data()
    {
        QTest::addColumn<bool>("eqOn");
        QTest::addColumn<bool>("filterOn");
        QTest::addColumn<int>("where");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("hit");
        // where: 0 the shared centre, 1 EQ handle's bottom-right corner, 2 one pixel beyond it,
        // 3 far away
        QTest::newRow("EQ wins over crossover") << true << true << 0 << true << 3;
        QTest::newRow("crossover alone") << false << true << 0 << true << 31;
        QTest::newRow("both off") << false << false << 0 << true << -1;
        // The corner lies 5 pixels from the centre each way, and QRect counts it as inside. The
        // crossover's 7 pixel square reaches only 3 pixels out, so from here on just the EQ handle
        // can be hit.
        QTest::newRow("edge included") << true << true << 1 << true << 3;
        QTest::newRow("beyond the edge") << true << true << 2 << true << -1;
        QTest::newRow("miss") << true << true << 3 << true << -1;
        QTest::newRow("hidden curve") << true << true << 0 << false << -1;
        QTest::newRow("hidden curve, crossover alone") << false << true << 0 << false << -1;
    }
    void hitTest()
    {
        QFETCH(bool, eqOn);
        QFETCH(bool, filterOn);
        QFETCH(int, where);
        CurveFixture fx;
        fx.setBand(3, eqOn ? 1 : 0, 100, -3);
        fx.setBand(31, filterOn ? 4 : 0, 100, -3, 0.707107, 3);
        fx.curve.updateAll();
        QFETCH(bool, visible);
        fx.curve.setVisible(visible);
        const QRect eq = fx.curve.handleRect(3);
        // Both bands sit at 100 Hz and -3 dB, and the two sides are odd, so the centres agree
        // exactly. Without this the "shared centre" rows would not test which handle wins.
        QCOMPARE(eq.center(), fx.curve.handleRect(31).center());
        const QPoint at[] = {eq.center(), eq.bottomRight(), eq.bottomRight() + QPoint(1, 1), QPoint(900, 60)};
        QTEST(fx.curve.hitTest(at[where]), "hit");
    }

    void visibleRuns_data()
    {
        QTest::addColumn<QVector<int>>("ys");
        QTest::addColumn<QVector<int>>("runLengths");
        using V = QVector<int>;
        QTest::newRow("all above") << V{0, 1, 2, -5} << V{4};
        QTest::newRow("all below") << V{-100, -200} << V{};
        // The limit in these rows is -91, and a point must lie strictly above it. So -90 is kept,
        // -91 and -92 are dropped, and the last -90 starts a second run of one point.
        QTest::newRow("on the line is left out") << V{-90, -91, -92, -90} << V{1, 1};
        QTest::newRow("dip splits") << V{0, 0, -95, -99, 0, 0, 0} << V{2, 3};
        QTest::newRow("starts below") << V{-95, -93, 0, 1} << V{2};
        QTest::newRow("ends below") << V{0, 1, -92} << V{2};
        QTest::newRow("single points") << V{0, -92, 0} << V{1, 1};
    }
    void visibleRuns()
    {
        QFETCH(QVector<int>, ys);
        QFETCH(QVector<int>, runLengths);
        QVector<QPoint> pts;
        for (int i = 0; i < ys.size(); ++i)
            pts.append(QPoint(i, ys[i]));
        const QVector<QPolygon> runs = EqCurve::visibleRuns(pts, -91.0f);
        QVector<int> lengths;
        int next = 0;
        for (const QPolygon &r : runs) {
            lengths.append(r.size());
            // Each point's x is its index, so a run has to begin at or after the column that
            // follows the previous run's end.
            QVERIFY(r.first().x() >= next); // in order, not overlapping
            next = r.last().x() + 1;
        }
        QCOMPARE(lengths, runLengths);
    }

    // A steep low-pass ends the visible curve where it crosses -20 dB; two stacked cuts dip
    // below the line and the curve continues as a new polyline after them.
    void curveClippedAtBottom()
    {
        CurveFixture fx;
        const float floorY = fx.mapper.dbToY(-20);
        fx.setBand(32, 8, 1000, -3, 0.707107, 4);
        fx.curve.updateAll();
        QVector<QPolygon> runs = EqCurve::visibleRuns(fx.curve.polyline(), floorY);
        QCOMPARE(runs.size(), 1);
        // A point's x equals its index in the polyline, so the last visible x plus one is the
        // index of the first point at or below the limit.
        const int crossing = runs[0].last().x() + 1;
        QVERIFY(crossing > fx.mapper.freqToX(1000) && crossing < fx.mapper.freqToX(2000));
        QVERIFY(fx.curve.polyline()[crossing].y() <= floorY);

        fx.curve.setVisible(true);
        const QImage img = fx.paint();
        // The few pixels of slack here and in the next check allow for the pen's width and
        // antialiased ends near the crossing.
        QVERIFY(paintedColumns(img, 0, int(fx.mapper.x0) + crossing - 2) > crossing - 10);
        QCOMPARE(paintedColumns(img, int(fx.mapper.x0) + crossing + 2, img.width()), 0);
        // Turns the plot height of the -20 dB line into a widget row: floorY is negative, so
        // subtracting it moves down from y0. Two more rows leave room for the pen. From there to
        // the image's end nothing may be painted.
        const int bottom = int(fx.mapper.y0 - floorY) + 2;
        for (int x = 0; x < img.width(); x += 7)
            for (int y = bottom; y < img.height(); ++y)
                QCOMPARE(qAlpha(img.pixel(x, y)), 0);

        fx.setBand(32, 0, 1000, -3, 0.707107, 4);
        // One cut of -12 dB stays above the -20 dB line, but two at the same frequency add up to
        // -24 dB and dip below it. The low-pass is switched off first, or the curve would not come
        // back after the dip.
        fx.setBand(5, 1, 1000, -12, 2);
        fx.setBand(6, 1, 1000, -12, 2);
        fx.curve.updateAll();
        runs = EqCurve::visibleRuns(fx.curve.polyline(), floorY);
        QCOMPARE(runs.size(), 2);
        QVERIFY(runs[0].last().x() < fx.mapper.freqToX(1000));
        QVERIFY(runs[1].first().x() > fx.mapper.freqToX(1000));
        QCOMPARE(runs[1].last().x(), 1087);
    }

    // Drag writes: frequency and gain from the pointer, clamped to whole-number limits; Q and
    // the on value as the band has them (Q through the 0..9 clamp).
    void dragWrites_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("on");
        QTest::addColumn<double>("q");
        QTest::addColumn<QPoint>("plot");
        QTest::addColumn<int>("freq");    // -1: trunc(xToFreq(x))
        QTest::addColumn<double>("gain"); // NaN: yToDb(y)
        QTest::addColumn<double>("wQ");
        QTest::addColumn<int>("enabled");
        const double asIs = std::nan("");
        QTest::newRow("EQ band") << 5 << 1.0 << 2.0 << QPoint(600, 40) << -1 << asIs << 2.0 << 1;
        QTest::newRow("Q 9.5 from the amplifier") << 5 << 1.0 << 9.5 << QPoint(600, 40) << -1 << asIs << 9.0 << 1;
        // A pointer far outside the plot must give the end of each range and not a value worked
        // out beyond it: 20 Hz and -12 dB here, 20000 Hz and +12 dB in the next row.
        QTest::newRow("below the limits") << 5 << 1.0 << 2.0 << QPoint(-500, -500) << 20 << -12.0 << 2.0 << 1;
        QTest::newRow("above the limits") << 5 << 1.0 << 2.0 << QPoint(2000, 500) << 20000 << 12.0 << 2.0 << 1;
        // The test compares the whole part of the written on value, so 2.7 is expected as 2. The Q
        // of 0.72107 has to come through unchanged.
        QTest::newRow("crossover keeps family and slope") << 31 << 2.7 << 0.72107 << QPoint(300, 10) << -1 << asIs
                                                          << 0.72107 << 2;
    }
    void dragWrites()
    {
        QFETCH(int, band);
        QFETCH(double, on);
        QFETCH(double, q);
        QFETCH(QPoint, plot);
        QFETCH(int, freq);
        QFETCH(double, gain);
        CurveFixture fx;
        // The starting frequency of 1000 differs from what every row expects, so a drag that left
        // the frequency alone would fail.
        fx.setBand(band, on, 1000, band == 31 ? -3 : 4, q, band == 31 ? 3 : 0);
        fx.curve.updateAll();
        g_now += 100000;
        fx.curve.dragHandle(band, plot.x(), plot.y(), false);
        QCOMPARE(int(fx.model.writes.size()), 1);
        const FakeEqModel::Write &w = fx.model.writes.front();
        QCOMPARE(w.kind, FakeEqModel::Write::Param);
        QCOMPARE(w.chn, 0);
        QCOMPARE(w.band, band);
        // The expected frequency goes through the same mapper and is then cut to a whole number,
        // as the write holds whole hertz.
        QCOMPARE(w.freq, freq >= 0 ? freq : int(fx.mapper.xToFreq(plot.x())));
        QCOMPARE(w.gain, std::isnan(gain) ? double(fx.mapper.yToDb(plot.y())) : gain);
        QTEST(w.q, "wQ");
        QTEST(int(w.value), "enabled");
        QCOMPARE(fx.curve.selectedHandle(), band);
        // The model renewed the handle; the rectangle sits on it.
        const EqCurvePoint *p = fx.curve.point(band);
        QCOMPARE(fx.curve.handleRect(band).center(), QPoint(int(p->handleX()), int(p->handleY())));
        // The handle follows the frequency stored in the model, not the pointer. After cutting to
        // whole hertz or clamping, the two can differ.
        QCOMPARE(p->handleX(), fx.mapper.freqToX(float(fx.model.band(0, band).freq)));
    }

    // The throttle over the shared drag clock. Steps: m a move of curve A, b a move of curve
    // B, r a release of A (reset, final write, reset, as the graph does).
    void throttle_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QVector<int>>("times");
        QTest::addColumn<QString>("sent");
        using V = QVector<int>;
        // The first move is sent, then every fifth one after it: moves 0, 5 and 10 of the twelve.
        QTest::newRow("fast drag") << "mmmmmmmmmmmm" << V{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}
                                   << "100001000010";
        // The gap from 20 to 321 is 301 ms, so move 3 is sent although the count has not come
        // round. In the next row the gap from 10 to 310 is exactly 300 and nothing extra is sent.
        QTest::newRow("pause of more than 300 ms") << "mmmmm" << V{0, 10, 20, 321, 331} << "10010";
        QTest::newRow("300 ms is no pause") << "mmmm" << V{0, 10, 310, 320} << "1000";
        // Going from 20 back to 15 is handled like a long pause, so a clock that is set back
        // cannot hold up sending.
        QTest::newRow("clock going back") << "mmmmm" << V{0, 10, 20, 15, 25} << "10010";
        QTest::newRow("release always sends") << "mmr" << V{0, 10, 20} << "101";
        QTest::newRow("release after five") << "mmmmmmr" << V{0, 1, 2, 3, 4, 5, 6} << "1000011";
        // The release resets the count after its own write, so the move at 30 counts as a first
        // move and is sent, only 10 ms later.
        QTest::newRow("after a release") << "mmrmm" << V{0, 10, 20, 30, 40} << "10110";
        // B's move at 400 also renews the time that A is measured against. A's move at 410
        // therefore sees a gap of 10 ms and is not sent; with a clock of its own it would see 410
        // ms and send.
        QTest::newRow("clock shared by curves") << "mbm" << V{0, 400, 410} << "110";
    }
    void throttle()
    {
        QFETCH(QString, steps);
        QFETCH(QVector<int>, times);
        QFETCH(QString, sent);
        CurveFixture fx;
        fx.setBand(5, 1, 1000, 3);
        fx.model.band(1, 5) = {1, 1000, 3, 2, 0};
        fx.curve.updateAll();
        const qint64 base = g_now + 1000000; // a long pause before every row
        QString got;
        for (int i = 0; i < steps.size(); ++i) {
            g_now = base + times[i];
            const size_t before = fx.model.writes.size();
            switch (steps[i].toLatin1()) {
            case 'm':
                fx.curve.dragHandle(5, 600, 20 + i, false);
                break;
            case 'b':
                fx.other.dragHandle(5, 600, 20 + i, false);
                break;
            case 'r':
                fx.curve.resetMoveCount();
                fx.curve.dragHandle(5, 600, 20 + i, true);
                fx.curve.resetMoveCount();
                break;
            }
            // Every step must reach the model exactly once, sent or not. The throttle changes only
            // the send flag, so the model keeps up with the pointer between two sends.
            QCOMPARE(fx.model.writes.size(), before + 1);
            got += fx.model.writes.back().send ? '1' : '0';
        }
        QCOMPARE(got, sent);
    }

    void wheelAndGraphicLayout()
    {
        CurveFixture fx;
        fx.setBand(7, 1, 1000, 3, 2.0);
        float applied = 0;
        fx.curve.wheelBand(7, 0.5f, &applied);
        QCOMPARE(applied, 0.5f);
        QCOMPARE(fx.model.writes.back().q, 2.5);
        // The flag false turns the same step of 0.5 into a decrease, which brings Q from 2.5 back
        // to 2.0.
        fx.curve.wheelBandSigned(7, false, 0.5f, &applied);
        QCOMPARE(fx.model.writes.back().q, 2.0);
        fx.curve.wheelBand(7, 0.0f, &applied);
        // A step of zero must not write, so the count stays at the two writes made above.
        QCOMPARE(int(fx.model.writes.size()), 2);

        fx.model.writes.clear();
        fx.curve.setGraphicLayout(true);
        // Two writes for each of the 31 EQ bands: the frequency at index 2b and a Q of 2.0 at 2b +
        // 1. The crossovers get none.
        QCOMPARE(int(fx.model.writes.size()), 62);
        for (int b = 0; b < 31; ++b) {
            QCOMPARE(fx.model.writes[size_t(2 * b)].kind, FakeEqModel::Write::Freq);
            QCOMPARE(fx.model.writes[size_t(2 * b)].freq, int(ThirdOctaveFreqs[b]));
            QCOMPARE(fx.model.writes[size_t(2 * b + 1)].q, 2.0);
        }
        fx.curve.wheelBand(7, 0.5f, &applied);
        // While the graphic layout is on, the wheel may not change Q, so the count stays at 62.
        QCOMPARE(int(fx.model.writes.size()), 62);
        fx.curve.setGraphicLayout(false);
        fx.curve.wheelBand(7, 0.5f, &applied);
        QCOMPARE(fx.model.writes.back().kind, FakeEqModel::Write::Q);
    }

    // Bands flagged by the model are recomputed at the next paint of a visible curve only, and
    // each band is flagged once however often the model reports it.
    void dirtyBands()
    {
        CurveFixture fx;
        fx.setBand(5, 1, 1000, 6);
        fx.curve.syncBand(5);
        fx.curve.syncBand(5);
        fx.curve.syncAll();
        fx.curve.syncAll();
        // All 33 bands are listed once, in the order they were first flagged: band 5 stays in
        // front although syncAll() reported it again.
        QCOMPARE(fx.curve.dirtyBands().size(), 33);
        QCOMPARE(fx.curve.dirtyBands().first(), 5);
        // Flagging alone computes nothing. The band still has the silent response from the
        // fixture's setup, when it was off.
        QVERIFY(fx.curve.point(5)->isSilent());
        fx.paint();
        QCOMPARE(fx.curve.dirtyBands().size(), 33); // invisible: nothing done
        QVERIFY(fx.curve.point(5)->isSilent());

        fx.curve.setVisible(true);
        fx.paint();
        QVERIFY(fx.curve.dirtyBands().isEmpty());
        QVERIFY(!fx.curve.point(5)->isSilent());
        QVERIFY(fx.curve.polyline()[int(fx.mapper.freqToX(1000))].y() > 0);

        // The dragged band is recomputed at paint even when the model did not flag it.
        fx.setBand(9, 1, 200, -6);
        fx.paint(9);
        QVERIFY(!fx.curve.point(9)->isSilent());
        QVERIFY(fx.curve.polyline()[int(fx.mapper.freqToX(200))].y() < 0);
    }

    void paintCurveAndPen()
    {
        CurveFixture fx;
        QImage img = fx.paint();
        QCOMPARE(paintedColumns(img, 0, img.width()), 0); // invisible

        fx.curve.setVisible(true);
        // Selecting another channel gives channel 0 the thin pen, which is the base for the width
        // comparison below.
        fx.model.selected = 1;
        img = fx.paint();
        const int thin = paintedInColumn(img, 500);
        QVERIFY(thin >= 1 && thin <= 3);
        QVERIFY(qRed(img.pixel(500, int(fx.mapper.y0))) > 0);
        const int solidColumns = paintedColumns(img, 100, 1000);
        // The range holds 900 columns, and a solid line must fill nearly all of them. The dotted
        // check below uses this count as its measure.
        QVERIFY(solidColumns >= 895);

        fx.model.selected = 0; // the selected channel's curve is 3 pixels wide
        img = fx.paint();
        QVERIFY(paintedInColumn(img, 500) >= thin + 2);

        fx.model.selected = 1;
        fx.model.enabled[0] = false; // muted: dotted
        img = fx.paint();
        const int dotted = paintedColumns(img, 100, 1000);
        QVERIFY2(dotted > 100 && dotted < solidColumns * 8 / 10, qPrintable(QString::number(dotted)));
    }

    void paintHandles()
    {
        CurveFixture fx;
        fx.curve.setVisible(true);
        fx.setBand(5, 1, 300, 6, 2, 9);  // all-pass: off the curve, handle shown
        fx.setBand(6, 0, 3000, 6);       // off: no handle
        fx.setBand(31, 2, 5000, -3, 0.707107, 3);
        fx.curve.updateAll();
        const auto centre = [&](int band) { return fx.widget(fx.curve.handleRect(band).center()); };
        const auto alphaAt = [&](const QImage &img, const QPoint &p) { return qAlpha(img.pixel(p)); };

        QImage img = fx.paint();
        // Being empty here also shows that the curve does not run through this point, so the alpha
        // of 166 found later comes from the handle's fill.
        QCOMPARE(alphaAt(img, centre(5)), 0); // not current: no handles

        fx.curve.setCurrent(true);
        img = fx.paint();
        QVERIFY(qAbs(alphaAt(img, centre(5)) - 166) <= 2);
        QCOMPARE(alphaAt(img, centre(6)), 0);
        const QPoint filter = centre(31) + QPoint(-3, -3); // inside the crossover square, off the curve
        QVERIFY(qAbs(alphaAt(img, filter) - 166) <= 2);
        // The handle is a filled ellipse: its square's corner stays empty.
        QCOMPARE(alphaAt(img, fx.widget(fx.curve.handleRect(5).topLeft()) + QPoint(0, -1)), 0);

        // The handle reaches 5 pixels from its centre, so 8 pixels out is clear of the fill, and
        // any paint that appears there after selecting is the ring.
        const QPoint ring = centre(5) + QPoint(8, 0);
        QCOMPARE(alphaAt(img, ring), 0);
        fx.curve.setSelectedHandle(5);
        img = fx.paint();
        QVERIFY(alphaAt(img, ring) > 0 || alphaAt(img, ring + QPoint(1, 0)) > 0);
        QVERIFY(qAbs(alphaAt(img, centre(5)) - 166) <= 2); // the ring is not filled

        fx.curve.setFlat(true); // EQ handles hidden, crossover handles kept
        img = fx.paint();
        // The bound only has to tell a hidden handle from the fill at 166; it does not require the
        // spot to be empty.
        QVERIFY(alphaAt(img, centre(5)) < 100);
        QVERIFY(qAbs(alphaAt(img, filter) - 166) <= 2);

        // Losing the current state must also drop the selection, here band 5.
        fx.curve.setCurrent(false);
        QCOMPARE(fx.curve.selectedHandle(), -1);
    }

    // Handles copied from one drawn image look like handles drawn one by one, also where the
    // plot origin lies between pixels.
    void handleImageMatchesEllipse_data()
    {
        QTest::addColumn<QPointF>("origin");
        QTest::newRow("whole pixels") << QPointF(41, 88);
        QTest::newRow("between pixels") << QPointF(40.95, 88.5714);
        QTest::newRow("quarter pixels") << QPointF(40.25, 88.75);
    }

    void handleImageMatchesEllipse()
    {
        QFETCH(QPointF, origin);
        CurveFixture fx;
        // A gain of 0 dB keeps the summed curve a straight line at y 0, so it crosses both handles
        // in the same few rows, which can then be skipped.
        fx.setBand(7, 1, 300, 0, 2);
        fx.setBand(20, 1, 3000, 0, 2);
        fx.curve.updateAll();
        fx.curve.setVisible(true);
        fx.curve.setCurrent(true);
        QImage viaCurve(1170, 200, QImage::Format_ARGB32_Premultiplied);
        viaCurve.fill(Qt::transparent);
        {
            // The block ends the painter before the image is read. The direct drawing below does
            // the same.
            QPainter p(&viaCurve);
            p.translate(origin);
            p.scale(1, -1);
            fx.curve.paint(&p, -1);
        }
        QImage direct(1170, 200, QImage::Format_ARGB32_Premultiplied);
        direct.fill(Qt::transparent);
        {
            QPainter p(&direct);
            p.translate(origin);
            p.scale(1, -1);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            QColor fill(Qt::red);
            fill.setAlpha(166);
            p.setBrush(fill);
            p.drawEllipse(fx.curve.handleRect(7));
            p.drawEllipse(fx.curve.handleRect(20));
        }
        // Compared off the 0 dB line the curve draws through them.
        const int lineY = int(origin.y());
        // Counts the pixels really compared. With whole-pixel origins each handle gives 13 columns
        // by 13 rows less the 5 skipped, so 104, or 208 for both.
        int compared = 0;
        for (int band : {7, 20}) {
            // Mapping a QRectF keeps the fractions of the origin, and toAlignedRect() then widens
            // to every pixel touched. The loops add one pixel on each side, so paint spilling
            // outside the handle is noticed as well.
            const QRect r = QTransform().translate(origin.x(), origin.y()).scale(1, -1).mapRect(QRectF(fx.curve.handleRect(band))).toAlignedRect();
            for (int y = r.top() - 1; y <= r.bottom() + 1; ++y) {
                if (qAbs(y - lineY) <= 2)
                    continue;
                for (int x = r.left() - 1; x <= r.right() + 1; ++x) {
                    QVERIFY2(qAbs(qAlpha(viaCurve.pixel(x, y)) - qAlpha(direct.pixel(x, y))) <= 2,
                             qPrintable(QString("%1,%2").arg(x).arg(y)));
                    ++compared;
                }
            }
        }
        QVERIFY(compared > 100);
    }

    // A graph too small for its axis, or not laid out yet, still computes, paints and drags
    // without dividing by zero or truncating a non-finite value.
    void degenerateGeometry_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::newRow("not laid out") << 0.0f << 0.0f;
        QTest::newRow("5 x 10") << 5.0f << 10.0f;
        // Dividing by 0.93 undoes the share of the width that the plot takes, which gives a plot
        // width of 9. The next row's 9.7 gives about 9.02, just past that edge.
        QTest::newRow("plot width 9") << 9.0f / 0.93f << 50.0f;
        QTest::newRow("plot width just over 9") << 9.7f << 50.0f;
        QTest::newRow("20 x 0") << 20.0f << 0.0f;
    }
    void degenerateGeometry()
    {
        QFETCH(float, width);
        QFETCH(float, height);
        FakeEqModel model;
        EqAxisMapper mapper;
        mapper.setGeometry(width, height);
        EqCurve curve(0, &model, &mapper);
        // The bands sit at the ends of their ranges, such as 20 Hz with the highest gain and Q, so
        // a bad axis value meets the most extreme filter input.
        model.band(0, 3) = {1, 20, 12, 9, 0};
        model.band(0, 31) = {8, 20000, -3, 0.707107, 3};
        model.band(0, 32) = {8, 20, -3, 0.72107, 4};
        // Called once before relayout() on purpose: computing must also work while the curve has
        // not been laid out.
        curve.updateAll();
        curve.relayout(1.0);
        curve.updateAll();
        curve.setVisible(true);
        curve.setCurrent(true);
        QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            curve.paint(&p, 3);
        }
        // Any answer from -1 upwards will do; what matters is that the call returns on such a
        // geometry.
        QCOMPARE(curve.hitTest(QPoint(0, 0)) >= -1, true);
        g_now += 100000;
        curve.dragHandle(3, 0, 0, true);
        curve.dragHandle(3, 100000, -100000, true);
        QCOMPARE(int(model.writes.size()), 2);
        for (const FakeEqModel::Write &w : model.writes) {
            // The limits must hold even when the axis has no usable length. A NaN gain fails both
            // comparisons, so the next check catches that too.
            QVERIFY(w.freq >= 20 && w.freq <= 20000);
            QVERIFY(w.gain >= -12 && w.gain <= 12);
        }
    }
};

// The class with Q_OBJECT lives in this source file, so the generated moc code has to be included
// below, after the class definition.
DSP_TEST_MAIN(TstEqCurve)
#include "tst_eqcurve.moc"

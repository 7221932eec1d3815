/*
 * Checks the equalizer curve mathematics: axis mapping, filter designs, the crossover table,
 * per-column responses and the band edits made by dragging and by the mouse wheel. A fake model
 * holds the band records and logs the writes, a curve point reads a record through a mapper and
 * fills one response entry per pixel column, and the tests compare those entries with separate
 * reference formulas or fixed golden values. Records are filled in before a point is bound to
 * them, and a test that changes a record directly asks for a new response before it reads one.
 * Much of the input is deliberately extreme: NaN, infinities, zero Q, empty plots and out-of-range
 * slopes.
 */
#include "testmain.h"

#include "eqcurvemath.h"
#include "eqcurvepoint.h"
#include "fakeeqmodel.h"

#include <cmath>
#include <complex>
#include <limits>

namespace {

// These four stand for the inputs and results at the edges of the number range. NaN compares
// unequal to everything, itself included, so tests look for it with isnan or isfinite rather than
// with a comparison.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// An evaluation of the section designs written apart from the code under test, all in double.
struct Section
{
    // The defaults form the unity section, output equal to input, which contributes 0 dB.
    // Coefficients are already divided by a0, and aggregate initialisation relies on this order:
    // b0, b1, b2, a1, a2.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Peaking section with gain g dB at centre f. At the centre the gain is a squared: for g = 12, a =
// 10^0.3 = 1.995, and a * a = 3.98, which is 12 dB again. A q of 0 would divide by zero, so
// callers pass a positive one.
Section refPeaking(double f, double q, double g)
{
    // Exactly 1000 Hz still runs at 48 kHz and 1001 Hz at 192 kHz. The same strict comparison
    // appears where the tests choose the rate for refDb; if the two differed, the section would be
    // evaluated at the wrong angle.
    const double fs = f > 1000 ? 192000 : 48000;
    const double w = 2 * M_PI * f / fs, a = std::pow(10, g / 40), al = std::sin(w) / (2 * q);
    const double a0 = 1 + al / a;
    return {(1 + al * a) / a0, -2 * std::cos(w) / a0, (1 - al * a) / a0, -2 * std::cos(w) / a0, (1 - al / a) / a0};
}

// Second-order high-pass, fixed at 48 kHz whatever the corner frequency.
Section refHighPass(double f, double q)
{
    // A Q of 0 returns the unity section, so a 0 in a crossover row adds 0 dB to the cascade
    // instead of dividing by zero.
    if (q == 0)
        return {};
    const double w = 2 * M_PI * f / 48000, c = std::cos(w), al = std::sin(w) / (2 * q), a0 = 1 + al;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - al) / a0};
}

// Second-order low-pass, fixed at 192 kHz. Its cosine lies very near 1 at low corners, so 1 - c
// loses many leading digits; double precision leaves enough of them.
Section refLowPass(double f, double q)
{
    if (q == 0)
        return {};
    // A Q below 0.05 acts as 0.05: q = 0.02 divides by 0.1, not by 0.04. Negative values take the
    // same branch, while exactly 0 has already returned above.
    const double w = 2 * M_PI * f / 192000, c = std::cos(w), al = std::sin(w) / (q < 0.05 ? 0.1 : 2 * q);
    const double a0 = 1 + al;
    return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - al) / a0};
}

// Gain in dB of one section at f Hz, found by evaluating its transfer function on the unit circle.
// fs must be the rate the section was designed for. The a terms are added in the denominator,
// which fixes their sign convention.
double refDb(const Section &s, double f, double fs)
{
    const std::complex<double> z = std::polar(1.0, -2 * M_PI * f / fs); // z^-1
    const auto h = (s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 + s.a1 * z + s.a2 * z * z);
    return 20 * std::log10(std::abs(h));
}

// The design-size graph: 1170 x 200 pixels at window ratios 1.
EqAxisMapper designMapper()
{
    EqAxisMapper m;
    m.setGeometry(1170, 200);
    return m;
}

// Exact comparison, with no tolerance: it is meant for designs that must take the same path to the
// same numbers. Coefficients holding NaN never count as equal.
bool sameCoeffs(const BiquadCoeffs &a, const BiquadCoeffs &b)
{
    return a.a1 == b.a1 && a.a2 == b.a2 && a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2;
}

bool isFiniteCoeffs(const BiquadCoeffs &c)
{
    return std::isfinite(c.a1) && std::isfinite(c.a2) && std::isfinite(c.b0) && std::isfinite(c.b1)
           && std::isfinite(c.b2);
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data fills the table for
// its namesake, which then runs once per row. A failed check returns from the slot and so ends
// that row only.
class TstCurveMath : public QObject
{
    Q_OBJECT

    // One band point on channel 0 of a fake model, laid out on the design-size mapper.
    struct BandFixture
    {
        // The point is given the addresses of model and mapper, so both are declared ahead of it
        // and are built first. It keeps reading this model, which is why a test can alter fx.model
        // and see the effect after updateResponse.
        FakeEqModel model;
        EqAxisMapper mapper = designMapper();
        EqCurvePoint point{&model, &mapper};
        BandFixture(int band, double on, int freq, double gain, double q)
        {
            // The record is on, frequency, gain, Q and type, the type being 3 for band 31
            // (high-pass), 4 for band 32 (low-pass) and 0 for the peaking bands. It has to be
            // complete before setBand, since the point works from it.
            model.band(0, band) = {on, freq, gain, q, band == 31 ? 3 : band == 32 ? 4 : 0};
            point.setBand(band, 0);
            // A plot width of 1088.1 gives 1088 columns. The response is ready once the
            // constructor ends, so tests read it without a further update.
            point.resizeResponse(EqMath::truncToInt(mapper.plotWidth));
        }
        // Response entries are pixel heights, and dbStep pixels stand for 5 dB. On the design plot
        // an entry of 22.857 is therefore 5 dB, or about 4.57 pixels per dB. The index must be
        // below the column count.
        double entryDb(int i) const { return point.response()[size_t(i)] * 5.0 / mapper.dbStep; }
    };

private slots:
    // The frequency axis is logarithmic: 20 Hz sits at 9 and a decade spans about 346.85 pixels,
    // so 100 Hz lies at 9 + 0.699 * 346.85 = 251.4 and 2 Hz one decade left of the start, at
    // -337.85. Mapper values are floats, widened to double so that one table fits them all.
    void mapper_data()
    {
        QTest::addColumn<double>("actual");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("tolerance");
        const EqAxisMapper m = designMapper();
        QTest::newRow("plotHeight") << double(m.plotHeight) << 160.0 << 1e-3;
        QTest::newRow("y0") << double(m.y0) << 88.571 << 1e-3;
        QTest::newRow("x0") << double(m.x0) << 40.95 << 1e-3;
        QTest::newRow("plotWidth") << double(m.plotWidth) << 1088.1 << 1e-3;
        QTest::newRow("xStart") << double(m.xStart) << 9.0 << 0.0;
        QTest::newRow("dbStep") << double(m.dbStep) << 22.857 << 1e-3;
        QTest::newRow("columns") << double(EqMath::truncToInt(m.plotWidth)) << 1088.0 << 0.0;
        QTest::newRow("x(20 Hz)") << double(m.freqToX(20)) << 9.0 << 1e-3;
        QTest::newRow("x(100 Hz)") << double(m.freqToX(100)) << 251.4 << 0.05;
        QTest::newRow("x(1000 Hz)") << double(m.freqToX(1000)) << 598.3 << 0.05;
        QTest::newRow("x(20000 Hz)") << double(m.freqToX(20000)) << 1049.6 << 0.05;
        QTest::newRow("column 0") << double(m.xToFreq(0)) << 18.84 << 0.005;
        QTest::newRow("column 9") << double(m.xToFreq(9)) << 20.0 << 1e-3;
        QTest::newRow("right edge") << double(m.xToFreq(m.plotWidth)) << 25800.0 << 50.0;
        QTest::newRow("y(-20 dB)") << double(m.dbToY(-20)) << -91.43 << 0.005;
        // Heights count upwards from the 0 dB line: 15 dB is three steps of 22.857, or 68.57, and
        // -20 dB is four steps down.
        QTest::newRow("y(+15 dB)") << double(m.dbToY(15)) << 68.57 << 0.005;
        QTest::newRow("x(2 Hz)") << double(m.freqToX(2)) << -337.85 << 0.05;
        QTest::newRow("x(24000 Hz)") << double(m.freqToX(24000)) << 1077.0 << 0.05;
        // Frequencies are held to 2 to 24000 Hz before the logarithm, and NaN goes to the low end.
        // The tolerance of 0 demands the very position of the limit.
        QTest::newRow("clamp 1 Hz") << double(m.freqToX(1)) << double(m.freqToX(2)) << 0.0;
        QTest::newRow("clamp 0 Hz") << double(m.freqToX(0)) << double(m.freqToX(2)) << 0.0;
        QTest::newRow("clamp -50 Hz") << double(m.freqToX(-50)) << double(m.freqToX(2)) << 0.0;
        QTest::newRow("clamp NaN") << double(m.freqToX(float(kNaN))) << double(m.freqToX(2)) << 0.0;
        QTest::newRow("clamp 30 kHz") << double(m.freqToX(30000)) << double(m.freqToX(24000)) << 0.0;
        QTest::newRow("clamp inf") << double(m.freqToX(float(kInf))) << double(m.freqToX(24000)) << 0.0;
        // Round trips through both directions. The tolerance grows with frequency because a fixed
        // position error on a logarithmic axis is a fixed ratio of the frequency, not a fixed
        // number of hertz.
        QTest::newRow("inverse 20 Hz") << double(m.xToFreq(m.freqToX(20))) << 20.0 << 0.01;
        QTest::newRow("inverse 1 kHz") << double(m.xToFreq(m.freqToX(1000))) << 1000.0 << 0.1;
        QTest::newRow("inverse 20 kHz") << double(m.xToFreq(m.freqToX(20000))) << 20000.0 << 2.0;
        QTest::newRow("inverse +12 dB") << double(m.yToDb(m.dbToY(12))) << 12.0 << 1e-5;
        QTest::newRow("inverse -20 dB") << double(m.yToDb(m.dbToY(-20))) << -20.0 << 1e-5;
    }
    void mapper()
    {
        QFETCH(double, actual);
        QFETCH(double, expected);
        QFETCH(double, tolerance);
        // Written as "at most the tolerance must hold", so a NaN result fails the row; the message
        // gives nine digits, enough to tell two floats apart.
        QVERIFY2(std::abs(actual - expected) <= tolerance,
                 qPrintable(QString("%1 vs %2").arg(actual, 0, 'g', 9).arg(expected, 0, 'g', 9)));
    }

    // The plot origin is at (40.95, 88.571) in the widget, y is flipped, and fractions are cut
    // toward zero. Widget (0, 150) gives -40.95 and -61.43, hence -40 and -61; rounding down would
    // give -41 and -62.
    void toPlot_data()
    {
        QTest::addColumn<QPoint>("widget");
        QTest::addColumn<QPointF>("plot");
        QTest::newRow("origin") << QPoint(41, 88) << QPointF(0, 0);
        QTest::newRow("inside") << QPoint(100, 10) << QPointF(59, 78);
        QTest::newRow("left of and below the origin, toward zero") << QPoint(0, 150) << QPointF(-40, -61);
    }
    void toPlot()
    {
        QFETCH(QPoint, widget);
        QFETCH(QPointF, plot);
        const PlotPoint p = designMapper().toPlot(widget.x(), widget.y());
        QCOMPARE(p.x, float(plot.x()));
        QCOMPARE(p.y, float(plot.y()));
    }

    // A reset returns to the state before any layout: the sizes become 0 but xStart stays 9. The
    // last check is that instance() hands out one shared object.
    void mapperReset()
    {
        EqAxisMapper m = designMapper();
        m.reset();
        QCOMPARE(m.xStart, 9.0f);
        QCOMPARE(m.plotWidth, 0.0f);
        QCOMPARE(m.dbStep, 0.0f);
        QCOMPARE(m.y0, 0.0f);
        QVERIFY(&EqAxisMapper::instance() == &EqAxisMapper::instance());
    }

    // A plot with no room right of xStart, or no height, must never divide by zero.
    void noRoomForAxis_data()
    {
        QTest::addColumn<float>("plotWidth");
        QTest::addColumn<float>("dbStep");
        QTest::newRow("unlaid out") << 0.0f << 0.0f;
        QTest::newRow("width equals xStart") << 9.0f << 22.857f;
        QTest::newRow("width below xStart") << 5.0f << 22.857f;
        // The usable width is plotWidth less xStart, here about 0.0001 pixels, so any distance
        // divided by it becomes enormous without the divisor being 0.
        QTest::newRow("barely wider") << 9.0001f << 1.0f;
        QTest::newRow("a few pixels") << 12.0f << 0.5f;
    }
    void noRoomForAxis()
    {
        QFETCH(float, plotWidth);
        QFETCH(float, dbStep);
        EqAxisMapper m;
        m.plotWidth = plotWidth;
        m.dbStep = dbStep;
        // The same numbers serve as x and as y. A frequency only has to avoid NaN, because the
        // exponent can grow without bound on a very narrow axis, whereas a level must be finite.
        for (float x : {-1000.0f, 0.0f, 8.0f, 9.0f, 10.0f, 500.0f}) {
            QVERIFY(!std::isnan(m.xToFreq(x)));
            QVERIFY(std::isfinite(m.yToDb(x)));
        }
        // Every band kind evaluated on that plot stays finite.
        FakeEqModel model;
        // A wide peak, a steep high-pass at the top of the range and a steep low-pass at the
        // bottom, so the three filter kinds meet the collapsed axis with demanding settings.
        model.band(0, 3) = {1, 40, 12, 0.05, 0};
        model.band(0, 31) = {8, 20000, -3, 0.733107, 3};
        model.band(0, 32) = {8, 20, -3, 0.707107, 4};
        for (int band : {3, 31, 32}) {
            EqCurvePoint p(&model, &m);
            p.setBand(band, 0);
            // The column count may be 0 for the plot that is not laid out; the response loop then
            // has nothing to visit and only the handle position is checked.
            p.resizeResponse(qMax(0, EqMath::truncToInt(plotWidth)));
            for (float v : p.response())
                QVERIFY(std::isfinite(v));
            p.updateHandle();
            QVERIFY(std::isfinite(p.handleX()));
            QVERIFY(std::isfinite(p.handleY()));
        }
    }

    // Converting an out-of-range double to int is undefined in C++, so both helpers saturate and
    // turn NaN into 0. Rounding takes the floor of value + 0.5: -2.5 gives -2, while -2.7 gives
    // floor(-2.2) = -3.
    void saturation_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("trunc");
        QTest::addColumn<int>("rounded");
        QTest::newRow("NaN") << kNaN << 0 << 0;
        QTest::newRow("+inf") << kInf << kIntMax << kIntMax;
        QTest::newRow("-inf") << -kInf << kIntMin << kIntMin;
        QTest::newRow("1e20") << 1e20 << kIntMax << kIntMax;
        QTest::newRow("-1e20") << -1e20 << kIntMin << kIntMin;
        QTest::newRow("2.5") << 2.5 << 2 << 3;
        QTest::newRow("-2.5 toward zero, half up") << -2.5 << -2 << -2;
        QTest::newRow("-2.7") << -2.7 << -2 << -3;
        QTest::newRow("0.49") << 0.49 << 0 << 0;
    }
    void saturation()
    {
        QFETCH(double, value);
        QTEST(EqMath::truncToInt(value), "trunc");
        QTEST(EqMath::roundHalfUp(value), "rounded");
    }

    // NaN becomes 0 where the range contains 0, otherwise the limit nearest to it: -12 to 12 gives
    // 0, but 1 to 8 gives 1. toFloat saturates at the largest finite float, where a plain
    // conversion of 1e300 would not fit.
    void clampFinite()
    {
        QCOMPARE(EqMath::clampFinite(kNaN, -12, 12), 0.0);
        QCOMPARE(EqMath::clampFinite(kNaN, 1, 8), 1.0);
        QCOMPARE(EqMath::clampFinite(kInf, 0, 9), 9.0);
        QCOMPARE(EqMath::clampFinite(-kInf, 0, 9), 0.0);
        QCOMPARE(EqMath::clampFinite(9.5, 0, 9), 9.0);
        QCOMPARE(EqMath::toFloat(1e300), std::numeric_limits<float>::max());
        QCOMPARE(EqMath::toFloat(-1e300), -std::numeric_limits<float>::max());
    }

    // A peaking band reaches its gain at its centre, on both sides of the 1000 Hz rate switch.
    void peakingAtCentre_data()
    {
        QTest::addColumn<int>("freq");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        QTest::newRow("20 Hz +12 narrow") << 20 << 12.0 << 9.0;
        QTest::newRow("999 Hz -6") << 999 << -6.0 << 2.0;
        QTest::newRow("1000 Hz at 48 kHz") << 1000 << 6.0 << 3.0;
        QTest::newRow("1001 Hz at 192 kHz") << 1001 << 6.0 << 3.0;
        QTest::newRow("1250 Hz -12 wide") << 1250 << -12.0 << 0.7;
        QTest::newRow("20 kHz +3") << 20000 << 3.0 << 1.0;
    }
    void peakingAtCentre()
    {
        QFETCH(int, freq);
        QFETCH(double, gain);
        QFETCH(double, q);
        // Two routes are checked: the coefficients alone, through the reference evaluation, and
        // then a whole band on a point, which also covers reading the record and choosing the
        // rate.
        const BiquadCoeffs c = calcPeaking(freq, float(q), float(gain));
        const double fs = freq > 1000 ? 192000 : 48000;
        // The braces reorder the coefficients into the b-first layout of Section.
        const double db = refDb({c.b0, c.b1, c.b2, c.a1, c.a2}, freq, fs);
        QVERIFY2(std::abs(db - gain) < 0.01, qPrintable(QString::number(db)));
        BandFixture fx(5, 1, freq, gain, q);
        QVERIFY(std::abs(fx.point.responseDb(float(freq)) - gain) < 0.01);
    }

    // A band at exactly 0 dB, or switched off, contributes exactly 0 whatever its Q.
    void silentBand_data()
    {
        QTest::addColumn<double>("on");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        QTest::newRow("0 dB narrow") << 1.0 << 0.0 << 126.0;
        QTest::newRow("0 dB wide") << 1.0 << 0.0 << 0.05;
        QTest::newRow("off") << 0.0 << 9.0 << 2.0;
        // The threshold for being on is 0.001 in magnitude, so 0.0009 and -0.0009 both count as
        // off despite the 9 dB gain in the record.
        QTest::newRow("nearly off") << 0.0009 << 9.0 << 2.0;
        QTest::newRow("nearly off, negative") << -0.0009 << 9.0 << 2.0;
    }
    void silentBand()
    {
        QFETCH(double, on);
        QFETCH(double, gain);
        QFETCH(double, q);
        BandFixture fx(7, on, 500, gain, q);
        QCOMPARE(int(fx.point.response().size()), 1088);
        // The relative tolerance of QCOMPARE shrinks to nothing against 0, so a leftover rounding
        // error in a single column would fail here.
        for (float v : fx.point.response())
            QCOMPARE(v, 0.0f);
        QVERIFY(fx.point.isSilent());
    }

    // Any nonzero Q below 0.05, negative ones included, must give the design for 0.05. The value
    // 0.05f is compared with a tolerance because it is not exactly 0.05, and 0.06 must differ
    // clearly, which shows that the floor ends there.
    void lowPassQFloor()
    {
        const BiquadCoeffs floor = calcLowPass(500, 0.049f);
        QVERIFY(sameCoeffs(calcLowPass(500, 0.001f), floor));
        QVERIFY(sameCoeffs(calcLowPass(500, -2.0f), floor));
        QVERIFY(std::abs(floor.a2 - calcLowPass(500, 0.05f).a2) < 1e-7);
        QVERIFY(std::abs(floor.a2 - calcLowPass(500, 0.06f).a2) > 1e-3);
        // The variant that picks its rate by frequency treats Q 0 like any other tiny Q, whereas
        // calcLowPass returns the unity section for exactly 0.
        QVERIFY(sameCoeffs(calcLowPassByFreq(500, 0.0f), calcLowPassByFreq(500, 0.01f)));
    }

    // Q 0 gives the unity section; a Q at or below 0, or a value that cannot give finite
    // coefficients, never gives NaN or infinity.
    void degenerateDesigns()
    {
        const BiquadCoeffs unity = BiquadCoeffs::unity();
        QVERIFY(sameCoeffs(calcHighPass(1000, 0), unity));
        QVERIFY(sameCoeffs(calcLowPass(1000, 0), unity));
        QVERIFY(sameCoeffs(calcPeaking(1000, 0, 6), unity));
        // A negative Q makes the peaking and high-pass designs fall back to unity; the low-pass
        // raises it to its floor instead.
        QVERIFY(sameCoeffs(calcPeaking(1000, -1, 6), unity));
        QVERIFY(sameCoeffs(calcPeaking(1000, float(kNaN), 6), unity));
        QVERIFY(sameCoeffs(calcHighPass(1000, -0.5), unity));
        QVERIFY(sameCoeffs(calcHighPassByFreq(1000, 0), unity));
        // Here sin(w) / (2 * Q) is near 1e29 and the next row's gain would overflow a power of
        // ten. Infinity over infinity is NaN, so only finiteness is asked, not a particular curve.
        QVERIFY(isFiniteCoeffs(calcPeaking(1000, 1e-30f, 12)));
        QVERIFY(isFiniteCoeffs(calcPeaking(1000, 2, 1e30f)));
        QVERIFY(isFiniteCoeffs(calcPeaking(float(kInf), 2, 6)));
        QVERIFY(isFiniteCoeffs(calcLowPass(float(kNaN), 0.7f)));
        QVERIFY(isFiniteCoeffs(calcHighPass(kNaN, 0.7)));
        QVERIFY(isFiniteCoeffs(calcLowPass(-100, 0.7f)));
        // The ByFreq variants switch rate above 1000 Hz, while calcLowPass stays at 192 kHz and
        // calcHighPass at 48 kHz. So the low-pass pair agrees at 2000 Hz and differs at 500 Hz,
        // and the high-pass pair does the reverse.
        QVERIFY(sameCoeffs(calcLowPassByFreq(2000, 0.7f), calcLowPass(2000, 0.7f)));
        QVERIFY(!sameCoeffs(calcLowPassByFreq(500, 0.7f), calcLowPass(500, 0.7f)));
        QVERIFY(!sameCoeffs(calcHighPassByFreq(2000, 0.7f), calcHighPass(2000, 0.7)));
        // 0.5 has the same value in float and in double, so the exact comparison does not depend
        // on how Q is rounded.
        QVERIFY(sameCoeffs(calcHighPassByFreq(500, 0.5f), calcHighPass(500, 0.5)));
    }

    // Every column of a band's response against the evaluation above, within 0.01 dB. The low
    // crossover frequencies at the 192 kHz rate are where single precision fails.
    void againstIndependent_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("on");
        QTest::addColumn<int>("freq");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        QTest::newRow("peak 20 Hz +12 Q9") << 0 << 1.0 << 20 << 12.0 << 9.0;
        QTest::newRow("peak 63 Hz -12 Q0.5") << 3 << 1.0 << 63 << -12.0 << 0.5;
        QTest::newRow("peak 1000 Hz +6") << 17 << 1.0 << 1000 << 6.0 << 3.0;
        QTest::newRow("peak 1001 Hz -6") << 17 << 1.0 << 1001 << -6.0 << 3.0;
        QTest::newRow("peak 12.5 kHz +9 Q0.7") << 28 << 1.0 << 12500 << 9.0 << 0.7;
        QTest::newRow("peak Q 0.1") << 10 << 1.0 << 200 << 4.0 << 0.1;
        QTest::newRow("peak Q 126") << 10 << 1.0 << 200 << 4.0 << 126.0;
        QTest::newRow("HPF 20 Hz butter 48") << 31 << 8.0 << 20 << -3.0 << 0.707107;
        QTest::newRow("HPF 80 Hz bessel 18") << 31 << 3.0 << 80 << -3.0 << 0.72107;
        QTest::newRow("HPF 2 kHz linkwitz 24") << 31 << 4.0 << 2000 << -3.0 << 0.733107;
        QTest::newRow("HPF 20 kHz butter 6") << 31 << 1.0 << 20000 << -3.0 << 0.707107;
        QTest::newRow("LPF 20 Hz butter 48") << 32 << 8.0 << 20 << -3.0 << 0.707107;
        QTest::newRow("LPF 20 Hz linkwitz 12") << 32 << 2.0 << 20 << -3.0 << 0.733107;
        QTest::newRow("LPF 40 Hz bessel 42") << 32 << 7.0 << 40 << -3.0 << 0.72107;
        QTest::newRow("LPF 8 kHz butter 30") << 32 << 5.0 << 8000 << -3.0 << 0.707107;
    }
    void againstIndependent()
    {
        QFETCH(int, band);
        QFETCH(double, on);
        QFETCH(int, freq);
        QFETCH(double, gain);
        QFETCH(double, q);
        BandFixture fx(band, on, freq, gain, q);
        QVector<Section> sections;
        double fs = 0;
        if (band <= 30) {
            sections.append(refPeaking(freq, q, gain));
            fs = freq > 1000 ? 192000 : 48000;
        } else {
            // Coarser limits than those of decodeFamily, good enough because the crossover rows
            // here use only the nominal Qs 0.707107, 0.72107 and 0.733107.
            const int family = q < 0.71 ? 0 : q < 0.73 ? 1 : 2;
            const CrossoverSections &row = CrossoverTable::row(family, int(on));
            for (double sq : row.q)
                sections.append(band == 31 ? refHighPass(freq * row.factor, sq) : refLowPass(freq / row.factor, sq));
            fs = band == 31 ? 48000 : 192000;
        }
        double worst = 0;
        for (int i = 0; i < 1088; ++i) {
            const double f = fx.mapper.xToFreq(float(i));
            double expected = 0;
            // Sections run in series, so their gains multiply and their decibels add.
            for (const Section &s : sections)
                expected += refDb(s, f, fs);
            // The same limits that powerToDb keeps; without them a reference gain of 0 would be
            // minus infinity and could not be compared.
            expected = qBound(-1000.0, expected, 1000.0);
            worst = qMax(worst, std::abs(fx.entryDb(i) - expected));
            // The stored column, converted back from pixels, and the direct evaluation at that
            // column's frequency must both match, so neither the scaling nor the shared column
            // data can drift unnoticed.
            worst = qMax(worst, std::abs(fx.point.responseDb(float(f)) - expected));
        }
        QVERIFY2(worst < 0.01, qPrintable(QString("worst %1 dB").arg(worst)));
    }

    // All 24 rows of the crossover table at the corner and one octave beyond, for a 1000 Hz
    // high-pass (48 kHz) and low-pass (192 kHz). The golden values come from an evaluation of
    // the table's own entries in double precision, done outside this code.
    void crossoverTable_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("slope");
        QTest::addColumn<double>("hpCorner");
        QTest::addColumn<double>("hpOctave");
        QTest::addColumn<double>("lpCorner");
        QTest::addColumn<double>("lpOctave");
        QTest::newRow("BUTTER 1") << 0 << 1 << -2.9302 << -7.3427 << -2.9337 << -7.3426;
        QTest::newRow("BUTTER 2") << 0 << 2 << -3.4316 << -12.5250 << -3.4316 << -12.5122;
        QTest::newRow("BUTTER 3") << 0 << 3 << -3.4155 << -18.8264 << -3.4200 << -18.8139;
        QTest::newRow("BUTTER 4") << 0 << 4 << -3.0067 << -24.1433 << -3.0067 << -24.1155;
        QTest::newRow("BUTTER 5") << 0 << 5 << -2.9958 << -31.5081 << -2.9997 << -31.4779;
        QTest::newRow("BUTTER 6") << 0 << 6 << -2.9436 << -36.1402 << -2.9436 << -36.0982;
        QTest::newRow("BUTTER 7") << 0 << 7 << -3.2238 << -37.8256 << -3.2212 << -37.7795;
        QTest::newRow("BUTTER 8") << 0 << 8 << -3.0359 << -48.2484 << -3.0359 << -48.1926;
        QTest::newRow("BESSEL 1") << 1 << 1 << -3.0346 << -8.9537 << -3.0381 << -8.9519;
        QTest::newRow("BESSEL 2") << 1 << 2 << -4.9334 << -13.3315 << -4.9334 << -13.3196;
        QTest::newRow("BESSEL 3") << 1 << 3 << -5.9654 << -18.3621 << -5.9720 << -18.3570;
        QTest::newRow("BESSEL 4") << 1 << 4 << -7.9296 << -24.4433 << -7.9319 << -24.4236;
        QTest::newRow("BESSEL 5") << 1 << 5 << -9.8085 << -32.8994 << -9.8151 << -32.8784;
        QTest::newRow("BESSEL 6") << 1 << 6 << -10.5212 << -35.0114 << -10.5259 << -34.9844;
        QTest::newRow("BESSEL 7") << 1 << 7 << -11.8488 << -38.4543 << -11.8488 << -38.4167;
        QTest::newRow("BESSEL 8") << 1 << 8 << -13.8598 << -50.7414 << -13.8598 << -50.6901;
        QTest::newRow("LINKWITZ 1") << 2 << 1 << -6.1601 << -11.9575 << -6.1650 << -11.9566;
        QTest::newRow("LINKWITZ 2") << 2 << 2 << -6.0206 << -13.9943 << -6.0206 << -13.9831;
        QTest::newRow("LINKWITZ 3") << 2 << 3 << -6.2000 << -20.8301 << -6.2051 << -20.8189;
        QTest::newRow("LINKWITZ 4") << 2 << 4 << -5.9497 << -24.6108 << -5.9497 << -24.5844;
        QTest::newRow("LINKWITZ 5") << 2 << 5 << -5.8266 << -32.1940 << -5.8312 << -32.1658;
        QTest::newRow("LINKWITZ 6") << 2 << 6 << -6.0206 << -36.3133 << -6.0206 << -36.2720;
        QTest::newRow("LINKWITZ 7") << 2 << 7 << -5.6133 << -45.6002 << -5.6161 << -45.5512;
        QTest::newRow("LINKWITZ 8") << 2 << 8 << -5.6201 << -48.2074 << -5.6201 << -48.1516;
    }
    void crossoverTable()
    {
        QFETCH(int, family);
        QFETCH(int, slope);
        QFETCH(double, hpCorner);
        QFETCH(double, hpOctave);
        QFETCH(double, lpCorner);
        QFETCH(double, lpOctave);
        // Indexed by family, in the order of the table: the point only knows the family through
        // the Q in its record.
        const double familyQ[] = {0.707107, 0.72107, 0.733107};
        BandFixture hp(31, slope, 1000, -3, familyQ[family]);
        BandFixture lp(32, slope, 1000, -3, familyQ[family]);
        // Wide enough for golden values rounded to four decimals, yet narrow enough to notice a
        // wrong rate where the columns differ, as with BUTTER 3: -3.4155 against -3.4200 at the
        // corner.
        const double tol = 0.002;
        QVERIFY2(std::abs(hp.point.responseDb(1000) - hpCorner) < tol, qPrintable(QString::number(hp.point.responseDb(1000))));
        // One octave into the stop band is half the corner frequency for the high-pass and double
        // for the low-pass.
        QVERIFY2(std::abs(hp.point.responseDb(500) - hpOctave) < tol, qPrintable(QString::number(hp.point.responseDb(500))));
        QVERIFY2(std::abs(lp.point.responseDb(1000) - lpCorner) < tol, qPrintable(QString::number(lp.point.responseDb(1000))));
        QVERIFY2(std::abs(lp.point.responseDb(2000) - lpOctave) < tol, qPrintable(QString::number(lp.point.responseDb(2000))));
    }

    // Slopes round half up, so -0.5 gives 0 and 8.5 gives 9. The result is deliberately not
    // limited to the table here: 0 and below mean no slope, and CrossoverTable::row does the
    // limiting.
    void decodeSlope_data()
    {
        QTest::addColumn<double>("on");
        QTest::addColumn<int>("slope");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("0.49") << 0.49 << 0;
        QTest::newRow("0.5 rounds up") << 0.5 << 1;
        QTest::newRow("1.49") << 1.49 << 1;
        QTest::newRow("7.5") << 7.5 << 8;
        QTest::newRow("8.49") << 8.49 << 8;
        QTest::newRow("8.5 beyond the table") << 8.5 << 9;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("-0.51") << -0.51 << -1;
        QTest::newRow("NaN") << kNaN << 0;
        QTest::newRow("inf") << kInf << kIntMax;
    }
    void decodeSlope()
    {
        QFETCH(double, on);
        QTEST(EqMath::decodeSlope(on), "slope");
    }

    // The family changes just above 0.7136 and just above 0.7266, which leaves each nominal Q well
    // inside its own band of values. Anything beyond the ends is held to 0 or 2, and NaN counts as
    // family 0.
    void decodeFamily_data()
    {
        QTest::addColumn<double>("q");
        QTest::addColumn<int>("family");
        QTest::newRow("0.5, negative result") << 0.5 << 0;
        QTest::newRow("0 and below") << -3.0 << 0;
        QTest::newRow("default 0.70710677") << 0.70710677 << 0;
        QTest::newRow("BUTTER 0.707107") << 0.707107 << 0;
        QTest::newRow("just below 0.7136") << 0.7136 << 0;
        QTest::newRow("0.71361") << 0.71361 << 1;
        QTest::newRow("BESSEL 0.72107") << 0.72107 << 1;
        QTest::newRow("just below 0.7266") << 0.7266 << 1;
        QTest::newRow("0.72661") << 0.72661 << 2;
        QTest::newRow("LINKWITZ 0.733107") << 0.733107 << 2;
        QTest::newRow("9, clamped") << 9.0 << 2;
        QTest::newRow("NaN") << kNaN << 0;
        QTest::newRow("inf") << kInf << 2;
    }
    void decodeFamily()
    {
        QFETCH(double, q);
        QTEST(EqMath::decodeFamily(q), "family");
    }

    // Values from a loaded record never index outside the table.
    void tableRowBounds_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("slope");
        QTest::addColumn<int>("rowFamily");
        QTest::addColumn<int>("rowSlope");
        QTest::newRow("slope 9") << 0 << 9 << 0 << 8;
        QTest::newRow("slope INT_MAX") << 1 << kIntMax << 1 << 8;
        QTest::newRow("slope 0") << 2 << 0 << 2 << 1;
        QTest::newRow("slope INT_MIN") << 2 << kIntMin << 2 << 1;
        QTest::newRow("family -1") << -1 << 4 << 0 << 4;
        QTest::newRow("family 3") << 3 << 4 << 2 << 4;
    }
    void tableRowBounds()
    {
        QFETCH(int, family);
        QFETCH(int, slope);
        QFETCH(int, rowFamily);
        QFETCH(int, rowSlope);
        // Addresses are compared, so an out-of-range index must yield the very row at the nearest
        // limit: slopes run from 1 to 8 and families from 0 to 2.
        QCOMPARE(&CrossoverTable::row(family, slope), &CrossoverTable::row(rowFamily, rowSlope));
    }

    // A slope index beyond 8 in the record draws as 48 dB/oct; 0 or below leaves the sections
    // as they were and adds nothing.
    void crossoverSlopeFromRecord()
    {
        BandFixture steep(32, 12, 1000, -3, 0.707107);
        BandFixture eight(32, 8, 1000, -3, 0.707107);
        QCOMPARE(steep.point.response(), eight.point.response());

        BandFixture fx(31, 4, 1000, -3, 0.707107);
        // Taken while the slope is still 4, as the state that a slope below 1 must leave alone.
        const auto sections = fx.point.sections();
        fx.model.band(0, 31).on = 0;
        fx.point.updateResponse();
        QVERIFY(fx.point.isSilent());
        for (float v : fx.point.response())
            QCOMPARE(v, 0.0f);
        fx.model.band(0, 31).on = -2; // not drawn (the sum and the handles want it above 0.001)
        fx.point.updateResponse();
        for (int i = 0; i < 4; ++i)
            QVERIFY(sameCoeffs(fx.point.sections()[size_t(i)], sections[size_t(i)]));
        // NaN decodes to slope 0, so it must not reach the table or leak into the columns.
        fx.model.band(0, 31).on = kNaN;
        fx.point.updateResponse();
        for (float v : fx.point.response())
            QVERIFY(std::isfinite(v));
    }

    // The hand-written logarithm against the library one, and its bounds.
    void powerToDb()
    {
        double worst = 0;
        // Exponents up to 99.9 mean levels up to 999 dB, just inside the limit of 1000. The uneven
        // step lands on many different mantissas, not only on round powers.
        for (double e = -99.9; e < 99.9; e += 0.0137) {
            const double p = std::pow(10.0, e);
            worst = qMax(worst, std::abs(EqMath::powerToDb(p) - 10 * std::log10(p)));
        }
        // A finer sweep around 1, where the result passes through 0 and small errors would show in
        // nearly flat bands.
        for (double p = 0.5; p < 2.0; p += 1e-4)
            worst = qMax(worst, std::abs(EqMath::powerToDb(p) - 10 * std::log10(p)));
        QVERIFY2(worst < 1e-6, qPrintable(QString::number(worst)));
        // A power of exactly 1 must give exactly 0, or a flat response would not draw as a flat
        // line.
        QCOMPARE(EqMath::powerToDb(1.0), 0.0);
        QCOMPARE(EqMath::powerToDb(kNaN), 0.0);
        QVERIFY(std::abs(EqMath::powerToDb(0.0) + 1000) < 1e-9);
        QVERIFY(std::abs(EqMath::powerToDb(-1.0) + 1000) < 1e-9);
        // The smallest positive double, about -3233 dB, is held to -1000 like zero and negative
        // power.
        QVERIFY(std::abs(EqMath::powerToDb(4.9e-324) + 1000) < 1e-9);
        QVERIFY(std::abs(EqMath::powerToDb(kInf) - 1000) < 1e-9);
    }

    // One column table serves every band of one geometry; a new geometry builds a new one.
    void columnTable()
    {
        const EqAxisMapper m = designMapper();
        auto a = EqMath::ColumnTable::get(m, 1088);
        // A second request with the same geometry must return the same table, not an equal copy.
        QCOMPARE(EqMath::ColumnTable::get(m, 1088), a);
        QCOMPARE(a->freq[9], m.xToFreq(9));
        // Precomputed cosines must be identical to the direct formula, down to the float column
        // frequency widened to double before the division by the 192 kHz rate.
        QCOMPARE(a->cosHigh[500], std::cos(2 * M_PI * double(m.xToFreq(500)) / 192000));
        EqAxisMapper wide;
        // Both sides are 2.5 times the design size: 2925 * 0.93 = 2720.25, hence 2720 columns.
        wide.setGeometry(2925, 500);
        auto b = EqMath::ColumnTable::get(wide, 2720);
        QVERIFY(b != a);
        QCOMPARE(int(b->freq.size()), 2720);
        // Read after the second table was built: a holder of the first one must still find its
        // 1088 columns.
        QCOMPARE(a->columns, 1088);
    }

    // The drag write clamps to the model's limits taken as whole numbers.
    void setParams_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("freq");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        QTest::addColumn<int>("wFreq");
        QTest::addColumn<double>("wGain");
        QTest::addColumn<double>("wQ");
        // Values inside the limits pass through unrounded, such as Q 0.5; only the limits are
        // whole, so Q 9.5 is written as 9. NaN is written as 0 for both gain and Q.
        QTest::newRow("inside") << 4 << 250 << 3.5 << 2.0 << 250 << 3.5 << 2.0;
        QTest::newRow("low") << 4 << 5 << -30.0 << 0.5 << 20 << -12.0 << 0.5;
        QTest::newRow("high") << 4 << 30000 << 20.0 << 9.5 << 20000 << 12.0 << 9.0;
        QTest::newRow("Q below 0") << 4 << 1000 << 0.0 << -1.0 << 1000 << 0.0 << 0.0;
        QTest::newRow("NaN") << 4 << 1000 << kNaN << kNaN << 1000 << 0.0 << 0.0;
        // The Q of a crossover must come through unchanged, because a small shift could decode as
        // another family; only the frequency is raised, from 10 to 20.
        QTest::newRow("crossover keeps its family") << 31 << 10 << -3.0 << 0.72107 << 20 << -3.0 << 0.72107;
    }
    void setParams()
    {
        QFETCH(int, band);
        QFETCH(int, freq);
        QFETCH(double, gain);
        QFETCH(double, q);
        BandFixture fx(band, 1, 1000, 6, 3);
        fx.point.setParams(freq, gain, q, 1, true);
        // A drag is logged as a single combined write, not as separate ones for frequency, gain
        // and Q.
        QCOMPARE(int(fx.model.writes.size()), 1);
        const FakeEqModel::Write &w = fx.model.writes.front();
        QCOMPARE(w.kind, FakeEqModel::Write::Param);
        QCOMPARE(w.chn, 0);
        QCOMPARE(w.band, band);
        QTEST(w.freq, "wFreq");
        QTEST(w.gain, "wGain");
        QTEST(w.q, "wQ");
        QCOMPARE(w.value, 1.0);
        QCOMPARE(w.send, true);
    }

    void setParamsRecomputes()
    {
        BandFixture fx(4, 1, 1000, 0, 3);
        QVERIFY(fx.point.isSilent());
        fx.point.setParams(1000, 6, 3, 1, false);
        QVERIFY(!fx.point.isSilent());
        // 1000 Hz lies at x = 598.3 but column 598 is read, slightly off the centre, hence the
        // tolerance of 0.2 dB. No update is requested: setParams has to refresh the response
        // itself.
        QVERIFY(std::abs(fx.entryDb(EqMath::truncToInt(fx.mapper.freqToX(1000))) - 6) < 0.2);
        QCOMPARE(fx.model.writes.front().send, false);
    }

    // The wheel: Q steps on EQ bands, slope steps on crossovers; a step of 0 changes nothing.
    void wheel_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("on");
        QTest::addColumn<double>("q");
        QTest::addColumn<bool>("positive");
        QTest::addColumn<float>("step");
        QTest::addColumn<int>("kind"); // -1: no write
        QTest::addColumn<double>("written");
        QTest::addColumn<float>("applied");
        // Plain ints, so that -1 can stand beside them in the column for rows that expect no
        // write.
        const int Q = FakeEqModel::Write::Q, En = FakeEqModel::Write::Enabled;
        QTest::newRow("Q up") << 6 << 1.0 << 2.0 << true << 0.3f << Q << 2.0 + double(0.3f) << 0.3f;
        // A false "positive" reverses the step: 2.0 - 0.5 = 1.5. The applied value is the signed
        // step, and it is not shortened when Q stops at 0.1 or 126.
        QTest::newRow("Q down, direction flipped") << 6 << 1.0 << 2.0 << false << 0.5f << Q << 1.5 << -0.5f;
        QTest::newRow("Q floor 0.1") << 6 << 1.0 << 0.15 << true << -0.2f << Q << 0.1 << -0.2f;
        QTest::newRow("Q ceiling 126") << 6 << 1.0 << 125.95 << true << 0.3f << Q << 126.0 << 0.3f;
        QTest::newRow("Q step 0") << 6 << 1.0 << 2.0 << true << 0.0f << -1 << 0.0 << 0.0f;
        QTest::newRow("Q step NaN") << 6 << 1.0 << 2.0 << true << float(kNaN) << -1 << 0.0 << 0.0f;
        // On a crossover only the sign of the step counts: negative adds one slope index, positive
        // takes one away. At either end the unchanged slope is still written.
        QTest::newRow("slope steeper") << 31 << 4.0 << 0.707107 << true << -0.1f << En << 5.0 << 9.0f;
        QTest::newRow("slope shallower") << 32 << 4.0 << 0.707107 << true << 0.1f << En << 3.0 << 9.0f;
        QTest::newRow("slope 8 stays") << 31 << 8.0 << 0.707107 << true << -0.2f << En << 8.0 << 9.0f;
        QTest::newRow("slope 1 stays") << 32 << 1.0 << 0.707107 << true << 0.1f << En << 1.0 << 9.0f;
        // The step comes before the limit: 12 - 1 = 11, held to 8. Limiting first would give 7.
        QTest::newRow("slope from 12 in record") << 32 << 12.0 << 0.707107 << true << 0.1f << En << 8.0 << 9.0f;
        QTest::newRow("slope step 0 keeps 3") << 31 << 3.0 << 0.707107 << true << 0.0f << -1 << 0.0 << 9.0f;
        QTest::newRow("slope step 0 keeps 1") << 31 << 1.0 << 0.707107 << true << 0.0f << -1 << 0.0 << 9.0f;
        // Reversing 0.0 gives -0.0, which must count as no step and not as a negative one.
        QTest::newRow("slope negative-zero step") << 31 << 5.0 << 0.707107 << false << 0.0f << -1 << 0.0 << 9.0f;
    }
    void wheel()
    {
        QFETCH(int, band);
        QFETCH(double, on);
        QFETCH(double, q);
        QFETCH(bool, positive);
        QFETCH(float, step);
        QFETCH(int, kind);
        QFETCH(double, written);
        BandFixture fx(band, on, 1000, band >= 31 ? -3 : 6, q);
        float applied = 9.0f; // crossovers leave it alone
        fx.point.applyWheel(positive, step, &applied);
        QTEST(applied, "applied");
        // Nothing may be written in this case, not even the old value again.
        if (kind < 0) {
            QVERIFY(fx.model.writes.empty());
            return;
        }
        QCOMPARE(int(fx.model.writes.size()), 1);
        const FakeEqModel::Write &w = fx.model.writes.front();
        QCOMPARE(int(w.kind), kind);
        QCOMPARE(w.band, band);
        QCOMPARE(kind == FakeEqModel::Write::Q ? w.q : w.value, written);
    }

    // The plain band setters clamp to whole-number limits and keep the handle with the model.
    void bandSetters()
    {
        // Each setter is expected to update the handle by itself, so handleX and handleY are read
        // straight after the call and compared with the position of the limited value, not of the
        // requested one.
        BandFixture fx(9, 1, 1000, 6, 3);
        fx.point.setFreq(25000.7f);
        QCOMPARE(fx.model.writes.back().kind, FakeEqModel::Write::Freq);
        QCOMPARE(fx.model.writes.back().freq, 20000);
        QCOMPARE(fx.point.handleX(), fx.mapper.freqToX(20000));
        fx.point.setQ(9.7f);
        QCOMPARE(fx.model.writes.back().q, 9.0);
        fx.point.setGain(-15.5f);
        QCOMPARE(fx.model.writes.back().gain, -12.0);
        QCOMPARE(fx.point.handleY(), fx.mapper.dbToY(-12));
        fx.point.setEnabled(0);
        QCOMPARE(fx.model.writes.back().kind, FakeEqModel::Write::Enabled);
        QVERIFY(fx.point.isSilent());

        BandFixture hp(31, 2, 100, -3, 0.707107);
        // A gain of 6 on a high-pass is written as -3, since the gain of a crossover is fixed.
        hp.point.setGain(6);
        QCOMPARE(hp.model.writes.back().gain, -3.0);

        EqCurvePoint none; // no model, no channel: reads as off, writes nothing
        none.resizeResponse(100);
        none.setParams(100, 1, 1, 1, true);
        // With no model nothing is applied, and a null pointer for the applied step must be
        // accepted as well.
        none.applyWheel(true, 1, nullptr);
        QVERIFY(none.isSilent());
        QCOMPARE(none.eqEnabled(), 0.0);
    }
};

// Supplies the entry point for the class. The moc include has to come after the class definition,
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
DSP_TEST_MAIN(TstCurveMath)
#include "tst_curvemath.moc"

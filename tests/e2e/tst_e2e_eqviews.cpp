// The EQ views of the real window against the preloaded simulated amplifier, under Xvfb, from a
// first start and from stored link flags: what the graph, the X-EQ LINK and DISPLAY buttons and
// the filter-type lists show before the user has touched anything, and that the graph edits the
// channels it shows.

#include "appdriver.h"
#include "e2ewaits.h"
#include "simrecord.h"

#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

constexpr quint32 kSetEQ = 0x20000005;

// Points of the window at its design size (1244 x 860), read from the window itself: the
// graph's 0 dB line, the handle of band 17 (1000 Hz) on it, and the two button columns of the
// EQ setup panel, one row per channel.
constexpr int kZeroDbY = 638;
constexpr int kBand17X = 647;
constexpr int kFlatProbeX = 150; // between two handles
constexpr int kPixelsPer5Db = 22;  // 22.86, truncated
constexpr int kLinkX = 1160;
constexpr int kDisplayLeft = 1188;
constexpr int kDisplayRight = 1236;
constexpr int kFirstRowY = 551;
constexpr double kRowPitch = 19.67;
// The LPF and HPF lists, closed, left of their arrows: the same box at two heights.
const QRect kLowPassText(294, 268, 46, 20);
const QRect kHighPassText(294, 347, 46, 20);

const QColor kCh1(66, 117, 191);
const QColor kCh2(160, 217, 246);
const QColor kCh4(172, 206, 34);
const QColor kLinkOn(13, 90, 26); // the checked link button's face

int rowY(int chn) { return kFirstRowY + qRound(chn * kRowPitch); }

bool near(QRgb px, const QColor &c, int tol = 10)
{
    return qAbs(qRed(px) - c.red()) <= tol && qAbs(qGreen(px) - c.green()) <= tol && qAbs(qBlue(px) - c.blue()) <= tol;
}

int pixelsOf(const QImage &img, const QRect &area, const QColor &c, int tol = 10)
{
    int n = 0;
    const QRect r = area & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += near(img.pixel(x, y), c, tol);
    return n;
}

// Whether the two lists show the same family: the same text in the same box draws the same.
int listsDiffer(const QImage &img)
{
    const QImage a = img.copy(kLowPassText);
    const QImage b = img.copy(kHighPassText);
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += !near(a.pixel(x, y), QColor(b.pixel(x, y)), 40);
    return n;
}

bool linkChecked(const QImage &shot, int chn)
{
    return pixelsOf(shot, QRect(kLinkX - 15, rowY(chn) - 4, 30, 8), kLinkOn) > 100;
}

// A checked DISPLAY button is framed in its channel's colour.
bool displayChecked(const QImage &shot, int chn, const QColor &colour)
{
    return pixelsOf(shot, QRect(kDisplayLeft, rowY(chn) - 10, kDisplayRight - kDisplayLeft, 20), colour) > 40;
}

// The curve drawn flat along 0 dB in the channel's colour, probed between two handles.
bool flatCurveShown(const QImage &shot, const QColor &colour)
{
    return pixelsOf(shot, QRect(kFlatProbeX - 2, kZeroDbY - 3, 5, 7), colour) >= 4;
}

// A drag with the left button held, in steps, through XTEST as a user's hand would do it.
void drag(const AppDriver &app, const QPoint &from, const QList<QPoint> &steps)
{
    const QString w = app.mainWindow();
    QStringList args{QStringLiteral("mousemove"), QStringLiteral("--window"), w, QString::number(from.x()),
                     QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (const QPoint &p : steps)
        args << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
             << QStringLiteral("--window") << w << QString::number(p.x()) << QString::number(p.y());
    args << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup") << QStringLiteral("1");
    AppDriver::runTool(QStringLiteral("xdotool"), args);
}

struct BandWrite {
    int chn, band;
    float gain;
};

// The SetEQ commands the amplifier received from line `from` on: payload word 0 the channel,
// 1 the band, 6 the gain.
QList<BandWrite> bandWrites(const AppDriver &app, int from)
{
    QList<BandWrite> out;
    for (const QByteArray &packet : app.packets(AppDriver::host(kSetEQ), from)) {
        auto word = [&](int k) { return qFromLittleEndian<quint32>(packet.constData() + 16 + 4 * k); };
        const quint32 g = word(6);
        float gain;
        std::memcpy(&gain, &g, sizeof gain);
        out << BandWrite{int(word(0)), int(word(1)), gain};
    }
    return out;
}

// Drags band 17 of the selected channel 0 from `fromY` up through `ys` and waits until the
// amplifier has answered its commands, which must reach exactly the channels `expected` and
// end with channel 0 at `minGain` or more.
bool dragBand17(const AppDriver &app, int fromY, const QList<int> &ys, const QSet<int> &expected, float minGain,
                QList<BandWrite> *writes)
{
    const int mark = app.transcript().size();
    QList<QPoint> steps;
    for (int y : ys)
        steps << QPoint(kBand17X, y);
    drag(app, QPoint(kBand17X, fromY), steps);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        *writes = bandWrites(app, mark);
        QSet<int> seen;
        for (const BandWrite &w : *writes)
            if (w.band == 17)
                seen.insert(w.chn);
        // The release writes last, at the top of the drag.
        if (seen == expected && writes->last().chn == 0 && writes->last().gain >= minGain)
            return app.waitLine(AppDriver::amp(kSetEQ), writes->size(), mark) >= 0;
        if (!(seen - expected).isEmpty())
            return false;
        QThread::msleep(100);
    }
    return false;
}

bool startLoaded(AppDriver &app)
{
    app.setEnv("SIMAMP_PID", "0x0103");
    return app.start() && app.waitForWindow() && e2e::waitLoaded(app)
           && app.waitNoOtherWindow();
}

// A grab once the window has settled: painted, and two in a row alike.
using e2e::settledGrab;

} // namespace

class TestE2eEqViews : public QObject
{
    Q_OBJECT

private slots:
    void firstStart();
    void storedLinks();
};

// No settings at all: channel 1 is the EQ set, its curve is drawn and its buttons are on, a
// drag on its band reaches the amplifier, and linking channel 2 edits both.
void TestE2eEqViews::firstStart()
{
    AppDriver app;
    QVERIFY2(startLoaded(app), qPrintable(app.log()));
    QImage shot = settledGrab(app);
    QCOMPARE(shot.size(), QSize(1244, 860));
    QVERIFY(flatCurveShown(shot, kCh1));
    QVERIFY(linkChecked(shot, 0));
    QVERIFY(displayChecked(shot, 0, kCh1));
    QVERIFY(!linkChecked(shot, 1));
    QVERIFY(!displayChecked(shot, 1, kCh2));
    // The amplifier's filters are BUTTER both: the lists show one family.
    QCOMPARE(listsDiffer(shot), 0);

    QList<BandWrite> writes;
    QVERIFY2(dragBand17(app, kZeroDbY, {kZeroDbY - 10, kZeroDbY - 20, kZeroDbY - 30}, {0}, 6.0f, &writes),
             qPrintable(app.log()));

    // X-EQ LINK of CH2 joins it to channel 1.
    app.click(kLinkX, rowY(1));
    shot = settledGrab(app);
    QVERIFY(linkChecked(shot, 0));
    QVERIFY(linkChecked(shot, 1));
    QVERIFY(displayChecked(shot, 1, kCh2));
    const QString settings = app.readSettings();
    QVERIFY2(settings.contains(QLatin1String("eqLink0=true")) && settings.contains(QLatin1String("eqLink1=true")),
             qPrintable(settings));
    // The handle went up 30 pixels with the first drag; the second starts there and edits both.
    QVERIFY2(dragBand17(app, kZeroDbY - 30, {kZeroDbY - 35, kZeroDbY - 40}, {0, 1}, 8.0f, &writes),
             qPrintable(app.log()));
    app.kill();
}

// Stored flags {CH1, CH4} and an amplifier whose CH1 low-pass is LINKWITZ and whose CH4 has a
// +6 dB peak at 1000 Hz: CH1 is selected (its handles drawn), both curves are shown, and the
// filter-type lists show CH1's families.
void TestE2eEqViews::storedLinks()
{
    AppDriver app;
    QDir().mkpath(QFileInfo(app.settingsFile()).path());
    {
        QFile f(app.settingsFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\neqLink0=true\neqLink3=true\n");
    }
    const auto &l = sim::record::layout(sim::record::Family::I16O16);
    sim::Bytes rec = sim::record::initial(sim::record::Family::I16O16);
    sim::record::setFloat(rec, l.at(0, l.band(32, 3)), 0.733107f);
    sim::record::setFloat(rec, l.at(3, l.band(17, 2)), 6.0f);
    const QString recordFile = app.workDir() + QStringLiteral("/record.bin");
    {
        QFile f(recordFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(rec.data()), qint64(rec.size()));
    }
    app.setEnv("SIMAMP_RECORD", recordFile);
    QVERIFY2(startLoaded(app), qPrintable(app.log()));
    const QImage shot = settledGrab(app);
    QCOMPARE(shot.size(), QSize(1244, 860));

    QVERIFY(linkChecked(shot, 0));
    QVERIFY(linkChecked(shot, 3));
    QVERIFY(!linkChecked(shot, 1));
    QVERIFY(displayChecked(shot, 0, kCh1));
    QVERIFY(displayChecked(shot, 3, kCh4));
    QVERIFY(flatCurveShown(shot, kCh1));
    // CH4's peak, 6 dB above the line, drawn thin and antialiased.
    const int peakY = kZeroDbY - 6 * kPixelsPer5Db / 5;
    QVERIFY(pixelsOf(shot, QRect(kBand17X - 6, peakY - 5, 13, 11), kCh4, 50) >= 3);
    // CH1's handles are drawn (the selected channel's), at 1000 Hz on its flat curve: the
    // handle fill is the channel colour at alpha 166 over black.
    const QColor handle(kCh1.red() * 166 / 255, kCh1.green() * 166 / 255, kCh1.blue() * 166 / 255);
    QVERIFY(pixelsOf(shot, QRect(kBand17X - 4, kZeroDbY + 2, 9, 3), handle, 12) >= 6);

    // LINKWITZ low-pass, BUTTER high-pass: the two lists show different texts.
    QVERIFY(listsDiffer(shot) > 20);
    app.kill();
}

QTEST_GUILESS_MAIN(TestE2eEqViews)
#include "tst_e2e_eqviews.moc"

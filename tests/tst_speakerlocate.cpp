/*
 * Checks two views of where each channel's loudspeaker sits in the car: a panel that draws
 * coloured dots, and a locator that puts small buttons beside arrows. The lookup from speaker type
 * to place is tested as a plain table before the widget that relies on it. For the widgets,
 * openAmp() starts a simulated amplifier with a chosen output count, rebuilds the model on it, and
 * only then is a widget created. Speaker types come from the vector in TypedDevice, so a test
 * changes that vector before it makes the model announce anything. The scale ratios are static
 * members of SysManager, which is why they are put back after every test.
 */
#include "testmain.h"

#include "i16o16fixture.h"

#include "datamanager.h"
#include "outputchannel.h"
#include "spakerlocatepanel.h"
#include "sysmanager.h"

#include <QButtonGroup>
#include <QPushButton>

namespace {

const QColor kDot(255, 167, 38);

// Compares the colour components with a tolerance of 10 each and ignores alpha, so slightly
// blended pixels still count as the colour.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 10 && qAbs(a.green() - b.green()) <= 10 && qAbs(a.blue() - b.blue()) <= 10;
}

// Counts the dot-coloured pixels of an area. The area is clipped to the image first, so
// pixelColor() is not asked for a point outside; an area that misses the image altogether gives 0.
int dotPixels(const QImage &img, const QRect &area)
{
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (near(img.pixelColor(x, y), kDot))
                ++n;
        }
    }
    return n;
}

// The speaker types are whatever the test gives each channel.
class TypedDevice : public I16O16Param
{
public:
    // QVector::value() gives 0 for an index outside the vector, so a channel number beyond the
    // sixteen reads as type 0 instead of asserting.
    int speakerType(int chn) const override { return types.value(chn); }
    QVector<int> types = QVector<int>(16, 0);
};

// One expected dot: the channel, used as index into the panel's dotEntries(), and the rectangle in
// panel pixels after scaling.
struct Dot {
    int chn;
    QRect rect; // expected, worked out by hand
};

} // namespace

// QTest::addColumn() and QFETCH need these types known to the meta-type system. The macro
// specialises a global template, so it has to stand outside the unnamed namespace that holds Dot.
Q_DECLARE_METATYPE(QVector<int>)
Q_DECLARE_METATYPE(QList<Dot>)

class TstSpeakerLocate : public QObject
{
    Q_OBJECT

    std::unique_ptr<TypedDevice> dev;

    // An amplifier reporting `outputs` channels, its record handed over, the model on it.
    bool openAmp(int outputs, const QVector<int> &types)
    {
        // The old device is taken out of the registry before it is destroyed, so the registry
        // holds no pointer to a deleted object. The wait that follows lets the I/O thread close
        // its handle before the simulator is reset under it.
        DSPDevice::registerDevice(1, nullptr);
        DSPDevice::setCurrentDevice(nullptr);
        dev.reset();
        if (!fam::waitUntil([] { return sim::Control::openHandles() == 0; }, 5000))
            return false; // the I/O thread kept the handle
        sim::Control::reset();
        // The count goes through one byte of the device info. It is set before the device exists,
        // so the first info the device loads already carries it.
        sim::Control::setDevInfoByte(sim::devinfo::Outputs, uint8_t(outputs));
        sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 0);
        dev.reset(new TypedDevice);
        dev->types = types;
        DSPDevice::registerDevice(1, dev.get());
        // The spy is attached straight after registration and before the event loop runs again;
        // the wait then returns once the device info has been loaded.
        QSignalSpy info(dev.get(), &DSPDevice::devInfoLoaded);
        if (!fam::waitUntil([&] { return info.count() >= 1; }))
            return false;
        // The record is handed to the device directly, as if the reply had arrived, instead of
        // waiting for a transfer.
        const sim::Bytes rec = sim::Control::record();
        dev->onDataRecieved(CmdCode_DSP_GetAllParam, UCharBuffer(rec.begin(), rec.end()));
        // The model is a single instance, so the previous one is deleted before a new one is
        // created on the new device.
        delete DataManager::instance();
        DataManager::createInstance(this);
        return DevManager::instance()->outputCount() == outputs;
    }

    // The font ratio is the smaller of the two, so a window stretched one way only keeps its font
    // ratio: 1.5 by 1.0 gives 1.0.
    static void setRatios(double rx, double ry)
    {
        SysManager::xRatio = rx;
        SysManager::yRatio = ry;
        SysManager::fontRatio = qMin(rx, ry);
    }

private slots:
    void initTestCase()
    {
        fam::setUpProcess();
        SysManager::initFont();
        setRatios(1.0, 1.0);
    }

    // Runs after each test and each data row, also a failed one, so a stretched row can't change
    // the geometry of the next.
    void cleanup() { setRatios(1.0, 1.0); }

    void cleanupTestCase()
    {
        DSPDevice::registerDevice(1, nullptr);
        DSPDevice::setCurrentDevice(nullptr);
        dev.reset();
    }

    // Entries are in design units, before scaling. A negative dx counts from the car's left edge,
    // a positive one from its right edge and 0 from its middle, while dy counts from the bottom
    // edge. The subs are the exception: their dx counts from the middle.
    void dotEntries_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QRect>("entry"); // (dx, dy) and diameter
        QTest::newRow("front left full range") << 1 << QRect(-20, -55, 8, 8);
        QTest::newRow("front right tweeter") << 4 << QRect(20, -90, 4, 4);
        QTest::newRow("front left woofer") << 7 << QRect(-20, -65, 12, 12);
        QTest::newRow("rear left midrange") << 13 << QRect(-20, -25, 12, 12);
        QTest::newRow("rear right woofer") << 16 << QRect(20, -10, 12, 12);
        QTest::newRow("sub 1") << 17 << QRect(-14, 12, 16, 16);
        QTest::newRow("sub 2") << 18 << QRect(14, 12, 16, 16);
        QTest::newRow("front centre tweeter") << 20 << QRect(0, -105, 8, 8);
        QTest::newRow("front centre woofer") << 22 << QRect(0, -115, 8, 8);
        QTest::newRow("sub 3") << 27 << QRect(-34, 12, 16, 16);
        QTest::newRow("sub 4") << 28 << QRect(34, 12, 16, 16);
        // Types inside the table without a place and numbers outside it both give a null
        // rectangle.
        for (int t : {0, 23, 24, 25, 26, 29, -1, 255})
            QTest::newRow(qPrintable(QStringLiteral("no place: %1").arg(t))) << t << QRect();
    }

    void dotEntries()
    {
        QFETCH(int, type);
        QFETCH(QRect, entry);
        QCOMPARE(speakerlocation::dotEntry(type), entry);
        QCOMPARE(speakerlocation::dotEntry(type).isNull(), entry.isNull());
    }

    // Dots as drawn: their rectangles and their colour in the panel's pixels.
    void dots_data()
    {
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("ry");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<QVector<int>>("types");
        QTest::addColumn<QRect>("car");
        QTest::addColumn<QList<Dot>>("drawn");
        QTest::addColumn<QList<QPoint>>("blank"); // where no dot may be

        // Design size, panel 180 x 170: car 51 x 91 at (64, 39); left 64, right 114, bottom 129,
        // middle 89.
        const QRect car(64, 39, 51, 91);
        // Channel 0 has type 1, entry (-20, -55) with diameter 8: the centre is 64 - 20 = 44
        // across and 129 - 55 = 74 down, so the dot starts at (41, 71), since QRect::center()
        // rounds down for even sizes. Type 17 is the only sub here, so its dx of -14 is dropped:
        // centre (89, 129 + 12 = 141), start (82, 134).
        QVector<int> t(16, 0);
        t[0] = 1;
        t[1] = 2;
        t[2] = 7;
        t[3] = 19;
        t[4] = 17;
        QTest::newRow("sides, front centre, a single sub in the middle")
            << 1.0 << 1.0 << 16 << t << car
            << QList<Dot>{{0, QRect(41, 71, 8, 8)}, {1, QRect(131, 71, 8, 8)}, {2, QRect(39, 59, 12, 12)},
                          {3, QRect(86, 21, 8, 8)}, {4, QRect(82, 134, 16, 16)}}
            << QList<QPoint>{};

        // With more than one sub the offsets count again: 89 - 14 = 75, 89 + 14 = 103 and 89 - 34
        // = 55 are the centres. That leaves the middle, where a single sub would sit, free of
        // colour.
        t.fill(0);
        t[0] = 17;
        t[1] = 18;
        t[2] = 27;
        QTest::newRow("several subs spread by their offsets")
            << 1.0 << 1.0 << 16 << t << car
            << QList<Dot>{{0, QRect(68, 134, 16, 16)}, {1, QRect(96, 134, 16, 16)}, {2, QRect(48, 134, 16, 16)}}
            << QList<QPoint>{QPoint(89, 141)};

        // Channels 0 and 5 share a type and so lie on the same spot. The two blank points are the
        // centres that channels 12 and 15 would have if they were drawn.
        t.fill(0);
        t[0] = 1;
        t[5] = 1;
        t[12] = 2;
        t[15] = 16;
        QTest::newRow("12 outputs: channels 12..15 are not drawn")
            << 1.0 << 1.0 << 12 << t << car
            << QList<Dot>{{0, QRect(41, 71, 8, 8)}, {5, QRect(41, 71, 8, 8)}}
            << QList<QPoint>{QPoint(134, 74), QPoint(134, 119)};

        // Stretched only horizontally (rx 1.5, ry 1, font ratio 1), panel 270 x 170: the car keeps
        // its size at (109, 39); left 109, right 159, middle 134; dots 1.5 times as wide.
        t.fill(0);
        // Only the horizontal figures stretch: channel 0 is centred at 109 - 20 * 1.5 = 79 and is
        // 8 * 1.5 = 12 wide, but stays 8 high at the same y as in the design size.
        t[0] = 1;
        t[1] = 2;
        t[2] = 17;
        t[3] = 18;
        QTest::newRow("wide window")
            << 1.5 << 1.0 << 16 << t << QRect(109, 39, 51, 91)
            << QList<Dot>{{0, QRect(74, 71, 12, 8)}, {1, QRect(184, 71, 12, 8)}, {2, QRect(102, 134, 24, 16)},
                          {3, QRect(144, 134, 24, 16)}}
            << QList<QPoint>{};

        // 1.5 both ways, panel 270 x 255: car 76 x 136 at (97, 60); left 97, right 172, bottom 195,
        // middle 134.
        t.fill(0);
        // Both directions scale here. The lone sub has diameter 16 * 1.5 = 24 and its centre at
        // 195 + 12 * 1.5 = 213, still on the car's middle.
        t[0] = 1;
        t[1] = 21;
        t[2] = 17;
        QTest::newRow("ratio 1.5")
            << 1.5 << 1.5 << 16 << t << QRect(97, 60, 76, 136)
            << QList<Dot>{{0, QRect(62, 107, 12, 12)}, {1, QRect(129, 17, 12, 12)}, {2, QRect(123, 202, 24, 24)}}
            << QList<QPoint>{};

        // The count comes from the amplifier; only sixteen dots exist.
        QTest::newRow("more outputs reported than there are dots")
            << 1.0 << 1.0 << 40 << QVector<int>(16, 2) << car
            << QList<Dot>{{15, QRect(131, 71, 8, 8)}} << QList<QPoint>{};
    }

    void dots()
    {
        QFETCH(double, rx);
        QFETCH(double, ry);
        QFETCH(int, outputs);
        QFETCH(QVector<int>, types);
        QFETCH(QRect, car);
        QFETCH(QList<Dot>, drawn);
        QFETCH(QList<QPoint>, blank);
        QVERIFY(openAmp(outputs, types));
        // The ratios are set before the panel is built and sized, so construction, layout and
        // painting all see the same values.
        setRatios(rx, ry);

        SpakerLocatePanel panel;
        panel.resize(int(180 * rx), int(170 * ry));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Grabbing paints the panel, and the car rectangle is read only after that, so it belongs
        // to the picture being examined.
        const QImage img = panel.grab().toImage();
        QCOMPARE(panel.lastCarRect(), car);
        for (const Dot &d : drawn) {
            // Two checks per dot: the computed rectangle, then the pixel at its centre, so a
            // correct rectangle that is never painted also fails.
            QCOMPARE(panel.dotRect(panel.dotEntries().at(d.chn)), d.rect);
            QVERIFY2(near(img.pixelColor(d.rect.center()), kDot), qPrintable(QStringLiteral("channel %1").arg(d.chn)));
        }
        for (const QPoint &p : blank)
            QVERIFY2(!near(img.pixelColor(p), kDot), qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    }

    // Types without a place draw nothing at all, not even a speck at the car's bottom edge.
    void emptyDotsDrawNothing()
    {
        QVERIFY(openAmp(16, {0, 23, 24, 25, 26, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        SpakerLocatePanel panel;
        panel.resize(180, 170);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QImage img = panel.grab().toImage();
        QCOMPARE(dotPixels(img, img.rect()), 0);
        QCOMPARE(panel.subChannels(), 0);
        // The caption is there, in white, in its rectangle (x 18, y 5, 144 x 20).
        int white = 0;
        for (int y = 5; y < 25; ++y) {
            for (int x = 18; x < 162; ++x)
                white += near(img.pixelColor(x, y), Qt::white) ? 1 : 0;
        }
        // The number of text pixels depends on the font, so only a low minimum is asked for.
        QVERIFY(white > 10);
    }

    void followsSpeakerTypes()
    {
        QVERIFY(openAmp(16, QVector<int>(16, 0)));
        SpakerLocatePanel panel;
        panel.resize(180, 170);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(dotPixels(panel.grab().toImage(), panel.rect()), 0);

        // The device answers from this vector alone, so it is changed first; the model call then
        // brings the change to the panel.
        dev->types[3] = 17;
        DataManager::instance()->setSpeakerTypeOnly(3, 17);
        QCOMPARE(panel.dotEntries().at(3), QRect(-14, 12, 16, 16));
        QCOMPARE(panel.subChannels(), 1);
        const QImage img = panel.grab().toImage();
        // The entry keeps its raw dx of -14, yet the dot is drawn in the middle, because this is
        // the only sub.
        QVERIFY(near(img.pixelColor(89, 141), kDot));

        // A new record brings new types.
        dev->types[3] = 0;
        dev->types[7] = 8;
        // The signal is emitted by hand in place of a real load. Both changed channels must be
        // reread, the one that lost its place as well as the one that gained one.
        emit DataManager::instance()->dspParamLoaded();
        QCOMPARE(panel.dotEntries().at(3), QRect());
        QCOMPARE(panel.dotEntries().at(7), QRect(20, -65, 12, 12));
        QCOMPARE(panel.subChannels(), 0);
    }

    // ---- the alternative locator -------------------------------------------------------------

    void arrows_data()
    {
        // The index is the speaker type. Several types share an arrow, for instance 1 and 5 use
        // arrow 1, and 17 and 27 use arrow 12, so one arrow may have to carry several channels.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("arrow");
        const int expected[29] = {-1, 1, 4, 0, 3, 1, 4, 2, 5, 7, 10, 6, 9, 7, 10,
                                  8, 11, 12, 14, 17, 15, 16, 16, -1, -1, -1, -1, 12, 14};
        for (int t = 0; t < 29; ++t)
            QTest::newRow(qPrintable(QStringLiteral("type %1").arg(t))) << t << expected[t];
        QTest::newRow("type 29") << 29 << -1;
        QTest::newRow("type -3") << -3 << -1;
    }

    void arrows()
    {
        QFETCH(int, type);
        QFETCH(int, arrow);
        QCOMPARE(speakerlocation::arrowOf(type), arrow);
    }

    void locator()
    {
        QVector<int> t(16, 0);
        t[0] = 4;  // arrow 3 at (182, 60), to the right
        t[1] = 2;  // arrow 4 at (182, 78), to the right
        t[2] = 6;  // arrow 4 as well
        t[3] = 3;  // arrow 0 at (10, 60), to the left: no room, kept inside the frame
        t[4] = 17; // arrow 12 at (60, 238), to the left
        t[12] = 1; // beyond the 12 outputs: not shown
        QVERIFY(openAmp(12, t));
        SpeakerLocator locator;
        locator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&locator));
        QCOMPARE(locator.size(), QSize(240, 286));
        const QList<Speaker *> speakers = locator.speakers();
        QCOMPARE(speakers.size(), 16);
        // To the right, a speaker starts 23 past its arrow's x and 3 below its y: 182 + 23 = 205,
        // 60 + 3 = 63. The next channel on the same arrow goes 10 further out, at 215.
        QCOMPARE(speakers.at(0)->geometry(), QRect(205, 63, 10, 12));
        QCOMPARE(speakers.at(1)->geometry(), QRect(205, 81, 10, 12));
        QCOMPARE(speakers.at(2)->geometry(), QRect(215, 81, 10, 12));
        // To the left the start is 15 before the arrow: 60 - 15 = 45 for channel 4. For channel 3
        // that would be 10 - 15 = -5, so it is held at 0.
        QCOMPARE(speakers.at(3)->geometry(), QRect(0, 63, 10, 12));
        QCOMPARE(speakers.at(4)->geometry(), QRect(45, 241, 10, 12));
        // Channels 5 to 11 have type 0 and no arrow; from 12 on the amplifier has no such output.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(speakers.at(i)->isVisible(), i <= 4);
        QCOMPARE(speakers.at(0)->button()->text(), QStringLiteral("1"));
        QVERIFY(locator.groups().at(3)->isVisible());
        // Arrow 1 belongs to type 1, which only channel 12 has. As that channel is not shown, its
        // group must stay hidden too.
        QVERIFY(!locator.groups().at(1)->isVisible());
        QCOMPARE(locator.groups().at(4)->speakers().size(), 2);

        // A click selects the channel; a selection elsewhere checks the button.
        QTest::mouseClick(speakers.at(2)->button(), Qt::LeftButton);
        QCOMPARE(DataManager::instance()->selectedChannelId(), 2);
        DataManager::instance()->selectChannel(4);
        QVERIFY(speakers.at(4)->button()->isChecked());

        // Type changes arrive queued.
        dev->types[0] = 0;
        DataManager::instance()->setSpeakerTypeOnly(0, 0);
        // The event loop has to run before the change lands, hence the retrying check. Channel 0
        // was the only one on arrow 3, so the emptied group disappears with it.
        QTRY_VERIFY(!speakers.at(0)->isVisible());
        QVERIFY(!locator.groups().at(3)->isVisible());
    }
};

DSP_TEST_MAIN(TstSpeakerLocate)
#include "tst_speakerlocate.moc"

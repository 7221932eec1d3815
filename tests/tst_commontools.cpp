/*
 * Tests the helpers for speaker types, channel colours, float checks and window placement, and the
 * event-processing wait of QEventWaiter. Most tests are pairs in which a _data function lists
 * inputs and expected results and the slot of the same name runs once per row. The rows
 * concentrate on boundaries: the last valid index and the one after it, negative numbers, equal
 * differences and sizes larger than the parent. The placement tests create real widgets and read
 * back their geometry. The waiter tests queue work first and then check whether it was delivered
 * during the wait.
 */
#include "testmain.h"

#include "commontools.h"
#include "qeventwaiter.h"

#include <QScreen>
#include <QTranslator>
#include <QWidget>
#include <cstring>
#include <limits>

namespace {

// Translates every "QObject" text to a marked copy, so a test sees which context was asked.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // For source text "SUB1" in this context the result is "<SUB1>".
        if (qstrcmp(context, "QObject") == 0)
            return QStringLiteral("<%1>").arg(QString::fromLatin1(sourceText));
        // A null string means no translation, so Qt goes on to the next translator or the source
        // text. Other contexts therefore stay unmarked.
        return QString();
    }
    // A QTranslator without a loaded file reports itself as empty. This one produces text in code,
    // so it has to say otherwise to count as having translations.
    bool isEmpty() const override { return false; }
};

// Copies the bit pattern instead of converting the number: 0x7F800000 becomes infinity here,
// whereas a cast would give 2139095040.0. memcpy also avoids reading an integer through a float
// pointer, which C++ does not allow.
float floatFromBits(quint32 bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Counts user events. QObject::event() passes types from QEvent::User upwards to customEvent(), so
// the override needs no filter, and without signals or slots the class needs no Q_OBJECT.
class EventCounter : public QObject
{
public:
    int events = 0;

protected:
    void customEvent(QEvent *) override { ++events; }
};

} // namespace

class TstCommonTools : public QObject
{
    Q_OBJECT
private slots:
    // In these rows pass type 0 goes with a raised lower limit, 1 with a reduced upper limit, 2
    // with both and 3 with the full 20 to 20000 range. Types 19 and 20 are the exceptions,
    // expecting 2 although one or both limits are at the ends of the range.
    void speakerTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("passType");
        QTest::addColumn<int>("highPass");
        QTest::addColumn<int>("lowPass");
        QTest::newRow("0 null") << 0 << "NULL" << 3 << 20 << 20000;
        QTest::newRow("1 first") << 1 << "FL FULL" << 3 << 20 << 20000;
        QTest::newRow("3 tweeter") << 3 << "FL TW" << 0 << 3000 << 20000;
        QTest::newRow("6 mid-range") << 6 << "FR MR" << 2 << 150 << 4000;
        QTest::newRow("8 woofer") << 8 << "FR WF" << 2 << 60 << 800;
        QTest::newRow("12 rear tweeter") << 12 << "RR TW" << 0 << 3000 << 20000;
        QTest::newRow("16 rear woofer") << 16 << "RR WF" << 2 << 60 << 800;
        QTest::newRow("17 sub") << 17 << "SUB1" << 1 << 20 << 120;
        QTest::newRow("19 centre full uses both") << 19 << "F CENTER FULL" << 2 << 20 << 20000;
        QTest::newRow("20 centre tweeter uses both") << 20 << "F CENTER TW" << 2 << 3000 << 20000;
        QTest::newRow("22 centre woofer") << 22 << "F CENTER WF" << 2 << 60 << 800;
        // Types 23 to 26 have the text "NULL" yet ranges of their own, so that text alone does not
        // mean an invalid type. It is a four-letter string, not a null QString.
        QTest::newRow("23 round L") << 23 << "NULL" << 2 << 500 << 5000;
        QTest::newRow("24 round R") << 24 << "NULL" << 2 << 500 << 5000;
        QTest::newRow("25 d-pillar L") << 25 << "NULL" << 2 << 5000 << 20000;
        QTest::newRow("26 d-pillar R") << 26 << "NULL" << 2 << 5000 << 20000;
        QTest::newRow("27 sub3") << 27 << "SUB3" << 1 << 20 << 120;
        QTest::newRow("28 last") << 28 << "SUB4" << 1 << 20 << 120;
        // Values outside 0 to 28 must give the same results as type 0. The smallest int is
        // included because it has no positive counterpart, so a range check built on negation
        // would overflow.
        QTest::newRow("29 past the end") << 29 << "NULL" << 3 << 20 << 20000;
        QTest::newRow("-1") << -1 << "NULL" << 3 << 20 << 20000;
        QTest::newRow("-5") << -5 << "NULL" << 3 << 20 << 20000;
        QTest::newRow("int min") << std::numeric_limits<int>::min() << "NULL" << 3 << 20 << 20000;
    }
    void speakerTypes()
    {
        QFETCH(int, type);
        QFETCH(int, highPass);
        QFETCH(int, lowPass);
        QTEST(speakerTypeText(type), "name");
        QTEST(speakerPassType(type), "passType");
        // The range holds each limit twice, lower pair first: type 6 must give {150, 150, 4000,
        // 4000}.
        QCOMPARE(speakerFreqRange(type), (QVector<int>{highPass, highPass, lowPass, lowPass}));
    }

    // The last two rows show that the "NULL" fallback is translated as well, both for a valid type
    // without a name and for one out of range.
    void speakerTextFollowsTranslator_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("translated");
        QTest::newRow("named") << 17 << "<SUB1>";
        QTest::newRow("no name of its own") << 24 << "<NULL>";
        QTest::newRow("out of range") << 40 << "<NULL>";
    }
    void speakerTextFollowsTranslator()
    {
        QFETCH(int, type);
        MarkingTranslator translator;
        QCoreApplication::installTranslator(&translator);
        const QString text = speakerTypeText(type);
        // The text is fetched while the translator is installed and checked only after it is
        // removed. A failing QTEST returns at once, so checking first would skip this call.
        QCoreApplication::removeTranslator(&translator);
        QTEST(text, "translated");
    }

    void channelColours_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("0") << 0 << QColor(66, 117, 191);
        QTest::newRow("5") << 5 << QColor(245, 177, 147);
        QTest::newRow("8") << 8 << QColor(232, 59, 39);
        QTest::newRow("13") << 13 << QColor(128, 0, 64);
        QTest::newRow("15") << 15 << QColor(0, 191, 255);
        // Indexes 0 to 15 have colours. Outside them the expected value is a default QColor, which
        // is invalid and differs from black.
        QTest::newRow("16 invalid") << 16 << QColor();
        QTest::newRow("-1 invalid") << -1 << QColor();
    }
    void channelColours()
    {
        QFETCH(int, index);
        QFETCH(QColor, colour);
        // The same on the first and on every later call.
        for (int call = 0; call < 2; ++call) {
            const QColor c = chnColor(index);
            QCOMPARE(c.isValid(), colour.isValid());
            QCOMPARE(c, colour);
            if (c.isValid())
                QCOMPARE(c.alpha(), 255);
        }
    }

    // A float is NaN when its exponent bits are all ones and its mantissa is not zero; the sign
    // does not matter. 0x7F800000 and 0x7F800001 differ in one bit but fall on opposite sides,
    // which catches a test that looks at the exponent alone.
    void nanTest_data()
    {
        QTest::addColumn<quint32>("bits");
        QTest::addColumn<bool>("nan");
        QTest::newRow("+inf") << 0x7F800000u << false;
        QTest::newRow("-inf") << 0xFF800000u << false;
        QTest::newRow("quiet NaN") << 0x7FC00000u << true;
        QTest::newRow("signalling NaN") << 0x7F800001u << true;
        QTest::newRow("negative NaN") << 0xFFC00000u << true;
        QTest::newRow("all mantissa bits") << 0x7FFFFFFFu << true;
        QTest::newRow("zero") << 0x00000000u << false;
        QTest::newRow("largest finite") << 0x7F7FFFFFu << false;
        QTest::newRow("denormal") << 0x00000001u << false;
    }
    void nanTest()
    {
        QFETCH(quint32, bits);
        QTEST(isNaN(floatFromBits(bits)), "nan");
    }

    void equality_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("eps");
        QTest::addColumn<bool>("equal");
        QTest::newRow("within") << 1.0 << 1.005 << 0.01 << true;
        QTest::newRow("within, reversed") << 1.005 << 1.0 << 0.01 << true;
        // The comparison is strict: a difference equal to eps is not equal. 0.5, 0.25 and their
        // difference are exact in binary, so rounding cannot blur this boundary. It also follows
        // that with eps 0 even identical values compare unequal.
        QTest::newRow("difference equals eps") << 0.5 << 0.25 << 0.25 << false;
        QTest::newRow("beyond") << 1.0 << 1.02 << 0.01 << false;
        QTest::newRow("identical, eps 0") << 2.0 << 2.0 << 0.0 << false;
        QTest::newRow("negative values") << -3.0 << -3.001 << 0.01 << true;
    }
    void equality()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, eps);
        QTEST(isEqual(a, b, eps), "equal");
    }

    // The position is half the size difference, truncated and kept at 0 or above. A width of 401
    // with a child of 200 gives 201 / 2 = 100; a width of 400 with a child of 500 gives -50,
    // raised to 0. A size without area is ignored in favour of the child's own: (400 - 60) / 2 =
    // 170 and (300 - 40) / 2 = 130.
    void centreOnParent_data()
    {
        QTest::addColumn<QSize>("parentSize");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("ownSize");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("centred") << QSize(400, 300) << QSize(200, 100) << QSize(10, 10) << QRect(100, 100, 200, 100);
        QTest::newRow("odd difference truncates") << QSize(401, 301) << QSize(200, 100) << QSize(10, 10) << QRect(100, 100, 200, 100);
        QTest::newRow("wider than parent") << QSize(400, 300) << QSize(500, 100) << QSize(10, 10) << QRect(0, 100, 500, 100);
        QTest::newRow("taller than parent") << QSize(400, 300) << QSize(100, 301) << QSize(10, 10) << QRect(150, 0, 100, 301);
        QTest::newRow("no area keeps own size") << QSize(400, 300) << QSize(0, 50) << QSize(60, 40) << QRect(170, 130, 60, 40);
    }
    void centreOnParent()
    {
        QFETCH(QSize, parentSize);
        QFETCH(QSize, size);
        QFETCH(QSize, ownSize);
        QWidget parent;
        parent.resize(parentSize);
        // Declared after the parent so that it is destroyed first; otherwise the parent would
        // delete a stack object. Its geometry is relative to the parent, so the parent's place on
        // the screen does not matter.
        QWidget child(&parent);
        child.resize(ownSize);
        moveToCenter(&child, size);
        QTEST(child.geometry(), "geometry");
    }

    // Without a parent the window is centred on the primary screen, and the screen's own offset
    // has to be included.
    void centreOnScreen()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect area = screen->geometry();
        QWidget window;
        moveToCenter(&window, QSize(300, 200));
        QCOMPARE(window.geometry(), QRect(area.x() + (area.width() - 300) / 2,
                                          area.y() + (area.height() - 200) / 2, 300, 200));

        QWidget huge;
        moveToCenter(&huge, QSize(area.width() + 100, area.height() + 60));
        // The oversize of 100 by 60 moves the corner by -50 and -30 from the screen's origin, and
        // each coordinate is then limited to 0. At origin (0, 0) the result is (0, 0); at x 1920
        // it would be 1870.
        QCOMPARE(huge.geometry().topLeft(), QPoint(qMax(0, area.x() - 50), qMax(0, area.y() - 30)));
    }

    void waiterNegativeReturnsAtOnce()
    {
        bool fired = false;
        // A zero timer fires as soon as events are processed, so it shows whether the wait below
        // ran an event loop.
        QTimer::singleShot(0, this, [&fired] { fired = true; });
        QEventWaiter(-1);
        QVERIFY(!fired); // no event loop ran
        // Runs the event loop until the timer has fired. This proves that the timer was pending,
        // and it also keeps the callback from writing to the local flag after the function has
        // returned.
        QTRY_VERIFY(fired);
    }

    // Queues work by three routes, a timer, a queued call and a posted event, and expects the wait
    // to deliver them before it returns.
    void waiterKeepsDelivering()
    {
        bool timerFired = false;
        bool queuedCalled = false;
        EventCounter receiver;
        QTimer::singleShot(0, this, [&timerFired] { timerFired = true; });
        QMetaObject::invokeMethod(this, [&queuedCalled] { queuedCalled = true; }, Qt::QueuedConnection);
        // postEvent() takes ownership, so the event has to be on the heap and must not be deleted
        // here. The receiver outlives the wait, which is when the event arrives.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(QEvent::User + 7)));

        QEventWaiter(1000); // scaled down by the test time scale

        QVERIFY(timerFired);
        QVERIFY(queuedCalled);
        // An exact count also catches an event that is delivered twice.
        QCOMPARE(receiver.events, 1);
    }
};

DSP_TEST_MAIN(TstCommonTools)
#include "tst_commontools.moc"

/*
 * Checks the lookup and arithmetic helpers of the channel page with plain tables, without a device
 * or a window. They cover the order of the speaker list, the slope list, the opposite phase, the
 * page size and the conversion and limits of linked delays. Each data function feeds the slot of
 * the same name, and no row depends on another.
 */
#include "testmain.h"

#include "chnparamaps.h"

#include <cmath>
#include <limits>

class TstChnParaMaps : public QObject
{
    Q_OBJECT

private slots:
    // The list follows the type numbers except in one stretch: positions 0..16 hold the type of
    // the same number, 17..24 hold position + 2 (17 gives 19, 24 gives 26), 25 and 26 hold types
    // 17 and 18, and 27 and 28 match again.
    void speakerList_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("first") << 0 << "NULL" << 0;
        QTest::newRow("FR WF") << 8 << "FR WF" << 8;
        QTest::newRow("rear before centre") << 16 << "RR WF" << 16;
        QTest::newRow("centre after rear") << 17 << "F CENTER FULL" << 19;
        QTest::newRow("centre woofer") << 20 << "F CENTER WF" << 22;
        QTest::newRow("round L") << 21 << "ROUND L" << 23;
        QTest::newRow("pillar wording") << 23 << "D Piller L" << 25;
        QTest::newRow("pillar R") << 24 << "D Piller R" << 26;
        QTest::newRow("SUB1 after the pillars") << 25 << "SUB1" << 17;
        QTest::newRow("SUB2") << 26 << "SUB2" << 18;
        QTest::newRow("SUB3") << 27 << "SUB3" << 27;
        QTest::newRow("last") << 28 << "SUB4" << 28;
    }
    void speakerList()
    {
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(int, type);
        const auto &entries = ChnPara::speakerEntries();
        // The length is checked first, so a shorter list fails here instead of being indexed past
        // its end.
        QCOMPARE(entries.size(), 29);
        QCOMPARE(QString::fromLatin1(entries[position].text), text);
        QCOMPARE(entries[position].type, type);
    }

    // Every type 0..28 is listed exactly once.
    void speakerListCoversEveryType()
    {
        QList<int> types;
        for (const auto &e : ChnPara::speakerEntries())
            types << e.type;
        // Together with the length of 29 checked above, one hit for each of the 29 types leaves no
        // room for an entry outside 0..28.
        for (int t = 0; t <= 28; ++t)
            QCOMPARE(types.count(t), 1);
    }

    // This is the way back from type to position. A type that is not listed gives the list's
    // length, 29, and not -1, so callers have to compare with the length.
    void speakerIndex_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("position");
        QTest::newRow("NULL") << 0 << 0;
        QTest::newRow("SUB1 at 25") << 17 << 25;
        QTest::newRow("D pillar L at 23") << 25 << 23;
        QTest::newRow("centre full at 17") << 19 << 17;
        QTest::newRow("unknown 29: list length") << 29 << 29;
        QTest::newRow("negative: list length") << -1 << 29;
    }
    void speakerIndex()
    {
        QFETCH(int, type);
        QFETCH(int, position);
        // The search runs over the list it is given, so the types are passed in display order;
        // another order would give other positions.
        QList<int> types;
        for (const auto &e : ChnPara::speakerEntries())
            types << e.type;
        QCOMPARE(ChnPara::speakerIndex(types, type), position);
    }

    void slopes()
    {
        // From position 1 on, the position times 6 is the slope: 4 is 24dB/oct and 8 is 48dB/oct.
        // Position 0 is OFF.
        const QStringList expected{"OFF", "6dB/oct", "12dB/oct", "18dB/oct", "24dB/oct",
                                   "30dB/oct", "36dB/oct", "42dB/oct", "48dB/oct"};
        QCOMPARE(ChnPara::slopeTexts(), expected);
    }

    // The fraction is dropped, so 4.9 gives 4. Converting NaN or 1e30 to int is undefined in C++,
    // so the last two rows can hold reliably only when the range is tested before the conversion.
    void slopePosition_data()
    {
        QTest::addColumn<double>("onValue");
        QTest::addColumn<int>("position");
        QTest::newRow("off") << 0.0 << 0;
        QTest::newRow("24 dB") << 4.0 << 4;
        QTest::newRow("truncated") << 4.9 << 4;
        QTest::newRow("48 dB") << 8.0 << 8;
        QTest::newRow("past the list") << 9.0 << -1;
        QTest::newRow("negative") << -3.0 << -1;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << -1;
        QTest::newRow("huge") << 1e30 << -1;
    }
    void slopePosition()
    {
        QFETCH(double, onValue);
        QFETCH(int, position);
        QCOMPARE(ChnPara::slopePosition(onValue), position);
    }

    // Phases closer to 0 than 0.001 count as 0 and give 180; the edge value 0.001 itself already
    // counts as turned and gives 0.
    void partnerPhase_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("partner");
        QTest::newRow("0 goes to 180") << 0.0 << 180.0;
        QTest::newRow("just above 0") << 0.0009 << 180.0;
        QTest::newRow("just below 0") << -0.0009 << 180.0;
        QTest::newRow("band edge") << 0.001 << 0.0;
        QTest::newRow("180 goes to 0") << 180.0 << 0.0;
    }
    void partnerPhase()
    {
        QFETCH(double, current);
        QFETCH(double, partner);
        QCOMPARE(ChnPara::partnerPhase(current), partner);
    }

    // Rows are half the output count, held to 0..8. Up to 8 outputs the height stays at 360; above
    // that it is 42 per output plus 25, so 9 gives 378 + 25 = 403 although the row count is still
    // 4. Counts above 16 are treated as 16.
    void rowsAndHeight_data()
    {
        QTest::addColumn<int>("outputs");
        QTest::addColumn<double>("yRatio");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        QTest::newRow("0 outputs") << 0 << 1.0 << 0 << 360;
        QTest::newRow("1 output") << 1 << 1.0 << 0 << 360;
        QTest::newRow("8 outputs") << 8 << 1.0 << 4 << 360;
        QTest::newRow("odd 9") << 9 << 1.0 << 4 << 403;
        QTest::newRow("12 outputs") << 12 << 1.0 << 6 << 529;
        QTest::newRow("16 outputs") << 16 << 1.0 << 8 << 697;
        QTest::newRow("20 reported") << 20 << 1.0 << 8 << 697;
        QTest::newRow("255 reported") << 255 << 1.0 << 8 << 697;
        QTest::newRow("negative") << -4 << 1.0 << 0 << 360;
        // 360 x 1.5; 42 x 12 x 1.5 + 25 x 1.5 = 756 + 37.5; 672 x 1.5 + 37.5 = 1045.5
        QTest::newRow("8 at 1.5") << 8 << 1.5 << 4 << 540;
        QTest::newRow("12 at 1.5") << 12 << 1.5 << 6 << 793;
        QTest::newRow("16 at 1.5") << 16 << 1.5 << 8 << 1045;
        // 504 x 0.7 + 25 x 0.7 = 352.8 + 17.5
        QTest::newRow("12 at 0.7") << 12 << 0.7 << 6 << 370;
    }
    // Heights are cut and not rounded: 793.5 gives 793, 1045.5 gives 1045 and 370.3 gives 370.
    void rowsAndHeight()
    {
        QFETCH(int, outputs);
        QFETCH(double, yRatio);
        QFETCH(int, rows);
        QFETCH(int, height);
        QCOMPARE(ChnPara::visibleRows(outputs), rows);
        QCOMPARE(ChnPara::pageHeight(outputs, yRatio), height);
    }

    void linkedEntries_data()
    {
        QTest::addColumn<QList<int>>("members");
        QTest::addColumn<int>("source");
        QTest::addColumn<QList<int>>("moved");
        QTest::newRow("1, 4, 9 from 4") << QList<int>{1, 4, 9} << 4 << QList<int>{1, 9};
        QTest::newRow("alone") << QList<int>{4} << 4 << QList<int>{};
        QTest::newRow("source not a member") << QList<int>{1, 9} << 4 << QList<int>{1, 9};
        QTest::newRow("indexes outside 0..15 dropped") << QList<int>{-1, 3, 16, 99} << 0 << QList<int>{3};
    }
    void linkedEntries()
    {
        QFETCH(QList<int>, members);
        QFETCH(int, source);
        QFETCH(QList<int>, moved);
        const auto entries = ChnPara::linkedDelayEntries(members, source, 0.5f);
        // The result has one entry per channel, so all sixteen are compared. The source stays at 0
        // because the user's edit has moved it already, and adding the change again would move it
        // twice.
        for (int chn = 0; chn < 16; ++chn)
            QCOMPARE(entries[size_t(chn)], moved.contains(chn) ? 0.5f : 0.0f);
    }

    // Units are 0 for ms, 1 for cm at 34 per ms, and 2 for inches at 13.386 per ms. The change is
    // converted and added, then the sum is held to 0..10 ms: 9.9 + 34 / 34 = 10.9 becomes 10. NaN
    // ends as 0.
    void spread_data()
    {
        QTest::addColumn<double>("currentMs");
        QTest::addColumn<double>("change");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("ms");
        QTest::newRow("ms up") << 1.0 << 0.5 << 0 << 1.5;
        QTest::newRow("ms down") << 1.0 << -0.25 << 0 << 0.75;
        QTest::newRow("17 cm is 0.5 ms") << 1.0 << 17.0 << 1 << 1.5;
        QTest::newRow("unrounded base in cm") << 0.51 << 1.0 << 1 << 0.51 + 1.0 / 34.0;
        QTest::newRow("13.386 inch is 1 ms") << 2.0 << 13.386 << 2 << 3.0;
        QTest::newRow("clamped at 10") << 10.0 << 0.5 << 0 << 10.0;
        QTest::newRow("clamped at 10 from cm") << 9.9 << 34.0 << 1 << 10.0;
        QTest::newRow("clamped at 0") << 0.2 << -1.0 << 0 << 0.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0 << 0 << 0.0;
    }
    void spread()
    {
        QFETCH(double, currentMs);
        QFETCH(double, change);
        QFETCH(int, unit);
        QFETCH(double, ms);
        // The tolerance allows for fractions such as 1 / 34 but is narrow enough to notice a
        // detour through float.
        QVERIFY(std::abs(ChnPara::spreadDelayMs(currentMs, change, unit) - ms) < 1e-9);
    }

    // One cm up and one cm down, a hundred times, ends where it began: nothing is re-quantised
    // to the shown whole numbers.
    void spreadDoesNotDrift_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("step");
        QTest::newRow("cm") << 1 << 1.0;
        QTest::newRow("inch") << 2 << 1.0;
        QTest::newRow("ms") << 0 << 0.02;
    }
    void spreadDoesNotDrift()
    {
        QFETCH(int, unit);
        QFETCH(double, step);
        double ms = 0.51;
        for (int i = 0; i < 100; ++i)
            ms = ChnPara::spreadDelayMs(ms, step, unit);
        // The way back cancels only if no step on the way up met the 10 ms limit. From 0.51 the
        // peaks are about 3.45 ms in cm, 7.98 ms in inches and 2.51 ms in ms.
        for (int i = 0; i < 100; ++i)
            ms = ChnPara::spreadDelayMs(ms, -step, unit);
        QVERIFY(std::abs(ms - 0.51) < 1e-9);
    }
};

DSP_TEST_MAIN(TstChnParaMaps)
#include "tst_chnparamaps.moc"

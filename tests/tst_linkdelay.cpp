/*
 * Exercises the delay unit conversion, the channel link groups and the curve flags directly on
 * their classes, without a window. Links and curve flags pass through the stored settings, so the
 * tests write through a manager and read back through ConfigManger or a second manager. The
 * settings are emptied before each test and each data row, while the two instances made at the
 * start stay. The curve manager also outlives a test, so curveVisibility has to run before
 * anything else asks for it.
 */
#include "testmain.h"

#include "configmanger.h"
#include "curvemanager.h"
#include "datamanager.h"
#include "delayunitconver.h"
#include "linkmanger.h"
#include "outputchannel.h"

#include <QSettings>
#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

// Removes all keys of this user's settings for the given organisation and application. sync()
// writes the emptied state out at once instead of leaving it to the event loop.
void clearSettings()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("orvk"), QStringLiteral("tamx"));
    settings.clear();
    settings.sync();
}

// Builds the 16 flags, one per channel, with the given positions true: flags({3, 5}) is true at 3
// and 5 and false elsewhere. Positions must lie in 0 to 15, as the list is indexed directly.
QList<bool> flags(std::initializer_list<int> set)
{
    QList<bool> list;
    for (int i = 0; i < 16; ++i)
        list << false;
    for (int i : set)
        list[i] = true;
    return list;
}

using Links = QList<QPair<int, int>>; // (channel, group) in the order set

} // namespace

class TstLinkDelay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Done before the managers exist, so that they can't start from what an earlier run
        // stored.
        clearSettings();
        ConfigManger::createInstance(this);
        DataManager::createInstance(this);
    }

    void init() { clearSettings(); }

    // ---- delay units ----

    void setValue_data()
    {
        // The units are 0 for ms, 1 for cm and 2 for inch, with 34 cm or 13.386 inch to 1 ms. 400
        // cm would be about 11.76 ms and is held at 10.
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("entered");
        QTest::addColumn<double>("ms");
        const double nan = std::numeric_limits<double>::quiet_NaN();

        QTest::newRow("ms inside") << 0 << 4.25 << 4.25;
        QTest::newRow("ms at 10") << 0 << 10.0 << 10.0;
        QTest::newRow("ms above 10") << 0 << 10.5 << 10.0;
        QTest::newRow("ms negative") << 0 << -5.0 << 0.0;
        // Comparisons with NaN are false, so a limit made only of "below 0" and "above 10" tests
        // would let it through. The expected result is 0.
        QTest::newRow("ms not a number") << 0 << nan << 0.0;
        QTest::newRow("cm 34 is 1 ms") << 1 << 34.0 << 1.0;
        QTest::newRow("cm at 340") << 1 << 340.0 << 10.0;
        QTest::newRow("cm 400") << 1 << 400.0 << 10.0;
        QTest::newRow("cm negative") << 1 << -5.0 << 0.0;
        QTest::newRow("inch 13.386 is 1 ms") << 2 << 13.386 << 1.0;
        // 10 ms is 133.86 inch, so 133.85 is about 9.9993 ms and has to stay unrounded.
        QTest::newRow("inch 133.85 not clamped") << 2 << 133.85 << 133.85 / 13.386;
        // 133.9 inch would be 10.003 ms: the delay range ends at 10.
        QTest::newRow("inch 133.9 at the range end") << 2 << 133.9 << 10.0;
        QTest::newRow("inch 133.88") << 2 << 133.88 << 10.0;
        QTest::newRow("inch 134") << 2 << 134.0 << 10.0;
        QTest::newRow("inch negative") << 2 << -5.0 << 0.0;
        QTest::newRow("inch not a number") << 2 << nan << 0.0;
    }

    void setValue()
    {
        QFETCH(int, unit);
        QFETCH(double, entered);
        QFETCH(double, ms);

        delayUnitConver conv;
        // The unit goes first, because setValue() reads the number in the unit set at that moment.
        conv.setUnit(unit);
        conv.setValue(entered);
        QCOMPARE(conv.ms(), ms);
        // QCOMPARE allows doubles a small relative difference, so the limits are also checked
        // exactly: a value a hair above 10 fails here.
        QVERIFY(conv.ms() >= 0.0 && conv.ms() <= 10.0);

        // The unit's own setter takes the same limits.
        delayUnitConver direct;
        if (unit == 1)
            direct.setCm(entered);
        else if (unit == 2)
            direct.setInch(entered);
        else
            direct.setMs(entered);
        QCOMPARE(direct.ms(), ms);
    }

    void valueInUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("ms");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("maxValue");

        QTest::newRow("ms") << 0 << 2.5 << 2.5 << 10.0;
        QTest::newRow("cm") << 1 << 2.5 << 85.0 << 340.0;
        // 2.5 x 13.386 is 33.465. The maximum is 133.8, not the exact 133.86.
        QTest::newRow("inch") << 2 << 2.5 << 33.465 << 133.8;
        // The inch reading of the full range lies just above its reported maximum.
        QTest::newRow("inch at 10 ms") << 2 << 10.0 << 133.86 << 133.8;
        QTest::newRow("cm at 10 ms") << 1 << 10.0 << 340.0 << 340.0;
    }

    void valueInUnit()
    {
        QFETCH(int, unit);
        QFETCH(double, ms);
        QFETCH(double, value);
        QFETCH(double, maxValue);

        delayUnitConver conv;
        conv.setMs(ms);
        conv.setUnit(unit);
        QCOMPARE(conv.ms(), ms); // switching the unit never changes the delay
        // The products may differ in their last bits, hence an absolute tolerance.
        QVERIFY(qAbs(conv.value() - value) < 1e-9);
        QCOMPARE(conv.maxValue(), maxValue);
        QCOMPARE(conv.minValue(), 0.0);
        // cm() and inch() give their own unit whichever one is selected.
        QVERIFY(qAbs(conv.cm() - ms * 34.0) < 1e-9);
        QVERIFY(qAbs(conv.inch() - ms * 13.386) < 1e-9);
    }

    void setUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("emitted");

        QTest::newRow("cm") << 1 << 1 << 1;
        QTest::newRow("inch") << 2 << 2 << 1;
        // Choosing the current unit again still emits. The two ignored rows expect unit 0, the one
        // a new converter starts with.
        QTest::newRow("the current unit again") << 0 << 0 << 1;
        QTest::newRow("3 ignored") << 3 << 0 << 0;
        QTest::newRow("-1 ignored") << -1 << 0 << 0;
    }

    void setUnit()
    {
        QFETCH(int, unit);
        QFETCH(int, expected);
        QFETCH(int, emitted);

        delayUnitConver conv;
        QSignalSpy spy(&conv, &delayUnitConver::unitChanged);
        conv.setUnit(unit);
        QCOMPARE(conv.unit(), expected);
        QCOMPARE(spy.count(), emitted);
        // With no emission the spy is empty and first() must not be called on it.
        if (emitted)
            QCOMPARE(spy.first().first().toInt(), unit);
    }

    void converters()
    {
        const QList<delayUnitConver *> &first = delayUnitConver::converters();
        QCOMPARE(first.size(), 16);
        // Comparing addresses shows that both calls return the same list, not an equal copy.
        QCOMPARE(&delayUnitConver::converters(), &first);
        for (int i = 0; i < first.size(); ++i) {
            QVERIFY(first.at(i));
            QVERIFY(!first.at(i)->parent());
            // indexOf() finds the first match, so a converter listed twice would give the smaller
            // index and fail.
            QCOMPARE(first.indexOf(first.at(i)), i);
        }
    }

    // ---- link groups ----

    void linkGroupsFresh()
    {
        LinkManger links;
        // Group -1 stands for "no group" and holds every channel at first; group 0 is a separate,
        // empty group.
        QCOMPARE(links.groupChnIds(-1).size(), 16);
        QVERIFY(links.groupChnIds(0).isEmpty());
    }

    void linkGroups_data()
    {
        QTest::addColumn<Links>("links");
        QTest::addColumn<int>("group");
        QTest::addColumn<QList<int>>("members");

        // Members come back in channel order, not in the order they were linked: 5 then 2 gives 2,
        // 5.
        QTest::newRow("two in group 1") << Links{{5, 1}, {2, 1}} << 1 << QList<int>{2, 5};
        QTest::newRow("other groups apart") << Links{{0, 1}, {1, 2}, {3, 1}} << 2 << QList<int>{1};
        QTest::newRow("no group lists the rest")
            << Links{{0, 1}, {15, 3}} << -1 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        // A channel is in one group at a time, so the later link with -1 takes channel 4 out and
        // leaves 6.
        QTest::newRow("moved out of a group") << Links{{4, 2}, {6, 2}, {4, -1}} << 2 << QList<int>{6};
        QTest::newRow("channel 16 ignored") << Links{{16, 1}, {3, 1}} << 1 << QList<int>{3};
        QTest::newRow("channel -1 ignored") << Links{{-1, 1}} << 1 << QList<int>{};
    }

    void linkGroups()
    {
        QFETCH(Links, links);
        QFETCH(int, group);
        QFETCH(QList<int>, members);

        {
            // The inner scope destroys this manager before the second is built, so the second
            // can't lean on its members and has to find the links in the settings.
            LinkManger manager;
            for (const auto &link : links)
                manager.setLink(link.first, link.second);
            QCOMPARE(manager.groupChnIds(group), members);
            QList<OutputChannel *> expected;
            // groupChns() must return the shared model's own channel objects, in the same order as
            // the ids.
            for (int id : members)
                expected << DataManager::instance()->channel(id);
            QCOMPARE(manager.groupChns(group), expected);
        }
        // Stored: the next page's manager reads the same groups, and the settings hold 16.
        LinkManger reloaded;
        QCOMPARE(reloaded.groupChnIds(group), members);
        QCOMPARE(ConfigManger::instance()->chLinks().size(), 16);
    }

    // ---- curves ----

    void curveVisibility()
    {
        // Flags stored before the first use are what the manager starts with.
        ConfigManger::instance()->setCurvesVisable(flags({5}));
        // The first call creates the manager, so the flags must be stored before it; stored later,
        // they would not show up as its starting state.
        CurveManager *curves = CurveManager::instance();
        QCOMPARE(curves, CurveManager::instance());
        QCOMPARE(curves->curvesVisable(), flags({5}));

        QSignalSpy spy(curves, &CurveManager::curvesVisableChanged);
        curves->setCurveVisable(3, true);
        QCOMPARE(spy.count(), 1);
        // takeFirst() also empties the spy, so the next count starts from 0 again.
        QCOMPARE(spy.takeFirst().first().value<QList<bool>>(), flags({3, 5}));
        QCOMPARE(ConfigManger::instance()->curvesVisable(), flags({3, 5}));

        // The same flag again still emits and saves.
        clearSettings();
        // The settings were just emptied, so finding the flags there afterwards proves this call
        // saved them although nothing changed.
        curves->setCurveVisable(3, true);
        QCOMPARE(spy.count(), 1);
        spy.clear();
        QCOMPARE(ConfigManger::instance()->curvesVisable(), flags({3, 5}));

        // 16 and -1 lie just outside the channel range: no signal and no change.
        curves->setCurveVisable(16, true);
        curves->setCurveVisable(-1, true);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(curves->curvesVisable(), flags({3, 5}));

        // Replacing all flags emits one signal, not one per channel.
        curves->setCurvesVisable(flags({0, 15}));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(ConfigManger::instance()->curvesVisable(), flags({0, 15}));

        // A short list still leaves one flag per channel, so channel 15 stays settable.
        curves->setCurvesVisable(QList<bool>{true});
        // The single entry is filled up with false to 16; without that, setting channel 15 next
        // would fall outside the list.
        QCOMPARE(curves->curvesVisable(), flags({0}));
        curves->setCurveVisable(15, true);
        QCOMPARE(curves->curvesVisable(), flags({0, 15}));
    }

    void curveFocus()
    {
        CurveManager *curves = CurveManager::instance();
        QSignalSpy spy(curves, &CurveManager::focusIdChanged);
        // The manager is the one from the test before, so the current focus is read instead of
        // assumed.
        const int start = curves->focusId();
        curves->setFocusId(start);
        // Unlike the visibility flags, setting the same focus again emits nothing.
        QCOMPARE(spy.count(), 0);
        curves->setFocusId(start + 4);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), start + 4);
        QCOMPARE(curves->focusId(), start + 4);
    }
};

DSP_TEST_MAIN(TstLinkDelay)
#include "tst_linkdelay.moc"

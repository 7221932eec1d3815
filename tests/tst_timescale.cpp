/*
 * Runs waits and request time-outs through a table of factors and floors, then checks that a
 * scoped object shortens request time-outs only while it lives.
 */
#include "testmain.h"
#include "timescale.h"

class TstTimeScale : public QObject
{
    Q_OBJECT
private slots:
    // floor 0: none, the default; a request time-out then stays the caller's whatever the factor.
    void scaling_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("floor");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("wait");
        QTest::addColumn<int>("timeout");
        QTest::newRow("identity") << 1.0 << 0 << 1000 << 1000 << 1000;
        QTest::newRow("lowered, no floor") << 0.01 << 0 << 1000 << 10 << 1000;
        QTest::newRow("lowered, whole record") << 0.01 << 0 << 5000 << 50 << 5000;
        // 0.01 * 1000 is 10 ms, which the floor lifts to 200 for the request time-out; the plain
        // wait stays at 10, since the floor does not apply to it.
        QTest::newRow("lowered, floor") << 0.01 << 200 << 1000 << 10 << 200;
        // A floor of 50 is itself raised to the lowest one accepted, 200.
        QTest::newRow("floor below the lowest") << 0.01 << 50 << 1000 << 10 << 200;
        QTest::newRow("floor above, whole record") << 0.01 << 1000 << 5000 << 50 << 1000;
        QTest::newRow("long timeout, floor") << 0.1 << 200 << 5000 << 500 << 500;
        // 0.0001 * 20 is far below 1 ms, so the wait is held at 1. The floor of 200 does not
        // lengthen the time-out past the caller's own 20.
        QTest::newRow("never zero") << 0.0001 << 200 << 20 << 1 << 20;
        QTest::newRow("no wait") << 0.01 << 200 << -1 << -1 << -1;
        QTest::newRow("zero") << 0.01 << 0 << 0 << 0 << 0;
    }
    void scaling()
    {
        QFETCH(double, factor);
        QFETCH(int, floor);
        QFETCH(int, ms);
        TimeScale::setFactor(factor);
        TimeScale::setRequestTimeoutFloor(floor > 0 ? floor : TimeScale::kNoRequestTimeoutFloor);
        QTEST(TimeScale::scaled(ms), "wait");
        QTEST(TimeScale::requestTimeout(ms), "timeout");
        // Factor and floor outlive the case, so both are put back: shortenedForAScope expects 5000
        // ms to pass unchanged outside its scope.
        TimeScale::setFactor(0.01);
        TimeScale::setRequestTimeoutFloor(TimeScale::kNoRequestTimeoutFloor);
    }

    // Tests run with the protocol's time-outs unless a case shortens them for its own lifetime.
    void shortenedForAScope()
    {
        QCOMPARE(TimeScale::requestTimeout(5000), 5000);
        {
            const TestEnv::ShortRequestTimeouts shortTimeouts;
            QCOMPARE(TimeScale::requestTimeout(5000), TimeScale::kMinRequestTimeoutMs);
        }
        QCOMPARE(TimeScale::requestTimeout(5000), 5000);
    }
};

DSP_TEST_MAIN(TstTimeScale)
#include "tst_timescale.moc"

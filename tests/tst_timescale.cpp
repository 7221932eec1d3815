#include "testmain.h"
#include "timescale.h"

class TstTimeScale : public QObject
{
    Q_OBJECT
private slots:
    void scaling_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("wait");
        QTest::addColumn<int>("timeout");
        QTest::newRow("identity") << 1.0 << 1000 << 1000 << 1000;
        QTest::newRow("lowered") << 0.01 << 1000 << 10 << 200;
        QTest::newRow("long timeout") << 0.1 << 5000 << 500 << 500;
        QTest::newRow("never zero") << 0.0001 << 20 << 1 << 20;
        QTest::newRow("no wait") << 0.01 << -1 << -1 << -1;
        QTest::newRow("zero") << 0.01 << 0 << 0 << 0;
    }
    void scaling()
    {
        QFETCH(double, factor);
        QFETCH(int, ms);
        TimeScale::setFactor(factor);
        QTEST(TimeScale::scaled(ms), "wait");
        QTEST(TimeScale::requestTimeout(ms), "timeout");
        TimeScale::setFactor(0.01);
    }
};

DSP_TEST_MAIN(TstTimeScale)
#include "tst_timescale.moc"

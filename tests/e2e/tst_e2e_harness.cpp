// The driver itself: when no window comes, its failure says whose fault it was, so a server
// that never came up is never taken for a fault of the program.

#include "appdriver.h"

#include <QFileInfo>
#include <QtTest>

namespace {

// Sets a variable of this process for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// A display number nothing listens on.
QByteArray deadDisplay()
{
    for (int n = 4000; n < 4100; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return ":" + QByteArray::number(n);
    return ":4100";
}

} // namespace

class TestE2eHarness : public QObject
{
    Q_OBJECT

private slots:
    void failureSaysWhy_data();
    void failureSaysWhy();
};

void TestE2eHarness::failureSaysWhy_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("reason");

    // The X server's own fault: the program is not even started.
    QTest::newRow("no X server") << deadDisplay() << QString() << false << "the X server did not come up";
    // The program's: it ends, or runs without a window (cat waits on its open input for ever).
    QTest::newRow("program ends") << QByteArray() << "/bin/false" << true
                                  << "the program ended before it showed its window (exit code 1)";
    QTest::newRow("program shows no window") << QByteArray() << "/bin/cat" << true
                                             << "the program did not show its window within 3000 ms";
}

void TestE2eHarness::failureSaysWhy()
{
    QFETCH(QByteArray, display);
    QFETCH(QString, program);
    QFETCH(bool, starts);
    QFETCH(QString, reason);

    const ScopedEnv x("DISPLAY", display.isEmpty() ? qgetenv("DISPLAY") : display);
    const ScopedEnv exe("DSP_APP_EXE", program.isEmpty() ? qgetenv("DSP_APP_EXE") : QFile::encodeName(program));
    AppDriver app;
    QCOMPARE(app.start(), starts);
    if (starts)
        QVERIFY(!app.waitForWindow(3000));
    QVERIFY2(app.log().startsWith(reason), qPrintable(app.log()));
    // One reason only: a server fault never reads as the program's, nor the other way round.
    const QStringList reasons{"the X server", "the program ended", "the program did not show"};
    for (const QString &other : reasons)
        if (!reason.startsWith(other))
            QVERIFY2(!app.log().contains(other), qPrintable(app.log()));
}

QTEST_GUILESS_MAIN(TestE2eHarness)
#include "tst_e2e_harness.moc"

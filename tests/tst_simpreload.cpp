// The preloadable amplifier takes the place of the system hidapi in a program linked against it.

#include "testmain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

// Runs the separate preload_probe program once per data row with the simulated amplifier in
// LD_PRELOAD, then checks its exit code, the amplifier's transcript and the reply bytes the probe
// prints. The SIMAMP_ variables in a row configure the simulated device, and the probe's argument
// is the product ID passed to it.
class TestSimPreload : public QObject
{
    Q_OBJECT

private slots:
    void probe_data();
    void probe();
};

void TestSimPreload::probe_data()
{
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QString>("probePid");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("deviceType"); // byte 14 of the device information, -1: no reply
    QTest::addColumn<int>("outputs");    // byte 16

    QTest::newRow("16x16 by default") << QStringList{} << "0x0103" << 0 << 7 << 16;
    QTest::newRow("8x12 present") << QStringList{"SIMAMP_PID=0x0102"} << "0x0102" << 0 << 7 << 12;
    QTest::newRow("other product present") << QStringList{"SIMAMP_PID=0x0101"} << "0x0103" << 2 << -1 << -1;
    QTest::newRow("absent") << QStringList{"SIMAMP_ABSENT=1"} << "0x0103" << 2 << -1 << -1;
    // Each pair is offset:value, in decimal or hex: 14:12 puts 12 in byte 14 and 0x10:4 puts 4 in
    // byte 16, the two bytes the last columns expect.
    QTest::newRow("device info bytes set")
        << QStringList{"SIMAMP_DEVINFO=14:12,0x10:4"} << "0x0103" << 0 << 12 << 4;
}

void TestSimPreload::probe()
{
    QFETCH(QStringList, env);
    QFETCH(QString, probePid);
    QFETCH(int, exitCode);
    QFETCH(int, deviceType);
    QFETCH(int, outputs);

    const QString lib = qEnvironmentVariable("SIMAMP_PRELOAD_LIB");
    QVERIFY2(!lib.isEmpty() && QFile::exists(lib), "SIMAMP_PRELOAD_LIB must name the preload library (set by CTest)");
    const QString probe = QCoreApplication::applicationDirPath() + "/preload_probe";
    QVERIFY2(QFile::exists(probe), qPrintable(probe + " was not built"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString transcript = dir.filePath("transcript.txt");

    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    // Inherited SIMAMP_ settings would leak into every row, so they go before the row's own are
    // inserted. keys() returns a separate list, so removing entries does not disturb the loop.
    for (const QString &key : pe.keys()) {
        if (key.startsWith("SIMAMP_"))
            pe.remove(key);
    }
    pe.insert("LD_PRELOAD", lib);
    // ASan otherwise aborts at startup when its runtime does not come first in the library list,
    // which a preloaded library can cause.
    pe.insert("ASAN_OPTIONS", "detect_leaks=1:verify_asan_link_order=0");
    pe.insert("SIMAMP_TRANSCRIPT", transcript);
    // Only the first '=' splits name from value, so a value may itself contain one.
    for (const QString &kv : env)
        pe.insert(kv.section('=', 0, 0), kv.section('=', 1));

    QProcess p;
    p.setProcessEnvironment(pe);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(probe, {probePid});
    QVERIFY(p.waitForStarted(10000));
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        QFAIL("the probe did not finish");
    }
    const QString out = QString::fromLocal8Bit(p.readAll());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit, qPrintable(out));
    QVERIFY2(p.exitCode() == exitCode, qPrintable(QString("exit %1: %2").arg(p.exitCode()).arg(out)));

    // Only the preloaded amplifier writes this file: it proves whose hid_* the probe called.
    QFile file(transcript);
    QVERIFY2(file.open(QIODevice::ReadOnly), "the preloaded amplifier left no transcript");
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QVERIFY(lines.first().startsWith('#'));

    // Keeps fields 2 and 3 of each five-field line, sorted by its direction mark, H> or A>.
    QStringList host, amp;
    for (const QString &l : lines) {
        const QStringList f = l.simplified().split(' ');
        if (f.size() == 5 && f[1] == "H>")
            host << f[2] + ' ' + f[3];
        else if (f.size() == 5 && f[1] == "A>")
            amp << f[2] + ' ' + f[3];
    }
    // With no matching device the transcript still has its '#' line, but no message may have
    // passed either way.
    if (deviceType < 0) {
        QVERIFY2(host.isEmpty() && amp.isEmpty(), qPrintable(lines.join('\n')));
        return;
    }
    QCOMPARE(host, QStringList{"ok 60000300"});
    QCOMPARE(amp, QStringList{"ok 60000300"});

    // The marker is 9 characters long, and the 128 hex digits after it decode to 64 bytes.
    const int at = out.indexOf("reply 64:");
    QVERIFY2(at >= 0, qPrintable(out));
    const QByteArray reply = QByteArray::fromHex(out.mid(at + 9, 128).toLatin1());
    QCOMPARE(reply.size(), 64);
    QCOMPARE(qFromLittleEndian<quint32>(reply.constData() + 12), 0x60000300u);
    // Device information starts after a 16-byte header, so its byte 14 is reply[30]. The quint8
    // cast keeps values above 127 from turning negative where char is signed.
    QCOMPARE(int(quint8(reply[16 + 14])), deviceType);
    QCOMPARE(int(quint8(reply[16 + 16])), outputs);
}

DSP_TEST_MAIN(TestSimPreload)
#include "tst_simpreload.moc"

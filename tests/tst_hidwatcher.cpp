/*
 * Checks how hidraw arrivals and removals become the connect and disconnect signals of the device
 * watcher. The path under test runs from a uevent, given as action, sysfs path and HID_ID, through
 * a registry that remembers an interface name per path, to the watcher, which looks for its vendor
 * and product patterns in that name. Tables of rows exercise the name builder, the registry and
 * the watcher separately; one test then joins them and another compares a started monitor with
 * sysfs. The watcher has one process-wide instance, so the test of its creation has to run before
 * the others.
 */
#include "testmain.h"

#include "hidwatcher.h"
#include "udevmonitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

namespace {

// The four signals of one watcher, recorded.
struct Spies
{
    // The spies connect here, so build this after the watcher and before the event under test;
    // signals emitted earlier are not counted.
    explicit Spies(HidWatcher *w)
        : i8o12Connected(w, &HidWatcher::i8o12DevConnected)
        , i16o16Connected(w, &HidWatcher::i16o16DevConnected)
        , i8o12Removed(w, &HidWatcher::i8o12DevRemoved)
        , i16o16Removed(w, &HidWatcher::i16o16DevRemoved)
    {
    }
    QSignalSpy i8o12Connected;
    QSignalSpy i16o16Connected;
    QSignalSpy i8o12Removed;
    QSignalSpy i16o16Removed;
};

// "action|path|HID_ID" -> the three parts.
QStringList splitEvent(const QString &event)
{
    // Empty parts are kept: "remove|path|" gives an empty third part, which stands for a uevent
    // without a HID_ID.
    QStringList parts = event.split(QLatin1Char('|'));
    // Two-part entries such as "path|HID_ID" are padded, so callers can use at(0) to at(2) without
    // checking the size.
    while (parts.size() < 3)
        parts << QString();
    return parts;
}

// The HID_ID of a present hidraw device, read from sysfs beside udev.
QString sysfsHidId(const QString &hidrawDir)
{
    // The uevent file belongs to the HID parent, reached through the device link of the hidraw
    // directory.
    QFile uevent(hidrawDir + QStringLiteral("/device/uevent"));
    if (!uevent.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = uevent.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // The prefix is seven characters long, so mid(7) leaves just the value, for example
        // "0003:00002018:00000103".
        if (line.startsWith("HID_ID="))
            return QString::fromUtf8(line.mid(7));
    }
    // Without a HID_ID line the result is empty, as for a file that cannot be opened; the name
    // builder turns that into an empty name.
    return {};
}

} // namespace

// Qt Test runs the private slots in declaration order and feeds a slot the rows of its _data twin.
// Apart from the shared instance, the tests build their own watcher, registry or monitor, so a row
// leaves no state behind for the next.
class TstHidWatcher : public QObject
{
    Q_OBJECT
private slots:
    // Process-wide state: first, before anything else creates the instance.
    void singleInstance()
    {
        // instance() does not create anything by itself; it stays null until createInstance() has
        // run.
        QVERIFY(HidWatcher::instance() == nullptr);
        HidWatcher *w = HidWatcher::createInstance();
        QVERIFY(w != nullptr);
        QCOMPARE(HidWatcher::instance(), w);
        // A second createInstance() returns the existing object instead of replacing it, so
        // pointers handed out earlier stay valid.
        QCOMPARE(HidWatcher::createInstance(), w);
        // Without a parent, the instance is not deleted along with some other widget.
        QVERIFY(w->parent() == nullptr);
        QVERIFY(w->testAttribute(Qt::WA_DontShowOnScreen));
        QVERIFY(!w->isVisible());
        // The 8x12 family has two product ids and the 16x16 family one; the vendor part comes from
        // the constructor or the default.
        QCOMPARE(w->i8o12Patterns(), QStringList({"VID_2018&PID_0101", "VID_2018&PID_0102"}));
        QCOMPARE(w->i16o16Patterns(), QStringList({"VID_2018&PID_0103"}));
        QVERIFY(w->platformMonitor() != nullptr);
    }

    void patternsOfAnotherVendor()
    {
        // Hex letters in the patterns are lower-case. That has to agree with the names built from
        // a HID_ID, because the watcher compares case-sensitively.
        HidWatcher w(0xABCD);
        QCOMPARE(w.i8o12Patterns(), QStringList({"VID_abcd&PID_0101", "VID_abcd&PID_0102"}));
        QCOMPARE(w.i16o16Patterns(), QStringList({"VID_abcd&PID_0103"}));
    }

    void handler_data()
    {
        // The four int columns are the expected signal counts, so a row also proves that the other
        // signals stay silent.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("arrival");
        QTest::addColumn<int>("i8o12Connected");
        QTest::addColumn<int>("i16o16Connected");
        QTest::addColumn<int>("i8o12Removed");
        QTest::addColumn<int>("i16o16Removed");

        // The pattern may stand anywhere in the name: text before it, after it or on both sides
        // does not prevent a match.
        QTest::newRow("arrival 0101") << "hidraw3 VID_2018&PID_0101 usb" << true << 1 << 0 << 0 << 0;
        QTest::newRow("arrival 0102") << "VID_2018&PID_0102" << true << 1 << 0 << 0 << 0;
        QTest::newRow("arrival 0103") << "x/VID_2018&PID_0103/y" << true << 0 << 1 << 0 << 0;
        QTest::newRow("removal 0101") << "VID_2018&PID_0101" << false << 0 << 0 << 1 << 0;
        QTest::newRow("removal 0102") << "hidraw0 VID_2018&PID_0102" << false << 0 << 0 << 1 << 0;
        QTest::newRow("removal 0103") << "VID_2018&PID_0103" << false << 0 << 0 << 0 << 1;
        QTest::newRow("another vendor, arrival") << "VID_2019&PID_0103" << true << 0 << 0 << 0 << 0;
        QTest::newRow("another vendor, removal") << "VID_046d&PID_0101" << false << 0 << 0 << 0 << 0;
        QTest::newRow("another product") << "VID_2018&PID_0104" << true << 0 << 0 << 0 << 0;
        QTest::newRow("another product, removal") << "VID_2018&PID_0100" << false << 0 << 0 << 0 << 0;
        // The same ids in lower case match nothing, so whoever builds a name must keep the "VID_"
        // and "PID_" spelling.
        QTest::newRow("lower-case identifiers") << "vid_2018&pid_0103" << true << 0 << 0 << 0 << 0;
        QTest::newRow("lower-case identifiers, removal") << "vid_2018&pid_0101" << false << 0 << 0 << 0 << 0;
        QTest::newRow("cut short") << "VID_2018&PID_010" << true << 0 << 0 << 0 << 0;
        QTest::newRow("empty name") << "" << false << 0 << 0 << 0 << 0;
        // The two families are looked up independently, so a name holding a pattern of both raises
        // one signal for each family.
        QTest::newRow("both families, arrival")
            << "VID_2018&PID_0101 VID_2018&PID_0103" << true << 1 << 1 << 0 << 0;
        QTest::newRow("both families, removal")
            << "VID_2018&PID_0103#VID_2018&PID_0102" << false << 0 << 0 << 1 << 1;
        // Within a family the first match is enough: two matching ids, or one id twice, still
        // count as a single device change.
        QTest::newRow("both 8x12 ids: one signal")
            << "VID_2018&PID_0101 VID_2018&PID_0102" << true << 1 << 0 << 0 << 0;
        QTest::newRow("one id twice: one signal")
            << "VID_2018&PID_0103 VID_2018&PID_0103" << false << 0 << 0 << 0 << 1;
    }
    void handler()
    {
        QFETCH(QString, name);
        QFETCH(bool, arrival);
        HidWatcher w(0x2018);
        Spies spies(&w);
        w.handleDeviceChange(name, arrival);
        // The counts are read with no event loop run in between, so a call from the watcher's own
        // thread has to emit before it returns.
        QTEST(int(spies.i8o12Connected.count()), "i8o12Connected");
        QTEST(int(spies.i16o16Connected.count()), "i16o16Connected");
        QTEST(int(spies.i8o12Removed.count()), "i8o12Removed");
        QTEST(int(spies.i16o16Removed.count()), "i16o16Removed");
    }

    // The simulated bus may unplug from the device's I/O thread; the device objects still
    // have to hear it in the GUI thread.
    void handlerFromAnotherThread()
    {
        HidWatcher w(0x2018);
        QThread *emittedIn = nullptr;
        // A direct connection runs the lambda in the thread that emits, which is what has to be
        // measured. A queued one would run in the GUI thread whatever the emitter.
        connect(&w, &HidWatcher::i16o16DevRemoved, &w,
                [&emittedIn] { emittedIn = QThread::currentThread(); }, Qt::DirectConnection);
        QThread *other = QThread::create([&w] { w.handleDeviceChange("VID_2018&PID_0103", false); });
        other->start();
        // The thread must have ended before it is deleted. The GUI thread is blocked meanwhile, so
        // a call handed over to it is still waiting in its event queue.
        QVERIFY(other->wait(10000));
        delete other;
        // This macro runs the event loop while it waits, which is what lets the handed-over call
        // arrive.
        QTRY_VERIFY_WITH_TIMEOUT(emittedIn != nullptr, 10000);
        QCOMPARE(emittedIn, QThread::currentThread());
    }

    void nameFromHidId_data()
    {
        QTest::addColumn<QString>("hidId");
        QTest::addColumn<QString>("name");

        // The three fields are bus, vendor and product. The bus does not appear in the name, as
        // the row with bus 0005 shows.
        QTest::newRow("8x12 over USB") << "0003:00002018:00000101" << "VID_2018&PID_0101";
        QTest::newRow("16x16 over USB") << "0003:00002018:00000103" << "VID_2018&PID_0103";
        QTest::newRow("another bus") << "0005:00002018:00000102" << "VID_2018&PID_0102";
        QTest::newRow("upper-case digits come out lower-case") << "0003:0000ABCD:0000EF01" << "VID_abcd&PID_ef01";
        // Short fields are padded to four digits: 103 becomes 0103, so it still matches the
        // watcher's pattern.
        QTest::newRow("short values padded") << "3:2018:103" << "VID_2018&PID_0103";
        QTest::newRow("single digits") << "0:1:2" << "VID_0001&PID_0002";
        // Higher bits are cut off rather than refused: FFFF2018 gives 2018 and 00010103 gives
        // 0103.
        QTest::newRow("low 16 bits only") << "0003:FFFF2018:00010103" << "VID_2018&PID_0103";
        // From here on the input is malformed and the result is an empty name, which callers take
        // as "no usable ids".
        QTest::newRow("empty") << "" << "";
        QTest::newRow("two fields") << "0003:00002018" << "";
        QTest::newRow("four fields") << "0003:00002018:00000103:0" << "";
        QTest::newRow("empty field") << "0003::00000103" << "";
        QTest::newRow("trailing colon") << "0003:00002018:" << "";
        QTest::newRow("not hex") << "0003:0000201G:00000103" << "";
        // Forms that number parsers often accept, such as a sign, a 0x prefix or surrounding white
        // space, are refused too.
        QTest::newRow("sign") << "0003:+2018:00000103" << "";
        QTest::newRow("hex prefix") << "0003:0x2018:00000103" << "";
        QTest::newRow("leading space") << " 0003:00002018:00000103" << "";
        QTest::newRow("trailing newline") << "0003:00002018:00000103\n" << "";
        // The digits are counted, not the value: twelve digits are refused although the number is
        // still 0x2018.
        QTest::newRow("more than 32 bits") << "0003:000000002018:00000103" << "";
        QTest::newRow("other separator") << "0003-00002018-00000103" << "";
    }
    void nameFromHidId()
    {
        QFETCH(QString, hidId);
        QTEST(HidrawNames::fromHidId(hidId), "name");
    }

    void registry_data()
    {
        // present: "path|HID_ID" remembered before the events; events: "action|path|HID_ID";
        // reports: "+name" for an arrival, "-name" for a removal.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("reports");
        // The number of paths still in the registry after the last event.
        QTest::addColumn<int>("remembered");

        const QString a = "/sys/devices/usb1/1-1/1-1:1.0/0003:2018:0103.0001/hidraw/hidraw0";
        const QString b = "/sys/devices/usb1/1-2/1-2:1.0/0003:2018:0101.0002/hidraw/hidraw1";
        const QString id16 = "0003:00002018:00000103";
        const QString id8 = "0003:00002018:00000101";

        QTest::newRow("arrival") << QStringList() << QStringList{"add|" + a + "|" + id16}
                                 << QStringList{"+VID_2018&PID_0103"} << 1;
        QTest::newRow("arrival and removal")
            << QStringList() << QStringList{"add|" + a + "|" + id16, "remove|" + a + "|"}
            << QStringList{"+VID_2018&PID_0103", "-VID_2018&PID_0103"} << 0;
        // The ids on the remove event belong to another product and are ignored; the name stored
        // at arrival decides, so arrival and removal agree.
        QTest::newRow("removal by the name taken at arrival")
            << QStringList() << QStringList{"add|" + a + "|" + id16, "remove|" + a + "|" + id8}
            << QStringList{"+VID_2018&PID_0103", "-VID_2018&PID_0103"} << 0;
        QTest::newRow("present before start: no arrival")
            << QStringList{a + "|" + id8} << QStringList() << QStringList() << 1;
        QTest::newRow("present before start: removal reported")
            << QStringList{a + "|" + id8} << QStringList{"remove|" + a + "|"}
            << QStringList{"-VID_2018&PID_0101"} << 0;
        // An entry without a usable name is not stored, so its later removal has nothing to
        // report.
        QTest::newRow("present without ids: not remembered")
            << QStringList{a + "|"} << QStringList{"remove|" + a + "|"} << QStringList() << 0;
        QTest::newRow("unknown path on remove")
            << QStringList{a + "|" + id16} << QStringList{"remove|" + b + "|" + id8} << QStringList() << 1;
        QTest::newRow("second removal")
            << QStringList() << QStringList{"add|" + a + "|" + id16, "remove|" + a + "|", "remove|" + a + "|"}
            << QStringList{"+VID_2018&PID_0103", "-VID_2018&PID_0103"} << 0;
        // Only the exact lower-case words "add" and "remove" count; other actions, an empty one
        // included, leave the stored entry as it is.
        QTest::newRow("other actions")
            << QStringList{a + "|" + id16}
            << QStringList{"change|" + a + "|" + id16, "bind|" + a + "|" + id16, "unbind|" + a + "|",
                           "move|" + a + "|", "online|" + a + "|", "offline|" + a + "|",
                           "|" + a + "|" + id16, "ADD|" + b + "|" + id8, "REMOVE|" + a + "|"}
            << QStringList() << 1;
        QTest::newRow("malformed HID_ID on add")
            << QStringList() << QStringList{"add|" + a + "|0003:2018", "remove|" + a + "|"}
            << QStringList() << 0;
        QTest::newRow("no parent on add")
            << QStringList() << QStringList{"add|" + a + "|", "remove|" + a + "|"} << QStringList() << 0;
        // An empty path cannot be a key, so the event is dropped even with good ids.
        QTest::newRow("empty path")
            << QStringList() << QStringList{"add||" + id16, "remove||"} << QStringList() << 0;
        QTest::newRow("re-plug at the same path")
            << QStringList() << QStringList{"add|" + a + "|" + id16, "remove|" + a + "|", "add|" + a + "|" + id16}
            << QStringList{"+VID_2018&PID_0103", "-VID_2018&PID_0103", "+VID_2018&PID_0103"} << 1;
        // A second add for a known path replaces the name without reporting a removal of the old
        // device.
        QTest::newRow("missed removal: the new device's name is kept")
            << QStringList() << QStringList{"add|" + a + "|" + id16, "add|" + a + "|" + id8, "remove|" + a + "|"}
            << QStringList{"+VID_2018&PID_0103", "+VID_2018&PID_0101", "-VID_2018&PID_0101"} << 0;
        // The old entry goes even though the new ids are unusable; otherwise the later remove
        // would report a device that had already left.
        QTest::newRow("missed removal, malformed new ids: old name dropped")
            << QStringList() << QStringList{"add|" + a + "|" + id16, "add|" + a + "|bad", "remove|" + a + "|"}
            << QStringList{"+VID_2018&PID_0103"} << 0;
        QTest::newRow("two devices")
            << QStringList{b + "|" + id8} << QStringList{"add|" + a + "|" + id16, "remove|" + b + "|"}
            << QStringList{"+VID_2018&PID_0103", "-VID_2018&PID_0101"} << 1;
        // The registry does not filter by vendor. Choosing the supported devices is left to the
        // watcher's patterns.
        QTest::newRow("any vendor is passed on")
            << QStringList() << QStringList{"add|" + a + "|0003:0000046D:0000C077"}
            << QStringList{"+VID_046d&PID_c077"} << 1;
    }
    void registry()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, events);
        HidrawRegistry reg;
        for (const QString &p : present) {
            const QStringList parts = splitEvent(p);
            (void)reg.remember(parts.at(0), parts.at(1));
        }
        QStringList reports;
        for (const QString &e : events) {
            const QStringList parts = splitEvent(e);
            // An event with nothing to report gives an empty result, so the list holds just the
            // reported changes, in their order.
            if (const auto change = reg.handle(parts.at(0), parts.at(1), parts.at(2)))
                reports << QString(change->arrival ? "+" : "-") + change->interfaceName;
        }
        QTEST(reports, "reports");
        QTEST(reg.count(), "remembered");
    }

    // The whole Linux road short of the socket: uevent, registry, watcher, signal.
    void ueventsReachTheWatcher()
    {
        HidWatcher w(0x2018);
        Spies spies(&w);
        UdevMonitor *m = w.platformMonitor();
        const QString present = "/sys/devices/test/hidraw/hidraw90";
        const QString plugged = "/sys/devices/test/hidraw/hidraw91";
        // Remembering a device found at start raises no signal; the zero count of 8x12 arrivals
        // below checks that.
        m->rememberPresent(present, "0003:00002018:00000102");
        m->processUevent("add", plugged, "0003:00002018:00000103");
        m->processUevent("change", plugged, "0003:00002018:00000103");
        QCOMPARE(spies.i16o16Connected.count(), 1);
        // The remove events carry no ids, so the right signal can come only from the names
        // remembered under these paths.
        m->processUevent("remove", present, QString());
        m->processUevent("remove", plugged, QString());
        QCOMPARE(spies.i8o12Removed.count(), 1);
        QCOMPARE(spies.i16o16Removed.count(), 1);
        QCOMPARE(spies.i8o12Connected.count(), 0);
        QCOMPARE(spies.i16o16Connected.count(), 1);
    }

    void realMonitor()
    {
        UdevMonitor m;
        if (!m.start())
            QSKIP("no udev netlink socket on this machine (a container without netlink?): "
                  "the real monitor cannot be created here");
        QVERIFY(m.isActive());
        // Starting an active monitor again succeeds and leaves it usable.
        QVERIFY(m.start());
        QVERIFY(HidWatcher::createInstance()->platformMonitor()->isActive());

        // Every hidraw device already present with readable ids is remembered under its path.
        const QDir dir("/sys/class/hidraw");
        int withIds = 0;
        for (const QString &entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // Entries in the class directory are links. The registry's keys are the resolved
            // device paths, so the link has to be followed before looking one up.
            const QString path = QFileInfo(dir.filePath(entry)).canonicalFilePath();
            const QString name = HidrawNames::fromHidId(sysfsHidId(path));
            // A device without usable ids is not in the registry and must not be counted here
            // either.
            if (name.isEmpty())
                continue;
            ++withIds;
            QCOMPARE(m.registry().nameOf(path), name);
        }
        // Equal counts show that the registry holds no extra paths. This needs the set of devices
        // to stay the same since start().
        QCOMPARE(m.registry().count(), withIds);
        qInfo("udev monitor active, %d hidraw device(s) present", withIds);
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
DSP_TEST_MAIN(TstHidWatcher)
#include "tst_hidwatcher.moc"

/*
 * Runs the scene commands through their real dialogs and compares the outcome with records
 * computed here. The free helpers lay out files and records, state the value rules and queue
 * dialog answers; answers are queued before a command is called, because the call returns only
 * when its dialogs are done. init() resets the simulator and makes a new folder, a test then calls
 * openDevice() or closedDevice(), runs a command and checks messages, transcript, slots and live
 * record, and cleanup() unregisters the device object before deleting it. Scene indexes count from
 * 0 in headers, masks and commands, but from 1 in messages and exported file names.
 */
#include "testmain.h"
#include "wire.h"

#include "combobox.h"
#include "datamanager.h"
#include "i8o12fixture.h"
#include "scenefile.h"
#include "validrecord.h"
#include "chnparasetpanel.h"
#include "spinboxandslider.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtEndian>

#include <csignal>
#include <limits>
#include <memory>
#include <sys/resource.h>

// The scene-file flows of ConfigManger against the simulated amplifier, for both families:
// export and import with and without an open device, the export of all scenes, the import of
// several files and the default-scene commands. What reached the amplifier is read from its
// transcript and its scene slots; what reached the disk from the files.

using fam::kWaitMs;
using fam::toQt;
using fam8::MessageRecorder;
using fam8::toSim;
using wire::countOf;

namespace {

// Both sizes are the channel blocks in 4-byte floats plus one trailing word: 12 * 248 * 4 + 4 =
// 11908 here, and 16 * 257 * 4 + 4 = 16452 for the larger family.
constexpr int kRec8 = 11908;
constexpr int kRec16 = 16452;

// Any pid other than 0x0103 counts as the 8-in/12-out family, so 0x0101 and 0x0102 share record
// size and file suffix although the second transfers its scenes in parts.
int recordBytesOf(int pid) { return pid == 0x0103 ? kRec16 : kRec8; }
QString suffixOf(int pid) { return pid == 0x0103 ? QStringLiteral(".dspcfg3") : QStringLiteral(".dspcfg2"); }

// A scene file laid out by hand.
QByteArray sceneFile(int payloadSize, qint32 index, const QByteArray &payload, quint32 signature = 0x20180104)
{
    // The zero fill matters for bytes 4 to 7, which no line below sets. The header is 24 bytes:
    // signature at 0, two channel counts at 8 and 12, payload size at 16 and scene index at 20,
    // all little-endian.
    QByteArray out(24, '\0');
    uchar *p = reinterpret_cast<uchar *>(out.data());
    qToLittleEndian<quint32>(signature, p);
    // The counts are 8 and 12 for either family. The 0x0103 tests that import a file made here
    // therefore depend on the import not refusing a file because of these two words.
    qToLittleEndian<quint32>(8, p + 8);
    qToLittleEndian<quint32>(12, p + 12);
    // The size is written as given and not taken from the payload, so a caller can make the header
    // disagree with the bytes that follow.
    qToLittleEndian<quint32>(quint32(payloadSize), p + 16);
    qToLittleEndian<qint32>(index, p + 20);
    return out + payload;
}

void setFloatAt(QByteArray &rec, int floatIndex, float v)
{
    // The index counts floats, so byte offsets from a record layout must be divided by 4 before
    // they are passed in. There is no range check: the record must already hold at least 4 *
    // floatIndex + 4 bytes.
    qToLittleEndian<float>(v, reinterpret_cast<uchar *>(rec.data()) + 4 * floatIndex);
}

// Floats per channel block and the positions of band 31's and band 32's mode values in it.
struct CrossoverFloats {
    // The positions hpf and lpf are float indexes inside one channel's block, so the float index
    // in the whole record is channel * blockFloats + position. In the 8-in/12-out family channel 1
    // has its band 31 mode at 1 * 248 + 242 = 490.
    int channels, blockFloats, hpf, lpf;
};
CrossoverFloats crossoverFloats(int pid)
{
    // In both families lpf is the last float of the block (247 of 248, 256 of 257) and hpf lies
    // five floats before it, one band further up.
    return pid == 0x0103 ? CrossoverFloats{16, 257, 251, 256} : CrossoverFloats{12, 248, 242, 247};
}

sim::record::Family familyOf(int pid) { return pid == 0x0103 ? sim::record::Family::I16O16 : sim::record::Family::I8O12; }

// A record of a family in which every crossover mode value is 0 and the rest varies within what
// the amplifier accepts.
QByteArray importRecord(int pid, int seed)
{
    // The same seed has to give the same record, since tests rebuild or compare whole records;
    // different seeds keep scenes apart, so a record that landed in the wrong slot shows.
    QByteArray rec = validrec::make(familyOf(pid), seed);
    const CrossoverFloats x = crossoverFloats(pid);
    for (int c = 0; c < x.channels; ++c) {
        // Zero differs from the 3 and 4 that withFixup() writes. A test can so tell an import that
        // applied the fix-up from one that stored the file's modes as they were.
        setFloatAt(rec, c * x.blockFloats + x.hpf, 0.0f);
        setFloatAt(rec, c * x.blockFloats + x.lpf, 0.0f);
    }
    return rec;
}

// Gives the record a single-file import must end with: band 31's mode is 3 and band 32's is 4 in
// every channel, everything else as in the file. It works on its own copy, so the caller's record
// stays as the file had it.
QByteArray withFixup(QByteArray rec, int pid)
{
    const CrossoverFloats x = crossoverFloats(pid);
    for (int c = 0; c < x.channels; ++c) {
        setFloatAt(rec, c * x.blockFloats + x.hpf, 3.0f);
        setFloatAt(rec, c * x.blockFloats + x.lpf, 4.0f);
    }
    return rec;
}

QByteArray liveRecord(const DSPDevice *dev) { return dev->dspParamData(); }

// True also when no message box exists, so a test that needs a box on screen has to check for one
// separately.
bool boxClosable()
{
    Dialog *box = MsgBox::messageDialog();
    return !box || ModalDialog::buttonsOf(box).contains(QStringLiteral("OK"));
}

// Answers the device import: the scene in the picker, the look-up of `path` in its row, then
// `afterLookup` (for a refused file, the message's OK) and OK. The file dialog opens inside the
// look-up click, so a second answerer takes it.
void armDeviceImport(ModalDialog &modal, ModalDialog &files, int scene, const QString &path, bool refused = false)
{
    // The scene is chosen by the item's data and not by its position, because the picker may list
    // scenes in any arrangement. This step must come before the OK click that closes the same
    // dialog.
    modal.inspect([scene](QWidget *d) {
        auto *box = d->findChild<ComboBox *>();
        box->setCurrentIndex(box->findData(scene));
    });
    modal.clickButton(QStringLiteral("OK"), QStringLiteral("Import to scene ..."));
    modal.clickButton(QStringLiteral("Look up ..."), QStringLiteral("Select scene file ..."));
    // This step runs while the look-up click is still being handled, with the file dialog about to
    // open inside it. It only arms the second answerer; `files` must therefore outlive the import
    // call, as it is captured by reference.
    modal.inspect([&files, path](QWidget *) { files.acceptFile(path, QStringLiteral("Select scene files ...")); });
    // A refused file brings one more box on top of the look-up dialog. Its OK has to be queued
    // before the dialog's own OK, or the answers would run out of step with the windows.
    if (refused)
        modal.clickButton(QStringLiteral("OK"), QStringLiteral("Invalid scene file !"));
    modal.clickButton(QStringLiteral("OK"), QStringLiteral("Select scene file ..."));
}

// Answers the several-files import with `typed` (one or more quoted names in `dir`).
void armImportAll(ModalDialog &modal, ModalDialog &files, const QString &dir, const QString &typed)
{
    // The folder is put in front of the quoted names as one typed text, for example
    // dir/"a.dspcfg2" "b.dspcfg2", which is how several files are entered in one line of the file
    // dialog.
    const QString answer = dir + QLatin1Char('/') + typed;
    // As in armDeviceImport(), the second answerer is armed just before the click that opens the
    // file dialog, and it has to stay alive until the import has returned.
    modal.inspect([&files, answer](QWidget *) { files.acceptFile(answer, QStringLiteral("Select scene files ...")); });
    modal.clickButton(QStringLiteral("Select sence files ..."), QStringLiteral("Select scene files ..."));
    modal.clickButton(QStringLiteral("OK"), QStringLiteral("Select scene files ..."));
}

// The texts of the flows, without the families' progress texts ("Writing ... 35%").
QStringList ownTexts(const MessageRecorder &messages)
{
    // The pattern matches one word, three dots and a percentage over the whole text, so "Refresh
    // parameter ..." and "Write data to scene 7 ..." are kept.
    static const QRegularExpression progress(QStringLiteral("^[A-Za-z]+ \\.\\.\\. \\d+%$"));
    QStringList out;
    for (const QString &t : messages.distinct()) {
        // Dropping a progress text can bring two equal texts next to each other. The comparison
        // with the last kept text folds these into one, so the expected lists don't depend on how
        // often progress was shown.
        if (!progress.match(t).hasMatch() && (out.isEmpty() || out.last() != t))
            out << t;
    }
    return out;
}

QString quoted(const QStringList &names)
{
    // Two names a and b become "a" "b", separated by one space. Names that contain a quotation
    // mark are not escaped.
    QStringList q;
    for (const QString &n : names)
        q << QStringLiteral("\"%1\"").arg(n);
    return q.join(QLatin1Char(' '));
}

// Host commands of `cmd` and their first payload words.
QList<qint32> firstWords(quint32 cmd)
{
    // The list keeps the order of the transcript and holds one entry per command, so comparing it
    // with a list also checks how often the command was sent. The word is read as signed.
    QList<qint32> out;
    for (const auto &e : sim::Control::received(cmd))
        out << qint32(e.payloadWord(0));
    return out;
}

// Limits the size of any file this process writes, as a full disk would, for one scope.
class FileSizeLimit
{
public:
    // The limit holds for the whole process and not just for the file under test, so the scope
    // should cover little more than the write that has to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // Going past the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write returns an error instead, which is what the program under test
        // has to handle.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
        // process could not raise it again in the destructor.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal handler does. The other way round, a write between
        // the two steps could still hit the limit and end the test process.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
};


// What the amplifier must hold in a field of a file's record once the file was imported: NaN
// takes the initial record's value; a field with a fixed set of values the nearest one (a tie
// the lower); any other value is clamped to the range the program's editors write.
float expectedFloat(validrec::Field f, float v, float initial)
{
    using F = validrec::Field;
    // NaN has to be handled first: every comparison with it is false, so clamp() would hand it
    // through unchanged and nearest() would have no meaningful distance.
    if (std::isnan(v))
        return initial;
    auto nearest = [v](std::initializer_list<float> set) {
        // An infinity is nearest to its own end of the set.
        const double x = qBound(double(*set.begin()), double(v), double(*(set.end() - 1)));
        float best = *set.begin();
        for (float a : set) {
            // Strictly smaller keeps the earlier entry on a tie, and that is the lower one as the
            // sets ascend: 8.5 against {0, 8, 9} gives 8, and 1.5 against {0, 3} gives 0.
            if (std::fabs(x - double(a)) < std::fabs(x - double(best)))
                best = a;
        }
        return best;
    };
    // Works for infinities too: for a volume, +inf and 1e30 both give 6 and -inf gives -40.
    auto clamp = [v](float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; };
    switch (f) {
    case F::Volume: return clamp(-40.0f, 6.0f);
    case F::Delay: return clamp(0.0f, 10.0f);
    case F::Phase: return nearest({0.0f, 180.0f});
    case F::Flag:
    case F::EqOn: return nearest({0.0f, 1.0f});
    case F::MixGain: return clamp(-40.0f, 0.0f);
    case F::Slope: return nearest({0, 1, 2, 3, 4, 5, 6, 7, 8});
    case F::Freq: return clamp(20.0f, 20000.0f);
    case F::EqGain: return clamp(-12.0f, 12.0f);
    case F::CrossoverGain: return clamp(-48.0f, 0.0f);
    case F::Q: return clamp(0.7f, 9.0f);
    // Not a plain clamp. Zero and below give 0.707107, values below 0.74 stay, and from 0.74 on
    // the result is 0.733107, so 0.735 is kept although 0.8 comes down to 0.733107. The comparison
    // is made in double, so the border is not rounded to a float.
    case F::CrossoverQ: return v <= 0.0f ? 0.707107f : double(v) < 0.74 ? v : 0.733107f;
    case F::EqMode: return nearest({0.0f, 8.0f, 9.0f});
    case F::HighPassMode: return nearest({0.0f, 3.0f});
    case F::LowPassMode: return nearest({0.0f, 4.0f});
    default: return v;
    }
}

qint32 expectedInt(validrec::Field f, qint32 v)
{
    // The speaker type ends at 28 and the other integer fields at 255. A file value of 256 thus
    // becomes 28 or 255 depending on the field, while 29 is changed only for a speaker type;
    // negative values become 0.
    const qint32 hi = f == validrec::Field::SpeakerType ? 28 : 255;
    return v < 0 ? 0 : v > hi ? hi : v;
}

} // namespace

class TstSceneFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<FamilyBase> dev;
    // Owns the folder that holds a test's files. It is new for each test, so file names can be
    // reused between tests and data rows.
    std::unique_ptr<QTemporaryDir> dir;
    // Not owned: the pointer comes from ConfigManger::instance() and is the same for every test.
    ConfigManger *config = nullptr;

    // The amplifier of `pid` present, with default scene `defaultScene` and `mask`, a device
    // object opened on it holding the amplifier's record (handed over as a load would; the
    // load itself is the families' tests' business).
    bool openDevice(int pid, int defaultScene = 0, quint32 mask = 1, quint16 recordVersion = 0x0100)
    {
        // The version argument only counts for the 8-in/12-out family; for 0x0103 it is ignored.
        if (pid != 0x0103)
            fam8::present(quint16(pid), recordVersion);
        // Mask and default scene are set before the object is opened, because the object is
        // expected to know them afterwards. In the mask, bit n stands for scene index n, so 0x0f
        // means scenes 0 to 3.
        sim::Control::setSceneMask(mask);
        sim::Control::setDefaultScene(defaultScene);
        if (pid == 0x0103)
            dev = fam::openSynced();
        else
            dev = fam8::openSynced();
        // Checked here so that a test doesn't go on with a device that opened but is not the
        // current one or missed the default scene. The value has to be tested by the caller,
        // usually with QVERIFY.
        return dev && DSPDevice::currentDevice() == dev.get() && dev->defaultScene() == defaultScene;
    }

    // A device object of the family of `pid` with no amplifier on the bus.
    bool closedDevice(int pid)
    {
        // The simulator is emptied before the object exists, so the object finds nothing to open;
        // the return value confirms this.
        sim::Control::setPresent(0);
        if (pid == 0x0103)
            dev.reset(new I16O16Param);
        else
            dev.reset(new I8O12Param);
        // The registry gets a plain pointer while `dev` keeps ownership. cleanup() clears the slot
        // named by deviceFamily(), so the index used here, 1 for 0x0103 and 0 otherwise, has to
        // agree with that.
        DSPDevice::registerDevice(pid == 0x0103 ? 1 : 0, dev.get());
        DSPDevice::setCurrentDevice(dev.get());
        return !dev->isOpen();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // Returns the full path, or an empty string when opening or writing failed. An existing
        // file of the same name is replaced, which the round-trip tests use to change a file they
        // exported. The file is closed by the time the caller gets the path.
        const QString path = dir->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    QByteArray readFile(const QString &path)
    {
        // A file that can't be opened reads as empty; the callers notice by comparing the size or
        // the content.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A bad scene file for a device of `pid`, by kind.
    QString badFile(int pid, const QString &kind)
    {
        const int n = recordBytesOf(pid);
        const int other = pid == 0x0103 ? kRec8 : kRec16;
        const QByteArray rec = importRecord(pid, 3);
        // The suffix is the right one for the family even for bad content, so a refusal must come
        // from what is in the file and not from its name.
        const QString name = QStringLiteral("bad-%1%2").arg(kind, suffixOf(pid));
        // The file is consistent in itself, with a header size that matches its payload; only the
        // size belongs to the other family.
        if (kind == "other-family")
            return writeFile(name, sceneFile(other, 1, wire::pattern(other, 4)));
        // One byte is missing at the end while the header still states the full size. For the
        // 8-in/12-out family that leaves 24 + 11908 - 1 = 11931 bytes.
        if (kind == "short")
            return writeFile(name, sceneFile(n, 1, rec).left(24 + n - 1));
        if (kind == "signature")
            return writeFile(name, sceneFile(n, 1, rec, 0x20180105));
        // The reverse case: all n bytes are there, but the header claims four fewer.
        if (kind == "payload-size")
            return writeFile(name, sceneFile(n - 4, 1, rec));
        // The three index kinds have an otherwise correct header and record, so the index alone
        // must lead to the refusal, even where the target scene is chosen in a dialog and the
        // index would not be needed.
        if (kind == "index-12")
            return writeFile(name, sceneFile(n, 12, rec));
        if (kind == "index-minus-1")
            return writeFile(name, sceneFile(n, -1, rec));
        if (kind == "index-minus-2")
            return writeFile(name, sceneFile(n, -2, rec));
        if (kind == "header-only")
            return writeFile(name, sceneFile(n, 1, QByteArray()));
        // An unknown kind gives an empty path, which badFiles() reports as a failure, so a
        // misspelt data row can't pass unnoticed.
        return QString();
    }

private slots:
    void initTestCase()
    {
        // The process set-up comes before the first use of ConfigManger and DataManager. Both then
        // live through all the tests, so anything a test leaves in them is seen by the next one.
        fam::setUpProcess();
        config = ConfigManger::instance();
        DataManager::createInstance(this);
    }
    void init()
    {
        // Wipes what the previous test did to the simulator, including faults, scenes and its
        // transcript, before the test sets up its own amplifier.
        sim::Control::reset();
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        if (dev) {
            // The registry and the current-device pointer are cleared first, because both would
            // otherwise point to a deleted object once `dev` is reset.
            DSPDevice::registerDevice(dev->deviceFamily(), nullptr);
            DSPDevice::setCurrentDevice(nullptr);
            dev.reset();
        }
        fam::closeAnyMessage();
        // The message box is shared by the whole process. Waiting until it is gone keeps a later
        // test from reading or answering the box of this one.
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
        dir.reset();
    }
    void cleanupTestCase() { sim::Control::setPlugCallbacks(nullptr, nullptr); }

    // ---- round trips ----------------------------------------------------------------------------

    // Save Preset To File with the amplifier open: the live configuration under the default
    // scene's number; then Load Preset From File into another scene, which the amplifier stores
    // with the crossover fix-up and which then becomes the live configuration.
    void deviceRoundTrip_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<int>("outputs");
        QTest::newRow("8-in/12-out, 0x0101") << 0x0101 << 8 << 12;
        QTest::newRow("8-in/12-out, 0x0102 (in parts)") << 0x0102 << 8 << 12;
        QTest::newRow("16-in/16-out") << 0x0103 << 16 << 16;
    }
    void deviceRoundTrip()
    {
        QFETCH(int, pid);
        QFETCH(int, inputs);
        QFETCH(int, outputs);
        const int n = recordBytesOf(pid);
        // Scenes 0 to 3 are held and index 3 is the default, which the messages call scene 4.
        // Scene 6, the later import target, is not held yet, so its mask bit must come from the
        // import.
        QVERIFY(openDevice(pid, 3, 0x0f));
        const QByteArray live = liveRecord(dev.get());
        QCOMPARE(live.size(), n);

        const QString path = dir->filePath("out" + suffixOf(pid));
        MessageRecorder messages;
        {
            // The answer is armed before exportScene(), which runs the file dialog and returns
            // only after it has closed. pending() then tells whether an expected dialog failed to
            // appear.
            ModalDialog modal;
            modal.acceptFile(path, "Select a file to save scene ...");
            config->exportScene();
            QVERIFY(!modal.pending());
        }
        QCOMPARE(messages.distinct(), (QStringList{"Reading scene 4 from device ...", "Write scene 4 to file ...",
                                                   "Write scene 4 to file successful !"}));
        // The live configuration: nothing was read from the amplifier for it.
        QCOMPARE(int(sim::Control::received().size()), 0);
        const QByteArray file = readFile(path);
        QCOMPARE(file.size(), 24 + n);
        // The expected header is built here word by word and not with sceneFile(), since the real
        // export writes the family's own channel counts, 16 and 16 for 0x0103.
        QByteArray header(24, '\0');
        uchar *h = reinterpret_cast<uchar *>(header.data());
        qToLittleEndian<quint32>(0x20180104, h);
        qToLittleEndian<quint32>(quint32(inputs), h + 8);
        qToLittleEndian<quint32>(quint32(outputs), h + 12);
        qToLittleEndian<quint32>(quint32(n), h + 16);
        qToLittleEndian<qint32>(3, h + 20);
        QCOMPARE(file.left(24).toHex(), header.toHex());
        QVERIFY(file.mid(24) == live);

        // Back in, into scene index 6, after changing the file's crossover modes to 0.
        const QByteArray imported = importRecord(pid, 40);
        // The header is kept and still names index 3, while the dialog below chooses scene 6. The
        // single-file import must follow the dialog and not the header. The path is the same as
        // that of the export, so `path` now leads to the changed file.
        QVERIFY(!writeFile("out" + suffixOf(pid), file.left(24) + imported).isEmpty());
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        // Messages and transcript of the export are dropped, so that the checks below see the
        // import alone.
        messages.texts.clear();
        sim::Control::clearTranscript();
        {
            ModalDialog modal, files;
            armDeviceImport(modal, files, 6, path);
            config->importScene();
            QVERIFY(!modal.pending());
            QVERIFY(!files.pending());
        }
        const QByteArray stored = toQt(sim::Control::scene(6));
        // A scene written in parts never carries the word behind the channel blocks.
        const int compared = pid == 0x0102 ? n - 4 : n;
        QCOMPARE(stored.left(compared).toHex(), withFixup(imported, pid).left(compared).toHex());
        QVERIFY(sim::Control::sceneMask() & (1u << 6));
        QCOMPARE(firstWords(CmdCode_DSP_LoadScene), QList<qint32>{6});
        // The reload came after the recall, and the live record is the scene.
        const quint32 reloadCmd = pid == 0x0102 ? CmdCode_DSP_GetGlobalParam : CmdCode_DSP_GetAllParam;
        QVERIFY(wire::firstIndexOf(reloadCmd) > wire::lastIndexOf(CmdCode_DSP_LoadScene));
        QVERIFY(loaded.count() >= 1);
        QCOMPARE(liveRecord(dev.get()).left(compared).toHex(), withFixup(imported, pid).left(compared).toHex());
        QCOMPARE(dev->defaultScene(), 6);
        QCOMPARE(ownTexts(messages), (QStringList{"Write data to scene 7 ...", "Write data to scene 7 success !",
                                                  "Refresh parameter ..."}));
        QVERIFY(boxClosable());
    }

    // Without an amplifier: index 0, the "current scene configuration" texts, and the import
    // replaces the live record (with the crossover fix-up) and reaches no amplifier.
    void offlineRoundTrip_data()
    {
        QTest::addColumn<int>("pid");
        QTest::newRow("8-in/12-out") << 0x0101;
        QTest::newRow("16-in/16-out") << 0x0103;
    }
    void offlineRoundTrip()
    {
        QFETCH(int, pid);
        const int n = recordBytesOf(pid);
        // With no open device the same exportScene() and importScene() take their offline path,
        // with other dialog titles and message texts and no choice of a scene.
        QVERIFY(closedDevice(pid));
        const QString path = dir->filePath("offline" + suffixOf(pid));
        MessageRecorder messages;
        {
            ModalDialog modal;
            modal.acceptFile(path, "Select a file to save scene ...");
            config->exportScene();
        }
        QCOMPARE(messages.distinct(), (QStringList{"Writing current scene configuration to file...",
                                                   "Save the current scene configuration to the file successfully!"}));
        const QByteArray file = readFile(path);
        QCOMPARE(file.size(), 24 + n);
        QCOMPARE(qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(file.constData())), 0x20180104u);
        QCOMPARE(qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(file.constData()) + 16), quint32(n));
        QCOMPARE(qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(file.constData()) + 20), 0);
        QVERIFY(file.mid(24) == liveRecord(dev.get()));

        const QByteArray imported = importRecord(pid, 50);
        writeFile("offline" + suffixOf(pid), file.left(24) + imported);
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        messages.texts.clear();
        {
            ModalDialog modal;
            modal.acceptFile(path, "Select a scene file to import ...");
            config->importScene();
        }
        QCOMPARE(messages.distinct(), (QStringList{"Importing scene file ...", "Scene file imported successfully!"}));
        QCOMPARE(loaded.count(), 1);
        // All n bytes are compared, including the trailing word, because nothing was transferred
        // in parts.
        QCOMPARE(liveRecord(dev.get()).toHex(), withFixup(imported, pid).toHex());
        QCOMPARE(int(sim::Control::received().size()), 0);
    }

    // ---- bad files, through every path ------------------------------------------------------------

    void badFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("kind");
        const QStringList kinds{"other-family", "short", "signature", "payload-size",
                                "index-12", "index-minus-1", "index-minus-2", "header-only"};
        // Three paths, two families and eight kinds give 48 rows. The pid appears in four hex
        // digits, for example "look-up, 0103, short".
        for (const char *path : {"offline import", "look-up", "multi-select"}) {
            for (int pid : {0x0101, 0x0103}) {
                for (const QString &kind : kinds)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3").arg(path).arg(pid, 4, 16, QLatin1Char('0')).arg(kind)))
                        << QString(path) << pid << kind;
            }
        }
    }
    void badFiles()
    {
        QFETCH(QString, path);
        QFETCH(int, pid);
        QFETCH(QString, kind);
        const bool offline = path == "offline import";
        QVERIFY(offline ? closedDevice(pid) : openDevice(pid, 2, 0x07));
        const QString bad = badFile(pid, kind);
        QVERIFY(!bad.isEmpty());
        // Live record and slot 5 are saved first so that the checks at the end can show that a
        // refused file changed nothing.
        const QByteArray before = liveRecord(dev.get());
        const sim::Bytes slotBefore = sim::Control::scene(5);
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        MessageRecorder messages;
        if (offline) {
            ModalDialog modal;
            modal.acceptFile(bad, "Select a scene file to import ...");
            config->importScene();
            QCOMPARE(messages.distinct(), QStringList{"The selected file is invalid!"});
        } else if (path == "look-up") {
            ModalDialog modal, files;
            // After the refusal the dialog is still confirmed with OK. With no accepted file in
            // it, that OK must not write anything to scene 5.
            armDeviceImport(modal, files, 5, bad, true);
            config->importScene();
            QVERIFY(!modal.pending());
            QCOMPARE(messages.distinct(), QStringList{"Invalid scene file !"});
        } else {
            ModalDialog modal, files;
            armImportAll(modal, files, dir->path(), quoted({QFileInfo(bad).fileName()}));
            config->importAllScene();
            QVERIFY(!modal.pending());
            // With its only file refused the several-files import stays silent: no error text, and
            // no "Import scene finished !" either.
            QVERIFY(messages.texts.isEmpty());
        }
        QCOMPARE(loaded.count(), 0);
        QVERIFY(liveRecord(dev.get()) == before);
        // An empty transcript covers every slot, whichever scene the header names; slot 5 is
        // compared as well because it is the target chosen in the look-up path.
        QCOMPARE(int(sim::Control::received().size()), 0);
        QVERIFY(sim::Control::scene(5) == slotBefore);
    }

    // Floats no frequency can be come in as the nearest accepted frequency (NaN as the initial
    // record's), so the getters read whole numbers of the range.
    void absurdFloats()
    {
        QVERIFY(closedDevice(0x0103));
        QByteArray rec = importRecord(0x0103, 60);
        const RecordLayout &l = kI16O16Layout;
        const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), 1e30f, -1e30f};
        // The getters read the file's bands only while the channel's EQ is not bypassed.
        setFloatAt(rec, l.chnFieldOffset(0, ChnBypass) / 4, 0.0f);
        for (int b = 0; b < 5; ++b)
            setFloatAt(rec, l.bandOffset(0, b, BandFreq) / 4, values[b]);
        const QString path = writeFile("absurd.dspcfg3", sceneFile(kRec16, 0, rec));
        ModalDialog modal;
        modal.acceptFile(path, "Select a scene file to import ...");
        config->importScene();
        DataManager *model = DataManager::instance();
        // Cut to an integer because the model's getter also gives whole numbers.
        const int initialFreq = int(sim::record::getFloat(sim::record::initial(sim::record::Family::I16O16),
                                                          size_t(l.bandOffset(0, 0, BandFreq))));
        // The five bands follow values[]: NaN gives the initial frequency, +inf and 1e30 the upper
        // end of 20000, -inf and -1e30 the lower end of 20.
        QCOMPARE(model->eqFreq(0, 0), initialFreq);
        QCOMPARE(model->eqFreq(0, 1), 20000);
        QCOMPARE(model->eqFreq(0, 2), 20);
        QCOMPARE(model->eqFreq(0, 3), 20000);
        QCOMPARE(model->eqFreq(0, 4), 20);
    }

    // A file of NaN, infinities, huge values and ints out of range (channel 1: volume 1e30,
    // delay NaN) imported with no amplifier: the live record and the channel row hold accepted
    // values. An amplifier then arrives; an edit and a save to a scene, before its record is
    // in and after, put nothing on the wire that the amplifier does not accept.
    void offlineBadImportThenPlug()
    {
        const int pid = 0x0103;
        const int n = kRec16;
        const sim::record::Layout &l = sim::record::layout(familyOf(pid));
        const QVector<validrec::FieldWord> fields = validrec::fieldsOf(l);
        QVERIFY(closedDevice(pid));

        // Channel c takes entry c % 5 of both tables, so one file covers all the kinds: channels
        // 0, 5, 10 and 15 get 1e30 together with the largest integer, channel 1 NaN with the
        // smallest.
        const float bad[] = {1e30f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::infinity(), -1e30f};
        const qint32 badInt[] = {std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(), -1, 256, 29};
        sim::Bytes file(size_t(n), 0);
        for (int c = 0; c < l.channels; ++c) {
            for (const validrec::FieldWord &f : fields) {
                if (validrec::isIntField(f.field))
                    sim::record::setWord(file, l.at(c, f.word), uint32_t(badInt[c % 5]));
                else
                    sim::record::setFloat(file, l.at(c, f.word), bad[c % 5]);
            }
        }
        sim::record::setFloat(file, l.at(0, 1), std::numeric_limits<float>::quiet_NaN()); // delay
        const QString path = writeFile("offline-bad" + suffixOf(pid), sceneFile(n, 0, toQt(file)));
        {
            ModalDialog modal;
            modal.acceptFile(path, "Select a scene file to import ...");
            config->importScene();
            QVERIFY(!modal.pending());
        }
        QCOMPARE(int(sim::Control::received().size()), 0);

        // Every field of the live record is the rule's value of the file's.
        const sim::Bytes initial = sim::record::initial(familyOf(pid));
        // The file is never compared with the live record directly; each field is run through
        // expectedFloat() or expectedInt() and compared with that.
        const sim::Bytes live = toSim(liveRecord(dev.get()));
        for (int c = 0; c < l.channels; ++c) {
            for (const validrec::FieldWord &f : fields) {
                const size_t at = l.at(c, f.word);
                if (validrec::isIntField(f.field)) {
                    QCOMPARE(qint32(sim::record::getWord(live, at)), expectedInt(f.field, badInt[c % 5]));
                    continue;
                }
                const float given = sim::record::getFloat(file, at);
                // The offline import ends with the crossover fix-up, so the two mode fields become
                // 3 and 4 whatever the file held there. The rule's result for them is overwritten
                // below.
                float want = expectedFloat(f.field, given, sim::record::getFloat(initial, at));
                if (f.field == validrec::Field::HighPassMode)
                    want = 3.0f;
                else if (f.field == validrec::Field::LowPassMode)
                    want = 4.0f;
                const float got = sim::record::getFloat(live, at);
                QVERIFY2(got == want, qPrintable(QStringLiteral("channel %1 word %2: %3, want %4")
                                                     .arg(c).arg(f.word).arg(double(got)).arg(double(want))));
            }
        }
        {
            ChnParaSetPanel row;
            row.setChannelPair(0);
            row.syncDisplay();
            // The inner spin box has the same object name in every such widget, so the outer
            // widget must be found by its name first; a direct search for "spinBox" could return
            // another field's box.
            auto spin = [&row](const char *name) {
                return row.findChild<SpinBoxAndSlider *>(QLatin1String(name))->findChild<QDoubleSpinBox *>("spinBox");
            };
            // The file's 1e30 in channel 0 comes out as the upper limit: 6 for the volume, and
            // 20000 for the frequency further down. The delay was NaN and so shows the initial
            // record's value.
            QCOMPARE(spin("fVol")->value(), 6.0);
            QCOMPARE(spin("fDelay")->value(), double(sim::record::getFloat(initial, l.at(0, 1))));
            QCOMPARE(row.findChild<QDoubleSpinBox *>("fHpfFreq")->value(), 20000.0);
        }

        // An amplifier arrives; edits and saves before and after its record is in.
        DataManager *model = DataManager::instance();
        // The spy is set up before the amplifier is plugged in, so the signal of the load can't be
        // missed.
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        sim::Control::plug(quint16(pid));
        // Waits only until the device is open. The edit and the save that follow are meant to run
        // while the amplifier's record may still be on its way.
        QVERIFY(fam::waitUntil([&] { return dev->isOpen(); }));
        model->setChnVolume(0, -3.0, true);
        // The result is not checked, as the record may not be loaded yet. Slot 2 is examined below
        // only if the amplifier really holds that scene.
        model->saveCurrentToScene(2);
        QVERIFY(fam::waitUntil([&] { return loaded.count() >= 1; }));
        // Pending traffic has to finish before the second round of edits, which is meant to start
        // from a loaded record.
        QVERIFY(wirewait::quiet());
        model->setChnVolume(1, -4.0, true);
        // NaN is passed through the editing path as well, so the checks below cover values set in
        // the program and not only those read from a file.
        model->setChnDelay(1, std::numeric_limits<double>::quiet_NaN(), false);
        QVERIFY(model->saveCurrentToScene(3));
        QVERIFY(wirewait::quiet());

        // Payload words arrive as integers. Copying the bytes keeps the bit pattern, where a cast
        // would convert the number.
        auto floatOf = [](quint32 bits) {
            float f = 0.0f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        };
        const auto blocks = sim::Control::received(CmdCode_PARAM_SetChnParam);
        QVERIFY(!blocks.empty());
        // The meaning of the five values that follow the channel number in the payload; payload
        // word 1 + w belongs to head[w].
        const validrec::Field head[] = {validrec::Field::Volume, validrec::Field::Delay, validrec::Field::Phase,
                                        validrec::Field::Flag, validrec::Field::Flag};
        for (const auto &e : blocks) {
            for (int w = 0; w < 5; ++w) {
                const float v = floatOf(e.payloadWord(1 + w));
                // A value is accepted when the rule leaves it as it is: a volume of 6 stays 6 and
                // passes, while 1e30 would become 6 and fail. The value is also passed as the
                // initial one, since no replacement for NaN is wanted here.
                QVERIFY2(!std::isnan(v) && expectedFloat(head[w], v, v) == v,
                         qPrintable(QStringLiteral("channel %1 word %2: %3").arg(e.payloadWord(0)).arg(w).arg(double(v))));
            }
        }
        QVERIFY(sim::Control::sceneMask() & (1u << 3));
        // Scene 3 must exist, as its save was checked; scene 2 may be missing and is then skipped.
        for (int slot : {2, 3}) {
            if (!(sim::Control::sceneMask() & (1u << slot)))
                continue;
            const sim::Bytes stored = sim::Control::scene(slot);
            for (int c = 0; c < l.channels; ++c) {
                for (const validrec::FieldWord &f : fields) {
                    const size_t at = l.at(c, f.word);
                    if (validrec::isIntField(f.field)) {
                        const qint32 v = qint32(sim::record::getWord(stored, at));
                        QCOMPARE(expectedInt(f.field, v), v);
                        continue;
                    }
                    const float v = sim::record::getFloat(stored, at);
                    QVERIFY2(!std::isnan(v) && expectedFloat(f.field, v, v) == v,
                             qPrintable(QStringLiteral("scene %1 channel %2 word %3: %4")
                                            .arg(slot).arg(c).arg(f.word).arg(double(v))));
                }
            }
        }
    }

    // A file whose every float field holds NaN, an infinity or a huge value and whose ints lie
    // outside their range: the amplifier receives and holds only accepted values, field by
    // field; the program then holds what the amplifier holds, a view shows it, and the next
    // edit sends it.
    void badValuesImport_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<float>("value");
        QTest::addColumn<qint32>("intValue");
        const float inf = std::numeric_limits<float>::infinity();
        const qint32 intMax = std::numeric_limits<qint32>::max();
        const qint32 intMin = std::numeric_limits<qint32>::min();
        // Each row fills all the float fields with one value and all the integer fields with
        // another. With 256, a speaker type must arrive as 28 and the other integer fields as 255.
        for (int pid : {0x0101, 0x0103}) {
            const QString fam = pid == 0x0103 ? "16-in/16-out" : "8-in/12-out";
            QTest::addRow("%s, NaN, int min", qPrintable(fam)) << pid << std::numeric_limits<float>::quiet_NaN() << intMin;
            QTest::addRow("%s, +inf, int max", qPrintable(fam)) << pid << inf << intMax;
            QTest::addRow("%s, -inf, -1", qPrintable(fam)) << pid << -inf << -1;
            QTest::addRow("%s, 1e30, 29/256", qPrintable(fam)) << pid << 1e30f << 256;
            QTest::addRow("%s, -1e30, 1000", qPrintable(fam)) << pid << -1e30f << 1000;
        }
    }
    void badValuesImport()
    {
        QFETCH(int, pid);
        QFETCH(float, value);
        QFETCH(qint32, intValue);
        const int n = recordBytesOf(pid);
        const sim::record::Layout &l = sim::record::layout(familyOf(pid));
        const QVector<validrec::FieldWord> fields = validrec::fieldsOf(l);
        // Only scene 0 is held, so scene 4 can get its content from this import alone.
        QVERIFY(openDevice(pid, 0, 0x01));

        // Words that fieldsOf() doesn't list stay 0 and are not compared later.
        sim::Bytes bad(size_t(n), 0);
        for (int c = 0; c < l.channels; ++c) {
            for (const validrec::FieldWord &f : fields) {
                if (validrec::isIntField(f.field))
                    sim::record::setWord(bad, l.at(c, f.word), uint32_t(intValue));
                else
                    sim::record::setFloat(bad, l.at(c, f.word), value);
            }
        }
        const QString path = writeFile("bad" + suffixOf(pid), sceneFile(n, 4, toQt(bad)));
        {
            ModalDialog modal, files;
            armDeviceImport(modal, files, 4, path);
            config->importScene();
            QVERIFY(!modal.pending());
        }

        const sim::Bytes initial = sim::record::initial(familyOf(pid));
        const sim::Bytes stored = sim::Control::scene(4);
        QCOMPARE(int(stored.size()), n);
        for (int c = 0; c < l.channels; ++c) {
            for (const validrec::FieldWord &f : fields) {
                const size_t at = l.at(c, f.word);
                if (validrec::isIntField(f.field)) {
                    QCOMPARE(qint32(sim::record::getWord(stored, at)), expectedInt(f.field, intValue));
                    continue;
                }
                // The expected value is worked out from the file's value and the initial record,
                // independently of what the program sent.
                float want = expectedFloat(f.field, value, sim::record::getFloat(initial, at));
                // The single-file import then gives the crossovers their own kinds.
                if (f.field == validrec::Field::HighPassMode)
                    want = 3.0f;
                else if (f.field == validrec::Field::LowPassMode)
                    want = 4.0f;
                const float got = sim::record::getFloat(stored, at);
                QVERIFY2(got == want, qPrintable(QStringLiteral("channel %1 word %2: %3, want %4")
                                                     .arg(c).arg(f.word).arg(double(got)).arg(double(want))));
            }
        }

        // The scene was recalled and reloaded: the program holds the amplifier's record.
        QTRY_VERIFY_WITH_TIMEOUT(liveRecord(dev.get()) == toQt(sim::Control::record()).left(n), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog() || !MsgBox::messageDialog()->isVisible(), kWaitMs);
        // From here on the amplifier's own record is the reference. The panel and the next edit
        // are compared with what the amplifier holds, not with the rule once more.
        const sim::Bytes live = sim::Control::record();
        ChnParaSetPanel row;
        row.setChannelPair(0);
        row.syncDisplay();
        auto spin = [&row](const char *name) {
            return row.findChild<SpinBoxAndSlider *>(QLatin1String(name))->findChild<QDoubleSpinBox *>("spinBox");
        };
        QCOMPARE(spin("fVol")->value(), double(sim::record::getFloat(live, l.at(0, 0))));
        QCOMPARE(spin("fDelay")->value(), double(sim::record::getFloat(live, l.at(0, 1))));
        // Cut to an integer because the field shows whole frequencies. In l.band(31, w), word 1 is
        // the frequency and word 0 the slope.
        QCOMPARE(row.findChild<QDoubleSpinBox *>("fHpfFreq")->value(),
                 double(int(sim::record::getFloat(live, l.at(0, l.band(31, 1))))));
        auto *grid = qobject_cast<QGridLayout *>(row.layout());
        // The slope box is found by its place in the grid, row 0 and column 6, so a change of the
        // panel's layout means a change here. Its item index is compared with the slope value
        // itself.
        auto *hpfSlope = qobject_cast<ComboBox *>(grid->itemAtPosition(0, 6)->widget());
        QCOMPARE(hpfSlope->currentIndex(), int(sim::record::getFloat(live, l.at(0, l.band(31, 0)))));

        // The next edit carries the other channel values as the amplifier holds them.
        sim::Control::clearTranscript();
        // One edit sends the channel's whole block of values. A value that the program had kept
        // from the file, and the amplifier had changed, would travel back with this command.
        DataManager::instance()->setChnVolume(1, -3.0, true);
        QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received(CmdCode_PARAM_SetChnParam).empty(), kWaitMs);
        const auto sent = sim::Control::received(CmdCode_PARAM_SetChnParam).front();
        QCOMPARE(qint32(sent.payloadWord(0)), 1);
        for (int w : {1, 2, 4}) { // delay, phase, EQ bypass; word 3 is the edit's own on flag
            float f = 0.0f;
            const quint32 bits = sent.payloadWord(1 + w);
            std::memcpy(&f, &bits, sizeof f);
            QCOMPARE(f, sim::record::getFloat(live, l.at(1, w)));
        }
    }

    // A file exported from an amplifier whose values are all accepted comes back unchanged.
    void validFileImportsIdentical_data()
    {
        QTest::addColumn<int>("pid");
        QTest::newRow("8-in/12-out") << 0x0101;
        QTest::newRow("16-in/16-out") << 0x0103;
    }
    void validFileImportsIdentical()
    {
        QFETCH(int, pid);
        const int n = recordBytesOf(pid);
        if (pid != 0x0103)
            fam8::present(quint16(pid));
        // The valid record is copied over the front of the simulator's own, which keeps its size
        // and whatever lies behind the first n bytes.
        sim::Bytes rec = sim::Control::record();
        const QByteArray valid = validrec::make(familyOf(pid), 21);
        std::copy(valid.begin(), valid.end(), rec.begin());
        sim::Control::setRecord(rec);
        // openDevice() is not used here, because the record has to be in the simulator before the
        // device object loads it.
        dev = pid == 0x0103 ? std::unique_ptr<FamilyBase>(fam::openSynced()) : std::unique_ptr<FamilyBase>(fam8::openSynced());
        QVERIFY(dev);

        const QString path = dir->filePath("valid" + suffixOf(pid));
        {
            ModalDialog modal;
            modal.acceptFile(path, "Select a file to save scene ...");
            config->exportScene();
        }
        const QByteArray file = readFile(path);
        QCOMPARE(file.size(), 24 + n);
        QVERIFY(file.mid(24) == valid);
        {
            ModalDialog modal, files;
            armDeviceImport(modal, files, 5, path);
            config->importScene();
            QVERIFY(!modal.pending());
        }
        // Equality holds only if the crossover modes in the valid record already are what the
        // fix-up writes, as this import goes through the single-file path.
        QCOMPARE(toQt(sim::Control::scene(5)).toHex(), valid.toHex());
    }

    // ---- the several-files import and the export of all scenes ----------------------------------

    // Files go to the scenes their headers name, without the crossover fix-up; the default scene
    // is recalled and reloaded only when one of them rewrote it.
    void importAll_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<bool>("reload");
        // The test makes scene 3 the default, so the flag is true exactly for the rows whose list
        // contains 3.
        QTest::newRow("8-in/12-out, default scene among them") << 0x0101 << QList<int>{1, 3} << true;
        QTest::newRow("8-in/12-out, default scene not among them") << 0x0101 << QList<int>{1, 4} << false;
        QTest::newRow("16-in/16-out, default scene among them") << 0x0103 << QList<int>{3, 9} << true;
        QTest::newRow("16-in/16-out, default scene not among them") << 0x0103 << QList<int>{0} << false;
    }
    void importAll()
    {
        QFETCH(int, pid);
        QFETCH(QList<int>, indexes);
        QFETCH(bool, reload);
        const int n = recordBytesOf(pid);
        QVERIFY(openDevice(pid, 3, 0x08));
        QStringList names;
        QList<QByteArray> records;
        for (int index : qAsConst(indexes)) {
            // The seed depends on the index, so two files never carry the same record and a mix-up
            // of slots is noticed.
            records << importRecord(pid, 70 + index);
            names << QFileInfo(writeFile(QStringLiteral("all-%1%2").arg(index).arg(suffixOf(pid)),
                                         sceneFile(n, index, records.last())))
                         .fileName();
        }
        MessageRecorder messages;
        {
            ModalDialog modal, files;
            armImportAll(modal, files, dir->path(), quoted(names));
            config->importAllScene();
            QVERIFY(!modal.pending());
        }
        // Every file adds its two texts in the order of the list, with the index plus 1. The
        // finish text comes next, and the refresh text last, as the reload follows the writes.
        QStringList want;
        for (int index : qAsConst(indexes))
            want << QStringLiteral("Write data to scene %1 ...").arg(index + 1)
                 << QStringLiteral("Write data to scene %1 success !").arg(index + 1);
        want << "Import scene finished !";
        if (reload)
            want << "Refresh parameter ...";
        QCOMPARE(ownTexts(messages), want);
        for (int i = 0; i < indexes.size(); ++i)
            QCOMPARE(toQt(sim::Control::scene(indexes[i])).toHex(), records[i].toHex()); // no fix-up
        // With the default scene among the files there is exactly one recall, of scene 3;
        // otherwise there is none, and the running configuration is left alone.
        QCOMPARE(firstWords(CmdCode_DSP_LoadScene), reload ? QList<qint32>{3} : QList<qint32>());
        QCOMPARE(countOf(CmdCode_DSP_GetAllParam) > 0, reload);
        // Looks up the place of scene 3 in the list: for {1, 3} it is the second record, for {3,
        // 9} the first.
        if (reload)
            QCOMPARE(liveRecord(dev.get()).toHex(), records[indexes.indexOf(3)].toHex());
        QVERIFY(boxClosable());
    }

    void exportAll_data()
    {
        QTest::addColumn<int>("pid");
        QTest::newRow("8-in/12-out") << 0x0101;
        QTest::newRow("16-in/16-out") << 0x0103;
    }
    void exportAll()
    {
        QFETCH(int, pid);
        const int n = recordBytesOf(pid);
        // Mask 0x05 means scenes 0 and 2, with a gap between them, so the export has to go by the
        // mask and not simply count up.
        QVERIFY(openDevice(pid, 0, 0x05));
        const QByteArray s0 = importRecord(pid, 80);
        const QByteArray s2 = importRecord(pid, 82);
        // The scenes are put into the simulator after the device was opened, so the exported
        // content has to be read from the amplifier by the export itself.
        sim::Control::setScene(0, toSim(s0));
        sim::Control::setScene(2, toSim(s2));
        sim::Control::setSceneMask(0x05);
        const QString out = dir->filePath("export");
        QVERIFY(QDir().mkpath(out));
        MessageRecorder messages;
        {
            ModalDialog modal;
            modal.acceptFile(out, "Select a directory to save scene ...");
            config->exportAllScene();
            QVERIFY(!modal.pending());
        }
        // Sorted by name, so entries[0] is the file of scene index 0 and entries[1] that of index
        // 2.
        QStringList entries = QDir(out).entryList(QDir::Files, QDir::Name);
        QCOMPARE(entries, (QStringList{"scene-1" + suffixOf(pid), "scene-3" + suffixOf(pid)}));
        const QByteArray f0 = readFile(QDir(out).filePath(entries[0]));
        const QByteArray f2 = readFile(QDir(out).filePath(entries[1]));
        QCOMPARE(f0.size(), 24 + n);
        // The file name counts from 1 but the header from 0: scene-3 carries index 2, which a
        // later several-files import uses as its target.
        QCOMPARE(qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(f0.constData()) + 20), 0);
        QCOMPARE(qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(f2.constData()) + 20), 2);
        QCOMPARE(f0.mid(24).toHex(), s0.toHex());
        QCOMPARE(f2.mid(24).toHex(), s2.toHex());
        QCOMPARE(ownTexts(messages), (QStringList{"Read scene 1 ...", "Write scene 1 to file ...", "Write scene 1 to file successful !",
                                   "Read scene 3 ...", "Write scene 3 to file ...", "Write scene 3 to file successful !",
                                   "Export scene finished !"}));
        // Exactly two selections: the empty scene 1 between them must not be asked for.
        QCOMPARE(firstWords(CmdCode_DSP_SelectScene), (QList<qint32>{0, 2}));
    }

    void exportAllWithoutScenes()
    {
        QVERIFY(openDevice(0x0103, 0, 0));
        MessageRecorder messages;
        config->exportAllScene(); // no directory dialog comes
        QCOMPARE(messages.distinct(), QStringList{"No valid scene !"});

        QTranslator german;
        QVERIFY(german.load(QStringLiteral(":/Resource/language/German.qm")));
        QVERIFY(qApp->installTranslator(&german));
        config->exportAllScene();
        // Removed before the comparison, because a failing QCOMPARE leaves the function at once.
        qApp->removeTranslator(&german);
        QCOMPARE(messages.distinct().last(), QStringLiteral("Keine gültige Szene !"));
    }

    // ---- writes that fail ------------------------------------------------------------------------

    // Success only when the whole file is on disk; otherwise the failure text and nothing under
    // the chosen name (an older file of that name stays as it was).
    void exportFailures_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("failText");
        for (bool open : {true, false}) {
            const QString fail = open ? "Write scene 1 to file failed !"
                                      : "Save the current scene configuration to the file failed!";
            QTest::newRow(open ? "device, missing directory" : "no device, missing directory") << open << "missing" << fail;
            QTest::newRow(open ? "device, disk full" : "no device, disk full") << open << "full" << fail;
            QTest::newRow(open ? "device, disk full, older file" : "no device, disk full, older file")
                << open << "full-old" << fail;
        }
    }
    void exportFailures()
    {
        QFETCH(bool, open);
        QFETCH(QString, how);
        QFETCH(QString, failText);
        // An open device has index 0 as its default, hence "scene 1" in the failure text; without
        // a device the text names no scene.
        QVERIFY(open ? openDevice(0x0103) : closedDevice(0x0103));
        // "missing": the folder goes away between the choice and the write.
        const QString folder = how == "missing" ? dir->filePath("gone") : dir->path();
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath("x.dspcfg3");
        const QByteArray older("an older file");
        // Written before the size limit starts, so the older file itself is complete.
        if (how == "full-old")
            writeFile("x.dspcfg3", older);
        MessageRecorder messages;
        {
            // A 0x0103 scene file needs 24 + 16452 = 16476 bytes, so a limit of 4096 lets the file
            // be created but not finished. The missing-folder rows ask for no limit, so there the
            // folder alone causes the failure.
            FileSizeLimit limit(how == "missing" ? RLIM_INFINITY : 4096);
            ModalDialog modal, prompt;
            modal.acceptFile(path, "Select a file to save scene ...");
            // The file dialog asks about the older file inside its own accept.
            if (how == "full-old")
                modal.inspect([&prompt](QWidget *) { prompt.clickButton("Yes", "already exists"); });
            if (how == "missing")
                connect(&modal, &ModalDialog::answered, this, [folder] { QDir(folder).removeRecursively(); });
            config->exportScene();
            QVERIFY(!modal.pending());
        }
        QCOMPARE(messages.texts.last(), failText);
        QVERIFY(!messages.texts.join('\n').contains("success"));
        if (how == "full-old")
            QCOMPARE(readFile(path), older);
        else
            QVERIFY(!QFile::exists(path));
        // No temporary file left behind either.
        const QStringList left = QDir(dir->path()).entryList(QDir::Files);
        QCOMPARE(left, how == "full-old" ? QStringList{"x.dspcfg3"} : QStringList());
    }

    // Every way the device import can fail on the amplifier's side ends with a message the user
    // can close, never with "Refresh parameter ..." stuck on screen.
    void importEndsClosable_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("fault");
        QTest::addColumn<quint32>("cmd");
        QTest::addColumn<QString>("lastText");
        const int unplug = int(sim::FaultKind::UnplugMidTransfer);
        const int ignore = int(sim::FaultKind::IgnoreRequest);
        QTest::newRow("unplugged while writing the scene")
            << 0x0103 << unplug << quint32(CmdCode_DSP_WriteScene) << "Write data to scene 3 failed !";
        QTest::newRow("unplugged at the recall")
            << 0x0103 << unplug << quint32(CmdCode_DSP_LoadScene) << "Refresh parameter failed !";
        QTest::newRow("16-in/16-out unplugged during the reload")
            << 0x0103 << unplug << quint32(CmdCode_DSP_GetAllParam) << "Refresh parameter failed !";
        QTest::newRow("8-in/12-out unplugged during the reload")
            << 0x0101 << unplug << quint32(CmdCode_DSP_GetAllParam) << "Refresh parameter failed !";
        // The 0x0102 amplifier uses separate commands for the tail and for the scene parts, so a
        // break in either transfer gets its own row.
        QTest::newRow("0x0102 unplugged while reloading the tail")
            << 0x0102 << unplug << quint32(CmdCode_DSP_GetGlobalParam) << "Refresh parameter failed !";
        QTest::newRow("0x0102 unplugged while reloading the scene")
            << 0x0102 << unplug << quint32(CmdCode_DSP_ReadScenePart) << "Refresh parameter failed !";
        QTest::newRow("reload never answered")
            << 0x0103 << ignore << quint32(CmdCode_DSP_GetAllParam) << "Refresh parameter failed !";
        QTest::newRow("0x0102 scene reload never answered")
            << 0x0102 << ignore << quint32(CmdCode_DSP_ReadScenePart) << "Refresh parameter failed !";
    }
    void importEndsClosable()
    {
        QFETCH(int, pid);
        QFETCH(int, fault);
        QFETCH(quint32, cmd);
        QFETCH(QString, lastText);
        // The import goes to scene 2, which the messages call scene 3, although the file's header
        // names index 0.
        QVERIFY(openDevice(pid, 0, 0x01));
        const QString path = writeFile("in" + suffixOf(pid), sceneFile(recordBytesOf(pid), 0, importRecord(pid, 90)));
        // Replies go missing: the reload's time-out falls to one second, which leaves the scene
        // writes before it their own, so a reply a busy machine delayed is not taken for lost.
        const TestEnv::ShortRequestTimeouts shortTimeouts(fault == int(sim::FaultKind::IgnoreRequest), 1000);
        // The fault is added after the device has opened, because opening and loading use some of
        // the same commands and have to succeed first.
        sim::Control::addFault({sim::FaultKind(fault), cmd, 1, fault == int(sim::FaultKind::IgnoreRequest) ? -1 : 1});
        MessageRecorder messages;
        {
            ModalDialog modal, files;
            armDeviceImport(modal, files, 2, path);
            config->importScene();
            QVERIFY(!modal.pending());
        }
        QCOMPARE(messages.texts.last(), lastText);
        QVERIFY(boxClosable());
        // boxClosable() is also true when there is no box at all. This line makes sure that the
        // user really has a message to close.
        QVERIFY(MsgBox::messageDialog());
        QVERIFY(MsgBox::messageDialog()->contentWidget()->canClose());
    }

    // ---- default scene ---------------------------------------------------------------------------

    void loadDefaultScene_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<bool>("fails");
        QTest::newRow("8-in/12-out") << 0x0101 << false;
        QTest::newRow("16-in/16-out") << 0x0103 << false;
        QTest::newRow("recall not answered") << 0x0103 << true;
    }
    void loadDefaultScene()
    {
        QFETCH(int, pid);
        QFETCH(bool, fails);
        // Mask 0x13 means scenes 0, 1 and 4. The default is index 4, shown as scene 5 in the
        // messages.
        QVERIFY(openDevice(pid, 4, 0x13));
        const QByteArray s4 = importRecord(pid, 100);
        sim::Control::setScene(4, toSim(s4));
        const TestEnv::ShortRequestTimeouts shortTimeouts(fails); // replies go missing
        if (fails)
            sim::Control::addFault({sim::FaultKind::IgnoreRequest, CmdCode_DSP_LoadScene, 1, -1});
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        MessageRecorder messages;
        config->loadDefaultScene();
        // value(0) gives 0 when no recall was sent, so the comparison with 4 fails in an orderly
        // way and does not read past the end of an empty list.
        QCOMPARE(firstWords(CmdCode_DSP_LoadScene).value(0), 4);
        if (fails) {
            QCOMPARE(messages.distinct(), QStringList{"Load default scene 5 failed !"});
            // After a failed recall there must be no reload, which would fetch a configuration the
            // amplifier never switched to.
            QCOMPARE(countOf(CmdCode_DSP_GetAllParam), 0);
            return;
        }
        QCOMPARE(messages.texts.first(), QStringLiteral("Loading default scene ..."));
        // wait() only notices a signal that comes after it was called. The count covers one that
        // was already emitted inside loadDefaultScene().
        QVERIFY(loaded.wait(kWaitMs) || loaded.count() > 0);
        QVERIFY(wire::firstIndexOf(CmdCode_DSP_GetAllParam) > wire::lastIndexOf(CmdCode_DSP_LoadScene));
        QCOMPARE(liveRecord(dev.get()).toHex(), s4.toHex());
    }

    void saveAsDefaultScene_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("scene 5 chosen") << "OK";
        QTest::newRow("cancelled") << "Cancel";
        QTest::newRow("closed") << "close";
    }
    void saveAsDefaultScene()
    {
        QFETCH(QString, answer);
        QVERIFY(openDevice(0x0103, 1, 0x22)); // scenes 1 and 5 held
        QStringList items;
        MessageRecorder messages;
        {
            ModalDialog modal;
            // Runs while the dialog is open and records each entry as text=index. It also moves
            // the choice to scene 5 in every row, so the cancelled and closed rows show that a
            // changed choice is dropped.
            modal.inspect([&items](QWidget *d) {
                auto *box = d->findChild<ComboBox *>();
                for (int i = 0; i < box->count(); ++i)
                    items << QStringLiteral("%1=%2").arg(box->itemText(i)).arg(box->itemData(i).toInt());
                box->setCurrentIndex(box->findData(5));
            });
            if (answer == "close")
                modal.clickCloseButton("Select a scene ...");
            else
                modal.clickButton(answer, "Select a scene ...");
            config->saveAsDefaultScene();
        }
        // Mask 0x22 holds indexes 1 and 5, and the entries count from 1, which gives POS2 for
        // index 1 and POS6 for index 5.
        QCOMPARE(items, (QStringList{"POS2=1", "POS6=5"}));
        if (answer != "OK") {
            QCOMPARE(int(sim::Control::received().size()), 0);
            QVERIFY(messages.texts.isEmpty());
            return;
        }
        QCOMPARE(messages.distinct(), QStringList{"Save scene 6 as default successful !"});
        // The command goes through the device's queue.
        QVERIFY(fam::waitUntil([] { return countOf(CmdCode_DSP_SetDefaultScene) == 1; }));
        QCOMPARE(firstWords(CmdCode_DSP_SetDefaultScene), QList<qint32>{5});
        // The amplifier's state is waited for separately, since a command in the transcript
        // doesn't yet prove that the new default has taken effect.
        QVERIFY(fam::waitUntil([] { return sim::Control::defaultScene() == 5; }));
    }

    void saveAsDefaultWithoutScenes()
    {
        QVERIFY(openDevice(0x0103, 0, 0));
        MessageRecorder messages;
        {
            ModalDialog modal;
            modal.inspect([](QWidget *d) {
                auto *box = d->findChild<ComboBox *>();
                // A failing QCOMPARE only leaves the lambda here. The failure is still recorded,
                // and the dialog still gets its OK click, so the test doesn't hang.
                QCOMPARE(box->count(), 1);
                QCOMPARE(box->itemText(0), QStringLiteral("None"));
            });
            modal.clickButton("OK", "Select a scene ...");
            config->saveAsDefaultScene();
        }
        // Confirming the "None" entry must not send a scene number to the amplifier.
        QCOMPARE(int(sim::Control::received().size()), 0);
        QVERIFY(messages.texts.isEmpty());
    }

    void delDefaultScene_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("deleted") << false;
        QTest::newRow("not answered") << true;
    }
    void delDefaultScene()
    {
        QFETCH(bool, fails);
        // Mask 0x0c means scenes 2 and 3. Deleting the default, index 3, clears bit 3 and leaves
        // 0x04.
        QVERIFY(openDevice(0x0103, 3, 0x0c)); // scenes 2 and 3, default 3
        const TestEnv::ShortRequestTimeouts shortTimeouts(fails); // replies go missing
        if (fails)
            sim::Control::addFault({sim::FaultKind::IgnoreRequest, CmdCode_DSP_DeleteScene, 1, -1});
        MessageRecorder messages;
        config->delDefaultScene();
        QCOMPARE(firstWords(CmdCode_DSP_DeleteScene).value(0), 3);
        QCOMPARE(messages.texts.first(), QStringLiteral("Deleting default scene ..."));
        if (fails) {
            QVERIFY(messages.texts.contains("Delete default sence failed !"));
            // The simulator ignored the request, so both scenes are still there, and the program
            // must report the failure.
            QCOMPARE(sim::Control::sceneMask(), 0x0cu);
        } else {
            QVERIFY(messages.texts.contains("Delete default sence successfully !"));
            QCOMPARE(sim::Control::sceneMask(), 0x04u);
        }
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included after it for the test to link.
DSP_TEST_MAIN(TstSceneFiles)
#include "tst_scenefiles.moc"

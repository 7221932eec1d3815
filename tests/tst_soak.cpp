#include "testmain.h"

#include "datamanager.h"
#include "datatransfer.h"
#include "modelfixture.h"
#include "outputchannel.h"
#include "simamp.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtEndian>

#include <random>

using namespace modeltest;

namespace {

constexpr unsigned kSeed = 0x5eed2024u;
constexpr int kEdits = 2500;
constexpr int kRecordBytes = 16452;
constexpr int kSourceModeOffset = kRecordBytes + 84;

// Random edits through the data model, limited to setters whose command carries every word
// they store, so that the amplifier can end up knowing exactly what the program knows.
class Editor
{
public:
    explicit Editor(DataManager *model)
        : m(model)
        , rng(kSeed)
    {
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    // Values on the 0.01 grid the amplifier's rule compares at, with some off it.
    double value(double lo, double hi) { return pick(0, 3) ? std::round(real(lo, hi) * 4.0) / 4.0 : real(lo, hi); }

    void linkSomeChannels()
    {
        QList<OutputChannel *> set;
        const int n = pick(1, 3);
        while (set.size() < n) {
            OutputChannel *chn = m->channel(pick(0, 15));
            if (!set.contains(chn))
                set << chn;
        }
        m->setEQChannels(set);
        m->setSelectedChannel(set.at(pick(0, set.size() - 1)));
    }

    // A drag: moves written without sending, then the release, which sends.
    void drag()
    {
        const int chn = m->selectedChannelId();
        const int band = pick(0, 32);
        const double q = m->eqQ(chn, band);
        const int on = int(m->eqEnabled(chn, band));
        const int moves = pick(1, 6);
        for (int i = 0; i <= moves; ++i)
            m->setEQParam(chn, band, pick(20, 20000), value(-12, 12), q, on, i == moves);
    }

    void step()
    {
        switch (pick(0, 11)) {
        case 0:
            linkSomeChannels();
            break;
        case 1:
        case 2:
            drag();
            break;
        case 3:
            m->setEQGain(pick(0, 32), value(-12, 12));
            break;
        case 4:
            m->setEQQ(pick(0, 32), pick(0, 1) ? value(0.7, 9) : std::vector<double>{0.707107, 0.72107, 0.733107}[size_t(pick(0, 2))]);
            break;
        case 5:
            m->setEQFreq(pick(0, 32), pick(15, 22000));
            break;
        case 6: {
            const int band = pick(0, 32);
            m->setEQEnabled(band, band >= 31 ? pick(0, 8) : pick(0, 1));
            break;
        }
        case 7:
            m->setChnVolume(pick(0, 15), value(-40, 6), pick(0, 4) != 0);
            break;
        case 8:
            m->setChnDelay(pick(0, 15), value(0, 10), pick(0, 1));
            break;
        case 9:
            m->setChnPhase(pick(0, 15), pick(0, 1) ? 180.0 : 0.0);
            break;
        case 10:
            m->setInputVolume(pick(0, 15), pick(0, 15), value(-40, 0));
            break;
        case 11:
            m->setSourceMode(pick(0, 5));
            break;
        }
    }

private:
    DataManager *m;
    std::mt19937 rng;
};

} // namespace

class TstSoak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startDevice(this)); }

    // Edits arrive while commands are on the wire (a timer fires inside the queue's waits),
    // the amplifier corrupts or drops a few percent of its replies, never twice in a row, so no
    // request is hit three times. At the end both sides hold the same record.
    void randomEditsUnderFaults()
    {
        DataManager *model = freshModel(this);
        RecordingDevice *dev = device();
        QSignalSpy gaveUp(dev->transfer(), &DataTransfer::reloadTimeOut);
        QVERIFY(settle());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(sim::Control::blob(sim::code::GetAllParam).data()),
                            kRecordBytes),
                 dev->dspParamData());

        // The protocol's own request time-outs, although replies go missing: a drop is one
        // time-out of the three a command may have, and a reply that a busy machine delayed past
        // a shortened one would be another, so a shortened run could give up on its own.
        std::mt19937 faultRng(kSeed + 1);
        sim::Control::clearTranscript();
        QVector<QPair<int, bool>> planned; // host packet, dropped (else corrupted)
        for (int packet = 1; packet < 4 * kEdits; ++packet) {
            const int roll = std::uniform_int_distribution<int>(0, 99)(faultRng);
            if (roll >= 4)
                continue;
            const bool drop = roll == 0;
            sim::Control::addFault({drop ? sim::FaultKind::DropReply : sim::FaultKind::CorruptChecksum, 0, packet, 1});
            planned << qMakePair(packet, drop);
            ++packet; // the resend that follows is answered
        }

        Editor editor(model);
        int made = 0;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, this, [&] {
            // Bursts now and then, so the queue also runs long.
            const int burst = editor.pick(0, 9) == 0 ? editor.pick(5, 30) : 1;
            for (int i = 0; i < burst && made < kEdits; ++i, ++made)
                editor.step();
            if (made >= kEdits)
                ticker.stop();
        });
        ticker.start();
        QTRY_VERIFY_WITH_TIMEOUT(!ticker.isActive(), 300000);
        QVERIFY(settle(300000));
        sim::Control::clearFaults();

        const int hosts = int(sim::Control::received().size());
        int corrupted = 0;
        int dropped = 0;
        for (const auto &fault : planned) {
            if (fault.first <= hosts)
                fault.second ? ++dropped : ++corrupted;
        }
        qInfo("%d edits, %d host packets, %d replies corrupted, %d dropped", kEdits, hosts, corrupted, dropped);
        QVERIFY(corrupted > 0 && dropped > 0);
        QCOMPARE(gaveUp.count(), 0);
        QCOMPARE(dev->queuedCommands(), 0);
        QCOMPARE(DSPDevice::pendingCommandCount(), 0);
        QVERIFY(!DSPDevice::isDraining());
        QCOMPARE(dev->transfer()->pendingRequests(), 0);

        // Word for word: the record, and the tail word the edits touched.
        const sim::Bytes amp = sim::Control::blob(sim::code::GetAllParam);
        QVERIFY(int(amp.size()) >= kSourceModeOffset + 4);
        const QByteArray ours = dev->dspParamData();
        QCOMPARE(ours.size(), kRecordBytes);
        int differing = 0;
        for (int w = 0; w < kRecordBytes / 4; ++w) {
            const quint32 a = qFromLittleEndian<quint32>(amp.data() + 4 * w);
            const quint32 b = qFromLittleEndian<quint32>(ours.constData() + 4 * w);
            if (a != b && differing++ < 10)
                qWarning("word %d (channel %d, block word %d): amplifier %#010x, program %#010x", w, w / 257, w % 257,
                         a, b);
        }
        QCOMPARE(differing, 0);
        QCOMPARE(int(qFromLittleEndian<qint32>(amp.data() + kSourceModeOffset)), model->sourceMode());
    }
};

DSP_TEST_MAIN(TstSoak)
#include "tst_soak.moc"

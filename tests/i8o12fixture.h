#pragma once

// Shared by the 8-in/12-out family tests: a device object over the simulated amplifier as product
// id 0x0101 or 0x0102, scene records with values that survive packing, and a recorder of every
// text the shared message box shows. The general helpers (payloads, waits, the watcher wired to
// the amplifier's plug and unplug) are the 16-in/16-out family's.

#include "i16o16fixture.h"
#include "i8o12param.h"
#include "simpacked.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

#include <memory>

namespace fam8 {

using fam::closeAnyMessage;
using fam::kWaitMs;
using fam::Payload;
using fam::payloadOf;
using fam::setUpProcess;
using fam::toQt;
using fam::waitUntil;
using fam::wordAt;

inline const RecordLayout &L8 = kI8O12Layout;
constexpr int kRecordBytes = 11908;
constexpr int kTailBytes = 96;

inline sim::Bytes toSim(const QByteArray &b)
{
    return sim::Bytes(reinterpret_cast<const uint8_t *>(b.constData()),
                      reinterpret_cast<const uint8_t *>(b.constData()) + b.size());
}

inline QByteArray recordOf(const unsigned char *data, int len = kRecordBytes)
{
    return QByteArray(reinterpret_cast<const char *>(data), len);
}

// A fresh 8-in/12-out amplifier of `pid` on the bus, its device information set as given.
inline void present(uint16_t pid, quint16 recordVersion = 0x0100, int outputs = 12, int inputs = 8)
{
    sim::Control::setPresent(0);
    sim::Control::setPresent(pid);
    sim::Control::setDevInfoU16(sim::devinfo::RecordVersion, recordVersion);
    sim::Control::setDevInfoByte(sim::devinfo::Outputs, uint8_t(outputs));
    sim::Control::setDevInfoByte(sim::devinfo::Inputs, uint8_t(inputs));
}

inline std::unique_ptr<I8O12Param> makeDevice()
{
    std::unique_ptr<I8O12Param> dev(new I8O12Param);
    DSPDevice::registerDevice(0, dev.get());
    return dev;
}

// Opened and loaded as at start-up (the whole record, or the tail and the default scene), the
// loading box gone and the transcript emptied. The amplifier must already be present.
inline std::unique_ptr<I8O12Param> openLoaded() { return fam::openLoadedDevice<I8O12Param>(0); }

// Opened without the record load: after its device information nothing more is asked.
inline std::unique_ptr<I8O12Param> openUnloaded() { return fam::openUnloadedDevice<I8O12Param>(0); }

// Unloaded, then handed the amplifier's record and tail as the whole-record load would.
inline std::unique_ptr<I8O12Param> openSynced() { return fam::openSyncedDevice<I8O12Param>(0); }

inline void tearDown(std::unique_ptr<I8O12Param> &dev) { fam::tearDownDevice(dev, 0); }

// A scene unlike the initial one in every channel, with values the packed form can carry and
// some it rounds: volumes, delays, phases, mixer levels, speaker types, every band.
inline QByteArray sceneRecord(int seed)
{
    QByteArray rec(kRecordBytes, '\0');
    RecordView v(L8, rec.data(), rec.size());
    for (int c = 0; c < L8.channels; ++c) {
        const int s = seed + c;
        v.setChn(c, ChnVolume, -0.5f * float(s % 40) - 0.25f);
        v.setChn(c, ChnDelay, 0.37f * float(s % 20));
        v.setChn(c, ChnPhase, (s % 2) ? 180.0f : 0.0f);
        v.setChn(c, ChnEnabled, (s % 3) ? 1.0f : 0.0f);
        v.setChn(c, ChnBypass, (s % 5) ? 0.0f : 1.0f);
        for (int mode = 0; mode < 7; ++mode) {
            for (int i = 0; i < L8.mixInputs; ++i) {
                v.setMixGain(c, mode, i, -0.3f * float((s + i + mode) % 130));
                v.setMixFlag(c, mode, i, ((s + i + mode) % 2) ? 1.0f : 0.0f);
            }
        }
        v.setSpeakerType(c, s % 29);
        v.setSpeakerParam(c, s % 3);
        for (int b = 0; b < ParamRecord::kBandCount; ++b) {
            const bool crossover = b >= ParamRecord::kHighPassBand;
            v.setBand(c, b, BandOn, crossover ? float((s + b) % 9) : 1.0f);
            v.setBand(c, b, BandFreq, float(20 + 613 * ((s + b) % 32)));
            v.setBand(c, b, BandGain, crossover ? -3.0f : 0.1f * float((s * 7 + b) % 241 - 120));
            v.setBand(c, b, BandQ, crossover ? 0.72107f : 0.75f + 0.125f * float((s + b) % 66));
            // Kinds the amplifier accepts: PEAK, APF2 and APF1 on an EQ band, a crossover's own
            // kind or 0 on the filters.
            const float kinds[] = {0.0f, b == ParamRecord::kHighPassBand ? 3.0f : b == ParamRecord::kLowPassBand ? 4.0f : 8.0f,
                                   crossover ? 0.0f : 9.0f};
            v.setBand(c, b, BandMode, kinds[(s + b) % 3]);
        }
    }
    return rec;
}

// What a record becomes once the amplifier's side of the packed form has carried it there and
// back (written from the byte layout alone, independently of the program's packing).
inline QByteArray throughAmplifierPacking(const QByteArray &record)
{
    uint8_t carry[12] = {};
    uint8_t back[12] = {};
    const sim::Bytes packedScene = sim::packed::packScene(toSim(record), carry);
    sim::Bytes unpacked = sim::packed::unpackScene(packedScene, back);
    unpacked.resize(size_t(kRecordBytes));
    return toQt(unpacked);
}

// Every text the shared message box shows, in order, as it is shown: the box announces each
// message synchronously, and a new box is hooked while it is being built.
class MessageRecorder : public QObject
{
public:
    MessageRecorder()
    {
        qApp->installEventFilter(this);
        if (Dialog *box = MsgBox::messageDialog()) {
            if (auto *content = box->findChild<MsgBox *>())
                hook(content);
        }
    }
    ~MessageRecorder() override { qApp->removeEventFilter(this); }

    QStringList texts;

    // Consecutive repeats collapsed.
    QStringList distinct() const
    {
        QStringList out;
        for (const QString &t : texts) {
            if (out.isEmpty() || out.last() != t)
                out << t;
        }
        return out;
    }
    // The numbers of the texts that read "<prefix> ... N%", in order.
    QList<int> percents(const QString &prefix) const
    {
        QList<int> out;
        const QRegularExpression re(QStringLiteral("^%1 \\.\\.\\. (\\d+)%$").arg(QRegularExpression::escape(prefix)));
        for (const QString &t : texts) {
            const QRegularExpressionMatch m = re.match(t);
            if (m.hasMatch())
                out << m.captured(1).toInt();
        }
        return out;
    }
    bool anyContains(const QString &part) const
    {
        for (const QString &t : texts) {
            if (t.contains(part))
                return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *box = qobject_cast<MsgBox *>(watched))
                hook(box);
        }
        return false;
    }

private:
    void hook(MsgBox *box)
    {
        for (const QPointer<MsgBox> &known : qAsConst(hooked)) {
            if (known == box)
                return;
        }
        hooked << box;
        connect(box, &DialogContent::stateChanged, this, [this, box] {
            if (auto *label = box->findChild<QLabel *>())
                texts << label->text();
        });
    }

    QList<QPointer<MsgBox>> hooked;
};

} // namespace fam8

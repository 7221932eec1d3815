// DSPDevice services shared by both families outside the parameter record: the sub-channel and
// noise-gate block, the amplifier-information word, the microphone poll, the frequency sweep and
// the delay and phase test.

#include "dspdevice.h"

#include "commontools.h"
#include "datatransfer.h"
#include "dspfacts.h"
#include "qeventwaiter.h"
#include "subinfo.h"
#include "timescale.h"
#include "userinteraction.h"
#include "wordbits.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

using namespace SubInfo;
using WordBits::fromFloat;
using WordBits::toFloat;

constexpr uint kMaxSubSource = 5;
constexpr float kSubOnGain = 0.00001f; // a gain at or below this leaves the mix off

constexpr int kAmpInfoBytes = 48;
constexpr int kAmpInfoWord = 2;

constexpr int kMicAmpsBytes = 40;
constexpr int kMicPollMs = 50;
constexpr int kMicTimeoutMs = 1000;
constexpr int kSubInfoLengthTimeoutMs = 1000;

constexpr int kMeasureBytes = 48; // start commands and measurement replies: one packet's payload
constexpr int kMeasureWords = kMeasureBytes / 4;
constexpr int kChannels = DspFacts::kChannelCount;

constexpr int kSweepPoints = 400;
constexpr int kSweepChunkPoints = 10;
constexpr int kSweepFirstValueWord = 2;
constexpr float kSweepStartLevel = 50.0f;
constexpr int kSweepSettleMs = 200;
constexpr int kSweepRetryMs = 70;
constexpr int kSweepNextMs = 130;
constexpr int kSweepReadTimeoutMs = 100;
constexpr int kSweepDisplayMs = 15;
constexpr quint32 kSweepNotReady = 0xFFFFFFFFu;
constexpr double kSweepMinDb = -100.0;
constexpr double kSweepMaxDb = 0.0;
// Every reply that makes us ask again (not ready, a value outside the range, a point outside
// the curve) counts; an amplifier that sends nothing else ends the sweep as a failed read does
// instead of keeping it asking for ever under a box without a button.
constexpr int kSweepMaxRetries = 10;

constexpr float kSpkTestParam = 1000.0f;
constexpr int kSpkTestReadTimeoutMs = 1000;
constexpr int kSpkTestPauseMs = 500;
constexpr double kSpeedOfSoundMps = 340.0;
constexpr double kPhaseThreshold = 0.02;

constexpr int kCompleteMessageMs = 1000;

// A clamp that a NaN cannot slip through: it reads as the lower bound.
float clampValue(float v, float lo, float hi)
{
    if (isNaN(v))
        return lo;
    return qBound(lo, v, hi);
}

quint32 wordAt(const quint8 *bytes, int word)
{
    return qFromLittleEndian<quint32>(bytes + 4 * word);
}

float floatAt(const quint8 *bytes, int word)
{
    return toFloat(qint32(wordAt(bytes, word)));
}

void putWord(quint8 *bytes, int word, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes + 4 * word);
}

void putFloat(quint8 *bytes, int word, float value)
{
    putWord(bytes, word, quint32(fromFloat(value)));
}

} // namespace

// ---- sub-channel and noise gate ----

namespace {

struct SubEdit {
    int word;
    qint32 value;
};

struct RangedWord {
    int word;
    float lo, hi;
};
const RangedWord kRangedWords[] = {
    {WordSubGain, 0.0f, 1.0f},        {WordSubParam3, 0.0f, 1000.0f},   {WordSubParam4, 0.0f, 3000.0f},
    {WordSubParam5, 0.0f, 1.0f},      {WordGateThreshold, -100.0f, 0.0f}, {WordGateDelay, 50.0f, 3000.0f},
    {WordGateParam3, 50.0f, 3000.0f},
};

// Sends the block the edited words belong to (all of one block) as it will be once they are in,
// then stores the block as sent; it is stored also when no device is open and nothing could be
// sent.
void editSubInfo(DSPDevice *device, qint32 (&info)[kWords], std::initializer_list<SubEdit> edits)
{
    qint32 block[kWords];
    std::memcpy(block, info, sizeof block);
    for (const SubEdit &e : edits)
        block[e.word] = e.value;

    const bool gate = edits.begin()->word >= kNoiseBlockFirst;
    const int first = gate ? kNoiseBlockFirst : kSubBlockFirst;
    const int words = gate ? kNoiseBlockWords : kSubBlockWords;
    // The words the user did not touch come from the amplifier and may be out of range (or
    // not numbers); the block goes back within the ranges the setters keep to.
    for (const RangedWord &r : kRangedWords) {
        if (r.word >= first && r.word < first + words)
            block[r.word] = fromFloat(clampValue(toFloat(block[r.word]), r.lo, r.hi));
    }
    quint8 payload[4 * kSubBlockWords] = {};
    for (int w = 0; w < words; ++w)
        putWord(payload, w, quint32(block[first + w]));
    device->sendCmdAsync(gate ? CmdCode_PARAM_SetNoiseGate : CmdCode_PARAM_SetSubParam, payload, 4 * words);

    for (int w = first; w < first + words; ++w)
        info[w] = block[w];
}

} // namespace

void DSPDevice::setSubSource(uint source)
{
    if (source > kMaxSubSource)
        return;
    editSubInfo(this, m_subInfo, {{WordSubSource, qint32(source)}});
}

void DSPDevice::setSubGain(float gain)
{
    gain = clampValue(gain, 0.0f, 1.0f);
    const float on = gain > kSubOnGain ? 1.0f : 0.0f;
    qDebug() << "void DSPDevice::setSubGain(float)" << 162;
    editSubInfo(this, m_subInfo, {{WordSubGain, fromFloat(gain)}, {WordSubOn, fromFloat(on)}});
}

void DSPDevice::setSubParam3(float v)
{
    editSubInfo(this, m_subInfo, {{WordSubParam3, fromFloat(clampValue(v, 0.0f, 1000.0f))}});
}

void DSPDevice::setSubParam4(float v)
{
    editSubInfo(this, m_subInfo, {{WordSubParam4, fromFloat(clampValue(v, 0.0f, 3000.0f))}});
}

void DSPDevice::setSubParam5(float v)
{
    editSubInfo(this, m_subInfo, {{WordSubParam5, fromFloat(clampValue(v, 0.0f, 1.0f))}});
}

void DSPDevice::setNoiseGateEnabled(bool on)
{
    editSubInfo(this, m_subInfo, {{WordGateOn, fromFloat(on ? 1.0f : 0.0f)}});
}

void DSPDevice::setNoiseThreshold(float dB)
{
    editSubInfo(this, m_subInfo, {{WordGateThreshold, fromFloat(clampValue(dB, -100.0f, 0.0f))}});
}

void DSPDevice::setNoiseDelayMs(float ms)
{
    editSubInfo(this, m_subInfo, {{WordGateDelay, fromFloat(clampValue(ms, 50.0f, 3000.0f))}});
}

void DSPDevice::setNoiseParam3(float v)
{
    editSubInfo(this, m_subInfo, {{WordGateParam3, fromFloat(clampValue(v, 50.0f, 3000.0f))}});
}

int DSPDevice::subSource() const
{
    return m_subInfo[WordSubSource];
}

bool DSPDevice::isSubEnabled() const
{
    return toFloat(m_subInfo[WordSubOn]) != 0.0f;
}

bool DSPDevice::isNoiseGateEnabled() const
{
    return toFloat(m_subInfo[WordGateOn]) != 0.0f;
}

float DSPDevice::subInfoFloat(int word) const
{
    return word >= 0 && word < kWords ? toFloat(m_subInfo[word]) : 0.0f;
}

qint32 DSPDevice::subInfoInt(int word) const
{
    return word >= 0 && word < kWords ? m_subInfo[word] : 0;
}

void DSPDevice::loadSubChnMix()
{
    loadSubInfoBytes(kBytes);
}

void DSPDevice::loadSubInfoBytes(uint len)
{
    if (len < 1 || len > uint(kBytes) || m_busy || !m_handle)
        return;
    m_transfer->readData(CmdCode_DSP_GetSubInfo, int(len), nullptr, true, 0);
}

void DSPDevice::loadSubInfoLength()
{
    if (m_busy || !m_handle)
        return;
    m_transfer->readData(CmdCode_DSP_GetSubInfo, 4, nullptr, true, kSubInfoLengthTimeoutMs);
}

// ---- replies ----

bool DSPDevice::handleMeasureReply(CmdCode cmd, const UCharBuffer &dat)
{
    if (cmd == CmdCode_DSP_GetSubInfo) {
        if (dat.isEmpty())
            return false;
        if (dat.size() == 4) {
            // The block's length in words. Only a longer read follows: a 4-byte answer asking
            // for 4 bytes again would keep the two sides asking each other for ever, and the
            // product is taken in 64 bits so a huge word cannot wrap into a valid length.
            const qint64 len = 4 * qint64(wordAt(dat.constData(), 0));
            if (len > 4 && len <= kBytes)
                loadSubInfoBytes(uint(len));
        } else if (dat.size() == kBytes) {
            for (int w = 0; w < kWords; ++w)
                m_subInfo[w] = qint32(wordAt(dat.constData(), w));
            emit mixChnLoad();
        }
        return true;
    }
    if (cmd == CmdCode_AMP_GetInfo) {
        if (dat.size() != kAmpInfoBytes) {
            qDebug("Recive CmdCode_AMP_GetInfo size is not correct");
            return false;
        }
        m_ampInfo = int(qint32(wordAt(dat.constData(), kAmpInfoWord)));
        emit dspInfoUpdate();
        return true;
    }
    return true;
}

// ---- microphone ----

void DSPDevice::startReadMicAmps()
{
    // A poll rate, not a wait: it stays as it is under the time scale.
    m_micTimer->start(kMicPollMs);
}

void DSPDevice::stopReadMicAmps()
{
    m_transfer->removeRequest(CmdCode_PARAM_GetMicAmps);
    m_micTimer->stop();
}

void DSPDevice::readMicAmps()
{
    if (m_busy || m_measuring || !m_handle)
        return;
    m_transfer->readData(CmdCode_PARAM_GetMicAmps, kMicAmpsBytes, nullptr, false, kMicTimeoutMs);
}

// ---- frequency sweep ----

void DSPDevice::startFreqSweep(int chn)
{
    if (m_measuring || chn < 0 || chn >= kChannels)
        return;
    m_sweepChannel = chn;
    m_sweep[chn] = SweepCurve();

    quint8 start[kMeasureBytes] = {};
    putFloat(start, 0, kSweepStartLevel);
    putFloat(start, 1, float(chn));
    if (!sendCmdSync(CmdCode_PARAM_SweepStart, start, kMeasureBytes))
        return;

    QPointer<DSPDevice> self(this);
    m_measuring = true;
    userInteraction().showMessage(tr("Frequency sweep in progress ..."), QString(), false);
    { QEventWaiter settle(kSweepSettleMs); }
    if (!self)
        return;

    const QList<CmdCode> codes{CmdCode_PARAM_SweepData3, CmdCode_PARAM_SweepData1,
                               CmdCode_PARAM_SweepData2};
    int retries = 0; // in a row
    for (;;) {
        SweepCurve &curve = m_sweep[chn];
        UCharBuffer params(kMeasureBytes, 0);
        putWord(params.data(), 0, quint32(curve.received));
        putWord(params.data(), 1, quint32(kSweepPoints));
        quint8 reply[kMeasureBytes] = {};
        const bool ok = m_transfer->request(codes, params, false, kMeasureBytes, reply, nullptr,
                                            false, kSweepReadTimeoutMs);
        if (!self)
            return;
        if (!ok)
            break;

        const qint32 first = qint32(wordAt(reply, 0));
        bool stopped = false;
        if (first < 0 || first >= kSweepPoints) {
            stopped = true;
        } else {
            for (int i = 0; i < kSweepChunkPoints && first + i < kSweepPoints; ++i) {
                const quint32 bits = wordAt(reply, kSweepFirstValueWord + i);
                if (bits == kSweepNotReady) {
                    stopped = true;
                    break;
                }
                const double db = 10.0 * std::log10(toFloat(qint32(bits)));
                curve.points[first + i] = db;
                if (db < kSweepMinDb || db > kSweepMaxDb || isNaN(float(db))) {
                    stopped = true;
                    break;
                }
            }
        }

        if (stopped) {
            if (++retries >= kSweepMaxRetries)
                break;
            { QEventWaiter retry(kSweepRetryMs); }
            if (!self)
                return;
            continue;
        }
        retries = 0;
        curve.received = first + kSweepChunkPoints;
        if (curve.received >= kSweepPoints)
            break;
        if (!m_sweepTimer->isActive()) {
            curve.shown = 0;
            m_sweepTimer->start(TimeScale::scaled(kSweepDisplayMs));
        }
        { QEventWaiter next(kSweepNextMs); }
        if (!self)
            return;
    }

    m_measuring = false;
    userInteraction().showMessage(tr("Frequency sweep is complete!"), QString(), true);
    userInteraction().closeMessageLater(kCompleteMessageMs);
}

void DSPDevice::notifyFreqSweepResult()
{
    if (m_sweepChannel < 0 || m_sweepChannel >= kChannels) {
        m_sweepTimer->stop();
        return;
    }
    SweepCurve &curve = m_sweep[m_sweepChannel];
    if (curve.shown < curve.received - 1) {
        curve.shown += 1;
        if (curve.shown >= kSweepPoints - 1)
            m_sweepTimer->stop();
        emit freqSweepChanged();
    }
}

const SweepCurve &DSPDevice::sweepCurve(int chn) const
{
    static const SweepCurve none;
    return chn >= 0 && chn < kChannels ? m_sweep[chn] : none;
}

// ---- delay and phase test ----

bool DSPDevice::testDelayAndPhase(qreal value)
{
    quint8 start[kMeasureBytes] = {};
    putFloat(start, 0, float(value));
    putFloat(start, 1, kSpkTestParam);
    if (!sendCmdSync(CmdCode_PARAM_SpkTestStart, start, kMeasureBytes))
        return false;

    QPointer<DSPDevice> self(this);
    m_measuring = true;
    userInteraction().showMessage(tr("Delay and phase testing is in progress ..."), QString(), false);

    quint8 delays[kMeasureBytes] = {};
    quint8 phases[kMeasureBytes] = {};
    const bool delaysOk = m_transfer->request({CmdCode_PARAM_SpkTestGetDelay, CmdCode_PARAM_SpkTestGetResult},
                                              UCharBuffer(), false, kMeasureBytes, delays, nullptr,
                                              false, kSpkTestReadTimeoutMs);
    if (!self)
        return false;
    { QEventWaiter pause(kSpkTestPauseMs); }
    if (!self)
        return false;
    const bool phasesOk = m_transfer->request({CmdCode_PARAM_SpkTestGetPhase, CmdCode_PARAM_SpkTestGetResult},
                                              UCharBuffer(), false, kMeasureBytes, phases, nullptr,
                                              false, kSpkTestReadTimeoutMs);
    if (!self)
        return false;
    // Half a reading is no reading: without both, every channel reads 0 and the test reports
    // the failure instead of a result it never got.
    const bool ok = delaysOk && phasesOk;
    if (!ok) {
        std::memset(delays, 0, sizeof delays);
        std::memset(phases, 0, sizeof phases);
    }

    // A reply holds 12 words: the channels beyond have no values of their own and read 0.
    for (int i = 0; i < kChannels; ++i) {
        SpeakerTestResult &r = m_speakerTest[i];
        const float d = i < kMeasureWords ? floatAt(delays, i) : 0.0f;
        r.delay = isNaN(d) ? 0.0 : double(d);
        r.distance = r.delay * 1000.0 / kSpeedOfSoundMps;
        r.phase = i < kMeasureWords ? double(floatAt(phases, i)) : 0.0;
        if (std::fabs(r.phase) > kPhaseThreshold) {
            r.phase = r.phase > 0 ? 180.0 : 0.0;
        } else {
            r.delay = 0.0;
            r.distance = 0.0;
            r.phase = 0.0;
        }
    }

    emit speakerStateChanged();
    m_measuring = false;
    userInteraction().showMessage(tr("Delay and phase testing is complete!"), QString(), true);
    userInteraction().closeMessageLater(kCompleteMessageMs);
    return ok;
}

const SpeakerTestResult &DSPDevice::speakerTestResult(int chn) const
{
    static const SpeakerTestResult none;
    return chn >= 0 && chn < kChannels ? m_speakerTest[chn] : none;
}

float DSPDevice::ampToDb(float x)
{
    return (std::log10(x) + 1.0f) * 10.0f - 10.0f;
}

/*
 * Keeps a local copy of the amplifier's parameter record and turns user edits into commands plus
 * matching changes of that copy. The setters check the channel, band or mode, bring values into
 * range with the help of the default record, send, and write to the live record, which the getters
 * read. Loads travel the other way: received bytes replace the record, are made valid and are then
 * announced by signals. Scene transfers and firmware upgrades are step-by-step flows with waits
 * between commands; an upgrade shares the busy flag, the timed-out flag and one watchdog timer
 * among its steps, which must run in order.
 */
#include "familybase.h"

#include "commontools.h"
#include "datatransfer.h"
#include "deviceconfig.h"
#include "devmanager.h"
#include "hiddevice.h"
#include "qeventwaiter.h"
#include "recordrules.h"
#include "timescale.h"
#include "userinteraction.h"
#include "wordbits.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kChnPayloadBytes = 24;   // int32 channel, then block words 0..4
constexpr int kMixPayloadBytes = 24;
constexpr int kBandPayloadBytes = 48;
constexpr int kBandValuesOffset = 16;  // the five band values start here
constexpr int kMasterPayloadBytes = 16;
constexpr int kSpeakerPayloadBytes = 12;
constexpr int kSceneSlots = 10;
constexpr int kReadyReplyBytes = 6;
constexpr int kMicReplyBytes = 40;
constexpr int kMicFirstAmp = 8;
// The amplitudes start at byte 8 and 8 + 32 = 40, so they end exactly where the 40-byte reply
// does.
constexpr int kMicAmps = 32;
constexpr int kSpectrumPoints = 64;
constexpr int kSpeakerTestEntries = 16;
constexpr double kEqTolerance = 0.01;

// Waits of the long flows, in ms before the time scale.
constexpr int kSceneSelectWaitMs = 1000;
constexpr int kSceneWriteWaitMs = 10;
constexpr int kSceneChunkTimeoutMs = 1000;
constexpr int kPromoteWaitMs = 1000;
constexpr int kFactoryDoneWaitMs = 1000;
constexpr int kUpgradeStepWaitMs = 1000;
constexpr int kRemoteCheckWaitMs = 2000;
constexpr int kReadyPollPauseMs = 100;
constexpr int kReadyTimeoutMs = 1000;
constexpr int kUploadChunkTimeoutMs = 3000;
constexpr int kCheckTimeoutMs = 1000;
// The watchdog is started anew at the upgrade steps and on upload progress, so the 15 seconds
// limit one stalled stage and not the whole upgrade.
constexpr int kWatchdogMs = 15000;
constexpr int kProgressCloseMs = 1000;
constexpr int kWriteCloseMs = 2000;
constexpr int kUploadCloseMs = 2000;
constexpr int kAfterUpgradeMs = 10000;

const char kUpgradeBadFile[] = QT_TRANSLATE_NOOP("I16O16Param", "Invaid package ! Please select the correct upgrade file");

// These writes go through a byte pointer and need no alignment, so a value can be put at any
// payload offset.
void putI32(unsigned char *p, qint32 v) { qToLittleEndian<qint32>(v, p); }
void putF32(unsigned char *p, float v) { qToLittleEndian<float>(v, p); }

float flag(bool on) { return on ? 1.0f : 0.0f; }

using WordBits::bit;

} // namespace

// ---- upgrade record ----------------------------------------------------------------------------

namespace UpgradeRecord {

// Bytes outside the three words stay zero. The sum may be passed as 0, which is how the remote
// check request is built before the real sum is filled in.
QByteArray build(quint32 tag, quint32 imageSize, quint32 imageSum)
{
    QByteArray record(kSize, '\0');
    auto *p = reinterpret_cast<unsigned char *>(record.data());
    qToLittleEndian<quint32>(tag, p + kTagOffset);
    qToLittleEndian<quint32>(imageSize, p + kSizeOffset);
    qToLittleEndian<quint32>(imageSum, p + kSumOffset);
    return record;
}

quint32 sumOf(const void *record, int len)
{
    // A null or short record gives 0, which a caller cannot tell from a record whose sum really is
    // 0.
    if (!record || len < kSumOffset + 4)
        return 0;
    return qFromLittleEndian<quint32>(static_cast<const unsigned char *>(record) + kSumOffset);
}

} // namespace UpgradeRecord

// ---- construction ------------------------------------------------------------------------------

FamilyBase::FamilyBase(const FamilyTraits &traits, QObject *parent)
    : DSPDevice(parent),
      m_record(std::size_t(traits.layout->totalBytes()), 0),
      m_default(std::size_t(traits.layout->totalBytes()), 0),
      m_saved(std::size_t(traits.layout->recordBytes()), 0),
      m_traits(traits),
      m_unsent(std::size_t(traits.layout->channels), 0)
{
    // Both copies begin with the same initial values. The live one then follows edits and loads,
    // while the default one serves as the fallback for invalid values and as what a bypassed
    // equaliser shows. The saved copy covers only recordBytes(), the part a scene transfer
    // carries.
    ParamRecord::buildInitialRecord(recordView());
    ParamRecord::buildInitialRecord(RecordView(layout(), m_default.data(), int(m_default.size())));

    // An amplifier that arrives or leaves has not had its record loaded (yet).
    connect(this, &DSPDevice::connectStateChanged, this, [this] {
        // Cleared first, so that a request given up after the amplifier has gone is not reported
        // as a failed record load.
        m_recordLoading = false;
        setRecordLoaded(false);
    });
    // The engine names no code when it gives a request up: the load is over when its read
    // is no longer pending.
    connect(m_transfer, &DataTransfer::reloadTimeOut, this, [this] {
        if (m_recordLoading && !m_transfer->isPending(m_loadCmd))
            recordLoadEnded(false);
    });
}

int FamilyBase::outputCount()
{
    const DevManager *m = DevManager::instance();
    // Without a device manager the count falls back to 16, so the channel checks still have an
    // upper bound.
    return m ? m->outputCount() : 16;
}

int FamilyBase::inputCount()
{
    const DevManager *m = DevManager::instance();
    return m ? m->inputCount() : 16;
}

QString FamilyBase::ftr(const char *text) const
{
    // The lookup uses the context named in the traits, at the time of the call. The
    // QT_TRANSLATE_NOOP marks around the literals only make them known to the translation tools,
    // and a text without a translation comes back unchanged.
    return QCoreApplication::translate(m_traits.context, text);
}

void FamilyBase::showMessage(const char *text, bool withButton)
{
    userInteraction().showMessage(ftr(text), QString(), withButton);
}

void FamilyBase::showText(const QString &text, bool withButton, const QString &title)
{
    userInteraction().showMessage(text, title, withButton);
}

bool FamilyBase::pause(int ms)
{
    QEventWaiter waiter(ms);
    // Tells whether the wait ran to its end. The readiness poll of an upgrade stops on false; the
    // other callers here go on either way.
    return waiter.isComplete();
}

bool FamilyBase::isValidChannel(int chn) const
{
    // Two limits apply: the number of outputs of the model in use and the number of channels the
    // record layout has. Passing only the first could address words beyond the layout, passing
    // only the second could address an output the model lacks.
    return chn >= 0 && chn < outputCount() && layout().isChannel(chn);
}

// ---- unsent bands ------------------------------------------------------------------------------

bool FamilyBase::isBandUnsent(int chn, int band) const
{
    if (!layout().isChannel(chn) || !isValidBand(band))
        return false;
    // Each channel has one 64-bit word with a bit per band, so band 3 is bit value 8. The band
    // check before it also keeps the shift below the width of the word.
    return (m_unsent[std::size_t(chn)] >> band) & 1u;
}

void FamilyBase::markBand(int chn, int band, bool unsent)
{
    if (!layout().isChannel(chn) || !isValidBand(band))
        return;
    quint64 &bits = m_unsent[std::size_t(chn)];
    // The 1 is widened before the shift; as a plain int it could not be shifted to bands above 31.
    const quint64 b = quint64(1) << band;
    bits = unsent ? (bits | b) : (bits & ~b);
}

void FamilyBase::clearUnsentBands()
{
    // Called when the whole record is replaced: values still owed to the amplifier from before no
    // longer exist in it.
    std::fill(m_unsent.begin(), m_unsent.end(), 0);
}

// ---- setters -----------------------------------------------------------------------------------

void FamilyBase::sendMasterBlock(CmdCode cmd, qreal vol2, qreal vol, bool en2, bool en)
{
    // The four master values travel together, so the command is skipped only if none of them
    // differs. The comparison is exact and made in double: -0.5 equals its stored float, while 0.1
    // does not equal its float form and therefore counts as a change.
    const ConstRecordView r = record();
    if (double(r.tailFloat(TailMasterVolume2)) == vol2 && double(r.tailFloat(TailMasterVolume)) == vol
        && (r.tailFloat(TailMasterOn2) != 0.0f) == en2 && (r.tailFloat(TailMasterOn) != 0.0f) == en)
        return;
    // Four floats at offsets 0, 4, 8 and 12 fill all 16 bytes, so the array needs no zeroing.
    unsigned char p[kMasterPayloadBytes];
    putF32(p, float(vol2));
    putF32(p + 4, float(vol));
    putF32(p + 8, flag(en2));
    putF32(p + 12, flag(en));
    sendCmdAsync(cmd, p, kMasterPayloadBytes);
    RecordView w = recordView();
    w.setTailFloat(TailMasterVolume2, float(vol2));
    w.setTailFloat(TailMasterVolume, float(vol));
    w.setTailFloat(TailMasterOn2, flag(en2));
    w.setTailFloat(TailMasterOn, flag(en));
}

void FamilyBase::setMasterVolume(qreal vol2, qreal vol, bool en2, bool en)
{
    sendMasterBlock(CmdCode_PARAM_SetMasterVol, vol2, vol, en2, en);
}

void FamilyBase::setMasterVolume2(qreal vol2, qreal vol, bool en2, bool en)
{
    sendMasterBlock(CmdCode_PARAM_SetMasterVol2, vol2, vol, en2, en);
}

// The record already holds the new value; the command carries the whole five-word head, made
// valid first so the record shows what the amplifier gets.
void FamilyBase::sendChnBlock(int chn)
{
    // Correcting the stored words before they are read back below keeps the record and the command
    // equal. A setter may thus find a different value stored than the one it wrote, if that was
    // out of range.
    RecordRules::makeValidWords(recordView(), defaultRecord(), chn, 0, ChnFieldCount);
    unsigned char p[kChnPayloadBytes];
    putI32(p, chn);
    const ConstRecordView r = record();
    // Field f goes to offset 4 + 4 * f, behind the channel number: field 0 at 4 and field 4 at 20,
    // which ends at the 24 bytes of the payload.
    for (int f = 0; f < ChnFieldCount; ++f)
        putF32(p + 4 + 4 * f, r.chn(chn, f));
    sendCmdAsync(CmdCode_PARAM_SetChnParam, p, kChnPayloadBytes);
}

void FamilyBase::setChnVolume(int chn, qreal dB, bool enabled)
{
    if (!isValidChannel(chn))
        return;
    const ConstRecordView r = record();
    if (double(r.chn(chn, ChnVolume)) == dB && (r.chn(chn, ChnEnabled) != 0.0f) == enabled)
        return;
    // The record is written before sending, the reverse of the band setters, because sendChnBlock
    // takes its values from the record and not from arguments.
    RecordView w = recordView();
    w.setChn(chn, ChnVolume, float(dB));
    w.setChn(chn, ChnEnabled, flag(enabled));
    sendChnBlock(chn);
}

void FamilyBase::setChnDelay(int chn, qreal ms)
{
    if (!isValidChannel(chn) || double(record().chn(chn, ChnDelay)) == ms)
        return;
    recordView().setChn(chn, ChnDelay, float(ms));
    sendChnBlock(chn);
}

void FamilyBase::setChnPhase(int chn, qreal phase)
{
    if (!isValidChannel(chn) || double(record().chn(chn, ChnPhase)) == phase)
        return;
    recordView().setChn(chn, ChnPhase, float(phase));
    sendChnBlock(chn);
}

void FamilyBase::setEQBypass(int chn, bool bypass)
{
    if (!isValidChannel(chn) || (record().chn(chn, ChnBypass) != 0.0f) == bypass)
        return;
    recordView().setChn(chn, ChnBypass, flag(bypass));
    sendChnBlock(chn);
    qDebug().noquote() << QStringLiteral("virtual void %1::setEQBypass(int, bool)").arg(QLatin1String(m_traits.context))
                       << m_traits.bypassLine << bypass;
}

void FamilyBase::setInputVolume(int outChn, int inChn, qreal dB)
{
    if (!isValidChannel(outChn) || inChn < 0)
        return;
    const int mode = storedSourceMode();
    if (mode < 0 || mode > 5)
        return;
    // A pair mode uses just two inputs, 2 * mode - 4 and the one after it: mode 5 accepts inputs 6
    // and 7 and ignores a gain for any other.
    if (mode >= ParamRecord::kFirstPairMode && inChn != 2 * mode - 4 && inChn != 2 * mode - 3)
        return;
    const int offset = layout().mixGainOffset(outChn, mode, inChn);
    const ConstRecordView r = record();
    if (!r.hasRoom(offset)) // an input the record has no word for
        return;
    const RecordLayout &l = layout();
    // The byte offset is turned into a word number and then into a position inside one channel
    // block, since the rules are the same for every channel. With 4-byte words and a block of,
    // say, 100 words, offset 812 is word 203 and so uses the rule of word 3. The default record
    // supplies the fallback.
    const float gain = RecordRules::validFloat(RecordRules::ruleOf(l, offset / ParamRecord::kWordBytes % l.blockWords),
                                               float(dB), defaultRecord().floatAt(offset));
    // Unchanged, or a value out of range that lands on what the record holds.
    if (double(r.floatAt(offset)) == dB || (!(gain == float(dB)) && r.floatAt(offset) == gain))
        return;
    // Shares its layout with enableInputs: channel at 0, mode at 20. Here the input is at 8 and
    // the gain at 12, and the mask word at 4 stays zero. The zeroing of the array matters, as not
    // all words are written.
    unsigned char p[kMixPayloadBytes] = {};
    putI32(p, outChn);
    putI32(p + 8, inChn);
    putF32(p + 12, gain);
    putI32(p + 20, mode);
    sendCmdAsync(CmdCode_PARAM_SetInputVol, p, kMixPayloadBytes);
    recordView().setFloatAt(offset, gain);
    // Emitted after the record is written, so a receiver that asks for the input volume gets the
    // new gain.
    emit inputVolChanged(outChn, inChn, mode);
}

void FamilyBase::setInputMask(quint32 mask)
{
    unsigned char p[4];
    putI32(p, qint32(mask));
    sendCmdAsync(CmdCode_PARAM_SetInputMask, p, 4);
    RecordView w = recordView();
    // The amplifier gets all 32 bits, but the record keeps flags only for inputs that both the
    // model and the record's tail have room for.
    const int n = qMin(inputCount(), layout().tailInputRoom);
    for (int i = 0; i < n; ++i)
        w.setInputFlag(i, flag(mask & bit(i)));
}

void FamilyBase::enableInputs(int outChn, quint32 mask)
{
    if (!isValidChannel(outChn))
        return;
    const int mode = storedSourceMode();
    if (mode < 0 || mode > 5)
        return;
    // The mask sits at 4 and the mode at 20; the input and gain words that setInputVolume fills
    // stay zero.
    unsigned char p[kMixPayloadBytes] = {};
    putI32(p, outChn);
    putI32(p + 4, qint32(mask));
    putI32(p + 20, mode);
    sendCmdAsync(CmdCode_PARAM_SetInputEnable, p, kMixPayloadBytes);
    RecordView w = recordView();
    if (mode < ParamRecord::kFirstPairMode) {
        // The number of flags written is held to both the model's inputs and the columns of the
        // mix table; a higher mask bit is sent but not stored.
        const int n = qMin(inputCount(), layout().mixInputs);
        for (int i = 0; i < n; ++i)
            w.setMixFlag(outChn, mode, i, flag(mask & bit(i)));
    } else {
        w.setPair(outChn, mode, PairFlagLeft, flag(mask & bit(2 * mode)));
        w.setPair(outChn, mode, PairFlagRight, flag(mask & bit(2 * mode + 1)));
    }
}

float FamilyBase::validBandValue(int chn, int band, int field, float value) const
{
    const RecordLayout &l = layout();
    // Rules are numbered by word within a channel block. The bands follow each other from bandWord
    // on, so with five fields per band, band 2 begins ten words after it and the field number is
    // added to that.
    return RecordRules::validFloat(RecordRules::ruleOf(l, l.bandWord + BandFieldCount * band + field), value,
                                   defaultRecord().band(chn, band, field));
}

void FamilyBase::sendBand(int chn, int band, float on, float freq, float gain, float q, float mode)
{
    // The two crossover bands have commands of their own; all other bands share the equaliser
    // command and are told apart by the band number in the payload.
    const CmdCode cmd = band == ParamRecord::kHighPassBand  ? CmdCode_PARAM_SetHPF
                        : band == ParamRecord::kLowPassBand ? CmdCode_PARAM_SetLPF
                                                            : CmdCode_PARAM_SetEQ;
    // The channel and band take bytes 0 to 7 and the five values bytes 16 to 35. The gap between
    // them and the last 12 bytes must go out as zero.
    unsigned char p[kBandPayloadBytes] = {};
    putI32(p, chn);
    putI32(p + 4, band);
    const float values[BandFieldCount] = {on, freq, gain, q, mode};
    for (int f = 0; f < BandFieldCount; ++f)
        putF32(p + kBandValuesOffset + 4 * f, values[f]);
    // Whatever goes out for the band brings the amplifier level with the record again.
    const bool queued = sendCmdAsync(cmd, p, kBandPayloadBytes);
    // If the command could not be queued, the band stays marked as owed. A later setEQParam call
    // with send set then goes out even when its values equal the record.
    markBand(chn, band, !queued);
}

void FamilyBase::setEQEnabled(int chn, int band, qreal value)
{
    if (!isValidChannel(chn) || !isValidBand(band))
        return;
    const ConstRecordView r = record();
    const bool crossover = band >= ParamRecord::kHighPassBand;
    if (m_traits.eqCommandLines)
        qDebug().noquote() << QStringLiteral("virtual void %1::setEQEnabled(int, int, qreal)")
                                  .arg(QLatin1String(m_traits.context))
                           << chn << band;
    const float on = validBandValue(chn, band, BandOn, float(value));
    // The command carries the whole band, so the fields this call does not change are taken from
    // the record. A crossover band goes out with the fixed crossover gain, whatever gain the
    // record holds for it.
    sendBand(chn, band, on, r.band(chn, band, BandFreq),
             crossover ? ParamRecord::kCrossoverGain : r.band(chn, band, BandGain), r.band(chn, band, BandQ),
             r.band(chn, band, BandMode));
    recordView().setBand(chn, band, BandOn, on);
}

void FamilyBase::setEQMode(int chn, int band, int mode)
{
    if (!isValidChannel(chn) || !isValidBand(band))
        return;
    const ConstRecordView r = record();
    const bool crossover = band >= ParamRecord::kHighPassBand;
    if (m_traits.eqCommandLines)
        qDebug().noquote() << QStringLiteral("virtual void %1::setEQMode(int, int, int)")
                                  .arg(QLatin1String(m_traits.context))
                           << chn << band;
    const float kind = validBandValue(chn, band, BandMode, float(mode));
    // A crossover band keeps its stored on value, while an ordinary band is sent as switched on
    // when its mode is chosen.
    sendBand(chn, band, crossover ? r.band(chn, band, BandOn) : 1.0f, r.band(chn, band, BandFreq),
             r.band(chn, band, BandGain), r.band(chn, band, BandQ), kind);
    recordView().setBand(chn, band, BandMode, kind);
}

bool FamilyBase::setEQParam(int chn, int band, int freq, qreal gain, qreal q, int enabled, bool send)
{
    if (!isValidChannel(chn) || !isValidBand(band))
        return false;
    const ConstRecordView r = record();
    // A bypassed channel refuses changes, because the getters then show the default curve and an
    // edit would alter values the user cannot see. False tells the caller that the record was left
    // as it was.
    if (r.chn(chn, ChnBypass) != 0.0f)
        return false;
    // The comparison allows a tolerance, so the small difference between a double from the views
    // and the float in the record does not count as an edit.
    const bool same = isEqual(freq, r.band(chn, band, BandFreq), kEqTolerance)
                      && isEqual(gain, r.band(chn, band, BandGain), kEqTolerance)
                      && isEqual(q, r.band(chn, band, BandQ), kEqTolerance)
                      && isEqual(enabled, r.band(chn, band, BandOn), kEqTolerance);
    // A band moved without sending (a drag between its sends) still owes the amplifier its
    // values, so the sending call that ends the drag goes out even when nothing changed since.
    if (same && !(send && isBandUnsent(chn, band)))
        return false;
    // All values are brought into range before the send and stored afterwards in the same form, so
    // the record matches the command. During a drag without sending, the record moves too and the
    // band is only marked.
    const float on = validBandValue(chn, band, BandOn, float(enabled));
    const float storedFreq = validBandValue(chn, band, BandFreq, float(freq));
    // The gain argument is ignored for a crossover band: the fixed gain is both sent and stored.
    const float storedGain = band >= ParamRecord::kHighPassBand ? ParamRecord::kCrossoverGain
                                                                 : validBandValue(chn, band, BandGain, float(gain));
    const float storedQ = validBandValue(chn, band, BandQ, float(q));
    if (send)
        sendBand(chn, band, on, storedFreq, storedGain, storedQ, r.band(chn, band, BandMode));
    else
        markBand(chn, band, true);
    RecordView w = recordView();
    w.setBand(chn, band, BandOn, on);
    w.setBand(chn, band, BandFreq, storedFreq);
    w.setBand(chn, band, BandGain, storedGain);
    w.setBand(chn, band, BandQ, storedQ);
    return true;
}

void FamilyBase::setSpeakerType(int chn, int type, int param)
{
    if (!isValidChannel(chn))
        return;
    // Type and parameter are sent and stored as given, without a range check, and an unchanged
    // pair is sent again.
    unsigned char p[kSpeakerPayloadBytes];
    putI32(p, chn);
    putI32(p + 4, type);
    putI32(p + 8, param);
    sendCmdAsync(CmdCode_PARAM_SetSpeakerType, p, kSpeakerPayloadBytes);
    RecordView w = recordView();
    w.setSpeakerType(chn, type);
    w.setSpeakerParam(chn, param);
}

void FamilyBase::setSourceMode(int mode)
{
    if (mode < 0 || mode > 5)
        return;
    unsigned char p[4];
    putI32(p, mode);
    sendCmdAsync(CmdCode_PARAM_SetSource, p, 4);
    // The stored mode also steers later calls: setInputVolume and enableInputs use it to choose
    // the mix words they change, and inputVolume to choose those it reads. A caller must set the
    // mode before it edits the mix of that mode.
    recordView().setTailInt(TailSourceMode, mode);
}

bool FamilyBase::setDefaultScene(int scene)
{
    if (!isValidScene(scene))
        return false;
    unsigned char p[4];
    putI32(p, scene);
    sendCmdAsync(CmdCode_DSP_SetDefaultScene, p, 4);
    recordView().setTailInt(TailDefaultScene, scene);
    // True means that the scene number was accepted. The command is only queued, and its outcome
    // is not part of the result.
    return true;
}

void FamilyBase::setRemoutMs(int ms)
{
    if (ms < 0)
        return;
    unsigned char p[4];
    putI32(p, ms);
    sendCmdAsync(CmdCode_PARAM_SetRemoutMs, p, 4);
    recordView().setTailInt(TailRemoteMs, ms);
}

void FamilyBase::setDspMode(int mode)
{
    if (mode < 0 || mode > 5)
        return;
    unsigned char p[4];
    putI32(p, mode);
    sendCmdAsync(CmdCode_PARAM_SetDspMode, p, 4);
    recordView().setTailInt(TailDspMode, mode);
}

bool FamilyBase::saveParams()
{
    return sendCmdSync(CmdCode_DSP_SaveParam, nullptr, 0);
}

// ---- getters -----------------------------------------------------------------------------------

bool FamilyBase::isParamModified() const
{
    // Compares bytes over the length of the saved copy, so a change beyond recordBytes() does not
    // count as a modification. Setting a value back to exactly what it was clears the modified
    // state again.
    return std::memcmp(m_record.data(), m_saved.data(), m_saved.size()) != 0;
}

QString FamilyBase::manufacturer() const
{
    return m_handle ? m_handle->manufacturer() : QString();
}

QString FamilyBase::product() const
{
    return m_handle ? m_handle->product() : QString();
}

QString FamilyBase::serialNumber() const
{
    return m_handle ? m_handle->serialNumber() : QString();
}

int FamilyBase::productId() const
{
    return m_handle ? m_handle->productId() : 0;
}

bool FamilyBase::isOpen() const
{
    return m_handle && m_handle->isOpen();
}

int FamilyBase::modelId() const
{
    // An open amplifier answers from its record; otherwise the device manager's model is used, and
    // 0 if there is no manager.
    if (isOpen())
        return tailInt(TailModelId);
    const DevManager *m = DevManager::instance();
    return m ? m->productModel() : 0;
}

qreal FamilyBase::masterVolume2() const { return tailFloat(TailMasterVolume2); }
qreal FamilyBase::masterVolume() const { return tailFloat(TailMasterVolume); }
bool FamilyBase::isMasterEnabled2() const { return tailFloat(TailMasterOn2) != 0.0f; }
bool FamilyBase::isMasterEnabled() const { return tailFloat(TailMasterOn) != 0.0f; }

qreal FamilyBase::chnVolume(int chn) const
{
    return isValidChannel(chn) ? record().chn(chn, ChnVolume) : 0.0;
}

qreal FamilyBase::chnDelay(int chn) const
{
    return isValidChannel(chn) ? record().chn(chn, ChnDelay) : 0.0;
}

qreal FamilyBase::chnPhase(int chn) const
{
    return isValidChannel(chn) ? record().chn(chn, ChnPhase) : 0.0;
}

bool FamilyBase::isChnEnabled(int chn) const
{
    return isValidChannel(chn) && record().chn(chn, ChnEnabled) != 0.0f;
}

bool FamilyBase::isEQBypass(int chn) const
{
    return isValidChannel(chn) && record().chn(chn, ChnBypass) != 0.0f;
}

qreal FamilyBase::inputVolumeOfSource(int outChn, int inChn, int source) const
{
    if (!isValidChannel(outChn) || inChn < 0 || source < 0 || source > 5)
        return 0.0;
    // Only with this trait is the input number held to the model's input count. Without it, the
    // number goes on to the record view as it is.
    if (m_traits.boundMixReadsByInputs && inChn >= inputCount())
        return 0.0;
    return record().mixGain(outChn, source, inChn);
}

qreal FamilyBase::inputVolume(int outChn, int inChn) const
{
    return inputVolumeOfSource(outChn, inChn, storedSourceMode());
}

bool FamilyBase::isInputEnabledOfSource(int outChn, int inChn, int source) const
{
    if (!isValidChannel(outChn) || inChn < 0 || source < 0 || source > 5)
        return false;
    if (m_traits.boundMixReadsByInputs && inChn >= inputCount())
        return false;
    return record().mixFlag(outChn, source, inChn) != 0.0f;
}

bool FamilyBase::isInputEnabled(int outChn, int inChn) const
{
    return isInputEnabledOfSource(outChn, inChn, storedSourceMode());
}

qreal FamilyBase::eqGain(int chn, int band) const
{
    if (!isValidChannel(chn) || !isValidBand(band))
        return 0.0;
    // With bypass on, the gain comes from the default record for every band, crossovers included.
    // The other band getters treat the crossover bands differently.
    const bool bypassed = record().chn(chn, ChnBypass) != 0.0f;
    return (bypassed ? defaultRecord() : record()).band(chn, band, BandGain);
}

qreal FamilyBase::eqQ(int chn, int band) const
{
    if (!isValidChannel(chn) || !isValidBand(band))
        return 0.0;
    // Bypass hides the ordinary bands behind their defaults, but a crossover band keeps showing
    // its own Q. The frequency and the mode value follow the same rule.
    const bool fromDefault = band < ParamRecord::kHighPassBand && record().chn(chn, ChnBypass) != 0.0f;
    return (fromDefault ? defaultRecord() : record()).band(chn, band, BandQ);
}

qreal FamilyBase::eqModeValue(int chn, int band) const
{
    if (!isValidChannel(chn) || !isValidBand(band))
        return 0.0;
    const bool fromDefault = band < ParamRecord::kHighPassBand && record().chn(chn, ChnBypass) != 0.0f;
    return (fromDefault ? defaultRecord() : record()).band(chn, band, BandMode);
}

int FamilyBase::eqFreq(int chn, int band) const
{
    if (!isValidChannel(chn) || !isValidBand(band))
        return 0;
    const bool fromDefault = band < ParamRecord::kHighPassBand && record().chn(chn, ChnBypass) != 0.0f;
    return ParamRecord::truncToInt((fromDefault ? defaultRecord() : record()).band(chn, band, BandFreq));
}

int FamilyBase::eqMode(int chn, int band) const
{
    if (!isValidChannel(chn) || !isValidBand(band))
        return 0;
    // Reads the live record even under bypass, unlike eqModeValue, which then gives the default of
    // an ordinary band.
    return ParamRecord::truncToInt(record().band(chn, band, BandMode));
}

qreal FamilyBase::eqEnabled(int chn, int band) const
{
    if (!isValidChannel(chn) || !isValidBand(band))
        return 0.0;
    return record().band(chn, band, BandOn);
}

quint32 FamilyBase::inputMask() const
{
    quint32 mask = 0;
    const ConstRecordView r = record();
    // The third limit of 32 is the width of the mask: an input beyond it has no bit to be reported
    // in.
    const int n = qMin(qMin(inputCount(), layout().tailInputRoom), 32);
    for (int i = 0; i < n; ++i) {
        if (r.inputFlag(i) != 0.0f)
            mask |= bit(i);
    }
    return mask;
}

bool FamilyBase::isInputOn(int in) const
{
    if (in < 0 || in >= inputCount())
        return false;
    return record().inputFlag(in) != 0.0f;
}

QVector<bool> FamilyBase::sceneFlags() const
{
    const quint32 mask = quint32(tailInt(TailSceneMask));
    QVector<bool> flags(kSceneSlots);
    // Bit n of the mask stands for slot n, so a mask of 5 gives true for slots 0 and 2 and false
    // for the other eight.
    for (int n = 0; n < kSceneSlots; ++n)
        flags[n] = (mask & bit(n)) != 0;
    return flags;
}

int FamilyBase::sourceMode() const
{
    const int mode = storedSourceMode();
    // A stored mode outside 0 to 5 is shown as 1. The setters look at the raw stored value instead
    // and refuse to act on it, so nothing is written for a mode the record does not really hold.
    return mode >= 0 && mode <= 5 ? mode : 1;
}

int FamilyBase::dspMode() const { return tailInt(TailDspMode); }
int FamilyBase::remoutMs() const { return tailInt(TailRemoteMs); }

int FamilyBase::speakerType(int chn) const
{
    // The trait decides whether a channel outside the model reads 0 here or is passed to the
    // record view unchecked; speakerParam works alike.
    if (m_traits.speakerGettersTestChannel && !isValidChannel(chn))
        return 0;
    return record().speakerType(chn);
}

int FamilyBase::speakerParam(int chn) const
{
    if (m_traits.speakerGettersTestChannel && !isValidChannel(chn))
        return 0;
    return record().speakerParam(chn);
}

int FamilyBase::defaultScene() const
{
    const int scene = tailInt(TailDefaultScene);
    // An invalid stored number is reported as 0, the same as slot 0. Code that has to tell the two
    // apart must read the tail word, as readDefaultSceneInto does.
    return isValidScene(scene) ? scene : 0;
}

int FamilyBase::currentScene() const
{
    if (!isValidScene(m_currentScene))
        return -1;
    // The remembered number alone is not enough: a whole load sets it from the default scene,
    // which may name an empty slot. Only a slot whose bit is set in the scene mask is reported as
    // current.
    return (quint32(tailInt(TailSceneMask)) & bit(m_currentScene)) ? m_currentScene : -1;
}

QByteArray FamilyBase::dspParamData() const
{
    // The bytes are copied, so the result keeps its values when the record is edited later.
    return QByteArray(reinterpret_cast<const char *>(m_record.data()), layout().recordBytes());
}

qreal FamilyBase::speakerDelay(int chn) const
{
    // Even without the channel test a negative number is refused, and the limit of 16 applies in
    // both cases because the results are indexed directly.
    const bool ok = m_traits.speakerGettersTestChannel ? isValidChannel(chn) : chn >= 0;
    return ok && chn < kSpeakerTestEntries ? m_speakerTest[chn].delay : 0.0;
}

qreal FamilyBase::speakerDistance(int chn) const
{
    const bool ok = m_traits.speakerGettersTestChannel ? isValidChannel(chn) : chn >= 0;
    return ok && chn < kSpeakerTestEntries ? m_speakerTest[chn].distance : 0.0;
}

qreal FamilyBase::speakerPhase(int chn) const
{
    const bool ok = m_traits.speakerGettersTestChannel ? isValidChannel(chn) : chn >= 0;
    return ok && chn < kSpeakerTestEntries ? m_speakerTest[chn].phase : 0.0;
}

// ---- opening and loading -----------------------------------------------------------------------

bool FamilyBase::openFamilyDevice()
{
    // An amplifier that is already open also gives false, so true means that this very call opened
    // one.
    if (m_handle)
        return false;
    if (!openHandle(m_traits.productIds))
        return false;
    // During an upgrade the amplifier comes back in its loader: open it silently, load nothing.
    if (!m_busy)
        userInteraction().closeMessage();
    attachHandle();
    if (!m_busy)
        m_devInfoTimer->start();
    return true;
}

void FamilyBase::initDevice()
{
    openFamilyDevice();
}

bool FamilyBase::canReadRecord(int productIdWanted) const
{
    return !m_busy && !m_upgrading && isOpen() && productId() == productIdWanted;
}

void FamilyBase::requestDspConfigs()
{
    if (!canReadRecord(m_traits.wholeLoadProductId))
        return;
    // An edit on the wire reaches the amplifier first (sent again if its reply was lost), or
    // the record read would show the old value and the user's edit would be gone.
    whenEditsSent([this] {
        // Asked a second time because this may run later, once the edits are through; by then the
        // amplifier may be gone or an upgrade may have begun.
        if (!canReadRecord(m_traits.wholeLoadProductId))
            return;
        endPendingRequests();
        // The load is marked as running before the read is issued, so a timeout can be matched to
        // it through m_loadCmd. If the read is refused at once, the load is ended as failed right
        // here.
        recordLoadStarted(CmdCode_DSP_GetAllParam);
        if (!m_transfer->readData(CmdCode_DSP_GetAllParam, layout().totalBytes(), nullptr, true, m_traits.loadTimeoutMs))
            recordLoadEnded(false);
    });
}

void FamilyBase::setRecordLoaded(bool loaded)
{
    // Without a change there is no signal, so callers may set the state as often as they like.
    if (m_recordLoaded == loaded)
        return;
    m_recordLoaded = loaded;
    emit recordLoadChanged();
}

void FamilyBase::recordLoadStarted(CmdCode cmd)
{
    m_loadCmd = cmd;
    m_recordLoading = true;
    setRecordLoaded(false);
}

void FamilyBase::recordLoadEnded(bool complete)
{
    // Cleared before anything is shown, so that a timeout arriving meanwhile does not report the
    // same failed load a second time.
    m_recordLoading = false;
    if (!complete) {
        setRecordLoaded(false);
        showMessage(QT_TRANSLATE_NOOP("I16O16Param", "Loading failed !"), true);
        return;
    }
    setRecordLoaded(true);
}

void FamilyBase::recordTaken()
{
    m_recordLoading = false;
    // Set directly and not through setRecordLoaded, which would emit its signal at once, before
    // the views have taken the new record. This way the signal also goes out when a record was
    // already loaded.
    m_recordLoaded = true;
    clearUnsentBands();
    onWholeRecordTaken();
    // A receiver of the next signal may delete this object, so the pointer is tested before the
    // object is touched again.
    QPointer<FamilyBase> self(this);
    emit dspParamLoaded();
    // The views show the amplifier's record before its controls take edits again.
    if (self)
        emit recordLoadChanged();
}

void FamilyBase::takeWholeRecord(const UCharBuffer &dat)
{
    // Copies as many bytes as the record holds, so the reply must have exactly totalBytes();
    // onDataRecieved tests that before calling.
    std::memcpy(m_record.data(), dat.constData(), m_record.size());
    makeRecordValid();
    // After a whole load the default scene counts as the current one, even if its slot is empty;
    // currentScene() sorts that case out.
    m_currentScene = tailInt(TailDefaultScene);
    recordTaken();
}

// Every record the program takes in, from a file or from the amplifier, is made valid here, so
// no view shows and no later send or store carries a value the amplifier does not accept.
void FamilyBase::makeRecordValid()
{
    RecordRules::makeValid(recordView(), defaultRecord());
}

void FamilyBase::takeLiveScene(const char *data)
{
    // Replaces the scene part of the live record without sending anything to the amplifier. The
    // caller must have checked that data holds recordBytes(). The saved copy is left alone, so the
    // record can count as modified afterwards.
    std::memcpy(m_record.data(), data, std::size_t(layout().recordBytes()));
    makeRecordValid();
    clearUnsentBands();
    emit dspParamLoaded();
}

void FamilyBase::onDataRecieved(CmdCode cmd, const UCharBuffer &dat)
{
    switch (cmd) {
    case CmdCode_DSP_GetAllParam:
        // A reply of any other length is ignored, and the record keeps its present content.
        if (dat.size() == layout().totalBytes())
            takeWholeRecord(dat);
        break;
    case CmdCode_PARAM_GetMicAmps: {
        if (dat.size() < kMicReplyBytes)
            break;
        // A byte from 0 to 255 becomes a percentage at an even position: a byte of 51 gives 20.0.
        // The 32 amplitudes thus fill every second one of the 64 points.
        for (int k = 0; k < kMicAmps; ++k)
            m_micSpectrum[2 * k] = dat[kMicFirstAmp + k] / 255.0 * 100.0;
        // Each odd point is the mean of its neighbours: 20 and 40 give 30 between them. The loop
        // stops one short because the last odd point has no right neighbour; its index would be
        // 64.
        for (int k = 0; k < kMicAmps - 1; ++k)
            m_micSpectrum[2 * k + 1] = (m_micSpectrum[2 * k] + m_micSpectrum[2 * k + 2]) / 2.0;
        // The last point takes the mean of the two before it. If points 61 and 62 are 30 and 40,
        // point 63 becomes 35.
        m_micSpectrum[kSpectrumPoints - 1] =
            (m_micSpectrum[kSpectrumPoints - 2] + m_micSpectrum[kSpectrumPoints - 3]) / 2.0;
        emit micSpectrumChanged();
        break;
    }
    default:
        break;
    }
}

bool FamilyBase::showCommonProgress(CmdCode cmd, int cur, int total)
{
    // Without a total there is no percentage, and the division below would be by zero.
    if (total <= 0)
        return false;
    // The product is formed in 64 bits, since a 32-bit one would overflow once cur passes about 21
    // million bytes.
    const int percent = int(qint64(cur) * 100 / total);
    switch (cmd) {
    case CmdCode_DSP_GetAllParam:
        showText(ftr(QT_TRANSLATE_NOOP("I16O16Param", "Loading ... %1%")).arg(percent), true);
        emit processChanged(percent);
        if (percent >= 100)
            userInteraction().closeMessageLater(kProgressCloseMs);
        return true;
    case CmdCode_DSP_ReadScene:
        showText(ftr(QT_TRANSLATE_NOOP("I16O16Param", "Reading ... %1%")).arg(percent), true);
        if (percent >= 100)
            userInteraction().closeMessageLater(kProgressCloseMs);
        return true;
    case CmdCode_DSP_WriteScene:
        showText(ftr(QT_TRANSLATE_NOOP("I16O16Param", "Writing ... %1%")).arg(percent), true);
        if (percent >= 100)
            userInteraction().closeMessageLater(kWriteCloseMs);
        return true;
    case CmdCode_AMP_SendApp:
    case CmdCode_AMP_RemoteSendApp: {
        const char *text = cmd == CmdCode_AMP_SendApp
                               ? QT_TRANSLATE_NOOP("I16O16Param", "Sending app ... %1%")
                               : QT_TRANSLATE_NOOP("I16O16Param", "Sending Remote app ... %1%");
        showText(ftr(text).arg(percent), false, ftr(QT_TRANSLATE_NOOP("I16O16Param", "Upgrading")));
        if (percent < 100) {
            // A slow upload is allowed as long as it moves: each progress report below 100 percent
            // gives the watchdog its full time again.
            restartWatchdog();
        } else {
            // The upload is through, so the watchdog rests during the pause that follows;
            // upgradeCheckImage starts it again before its own request.
            m_upgradeTimer->stop();
            userInteraction().closeMessageLater(kUploadCloseMs);
        }
        return true;
    }
    default:
        return false;
    }
}

void FamilyBase::onProgressChanged(CmdCode cmd, int cur, int total)
{
    showCommonProgress(cmd, cur, total);
}

// ---- scenes ------------------------------------------------------------------------------------

bool FamilyBase::operateScene(int op, int scene)
{
    if (!isValidScene(scene))
        return false;
    CmdCode cmd;
    switch (op) {
    case 0: cmd = CmdCode_DSP_SaveScene; break;
    case 1: cmd = CmdCode_DSP_LoadScene; break;
    case 2: cmd = CmdCode_DSP_DeleteScene; break;
    default: return false;
    }
    unsigned char p[4];
    putI32(p, scene);
    // The scene mask and the default scene in the record change only after the command has
    // succeeded, so a failed command leaves them as they were.
    if (!sendCmdSync(cmd, p, 4))
        return false;

    const quint32 mask = quint32(tailInt(TailSceneMask));
    if (op == 0) {
        recordView().setTailInt(TailDefaultScene, scene);
        // Saving into slot 3 with a mask of 5 (slots 0 and 2) gives 13. The saved scene also
        // becomes the default and the current one.
        recordView().setTailUInt(TailSceneMask, mask | bit(scene));
        m_currentScene = scene;
        return true;
    }
    if (op == 1) {
        m_currentScene = scene;
        recordView().setTailInt(TailDefaultScene, scene);
        // The amplifier now plays the recalled scene: the program's record is not its own until
        // the reload that follows every recall has read it.
        setRecordLoaded(false);
        return true;
    }

    const quint32 left = mask & ~bit(scene);
    recordView().setTailUInt(TailSceneMask, left);
    if (m_currentScene == scene)
        m_currentScene = -1;
    // Only the loss of the default scene calls for a successor; deleting any other slot ends here.
    if (tailInt(TailDefaultScene) != scene)
        return true;
    // The default scene went: the nearest stored scene below it, else above it, takes its place.
    int next = -1;
    // Both searches look at the mask after the deletion. With slots 0, 2 and 5 stored, deleting
    // default 2 finds 0; with only 2 and 5 stored, the downward search finds nothing and the
    // upward one finds 5.
    for (int n = scene - 1; n >= 0 && next < 0; --n) {
        if (left & bit(n))
            next = n;
    }
    for (int n = scene + 1; n < kSceneSlots && next < 0; ++n) {
        if (left & bit(n))
            next = n;
    }
    // No stored scene is left to promote. The result is still true, because the deletion itself
    // succeeded; the same holds if a later step of the promotion fails.
    if (next < 0)
        return true;
    // The amplifier gets time after the deletion and again after the new default, before the
    // successor is recalled.
    pause(kPromoteWaitMs);
    if (!setDefaultScene(next))
        return true;
    pause(kPromoteWaitMs);
    // The inner call recalls the scene and returns from its own branch, so the recursion goes no
    // deeper. It marks the record as not loaded, and the delayed load then fetches the values of
    // the promoted scene.
    if (operateScene(1, next))
        QTimer::singleShot(TimeScale::scaled(kPromoteWaitMs), this, &DSPDevice::loadDspConfigs);
    return true;
}

bool FamilyBase::readSceneWhole(char *buf, int len, int scene)
{
    unsigned char p[4];
    putI32(p, scene);
    if (!sendCmdSync(CmdCode_DSP_SelectScene, p, 4)) {
        showMessage(QT_TRANSLATE_NOOP("I16O16Param", "Send request failed !"), true);
        return false;
    }
    // The read command that follows names no slot; it relies on the scene selected just before.
    // Selection and transfer must therefore stay together, with the wait between them.
    pause(kSceneSelectWaitMs);
    if (m_transfer->readData(CmdCode_DSP_ReadScene, len, buf, true, kSceneChunkTimeoutMs))
        return true;
    showMessage(QT_TRANSLATE_NOOP("I16O16Param", "Read data failed !"), true);
    return false;
}

bool FamilyBase::writeSceneWhole(const char *data, int len, int scene)
{
    unsigned char p[4];
    putI32(p, scene);
    if (!sendCmdSync(CmdCode_DSP_SelectScene, p, 4)) {
        showMessage(QT_TRANSLATE_NOOP("I16O16Param", "Send request failed !"), true);
        return false;
    }
    pause(kSceneWriteWaitMs);
    if (!writeBlock(CmdCode_DSP_WriteScene, data, len, kSceneChunkTimeoutMs)) {
        showMessage(QT_TRANSLATE_NOOP("I16O16Param", "Write data failed !"), true);
        return false;
    }
    // The slot is marked as stored only after the whole block went through, so a broken transfer
    // does not show an empty slot as filled.
    recordView().setTailUInt(TailSceneMask, quint32(tailInt(TailSceneMask)) | bit(scene));
    return true;
}

bool FamilyBase::readScene(char *buf, int len, int scene)
{
    const int size = layout().recordBytes();
    // A buffer without room for a whole record is refused rather than filled in part.
    if (!buf || len < size)
        return false;
    // A negative scene means the live record. With no amplifier open, the live record is copied as
    // well but the result is false, so a caller can tell that nothing came from the device.
    if (!isOpen() || scene < 0) {
        // When the buffer is the record itself the copy is skipped, as memcpy must not be given
        // overlapping memory.
        if (buf != reinterpret_cast<const char *>(m_record.data()))
            std::memcpy(buf, m_record.data(), std::size_t(size));
        return isOpen();
    }
    return readStoredScene(buf, len, scene);
}

bool FamilyBase::writeScene(const char *data, int len, int scene)
{
    if (!data || len < layout().recordBytes())
        return false;
    // A negative scene writes to the live record only; it works without an open amplifier and
    // sends nothing.
    if (scene < 0) {
        takeLiveScene(data);
        return true;
    }
    // Refused before the slot is selected, so nothing of the transfer reaches the amplifier.
    if (!isOpen() || !mayWrite(CmdCode_DSP_WriteScene))
        return false;
    // A scene is stored valid whatever it came from: a file, or the live record.
    std::vector<unsigned char> valid(reinterpret_cast<const unsigned char *>(data),
                                     reinterpret_cast<const unsigned char *>(data) + len);
    // The correction is made in a private copy, so the caller's data stays untouched. The copy
    // keeps the full len, which may be longer than a record.
    RecordRules::makeValid(RecordView(layout(), valid.data(), len), defaultRecord());
    return writeStoredScene(reinterpret_cast<const char *>(valid.data()), len, scene);
}

bool FamilyBase::saveCurrentToScene(int scene)
{
    // Works on a copy because writing takes time and the live record may change meanwhile. It also
    // keeps source and target apart if a negative scene leads back into the live record.
    const std::vector<unsigned char> copy(m_record.begin(), m_record.begin() + layout().recordBytes());
    return writeScene(reinterpret_cast<const char *>(copy.data()), int(copy.size()), scene);
}

bool FamilyBase::readDefaultSceneInto()
{
    // Reads the raw tail word and not defaultScene(), which would turn an invalid number into slot
    // 0 and load the wrong scene.
    const int scene = tailInt(TailDefaultScene);
    // Without a stored default scene there is nothing of the amplifier's to read: the record
    // would stay the one from before, which is not this amplifier's.
    if (!isOpen() || !isValidScene(scene))
        return false;
    if (!readScene(reinterpret_cast<char *>(m_record.data()), layout().recordBytes(), scene))
        return false;
    // A saved copy the read has just taken follows the record made valid: a load is no edit.
    const bool savedIsRead = std::memcmp(m_record.data(), m_saved.data(), m_saved.size()) == 0;
    // The comparison with the saved copy has to come before this correction; made afterwards, a
    // corrected value would look like an edit of the user's.
    makeRecordValid();
    if (savedIsRead)
        std::memcpy(m_saved.data(), m_record.data(), m_saved.size());
    recordTaken();
    return true;
}

// ---- factory reset -----------------------------------------------------------------------------

bool FamilyBase::factoryReset()
{
    // Refused before the question: agreeing to a reset that cannot happen would mislead.
    if (isOpen() && !mayWrite(CmdCode_SYS_FactoryReset))
        return false;
    if (!userInteraction().ask(ftr(QT_TRANSLATE_NOOP("I16O16Param",
                                                 "The device will be restored to the factory settings and all "
                                                 "configurations will be erased. Do you want to continue?"))))
        return false;
    if (!sendCmdSync(CmdCode_SYS_FactoryReset, nullptr, 0)) {
        showMessage(QT_TRANSLATE_NOOP("I16O16Param", "Factory reset failed !"), true);
        return false;
    }
    showMessage(QT_TRANSLATE_NOOP("I16O16Param", "Factory reseting, please wait ..."), false);
    // The length of the wait comes from the family's traits. The local record is not changed by
    // the reset, so it keeps the values from before until it is loaded again.
    pause(m_traits.factoryResetWaitMs);
    showMessage(QT_TRANSLATE_NOOP("I16O16Param", "Factory reset success !"), true);
    pause(kFactoryDoneWaitMs);
    return true;
}

// ---- firmware upgrade --------------------------------------------------------------------------

bool FamilyBase::upgradeNameMatches(const QString &fileName, const QString &modelPrefix, quint32 versionWord)
{
    // With no model prefix or no known version there is nothing to compare, so any file name
    // passes.
    if (modelPrefix.isEmpty() || versionWord == quint32(ParamRecord::kNoVersion))
        return true;
    // The minor number is the second-lowest byte of the version word: 0x0C00 gives 12. The major
    // digit is left open, so names with V0.12 up to V9.12 behind the model prefix match.
    const QString minor = QString::number((versionWord >> 8) & 0xffu);
    for (int d = 0; d <= 9; ++d) {
        if (fileName.contains(modelPrefix + QLatin1String("_APP_V") + QString::number(d) + QLatin1Char('.') + minor))
            return true;
    }
    return false;
}

bool FamilyBase::remoteNameMatches(const QString &fileName)
{
    return fileName.startsWith(QLatin1String("Remote")) && fileName.contains(QLatin1String(".bin"));
}

QString FamilyBase::chooseUpgradeFile(const QString &caption, const QString &filter) const
{
    return userInteraction().openFileName(caption, filter);
}

void FamilyBase::restartWatchdog()
{
    // Starting a running timer restarts it, so each call grants the full time from now on.
    m_upgradeTimer->start(TimeScale::scaled(kWatchdogMs));
}

void FamilyBase::endUpgrade()
{
    // Gives the program back after an upgrade whose reset went out. The timed-out flag is cleared
    // as well, so runUpgrade must have chosen its final message before this is called. m_upgrading
    // is not changed here.
    m_busy = false;
    m_upgradeTimedOut = false;
    m_upgradeTimer->stop();
}

bool FamilyBase::runUpgrade(const QByteArray &image, bool remote, bool setUpgradeFlag, bool *resetSent)
{
    *resetSent = false;
    // Here resetSent is still false, which tells the caller that no upgrade state was set and
    // endUpgrade is not needed.
    if (!upgradeReset(remote))
        return false;
    // From here on the amplifier may vanish and return in its loader; the busy flag makes
    // openFamilyDevice open it without closing the progress message or starting the device
    // information timer.
    m_busy = true;
    if (setUpgradeFlag)
        m_upgrading = true;
    m_upgradeTimedOut = false;
    *resetSent = true;
    restartWatchdog();

    QByteArray check;
    quint32 received = 0;
    // The chain stops at the first step that fails. Its order is fixed: the image check fills the
    // record and the received sum, and the finish command sends that same record.
    const bool went = upgradeWaitReady(remote, image.size()) && upgradeSendImage(image, remote)
                      && upgradeCheckImage(image, remote, &check, &received) && upgradeFinish(remote, &check);
    if (went) {
        // The finish command goes whatever the sums say; only a matching sum counts as success.
        const quint32 sum = calcAppCrc(image.constData(), image.size());
        if (received == sum) {
            showMessage(remote ? QT_TRANSLATE_NOOP("I16O16Param", "Remote upgrade success!")
                               : QT_TRANSLATE_NOOP("I16O16Param", "Upgrade success!"),
                        true);
        } else {
            const QString text =
                remote ? ftr(QT_TRANSLATE_NOOP("I16O16Param", "Remote upgrade failed, recived crc(%1), need(%2) !"))
                       : ftr(QT_TRANSLATE_NOOP("I16O16Param", "Upgrade failed, recived crc(%1), need(%2) !"));
            showText(text.arg(qint32(received)).arg(qint32(sum)), true);
        }
        // If the watchdog expired during the last steps, control falls through and the timeout
        // message replaces the one just shown, even when the sums match.
        if (!m_upgradeTimedOut)
            return received == sum;
    }
    // A step failed, or the watchdog expired after one that went through: the amplifier is then
    // in an unknown state, so that is a failure too.
    showMessage(m_upgradeTimedOut
                    ? (remote ? QT_TRANSLATE_NOOP("I16O16Param",
                                                  "Remote upgrade timeout, please re-plug the USB, and then try again!")
                              : QT_TRANSLATE_NOOP("I16O16Param",
                                                  "Upgrade timeout, please re-plug the USB, and then try again!"))
                    : (remote ? QT_TRANSLATE_NOOP("I16O16Param",
                                                  "Remote upgrade failed, please re-plug the USB, and then try again!")
                              : QT_TRANSLATE_NOOP("I16O16Param",
                                                  "Upgrade failed, please re-plug the USB, and then try again!")),
                true);
    return false;
}

bool FamilyBase::upgradeReset(bool remote)
{
    showMessage(remote ? QT_TRANSLATE_NOOP("I16O16Param", "Prepare for remote upgrade ...")
                       : QT_TRANSLATE_NOOP("I16O16Param", "Prepare for upgrade ..."),
                false);
    // Earlier requests are ended before the reset, so none is still waiting for an answer from an
    // amplifier that is restarting.
    endPendingRequests();
    pause(kUpgradeStepWaitMs);

    showMessage(QT_TRANSLATE_NOOP("I16O16Param", "Reset device ..."), remote);
    if (sendCmdSync(remote ? CmdCode_AMP_RemoteReset : CmdCode_AMP_Reset, nullptr, 0))
        return true;
    showMessage(QT_TRANSLATE_NOOP("I16O16Param", "Reset DSP failed !"), true);
    return false;
}

bool FamilyBase::upgradeWaitReady(bool remote, int imageSize)
{
    const char *const waitingText = QT_TRANSLATE_NOOP("I16O16Param", "Waiting device ready to upgrade ...");
    if (remote) {
        pause(kUpgradeStepWaitMs);
        showMessage(waitingText, false);
    } else {
        showMessage(waitingText, false);
        pause(kUpgradeStepWaitMs);
    }

    // The amplifier restarts into its loader and comes back on the bus; poll until it answers or
    // the watchdog gives up on it (a stopped watchdog ends the poll as well).
    bool ready = false;
    const CmdCode readyCmd = remote ? CmdCode_AMP_RemoteGetReady : CmdCode_AMP_GetReady;
    for (;;) {
        unsigned char reply[kReadyReplyBytes] = {};
        if (m_transfer->readData(readyCmd, kReadyReplyBytes, reply, false, kReadyTimeoutMs)) {
            ready = true;
            break;
        }
        // A timeout alone is not enough as a condition: the timer may have been stopped without
        // expiring, or the program may be closing, and the loop would then never end.
        if (m_upgradeTimedOut || !m_upgradeTimer->isActive() || QEventWaiter::isQuitting())
            break;
        if (!pause(kReadyPollPauseMs))
            break;
    }

    const QString sizeText = remote ? ftr(QT_TRANSLATE_NOOP("I16O16Param", "Prepare Remote upgrading, app size:%1 ..."))
                                    : ftr(QT_TRANSLATE_NOOP("I16O16Param", "Prepare upgrading, app size:%1 ..."));
    showText(sizeText.arg(imageSize), false);
    if (!remote)
        pause(kUpgradeStepWaitMs);
    // The watchdog starts anew also when the amplifier did not answer; the caller then ends the
    // upgrade on the false result.
    restartWatchdog();
    return ready;
}

bool FamilyBase::upgradeSendImage(const QByteArray &image, bool remote)
{
    pause(kUpgradeStepWaitMs);
    // Restarted after the pause, so the pause does not use up part of the time for the first
    // chunk. Progress reports keep it going from there.
    restartWatchdog();
    return writeBlock(remote ? CmdCode_AMP_RemoteSendApp : CmdCode_AMP_SendApp, image.constData(), image.size(),
                      kUploadChunkTimeoutMs)
           && !m_upgradeTimedOut;
}

bool FamilyBase::upgradeCheckImage(const QByteArray &image, bool remote, QByteArray *check, quint32 *received)
{
    // The remote unit is asked without the sum and finished with it.
    const quint32 sum = calcAppCrc(image.constData(), image.size());
    *check = UpgradeRecord::build(remote ? UpgradeRecord::kRemoteTag : UpgradeRecord::kAppTag,
                                  quint32(image.size()), remote ? 0u : sum);
    pause(remote ? kRemoteCheckWaitMs : kUpgradeStepWaitMs);
    unsigned char reply[UpgradeRecord::kSize] = {};
    restartWatchdog();
    // The record goes out as the parameter and one of the same size comes back. A differing sum is
    // no failure of this step: the value is only handed on, and runUpgrade compares it after the
    // finish command.
    if (!m_transfer->readDataWithParam(remote ? CmdCode_AMP_RemoteGetCrc : CmdCode_AMP_GetCrc, check->constData(),
                                       UpgradeRecord::kSize, UpgradeRecord::kSize, reply, false, kCheckTimeoutMs))
        return false;
    // The remote record went out with a sum of 0; the real one is put in now because upgradeFinish
    // sends this same buffer.
    if (remote)
        qToLittleEndian<quint32>(sum, reinterpret_cast<unsigned char *>(check->data()) + UpgradeRecord::kSumOffset);
    *received = UpgradeRecord::sumOf(reply, UpgradeRecord::kSize);
    return !m_upgradeTimedOut;
}

bool FamilyBase::upgradeFinish(bool remote, QByteArray *check)
{
    pause(kUpgradeStepWaitMs);
    restartWatchdog();
    return sendCmdSync(remote ? CmdCode_AMP_RemoteUpgradeEnd : CmdCode_AMP_UpgradeEnd, check->data(),
                       UpgradeRecord::kSize)
           && !m_upgradeTimedOut;
}

bool FamilyBase::remoteUpgrade(bool pauseAfter)
{
    const QString path = chooseUpgradeFile(ftr(QT_TRANSLATE_NOOP("I16O16Param", "Select a Remote upgrade file ...")),
                                           QString());
    if (path.isEmpty())
        return false;
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole path is the name.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!remoteNameMatches(name)) {
        showMessage(kUpgradeBadFile, true);
        return false;
    }
    QFile file(path);
    // A file that cannot be opened and an empty one both end as an empty image and get the same
    // message.
    const QByteArray image = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (image.isEmpty()) {
        showText(QStringLiteral("Null package !"), true);
        return false;
    }
    if (!userInteraction().ask(ftr(QT_TRANSLATE_NOOP(
            "I16O16Param", "Remote Device will reboot and enter upgrade process! Do you want continue ?"))))
        return false;
    bool resetSent = false;
    const bool result = runUpgrade(image, true, false, &resetSent);
    // Only an upgrade that got past the reset has set the busy flag and the watchdog, so only then
    // is there something to undo. The long pause comes after the flag is cleared.
    if (resetSent) {
        endUpgrade();
        if (pauseAfter)
            pause(kAfterUpgradeMs);
    }
    return result;
}

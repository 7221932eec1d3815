/*
 * Stands between the user interface and whichever device is current: calls look the device up
 * afresh, read or change it, and report changes by signals. Band edits work on a set of channels,
 * with the selected one kept last in it; gain and Q edits mostly travel as differences, so the
 * channels keep their distance from each other until a limit stops them. When a device's record
 * has been loaded, three delayed reads follow, and they are dropped if that load is no longer
 * valid. Without a device, getters return a neutral value and device setters do nothing, while the
 * selection, the channel set and the EQ type live here and keep working.
 */
#include "datamanager.h"

#include "dspfacts.h"
#include "outputchannel.h"
#include "paramrecord.h"
#include "subinfo.h"
#include "timescale.h"

#include <QDebug>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

constexpr int kHighPassBand = DspFacts::kHighPassBand;
constexpr int kLowPassBand = DspFacts::kLowPassBand;
// setEQGain uses this range in place of gainMin and gainMax for the two crossover bands.
constexpr double kCrossoverGainMin = DspFacts::kCrossoverGainMinDb;
constexpr double kCrossoverGainMax = DspFacts::kCrossoverGainMaxDb;
constexpr double kResetQ = 3.0;
// Both master setters hold the level they are given to this range: 10 becomes 6 and -60 becomes
// -40.
constexpr double kMasterMin = -40.0;
constexpr double kMasterMax = 6.0;

constexpr int kI8O12Family = 0; // DSPDevice::deviceFamily

// All three delays count from the same moment, the end of a load, so the reads start 500 ms apart
// before scaling. doDspParamLoaded sets the timers.
constexpr int kSubInfoDelayMs = 500;
constexpr int kSceneNamesDelayMs = 1000;
constexpr int kModelDelayMs = 1500;

// Set by the constructor and cleared by the destructor, so it can be null both before start-up has
// created the object and after its parent has deleted it.
DataManager *g_instance = nullptr;

// Not cached anywhere in this class, so a switch of device takes effect with the next call. It can
// be null, and callers test for that.
DSPDevice *device() { return DSPDevice::currentDevice(); }

bool isCrossover(int band) { return band == kHighPassBand || band == kLowPassBand; }

// Band values come from the amplifier: a NaN or huge on-value must not reach an int cast.
using ParamRecord::truncToInt;

// Rounds before the cast: 0.6 gives 1 where truncToInt alone gives 0. NaN is caught first, and
// values too large for an int are left to truncToInt.
int roundSaturated(double v) { return std::isnan(v) ? 0 : truncToInt(std::round(v)); }

// A delta that is not a number changes nothing.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

double bounded(double v, double lo, double hi)
{
    // Tested separately because both comparisons below are false for NaN, which would then pass
    // through unchanged. Infinite values need no such care; they end at lo or hi.
    if (std::isnan(v))
        return lo;
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

DataManager *DataManager::createInstance(QObject *parent)
{
    // The new object is not assigned here because its constructor stores itself in g_instance. On
    // a later call the parent argument is ignored.
    if (!g_instance)
        new DataManager(parent);
    return g_instance;
}

DataManager *DataManager::instance() { return g_instance; }

DataManager::DataManager(QObject *parent)
    : QObject(parent)
{
    // Done first, so that code run by the rest of the constructor already gets this object from
    // instance().
    g_instance = this;
    m_channels.reserve(kChannelCount);
    for (int i = 0; i < kChannelCount; ++i)
        m_channels << new OutputChannel(i, this);
    // From here on there is a selection, and it is the only member of the EQ set. No signal is
    // sent; announceSelection can do that once listeners are connected.
    m_selected = m_channels.first();
    m_eqChannels << m_selected;

    // The 8-in/12-out object first, then the 16-in/16-out one; a family object that does not
    // exist yet is left out.
    relay(DSPDevice::device(0));
    relay(DSPDevice::device(1));
}

DataManager::~DataManager()
{
    // Clears the pointer only if it is this object's own, so that instance() gives null and not a
    // dangling pointer.
    if (g_instance == this)
        g_instance = nullptr;
}

// Connects a device for good, whether or not it is the current one, so signals of both family
// objects are passed on. It must run once per device: a second call would double each connection
// and every signal with it. Only dspParamLoaded goes through a slot, because reads have to be
// scheduled after it.
void DataManager::relay(DSPDevice *dev)
{
    if (!dev)
        return;
    connect(dev, &DSPDevice::dspParamLoaded, this, &DataManager::doDspParamLoaded);
    connect(dev, &DSPDevice::micSpectrumChanged, this, &DataManager::micSpectrumChanged);
    connect(dev, &DSPDevice::freqSweepChanged, this, &DataManager::freqSweepChanged);
    connect(dev, &DSPDevice::speakerStateChanged, this, &DataManager::speakerStateChanged);
    connect(dev, &DSPDevice::mixChnLoad, this, &DataManager::mixChnLoad);
    connect(dev, &DSPDevice::connectStateChanged, this, &DataManager::connectStateChanged);
    connect(dev, &DSPDevice::processChanged, this, &DataManager::processChanged);
    connect(dev, &DSPDevice::inputVolChanged, this, &DataManager::inputVolChanged);
    connect(dev, &DSPDevice::dataError, this, &DataManager::dataError);
}

// ---- selection and EQ channel set ----

OutputChannel *DataManager::channel(int index) const
{
    // Null for an index out of range; setEQParam and selectChannel rely on this instead of
    // checking the number themselves.
    return index >= 0 && index < m_channels.size() ? m_channels.at(index) : nullptr;
}

void DataManager::setSelectedChannel(OutputChannel *chn)
{
    // Without a channel there is nothing to select; a null selection would reach every band
    // setter through the EQ set.
    if (!chn || chn == m_selected)
        return;
    // Set before the EQ set is arranged, because setEQChannels puts m_selected last. A listener of
    // selectedChannelChanged still finds the old set; eqChannelChanged follows when the new one is
    // ready.
    m_selected = chn;
    emit selectedChannelChanged(chn);
    // Choosing a member keeps the group, choosing an outsider dissolves it. With the set 0, 1, 2,
    // selecting 1 gives 0, 2, 1, and selecting 5 gives 5 alone.
    if (m_eqChannels.contains(chn)) {
        m_eqChannels.removeOne(chn);
        m_eqChannels.append(chn);
        setEQChannels(m_eqChannels);
    } else {
        setEQChannels({chn});
    }
}

void DataManager::announceSelection()
{
    // Repeats both signals with nothing changed, which setSelectedChannel cannot do, as it returns
    // early for the channel already selected.
    if (!m_selected)
        return;
    emit selectedChannelChanged(m_selected);
    setEQChannels(m_eqChannels);
}

void DataManager::selectChannel(int index)
{
    if (OutputChannel *chn = channel(index))
        setSelectedChannel(chn);
}

void DataManager::setEQChannels(const QList<OutputChannel *> &channels)
{
    // Callers in this class pass m_eqChannels itself. Clearing it would then empty the argument
    // too and lose the set, so the copy is left out and only the order is arranged.
    if (&channels != &m_eqChannels) {
        m_eqChannels.clear();
        for (OutputChannel *chn : channels) {
            if (chn)
                m_eqChannels << chn;
        }
    }
    // The selected channel moves to the end if it is in the set; it is not added if it is missing.
    // Duplicates in the argument are kept.
    if (m_selected && m_eqChannels.removeOne(m_selected))
        m_eqChannels.append(m_selected);
    emit eqChannelChanged();
}

void DataManager::setEQType(int type)
{
    if (type == m_eqType)
        return;
    // Stored before the signal, so that listeners asking for the type get the new one.
    m_eqType = type;
    emit eqTypeChanged();
}

// ---- band setters ----

void DataManager::setEQParam(int chn, int band, int freq, qreal gain, qreal q, int enabled, bool send)
{
    OutputChannel *edited = channel(chn);
    DSPDevice *dev = device();
    // The edited channel must belong to the EQ set; otherwise the call is ignored and no channel
    // changes, not even that one.
    if (!edited || !m_eqChannels.contains(edited) || !dev)
        return;
    // Both differences are taken before the loop, because the loop overwrites the edited channel
    // as well. With channels at 2 and -1 dB, setting the first to 5 gives a difference of 3, and
    // they end at 5 and 2.
    const double gainDelta = finiteOrZero(gain - dev->eqGain(chn, band));
    const double qDelta = finiteOrZero(q - dev->eqQ(chn, band));
    // In this case bands 0 to 30 keep each channel's own frequency and Q, so only the gain and the
    // on-value are taken from the call.
    const bool graphic = m_eqType != 0 && band <= 30;
    // A copy, so the loop stays valid even if a slot reached from the device call changes
    // m_eqChannels. The other band setters do the same.
    const QList<OutputChannel *> set = m_eqChannels;
    for (OutputChannel *k : set) {
        const int id = k->id();
        const double newGain = bounded(dev->eqGain(id, band) + gainDelta, gainMin, gainMax);
        if (graphic) {
            dev->setEQParam(id, band, dev->eqFreq(id, band), newGain, dev->eqQ(id, band), enabled, send);
        } else {
            const double newQ = bounded(dev->eqQ(id, band) + qDelta, qMin, qMax);
            dev->setEQParam(id, band, freq, newGain, newQ, enabled, send);
        }
    }
    emit eqParamChanged();
}

void DataManager::setEQGain(int band, qreal gain)
{
    DSPDevice *dev = device();
    if (m_eqChannels.isEmpty() || !m_selected || !dev)
        return;
    // The selected channel is the reference for the difference, the frequency and the on-value,
    // also when it is not a member of the set.
    const int sel = m_selected->id();
    const double delta = finiteOrZero(gain - dev->eqGain(sel, band));
    // Written to all channels of the set, so a gain change also brings the band to one common
    // frequency.
    const int freq = dev->eqFreq(sel, band);
    const int enabled = roundSaturated(dev->eqEnabled(sel, band));
    const double lo = isCrossover(band) ? kCrossoverGainMin : gainMin;
    const double hi = isCrossover(band) ? kCrossoverGainMax : gainMax;
    const QList<OutputChannel *> set = m_eqChannels;
    for (OutputChannel *k : set) {
        const int id = k->id();
        // A channel stopped by a limit loses its distance. If the limit were 12, channels at 8 and
        // 10 raised by 4 would both end at 12, and lowering by 4 would leave both at 8.
        const double newGain = bounded(dev->eqGain(id, band) + delta, lo, hi);
        dev->setEQParam(id, band, freq, newGain, dev->eqQ(id, band), enabled, true);
    }
    emit eqParamChanged();
}

void DataManager::setEQQ(int band, qreal q)
{
    DSPDevice *dev = device();
    if (m_eqChannels.isEmpty() || !m_selected || !dev)
        return;
    const int sel = m_selected->id();
    const int freq = dev->eqFreq(sel, band);
    // The Q of a crossover filter names its family (BUTTER, BESSEL, LINKWITZ): every channel
    // gets the chosen one, since a delta would turn a mixed set into codes of no family.
    const bool family = isCrossover(band);
    const double delta = finiteOrZero(q - dev->eqQ(sel, band));
    const QList<OutputChannel *> set = m_eqChannels;
    for (OutputChannel *k : set) {
        const int id = k->id();
        // EQ bands move by the difference: when the selected channel goes from 3.0 to 4.0, one at
        // 1.5 goes to 2.5. Either way the result is kept between qMin and qMax.
        const double newQ = bounded(family ? q : dev->eqQ(id, band) + delta, qMin, qMax);
        // Gain and on-value are each channel's own here, while the frequency is the selected
        // channel's.
        dev->setEQParam(id, band, freq, dev->eqGain(id, band), newQ, truncToInt(dev->eqEnabled(id, band)),
                        true);
    }
    emit eqParamChanged();
}

void DataManager::setEQFreq(int band, int freq)
{
    // In graphic mode the 31 EQ frequencies are fixed; the crossovers stay editable.
    if (m_eqType == 1 && band <= 30)
        return;
    DSPDevice *dev = device();
    if (m_eqChannels.isEmpty() || !dev)
        return;
    // Unlike gain and Q, the frequency is absolute: the channels of the set all get the same one,
    // and their former spacing is gone.
    const int f = int(bounded(freq, freqMin, freqMax));
    const QList<OutputChannel *> set = m_eqChannels;
    for (OutputChannel *k : set) {
        const int id = k->id();
        dev->setEQParam(id, band, f, dev->eqGain(id, band), dev->eqQ(id, band), truncToInt(dev->eqEnabled(id, band)),
                        true);
    }
    emit eqParamChanged();
}

void DataManager::setEQEnabled(int band, qreal value)
{
    DSPDevice *dev = device();
    if (m_eqChannels.isEmpty() || !dev)
        return;
    const QList<OutputChannel *> set = m_eqChannels;
    // The value is handed on as a real number, not turned into a bool, since eqEnabled gives back
    // a real number as well.
    for (OutputChannel *k : set)
        dev->setEQEnabled(k->id(), band, value);
    emit eqParamChanged();
}

void DataManager::setEQMode(int band, int mode)
{
    DSPDevice *dev = device();
    if (m_eqChannels.isEmpty() || !m_selected || !dev)
        return;
    qDebug() << "void DataManager::setEQMode(int, int)" << 388 << band << mode;
    const QList<OutputChannel *> set = m_eqChannels;
    for (OutputChannel *k : set)
        dev->setEQMode(k->id(), band, mode);
    emit eqParamChanged();
}

void DataManager::resetEQ()
{
    DSPDevice *dev = device();
    if (m_eqChannels.isEmpty() || !dev)
        return;
    // The table is indexed by band and must hold at least kEqBandCount entries, as operator[] does
    // not check.
    const auto &freqs = ParamRecord::isoBandFrequencies();
    const QList<OutputChannel *> set = m_eqChannels;
    for (OutputChannel *k : set) {
        // Puts each band at its table frequency with 0 dB, Q 3.0 and the on-value 1. Each band is
        // a setEQParam call of its own, so the device gets one per channel and band.
        for (int band = 0; band < kEqBandCount; ++band)
            dev->setEQParam(k->id(), band, int(freqs[std::size_t(band)]), 0.0, kResetQ, 1, true);
    }
    emit eqParamChanged();
}

void DataManager::setEQBypass(int chn, bool bypass)
{
    DSPDevice *dev = device();
    if (!dev)
        return;
    qDebug() << "void DataManager::setEQBypass(int, bool)" << 256 << chn << bypass;
    // Applies to the given channel alone; the EQ set is not consulted, unlike in the band setters.
    dev->setEQBypass(chn, bypass);
    emit eqParamChanged();
}

// ---- band getters ----

qreal DataManager::eqEnabled(int chn, int band) const
{
    const DSPDevice *dev = device();
    return dev ? dev->eqEnabled(chn, band) : 0.0;
}

int DataManager::eqFreq(int chn, int band) const
{
    const DSPDevice *dev = device();
    return dev ? dev->eqFreq(chn, band) : 0;
}

qreal DataManager::eqGain(int chn, int band) const
{
    const DSPDevice *dev = device();
    return dev ? dev->eqGain(chn, band) : 0.0;
}

qreal DataManager::eqQ(int chn, int band) const
{
    const DSPDevice *dev = device();
    return dev ? dev->eqQ(chn, band) : 0.0;
}

int DataManager::eqMode(int chn, int band) const
{
    const DSPDevice *dev = device();
    return dev ? dev->eqMode(chn, band) : 0;
}

bool DataManager::isChnEnabled(int chn) const
{
    const DSPDevice *dev = device();
    return dev && dev->isChnEnabled(chn);
}

// -1 is no valid channel index, so channel() turns it into null.
int DataManager::selectedChannelId() const { return m_selected ? m_selected->id() : -1; }

EqLimits DataManager::eqLimits() const
{
    // Hands out the same limits that the band setters clamp to, so that controls and model agree.
    // The separate gain range of the crossovers is not among them.
    EqLimits limits;
    limits.gainMin = gainMin;
    limits.gainMax = gainMax;
    limits.freqMin = freqMin;
    limits.freqMax = freqMax;
    limits.qMin = qMin;
    limits.qMax = qMax;
    return limits;
}

// ---- load schedule ----

void DataManager::doDspParamLoaded()
{
    // Sent before the timers are set, so directly connected listeners have dealt with the new
    // record before any follow-up read starts.
    emit dspParamLoaded();
    // Each read acts on the device that is current when it fires.
    QTimer::singleShot(TimeScale::scaled(kSubInfoDelayMs), this, &DataManager::startLoadSubInfo);
    QTimer::singleShot(TimeScale::scaled(kSceneNamesDelayMs), this, &DataManager::startLoadSceneNames);
    QTimer::singleShot(TimeScale::scaled(kModelDelayMs), this, &DataManager::startLoadProductModel);
}

namespace {

// The reads that follow a load belong to it: once a re-plug or a reload has overtaken it they
// are left out (that load schedules its own), since the scene-name and model reads end every
// pending request and would abandon the new amplifier's device information or record read,
// leaving the window loading for good.
DSPDevice *deviceStillLoaded()
{
    // A device whose record is not checked counts as none, so the three scheduled reads simply do
    // nothing.
    DSPDevice *dev = device();
    return dev && dev->isRecordChecked() ? dev : nullptr;
}

} // namespace

void DataManager::startLoadSubInfo()
{
    if (DSPDevice *dev = deviceStillLoaded())
        dev->loadSubChnMix();
}

void DataManager::startLoadDevInfo()
{
    // Takes the current device even when its record is not checked, because this read is not one
    // of those scheduled after a load.
    if (DSPDevice *dev = device())
        dev->loadDevInfo();
}

void DataManager::startLoadProductModel()
{
    if (DSPDevice *dev = deviceStillLoaded())
        dev->loadProuctModel();
}

void DataManager::startLoadSceneNames()
{
    if (DSPDevice *dev = deviceStillLoaded())
        dev->loadSceneNames();
}

// ---- channel values with rules of their own ----

void DataManager::setChnVolume(int chn, qreal dB, bool enabled)
{
    DSPDevice *dev = device();
    if (!dev)
        return;
    // Read before the setter overwrites it. The signal is for a changed on-state only; a new level
    // alone sends nothing from here.
    const bool wasEnabled = dev->isChnEnabled(chn);
    dev->setChnVolume(chn, dB, enabled);
    if (wasEnabled != enabled)
        emit outputEnableChanged();
}

void DataManager::setChnDelay(int chn, qreal ms, bool emitDelta)
{
    DSPDevice *dev = device();
    if (!dev)
        return;
    // Has to be fetched before the new delay is stored, or the difference sent below would be
    // lost.
    const qreal old = dev->chnDelay(chn);
    dev->setChnDelay(chn, ms);
    emit chnDelayChanged(chn);
    // The difference is between the requested value and the old one: going from 2.0 to 3.5 ms
    // reports 1.5. With emitDelta false only the channel is announced.
    if (emitDelta)
        emit chnDelayDeltaChanged(chn, ms - old);
}

void DataManager::setChnPhase(int chn, qreal phase)
{
    DSPDevice *dev = device();
    if (!dev)
        return;
    dev->setChnPhase(chn, phase);
    emit chnPhaseChanged(chn);
}

void DataManager::setMasterVolume(qreal dB, bool enabled)
{
    DSPDevice *dev = device();
    if (!dev)
        return;
    // The device takes both masters at once, the second one first: level 2, level 1, on-state 2,
    // on-state 1. The second master's present values are passed back so that they do not change.
    dev->setMasterVolume(dev->masterVolume2(), bounded(dB, kMasterMin, kMasterMax), dev->isMasterEnabled2(), enabled);
}

void DataManager::setMasterVolume2(qreal dB, bool enabled)
{
    DSPDevice *dev = device();
    if (!dev)
        return;
    // The same argument order as in setMasterVolume, here with the first master's values passed
    // back unchanged.
    dev->setMasterVolume2(bounded(dB, kMasterMin, kMasterMax), dev->masterVolume(), enabled, dev->isMasterEnabled());
}

void DataManager::setInputVolume(int outChn, int inChn, qreal dB)
{
    DSPDevice *dev = device();
    if (!dev)
        return;
    qDebug() << "void DataManager::setInputVolume(int, int, qreal)" << 272 << dB;
    dev->setInputVolume(outChn, inChn, dB);
}

void DataManager::setInputVolume(int inChn, qreal dB)
{
    DSPDevice *dev = device();
    // The short form acts on the selected channel only, not on the whole EQ set.
    if (!m_selected || !dev)
        return;
    qDebug() << "void DataManager::setInputVolume(int, qreal)" << 266 << dB;
    dev->setInputVolume(m_selected->id(), inChn, dB);
}

void DataManager::enableInputs(int outChn, quint32 mask)
{
    DSPDevice *dev = device();
    if (!dev)
        return;
    dev->enableInputs(outChn, mask);
    // The signal names the output only; listeners ask isInputEnabled for the single inputs.
    emit inputEnableChanged(outChn);
}

void DataManager::enableSelectedInputs(quint32 mask)
{
    if (m_selected)
        enableInputs(m_selected->id(), mask);
}

void DataManager::setInputOn(int input, bool on)
{
    DSPDevice *dev = device();
    // A negative input names no bit; shifting by it is undefined.
    if (!dev || input < 0)
        return;
    // The remainder keeps the shift below 32, where it is defined. Input 5 gives the value 32;
    // input 33 falls on the same bit as input 1.
    const quint32 bit = quint32(1) << (input % 32);
    // The mask is read, changed in one bit and written back, so the other inputs keep their state.
    // Switching input 1 off in mask 7 leaves 5.
    quint32 mask = dev->inputMask();
    mask = on ? (mask | bit) : (mask & ~bit);
    dev->setInputMask(mask);
}

void DataManager::setSourceMode(int mode)
{
    DSPDevice *dev = device();
    if (!dev)
        return;
    dev->setSourceMode(mode);
    emit sourceChanged();
}

void DataManager::setSubSource(int source)
{
    DSPDevice *dev = device();
    if (!dev)
        return;
    // A negative source becomes a value above 5, which the device refuses.
    dev->setSubSource(uint(source));
    // Sent whether or not the device accepted the source, so listeners have to read the value back
    // through subSource().
    emit subChnChanged();
}

bool DataManager::setDefaultScene(int scene)
{
    DSPDevice *dev = device();
    if (!dev)
        return false;
    const bool ok = dev->setDefaultScene(scene);
    // Sent on failure too, which makes listeners read the state back in either case. The result is
    // kept first, so it can still be returned after the slots have run.
    emit paramStateChanged();
    return ok;
}

bool DataManager::saveScene(int scene)
{
    DSPDevice *dev = device();
    if (!dev)
        return false;
    // The first argument selects the operation: 0 saves, and the two methods below pass 1 to load
    // and 2 to delete. Swapping them would turn one command into another.
    const bool ok = dev->operateScene(0, scene);
    emit paramStateChanged();
    return ok;
}

bool DataManager::loadScene(int scene)
{
    DSPDevice *dev = device();
    if (!dev)
        return false;
    // Only tells the device to load the scene. To see its values in the program, the caller has to
    // run loadDspConfigs afterwards, as the scene flows do.
    const bool ok = dev->operateScene(1, scene);
    emit paramStateChanged();
    return ok;
}

bool DataManager::deleteScene(int scene)
{
    DSPDevice *dev = device();
    if (!dev)
        return false;
    const bool ok = dev->operateScene(2, scene);
    emit paramStateChanged();
    return ok;
}

bool DataManager::writeScene(const char *data, int len, int scene)
{
    // The caller keeps ownership of data, which must hold len bytes; neither is checked here.
    DSPDevice *dev = device();
    if (!dev)
        return false;
    // The device makes the record valid, for a scene slot and for the live record alike.
    const bool ok = dev->writeScene(data, len, scene);
    // Scene -1 is the live record: no stored scene changed.
    if (ok && scene >= 0)
        emit paramStateChanged();
    return ok;
}

bool DataManager::saveCurrentToScene(int scene)
{
    DSPDevice *dev = device();
    if (!dev)
        return false;
    // Like writeScene, and unlike saveScene, this reports a change only after success and only for
    // a real slot number.
    const bool ok = dev->saveCurrentToScene(scene);
    if (ok && scene >= 0)
        emit paramStateChanged();
    return ok;
}

bool DataManager::isDeviceOpen() const
{
    // Asks both family objects instead of the current device, so the answer is true even when the
    // open device is not the current one.
    const DSPDevice *small = DSPDevice::device(0);
    const DSPDevice *large = DSPDevice::device(1);
    return (small && small->isOpen()) || (large && large->isOpen());
}

// ---- plain forwarders ----

qreal DataManager::chnVolume(int chn) const
{
    const DSPDevice *dev = device();
    // 0.0 is also a real volume, so the result does not tell whether there is a device. The same
    // holds for the other getters that fall back to zero.
    return dev ? dev->chnVolume(chn) : 0.0;
}

qreal DataManager::chnDelay(int chn) const
{
    const DSPDevice *dev = device();
    return dev ? dev->chnDelay(chn) : 0.0;
}

qreal DataManager::chnPhase(int chn) const
{
    const DSPDevice *dev = device();
    return dev ? dev->chnPhase(chn) : 0.0;
}

bool DataManager::isEQBypass(int chn) const
{
    const DSPDevice *dev = device();
    return dev && dev->isEQBypass(chn);
}

qreal DataManager::masterVolume() const
{
    const DSPDevice *dev = device();
    return dev ? dev->masterVolume() : 0.0;
}

bool DataManager::isMasterEnabled() const
{
    const DSPDevice *dev = device();
    return dev && dev->isMasterEnabled();
}

qreal DataManager::masterVolume2() const
{
    const DSPDevice *dev = device();
    return dev ? dev->masterVolume2() : 0.0;
}

bool DataManager::isMasterEnabled2() const
{
    const DSPDevice *dev = device();
    return dev && dev->isMasterEnabled2();
}

qreal DataManager::inputVolume(int outChn, int inChn) const
{
    const DSPDevice *dev = device();
    return dev ? dev->inputVolume(outChn, inChn) : 0.0;
}

bool DataManager::isInputEnabled(int outChn, int inChn) const
{
    const DSPDevice *dev = device();
    return dev && dev->isInputEnabled(outChn, inChn);
}

qreal DataManager::inputVolumeOfSource(int outChn, int inChn, int source) const
{
    const DSPDevice *dev = device();
    return dev ? dev->inputVolumeOfSource(outChn, inChn, source) : 0.0;
}

bool DataManager::isInputEnabledOfSource(int outChn, int inChn, int source) const
{
    const DSPDevice *dev = device();
    return dev && dev->isInputEnabledOfSource(outChn, inChn, source);
}

qreal DataManager::selectedInputVolume(int inChn) const
{
    const DSPDevice *dev = device();
    // The condition covers both pointers, since && binds more tightly than the question mark.
    // m_selected is therefore not used when it is null.
    return dev && m_selected ? dev->inputVolume(m_selected->id(), inChn) : 0.0;
}

bool DataManager::isSelectedInputEnabled(int inChn) const
{
    const DSPDevice *dev = device();
    return dev && m_selected && dev->isInputEnabled(m_selected->id(), inChn);
}

bool DataManager::isInputOn(int input) const
{
    const DSPDevice *dev = device();
    return dev && dev->isInputOn(input);
}

int DataManager::sourceMode() const
{
    const DSPDevice *dev = device();
    return dev ? dev->sourceMode() : 0;
}

int DataManager::speakerType(int chn) const
{
    const DSPDevice *dev = device();
    return dev ? dev->speakerType(chn) : 0;
}

int DataManager::speakerParam(int chn) const
{
    const DSPDevice *dev = device();
    return dev ? dev->speakerParam(chn) : 0;
}

int DataManager::defaultScene() const
{
    const DSPDevice *dev = device();
    // The fallback 0 is a valid scene index, so it cannot be used to detect a missing device;
    // currentScene falls back to -1, which can.
    return dev ? dev->defaultScene() : 0;
}

int DataManager::currentScene() const
{
    const DSPDevice *dev = device();
    return dev ? dev->currentScene() : -1;
}

QVector<bool> DataManager::sceneFlags() const
{
    const DSPDevice *dev = device();
    // The fallback has ten entries as well, so a caller may index scenes 0 to 9 without asking for
    // a device first.
    return dev ? dev->sceneFlags() : QVector<bool>(10, false);
}

bool DataManager::readScene(char *buf, int len, int scene)
{
    DSPDevice *dev = device();
    // buf belongs to the caller and must have room for len bytes. False stands for a missing
    // device as well as for a failed read.
    return dev && dev->readScene(buf, len, scene);
}

void DataManager::setSceneName(int scene, const QString &name)
{
    // A negative scene becomes a value above 9, which the device refuses.
    if (DSPDevice *dev = device())
        dev->setSceneName(uint(scene), name);
}

QString DataManager::sceneName(int scene) const
{
    const DSPDevice *dev = device();
    return dev ? dev->sceneName(scene) : QString();
}

QStringList DataManager::sceneNames() const
{
    const DSPDevice *dev = device();
    return dev ? dev->sceneNames() : QStringList();
}

bool DataManager::factoryReset()
{
    DSPDevice *dev = device();
    // False means either no device or a reset the device turned down; the two firmware calls below
    // answer the same way.
    return dev && dev->factoryReset();
}

bool DataManager::firmwareUpgrde()
{
    DSPDevice *dev = device();
    return dev && dev->firmwareUpgrde();
}

bool DataManager::remoteFirmwareUpgrde()
{
    DSPDevice *dev = device();
    return dev && dev->remoteFirmwareUpgrde();
}

void DataManager::loadDspConfigs()
{
    // Gives no result: success is announced later by dspParamLoaded, and without a device nothing
    // follows at all. Whoever waits for the end needs a limit of their own.
    if (DSPDevice *dev = device())
        dev->loadDspConfigs();
}

void DataManager::setRemoutMs(int ms)
{
    if (DSPDevice *dev = device())
        dev->setRemoutMs(ms);
}

int DataManager::remoutMs() const
{
    const DSPDevice *dev = device();
    return dev ? dev->remoutMs() : 0;
}

void DataManager::setSubGain(float gain)
{
    if (DSPDevice *dev = device())
        dev->setSubGain(gain);
}

int DataManager::subSource() const
{
    const DSPDevice *dev = device();
    return dev ? dev->subSource() : 0;
}

float DataManager::subGain() const
{
    const DSPDevice *dev = device();
    // Sub and noise gate values are words of the same block in the device, picked by SubInfo
    // index. A wrong index would give another setting's value, not an error.
    return dev ? dev->subInfoFloat(SubInfo::WordSubGain) : 0.0f;
}

bool DataManager::isSubEnabled() const
{
    const DSPDevice *dev = device();
    return dev && dev->isSubEnabled();
}

void DataManager::setNoiseGateEnabled(bool on)
{
    if (DSPDevice *dev = device())
        dev->setNoiseGateEnabled(on);
}

void DataManager::setNoiseThreshold(float dB)
{
    if (DSPDevice *dev = device())
        dev->setNoiseThreshold(dB);
}

void DataManager::setNoiseDelayMs(float ms)
{
    if (DSPDevice *dev = device())
        dev->setNoiseDelayMs(ms);
}

bool DataManager::isNoiseGateEnabled() const
{
    const DSPDevice *dev = device();
    return dev && dev->isNoiseGateEnabled();
}

float DataManager::noiseThreshold() const
{
    const DSPDevice *dev = device();
    return dev ? dev->subInfoFloat(SubInfo::WordGateThreshold) : 0.0f;
}

float DataManager::noiseDelayMs() const
{
    const DSPDevice *dev = device();
    return dev ? dev->subInfoFloat(SubInfo::WordGateDelay) : 0.0f;
}

void DataManager::setSubParam3(float value)
{
    if (DSPDevice *dev = device())
        dev->setSubParam3(value);
}

void DataManager::setSubParam4(float value)
{
    if (DSPDevice *dev = device())
        dev->setSubParam4(value);
}

void DataManager::setSubParam5(float value)
{
    if (DSPDevice *dev = device())
        dev->setSubParam5(value);
}

void DataManager::setNoiseParam3(float value)
{
    if (DSPDevice *dev = device())
        dev->setNoiseParam3(value);
}

float DataManager::subParam3() const
{
    const DSPDevice *dev = device();
    // The getter picks its word by index while setSubParam3 goes through a device method of its
    // own, so the two have to be kept in step by hand. The same goes for the three pairs that
    // follow.
    return dev ? dev->subInfoFloat(SubInfo::WordSubParam3) : 0.0f;
}

float DataManager::subParam4() const
{
    const DSPDevice *dev = device();
    return dev ? dev->subInfoFloat(SubInfo::WordSubParam4) : 0.0f;
}

float DataManager::subParam5() const
{
    const DSPDevice *dev = device();
    return dev ? dev->subInfoFloat(SubInfo::WordSubParam5) : 0.0f;
}

float DataManager::noiseParam3() const
{
    const DSPDevice *dev = device();
    return dev ? dev->subInfoFloat(SubInfo::WordGateParam3) : 0.0f;
}

void DataManager::setDspMode(int mode)
{
    if (DSPDevice *dev = device())
        dev->setDspMode(mode);
}

int DataManager::dspMode() const
{
    const DSPDevice *dev = device();
    return dev ? dev->dspMode() : 0;
}

QString DataManager::versionText() const
{
    const DSPDevice *dev = device();
    return dev ? dev->versionText() : QString();
}

QByteArray DataManager::dspParamData() const
{
    const DSPDevice *dev = device();
    // An empty array stands for no device; a caller can compare the length with the expected
    // record size before using it.
    return dev ? dev->dspParamData() : QByteArray();
}

int DataManager::dspParamSize() const
{
    const DSPDevice *dev = device();
    return dev ? dev->dspParamSize() : 0;
}

void DataManager::startFreqSweep(int chn)
{
    if (DSPDevice *dev = device())
        dev->startFreqSweep(chn);
}

bool DataManager::testDelayAndPhase(qreal value)
{
    DSPDevice *dev = device();
    return dev && dev->testDelayAndPhase(value);
}

void DataManager::startReadMicAmps()
{
    if (DSPDevice *dev = device())
        dev->startReadMicAmps();
}

void DataManager::stopReadMicAmps()
{
    if (DSPDevice *dev = device())
        dev->stopReadMicAmps();
}

QVector<double> DataManager::micSpectrum() const
{
    constexpr int kSpectrumSize = 64;
    const DSPDevice *dev = device();
    // There are always 64 values, all zero while there is no device or no spectrum. The result is
    // a copy, so later readings do not change it; the device's array must hold at least 64 values.
    QVector<double> values(kSpectrumSize, 0.0);
    if (dev && dev->micSpectrum())
        std::copy(dev->micSpectrum(), dev->micSpectrum() + kSpectrumSize, values.begin());
    return values;
}

SweepCurve DataManager::sweepCurve(int chn) const
{
    const DSPDevice *dev = device();
    // The channel is checked here before the device is asked, and a default-constructed curve is
    // returned for a number out of range.
    return dev && chn >= 0 && chn < kChannelCount ? dev->sweepCurve(chn) : SweepCurve();
}

qreal DataManager::speakerDelay(int chn) const
{
    const DSPDevice *dev = device();
    // Delay, distance and phase are fields of the same test result. The range check has to come
    // before the call, because a field is taken from its result at once.
    return dev && chn >= 0 && chn < kChannelCount ? dev->speakerTestResult(chn).delay : 0.0;
}

qreal DataManager::speakerDistance(int chn) const
{
    const DSPDevice *dev = device();
    return dev && chn >= 0 && chn < kChannelCount ? dev->speakerTestResult(chn).distance : 0.0;
}

qreal DataManager::speakerPhase(int chn) const
{
    const DSPDevice *dev = device();
    return dev && chn >= 0 && chn < kChannelCount ? dev->speakerTestResult(chn).phase : 0.0;
}

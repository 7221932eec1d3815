// Speaker types with their default crossovers, the quick factory presets and the output reset.

#include "datamanager.h"

#include "commontools.h"
#include "delayunitconver.h"
#include "dspfacts.h"

namespace {

constexpr int kHighPassBand = DspFacts::kHighPassBand;
constexpr int kLowPassBand = DspFacts::kLowPassBand;
// Passed as the gain of both crossover bands by writeFilter, whether the filter is switched on or
// off.
constexpr double kFilterGain = -3.0;
// 1/√2, the Q of a second-order Butterworth section.
constexpr double kButterQ = 0.70710677;
// The slope code travels in the `enabled` argument of setEQParam, so that argument is more than a
// yes/no here: 4 switches the filter on with its slope, 0 switches it off.
constexpr int kSlopeOn = 4; // 24 dB/oct
constexpr int kSlopeOff = 0;

// One row of a quick layout. The fields are filled by position in the tables below, so their order
// must not change.
struct PresetChannel {
    int chn;
    int highPassHz;
    int lowPassHz;
    int speakerType;
};

// The three quick layouts; channels not listed are left alone.
const QVector<QVector<PresetChannel>> &presetLayouts()
{
    // Built once, on the first call. The position of a layout in the list is the number
    // applyQuickPreset takes. For example, {2, 150, 4000, 7} sets channel 2 to pass 150 to 4000 Hz
    // and gives it type 7, "FL WF".
    static const QVector<QVector<PresetChannel>> layouts{
        // Front and rear full range plus subwoofer.
        {{0, 120, 20000, 1}, {1, 120, 20000, 2}, {2, 120, 20000, 9}, {3, 120, 20000, 10}, {4, 20, 120, 17},
         {5, 20, 120, 18}},
        // Two-way front plus subwoofer.
        {{0, 4000, 20000, 3}, {1, 4000, 20000, 4}, {2, 150, 4000, 7}, {3, 150, 4000, 8}, {4, 20, 150, 17},
         {5, 20, 150, 18}},
        // Three-way front plus subwoofer.
        {{0, 4000, 20000, 3}, {1, 4000, 20000, 4}, {2, 800, 4000, 5}, {3, 800, 4000, 6}, {4, 150, 800, 7},
         {5, 150, 800, 8}, {6, 20, 150, 17}, {7, 20, 150, 18}},
    };
    return layouts;
}

// Indexed by speaker type, so the order is fixed. The macro only marks the text for translation;
// tr() looks it up at each call, under the same "DataManager" context.
const char *const kShortNames[] = {
    QT_TRANSLATE_NOOP("DataManager", "NULL"),        QT_TRANSLATE_NOOP("DataManager", "FL FULL"),
    QT_TRANSLATE_NOOP("DataManager", "FR FULL"),     QT_TRANSLATE_NOOP("DataManager", "FL TW"),
    QT_TRANSLATE_NOOP("DataManager", "FR TW"),       QT_TRANSLATE_NOOP("DataManager", "FL MR"),
    QT_TRANSLATE_NOOP("DataManager", "FR MR"),       QT_TRANSLATE_NOOP("DataManager", "FL WF"),
    QT_TRANSLATE_NOOP("DataManager", "FR WF"),       QT_TRANSLATE_NOOP("DataManager", "RL FULL"),
    QT_TRANSLATE_NOOP("DataManager", "RR FULL"),     QT_TRANSLATE_NOOP("DataManager", "RL TW"),
    QT_TRANSLATE_NOOP("DataManager", "RR TW"),       QT_TRANSLATE_NOOP("DataManager", "RL MR"),
    QT_TRANSLATE_NOOP("DataManager", "RR MR"),       QT_TRANSLATE_NOOP("DataManager", "RL WF"),
    QT_TRANSLATE_NOOP("DataManager", "RR WF"),       QT_TRANSLATE_NOOP("DataManager", "SUB1"),
    QT_TRANSLATE_NOOP("DataManager", "SUB2"),        QT_TRANSLATE_NOOP("DataManager", "CENTER FULL"),
    QT_TRANSLATE_NOOP("DataManager", "CENTER TW"),   QT_TRANSLATE_NOOP("DataManager", "CENTER MR"),
    QT_TRANSLATE_NOOP("DataManager", "CENTER WF"),   QT_TRANSLATE_NOOP("DataManager", "ROUND L"),
    QT_TRANSLATE_NOOP("DataManager", "ROUND R"),
};
constexpr int kShortNameCount = int(sizeof(kShortNames) / sizeof(kShortNames[0]));
// Catches an added or dropped entry, but not two entries that were swapped.
static_assert(kShortNameCount == 25, "short names of types 0..24");

// Long names of types 19..28; 1..18 share the short names.
const char *const kLongNames[] = {
    QT_TRANSLATE_NOOP("DataManager", "Front Center FULL"), QT_TRANSLATE_NOOP("DataManager", "Front Center TW"),
    QT_TRANSLATE_NOOP("DataManager", "Front Center MR"),   QT_TRANSLATE_NOOP("DataManager", "Front Center WF"),
    QT_TRANSLATE_NOOP("DataManager", "Round L"),           QT_TRANSLATE_NOOP("DataManager", "Round R"),
    QT_TRANSLATE_NOOP("DataManager", "D-Pillar L"),        QT_TRANSLATE_NOOP("DataManager", "D-Pillar R"),
    QT_TRANSLATE_NOOP("DataManager", "SUB3"),              QT_TRANSLATE_NOOP("DataManager", "SUB4"),
};
// Type 19 is entry 0 of kLongNames and type 28 is entry 9. No assert ties these two constants to
// the table, so change them together with it.
constexpr int kFirstLongName = 19;
constexpr int kLastSpeakerType = 28;

} // namespace

// Sends no signal, so callers announce the change themselves once their writes are done. The
// device must not be null. The frequency is written even when the filter is off.
void DataManager::writeFilter(DSPDevice *dev, int chn, int band, int freq, bool on)
{
    dev->setEQParam(chn, band, freq, kFilterGain, kButterQ, on ? kSlopeOn : kSlopeOff, true);
}

void DataManager::setSpeakerType(int chn, int type, int param)
{
    // The channel is checked here because setSpeakerTypeAndFilters checks only the device.
    if (chn < 0 || chn >= kChannelCount)
        return;
    setSpeakerTypeAndFilters(chn, type, param);
}

void DataManager::setSpeakerTypeAndFilters(int chn, int type, int param)
{
    DSPDevice *dev = DSPDevice::currentDevice();
    if (!dev)
        return;
    dev->setSpeakerType(chn, type, param);
    // Entry 0 of the range becomes the high-pass frequency and entry 3 the low-pass. value()
    // yields 0 instead of failing if the list is shorter.
    const QVector<int> range = speakerFreqRange(type);
    // Pass type 0 turns on the high-pass alone, 1 the low-pass alone and 2 both; with any other
    // value both filters are written as off.
    const int pass = speakerPassType(type);
    writeFilter(dev, chn, kHighPassBand, range.value(0), pass == 0 || pass == 2);
    writeFilter(dev, chn, kLowPassBand, range.value(3), pass == 1 || pass == 2);
    emit speakerTypeChanged();
    emit eqParamChanged();
}

// Leaves both crossover filters as they are and stores 0 as the type's parameter.
void DataManager::setSpeakerTypeOnly(int chn, int type)
{
    DSPDevice *dev = DSPDevice::currentDevice();
    if (chn < 0 || chn >= kChannelCount || !dev)
        return;
    dev->setSpeakerType(chn, type, 0);
    emit speakerTypeChanged();
}

void DataManager::applyQuickPreset(int layout)
{
    DSPDevice *dev = DSPDevice::currentDevice();
    const QVector<QVector<PresetChannel>> &layouts = presetLayouts();
    // Without a device, or with a layout outside 0..2, nothing is written.
    if (dev && layout >= 0 && layout < layouts.size()) {
        const QVector<PresetChannel> &channels = layouts.at(layout);
        // Clear the types of the whole layout first, then set its filters, then its types.
        for (const PresetChannel &c : channels)
            dev->setSpeakerType(c.chn, 0, 0);
        // Both filters are switched on for every listed channel, even where one edge is at 20 or
        // 20000 Hz.
        for (const PresetChannel &c : channels) {
            writeFilter(dev, c.chn, kHighPassBand, c.highPassHz, true);
            writeFilter(dev, c.chn, kLowPassBand, c.lowPassHz, true);
        }
        for (const PresetChannel &c : channels)
            dev->setSpeakerType(c.chn, c.speakerType, 0);
    }
    emit speakerTypeChanged();
}

void DataManager::resetAllOutputs()
{
    // These converters are shared, one per output channel, so indexing by channel stays in range.
    const QList<delayUnitConver *> &converters = delayUnitConver::converters();
    for (int chn = 0; chn < kChannelCount; ++chn) {
        // The unit shown stays; only the delay goes back to 0.
        converters.at(chn)->setMs(0.0);
        setChnDelay(chn, 0.0, true);
        setChnPhase(chn, 0.0);
        setChnVolume(chn, 0.0, true);
        // Type 0 also rewrites both crossover filters, and with a device present its two signals
        // go out for each channel before allReseted.
        setSpeakerTypeAndFilters(chn, 0, 0);
    }
    emit allReseted();
}

QString DataManager::speakerTypeName(int type)
{
    // Type 18 still uses the short table, type 19 gives "Front Center FULL", and 0, negative types
    // or those above 28 fall through to entry 0.
    if (type >= 1 && type < kFirstLongName)
        return tr(kShortNames[type]);
    if (type >= kFirstLongName && type <= kLastSpeakerType)
        return tr(kLongNames[type - kFirstLongName]);
    return tr(kShortNames[0]);
}

QStringList DataManager::speakerShortNames()
{
    // The position in the returned list equals the type number, with type 0 included.
    QStringList names;
    for (const char *name : kShortNames)
        names << tr(name);
    return names;
}

QString DataManager::speakerShortName(int chn) const
{
    // The type comes from the device and may lie outside the table: 24 gives "ROUND R", while -1
    // or 25 gives entry 0.
    const int type = speakerType(chn);
    return tr(kShortNames[type >= 0 && type < kShortNameCount ? type : 0]);
}

/*
 * Reads and writes the words of a parameter record through bounds-checked views, turns its floats
 * into ints, and fills records with their starting values. A layout accessor turns an index into a
 * byte offset, hasRoom() tests that offset, and only then does a getter or setter touch the buffer
 * in little-endian order. An index outside the record and a short buffer thus meet the same check.
 * buildInitialRecord() relies on this: it ignores the setters' results, so a short buffer simply
 * receives the fields that fit.
 */
#include "paramrecord.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr float kEqBandQ = 3.0f;
constexpr float kHighPassFreq = 20.0f;
constexpr float kLowPassFreq = 20000.0f;
constexpr float kHighPassMode = 3.0f;
constexpr float kLowPassMode = 4.0f;
constexpr float kMixOffDb = -40.0f;
constexpr float kPairOnDb = -15.0f;
constexpr int kBandBytes = BandFieldCount * ParamRecord::kWordBytes;

// Writes one word of a band area when the area still holds it.
void putBandWord(unsigned char *band0, int len, int band, int field, float value)
{
    // Band 31, BandFreq gives (31 * 5 + 1) * 4 = 624, so the area must hold 628 bytes. A word that
    // fits only in part is skipped whole.
    const int offset = (band * BandFieldCount + field) * ParamRecord::kWordBytes;
    if (offset + ParamRecord::kWordBytes <= len)
        qToLittleEndian<float>(value, band0 + offset);
}

} // namespace

// The view owns nothing: layout and buffer must outlive it. Null data gets size 0, so every later
// room check for a word fails before the pointer is used.
ConstRecordView::ConstRecordView(const RecordLayout &layout, const void *data, int size)
    : m_layout(&layout),
      m_data(static_cast<const unsigned char *>(data)),
      m_size(data ? qBound(0, size, layout.totalBytes()) : 0)
{
}

bool ConstRecordView::hasRoom(int offset, int bytes) const
{
    // kNoRoom is negative and fails the first test. Subtracting from m_size, rather than adding to
    // offset, keeps a huge offset from overflowing.
    return offset >= 0 && bytes >= 0 && offset <= m_size - bytes;
}

float ConstRecordView::floatAt(int offset) const
{
    return hasRoom(offset) ? qFromLittleEndian<float>(m_data + offset) : 0.0f;
}

qint32 ConstRecordView::intAt(int offset) const
{
    return hasRoom(offset) ? qFromLittleEndian<qint32>(m_data + offset) : 0;
}

quint32 ConstRecordView::uintAt(int offset) const
{
    return hasRoom(offset) ? qFromLittleEndian<quint32>(m_data + offset) : 0u;
}

RecordView::RecordView(const RecordLayout &layout, void *data, int size)
    : ConstRecordView(layout, data, size), m_mutable(static_cast<unsigned char *>(data))
{
}

void RecordView::clear()
{
    // Size is 0 for null data, so memset never receives a null pointer.
    if (m_size > 0)
        std::memset(m_mutable, 0, std::size_t(m_size));
}

bool RecordView::setFloatAt(int offset, float value)
{
    if (!hasRoom(offset))
        return false;
    qToLittleEndian<float>(value, m_mutable + offset);
    return true;
}

bool RecordView::setIntAt(int offset, qint32 value)
{
    if (!hasRoom(offset))
        return false;
    qToLittleEndian<qint32>(value, m_mutable + offset);
    return true;
}

bool RecordView::setUIntAt(int offset, quint32 value)
{
    if (!hasRoom(offset))
        return false;
    qToLittleEndian<quint32>(value, m_mutable + offset);
    return true;
}

namespace ParamRecord {

int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Converting an out-of-range double to int is undefined, hence the limits before the cast.
    // They sit one past the int range because 2147483647.5 still truncates to a valid int.
    if (value >= 2147483648.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483649.0)
        return std::numeric_limits<int>::min();
    return int(value);
}

int roundHalfUpToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // value - floor(value) is exact, so a half is recognised as one (floor(v + 0.5) is not).
    double r = std::floor(value);
    // For -2.5 the floor is -3 and the difference 0.5, giving -2. An infinity yields NaN here,
    // fails the test and is saturated by truncToInt().
    if (value - r >= 0.5)
        r += 1.0;
    return truncToInt(r);
}

const std::array<float, kEqBandCount> &isoBandFrequencies()
{
    static const std::array<float, kEqBandCount> freqs = {
        20,   25,   31,   40,   50,   63,   80,   100,  125,   160,   200,
        250,  315,  400,  500,  630,  800,  1000, 1250, 1600,  2000,  2500,
        3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    return freqs;
}

void initEqBands(void *band0, int len)
{
    if (!band0 || len <= 0)
        return;
    auto *bands = static_cast<unsigned char *>(band0);
    const auto &freqs = isoBandFrequencies();
    for (int b = 0; b < kEqBandCount; ++b) {
        putBandWord(bands, len, b, BandOn, 1.0f);
        putBandWord(bands, len, b, BandFreq, freqs[std::size_t(b)]);
        putBandWord(bands, len, b, BandGain, 0.0f);
        putBandWord(bands, len, b, BandQ, kEqBandQ);
    }
    const float crossoverFreq[] = {kHighPassFreq, kLowPassFreq};
    for (int b = kHighPassBand; b <= kLowPassBand; ++b) {
        putBandWord(bands, len, b, BandOn, 1.0f);
        // The index relies on the low-pass band directly following the high-pass band.
        putBandWord(bands, len, b, BandFreq, crossoverFreq[b - kHighPassBand]);
        putBandWord(bands, len, b, BandGain, 0.0f);
        putBandWord(bands, len, b, BandQ, kDefaultQ);
        putBandWord(bands, len, b, BandMode, 0.0f);
    }
}

void initEqBands(RecordView record, int chn)
{
    const int start = record.layout().bandOffset(chn, 0, BandOn);
    if (!record.hasRoom(start))
        return;
    // Stops at the end of this channel's band area or of the buffer, whichever comes first.
    const int room = qMin(kBandCount * kBandBytes, record.size() - start);
    initEqBands(record.data() + start, room);
}

void buildInitialRecord(RecordView record)
{
    const RecordLayout &l = record.layout();
    record.clear();
    for (int c = 0; c < l.channels; ++c) {
        record.setChn(c, ChnEnabled, 1.0f);
        for (int mode = 0; mode < kFirstPairMode; ++mode) {
            // With 8 initial inputs and 12 channels, channels 8 to 11 get no input switched on;
            // the words of inputs 8 to 13 keep the zeros from clear().
            for (int i = 0; i < l.initialMixInputs; ++i) {
                record.setMixGain(c, mode, i, i == c ? 0.0f : kMixOffDb);
                record.setMixFlag(c, mode, i, i == c ? 1.0f : 0.0f);
            }
        }
        // Even channels take the left input of each pair, odd ones the right: channel 0 gets -15
        // dB left and -40 dB right.
        const bool left = c % 2 == 0;
        for (int mode = kFirstPairMode; mode < kMixModeCount; ++mode) {
            record.setPair(c, mode, PairGainLeft, left ? kPairOnDb : kMixOffDb);
            record.setPair(c, mode, PairGainRight, left ? kMixOffDb : kPairOnDb);
            record.setPair(c, mode, PairFlagLeft, left ? 1.0f : 0.0f);
            record.setPair(c, mode, PairFlagRight, left ? 0.0f : 1.0f);
        }
        // Must precede the loop below, which replaces the slope index, gain and mode this call
        // gives the two crossover bands. The mode words of the EQ bands stay 0 from clear().
        initEqBands(record, c);
        for (int b = kHighPassBand; b <= kLowPassBand; ++b) {
            record.setBand(c, b, BandOn, 0.0f);
            record.setBand(c, b, BandGain, kCrossoverGain);
            record.setBand(c, b, BandMode, b == kHighPassBand ? kHighPassMode : kLowPassMode);
        }
    }
    record.setTailFloat(TailMasterOn2, 1.0f);
    record.setTailFloat(TailMasterOn, 1.0f);
    record.setTailInt(TailVersion, kNoVersion);
    // Written unsigned because an id such as 0xcc00b101 exceeds the qint32 range.
    record.setTailUInt(TailModelId, l.initialModelId);
}

} // namespace ParamRecord

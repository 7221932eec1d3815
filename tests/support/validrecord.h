#pragma once

// Parameter records for tests, laid out with the simulated amplifier's own description of the
// record (not the program's): one whose every field holds a value the amplifier accepts, and the
// fields of a record by kind, so a test can state what each field must hold.

#include "simrecord.h"

#include <QByteArray>
#include <QVector>

#include <cmath>

namespace validrec {

// What a field holds, as the record table gives it.
enum class Field {
    Volume, Delay, Phase, Flag, MixGain, SpeakerType, SpeakerParam,
    EqOn, Slope, Freq, EqGain, CrossoverGain, Q, CrossoverQ, EqMode, HighPassMode, LowPassMode
};

struct FieldWord
{
    int word; // block word
    Field field;
};

// Every field word of a channel block (the unused word of the 16-in/16-out block is not one).
inline QVector<FieldWord> fieldsOf(const sim::record::Layout &l)
{
    QVector<FieldWord> out{{0, Field::Volume}, {1, Field::Delay}, {2, Field::Phase}, {3, Field::Flag}, {4, Field::Flag}};
    for (int mode = 0; mode < 2; ++mode) {
        for (int i = 0; i < l.mixInputs; ++i) {
            out.append({l.mixGain(mode, i), Field::MixGain});
            out.append({l.mixFlag(mode, i), Field::Flag});
        }
    }
    for (int mode = 2; mode < 2 + sim::record::kPairModes; ++mode) {
        out.append({l.pair(mode, 0), Field::MixGain});
        out.append({l.pair(mode, 1), Field::MixGain});
        out.append({l.pair(mode, 2), Field::Flag});
        out.append({l.pair(mode, 3), Field::Flag});
    }
    out.append({l.speakerType(), Field::SpeakerType});
    out.append({l.speakerParam(), Field::SpeakerParam});
    for (int b = 0; b < sim::record::kBands; ++b) {
        const bool crossover = b >= 31;
        out.append({l.band(b, 0), crossover ? Field::Slope : Field::EqOn});
        out.append({l.band(b, 1), Field::Freq});
        out.append({l.band(b, 2), crossover ? Field::CrossoverGain : Field::EqGain});
        out.append({l.band(b, 3), crossover ? Field::CrossoverQ : Field::Q});
        out.append({l.band(b, 4), b == 31 ? Field::HighPassMode : b == 32 ? Field::LowPassMode : Field::EqMode});
    }
    return out;
}

inline bool isIntField(Field f) { return f == Field::SpeakerType || f == Field::SpeakerParam; }

// A record (without its tail) of `family` whose fields all hold accepted values, varied by
// `seed`. Every value is exact in the 8-in/12-out packed form (tenths, hundredths, whole
// numbers), and the crossover gains are -3 as the packed form carries them back.
inline QByteArray make(sim::record::Family family, int seed)
{
    const sim::record::Layout &l = sim::record::layout(family);
    sim::Bytes rec(size_t(l.recordBytes()), 0);
    const QVector<FieldWord> fields = fieldsOf(l);
    for (int c = 0; c < l.channels; ++c) {
        for (int k = 0; k < fields.size(); ++k) {
            const int s = seed + 7 * c + k;
            const size_t at = l.at(c, fields[k].word);
            float v = 0.0f;
            switch (fields[k].field) {
            case Field::Volume: v = 6.0f - 0.5f * float(s % 93); break;
            case Field::Delay: v = 0.25f * float(s % 41); break;
            case Field::Phase: v = (s % 2) ? 180.0f : 0.0f; break;
            case Field::Flag: v = float(s % 2); break;
            case Field::MixGain: v = -0.5f * float(s % 81); break;
            case Field::SpeakerType: sim::record::setWord(rec, at, uint32_t(s % 29)); continue;
            case Field::SpeakerParam: sim::record::setWord(rec, at, uint32_t(s % 3)); continue;
            case Field::EqOn: v = float(s % 2); break;
            case Field::Slope: v = float(s % 9); break;
            case Field::Freq: v = float(20 + (613 * s) % 19981); break;
            case Field::EqGain: v = 0.5f * float(s % 49 - 24); break;
            case Field::CrossoverGain: v = -3.0f; break;
            case Field::Q: v = (c + fields[k].word) % 2 ? 0.72107f : 0.75f + 0.125f * float(s % 66); break;
            case Field::CrossoverQ: {
                // The three family codes, the initial BUTTER and Qs that read as a family.
                const float familyQ[] = {0.707107f, 0.72107f, 0.733107f, 0.70710677f, 0.7101f, 0.7399f};
                v = familyQ[s % 6];
                break;
            }
            case Field::EqMode: v = float((s % 3) == 0 ? 0 : (s % 3) == 1 ? 8 : 9); break;
            case Field::HighPassMode: v = 3.0f; break;
            case Field::LowPassMode: v = 4.0f; break;
            }
            sim::record::setFloat(rec, at, v);
        }
    }
    return QByteArray(reinterpret_cast<const char *>(rec.data()), int(rec.size()));
}

} // namespace validrec

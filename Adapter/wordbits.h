#pragma once

#include <QtGlobal>

#include <cstring>

// The protocol carries floats as the bits of 32-bit words and flags as bits of masks.
namespace WordBits {

inline qint32 fromFloat(float f)
{
    qint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

inline float toFloat(qint32 bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Bit `index` of a 32-bit mask; an index outside the mask gives no bit rather than undefined
// behaviour (indexes come from the amplifier and from scene files).
constexpr quint32 bit(int index)
{
    return index >= 0 && index < 32 ? (1u << index) : 0u;
}

} // namespace WordBits

#pragma once

#include <QtGlobal>

// Source-over blending of premultiplied 32-bit pixels, rounded as the painter rounds, for the
// response graph's drawing straight into its images.
namespace EqBlend {

// Each 8-bit channel of x times a / 255, rounded, two channels to a word.
inline quint32 channelsTimes(quint32 x, quint32 a)
{
    quint32 lo = (x & 0x00ff00ffu) * a + 0x00800080u;
    lo = ((lo + ((lo >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    quint32 hi = ((x >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    hi = (hi + ((hi >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return hi | lo;
}

// src over dst.
inline quint32 over(quint32 src, quint32 dst)
{
    const quint32 alpha = src >> 24;
    if (alpha == 255)
        return src;
    if (src == 0)
        return dst;
    return src + channelsTimes(dst, 255u - alpha);
}

} // namespace EqBlend

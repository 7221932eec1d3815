#pragma once

#include "simamp.h"

#include <QByteArray>
#include <QtGlobal>

// What the simulated amplifier received, asked the way wire tests ask it.
namespace wire {

// Host packets of `cmd` received so far.
inline int countOf(quint32 cmd)
{
    return int(sim::Control::received(cmd).size());
}

// Position of the first / last host packet of `cmd` among all host packets, -1 when none.
inline int firstIndexOf(quint32 cmd)
{
    const auto all = sim::Control::received();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].cmd() == cmd)
            return int(i);
    }
    return -1;
}

inline int lastIndexOf(quint32 cmd)
{
    const auto all = sim::Control::received();
    for (size_t i = all.size(); i > 0; --i) {
        if (all[i - 1].cmd() == cmd)
            return int(i - 1);
    }
    return -1;
}

// Bytes that differ from position to position and from seed to seed, so a shifted or
// truncated copy never compares equal.
inline QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + 31 * i + (i >> 7));
    return b;
}

} // namespace wire

#pragma once

#include "paramrecord.h"

// The abstract amplifier; the device core grows this class around its record helper.
class DSPDevice
{
public:
    // Default filter bands into a channel block's band area: band0 points at band 0, len is the
    // room from there (a full area is 33 x 5 words); words past len are left alone.
    static void initEqBands(void *band0, int len) { ParamRecord::initEqBands(band0, len); }
};

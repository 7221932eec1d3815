#pragma once

#include "paramrecord.h"

// The 16-in/16-out device object; its device operations join this record helper later.
class I16O16Param
{
public:
    // The initial record and tail.
    static void initParamRecord(I16O16Record &record) { ParamRecord::buildInitialRecord(record.view()); }

    // The same into a raw buffer of record and tail; false, and nothing written, when len is
    // shorter than the 16556 bytes.
    [[nodiscard]] static bool initParamRecord(void *buf, int len)
    {
        if (!buf || len < I16O16Record::kTotalBytes)
            return false;
        ParamRecord::buildInitialRecord(RecordView(kI16O16Layout, buf, len));
        return true;
    }
};

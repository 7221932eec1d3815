#pragma once

#include "packedscene.h"
#include "paramrecord.h"

// The 8-in/12-out device object; its device operations join these record helpers later.
class I8O12Param
{
public:
    // The initial record and tail.
    static void initParamRecord(I8O12Record &record) { ParamRecord::buildInitialRecord(record.view()); }

    // The same into a raw buffer of record and tail; false, and nothing written, when len is
    // shorter than the 12004 bytes.
    [[nodiscard]] static bool initParamRecord(void *buf, int len)
    {
        if (!buf || len < I8O12Record::kTotalBytes)
            return false;
        ParamRecord::buildInitialRecord(RecordView(kI8O12Layout, buf, len));
        return true;
    }

    // Record (11908 bytes) to packed scene (6340 bytes) and back; see PackedScene8x12.
    [[nodiscard]] static bool packScene(void *out, int outLen, const void *record, int recordLen)
    {
        return PackedScene8x12::pack(out, outLen, record, recordLen);
    }
    [[nodiscard]] static bool unpackScene(void *record, int recordLen, const void *in, int inLen)
    {
        return PackedScene8x12::unpack(record, recordLen, in, inLen);
    }
};

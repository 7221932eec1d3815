#pragma once

#include "dspfacts.h"
#include "familybase.h"
#include "paramrecord.h"

// The device object of the 16-in/16-out family (USB product id 0x0103): its record of 16
// channel blocks with the 104-byte tail, loaded whole with one chunked read. Everything the two
// families share lives in FamilyBase; this class adds what is its own: the version line, the
// firmware file test and the tail-only reply.
class I16O16Param : public FamilyBase
{
    Q_OBJECT
public:
    static constexpr int kProductId = DspFacts::kProductId0103;

    explicit I16O16Param(QObject *parent = nullptr);
    ~I16O16Param() override;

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

    static FamilyTraits traits();

    QString versionText() const override;
    bool firmwareUpgrde() override;
    bool remoteFirmwareUpgrde() override;
    void onDataRecieved(CmdCode cmd, const UCharBuffer &dat) override;

    // Reads the amplifier's default scene into the current record; dspParamLoaded when it did.
    bool readDefaultScene();

    // The model prefix an image's file name is tested against: the loaded model string, else
    // "Halvo-12" for the family's own model id, else none.
    QString upgradeModelPrefix() const;

protected:
    void onWholeRecordTaken() override;
};

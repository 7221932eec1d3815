#pragma once

#include "dspfacts.h"
#include "familybase.h"
#include "packedscene.h"
#include "paramrecord.h"

// The device object of the 8-in/12-out family (USB product ids 0x0101 and 0x0102): a record of
// 12 channel blocks with a 96-byte tail. Everything it shares with the 16-in/16-out family lives
// in FamilyBase; this class holds what is its own: the two-stage load of 0x0102 (tail first, then
// the default scene), scenes moved in one piece or in six parts, in record or packed form, the
// silent factory reset, the firmware file test and the offer of the built-in image.
class I8O12Param : public FamilyBase
{
    Q_OBJECT
public:
    static constexpr int kWholeRecordProductId = DspFacts::kProductId0101; // loads its record in one chunked read
    static constexpr int kScenePartsProductId = DspFacts::kProductId0102;  // loads its tail, then the default scene
    static constexpr quint16 kPackedRecordVersion = 0x0101;
    static constexpr int kSceneParts = 6;
    static constexpr int kPartSelectBytes = 8;  // int32 scene, int32 part
    static constexpr int kRecordPartBytes = 1996;
    static constexpr int kPackedPartBytes = 1064;

    explicit I8O12Param(QObject *parent = nullptr);
    ~I8O12Param() override;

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

    static FamilyTraits traits();

    // Name of a product model id for the version line; empty for one the table does not know.
    static QString modelName(quint32 productModelId);

    // The file-name test of an amplifier image (pure, so it can be checked as a table).
    struct UpgradeNameCheck {
        bool passes = false;     // the name carries the pattern with the device's minor version
        bool otherMajor = false; // the digit behind "_APP_V" is not the device's major version
        int digit = 0;           // that digit; 0 when there is none
        int digitPos = -1;       // where it stands in the name; -1 without "_APP_V"
    };
    // `pattern` as upgradePattern() gives it (not empty). Without device information the minor
    // version is left out of the test and no file counts as another major version.
    static UpgradeNameCheck checkUpgradeName(const QString &fileName, const QString &pattern, bool devInfoLoaded,
                                             quint8 minor, quint8 major);
    // The model string (slashes as dashes) followed by "_APP_V"; without one, the fixed pattern of
    // the one model known by id; otherwise none.
    static QString upgradePattern(bool modelLoaded, const QString &model, quint32 modelId);

    // True when the amplifier moves its scenes in the packed form (device-information record
    // version 0x0101).
    bool usesPackedScenes() const;

    // ---- DSPDevice ----
    void enableInputs(int outChn, quint32 mask) override;
    QString versionText() const override;

    bool firmwareUpgrde() override;
    bool remoteFirmwareUpgrde() override;
    void initDevice() override;
    void requestDspConfigs() override;
    void onDataRecieved(CmdCode cmd, const UCharBuffer &dat) override;
    void onProgressChanged(CmdCode cmd, int cur, int total) override;

    // ---- the family's own long operations ----
    bool factoryResetSilent();
    bool upgradeApp(const QString &path, bool resetAfter);
    // Offers the built-in image of the amplifier's model when it runs an older version of the
    // same minor line; true when the user accepted and the upgrade ran.
    bool _cheackAppAndUpgrade();

private slots:
    void onDspSettingLoaded();

private:
    bool readStoredScene(char *buf, int len, int scene) override;
    bool writeStoredScene(const char *data, int len, int scene) override;
    bool readSceneInParts(char *buf, int scene, bool packed);
    bool writeSceneInParts(const char *data, int len, int scene, bool packed);
    bool readSceneOnce(char *buf, int len, int scene, bool packed);
    bool writeSceneOnce(const char *data, int len, int scene, bool packed);
    bool selectScenePart(CmdCode cmd, int scene, int part);
    void showPartProgress(const char *text, int closeAfterMs);

    // The amplifier was opened again while an upgrade ran (it re-enumerates on its way into the
    // loader and back): once the upgrade is over it must be loaded like any arrival.
    bool m_reopenedDuringUpgrade = false;
};

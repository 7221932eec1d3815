#pragma once

#include "dspdevice.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

// The 28-byte upgrade record that goes with the check and finish commands of a firmware upgrade.
namespace UpgradeRecord {

constexpr int kSize = 28;
constexpr quint32 kAppTag = 20190707;    // the amplifier itself
constexpr quint32 kRemoteTag = 20210730; // the remote unit behind it
constexpr int kTagOffset = 0;
constexpr int kSizeOffset = 8;
constexpr int kSumOffset = 12;

QByteArray build(quint32 tag, quint32 imageSize, quint32 imageSum);
// Bytes 12..15 of a record or of the check reply; 0 when it is too short.
quint32 sumOf(const void *record, int len);

} // namespace UpgradeRecord

// What the two families of device objects share: a record of a given layout with its tail, the
// default record and the saved copy; every parameter setter and getter over that layout; the
// whole-record load; the scene operations in record form; the factory reset; the firmware
// upgrade sequence. A family names its layout, product ids and texts in a FamilyTraits and
// overrides only where its behaviour differs.
//
// Messages are translated in the context of the family (FamilyTraits::context), so that each
// family keeps its own wording in the translations.
struct FamilyTraits
{
    const RecordLayout *layout = nullptr;
    int family = -1;                // DSPDevice::deviceFamily()
    const char *context = "";       // translation context and class name in diagnostic lines
    const char *fileSuffix = "";    // scene-file extension
    QList<int> productIds;          // USB product ids the family opens
    int wholeLoadProductId = 0;     // product id whose record is read whole by GetAllParam
    int loadTimeoutMs = 0;          // GetAllParam, per chunk
    int factoryResetWaitMs = 0;     // pause after the factory reset command
    int bypassLine = 0;             // numbers of the diagnostic lines
    bool eqCommandLines = false;    // setEQEnabled/setEQMode write a diagnostic line
    bool boundMixReadsByInputs = false; // mixer getters also test inChn against the input count
    bool speakerGettersTestChannel = true;
};

class FamilyBase : public DSPDevice
{
    Q_OBJECT
public:
    // Channel and input counts the operations bound their indexes by: those DevManager reports,
    // further limited by the room of the record.
    static int outputCount();
    static int inputCount();

    const RecordLayout &layout() const { return *m_traits.layout; }

    // ---- DSPDevice ----
    int deviceFamily() const override { return m_traits.family; }
    QString cfgFileSuffix() const override { return QString::fromLatin1(m_traits.fileSuffix); }
    bool isSupportedModel(int modelId) const override { return m_supportedModels.contains(modelId); }
    bool isRecordLoaded() const override { return m_recordLoaded; }
    void setMasterVolume(qreal vol2, qreal vol, bool en2, bool en) override;
    void setMasterVolume2(qreal vol2, qreal vol, bool en2, bool en) override;
    void setChnVolume(int chn, qreal dB, bool enabled) override;
    void setChnDelay(int chn, qreal ms) override;
    void setChnPhase(int chn, qreal phase) override;
    void setEQBypass(int chn, bool bypass) override;
    void setInputVolume(int outChn, int inChn, qreal dB) override;
    void setInputMask(quint32 mask) override;
    void enableInputs(int outChn, quint32 mask) override;
    void setEQEnabled(int chn, int band, qreal value) override;
    void setEQMode(int chn, int band, int mode) override;
    bool setEQParam(int chn, int band, int freq, qreal gain, qreal q, int enabled, bool send) override;
    void setSpeakerType(int chn, int type, int param) override;
    void setSourceMode(int mode) override;
    bool setDefaultScene(int scene) override;
    void setDspMode(int mode) override;
    bool operateScene(int op, int scene) override;
    void setRemoutMs(int ms) override;
    bool isParamModified() const override;
    QString manufacturer() const override;
    QString product() const override;
    int productId() const override;
    int modelId() const override;
    QString serialNumber() const override;
    qreal masterVolume2() const override;
    qreal masterVolume() const override;
    bool isMasterEnabled2() const override;
    bool isMasterEnabled() const override;
    qreal chnVolume(int chn) const override;
    qreal chnDelay(int chn) const override;
    bool isChnEnabled(int chn) const override;
    qreal chnPhase(int chn) const override;
    bool isEQBypass(int chn) const override;
    qreal inputVolume(int outChn, int inChn) const override;
    qreal inputVolumeOfSource(int outChn, int inChn, int source) const override;
    qreal eqGain(int chn, int band) const override;
    qreal eqQ(int chn, int band) const override;
    qreal eqModeValue(int chn, int band) const override;
    int eqFreq(int chn, int band) const override;
    int eqMode(int chn, int band) const override;
    qreal eqEnabled(int chn, int band) const override;
    bool isInputEnabled(int outChn, int inChn) const override;
    bool isInputEnabledOfSource(int outChn, int inChn, int source) const override;
    quint32 inputMask() const override;
    bool isInputOn(int in) const override;
    QVector<bool> sceneFlags() const override;
    int sourceMode() const override;
    int dspMode() const override;
    int speakerType(int chn) const override;
    int speakerParam(int chn) const override;
    int defaultScene() const override;
    int currentScene() const override;
    bool isOpen() const override;
    int remoutMs() const override;
    bool readScene(char *buf, int len, int scene) override;
    bool writeScene(const char *data, int len, int scene) override;
    bool saveCurrentToScene(int scene) override;
    bool factoryReset() override;
    bool saveParams() override;
    void initDevice() override;
    void requestDspConfigs() override;
    void onDataRecieved(CmdCode cmd, const UCharBuffer &dat) override;
    void onProgressChanged(CmdCode cmd, int cur, int total) override;
    QByteArray dspParamData() const override;
    int dspParamSize() const override { return layout().recordBytes(); }

    qreal speakerDelay(int chn) const;
    qreal speakerDistance(int chn) const;
    qreal speakerPhase(int chn) const;

    // ---- for the families, the model and tests ----
    // The record and its tail, the default record and the saved copy (record only).
    const unsigned char *recordData() const { return m_record.data(); }
    const unsigned char *defaultRecordData() const { return m_default.data(); }
    const unsigned char *savedRecordData() const { return m_saved.data(); }
    ConstRecordView record() const { return ConstRecordView(layout(), m_record.data(), int(m_record.size())); }
    ConstRecordView defaultRecord() const
    {
        return ConstRecordView(layout(), m_default.data(), int(m_default.size()));
    }
    // A band edited without being sent: the next sending call for it goes out whatever it holds.
    bool isBandUnsent(int chn, int band) const;

    // File-name test of an amplifier image: with a model prefix P and a known version word whose
    // byte 1 (the minor version) is m, the name must contain P_APP_V<d>.<m> for some digit d.
    // Without a prefix, or with the version word of a record this program built, every name
    // passes.
    static bool upgradeNameMatches(const QString &fileName, const QString &modelPrefix, quint32 versionWord);
    // File-name test of a remote-unit image: it begins with "Remote" and contains ".bin".
    static bool remoteNameMatches(const QString &fileName);

protected:
    FamilyBase(const FamilyTraits &traits, QObject *parent);

    // The family's texts, translated in its own context.
    QString ftr(const char *text) const;
    void showMessage(const char *text, bool withButton);
    void showText(const QString &text, bool withButton, const QString &title = QString());
    // A timed wait; false when it was cut short because the application is quitting.
    static bool pause(int ms);

    // Index checks of the operations.
    bool isValidChannel(int chn) const;
    static bool isValidBand(int band) { return band >= 0 && band < ParamRecord::kBandCount; }
    static bool isValidScene(int scene) { return scene >= 0 && scene <= 9; }

    RecordView recordView() { return RecordView(layout(), m_record.data(), int(m_record.size())); }

    // Not busy, not upgrading, open with the given product id: a record read may start.
    bool canReadRecord(int productIdWanted) const;

    // Replaces the whole record and tail (a GetAllParam reply of the family's exact size).
    void takeWholeRecord(const UCharBuffer &dat);
    // Replaces the record (not the tail) from a scene and announces it.
    void takeLiveScene(const char *data);
    // The record's channel blocks made valid by the record rules.
    void makeRecordValid();
    // `value` for field `field` of a band, as the record rules let it be sent and stored.
    float validBandValue(int chn, int band, int field, float value) const;
    // Called when a whole record came from the amplifier, before dspParamLoaded goes out.
    virtual void onWholeRecordTaken() {}

    // The progress rows both families show; true when cmd is one of them.
    bool showCommonProgress(CmdCode cmd, int cur, int total);

    // Opens the family's amplifier as both families do (no diagnostic lines); true when opened.
    bool openFamilyDevice();

    // The scene read and write of one transfer in record form (len checked by the caller).
    bool readSceneWhole(char *buf, int len, int scene);
    bool writeSceneWhole(const char *data, int len, int scene);
    // A stored scene slot to or from the amplifier, after readScene/writeScene have checked the
    // buffer and handled the live record: one transfer in record form unless a family differs.
    virtual bool readStoredScene(char *buf, int len, int scene) { return readSceneWhole(buf, len, scene); }
    virtual bool writeStoredScene(const char *data, int len, int scene) { return writeSceneWhole(data, len, scene); }

    // Reads the default scene into the current record; dspParamLoaded when that succeeded.
    bool readDefaultSceneInto();

    // The record load's bookkeeping: it has started with the read of `cmd` (whose give-up ends
    // it), it is no longer awaited, or it has ended; an incomplete end says so in the shared box.
    void recordLoadStarted(CmdCode cmd);
    void recordLoadDropped() { m_recordLoading = false; }
    void recordLoadEnded(bool complete);
    // The record now holds what the amplifier sent: loaded, announced.
    void recordTaken();
    void setRecordLoaded(bool loaded);

    // The firmware file picker: Qt's own widget dialog, no parent, empty start folder.
    QString chooseUpgradeFile(const QString &caption, const QString &filter) const;

    // The upgrade both families run once the user has agreed, from the reset command to the
    // shown result: `image` is sent to the amplifier itself or to the remote unit. The busy flag
    // is set once the reset went (with the upgrade flag when `setUpgradeFlag`) and left set for
    // the caller to clear. True only when the image went, the finish command was answered, the
    // sums agree and the watchdog did not expire.
    bool runUpgrade(const QByteArray &image, bool remote, bool setUpgradeFlag, bool *resetSent);
    // The steps of runUpgrade, each false when it failed; from the image on also when the
    // watchdog expired meanwhile.
    bool upgradeReset(bool remote);
    bool upgradeWaitReady(bool remote, int imageSize);
    bool upgradeSendImage(const QByteArray &image, bool remote);
    bool upgradeCheckImage(const QByteArray &image, bool remote, QByteArray *check, quint32 *received);
    bool upgradeFinish(bool remote, QByteArray *check);
    // Clears the busy and watchdog flags and stops the watchdog.
    void endUpgrade();
    void restartWatchdog();

    // The remote-unit upgrade with its file test; `pauseAfter` adds the 10 s pause at the end.
    bool remoteUpgrade(bool pauseAfter);

    std::vector<unsigned char> m_record;  // record and tail
    std::vector<unsigned char> m_default; // record and tail, the initial record
    std::vector<unsigned char> m_saved;   // record only

private:
    float tailFloat(int field) const { return record().tailFloat(field); }
    qint32 tailInt(int field) const { return record().tailInt(field); }
    int storedSourceMode() const { return tailInt(TailSourceMode); }
    void markBand(int chn, int band, bool unsent);
    void clearUnsentBands();
    void sendMasterBlock(CmdCode cmd, qreal vol2, qreal vol, bool en2, bool en);
    void sendChnBlock(int chn);
    void sendBand(int chn, int band, float on, float freq, float gain, float q, float mode);

    FamilyTraits m_traits;
    std::vector<quint64> m_unsent; // one bit per band of each channel
    CmdCode m_loadCmd = CmdCode_DSP_GetAllParam;
    bool m_recordLoading = false;
    bool m_recordLoaded = false;
};

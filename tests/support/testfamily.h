#pragma once

#include "dspdevice.h"

#include <QByteArray>
#include <QList>

// The smallest device family that drives the real device core: it opens its amplifier as the
// families do, connects to the watcher, reads the whole record when asked and keeps everything
// the core hands it, so tests can look at the core through the simulated amplifier. Parameter
// operations store nothing; edits go out through queueEdit()/syncEdit().
class TestFamily : public DSPDevice
{
    Q_OBJECT
public:
    // Family 0 opens product ids 0x0101 and 0x0102, family 1 opens 0x0103. Like the real
    // families it connects to the watcher (when there is one) and tries to open at once.
    explicit TestFamily(int family = 1, const QList<int> &supportedModels = {}, QObject *parent = nullptr);
    ~TestFamily() override;

    // ---- controls for tests ----
    void setSupportedModels(const QList<int> &models) { m_supportedModels = models; }
    void setModelId(int id)
    {
        m_modelId = id;
        m_modelIdSet = true;
    }
    void setSourceMode(int mode) override { m_sourceMode = mode; }
    void setBusy(bool on) { m_busy = on; }
    // The record counts as loaded unless a test says otherwise, so that the queue can be
    // driven without a load; the device information must still be in for a write to go.
    void setRecordLoaded(bool on)
    {
        m_recordLoaded = on;
        emit recordLoadChanged();
    }
    bool isRecordLoaded() const override { return m_recordLoaded; }
    void setUpgrading(bool on) { m_upgrading = on; }
    // A parameter command carrying `marker` in its first word (CmdCode_PARAM_SetChnParam).
    bool queueEdit(quint32 marker);
    bool syncEdit(quint32 marker);
    // The private close slot, as the watcher's removal calls it.
    void close();
    bool devInfoTimerActive() const;
    int devInfoTimerInterval() const;
    bool upgradeTimedOut() const { return m_upgradeTimedOut; }
    void startUpgradeWatchdog(int ms);
    int progressState() const { return m_progressState; }
    void setProgressState(int v) { m_progressState = v; }
    // Feeds a reply as the engine would deliver it for this device's open handle.
    void deliver(CmdCode cmd, const UCharBuffer &dat);

    // What the core handed the family.
    QList<CmdCode> replyCodes;
    QList<UCharBuffer> replies;
    QList<QList<int>> progress; // cmd, cur, total
    int initCalls = 0;
    int recordRequests = 0;
    QByteArray record;

    static constexpr int kRecordBytes16 = 16452 + 104;
    static constexpr int kRecordBytes12 = 11908 + 96;

    // ---- DSPDevice ----
    int deviceFamily() const override { return m_family; }
    QString cfgFileSuffix() const override { return QStringLiteral(".dspcfgtest"); }
    bool isSupportedModel(int modelId) const override { return m_supportedModels.contains(modelId); }
    void setMasterVolume(qreal, qreal, bool, bool) override {}
    void setMasterVolume2(qreal, qreal, bool, bool) override {}
    void setChnVolume(int, qreal, bool) override {}
    void setChnDelay(int, qreal) override {}
    void setChnPhase(int, qreal) override {}
    void setEQBypass(int, bool) override {}
    void setInputVolume(int, int, qreal) override {}
    void setInputMask(quint32) override {}
    void enableInputs(int, quint32) override {}
    void setEQEnabled(int, int, qreal) override {}
    void setEQMode(int, int, int) override {}
    bool setEQParam(int, int, int, qreal, qreal, int, bool) override { return false; }
    void setSpeakerType(int, int, int) override {}
    bool setDefaultScene(int) override { return false; }
    void setDspMode(int) override {}
    bool operateScene(int, int) override { return false; }
    void setRemoutMs(int) override {}
    bool isParamModified() const override { return false; }
    QString manufacturer() const override;
    QString product() const override;
    int productId() const override;
    QString versionText() const override { return QString(); }
    int modelId() const override;
    QString serialNumber() const override;
    qreal masterVolume2() const override { return 0; }
    qreal masterVolume() const override { return 0; }
    bool isMasterEnabled2() const override { return false; }
    bool isMasterEnabled() const override { return false; }
    qreal chnVolume(int) const override { return 0; }
    qreal chnDelay(int) const override { return 0; }
    bool isChnEnabled(int) const override { return false; }
    qreal chnPhase(int) const override { return 0; }
    bool isEQBypass(int) const override { return false; }
    qreal inputVolume(int, int) const override { return 0; }
    qreal inputVolumeOfSource(int, int, int) const override { return 0; }
    qreal eqGain(int, int) const override { return 0; }
    qreal eqQ(int, int) const override { return 0; }
    qreal eqModeValue(int, int) const override { return 0; }
    int eqFreq(int, int) const override { return 0; }
    int eqMode(int, int) const override { return 0; }
    qreal eqEnabled(int, int) const override { return 0; }
    bool isInputEnabled(int, int) const override { return false; }
    bool isInputEnabledOfSource(int, int, int) const override { return false; }
    quint32 inputMask() const override { return 0; }
    bool isInputOn(int) const override { return false; }
    QVector<bool> sceneFlags() const override { return QVector<bool>(10, false); }
    int sourceMode() const override { return m_sourceMode; }
    int dspMode() const override { return 0; }
    int speakerType(int) const override { return 0; }
    int speakerParam(int) const override { return 0; }
    int defaultScene() const override { return 0; }
    int currentScene() const override { return m_currentScene; }
    bool isOpen() const override { return hasHidHandle(); }
    int remoutMs() const override { return 0; }
    bool readScene(char *, int, int) override { return false; }
    bool writeScene(const char *, int, int) override { return false; }
    bool saveCurrentToScene(int) override { return false; }
    bool factoryReset() override { return false; }
    bool firmwareUpgrde() override { return false; }
    bool remoteFirmwareUpgrde() override { return false; }
    bool saveParams() override { return saveParamsSync(); }
    void initDevice() override;
    void requestDspConfigs() override;
    void onDataRecieved(CmdCode cmd, const UCharBuffer &dat) override;
    void onProgressChanged(CmdCode cmd, int cur, int total) override;
    QByteArray dspParamData() const override { return record; }
    int dspParamSize() const override { return record.size(); }

private:
    int recordBytes() const;

    bool m_recordLoaded = true;

    int m_family;
    QList<int> m_productIds;
    int m_modelId = 0;
    bool m_modelIdSet = false;
    int m_sourceMode = 0;
};

#pragma once

#include "cmdcode.h"
#include "paramrecord.h"
#include "ucharbuffer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

class DataTransfer;
class HidDevice;
class QTimer;

// The 28-byte device-information record, the reply of CmdCode_AMP_GetDevInfo, kept as the
// amplifier sent it and read through accessors at fixed offsets.
class DspDevInfo
{
public:
    static constexpr int kSize = 28;

    DspDevInfo(); // zero, except outputs/inputs/low inputs 16, features 0x4F, 10 scene slots

    const quint8 *data() const { return m_bytes.data(); }
    quint8 byte(int index) const { return index >= 0 && index < kSize ? m_bytes[index] : 0; }
    void assign(const UCharBuffer &reply); // a reply of exactly kSize bytes; others ignored

    quint16 modelIdLow() const;     // bytes 0..1
    quint16 recordVersion() const;  // bytes 2..3: 0x0100 or 0x0101 when the data is good
    quint32 firmwareWord() const;   // bytes 4..7; low 24 bits: patch, minor, major
    quint8 deviceType() const { return m_bytes[14]; }
    quint8 outputCount() const { return m_bytes[16]; }
    quint8 inputCount() const { return m_bytes[17]; }
    quint8 lowInputCount() const { return m_bytes[18]; }
    quint8 featureBits() const { return m_bytes[19]; }
    quint8 sceneCount() const { return m_bytes[23]; }
    quint32 featureWord() const;    // bytes 24..27

    static bool isValidRecordVersion(quint16 version);

private:
    std::array<quint8, kSize> m_bytes;
};

// The 32-byte model record, the reply of CmdCode_AMP_GetModel.
class DspModelInfo
{
public:
    static constexpr int kSize = 32;
    DspModelInfo() { m_bytes.fill(0); }
    const quint8 *data() const { return m_bytes.data(); }
    void assign(const UCharBuffer &reply); // a reply of exactly kSize bytes; others ignored
    QString model() const;                  // UTF-8 up to the first NUL within the 32 bytes

private:
    std::array<quint8, kSize> m_bytes;
};

// One queued parameter command. Held by the device's queue (and by a waiting sendCmdSync);
// when the last reference goes, its entry leaves the process-wide command table.
struct DspCmd {
    UCharBuffer data;
    CmdCode cmd = CmdCode(0);
    bool result = false;
    int id = 0;
    ~DspCmd();
};

struct SweepCurve {
    QVector<double> points = QVector<double>(400, 50.0);
    int shown = 0;
    int received = 0;
};

struct SpeakerTestResult {
    double distance = 0.0;
    double phase = 0.0;
    double delay = 0.0;
};

// The abstract amplifier: the object through which the rest of the system talks to one family.
// Exactly two exist (one per family), created at start-up and kept to the end of the process.
class DSPDevice : public QObject
{
    Q_OBJECT
public:
    explicit DSPDevice(QObject *parent = nullptr);
    ~DSPDevice() override;

    // ---- process-wide ----
    static void createDevices();
    static DSPDevice *device(int family);           // 0: 8-in/12-out, 1: 16-in/16-out, else null
    static DSPDevice *currentDevice();
    static DSPDevice *selectI8O12();
    static DSPDevice *selectI16O16();
    // Puts a device object in a family slot (createDevices does this; tests register their own
    // family). Null empties the slot. Code that asks a family object treats an empty slot as absent.
    static void registerDevice(int family, DSPDevice *device);
    static void setCurrentDevice(DSPDevice *device);
    static quint32 calcAppCrc(const void *data, int len);

    // Default filter bands into a channel block's band area: band0 points at band 0, len is the
    // room from there (a full area is 33 x 5 words); words past len are left alone.
    static void initEqBands(void *band0, int len) { ParamRecord::initEqBands(band0, len); }

    // ---- the family's operations, in their fixed order ----
    virtual int deviceFamily() const = 0;
    virtual QString cfgFileSuffix() const = 0;
    virtual bool isSupportedModel(int modelId) const = 0;
    virtual void setMasterVolume(qreal vol2, qreal vol, bool en2, bool en) = 0;
    virtual void setMasterVolume2(qreal vol2, qreal vol, bool en2, bool en) = 0;
    virtual void setChnVolume(int chn, qreal dB, bool enabled) = 0;
    virtual void setChnDelay(int chn, qreal ms) = 0;
    virtual void setChnPhase(int chn, qreal phase) = 0;
    virtual void setEQBypass(int chn, bool bypass) = 0;
    virtual void setInputVolume(int outChn, int inChn, qreal dB) = 0;
    virtual void setInputMask(quint32 mask) = 0;
    virtual void enableInputs(int outChn, quint32 mask) = 0;
    virtual void setEQEnabled(int chn, int band, qreal value) = 0;
    virtual void setEQMode(int chn, int band, int mode) = 0;
    virtual bool setEQParam(int chn, int band, int freq, qreal gain, qreal q, int enabled, bool send) = 0;
    virtual void setSpeakerType(int chn, int type, int param) = 0;
    virtual void setSourceMode(int mode) = 0;
    virtual bool setDefaultScene(int scene) = 0;
    virtual void setDspMode(int mode) = 0;
    virtual bool operateScene(int op, int scene) = 0;
    virtual void setRemoutMs(int ms) = 0;
    virtual bool isParamModified() const = 0;
    virtual QString manufacturer() const = 0;
    virtual QString product() const = 0;
    virtual int productId() const = 0;
    virtual QString versionText() const = 0;
    virtual int modelId() const = 0;
    virtual QString serialNumber() const = 0;
    virtual qreal masterVolume2() const = 0;
    virtual qreal masterVolume() const = 0;
    virtual bool isMasterEnabled2() const = 0;
    virtual bool isMasterEnabled() const = 0;
    virtual qreal chnVolume(int chn) const = 0;
    virtual qreal chnDelay(int chn) const = 0;
    virtual bool isChnEnabled(int chn) const = 0;
    virtual qreal chnPhase(int chn) const = 0;
    virtual bool isEQBypass(int chn) const = 0;
    virtual qreal inputVolume(int outChn, int inChn) const = 0;
    virtual qreal inputVolumeOfSource(int outChn, int inChn, int source) const = 0;
    virtual qreal eqGain(int chn, int band) const = 0;
    virtual qreal eqQ(int chn, int band) const = 0;
    virtual qreal eqModeValue(int chn, int band) const = 0;
    virtual int eqFreq(int chn, int band) const = 0;
    virtual int eqMode(int chn, int band) const = 0;
    virtual qreal eqEnabled(int chn, int band) const = 0;
    virtual bool isInputEnabled(int outChn, int inChn) const = 0;
    virtual bool isInputEnabledOfSource(int outChn, int inChn, int source) const = 0;
    virtual quint32 inputMask() const = 0;
    virtual bool isInputOn(int in) const = 0;
    virtual QVector<bool> sceneFlags() const = 0;
    virtual int sourceMode() const = 0;
    virtual int dspMode() const = 0;
    virtual int speakerType(int chn) const = 0;
    virtual int speakerParam(int chn) const = 0;
    virtual int defaultScene() const = 0;
    virtual int currentScene() const = 0;
    virtual bool isOpen() const = 0;
    virtual int remoutMs() const = 0;
    virtual bool readScene(char *buf, int len, int scene) = 0;
    virtual bool writeScene(const char *data, int len, int scene) = 0;
    virtual bool saveCurrentToScene(int scene) = 0;
    virtual bool factoryReset() = 0;
    virtual bool firmwareUpgrde() = 0;
    virtual bool remoteFirmwareUpgrde() = 0;
    virtual bool saveParams() = 0;
    virtual void initDevice() = 0;
    virtual void requestDspConfigs() = 0;
    virtual void onDataRecieved(CmdCode cmd, const UCharBuffer &dat) = 0;
    virtual void onProgressChanged(CmdCode cmd, int cur, int total) = 0;
    virtual QByteArray dspParamData() const = 0;
    virtual int dspParamSize() const = 0;

    // ---- command queue ----
    bool sendCmdAsync(CmdCode cmd, const void *data, int len);
    bool sendCmdSync(CmdCode cmd, void *data, int len);
    bool saveParamsSync();
    bool writeBlock(CmdCode cmd, const void *data, int len, int timeoutMs);
    int queuedCommands() const;           // for tests and diagnostics
    static int pendingCommandCount();     // entries of the process-wide command table
    static bool isDraining();             // a command is on the wire

    // ---- the write guard ----
    // Cleared while the main window's compatibility test has failed: then no command that
    // changes what an amplifier holds is sent, and the device's own record takes edits alone.
    // Reads, the firmware upgrade (with its own reset) and the language are not affected.
    static void setWritesAllowed(bool allowed);
    static bool writesAllowed();
    // The other half of the guard, the device's own: open, the device information of this
    // connection read and the record loaded completely from what this amplifier sent, with no
    // reload under way. Until then nothing that changes the amplifier is sent (checked when a
    // command is queued and again when it is about to go), and nothing says why: the window
    // shows the load instead.
    bool isRecordChecked() const;

    // ---- opening ----
    void attachHandle();
    bool hasHidHandle() const;
    DataTransfer *transfer() const { return m_transfer; }

    // ---- recorded information ----
    bool isDevInfoLoaded() const { return m_devInfoLoaded; }
    const DspDevInfo *devInfo() const { return &m_devInfo; }
    bool isModelInfoLoaded() const { return m_modelLoaded; }
    const DspModelInfo *modelInfo() const { return &m_modelInfo; }
    QString sceneName(int index) const;
    QStringList sceneNames() const;
    void setSceneName(uint index, const QString &name);
    void setIntSetting1(int v) { m_setting1 = v; }
    int intSetting1() const { return m_setting1; }
    void setIntSetting2(int v) { m_setting2 = v; }
    int intSetting2() const { return m_setting2; }
    bool isBusy() const { return m_busy; }
    // True once the open amplifier's parameter record has been loaded completely; until then
    // (and after a load that gave up) the program's record is not the amplifier's.
    virtual bool isRecordLoaded() const { return false; }
    bool isUpgrading() const { return m_upgrading; }

    // ---- sub-channel, noise gate, measurements ----
    void setSubSource(uint source);
    void setSubGain(float gain);
    void setSubParam3(float v);
    void setSubParam4(float v);
    void setSubParam5(float v);
    void setNoiseGateEnabled(bool on);
    void setNoiseThreshold(float dB);
    void setNoiseDelayMs(float ms);
    void setNoiseParam3(float v);
    int subSource() const;
    bool isSubEnabled() const;
    bool isNoiseGateEnabled() const;
    float subInfoFloat(int word) const;       // words 0..11 of the sub-info block; others 0
    qint32 subInfoInt(int word) const;
    void loadSubInfoBytes(uint len);
    void loadSubInfoLength();
    int ampInfo() const { return m_ampInfo; }
    void startReadMicAmps();
    void stopReadMicAmps();
    const double *micSpectrum() const { return m_micSpectrum; }
    void startFreqSweep(int chn);
    const SweepCurve &sweepCurve(int chn) const;
    bool testDelayAndPhase(qreal value);
    const SpeakerTestResult &speakerTestResult(int chn) const;
    static float ampToDb(float x);

signals:
    void connectStateChanged();
    void dspParamLoaded();
    void micSpectrumChanged();
    void freqSweepChanged();
    void speakerStateChanged();
    void mixChnLoad();
    void devInfoLoaded();
    void chnCntChanged();
    void modeInfoLoaded();
    void processChanged(int percent);
    void inputVolChanged(int outChn, int inChn, int source);
    void dataError();
    void bootInfoLoaded(QByteArray bootInfo);
    void dspInfoUpdate();
    void sceneNameLoaded();
    // isRecordLoaded() changed: a load or reload started, ended or failed.
    void recordLoadChanged();

public slots:
    void loadDspConfigs();
    void loadSubChnMix();
    void loadDevInfo();
    void loadProuctModel();
    void loadSceneNames();
    void loadBootInfo();
    void onDevInfoLoaded();
    void doDspSettingLoaded();

protected:
    void customEvent(QEvent *event) override;

    // Family helpers.
    // The family's product ids are opened with vendor 0x2018; true when a handle is now held.
    bool openHandle(const QList<int> &productIds);
    // Connects the watcher's arrival/removal signals of a family to connectDevice/closeDevice.
    void connectWatcher(int family);
    // Runs `start` once no parameter command of this device is on the wire (at once when none
    // is), so that a record read sees what the edit did to the amplifier rather than dropping
    // it. A later call replaces one still waiting; closing the device drops it.
    void whenEditsSent(std::function<void()> start);
    // Ends every pending request but the parameter command on the wire, whose edit would be
    // lost.
    void endPendingRequests();

    // False when a command of `cmd` must not go now; the user is then told why (once for a
    // burst). The flows that write scenes or reset ask it before they start.
    bool mayWrite(CmdCode cmd) const;

    // The sub-info and amplifier-information replies (CmdCode_DSP_GetSubInfo, CmdCode_AMP_GetInfo),
    // called by doDataRecieved before the family's handler; false when the handling ends there.
    bool handleMeasureReply(CmdCode cmd, const UCharBuffer &dat);

    // What the previous amplifier reported is not this one's: cleared on every open and close.
    void forgetDeviceInfo();

    QList<int> m_supportedModels;
    qint32 m_subInfo[12];
    DspDevInfo m_devInfo;
    DspModelInfo m_modelInfo;
    bool m_devInfoLoaded = false;
    bool m_modelLoaded = false;
    double m_micSpectrum[64] = {};
    SweepCurve m_sweep[16];
    SpeakerTestResult m_speakerTest[16];
    QList<QSharedPointer<DspCmd>> m_queue;
    QStringList m_sceneNames;
    QSharedPointer<HidDevice> m_handle;
    int m_currentScene = -1;
    int m_sweepChannel = -1;
    bool m_busy = false;
    bool m_upgradeTimedOut = false;
    bool m_measuring = false;
    QTimer *m_devInfoTimer = nullptr;
    QTimer *m_upgradeTimer = nullptr;
    QTimer *m_micTimer = nullptr;
    QTimer *m_sweepTimer = nullptr;
    DataTransfer *m_transfer = nullptr;
    int m_setting1 = 0;
    int m_setting2 = 2;
    int m_ampInfo = 0;
    int m_progressState = 0;
    bool m_upgrading = false;

private:
    // The queue: a command is queued, sent one at a time process-wide, and failed on close.
    QSharedPointer<DspCmd> enqueue(CmdCode cmd, const void *data, int len);
    void sendNextCommand();
    void failQueuedCommands();
    static void onWireRequestEnded(DataTransfer *transfer, CmdCode cmd);
    static void wakeQueues();
    // The load slots run only when not busy and open.
    bool canLoad() const;
    bool editOnWire() const;
    void runAfterEdits();

    std::function<void()> m_afterEdits;

private slots:
    void doDataRecieved(CmdCode cmd, UCharBuffer dat, uint PID);
    void doProgressChanged(CmdCode cmd, int cur, int total, uint PID);
    void doUpgradeTimeout();
    void doCmdSendError(CmdCode cmd);
    void closeDevice();
    void connectDevice();
    void readMicAmps();
    void notifyFreqSweepResult();
    void doDiagnosticModeChanged();
};

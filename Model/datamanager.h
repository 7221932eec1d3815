#pragma once

#include "dspdevice.h"
#include "dspfacts.h"
#include "eqbandmodel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class OutputChannel;

// The one facade between the views and the amplifier. It owns the 16 output-channel objects,
// keeps the selected channel and the EQ channel set (every band edit acts on all of its
// channels), and applies each edit to the current device, announcing it as a signal. It keeps
// no copy of any parameter: every getter reads the device that is current at the call.
//
// Bands 0..30 are the EQ bands, 31 the high-pass and 32 the low-pass filter.
class DataManager : public QObject, public EqBandModel
{
    Q_OBJECT
public:
    static constexpr int kChannelCount = DspFacts::kChannelCount;
    static constexpr int kEqBandCount = DspFacts::kEqBandCount;

    // Creates the one instance (does nothing when it exists) and connects both device objects
    // that exist at that moment.
    static DataManager *createInstance(QObject *parent);
    static DataManager *instance();
    ~DataManager() override;

    // The fixed limits the views clamp and range their controls by.
    const double gainMin = DspFacts::kEqGainMinDb;
    const double gainMax = DspFacts::kEqGainMaxDb;
    const double freqMin = DspFacts::kFreqMinHz;
    const double freqMax = DspFacts::kFreqMaxHz;
    const double qMin = DspFacts::kQMin;
    const double qMax = DspFacts::kQMax;

    // ---- selection and EQ channel set ----
    OutputChannel *channel(int index) const; // null outside 0..15
    OutputChannel *selectedChannel() const { return m_selected; }
    QList<OutputChannel *> eqChannels() const { return m_eqChannels; }
    void setSelectedChannel(OutputChannel *chn);
    void selectChannel(int index);
    void setEQChannels(const QList<OutputChannel *> &channels);
    // The selection and the EQ set announced again as a change of selection announces them, for
    // views made while the selection was already in place.
    void announceSelection();
    void setEQType(int type); // 0 parametric, 1 graphic
    int eqType() const { return m_eqType; }

    // ---- band setters (EqBandModel) ----
    void setEQParam(int chn, int band, int freq, qreal gain, qreal q, int enabled, bool send) override;
    void setEQGain(int band, qreal gain) override;
    void setEQQ(int band, qreal q) override;
    void setEQFreq(int band, int freq) override;
    void setEQEnabled(int band, qreal value) override;
    void setEQMode(int band, int mode);
    void resetEQ();
    void setEQBypass(int chn, bool bypass);

    // ---- band getters (EqBandModel) ----
    qreal eqEnabled(int chn, int band) const override;
    int eqFreq(int chn, int band) const override;
    qreal eqGain(int chn, int band) const override;
    qreal eqQ(int chn, int band) const override;
    int eqMode(int chn, int band) const override;
    bool isChnEnabled(int chn) const override;
    int selectedChannelId() const override;
    EqLimits eqLimits() const override;

    // ---- channel values and device operations ----
    void setChnVolume(int chn, qreal dB, bool enabled);
    void setChnDelay(int chn, qreal ms, bool emitDelta);
    void setChnPhase(int chn, qreal phase);
    void setMasterVolume(qreal dB, bool enabled);
    void setMasterVolume2(qreal dB, bool enabled);
    void setInputVolume(int outChn, int inChn, qreal dB);
    void setInputVolume(int inChn, qreal dB); // for the selected channel
    void enableInputs(int outChn, quint32 mask);
    void enableSelectedInputs(quint32 mask);
    void setInputOn(int input, bool on);
    void setSourceMode(int mode);
    void setSubSource(int source);
    bool setDefaultScene(int scene);
    bool saveScene(int scene);
    bool loadScene(int scene);
    bool deleteScene(int scene);
    bool writeScene(const char *data, int len, int scene);
    bool saveCurrentToScene(int scene);
    bool isDeviceOpen() const;
    int eqBandCount() const { return kEqBandCount; }

    qreal chnVolume(int chn) const;
    qreal chnDelay(int chn) const;
    qreal chnPhase(int chn) const;
    bool isEQBypass(int chn) const;
    qreal masterVolume() const;
    bool isMasterEnabled() const;
    qreal masterVolume2() const;
    bool isMasterEnabled2() const;
    qreal inputVolume(int outChn, int inChn) const;
    bool isInputEnabled(int outChn, int inChn) const;
    qreal inputVolumeOfSource(int outChn, int inChn, int source) const;
    bool isInputEnabledOfSource(int outChn, int inChn, int source) const;
    qreal selectedInputVolume(int inChn) const;
    bool isSelectedInputEnabled(int inChn) const;
    bool isInputOn(int input) const;
    int sourceMode() const;
    int speakerType(int chn) const;
    int speakerParam(int chn) const;
    int defaultScene() const;
    int currentScene() const;
    QVector<bool> sceneFlags() const;
    bool readScene(char *buf, int len, int scene);
    void setSceneName(int scene, const QString &name);
    QString sceneName(int scene) const;
    QStringList sceneNames() const;
    bool factoryReset();
    bool firmwareUpgrde();
    bool remoteFirmwareUpgrde();
    void loadDspConfigs();
    void setRemoutMs(int ms);
    int remoutMs() const;
    void setSubGain(float gain);
    int subSource() const;
    float subGain() const;
    bool isSubEnabled() const;
    void setNoiseGateEnabled(bool on);
    void setNoiseThreshold(float dB);
    void setNoiseDelayMs(float ms);
    bool isNoiseGateEnabled() const;
    float noiseThreshold() const;
    float noiseDelayMs() const;
    void setSubParam3(float value);
    void setSubParam4(float value);
    void setSubParam5(float value);
    void setNoiseParam3(float value);
    float subParam3() const;
    float subParam4() const;
    float subParam5() const;
    float noiseParam3() const;
    void setDspMode(int mode);
    int dspMode() const;
    QString versionText() const;
    QByteArray dspParamData() const;
    int dspParamSize() const;
    void startFreqSweep(int chn);
    bool testDelayAndPhase(qreal value);
    void startReadMicAmps();
    void stopReadMicAmps();
    QVector<double> micSpectrum() const;
    SweepCurve sweepCurve(int chn) const;
    qreal speakerDelay(int chn) const;
    qreal speakerDistance(int chn) const;
    qreal speakerPhase(int chn) const;

    // ---- speaker types, quick presets and output reset ----
    void setSpeakerType(int chn, int type, int param);
    void setSpeakerTypeAndFilters(int chn, int type, int param);
    void setSpeakerTypeOnly(int chn, int type);
    void applyQuickPreset(int layout);
    void resetAllOutputs();
    static QString speakerTypeName(int type);
    static QStringList speakerShortNames();
    QString speakerShortName(int chn) const;

signals:
    void dspParamLoaded();
    void eqChannelChanged();
    void eqParamChanged();
    void eqTypeChanged();
    void speakerTypeChanged();
    void sourceChanged();
    void paramStateChanged();
    void micSpectrumChanged();
    void freqSweepChanged();
    void speakerStateChanged();
    void selectedChannelChanged(OutputChannel *pChn);
    void mixChnLoad();
    void subChnChanged();
    void chnDelayChanged(int nChnId);
    void chnPhaseChanged(int nChnId);
    void chnVolumeChanged(int nChnId);
    void chnDelayDeltaChanged(int nChnId, double delta);
    void bypassChanged(OutputChannel *);
    void outputEnableChanged();
    void connectStateChanged();
    void processChanged(int);
    void inputEnableChanged(int outChnId);
    void inputVolChanged(int outChn, int inChn, int src);
    void dataError();
    void allReseted();

public slots:
    void startLoadSubInfo();
    void startLoadDevInfo();
    void startLoadProductModel();
    void startLoadSceneNames();

private slots:
    void doDspParamLoaded();

private:
    explicit DataManager(QObject *parent);

    void relay(DSPDevice *device);
    // One crossover filter written the way speaker types, presets and the reset write it.
    void writeFilter(DSPDevice *device, int chn, int band, int freq, bool on);

    QVector<OutputChannel *> m_channels;
    QList<OutputChannel *> m_eqChannels;
    OutputChannel *m_selected = nullptr;
    int m_eqType = 0;
};

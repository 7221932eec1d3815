#pragma once

#include "dspfacts.h"

#include <QObject>
#include <QString>

// What the connected amplifier has: channel counts, source inputs, sub-channel mix, scene slots,
// Bluetooth version, and whether the program supports it. Every query reads the current device's
// information while that device has loaded one, and falls back to stored counts or to the
// device's product model id otherwise. One instance, without parent, kept to the end.
class DevManager : public QObject
{
    Q_OBJECT
public:
    // Creates the one instance when there is none; returns it.
    static DevManager *createInstance();
    static DevManager *instance();
    ~DevManager() override;

    int outputCount() const;
    int inputCount() const;
    int lowInputCount() const;
    // The inputs of the selected source: the low-level ones in source mode 1.
    int srcInputCount() const;
    int sceneCount() const;
    bool isHighInSupported() const;
    bool isLowInSupported() const;
    bool isBTSupported() const;
    bool isSPDIFSupported() const;
    bool isDSDSupported() const;
    bool isUSBSupported() const;
    bool isOTGSupported() const;
    bool isSubMixSupported() const;
    bool isSubMixModel() const;
    bool matchModelList() const;
    bool isClipSupported() const { return false; }
    QString btVersion() const;

    // The device-type test: a model one of the families supports, or a device of type 7.
    // A family slot without an object answers no.
    bool isSupportedDevice() const;
    // The same test for device types 12 and 15.
    bool isSupportedDevice12() const;
    bool isSupportedDevice15() const;

    int productModel() const { return m_productModel; }

signals:
    void DspDevChanged();

public slots:
    void doDevInfoLoaded();
    void doProductModelLoad();

private:
    DevManager();

    bool supportedWithType(int deviceType) const;

    int m_productModel = 0;
    int m_inputCount = DspFacts::kInputCount;
    int m_lowInputCount = DspFacts::kInputCount;
    int m_outputCount = DspFacts::kChannelCount;
};

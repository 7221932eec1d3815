#pragma once

#include <QObject>
#include <QString>

// What the device layer reads from the program's configuration: the diagnostic flag and the
// firmware images compiled in. The model's configuration owner is the one instance.
class DeviceConfig : public QObject
{
    Q_OBJECT
public:
    // The configuration that exists, or null.
    static DeviceConfig *instance();
    ~DeviceConfig() override;

    virtual bool isDiagnosticMode() const = 0;
    // True only when the table has an image for the model and that image is compiled in.
    virtual bool hasFirmware(uint modelId) const = 0;
    virtual QString firmwarePath(uint modelId) const = 0;
    virtual uint firmwareVersion(uint modelId) const = 0;

signals:
    // Emitted on every change of the diagnostic flag, also when the value did not change.
    void diagnosticModeChanged();

protected:
    explicit DeviceConfig(QObject *parent);
};

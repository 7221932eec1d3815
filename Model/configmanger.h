#pragma once

#include "deviceconfig.h"
#include "dspfacts.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

class QSettings;

// Owner of the persistent settings, the diagnostic flag and the table of firmware images
// compiled into the program. One per process, created during start-up.
class ConfigManger : public DeviceConfig
{
    Q_OBJECT
public:
    static constexpr int kChannelCount = DspFacts::kChannelCount;

    // Creates the one instance; does nothing when it exists.
    static ConfigManger *createInstance(QObject *parent);
    static ConfigManger *instance();
    ~ConfigManger() override;

    // "Start/Language": 0 English, 1 Chinese, 2 German; anything else as stored (out of range
    // means: no translation).
    void setLanguage(int language);
    int language() const;

    // "Setup/EQType", passed on to the data model (which emits when the type changed).
    void setEQType(int type);
    int eqType() const;

    void setQuickMixs(int value);
    int quickMixs() const;
    void setQuickPreset(int index);
    int quickPreset() const;

    // Link group per output channel, -1 for none.
    void setChLinks(const QVector<int> &links);
    QVector<int> chLinks() const;
    // EQ channel set membership; at least channel 0 is always stored as a member.
    void setEqLinks(const QList<bool> &links);
    QList<bool> eqLinks() const;
    void setCurvesVisable(const QList<bool> &visible);
    QList<bool> curvesVisable() const;

    // Emits diagnosticModeChanged (of DeviceConfig), also when the value did not change.
    void setDiagnosticMode(bool on);
    bool isDiagnosticMode() const override;

    // True only when the table has an image for the model and that image is compiled in.
    bool hasFirmware(uint modelId) const override;
    QString firmwarePath(uint modelId) const override;
    uint firmwareVersion(uint modelId) const override;

    // The current device's factory reset, through the data model.
    bool factoryReset();

    // ---- scene files and default scenes ----
    // Each runs one whole flow with its dialogs and messages and returns when it has ended.
    // exportScene and importScene pick the variant by the current device's family and whether
    // it is open.
    void exportScene();
    void importScene();
    // True, after saying why in the shared box, while an amplifier is open whose record has not
    // been loaded completely: the program's record is not the amplifier's, so no scene file,
    // scene slot or default scene is written from it.
    static bool refuseUnloadedRecord();
    void loadDefaultScene();
    void saveAsDefaultScene();
    void delDefaultScene();
    void exportAllScene();
    void importAllScene();

    void exportDeviceSceneI8O12();
    void exportDeviceSceneI16O16();
    void exportCurrentSceneI8O12();
    void exportCurrentSceneI16O16();
    void importDeviceSceneI8O12();
    void importDeviceSceneI16O16();
    void importCurrentSceneI8O12();
    void importCurrentSceneI16O16();

private:
    explicit ConfigManger(QObject *parent);

    int readInt(const QString &key, int defaultValue) const;
    bool readFlag(const QString &key) const;
    QList<bool> readFlags(const QString &prefix) const;
    void writeFlags(const QString &prefix, const QList<bool> &flags);

    // Scene-file flows, shared by the two families.
    void _exportDeviceScene(int family);
    void _exportCurrentScene(int family);
    void _importDeviceScene(int family);
    void _importCurrentScene(int family);
    // "Refresh parameter ..." while the current device reloads its record; a failure message
    // the user can close when the reload does not start, fails or the device goes away.
    void _refreshParameters(int waitMs);

    QSettings *settings;
    bool diagnosticMode = false;
    QMap<uint, QString> firmwarePaths;
    QMap<uint, uint> firmwareVersions;
};

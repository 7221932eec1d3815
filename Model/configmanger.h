#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

class QSettings;

// Owner of the persistent settings, the diagnostic flag and the table of firmware images
// compiled into the program. One per process, created during start-up.
class ConfigManger : public QObject
{
    Q_OBJECT
public:
    static constexpr int kChannelCount = 16;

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

    void setDiagnosticMode(bool on);
    bool isDiagnosticMode() const;

    // True only when the table has an image for the model and that image is compiled in.
    bool hasFirmware(uint modelId) const;
    QString firmwarePath(uint modelId) const;
    uint firmwareVersion(uint modelId) const;

    // The current device's factory reset, through the data model.
    bool factoryReset();

signals:
    // Emitted on every setDiagnosticMode, also when the value did not change.
    void diagnosticModeChanged();

private:
    explicit ConfigManger(QObject *parent);

    int readInt(const QString &key, int defaultValue) const;
    bool readFlag(const QString &key) const;
    QList<bool> readFlags(const QString &prefix) const;
    void writeFlags(const QString &prefix, const QList<bool> &flags);

    QSettings *settings;
    bool diagnosticMode = false;
    QMap<uint, QString> firmwarePaths;
    QMap<uint, uint> firmwareVersions;
};

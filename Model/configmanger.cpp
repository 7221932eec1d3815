/*
 * Keeps the user's choices in a per-user QSettings store and knows the built-in firmware image and
 * version by model id. Setters for stored values call sync() so that a change is written out at
 * once, and getters replace absent or malformed entries with defined values. The EQ type is also
 * handed to the DataManager, if one exists, on writing and on reading. One shared object is made
 * by createInstance; instance() never creates it and returns null before that and after its
 * destruction.
 */
#include "configmanger.h"

#include "datamanager.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

const char *const kOrganisation = "orvk";
const char *const kApplication = "tamx";

// These strings are the stored format, spelling included: after renaming one, values saved earlier
// read as missing.
const char *const kLanguageKey = "Start/Language";
const char *const kEQTypeKey = "Setup/EQType";
const char *const kQuickMixsKey = "Setup/QuickMixs";
const char *const kQuickPresetKey = "Setup/QuickPreset";
const char *const kChLinkPrefix = "chLink";
const char *const kEqLinkPrefix = "eqLink";
const char *const kCurveVisablePrefix = "curveVisable";

constexpr uint kTindra9ModelId = 0x6800a201;
const char *const kTindra9Image = ":/Resource/Upgrade/Tindra-9_APP_V2.2.83.bin";
// One byte per part, with the last in hex: 0x53 is 83. It has to be changed together with the
// image path above.
constexpr uint kTindra9Version = 0x020253; // 2.2.83

ConfigManger *g_instance = nullptr;

QString channelKey(const char *prefix, int channel)
{
    return QLatin1String(prefix) + QString::number(channel);
}

} // namespace

ConfigManger *ConfigManger::createInstance(QObject *parent)
{
    // Only the call that creates the object uses its parent; later calls ignore theirs.
    if (!g_instance)
        g_instance = new ConfigManger(parent);
    return g_instance;
}

ConfigManger *ConfigManger::instance() { return g_instance; }

ConfigManger::ConfigManger(QObject *parent)
    : DeviceConfig(parent)
    , settings(new QSettings(QSettings::NativeFormat, QSettings::UserScope,
                             QLatin1String(kOrganisation), QLatin1String(kApplication)))
{
    // Both maps need an entry for a model: hasFirmware looks only at the path, so a forgotten
    // version would be reported as 0.
    firmwarePaths.insert(kTindra9ModelId, QLatin1String(kTindra9Image));
    firmwareVersions.insert(kTindra9ModelId, kTindra9Version);
}

ConfigManger::~ConfigManger()
{
    delete settings;
    // Clearing the pointer keeps instance() from returning a dead object and lets createInstance
    // build a new one.
    if (g_instance == this)
        g_instance = nullptr;
}

// Values are stored as text in the INI file on Linux. A number that does not parse reads as 0,
// as the settings store converts it elsewhere.
int ConfigManger::readInt(const QString &key, int defaultValue) const
{
    const QVariant value = settings->value(key);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int n = value.toInt(&ok);
    // The default covers only a missing key. With a default of -1, an absent entry reads as -1 but
    // the text "abc" as 0.
    return ok ? n : 0;
}

// QSettings writes flags as "true"/"false" here; numbers are read too (non-zero is true).
// Any other text reads as false.
bool ConfigManger::readFlag(const QString &key) const
{
    const QVariant value = settings->value(key);
    if (!value.isValid())
        return false;
    // A flag set during this run may come back as a real bool, before it has passed through the
    // file as text.
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok)
        return n != 0;
    // Reached for text that is no whole number: "0.5" counts as true, while "nan" and "inf" are
    // turned down by the finite test.
    const double d = text.toDouble(&ok);
    return ok && std::isfinite(d) && d != 0.0;
}

QList<bool> ConfigManger::readFlags(const QString &prefix) const
{
    QList<bool> flags;
    for (int i = 0; i < kChannelCount; ++i)
        flags << readFlag(prefix + QString::number(i));
    return flags;
}

void ConfigManger::writeFlags(const QString &prefix, const QList<bool> &flags)
{
    // Only as many keys as the list has entries are written; keys beyond its end keep their
    // earlier values.
    for (int i = 0; i < flags.size(); ++i)
        settings->setValue(prefix + QString::number(i), flags.at(i));
}

void ConfigManger::setLanguage(int language)
{
    settings->setValue(QLatin1String(kLanguageKey), language);
    settings->sync();
}

// Read as an unsigned 32-bit number, as the registry holds it: a stored -1 and 4294967295 are
// the same value, and both are out of range.
int ConfigManger::language() const
{
    const QVariant value = settings->value(QLatin1String(kLanguageKey));
    if (!value.isValid())
        return 0;
    bool ok = false;
    const qlonglong n = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    // Without this test 4294967296 would wrap to 0 in the cast below and pass for language 0.
    // Missing or unreadable text has already returned 0.
    if (n < std::numeric_limits<int>::min() || n > qlonglong(std::numeric_limits<quint32>::max()))
        return -1;
    return int(quint32(n));
}

void ConfigManger::setEQType(int type)
{
    settings->setValue(QLatin1String(kEQTypeKey), type);
    if (DataManager *model = DataManager::instance())
        model->setEQType(type);
    settings->sync();
}

int ConfigManger::eqType() const
{
    const int type = readInt(QLatin1String(kEQTypeKey), 0);
    // Reading has a side effect: it brings the model in line with the stored type, so this getter
    // can't be treated as a plain lookup.
    if (DataManager *model = DataManager::instance())
        model->setEQType(type);
    return type;
}

bool ConfigManger::factoryReset()
{
    DataManager *model = DataManager::instance();
    return model && model->factoryReset();
}

void ConfigManger::setQuickMixs(int value)
{
    settings->setValue(QLatin1String(kQuickMixsKey), value);
    settings->sync();
}

int ConfigManger::quickMixs() const { return readInt(QLatin1String(kQuickMixsKey), 0); }

void ConfigManger::setQuickPreset(int index)
{
    settings->setValue(QLatin1String(kQuickPresetKey), index);
    settings->sync();
}

int ConfigManger::quickPreset() const { return readInt(QLatin1String(kQuickPresetKey), 0); }

void ConfigManger::setChLinks(const QVector<int> &links)
{
    for (int i = 0; i < links.size(); ++i)
        settings->setValue(channelKey(kChLinkPrefix, i), links.at(i));
    settings->sync();
}

QVector<int> ConfigManger::chLinks() const
{
    QVector<int> links;
    links.reserve(kChannelCount);
    // A channel with no stored link reads as -1, which keeps it distinct from a stored 0.
    for (int i = 0; i < kChannelCount; ++i)
        links << readInt(channelKey(kChLinkPrefix, i), -1);
    return links;
}

void ConfigManger::setEqLinks(const QList<bool> &links)
{
    writeFlags(QLatin1String(kEqLinkPrefix), links);
    // An empty or all-false list is stored with channel 0 on, so eqLinks() can differ from what
    // was passed. This has to follow writeFlags, which would otherwise overwrite it with false.
    if (!links.contains(true))
        settings->setValue(channelKey(kEqLinkPrefix, 0), true);
    settings->sync();
}

QList<bool> ConfigManger::eqLinks() const { return readFlags(QLatin1String(kEqLinkPrefix)); }

void ConfigManger::setCurvesVisable(const QList<bool> &visible)
{
    writeFlags(QLatin1String(kCurveVisablePrefix), visible);
    settings->sync();
}

QList<bool> ConfigManger::curvesVisable() const { return readFlags(QLatin1String(kCurveVisablePrefix)); }

void ConfigManger::setDiagnosticMode(bool on)
{
    // Held in memory only, so it is lost on exit. It is set before the signal, so directly
    // connected slots read the new state; the signal goes out even when the value is unchanged.
    diagnosticMode = on;
    emit diagnosticModeChanged();
}

bool ConfigManger::isDiagnosticMode() const { return diagnosticMode; }

bool ConfigManger::hasFirmware(uint modelId) const
{
    // A build without the image must not offer an upgrade it cannot carry out.
    const auto it = firmwarePaths.constFind(modelId);
    return it != firmwarePaths.constEnd() && QFileInfo(it.value()).isFile();
}

// Returns the path without checking that the image exists, and an empty string for an unknown
// model; hasFirmware is the call that checks both.
QString ConfigManger::firmwarePath(uint modelId) const { return firmwarePaths.value(modelId); }

uint ConfigManger::firmwareVersion(uint modelId) const { return firmwareVersions.value(modelId, 0); }

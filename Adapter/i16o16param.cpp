/*
 * Adapts the shared device code to one family by supplying its traits and overriding the few steps
 * that differ. Here a saved copy of the record is refreshed after each whole load, a reply holding
 * only the tail is merged into the current record, and a firmware image is checked and confirmed
 * before the shared upgrade runs.
 */
#include "i16o16param.h"

#include "deviceconfig.h"
#include "userinteraction.h"

#include <QFile>

#include <cstring>

namespace {

constexpr int kFamily = 1;
constexpr int kLoadTimeoutMs = 5000;
constexpr int kFactoryResetWaitMs = 15000;
constexpr int kBypassLine = 180;
constexpr int kAfterUpgradeMs = 10000;
constexpr quint32 kOwnModelId = 0xcc00b101u;

} // namespace

// Evaluated as an argument for the base constructor, before any member exists, so it may use
// constants only. The layout is kept by address and must outlive the object.
FamilyTraits I16O16Param::traits()
{
    FamilyTraits t;
    t.layout = &kI16O16Layout;
    t.family = kFamily;
    t.context = "I16O16Param";
    t.fileSuffix = ".dspcfg3";
    t.productIds = {kProductId};
    t.wholeLoadProductId = kProductId;
    t.loadTimeoutMs = kLoadTimeoutMs;
    t.factoryResetWaitMs = kFactoryResetWaitMs;
    t.bypassLine = kBypassLine;
    t.eqCommandLines = true;
    t.boundMixReadsByInputs = true;
    t.speakerGettersTestChannel = true;
    return t;
}

I16O16Param::I16O16Param(QObject *parent)
    : FamilyBase(traits(), parent)
{
    // The saved copy starts as the record this program builds and follows every whole record
    // taken from the amplifier, so "modified" means edited since the last load.
    std::memcpy(m_saved.data(), m_record.data(), m_saved.size());
    connectWatcher(kFamily);
    // A virtual call made during construction does not reach an override in a class derived from
    // this one.
    initDevice();
}

I16O16Param::~I16O16Param() = default;

void I16O16Param::onWholeRecordTaken()
{
    // The length comes from the saved copy, which has no tail, so the tail behind the record in
    // m_record is left out.
    std::memcpy(m_saved.data(), m_record.data(), m_saved.size());
}

QString I16O16Param::versionText() const
{
    const QString head = tr("DSP Version: ");
    if (!isOpen())
        return head + tr("disconnected");
    // The top byte is ignored: a word of 0x00010203 is shown as V1.2.3.
    const quint32 v = record().tailUInt(TailVersion);
    return head + QStringLiteral("%1 V%2.%3.%4")
                      .arg(m_modelLoaded ? m_modelInfo.model() : QString())
                      .arg((v >> 16) & 0xffu)
                      .arg((v >> 8) & 0xffu)
                      .arg(v & 0xffu);
}

void I16O16Param::onDataRecieved(CmdCode cmd, const UCharBuffer &dat)
{
    if (cmd != CmdCode_DSP_GetGlobalParam) {
        FamilyBase::onDataRecieved(cmd, dat);
        return;
    }
    // This family never asks for the tail alone, but takes one that comes.
    const RecordLayout &l = layout();
    // The exact size keeps the copy below inside the tail; a reply of another length is dropped.
    if (dat.size() != l.tailBytes)
        return;
    std::memcpy(m_record.data() + l.tailStart(), dat.constData(), std::size_t(l.tailBytes));
    // Tests the tail just copied: only a model id unlike the default record's leads to a scene
    // read, with the current scene number taken from the new tail first.
    if (record().tailUInt(TailModelId) != defaultRecord().tailUInt(TailModelId)) {
        m_currentScene = record().tailInt(TailDefaultScene);
        readDefaultScene();
    }
}

bool I16O16Param::readDefaultScene()
{
    return readDefaultSceneInto();
}

QString I16O16Param::upgradeModelPrefix() const
{
    if (m_modelLoaded)
        return m_modelInfo.model();
    // As a signed int this id would be negative, hence the unsigned comparison. An empty prefix
    // lets every file name pass.
    return quint32(modelId()) == kOwnModelId ? QStringLiteral("Halvo-12") : QString();
}

bool I16O16Param::firmwareUpgrde()
{
    const QString path = chooseUpgradeFile(tr("Select a upgrade file ..."), QStringLiteral("*.bin"));
    if (path.isEmpty())
        return false;
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // With prefix P and version word 0x00010203 the minor version is 2, so P_APP_V1.2 and
    // P_APP_V3.2 both match.
    if (!upgradeNameMatches(name, upgradeModelPrefix(), record().tailUInt(TailVersion))) {
        const DeviceConfig *config = DeviceConfig::instance();
        // Only diagnostic mode lets the user override a mismatch; a null configuration counts as
        // normal mode.
        if (config && config->isDiagnosticMode()) {
            if (!userInteraction().ask(tr("Invaid package ! continue?")))
                return false;
        } else {
            userInteraction().showMessage(tr("Invaid package ! Please select the correct upgrade file"), QString(), true);
            return false;
        }
    }
    QFile file(path);
    // An unreadable file and an empty one both end as an empty array and are refused before the
    // reset is sent.
    const QByteArray image = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (image.isEmpty()) {
        userInteraction().showMessage(tr("Invaid package ! Please select the correct upgrade file"), QString(), true);
        return false;
    }
    if (!userInteraction().ask(tr("Device will reboot and enter upgrade process! Do you want continue ?")))
        return false;
    bool resetSent = false;
    const bool result = runUpgrade(image, false, false, &resetSent);
    // Once the reset went, the busy flag stays set even after a failure, so it is cleared whatever
    // the result.
    if (resetSent) {
        endUpgrade();
        pause(kAfterUpgradeMs);
    }
    return result;
}

bool I16O16Param::remoteFirmwareUpgrde()
{
    return remoteUpgrade(true);
}

/*
 * Drives one amplifier family on top of the shared base: opening, loading, moving scenes and
 * upgrading firmware. For the scene-parts product a load is a chain: requestDspConfigs asks for
 * the tail, onDataRecieved stores it and starts a timer, and onDspSettingLoaded offers a built-in
 * image before it reads the default scene. Scene traffic branches on product id (one piece or six
 * parts) and on packed or record form. m_progressState links the part loops with
 * onProgressChanged; m_reopenedDuringUpgrade carries a reopening from initDevice to the end of
 * upgradeApp, which then starts a fresh load.
 */
#include "i8o12param.h"

#include "datatransfer.h"
#include "deviceconfig.h"
#include "timescale.h"
#include "userinteraction.h"
#include "wordbits.h"

#include <QDebug>
#include <QFile>
#include <QTimer>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

constexpr int kFamily = 0;
constexpr int kLoadTimeoutMs = 3000;       // GetAllParam and GetGlobalParam, per chunk
constexpr int kFactoryResetWaitMs = 12000;
constexpr int kBypassLine = 187;
constexpr int kSettingLoadDelayMs = 100;   // from the tail to the default scene
constexpr int kPartSelectWaitMs = 50;
constexpr int kPartWriteWaitMs = 300;
constexpr int kPartChunkTimeoutMs = 1000;
constexpr int kReadPartsCloseMs = 1000;
constexpr int kWritePartsCloseMs = 200;
constexpr int kPartProgressCloseMs = 200;
constexpr int kSilentResetWaitMs = 2000;
constexpr int kSilentResetDoneMs = 1000;
constexpr int kBeforeSilentResetMs = 3000;
// Rounded after each part this gives 17, 33, 50, 67, 83 and 100, so the loops' test for more than
// 99 holds on the last part only.
constexpr double kPartPercent = 16.667;     // one part of six, as the progress state counts it
// A finished part adds 100 * 0.16667, about 16.7 points, to the state the earlier parts left.
constexpr double kPartShare = 0.16667;      // one chunk percent of a part, as the progress shows it
constexpr quint32 kHalvoModelId = 0xcc00b101u;
constexpr int kAppMarkerLength = 6;         // "_APP_V"

constexpr int kBlockBytes = kI8O12Layout.blockBytes();
constexpr int kPartBlocksBytes = 2 * kBlockBytes;
constexpr int kRecordPartHeader = 8;        // int32 scene, int32 part index
constexpr int kPackedPartHeader = 4;        // uint8 scene, uint8 part index, two zero bytes
constexpr int kPackedPartBlocksBytes = 2 * PackedScene8x12::kBlockBytes;

// With blocks of 992 bytes: 8 + 2 * 992 + 4 = 1996. A changed layout stops the build here instead
// of shifting parts on the wire.
static_assert(I8O12Param::kRecordPartBytes == kRecordPartHeader + kPartBlocksBytes + 4, "record-form part");
// With packed blocks of 528 bytes: 4 + 2 * 528 + 4 = 1064.
static_assert(I8O12Param::kPackedPartBytes == kPackedPartHeader + kPackedPartBlocksBytes + 4, "packed part");
static_assert(2 * I8O12Param::kSceneParts == kI8O12Layout.channels, "six parts carry the twelve blocks");
static_assert(2 * I8O12Param::kSceneParts == PackedScene8x12::kChannels, "six parts carry the packed blocks");

struct ModelName {
    quint32 id;
    const char *name;
};
// Used for display only and wider than kSupportedModels: a name here does not make a model
// supported.
constexpr ModelName kModelNames[] = {
    {0x4600a201u, "Orlin-6"}, {0x4600a631u, "Pelto-6"}, {0x4600ad31u, "Brisa 4"},  {0x4800a201u, "Varn 4"},
    {0x6800a201u, "Varn 6"},  {0x6a00a201u, "Orlin-10"}, {0x6a00a631u, "Pelto-10"},
};

// Four models of the family, and 0 so that an amplifier without device information passes.
const QList<int> kSupportedModels = {int(0x4600a201u), int(0x4800a201u), int(0x6800a201u), int(0x6a00a201u), 0};

using WordBits::bit;

} // namespace

FamilyTraits I8O12Param::traits()
{
    // Static because the constructor passes the result to FamilyBase before any member of this
    // object exists; it may therefore use constants only.
    FamilyTraits t;
    t.layout = &kI8O12Layout;
    t.family = kFamily;
    t.context = "I8O12Param";
    t.fileSuffix = ".dspcfg2";
    t.productIds = {kWholeRecordProductId, kScenePartsProductId};
    t.wholeLoadProductId = kWholeRecordProductId;
    t.loadTimeoutMs = kLoadTimeoutMs;
    t.factoryResetWaitMs = kFactoryResetWaitMs;
    t.bypassLine = kBypassLine;
    t.eqCommandLines = false;
    t.boundMixReadsByInputs = false;
    t.speakerGettersTestChannel = false;
    return t;
}

I8O12Param::I8O12Param(QObject *parent)
    : FamilyBase(traits(), parent)
{
    // The saved copy stays zero until a scene moves in parts.
    m_supportedModels = kSupportedModels;
    connectWatcher(kFamily);
    // A virtual call inside a constructor runs this class's own initDevice, even when the object
    // being built is of a derived class.
    initDevice();
}

I8O12Param::~I8O12Param() = default;

QString I8O12Param::modelName(quint32 productModelId)
{
    for (const ModelName &m : kModelNames) {
        if (m.id == productModelId)
            return QString::fromLatin1(m.name);
    }
    return QString();
}

bool I8O12Param::usesPackedScenes() const
{
    // The match is exact: any other record version, lower or higher, means the plain record form.
    return m_devInfo.recordVersion() == kPackedRecordVersion;
}

// ---- parameters --------------------------------------------------------------------------------

void I8O12Param::enableInputs(int outChn, quint32 mask)
{
    FamilyBase::enableInputs(outChn, mask);
    if (!isValidChannel(outChn))
        return;
    // The base class has already handled the change; from here on the mask is only traced, for the
    // two inputs of the current pair mode.
    const int mode = record().tailInt(TailSourceMode);
    if (mode >= ParamRecord::kFirstPairMode && mode <= 5)
        qDebug() << "virtual void I8O12Param::enableInputs(int, quint32)" << ((mask & bit(2 * mode)) != 0)
                 << ((mask & bit(2 * mode + 1)) != 0);
}

QString I8O12Param::versionText() const
{
    const QString head = tr("DSP Version: ");
    if (!isOpen())
        return head + tr("disconnected");
    const ConstRecordView r = record();
    const quint32 v = r.tailUInt(TailVersion);
    // The loaded model string wins over the table. For an id the table lacks, the name is empty
    // and the line still shows the version.
    const QString name = m_modelLoaded ? m_modelInfo.model() : modelName(r.tailUInt(TailModelId));
    // One byte per number, the top byte ignored: 0x00010204 reads as V1.2.4.
    return head + QStringLiteral("%1 DSP V%2.%3.%4")
                      .arg(name)
                      .arg((v >> 16) & 0xffu)
                      .arg((v >> 8) & 0xffu)
                      .arg(v & 0xffu);
}

// ---- opening and loading -----------------------------------------------------------------------

void I8O12Param::initDevice()
{
    qDebug() << "virtual void I8O12Param::initDevice()" << 1754;
    // A device already open is left alone, so repeated calls do not open it twice.
    if (m_handle)
        return;
    // Sampled before the open, so it tells the state in which the amplifier was found. A load
    // asked for now would be turned away by requestDspConfigs, hence the flag for upgradeApp.
    const bool upgrading = m_busy || m_upgrading;
    if (openFamilyDevice()) {
        if (upgrading)
            m_reopenedDuringUpgrade = true;
        qDebug() << "virtual void I8O12Param::initDevice()" << 1775 << true;
    } else {
        qDebug() << "virtual void I8O12Param::initDevice()" << 1767 << false;
    }
}

void I8O12Param::requestDspConfigs()
{
    if (m_upgrading || m_busy || !isOpen())
        return;
    if (productId() != kScenePartsProductId) {
        FamilyBase::requestDspConfigs(); // the whole record of 0x0101; nothing for other ids
        return;
    }
    // The record itself follows from the default scene once the tail is in.
    whenEditsSent([this] {
        // This runs once pending edits are out, perhaps much later, so the device is tested again
        // and not assumed to be the one seen above.
        if (!canReadRecord(kScenePartsProductId))
            return;
        endPendingRequests();
        // The load is marked as started before the read goes out; a read that cannot start then
        // ends it at once as failed.
        recordLoadStarted(CmdCode_DSP_GetGlobalParam);
        // No buffer is given: the tail arrives through onDataRecieved under the same command.
        if (!m_transfer->readData(CmdCode_DSP_GetGlobalParam, layout().tailBytes, nullptr, true, kLoadTimeoutMs))
            recordLoadEnded(false);
    });
}

void I8O12Param::onDataRecieved(CmdCode cmd, const UCharBuffer &dat)
{
    if (cmd != CmdCode_DSP_GetGlobalParam) {
        FamilyBase::onDataRecieved(cmd, dat);
        return;
    }
    const RecordLayout &l = layout();
    // Only a reply of exactly the tail's size is taken, which keeps the copy below inside both
    // buffers.
    if (dat.size() != l.tailBytes)
        return;
    // Just the tail is replaced; the channel blocks in front of it keep their values until the
    // default scene is read.
    std::memcpy(m_record.data() + l.tailStart(), dat.constData(), std::size_t(l.tailBytes));
    // The record itself comes from the default scene, if at all: no longer this read's.
    recordLoadDropped();
    // An amplifier that names no model has nothing more to load, so its record never becomes
    // the program's: said as any load that ends without the record.
    if (record().tailUInt(TailModelId) == defaultRecord().tailUInt(TailModelId)) {
        // The tail still carrying the model id of the default record is what counts as naming no
        // model.
        recordLoadEnded(false);
        return;
    }
    // Taken from the new tail before the timer is set, so the current scene is known when the
    // delayed step runs.
    m_currentScene = record().tailInt(TailDefaultScene);
    // With this object as context, the call is dropped if the object is destroyed before the delay
    // is over.
    QTimer::singleShot(TimeScale::scaled(kSettingLoadDelayMs), this, &I8O12Param::onDspSettingLoaded);
    qDebug() << "virtual void I8O12Param::onDataRecieved(CmdCode, const UCharBuffer&)" << 1844;
}

void I8O12Param::onDspSettingLoaded()
{
    // The amplifier may have gone in the meantime; an offer or a read would reach nobody.
    if (!isOpen())
        return;
    // The offer comes before the scene read: once the user accepts an upgrade, the scene is not
    // read in this pass.
    if (_cheackAppAndUpgrade())
        return;
    // A default scene that cannot be read still has to end the load, as a failure.
    if (!readDefaultSceneInto())
        recordLoadEnded(false);
}

void I8O12Param::onProgressChanged(CmdCode cmd, int cur, int total)
{
    if (cmd != CmdCode_DSP_ReadScenePart && cmd != CmdCode_DSP_WriteScenePart) {
        FamilyBase::onProgressChanged(cmd, cur, total);
        return;
    }
    // Guards the division below against a zero total.
    if (total <= 0)
        return;
    // Widened to 64 bits because cur * 100 can overflow an int for large byte counts.
    const int percent = int(qint64(cur) * 100 / total);
    // Adds the current part's share to the finished ones: with state 33 and a part half done, 33 +
    // 50 * 0.16667 = 41.3, shown as 41.
    const int value = qRound(m_progressState + percent * kPartShare);
    const QString text = cmd == CmdCode_DSP_ReadScenePart ? tr("Reading ... %1%") : tr("Write ... %1%");
    showText(text.arg(value), true);
    if (m_progressState >= 100)
        userInteraction().closeMessageLater(kPartProgressCloseMs);
}

// ---- scenes ------------------------------------------------------------------------------------

bool I8O12Param::readStoredScene(char *buf, int len, int scene)
{
    const bool packed = usesPackedScenes();
    if (productId() == kScenePartsProductId)
        return readSceneInParts(buf, scene, packed);
    return readSceneOnce(buf, len, scene, packed);
}

bool I8O12Param::writeStoredScene(const char *data, int len, int scene)
{
    const bool packed = usesPackedScenes();
    if (productId() == kScenePartsProductId)
        return writeSceneInParts(data, len, scene, packed);
    return writeSceneOnce(data, len, scene, packed);
}

bool I8O12Param::readSceneOnce(char *buf, int len, int scene, bool packed)
{
    if (!packed)
        return readSceneWhole(buf, len, scene);
    // The packed scene is read into a local buffer first, so a failed read leaves the caller's
    // record untouched; unpackScene then tests len.
    PackedScene8x12 scenePacked;
    if (!readSceneWhole(reinterpret_cast<char *>(scenePacked.data()), PackedScene8x12::kSize, scene))
        return false;
    return unpackScene(buf, len, scenePacked.data(), PackedScene8x12::kSize);
}

bool I8O12Param::writeSceneOnce(const char *data, int len, int scene, bool packed)
{
    if (!packed)
        return writeSceneWhole(data, len, scene);
    // Packing happens before anything is sent, so a record of the wrong size fails without
    // reaching the amplifier.
    PackedScene8x12 scenePacked;
    if (!packScene(scenePacked.data(), PackedScene8x12::kSize, data, len))
        return false;
    return writeSceneWhole(reinterpret_cast<const char *>(scenePacked.data()), PackedScene8x12::kSize, scene);
}

bool I8O12Param::selectScenePart(CmdCode cmd, int scene, int part)
{
    // Both numbers go out little-endian whatever the host: scene 3, part 2 is 03 00 00 00 02 00 00
    // 00.
    unsigned char p[kPartSelectBytes];
    qToLittleEndian<qint32>(scene, p);
    qToLittleEndian<qint32>(part, p + 4);
    if (sendCmdSync(cmd, p, kPartSelectBytes))
        return true;
    userInteraction().showMessage(tr("Send request failed !"), QString(), true);
    return false;
}

bool I8O12Param::readSceneInParts(char *buf, int scene, bool packed)
{
    // The caller's buf must hold a whole record, since no length is passed in to test it against.
    const int partBytes = packed ? kPackedPartBytes : kRecordPartBytes;
    PackedScene8x12 scenePacked;
    std::vector<unsigned char> part(std::size_t(partBytes), 0);
    m_progressState = 0;
    for (int k = 0; k < kSceneParts; ++k) {
        if (!selectScenePart(CmdCode_DSP_SelectSceneRead, scene, k))
            return false;
        // The select command and the read are two separate transfers; the wait gives the amplifier
        // time between them.
        pause(kPartSelectWaitMs);
        // The buffer is reused, so it is cleared to keep bytes of the previous part from passing
        // for new ones.
        std::fill(part.begin(), part.end(), 0);
        if (!m_transfer->readData(CmdCode_DSP_ReadScenePart, partBytes, part.data(), true, kPartChunkTimeoutMs)) {
            userInteraction().showMessage(tr("Read data failed !"), QString(), true);
            return false;
        }
        // The amplifier echoes the part index, in byte 1 of a packed part and in bytes 4 to 7 of a
        // record part. A different index means the reply belongs to another part and the whole
        // read is given up.
        const int index = packed ? int(part[1]) : qFromLittleEndian<qint32>(part.data() + 4);
        if (index != k)
            return false;
        // Part 3 lands at 3 * 1056 = 3168 in the packed scene or at 3 * 1984 = 5952 in the record.
        // Record parts go straight into buf, so a later failure leaves it partly overwritten;
        // packed parts reach it only after all six are in.
        if (packed)
            std::memcpy(scenePacked.data() + kPackedPartBlocksBytes * k, part.data() + kPackedPartHeader,
                        std::size_t(kPackedPartBlocksBytes));
        else
            std::memcpy(buf + kPartBlocksBytes * k, part.data() + kRecordPartHeader, std::size_t(kPartBlocksBytes));
        m_progressState = qRound((k + 1) * kPartPercent);
        userInteraction().showMessage(tr("Reading ... %1%").arg(m_progressState), QString(), true);
        if (m_progressState > 99)
            userInteraction().closeMessageLater(kReadPartsCloseMs);
    }
    const int size = layout().recordBytes();
    if (packed && !unpackScene(buf, size, scenePacked.data(), PackedScene8x12::kSize))
        return false;
    // The saved copy changes only after every part has arrived, so it never holds half a scene.
    std::memcpy(m_saved.data(), buf, std::size_t(size));
    return true;
}

bool I8O12Param::writeSceneInParts(const char *data, int len, int scene, bool packed)
{
    static const char kSignature[] = "virtual bool I8O12Param::writeScene(const char*, int, int)";
    const int size = layout().recordBytes();
    if (packed)
        qDebug() << kSignature << 1080;
    // Exactly one record is accepted, without the tail; the part copies below rely on it.
    if (len != size)
        return false;
    PackedScene8x12 scenePacked;
    if (packed) {
        // The whole scene is packed before the first part is selected, so a packing failure sends
        // nothing.
        if (!packScene(scenePacked.data(), PackedScene8x12::kSize, data, len))
            return false;
        qDebug() << kSignature << 1092;
    }

    const int partBytes = packed ? kPackedPartBytes : kRecordPartBytes;
    std::vector<unsigned char> part(std::size_t(partBytes), 0);
    m_progressState = 0;
    for (int k = 0; k < kSceneParts; ++k) {
        if (!selectScenePart(CmdCode_DSP_SelectSceneWrite, scene, k))
            return false;
        // Clearing also fixes the bytes no field covers: the four at the end of each part and the
        // two padding bytes of the packed header go out as zero.
        std::fill(part.begin(), part.end(), 0);
        if (packed) {
            // The packed header has one byte for each number, so only the low byte of the scene
            // travels.
            part[0] = quint8(scene);
            part[1] = quint8(k);
            std::memcpy(part.data() + kPackedPartHeader, scenePacked.data() + kPackedPartBlocksBytes * k,
                        std::size_t(kPackedPartBlocksBytes));
        } else {
            qToLittleEndian<qint32>(scene, part.data());
            qToLittleEndian<qint32>(k, part.data() + 4);
            std::memcpy(part.data() + kRecordPartHeader, data + kPartBlocksBytes * k, std::size_t(kPartBlocksBytes));
        }
        // The wait stands between selecting the part and sending its data, and is longer than the
        // one in the read loop.
        pause(kPartWriteWaitMs);
        // A failure ends the loop at once; parts already sent are not taken back, and neither the
        // saved copy nor the scene mask changes.
        if (!writeBlock(CmdCode_DSP_WriteScenePart, part.data(), partBytes, kPartChunkTimeoutMs)) {
            userInteraction().showMessage(tr("Write data failed !"), QString(), true);
            return false;
        }
        m_progressState = qRound((k + 1) * kPartPercent);
        userInteraction().showMessage(tr("Write ... %1%").arg(m_progressState), QString(), true);
        if (m_progressState > 99)
            userInteraction().closeMessageLater(kWritePartsCloseMs);
    }
    std::memcpy(m_saved.data(), data, std::size_t(size));
    RecordView w = recordView();
    // The tail held here is told that the scene now exists, without reading it back; bits of other
    // scenes stay set.
    w.setTailUInt(TailSceneMask, record().tailUInt(TailSceneMask) | bit(scene));
    return true;
}

// ---- factory reset -----------------------------------------------------------------------------

bool I8O12Param::factoryResetSilent()
{
    if (!sendCmdSync(CmdCode_SYS_FactoryReset, nullptr, 0)) {
        userInteraction().showMessage(tr("Factory reset failed !"), QString(), true);
        return false;
    }
    userInteraction().showMessage(tr("Factory reseting, please wait ..."), QString(), false);
    // Progress here is timed: two seconds for the reset, then one more that leaves the success
    // message on screen.
    pause(kSilentResetWaitMs);
    userInteraction().showMessage(tr("Factory reset success !"), QString(), true);
    pause(kSilentResetDoneMs);
    // The reload below is reached only when this scene operation succeeds; otherwise the record
    // held here stays as it is.
    if (!operateScene(1, 0))
        return false;
    loadDspConfigs();
    return true;
}

// ---- firmware upgrade --------------------------------------------------------------------------

QString I8O12Param::upgradePattern(bool modelLoaded, const QString &model, quint32 modelId)
{
    // The loaded model string wins over the id. Slashes become dashes because firmwareUpgrde cuts
    // the path at its last slash, so the tested name can never hold one: "A/B" gives "A-B_APP_V".
    if (modelLoaded && !model.isEmpty()) {
        QString pattern = model + QLatin1String("_APP_V");
        pattern.replace(QLatin1Char('/'), QLatin1Char('-'));
        return pattern;
    }
    if (modelId == kHalvoModelId)
        return QStringLiteral("Halvo-12_APP_V%1.").arg(9);
    return QString();
}

I8O12Param::UpgradeNameCheck I8O12Param::checkUpgradeName(const QString &fileName, const QString &pattern,
                                                          bool devInfoLoaded, quint8 minor, quint8 major)
{
    UpgradeNameCheck check;
    // The digit behind the first marker; a name without one, or ending with it, has none.
    const int marker = fileName.indexOf(QLatin1String("_APP_V"));
    // In "Orlin-6_APP_V2.4.bin" the marker stands at 7, so the digit position is 7 + 6 = 13 and
    // the digit is 2.
    if (marker >= 0) {
        check.digitPos = marker + kAppMarkerLength;
        if (check.digitPos < fileName.size()) {
            const QChar c = fileName.at(check.digitPos);
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                check.digit = c.unicode() - '0';
        }
    }
    // Without device information this is empty, and the test below asks only for the pattern
    // followed by "1." or "2.".
    const QString minorText = devInfoLoaded ? QString::number(minor) : QString();
    // A name without a digit counts as 0, and so as another major version unless the device's own
    // is 0.
    check.otherMajor = devInfoLoaded && check.digit != int(major);
    // With pattern "Orlin-6_APP_V" and minor 4 the name must contain "Orlin-6_APP_V1.4" or
    // "Orlin-6_APP_V2.4"; the device's major version plays no part in passing.
    check.passes = fileName.contains(pattern + QLatin1String("1.") + minorText)
                   || fileName.contains(pattern + QLatin1String("2.") + minorText);
    return check;
}

bool I8O12Param::firmwareUpgrde()
{
    const QString path = chooseUpgradeFile(tr("Select a upgrade file ..."), QStringLiteral("*.bin"));
    if (path.isEmpty())
        return false;
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString pattern = upgradePattern(m_modelLoaded, m_modelInfo.model(), quint32(modelId()));
    // With no pattern there is nothing to compare, so the file goes ahead without a name test or a
    // reset.
    if (pattern.isEmpty())
        return upgradeApp(path, false);

    const UpgradeNameCheck check =
        checkUpgradeName(name, pattern, m_devInfoLoaded, m_devInfo.byte(5), m_devInfo.byte(6));
    if (m_devInfoLoaded)
        qDebug() << "virtual bool I8O12Param::firmwareUpgrde()" << 1427 << check.digitPos << check.digit;
    // A firmware word of zero gives no version to compare with, so the result of the name test is
    // not used.
    if (m_devInfo.firmwareWord() == 0)
        return upgradeApp(path, false);

    const DeviceConfig *config = DeviceConfig::instance();
    const bool diagnostic = config && config->isDiagnosticMode();
    // A change of major version brings a factory reset after the upgrade, except in diagnostic
    // mode.
    if (check.passes)
        return upgradeApp(path, check.otherMajor && !diagnostic);
    // Diagnostic mode turns the refusal of a name that fails the test into a question.
    if (diagnostic) {
        if (!userInteraction().ask(tr("Invaid package ! continue?")))
            return false;
        return upgradeApp(path, false);
    }
    userInteraction().showMessage(tr("Invaid package ! Please select the correct upgrade file"), QString(), true);
    return false;
}

bool I8O12Param::upgradeApp(const QString &path, bool resetAfter)
{
    QFile file(path);
    // A file that cannot be opened and an empty one both end as an empty image, refused before the
    // user is asked.
    const QByteArray image = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (image.isEmpty()) {
        userInteraction().showMessage(tr("Invaid package ! Please select the correct upgrade file"), QString(), true);
        return false;
    }
    const QString question =
        resetAfter ? tr("Device will reboot and enter upgrade process! The system automatically restores the factory "
                        "Settings. After the system restores the factory Settings, presets will be reset. You need "
                        "to save the required preset in the PC before this step. Do you want continue ?")
                   : tr("Device will reboot and enter upgrade process! Do you want continue ?");
    if (!userInteraction().ask(question))
        return false;

    // Cleared before the run so that only a reopening during this upgrade counts.
    m_reopenedDuringUpgrade = false;
    bool resetSent = false;
    const bool result = runUpgrade(image, false, true, &resetSent);
    endUpgrade();
    if (resetAfter) {
        userInteraction().showMessage(tr("Wait for a minutes..."), QString(), true);
        pause(kBeforeSilentResetMs);
        factoryResetSilent();
    }
    m_devInfoTimer->stop();
    // Lowered after the reset: while it is set, requestDspConfigs turns loads away.
    m_upgrading = false;
    // Opened again while nothing could be loaded: load it now, as an arrival would have been.
    const bool reload = m_reopenedDuringUpgrade && isOpen();
    m_reopenedDuringUpgrade = false;
    if (reload)
        m_devInfoTimer->start();
    return result;
}

bool I8O12Param::_cheackAppAndUpgrade()
{
    const quint32 id = record().tailUInt(TailModelId);
    const quint32 w = m_devInfo.firmwareWord();
    const DeviceConfig *config = DeviceConfig::instance();
    // Without a configuration or an image for this model there is nothing to offer.
    if (!config || !config->hasFirmware(id))
        return false;
    const quint32 v = config->firmwareVersion(id);
    // Compares the low three bytes as one number: 0x010203 is older than 0x010205, and an equal
    // version is not offered.
    if ((w & 0xffffffu) >= v)
        return false;
    // The middle byte must agree: 0x010203 is offered 0x010205 but not 0x010305.
    if (((w >> 8) & 0xffu) != ((v >> 8) & 0xffu))
        return false;
    if (!userInteraction().ask(tr("A new version of the software can be upgraded. Whether to upgrade it?")))
        return false;
    // The third byte is the major version: going from 0x010203 to 0x020205 asks for the factory
    // reset as well.
    upgradeApp(config->firmwarePath(id), ((w >> 16) & 0xffu) != ((v >> 16) & 0xffu));
    qDebug() << "bool I8O12Param::_cheackAppAndUpgrade()" << 1594;
    return true;
}

bool I8O12Param::remoteFirmwareUpgrde()
{
    return remoteUpgrade(false);
}

// Scene files and default scenes: the flows behind the scene commands of the menu bar.

#include "configmanger.h"

#include "datamanager.h"
#include "datatransfer.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "dspfacts.h"
#include "i8o12param.h"
#include "qeventwaiter.h"
#include "scenefile.h"
#include "timescale.h"
#include "userinteraction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

namespace {

// DSPDevice::deviceFamily() is compared with 0 alone in these flows. Any other value takes the
// 16-in/16-out route, so a third family would have to be added at each comparison and in layoutOf.
constexpr int kI8O12Family = 0;
constexpr int kI16O16Family = 1;

// Nominal pauses in milliseconds, handed to pauseFor between the steps of a flow. They add up: an
// import into a scene slot with the long settle time spends 500 + 2500 + 2000 ms waiting before it
// asks for the scene to be loaded.
constexpr int kReadWaitMs = 1000;
constexpr int kWriteFileWaitMs = 1000;
constexpr int kFailWaitMs = 200;
constexpr int kWriteSceneWaitMs = 500;
constexpr int kAfterSceneWriteMs = 2500;
constexpr int kShortSettleMs = 1000;
constexpr int kLongSettleMs = 2000;
constexpr int kBetweenFilesMs = 1500;
constexpr int kDeleteWaitMs = 20;
// A reload that has gone quiet this long (no request pending, no dialog up) has ended without
// the record; the longest pause inside a load is well below it.
constexpr int kReloadQuietMs = 3000;
constexpr int kReloadPollMs = 10;

// Gives a reference to one of two fixed layouts and cannot fail. The record size from here is what
// the flows compare against before a record goes to a file or to the device.
const RecordLayout &layoutOf(int family)
{
    return family == kI8O12Family ? kI8O12Layout : kI16O16Layout;
}

void say(const QString &text, bool withButton = true)
{
    userInteraction().showMessage(text, QString(), withButton);
}

void pauseFor(int ms)
{
    // The wait belongs to the life of this local object, so it is over when pauseFor returns.
    QEventWaiter waiter(ms);
}

QString filterOf(const DSPDevice *dev)
{
    // Nothing adds a dot here, so the suffix has to bring its own: ".abc" becomes "*.abc".
    return QStringLiteral("*") + dev->cfgFileSuffix();
}

// Combines two sources: the channel counts come from DevManager, or from the DspFacts constants
// while there is none, and the record size from the family's layout. sceneIndex is zero-based,
// unlike the scene numbers in the messages.
SceneFileHeader headerFor(int family, int sceneIndex)
{
    const DevManager *caps = DevManager::instance();
    return SceneFile::makeHeader(caps ? caps->inputCount() : DspFacts::kInputCount, caps ? caps->outputCount() : DspFacts::kChannelCount,
                                 layoutOf(family).recordBytes(), sceneIndex);
}

// Success only when every byte is on disk under `path`; a failed write leaves nothing there
// (nor replaces an older file of that name).
bool writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // An uncommitted QSaveFile removes its temporary file when it goes.
    if (file.write(bytes) != bytes.size())
        return false;
    // commit() moves the temporary file to its final name and returns false if that or an earlier
    // write failed, so its result has to be passed on.
    return file.commit();
}

// Something of the device is still under way: a request pending, the device busy, or a
// question or picker (not the message box) waiting for the user.
bool reloadBusy(const DSPDevice *dev)
{
    // dev is used without a null test; reloadAndWait checks its guarded pointer before each call.
    if (dev->isBusy() || dev->isUpgrading())
        return true;
    if (dev->transfer() && dev->transfer()->pendingRequests() > 0)
        return true;
    // The message box is left out because the refresh text stays up during the whole reload.
    // Counted as busy, it would restart the quiet time at each poll, and a reload that had died
    // would never be given up.
    QWidget *modal = QApplication::activeModalWidget();
    return modal && !userInteraction().isMessageWindow(modal);
}

// Starts the current device's reload and waits until its record is in (true), or until the
// reload could not start, was given up, went quiet, or the device closed (false).
bool reloadAndWait(DataManager *model)
{
    // A guarded pointer, because the device object can be destroyed while events are processed
    // below. It then reads as null, which is why it is tested again after the load call and in the
    // handlers.
    QPointer<DSPDevice> dev = DSPDevice::currentDevice();
    if (!dev || !dev->isOpen())
        return false;
    // Declared before the loop so that it outlives it. The handlers below capture it by reference
    // and have the loop as their context object, so they are disconnected when the loop is
    // destroyed on return.
    bool loaded = false;
    QEventLoop loop;
    // Connected before the load is requested, so that a record arriving during that call is
    // noticed too. A quit() before exec() has no effect; the flag carries the news in that case.
    QObject::connect(dev, &DSPDevice::dspParamLoaded, &loop, [&] {
        loaded = true;
        loop.quit();
    });
    // The signal also reports changes that leave the device open, so the loop ends only when the
    // device is closed or gone.
    QObject::connect(dev, &DSPDevice::connectStateChanged, &loop, [&] {
        if (!dev || !dev->isOpen())
            loop.quit();
    });
    QObject::connect(dev, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (dev->transfer())
        QObject::connect(dev->transfer(), &DataTransfer::reloadTimeOut, &loop, &QEventLoop::quit);

    model->loadDspConfigs();
    // Needed before exec(): a load that finished inside the call has already sent its signal, and
    // the loop would wait for one that does not come again.
    if (loaded)
        return true;
    if (!dev || !dev->isOpen() || !reloadBusy(dev))
        return false; // it did not start

    // Measures the time since the device was last seen busy, not the whole reload, so a long load
    // is fine as long as it keeps working. With a limit of 3000 ms and the last activity at 5000
    // ms, the loop ends at the first poll after 8000 ms.
    QElapsedTimer quiet;
    quiet.start();
    const int quietLimit = TimeScale::requestTimeout(kReloadQuietMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!dev) {
            loop.quit();
        } else if (reloadBusy(dev)) {
            quiet.restart();
        } else if (quiet.elapsed() > quietLimit) {
            loop.quit();
        }
    });
    poll.start(kReloadPollMs);
    loop.exec();
    // Still false after each exit but the one through dspParamLoaded, so timeout, silence, closing
    // and destruction all look alike to the caller.
    return loaded;
}

} // namespace

// ---- dispatch ------------------------------------------------------------------------------------

void ConfigManger::exportScene()
{
    const DSPDevice *dev = DSPDevice::currentDevice();
    if (!dev)
        return;
    // Chosen before the open test, since both branches need it. An open device takes the variant
    // with a scene number in its header and messages, a closed one the variant for the current
    // configuration.
    const bool small = dev->deviceFamily() == kI8O12Family;
    if (refuseUnloadedRecord())
        return;
    if (dev->isOpen())
        small ? exportDeviceSceneI8O12() : exportDeviceSceneI16O16();
    else
        small ? exportCurrentSceneI8O12() : exportCurrentSceneI16O16();
}

bool ConfigManger::refuseUnloadedRecord()
{
    // No device and a closed device both give false, so exporting the program's own record offline
    // stays possible. The test is on the record, not the connection: an amplifier that is open but
    // still loading is refused.
    const DSPDevice *dev = DSPDevice::currentDevice();
    if (!dev || !dev->isOpen() || dev->isRecordLoaded())
        return false;
    say(tr("The device parameters have not been loaded, nothing was saved !"));
    return true;
}

void ConfigManger::importScene()
{
    // Does not ask refuseUnloadedRecord, because an import writes what is in the file and takes
    // nothing from the program's record.
    const DSPDevice *dev = DSPDevice::currentDevice();
    if (!dev)
        return;
    const bool small = dev->deviceFamily() == kI8O12Family;
    if (dev->isOpen())
        small ? importDeviceSceneI8O12() : importDeviceSceneI16O16();
    else
        small ? importCurrentSceneI8O12() : importCurrentSceneI16O16();
}

// These eight entry points fix the family and check neither it nor the loaded state. A direct
// caller has to choose the variant that fits the current device; exportScene and importScene do
// that.
void ConfigManger::exportDeviceSceneI8O12() { _exportDeviceScene(kI8O12Family); }
void ConfigManger::exportDeviceSceneI16O16() { _exportDeviceScene(kI16O16Family); }
void ConfigManger::exportCurrentSceneI8O12() { _exportCurrentScene(kI8O12Family); }
void ConfigManger::exportCurrentSceneI16O16() { _exportCurrentScene(kI16O16Family); }
void ConfigManger::importDeviceSceneI8O12() { _importDeviceScene(kI8O12Family); }
void ConfigManger::importDeviceSceneI16O16() { _importDeviceScene(kI16O16Family); }
void ConfigManger::importCurrentSceneI8O12() { _importCurrentScene(kI8O12Family); }
void ConfigManger::importCurrentSceneI16O16() { _importCurrentScene(kI16O16Family); }

// ---- export --------------------------------------------------------------------------------------

void ConfigManger::_exportDeviceScene(int family)
{
    DSPDevice *dev = DSPDevice::currentDevice();
    if (!dev)
        return;
    // Used for the header and the messages only; it does not select the data. It is zero-based, so
    // a default scene of 2 is shown as scene 3.
    const int scene = dev->defaultScene();
    const QString path = userInteraction().saveFileName(tr("Select a file to save scene ..."), filterOf(dev));
    if (path.isEmpty())
        return;
    const SceneFileHeader header = headerFor(family, scene);

    say(tr("Reading scene %1 from device ...").arg(scene + 1));
    pauseFor(kReadWaitMs);
    // The live configuration, not a scene read back from the amplifier.
    const QByteArray record = dev->dspParamData();

    say(tr("Write scene %1 to file ...").arg(scene + 1));
    pauseFor(kWriteFileWaitMs);
    // The size is tested first and stops the evaluation, so a record of the wrong length never
    // touches the chosen file.
    const bool ok = record.size() == layoutOf(family).recordBytes()
                    && writeWholeFile(path, SceneFile::encode(header, record));
    if (ok) {
        say(tr("Write scene %1 to file successful !").arg(scene + 1));
    } else {
        say(tr("Write scene %1 to file failed !").arg(scene + 1));
        pauseFor(kFailWaitMs);
    }
}

void ConfigManger::_exportCurrentScene(int family)
{
    DSPDevice *dev = DSPDevice::currentDevice();
    if (!dev)
        return;
    const QString path = userInteraction().saveFileName(tr("Select a file to save scene ..."), filterOf(dev));
    if (path.isEmpty())
        return;
    // Taken before the pause, while _exportDeviceScene takes it afterwards. A change made during
    // the pause is therefore not in this file.
    const QByteArray record = dev->dspParamData();
    // The header carries scene 0 whatever scene is current. _importCurrentScene checks only that
    // the index is valid and then writes to the live record, so the number does not steer the
    // import.
    const QByteArray file = SceneFile::encode(headerFor(family, 0), record);

    say(tr("Writing current scene configuration to file..."));
    pauseFor(kWriteFileWaitMs);
    if (record.size() == layoutOf(family).recordBytes() && writeWholeFile(path, file)) {
        say(tr("Save the current scene configuration to the file successfully!"));
    } else {
        say(tr("Save the current scene configuration to the file failed!"));
        pauseFor(kFailWaitMs);
    }
}

void ConfigManger::exportAllScene()
{
    DataManager *model = DataManager::instance();
    DSPDevice *dev = DSPDevice::currentDevice();
    if (!model || !dev)
        return;
    const QVector<bool> flags = model->sceneFlags();
    // The smaller count keeps both uses in range: flags.at() stays inside the list, and no slot
    // above the file format's limit is asked for.
    const int slotCount = qMin(flags.size(), SceneFile::kSceneSlots);
    bool any = false;
    for (int s = 0; s < slotCount; ++s)
        any = any || flags.at(s);
    if (!any) {
        say(tr("No valid scene !"));
        return;
    }
    const QString dir = userInteraction().folder(tr("Select a directory to save scene ..."));
    if (dir.isEmpty())
        return;

    const int family = dev->deviceFamily() == kI8O12Family ? kI8O12Family : kI16O16Family;
    const int recordBytes = layoutOf(family).recordBytes();
    const QString suffix = dev->cfgFileSuffix();
    for (int s = 0; s < slotCount; ++s) {
        if (!flags.at(s))
            continue;
        // The file is built in one buffer: the header, then zeros as room for the record.
        // readScene fills that room in place, so the appended size must equal the length passed to
        // it.
        QByteArray file = SceneFile::encodeHeader(headerFor(family, s));
        file.append(QByteArray(recordBytes, '\0'));

        say(tr("Read scene %1 ...").arg(s + 1));
        pauseFor(kReadWaitMs);
        // A slot that cannot be read is skipped before anything is written, so an older file of
        // that name stays as it was. The other slots are still exported, and the closing message
        // appears either way.
        if (!model->readScene(file.data() + SceneFile::kHeaderSize, recordBytes, s)) {
            say(tr("Read scene %1 failed !").arg(s + 1));
            pauseFor(kFailWaitMs);
            continue;
        }
        const QString path = QDir(dir).filePath(SceneFile::exportFileName(s, suffix));

        say(tr("Write scene %1 to file ...").arg(s + 1));
        pauseFor(kWriteFileWaitMs);
        if (!writeWholeFile(path, file)) {
            say(tr("Write scene %1 to file failed !").arg(s + 1));
            pauseFor(kFailWaitMs);
        } else {
            say(tr("Write scene %1 to file successful !").arg(s + 1));
            pauseFor(kBetweenFilesMs);
        }
    }
    say(tr("Export scene finished !"));
}

// ---- import --------------------------------------------------------------------------------------

void ConfigManger::_importDeviceScene(int family)
{
    DataManager *model = DataManager::instance();
    DSPDevice *dev = DSPDevice::currentDevice();
    if (!model || !dev)
        return;
    const RecordLayout &layout = layoutOf(family);

    // Whatever the picker returns that is not a valid scene index ends the flow without a message.
    const int scene = userInteraction().pickScene(true, tr("Import to scene ..."));
    if (!SceneFile::isSceneIndex(scene))
        return;

    QByteArray record;
    {
        const auto picked = userInteraction().pickSceneFiles(scene, tr("Select scene file ..."));
        if (picked.isEmpty())
            return;
        // Only the bytes of the first file are used, not the scene index that comes with them. A
        // file made from one scene can thus be written to another slot.
        record = picked.first().second;
    }
    // Only a record of this family may reach the amplifier.
    if (record.size() != layout.recordBytes())
        return;

    say(tr("Write data to scene %1 ...").arg(scene + 1));
    pauseFor(kWriteSceneWaitMs);
    // Changes the record in place, so it has to run before the write, and after the size check
    // because it works by the layout.
    SceneFile::fixCrossovers(record, layout);
    const bool ok = model->writeScene(record.constData(), record.size(), scene);

    pauseFor(kAfterSceneWriteMs);
    say(ok ? tr("Write data to scene %1 success !").arg(scene + 1) : tr("Write data to scene %1 failed !").arg(scene + 1));

    // The device is looked up again, since it may have changed during the pauses; with none, an
    // 8-in/12-out import takes the long time. The value is used twice: 2000 ms here and again in
    // _refreshParameters make 4000 ms before the reload starts.
    const bool shortSettle = family == kI16O16Family
                             || (DSPDevice::currentDevice() && DSPDevice::currentDevice()->productId()
                                                                   == I8O12Param::kScenePartsProductId);
    const int settleMs = shortSettle ? kShortSettleMs : kLongSettleMs;
    pauseFor(settleMs);
    if (!ok)
        return;
    // Writing a slot does not bring its content into the program. The scene is first loaded on the
    // device, then the device's record is read back.
    if (model->loadScene(scene))
        _refreshParameters(settleMs);
    else
        say(tr("Refresh parameter failed !"));
}

void ConfigManger::_importCurrentScene(int family)
{
    DataManager *model = DataManager::instance();
    DSPDevice *dev = DSPDevice::currentDevice();
    if (!model || !dev)
        return;
    const RecordLayout &layout = layoutOf(family);
    const QString path = userInteraction().openFileName(tr("Select a scene file to import ..."), filterOf(dev));
    if (path.isEmpty())
        return;
    SceneFile::ReadResult read = SceneFile::readForCurrentDevice(path);
    // Both parts must hold: a valid scene index from the header and a record of exactly this
    // family's size. _importDeviceScene ends silently on a wrong size, this flow says so.
    if (!SceneFile::isSceneIndex(read.first) || read.second.size() != layout.recordBytes()) {
        say(tr("The selected file is invalid!"));
        return;
    }

    say(tr("Importing scene file ..."));
    pauseFor(kWriteSceneWaitMs);
    SceneFile::fixCrossovers(read.second, layout);
    // Scene -1 addresses the live record instead of a stored slot, so no scene has to be loaded
    // afterwards.
    const bool ok = model->writeScene(read.second.constData(), read.second.size(), -1);

    pauseFor(kAfterSceneWriteMs);
    say(ok ? tr("Scene file imported successfully!") : tr("Scene file imported failed!"));
}

void ConfigManger::importAllScene()
{
    DataManager *model = DataManager::instance();
    if (!model || !DSPDevice::currentDevice())
        return;
    const QList<QPair<int, QByteArray>> picked = userInteraction().pickSceneFiles(-1, tr("Select scene files ..."));
    if (picked.isEmpty())
        return;

    // Read once before anything is written, so that all files are compared with the same slot.
    // With default scene 2, files for scenes 0 and 2 cause a reload at the end, while files for 0
    // and 1 do not.
    const int defaultScene = model->defaultScene();
    bool defaultRewritten = false;
    for (const auto &entry : qAsConst(picked)) {
        const int scene = entry.first;
        if (!SceneFile::isSceneIndex(scene))
            continue;
        say(tr("Write data to scene %1 ...").arg(scene + 1));
        pauseFor(kWriteSceneWaitMs);
        // Stored as they are: these files come from an export of all scenes.
        const bool ok = model->writeScene(entry.second.constData(), entry.second.size(), scene);
        pauseFor(kAfterSceneWriteMs);
        if (ok) {
            say(tr("Write data to scene %1 success !").arg(scene + 1));
            if (scene == defaultScene)
                defaultRewritten = true;
        } else {
            say(tr("Write data to scene %1 failed !").arg(scene + 1));
        }
        pauseFor(kShortSettleMs);
    }
    pauseFor(kShortSettleMs);
    say(tr("Import scene finished !"));

    if (!defaultRewritten)
        return;
    if (model->loadScene(defaultScene))
        _refreshParameters(kShortSettleMs);
    else
        say(tr("Refresh parameter failed !"));
}

void ConfigManger::_refreshParameters(int waitMs)
{
    say(tr("Refresh parameter ..."), false);
    pauseFor(waitMs);
    // Looked up after the pause, not before, because events may have run meanwhile. Success shows
    // nothing here.
    DataManager *model = DataManager::instance();
    // The text above refuses to close; whatever stops the reload must replace it.
    if (!model || !reloadAndWait(model))
        say(tr("Refresh parameter failed !"));
}

// ---- default scene -------------------------------------------------------------------------------

void ConfigManger::loadDefaultScene()
{
    DataManager *model = DataManager::instance();
    if (!model)
        return;
    const int scene = model->defaultScene();
    // The scene has to be loaded on the device before the record is read, or the old values would
    // come back. Unlike _refreshParameters, this flow only starts the reload and does not wait for
    // its outcome.
    if (model->loadScene(scene)) {
        say(tr("Loading default scene ..."));
        pauseFor(kShortSettleMs);
        model->loadDspConfigs();
    } else {
        say(tr("Load default scene %1 failed !").arg(scene + 1));
    }
}

void ConfigManger::saveAsDefaultScene()
{
    DataManager *model = DataManager::instance();
    // The refusal comes before the scene picker, so the user is not asked for a slot that would
    // then be turned down.
    if (!model || refuseUnloadedRecord())
        return;
    const int scene = userInteraction().pickScene(false, tr("Select a scene ..."));
    if (!SceneFile::isSceneIndex(scene))
        return;
    if (model->setDefaultScene(scene))
        say(tr("Save scene %1 as default successful !").arg(scene + 1));
    else
        say(tr("Failed to save scene %1 as default !").arg(scene + 1));
}

void ConfigManger::delDefaultScene()
{
    DataManager *model = DataManager::instance();
    if (!model)
        return;
    // Fetched before the deletion, because the device is told which slot to clear and knows it
    // only as the default until then.
    const int scene = model->defaultScene();
    say(tr("Deleting default scene ..."));
    pauseFor(kDeleteWaitMs);
    if (model->deleteScene(scene))
        say(tr("Delete default sence successfully !"));
    else
        say(tr("Delete default sence failed !"));
}

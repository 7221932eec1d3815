#include "dspdevice.h"

#include "cmdcode.h"
#include "customevent.h"
#include "datatransfer.h"
#include "deviceconfig.h"
#include "devmanager.h"
#include "dspfacts.h"
#include "hiddevice.h"
#include "hidwatcher.h"
#include "i16o16param.h"
#include "i8o12param.h"
#include "qeventwaiter.h"
#include "subinfo.h"
#include "timescale.h"
#include "userinteraction.h"
#include "wordbits.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <cstring>

namespace {

constexpr ushort kVendorId = DspFacts::kVendorId;
constexpr int kFamilyCount = 2;
constexpr int kSceneCount = 10;
constexpr int kSceneNameBytes = 32;
constexpr int kSceneNamesBytes = kSceneCount * kSceneNameBytes;
constexpr int kSetSceneNameBytes = 4 + kSceneNameBytes;
static_assert(kSetSceneNameBytes == 36, "SetSceneName carries the index and 32 name bytes");
constexpr int kBootInfoBytes = 32;

constexpr int kDevInfoDelayMs = 1000;
constexpr int kRecordDelayMs = 500;
constexpr int kUpgradeWatchdogMs = 15000;
constexpr int kMicPollMs = 50;
constexpr int kSceneNamesTimeoutMs = 3000;
constexpr int kNoTimeout = 0;


DSPDevice *g_devices[kFamilyCount] = {nullptr, nullptr};
DSPDevice *g_current = nullptr;
// Every device object alive, so that the end of a command on one wakes the queue of the other.
QList<DSPDevice *> g_allDevices;

// The process-wide command table: every queued command not yet answered or given up.
QMap<int, DspCmd *> g_cmdTable;
int g_nextCmdId = 0;

// The command on the wire. Only one in the whole process; the flag clears when its request
// ends, even while the frame that sent it is still suspended below other nested loops.
struct Wire {
    bool on = false;
    QPointer<DataTransfer> transfer;
    CmdCode code = CmdCode(0);
    int id = -1;
};
Wire g_wire;

bool g_writesAllowed = true;
bool g_refusalNoticePending = false;

// A refused edit could pass for a done one: say why, once for all refused in one burst (a
// preset refuses dozens), and not over a question still on screen.
void noticeRefusedWrite()
{
    if (g_refusalNoticePending || !QCoreApplication::instance())
        return;
    g_refusalNoticePending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        g_refusalNoticePending = false;
        if (QApplication::activeModalWidget())
            return;
        userInteraction().showMessage(QCoreApplication::translate("MainWindow", "Device mismatch..."), QString(), true);
    });
}

// Synchronous callers waiting for their command; woken whenever the wire or the queues change.
struct SyncWait {
    QEventLoop loop;
    bool woken = false;
};
QList<SyncWait *> g_waitLoops;

void wakeSyncWaits()
{
    for (SyncWait *wait : qAsConst(g_waitLoops)) {
        wait->woken = true;
        wait->loop.quit();
    }
}

// A name as the amplifier stores it: UTF-8, at most 32 bytes, cut where a character begins.
QByteArray sceneNameBytes(const QString &name)
{
    QByteArray utf8 = name.toUtf8();
    if (utf8.size() > kSceneNameBytes) {
        int cut = kSceneNameBytes;
        while (cut > 0 && (quint8(utf8.at(cut)) & 0xC0) == 0x80)
            --cut;
        utf8.truncate(cut);
    }
    return utf8;
}

// One name slot of a scene-names reply: up to its first NUL or all 32 bytes.
QString sceneNameFrom(const quint8 *slot)
{
    int len = 0;
    while (len < kSceneNameBytes && slot[len] != 0)
        ++len;
    return QString::fromUtf8(reinterpret_cast<const char *>(slot), len);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Device information and model records

DspDevInfo::DspDevInfo()
{
    m_bytes.fill(0);
    m_bytes[16] = 16;
    m_bytes[17] = 16;
    m_bytes[18] = 16;
    m_bytes[19] = 0x4F;
    m_bytes[23] = 10;
}

void DspDevInfo::assign(const UCharBuffer &reply)
{
    if (reply.size() != kSize)
        return;
    std::memcpy(m_bytes.data(), reply.constData(), kSize);
}

quint16 DspDevInfo::modelIdLow() const
{
    return qFromLittleEndian<quint16>(m_bytes.data() + 0);
}

quint16 DspDevInfo::recordVersion() const
{
    return qFromLittleEndian<quint16>(m_bytes.data() + 2);
}

quint32 DspDevInfo::firmwareWord() const
{
    return qFromLittleEndian<quint32>(m_bytes.data() + 4);
}

quint32 DspDevInfo::featureWord() const
{
    return qFromLittleEndian<quint32>(m_bytes.data() + 24);
}

bool DspDevInfo::isValidRecordVersion(quint16 version)
{
    return version == 0x0100 || version == 0x0101;
}

void DspModelInfo::assign(const UCharBuffer &reply)
{
    if (reply.size() != kSize)
        return;
    std::memcpy(m_bytes.data(), reply.constData(), kSize);
}

QString DspModelInfo::model() const
{
    int len = 0;
    while (len < kSize && m_bytes[len] != 0)
        ++len;
    return QString::fromUtf8(reinterpret_cast<const char *>(m_bytes.data()), len);
}

DspCmd::~DspCmd()
{
    auto it = g_cmdTable.find(id);
    if (it != g_cmdTable.end() && it.value() == this)
        g_cmdTable.erase(it);
}

// ---------------------------------------------------------------------------------------------
// Construction

DSPDevice::DSPDevice(QObject *parent)
    : QObject(parent)
{
    std::memset(m_subInfo, 0, sizeof m_subInfo);
    m_subInfo[SubInfo::WordSubSource] = 2;
    m_subInfo[SubInfo::WordGateThreshold] = WordBits::fromFloat(-100.0f);
    m_subInfo[SubInfo::WordGateDelay] = WordBits::fromFloat(50.0f);
    m_subInfo[SubInfo::WordGateParam3] = WordBits::fromFloat(50.0f);
    static_assert(sizeof(m_subInfo) / sizeof(m_subInfo[0]) == SubInfo::kWords, "12 sub-info words");

    for (int i = 1; i <= kSceneCount; ++i)
        m_sceneNames << QStringLiteral("POS%1").arg(i);

    m_devInfoTimer = new QTimer(this);
    m_upgradeTimer = new QTimer(this);
    m_micTimer = new QTimer(this);
    m_sweepTimer = new QTimer(this);
    m_transfer = new DataTransfer(this);

    m_devInfoTimer->setSingleShot(true);
    m_devInfoTimer->setTimerType(Qt::PreciseTimer);
    m_devInfoTimer->setInterval(TimeScale::scaled(kDevInfoDelayMs));
    m_upgradeTimer->setSingleShot(true);
    m_upgradeTimer->setInterval(TimeScale::scaled(kUpgradeWatchdogMs));
    m_micTimer->setSingleShot(false);
    m_micTimer->setInterval(kMicPollMs); // a poll rate, not a wait

    connect(m_transfer, &DataTransfer::dataRecieved, this, &DSPDevice::doDataRecieved);
    connect(m_transfer, &DataTransfer::progressChanged, this, &DSPDevice::doProgressChanged);
    connect(m_transfer, &DataTransfer::cmdSendError, this, &DSPDevice::doCmdSendError);
    connect(m_transfer, &DataTransfer::requestEnded, this,
            [this](CmdCode cmd) { onWireRequestEnded(m_transfer, cmd); });
    connect(m_devInfoTimer, &QTimer::timeout, this, &DSPDevice::loadDevInfo);
    connect(m_upgradeTimer, &QTimer::timeout, this, &DSPDevice::doUpgradeTimeout);
    connect(m_micTimer, &QTimer::timeout, this, &DSPDevice::readMicAmps);
    connect(m_sweepTimer, &QTimer::timeout, this, &DSPDevice::notifyFreqSweepResult);
    if (DevManager *manager = DevManager::instance())
        connect(this, &DSPDevice::devInfoLoaded, manager, &DevManager::doDevInfoLoaded);
    connect(this, &DSPDevice::devInfoLoaded, this, &DSPDevice::onDevInfoLoaded);
    if (DeviceConfig *config = DeviceConfig::instance())
        connect(config, &DeviceConfig::diagnosticModeChanged, this, &DSPDevice::doDiagnosticModeChanged);

    g_allDevices.append(this);
}

DSPDevice::~DSPDevice()
{
    // Quietly: the family part is gone, so nothing may be emitted that calls back into it.
    m_transfer->disconnect(this);
    if (m_handle) {
        m_transfer->clearRequests();
        m_handle->retire();
        m_handle.reset();
    }
    m_transfer->setDevice(QSharedPointer<HidDevice>());
    failQueuedCommands();
    if (g_wire.on && g_wire.transfer == m_transfer)
        g_wire.on = false;

    g_allDevices.removeAll(this);
    for (DSPDevice *&slot : g_devices) {
        if (slot == this)
            slot = nullptr;
    }
    if (g_current == this)
        g_current = nullptr;
    wakeQueues();
}

// ---------------------------------------------------------------------------------------------
// Process-wide state

void DSPDevice::createDevices()
{
    // The 8-in/12-out object first, then the 16-in/16-out one, which becomes the current
    // device. Each tries to open its amplifier while it is built.
    if (!g_devices[0])
        g_devices[0] = new I8O12Param;
    if (!g_devices[1])
        g_devices[1] = new I16O16Param;
    g_current = g_devices[1];
}

DSPDevice *DSPDevice::device(int family)
{
    return family >= 0 && family < kFamilyCount ? g_devices[family] : nullptr;
}

DSPDevice *DSPDevice::currentDevice()
{
    return g_current;
}

DSPDevice *DSPDevice::selectI8O12()
{
    if (g_devices[0])
        g_current = g_devices[0];
    return g_devices[0];
}

DSPDevice *DSPDevice::selectI16O16()
{
    if (g_devices[1])
        g_current = g_devices[1];
    return g_devices[1];
}

void DSPDevice::registerDevice(int family, DSPDevice *device)
{
    if (family >= 0 && family < kFamilyCount)
        g_devices[family] = device;
}

void DSPDevice::setCurrentDevice(DSPDevice *device)
{
    g_current = device;
}

quint32 DSPDevice::calcAppCrc(const void *data, int len)
{
    if (!data || len < 4)
        return 0;
    const auto *bytes = static_cast<const quint8 *>(data);
    quint32 sum = 0;
    for (int w = 0; w < len / 4; ++w)
        sum += qFromLittleEndian<quint32>(bytes + 4 * w);
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Command queue

int DSPDevice::queuedCommands() const
{
    return m_queue.size();
}

int DSPDevice::pendingCommandCount()
{
    return g_cmdTable.size();
}

bool DSPDevice::isDraining()
{
    return g_wire.on;
}

void DSPDevice::setWritesAllowed(bool allowed)
{
    g_writesAllowed = allowed;
}

bool DSPDevice::writesAllowed()
{
    return g_writesAllowed;
}

bool DSPDevice::isRecordChecked() const
{
    return hasHidHandle() && m_devInfoLoaded && isRecordLoaded();
}

bool DSPDevice::mayWrite(CmdCode cmd) const
{
    // An upgrade that passed the user's consent finishes as it must, its own reset included.
    if (m_upgrading || !CmdCodes::changesSettings(cmd))
        return true;
    // Until this amplifier's information is in, the test result is still the previous one's.
    if (m_devInfoLoaded && !g_writesAllowed) {
        qDebug("%s refused: the device failed the compatibility test", CmdCodes::name(cmd));
        noticeRefusedWrite();
        return false;
    }
    if (!isRecordChecked()) {
        // The program's record is not the amplifier's: a channel block built from it would
        // overwrite what the amplifier holds with values it never had.
        qDebug("%s refused: the amplifier's record is not loaded", CmdCodes::name(cmd));
        return false;
    }
    return true;
}

QSharedPointer<DspCmd> DSPDevice::enqueue(CmdCode cmd, const void *data, int len)
{
    if (!m_handle || len < 0 || (len > 0 && !data))
        return {};
    if (!mayWrite(cmd))
        return {};
    QSharedPointer<DspCmd> command(new DspCmd);
    command->cmd = cmd;
    command->id = g_nextCmdId++;
    if (len > 0) {
        command->data.resize(len);
        std::memcpy(command->data.data(), data, size_t(len));
    }
    g_cmdTable.insert(command->id, command.data());
    m_queue.append(command);
    QCoreApplication::postEvent(this, new CustomEvent(CustomEvent::DeviceType));
    return command;
}

bool DSPDevice::sendCmdAsync(CmdCode cmd, const void *data, int len)
{
    return !enqueue(cmd, data, len).isNull();
}

bool DSPDevice::sendCmdSync(CmdCode cmd, void *data, int len)
{
    if (!m_handle) {
        qDebug() << "bool DSPDevice::sendCmdSync(CmdCode, void*, int)" << false;
        return false;
    }
    if (QEventWaiter::isQuitting())
        return false; // no reply could be seen any more
    const QSharedPointer<DspCmd> command = enqueue(cmd, data, len);
    if (!command)
        return false;

    // Wait for this command's end, which always comes: its reply, its give-up, or the device
    // closing (which fails every queued command). A drain suspended below this wait cannot send
    // it, so whenever nothing is on the wire the queue is sent from here.
    QPointer<DSPDevice> self(this);
    while (g_cmdTable.contains(command->id)) {
        if (self && !g_wire.on && self->m_handle && !self->m_queue.isEmpty()) {
            self->sendNextCommand();
            continue;
        }
        SyncWait wait;
        g_waitLoops.append(&wait);
        const bool woken = QEventWaiter::runLoop(wait.loop, [&wait] { return wait.woken; });
        g_waitLoops.removeOne(&wait);
        if (!woken) {
            // The application is quitting: the reply could never be seen. The command fails
            // and, if it has not gone yet, never goes.
            if (self)
                self->m_queue.removeAll(command);
            command->result = false;
            g_cmdTable.remove(command->id);
        }
    }
    return command->result;
}

bool DSPDevice::saveParamsSync()
{
    return sendCmdSync(CmdCode_DSP_SaveParam, nullptr, 0);
}

bool DSPDevice::writeBlock(CmdCode cmd, const void *data, int len, int timeoutMs)
{
    if (!m_handle || !mayWrite(cmd))
        return false;
    return m_transfer->writeData(cmd, data, len, true, timeoutMs);
}

void DSPDevice::customEvent(QEvent *event)
{
    if (event->type() == CustomEvent::DeviceType)
        sendNextCommand();
}

// Sends the first queued command and waits for its end. One command per call: the next goes
// from the event that the end of this one posts, so no frame stays on the stack longer than its
// own command.
void DSPDevice::sendNextCommand()
{
    if (g_wire.on || m_queue.isEmpty() || !m_handle)
        return;
    if (QEventWaiter::isQuitting()) {
        // Nobody could see a reply any more: what is queued fails unsent.
        failQueuedCommands();
        return;
    }
    const QSharedPointer<DspCmd> command = m_queue.takeFirst();
    // Asked again now: the device may have failed its test, closed or started a reload since
    // the command was queued.
    if (!mayWrite(command->cmd)) {
        command->result = false;
        g_cmdTable.remove(command->id);
        wakeQueues();
        return;
    }
    g_wire.on = true;
    g_wire.transfer = m_transfer;
    g_wire.code = command->cmd;
    g_wire.id = command->id;

    // Only locals after this: the object may be gone when the wait returns.
    const bool ok = m_transfer->writeData(command->cmd, command->data.constData(), command->data.size(), false,
                                          CmdCodes::kQueuedTimeoutMs);
    command->result = ok;
    g_cmdTable.remove(command->id);
    if (g_wire.on && g_wire.id == command->id)
        g_wire.on = false;
    wakeQueues();
}

void DSPDevice::onWireRequestEnded(DataTransfer *transfer, CmdCode cmd)
{
    if (!g_wire.on || g_wire.transfer != transfer || g_wire.code != cmd)
        return;
    // Looked at once the signal is over: a request of the same code that the engine made ours
    // wait behind ends with the same code, and by then ours is in the engine's table.
    const int id = g_wire.id;
    QPointer<DataTransfer> engine(transfer);
    QMetaObject::invokeMethod(
        transfer,
        [engine, cmd, id] {
            if (!g_wire.on || g_wire.id != id || (engine && engine->isPending(cmd)))
                return;
            g_wire.on = false;
            wakeQueues();
        },
        Qt::QueuedConnection);
}

void DSPDevice::wakeQueues()
{
    wakeSyncWaits();
    if (g_wire.on)
        return;
    for (DSPDevice *device : qAsConst(g_allDevices)) {
        if (!device->m_queue.isEmpty() && device->m_handle)
            QCoreApplication::postEvent(device, new CustomEvent(CustomEvent::DeviceType));
        if (device->m_afterEdits)
            QMetaObject::invokeMethod(device, [device] { device->runAfterEdits(); }, Qt::QueuedConnection);
    }
}

bool DSPDevice::editOnWire() const
{
    return g_wire.on && g_wire.transfer == m_transfer;
}

void DSPDevice::whenEditsSent(std::function<void()> start)
{
    m_afterEdits = std::move(start);
    runAfterEdits();
}

void DSPDevice::runAfterEdits()
{
    // Otherwise the end of the command on the wire calls again.
    if (!m_afterEdits || editOnWire())
        return;
    const std::function<void()> start = std::move(m_afterEdits);
    m_afterEdits = nullptr;
    start();
}

void DSPDevice::failQueuedCommands()
{
    if (m_queue.isEmpty())
        return;
    const QList<QSharedPointer<DspCmd>> queued = m_queue;
    m_queue.clear();
    for (const QSharedPointer<DspCmd> &command : queued) {
        command->result = false;
        g_cmdTable.remove(command->id);
    }
    wakeSyncWaits();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

bool DSPDevice::openHandle(const QList<int> &productIds)
{
    if (m_handle)
        return true;
    QSharedPointer<HidDevice> device(new HidDevice);
    if (!device->open(kVendorId, productIds))
        return false; // dropped, so the next arrival tries afresh
    m_handle = device;
    return true;
}

void DSPDevice::forgetDeviceInfo()
{
    m_devInfo = DspDevInfo();
    m_devInfoLoaded = false;
    m_modelInfo = DspModelInfo();
    m_modelLoaded = false;
}

void DSPDevice::attachHandle()
{
    forgetDeviceInfo();
    m_progressState = 0;
    m_devInfoTimer->setInterval(TimeScale::scaled(kDevInfoDelayMs));
    m_transfer->setDevice(m_handle);
    emit connectStateChanged();
}

bool DSPDevice::hasHidHandle() const
{
    return m_handle && m_handle->isOpen();
}

void DSPDevice::connectWatcher(int family)
{
    HidWatcher *watcher = HidWatcher::instance();
    if (!watcher)
        return;
    if (family == 0) {
        connect(watcher, &HidWatcher::i8o12DevConnected, this, &DSPDevice::connectDevice, Qt::QueuedConnection);
        connect(watcher, &HidWatcher::i8o12DevRemoved, this, &DSPDevice::closeDevice, Qt::QueuedConnection);
    } else if (family == 1) {
        connect(watcher, &HidWatcher::i16o16DevConnected, this, &DSPDevice::connectDevice, Qt::QueuedConnection);
        connect(watcher, &HidWatcher::i16o16DevRemoved, this, &DSPDevice::closeDevice, Qt::QueuedConnection);
    }
}

void DSPDevice::connectDevice()
{
    qDebug() << "void DSPDevice::connectDevice()" << 768;
    initDevice();
}

void DSPDevice::closeDevice()
{
    qDebug() << "void DSPDevice::closeDevice()" << 756;
    if (m_handle) {
        // An amplifier that restarts right after answering (an upgrade's finish) leaves before its
        // answer has reached us: take in what was read, then end what is left.
        m_transfer->takeInReadReplies();
        m_transfer->clearRequests();
        // The I/O threads drop their references when they get to it; the bus is free before.
        m_handle->retire();
        m_handle.reset();
        qDebug() << "void DSPDevice::closeDevice()" << 760;
    }
    m_progressState = 0;
    m_afterEdits = nullptr;
    forgetDeviceInfo();
    m_transfer->setDevice(QSharedPointer<HidDevice>());
    // Nothing queued can be sent any more; its waiters must not wait for ever.
    failQueuedCommands();
    emit connectStateChanged();
}

// ---------------------------------------------------------------------------------------------
// Loading what the amplifier reports

bool DSPDevice::canLoad() const
{
    return !m_busy && m_handle;
}

void DSPDevice::endPendingRequests()
{
    if (!g_wire.on || g_wire.transfer != m_transfer) {
        m_transfer->clearRequests();
        return;
    }
    // A parameter command on the wire stays: dropping it would lose the edit it carries.
    for (int i = 0; i < CmdCodes::tableSize(); ++i) {
        const CmdCode code = CmdCodes::table()[i].code;
        if (code != g_wire.code)
            m_transfer->removeRequest(code);
    }
}

void DSPDevice::loadDspConfigs()
{
    requestDspConfigs();
}

void DSPDevice::loadDevInfo()
{
    if (!canLoad() || m_upgrading)
        return;
    endPendingRequests();
    m_transfer->readData(CmdCode_AMP_GetDevInfo, DspDevInfo::kSize, nullptr, false, kNoTimeout);
}

void DSPDevice::loadProuctModel()
{
    if (!canLoad())
        return;
    endPendingRequests();
    m_transfer->readData(CmdCode_AMP_GetModel, DspModelInfo::kSize, nullptr, false, kNoTimeout);
}

void DSPDevice::loadSceneNames()
{
    if (!canLoad())
        return;
    endPendingRequests();
    m_transfer->readData(CmdCode_DSP_GetSceneNames, kSceneNamesBytes, nullptr, true, kSceneNamesTimeoutMs);
}

void DSPDevice::loadBootInfo()
{
    if (!canLoad())
        return;
    endPendingRequests();
    m_transfer->readData(CmdCode_BOOT_GetInfo, kBootInfoBytes, nullptr, false, kNoTimeout);
}

void DSPDevice::onDevInfoLoaded()
{
    g_current = this;
    const DevManager *manager = DevManager::instance();
    const DeviceConfig *config = DeviceConfig::instance();
    // A device that arrives while the diagnostic mode is on passes the test as the mode's
    // switch would: its record is what makes it writable.
    if ((manager && manager->isSupportedDevice()) || (config && config->isDiagnosticMode()))
        QTimer::singleShot(TimeScale::scaled(kRecordDelayMs), this, &DSPDevice::loadDspConfigs);
}

void DSPDevice::doDiagnosticModeChanged()
{
    const DeviceConfig *config = DeviceConfig::instance();
    // Without this amplifier's information the arrival of it loads the record.
    if (isOpen() && m_devInfoLoaded && config && config->isDiagnosticMode())
        QTimer::singleShot(TimeScale::scaled(kRecordDelayMs), this, &DSPDevice::loadDspConfigs);
}

void DSPDevice::doDspSettingLoaded()
{
}

// ---------------------------------------------------------------------------------------------
// Replies

void DSPDevice::doDataRecieved(CmdCode cmd, UCharBuffer dat, uint PID)
{
    if (!m_handle || uint(m_handle->productId()) != PID)
        return; // the other device object's engine
    QPointer<DSPDevice> self(this);

    switch (cmd) {
    case CmdCode_AMP_GetDevInfo:
        g_current = this;
        if (dat.size() == DspDevInfo::kSize) {
            m_devInfo.assign(dat);
            if (DspDevInfo::isValidRecordVersion(m_devInfo.recordVersion())) {
                m_devInfoLoaded = true;
                emit devInfoLoaded();
                if (!self)
                    return;
                emit chnCntChanged();
            } else {
                userInteraction().showMessage(tr("Data error, please re-burn the firmware!"), QString(), true);
                emit dataError();
                qDebug() << "void DSPDevice::doDataRecieved(CmdCode, const UCharBuffer&, quint32)" << 678
                         << !m_handle.isNull();
            }
        }
        break;
    case CmdCode_AMP_GetModel:
        if (dat.size() == DspModelInfo::kSize) {
            m_modelInfo.assign(dat);
            if (!m_modelInfo.model().isEmpty()) {
                m_modelLoaded = true;
                emit modeInfoLoaded();
            }
        }
        break;
    case CmdCode_BOOT_GetInfo:
        if (dat.size() == kBootInfoBytes) {
            QByteArray text;
            text.reserve(3 * kBootInfoBytes);
            for (quint8 b : qAsConst(dat))
                text += QByteArray::number(b, 16).rightJustified(2, '0') + ' ';
            emit bootInfoLoaded(text);
        }
        break;
    case CmdCode_DSP_GetSceneNames:
        if (dat.size() == kSceneNamesBytes) {
            QStringList names;
            for (int i = 0; i < kSceneCount; ++i)
                names << sceneNameFrom(dat.constData() + i * kSceneNameBytes);
            m_sceneNames = names;
            emit sceneNameLoaded();
        }
        break;
    case CmdCode_DSP_GetSubInfo:
    case CmdCode_AMP_GetInfo:
        if (!handleMeasureReply(cmd, dat))
            return;
        break;
    default:
        break;
    }
    if (self)
        onDataRecieved(cmd, dat);
}

void DSPDevice::doProgressChanged(CmdCode cmd, int cur, int total, uint PID)
{
    if (m_handle && uint(m_handle->productId()) == PID)
        onProgressChanged(cmd, cur, total);
}

void DSPDevice::doCmdSendError(CmdCode cmd)
{
    qDebug("doCmdSendError(): cmd=%#x @@@@@@@@@@@@@@@", uint(cmd));
}

void DSPDevice::doUpgradeTimeout()
{
    m_upgradeTimedOut = true;
    userInteraction().showMessage(tr("Upgrade timeout, please re-plug the USB, and then try to upgrade again!"), QString(),
                        true);
}

// ---------------------------------------------------------------------------------------------
// Recorded information

QString DSPDevice::sceneName(int index) const
{
    return index >= 0 && index < m_sceneNames.size() ? m_sceneNames.at(index) : QString();
}

QStringList DSPDevice::sceneNames() const
{
    return m_sceneNames;
}

void DSPDevice::setSceneName(uint index, const QString &name)
{
    if (index >= uint(kSceneCount))
        return;
    quint8 payload[kSetSceneNameBytes] = {};
    qToLittleEndian<qint32>(qint32(index), payload);
    const QByteArray bytes = sceneNameBytes(name);
    std::memcpy(payload + 4, bytes.constData(), size_t(bytes.size()));
    sendCmdAsync(CmdCode_DSP_SetSceneName, payload, kSetSceneNameBytes);
    m_sceneNames[int(index)] = name;
}

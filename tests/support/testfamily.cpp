/*
 * Runs the device core with as little family code as possible and keeps what comes back.
 * Construction connects to the watcher and tries to open; a successful open attaches the handle
 * and starts the device information timer. A record request goes out through the transfer object,
 * and its reply arrives in onDataRecieved(), which stores it and announces a complete record. The
 * remaining methods expose or trigger protected and private parts of the core for tests.
 */
#include "testfamily.h"

#include "datatransfer.h"
#include "devmanager.h"
#include "hiddevice.h"
#include "msgbox.h"

#include <QTimer>
#include <QtEndian>

namespace {

constexpr int kEditBytes = 24;
constexpr int kRecordTimeoutMs = 3000;

} // namespace

TestFamily::TestFamily(int family, const QList<int> &supportedModels, QObject *parent)
    : DSPDevice(parent)
    , m_family(family)
    , m_productIds(family == 0 ? QList<int>{0x0101, 0x0102} : QList<int>{0x0103})
{
    // Set before the watcher is connected and the device opened, so isSupportedModel() already
    // answers from the list during both.
    m_supportedModels = supportedModels;
    connectWatcher(family);
    initDevice();
}

TestFamily::~TestFamily() = default;

bool TestFamily::queueEdit(quint32 marker)
{
    // The marker fills the first four bytes, low byte first (0x01020304 becomes 04 03 02 01), and
    // the other twenty stay zero.
    quint8 payload[kEditBytes] = {};
    qToLittleEndian<quint32>(marker, payload);
    return sendCmdAsync(CmdCode_PARAM_SetChnParam, payload, kEditBytes);
}

bool TestFamily::syncEdit(quint32 marker)
{
    quint8 payload[kEditBytes] = {};
    qToLittleEndian<quint32>(marker, payload);
    return sendCmdSync(CmdCode_PARAM_SetChnParam, payload, kEditBytes);
}

void TestFamily::close()
{
    // Invoked by name because the slot is private; the direct connection means it has run when
    // close() returns.
    QMetaObject::invokeMethod(this, "closeDevice", Qt::DirectConnection);
}

bool TestFamily::devInfoTimerActive() const
{
    return m_devInfoTimer->isActive();
}

int TestFamily::devInfoTimerInterval() const
{
    return m_devInfoTimer->interval();
}

void TestFamily::startUpgradeWatchdog(int ms)
{
    m_upgradeTimer->start(ms);
}

void TestFamily::deliver(CmdCode cmd, const UCharBuffer &dat)
{
    const uint pid = m_handle ? uint(m_handle->productId()) : 0u;
    QMetaObject::invokeMethod(this, "doDataRecieved", Qt::DirectConnection, Q_ARG(CmdCode, cmd),
                              Q_ARG(UCharBuffer, dat), Q_ARG(uint, pid));
}

QString TestFamily::manufacturer() const
{
    return m_handle ? m_handle->manufacturer() : QString();
}

QString TestFamily::product() const
{
    return m_handle ? m_handle->product() : QString();
}

QString TestFamily::serialNumber() const
{
    return m_handle ? m_handle->serialNumber() : QString();
}

int TestFamily::productId() const
{
    return m_handle ? m_handle->productId() : 0;
}

int TestFamily::modelId() const
{
    // A separate flag marks the override, so a test can force even model 0.
    if (m_modelIdSet)
        return m_modelId;
    const DevManager *manager = DevManager::instance();
    return manager ? manager->productModel() : 0;
}

// As the families open: nothing over a held handle, the message box closed and the device
// information asked for unless an upgrade runs.
void TestFamily::initDevice()
{
    // Counted before the checks, so calls that find a held handle or fail to open count too.
    ++initCalls;
    if (m_handle)
        return;
    if (!openHandle(m_productIds))
        return;
    if (!m_busy)
        MsgBox::closeMessage();
    attachHandle();
    if (!m_busy)
        m_devInfoTimer->start();
}

int TestFamily::recordBytes() const
{
    // 16556 bytes for 0x0103; any other id, including the 0 of a closed device, gives 12004.
    return productId() == 0x0103 ? kRecordBytes16 : kRecordBytes12;
}

void TestFamily::requestDspConfigs()
{
    if (m_busy || m_upgrading || !m_handle)
        return;
    ++recordRequests;
    m_transfer->readData(CmdCode_DSP_GetAllParam, recordBytes(), nullptr, true, kRecordTimeoutMs);
}

void TestFamily::onDataRecieved(CmdCode cmd, const UCharBuffer &dat)
{
    replyCodes << cmd;
    replies << dat;
    // A reply of another size is still listed above, but leaves `record` as it was and emits
    // nothing.
    if (cmd == CmdCode_DSP_GetAllParam && dat.size() == recordBytes()) {
        record = QByteArray(reinterpret_cast<const char *>(dat.constData()), dat.size());
        emit dspParamLoaded();
    }
}

void TestFamily::onProgressChanged(CmdCode cmd, int cur, int total)
{
    progress << QList<int>{int(cmd), cur, total};
    // Whole percent, rounded down: 3 of 8 gives 37. The check above keeps a zero total from
    // dividing.
    if (total > 0)
        emit processChanged(cur * 100 / total);
}

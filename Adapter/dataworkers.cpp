/*
 * Carries packets between the GUI thread and the HID handle through three workers that live in the
 * I/O thread. An outgoing command is framed in the caller's thread, posted by the writer to itself
 * as an event, and written to the handle when that event is delivered. Incoming reports are polled
 * by a timer and emitted with a validity flag, under a lock that another thread can wait on. A
 * third worker emits timestamps from its own timer, which stop when the event loop is blocked.
 */
#include "dataworkers.h"

#include "customevent.h"
#include "dsppacket.h"
#include "hiddevice.h"
#include "metatypes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>
#include <QSharedPointer>
#include <QThread>
#include <QTimer>
#include <cstring>

namespace {

constexpr int kPollIntervalMs = 2;   // I/O pacing: never scaled
constexpr int kHeartbeatMs = 100;    // I/O pacing: never scaled

// A timer owned by a worker may only be stopped from the worker's thread; the I/O thread's
// lifecycle deletes the workers there, but a worker that never reached its thread must not
// trip over a foreign timer either.
void retireTimer(QObject *owner, QTimer *timer)
{
    if (!timer)
        return;
    // Disconnecting works from any thread, while Qt allows a timer to be stopped only from its
    // own. After this, a timer that cannot be stopped here no longer calls into the owner being
    // destroyed.
    timer->disconnect(owner);
    if (timer->thread() == QThread::currentThread())
        timer->stop();
}

} // namespace

// ---------------------------------------------------------------------------------------------

DataWriter::DataWriter(QObject *parent)
    : QObject(parent)
{}

bool DataWriter::sendCmd(CmdCode cmd, const void *data, int size)
{
    const quint32 sequence = DspPacket::takeSequence();
    if (size > DspPacket::kPayloadSize) {
        qDebug("sendCmd(): data size(%d) too long, max bytes:%d !!!", size, DspPacket::kPayloadSize);
        return false;
    }
    // A negative size is framed as an empty payload.
    const DspPacket packet = DspPacket::build(sequence, cmd, data, size > 0 ? size : 0);
    return writeData(packet.data(), DspPacket::kSize);
}

bool DataWriter::writeData(const void *data, int size)
{
    if (!data || size <= 0)
        return true;
    if (size > DspPacket::kSize) {
        qDebug("DSPDevice::writeData(): size(%d) > 64 !!!", size);
        return false;
    }
    // One byte longer than the packet: 10 bytes of data land at offsets 1 to 10, and offsets 11 to
    // 64 stay zero.
    UCharBuffer report(DspPacket::kReportSize, 0); // report id 0, zero padding
    std::memcpy(report.data() + 1, data, size_t(size));
    // Posting is thread-safe and gives the event to Qt, which delivers it to customEvent in the
    // writer's thread. A failed write therefore shows up as writeDataError, not in this return
    // value.
    QCoreApplication::postEvent(this, new DspPackEvent(report), Qt::NormalEventPriority);
    return true;
}

void DataWriter::customEvent(QEvent *event)
{
    if (event->type() == CustomEvent::DspPackType) {
        const UCharBuffer &report = static_cast<DspPackEvent *>(event)->report();
        const QSharedPointer<HidDevice> device = m_device.toStrongRef();
        if (!device || !device->isOpen())
            return; // the handle went away: reports queued before are dropped silently
        // A partial write counts as a failure too; the report is not queued again.
        if (device->write(report) != report.size()) {
            emit writeDataError();
            qDebug("hid_write(): write data failed !!!");
        }
    } else if (event->type() == CustomEvent::HidChangeType) {
        m_device = static_cast<HidChangeEvent *>(event)->device();
    }
}

// ---------------------------------------------------------------------------------------------

DataReader::DataReader(bool readWithTimeout, QObject *parent)
    : QObject(parent)
    , m_readWithTimeout(readWithTimeout)
{
    registerDeviceMetaTypes();
}

DataReader::~DataReader()
{
    retireTimer(this, m_timer);
}

QWeakPointer<HidDevice> DataReader::device() const
{
    QMutexLocker lock(&m_deviceLock);
    return m_device;
}

uint DataReader::productId() const
{
    const QSharedPointer<HidDevice> strong = device().toStrongRef();
    return strong ? uint(strong->productId()) : 0u;
}

// Must run in the reader's thread, because the timer created here belongs to the thread that calls
// it. A second call restarts the same timer without connecting it twice.
void DataReader::startRead()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &DataReader::_onTimeout);
    }
    m_timer->setInterval(kPollIntervalMs);
    m_timer->start();
}

// The lock serves as a barrier only, so it is released at once. Getting it means a poll that was
// under way has finished its emit, and queued receivers already have the packet in their event
// queue.
bool DataReader::waitHandOff(int ms)
{
    if (!m_handOffLock.tryLock(ms))
        return false;
    m_handOffLock.unlock();
    return true;
}

void DataReader::_onTimeout()
{
    // Taken before the read and held past the emit; released earlier, waitHandOff could succeed
    // while a packet was read but not yet delivered.
    QMutexLocker handOff(&m_handOffLock);
    // The device lock covers only the copying of the reference, so productId() in the GUI thread
    // does not wait for a slow read.
    const QSharedPointer<HidDevice> dev = device().toStrongRef();
    if (!dev)
        return;

    UCharBuffer packet(DspPacket::kSize, 0);
    const int result = m_readWithTimeout ? dev->readTimeout(packet.data(), packet.size())
                                         : dev->read(packet.data(), packet.size());
    if (result == 0)
        return;
    if (result < 0) {
        // Only the log line is limited to the first failure of a run; readError goes out on each
        // failed poll.
        if (!m_failing)
            qDebug() << "void DataReader::_onTimeout()" << __LINE__ << dev->productId() << dev->errorString();
        m_failing = true;
        emit readError();
        return;
    }
    m_failing = false;
    // A short read is passed on as well: 40 bytes arrive as a full-size buffer with a zero tail,
    // flagged as an error.
    const bool bError = !(result == DspPacket::kSize && DspPacket::isValid(packet));
    emit dataRecieved(packet, bError, uint(dev->productId()));
}

void DataReader::customEvent(QEvent *event)
{
    if (event->type() != CustomEvent::HidChangeType)
        return;
    QMutexLocker lock(&m_deviceLock);
    m_device = static_cast<HidChangeEvent *>(event)->device();
}

// ---------------------------------------------------------------------------------------------

ThreadHeartBeat::ThreadHeartBeat(QObject *parent)
    : QObject(parent)
{}

ThreadHeartBeat::~ThreadHeartBeat()
{
    retireTimer(this, m_timer);
}

void ThreadHeartBeat::startTimer()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    // Single-shot and re-armed after each tick, so the next interval starts only once the
    // receivers called directly have returned.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ThreadHeartBeat::onTimeOut);
    m_timer->start(kHeartbeatMs);
}

void ThreadHeartBeat::onTimeOut()
{
    emit heartbeat(QDateTime::currentMSecsSinceEpoch());
    if (m_timer)
        m_timer->start(kHeartbeatMs);
}

#include "datatransfer.h"

#include "customevent.h"
#include "dataworkers.h"
#include "dsppacket.h"
#include "hiddevice.h"
#include "metatypes.h"
#include "qeventwaiter.h"
#include "timescale.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <cstring>

namespace {

constexpr int kSinglePacketBytes = DspPacket::kPayloadSize;
constexpr int kChunkWords = 10;          // data words per chunk
constexpr int kUploadChunkWords = 8;     // data words per firmware-upload chunk
constexpr int kUploadTotalWord = 10;     // payload word carrying the image's total words
constexpr int kChunkHeaderWords = 2;     // offset and count
constexpr int kGiveUpAfterTimeouts = 2;  // the third time-out in total gives the request up
// An amplifier that answers with nothing but broken packets must not keep us resending at wire
// speed: a run of this many invalid replies counts as one time-out.
constexpr int kInvalidRunAsTimeout = 10;
// Words are addressed by a 32-bit offset on the wire; far beyond any record or image.
constexpr int kMaxTransferBytes = 64 * 1024 * 1024;

constexpr int kWatchdogMs = 200;         // I/O pacing: never scaled
constexpr qint64 kThreadSilentMs = 4000;
constexpr unsigned long kThreadJoinMs = 1000;
// Real time, not scaled: a read lasts a millisecond; this only covers a reader thread held up.
constexpr int kHandOffWaitMs = 1000;

quint32 payloadWord(const UCharBuffer &packet, int word)
{
    return packetWord(packet, DspPacket::PayloadWord + word);
}

void setPayloadWord(UCharBuffer &payload, int word, quint32 value)
{
    qToLittleEndian<quint32>(value, payload.data() + 4 * word);
}

} // namespace

// ---------------------------------------------------------------------------------------------

ReqInfo::ReqInfo(const QList<CmdCode> &cmds, const UCharBuffer &params, bool write, int len,
                 bool chunked, int timeoutMs)
    : cmds(cmds)
    , params(params)
    , timer(new QTimer(this))
    , timeout(timeoutMs)
    , len(len)
    , total(qMax(1, (len + 3) / 4))
    , replyCode(cmds.first())
    , write(write)
    , chunked(chunked)
{
    // Chunks move whole words: the buffer is whole words, zero-padded past len.
    data = UCharBuffer(total * 4, 0);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &ReqInfo::reload);
}

ReqInfo::~ReqInfo()
{
    if (loop && loop->isRunning())
        loop->exit(0);
    timer->stop();
}

// ---------------------------------------------------------------------------------------------

DataTransfer::DataTransfer(QObject *parent)
    : QObject(parent)
    , m_watchdog(new QTimer(this))
{
    registerDeviceMetaTypes();

    m_lastHeartbeat = QDateTime::currentMSecsSinceEpoch();
    _startThread();

    connect(m_watchdog, &QTimer::timeout, this, &DataTransfer::checkThreadStatus);
    m_watchdog->start(kWatchdogMs);

    // The objects live to the end of the process, but their threads must not: stop and join
    // them while the application still exists, so no handle is read during static destruction.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DataTransfer::stopThread);
}

DataTransfer::~DataTransfer()
{
    stopThread();
    clearRequests();
}

// The I/O thread's whole lifecycle: workers are created here without a parent, moved to the
// thread, started by its started() and deleted in the thread itself when it finishes, so their
// timers never outlive the thread that runs them.
void DataTransfer::_startThread()
{
    m_reader = new DataReader(true);
    m_writer = new DataWriter;
    m_heartbeat = new ThreadHeartBeat;
    m_thread = new QThread(this);
    for (QObject *worker : {static_cast<QObject *>(m_reader), static_cast<QObject *>(m_writer),
                            static_cast<QObject *>(m_heartbeat)}) {
        worker->moveToThread(m_thread);
        connect(m_thread, &QThread::finished, worker, &QObject::deleteLater, Qt::DirectConnection);
    }

    connect(m_thread, &QThread::started, m_heartbeat, &ThreadHeartBeat::startTimer, Qt::QueuedConnection);
    connect(m_thread, &QThread::started, m_reader, &DataReader::startRead, Qt::QueuedConnection);
    connect(m_heartbeat, &ThreadHeartBeat::heartbeat, this, &DataTransfer::onHeartbeat, Qt::QueuedConnection);
    connect(m_reader, &DataReader::dataRecieved, this, &DataTransfer::doDataRecieved);

    const QSharedPointer<HidDevice> device = m_device.toStrongRef();
    if (device) {
        const QWeakPointer<HidDevice> weak = device;
        QCoreApplication::postEvent(m_writer, new HidChangeEvent(weak));
        QCoreApplication::postEvent(m_reader, new HidChangeEvent(weak));
    }
    m_thread->start();
}

void DataTransfer::stopThread()
{
    m_watchdog->stop();
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    delete m_thread; // the workers went with it
    m_thread = nullptr;
    m_writer = nullptr;
    m_reader = nullptr;
    m_heartbeat = nullptr;
}

void DataTransfer::restartThread()
{
    m_watchdog->stop();
    if (m_thread) {
        // A thread that still runs its loop ends cleanly; only a stuck one is terminated.
        m_thread->quit();
        if (!m_thread->wait(kThreadJoinMs)) {
            m_thread->terminate();
            m_thread->wait(kThreadJoinMs);
        }
        if (m_thread->isFinished()) {
            delete m_thread;
        } else {
            // Deleting a running QThread aborts the process; leave it and its workers be.
            qDebug() << "void DataTransfer::restartThread()" << __LINE__ << "I/O thread did not end";
            m_thread->setParent(nullptr);
        }
        m_thread = nullptr;
        m_writer = nullptr;
        m_reader = nullptr;
        m_heartbeat = nullptr;
    }
    _startThread();
    m_lastHeartbeat = QDateTime::currentMSecsSinceEpoch();
    m_watchdog->start(kWatchdogMs);
}

bool DataTransfer::isThreadRunning() const
{
    return m_thread && m_thread->isRunning();
}

void DataTransfer::setDevice(const QSharedPointer<HidDevice> &device)
{
    m_device = device;
    if (!m_writer || !m_reader)
        return;
    QCoreApplication::postEvent(m_writer, new HidChangeEvent(m_device));
    QCoreApplication::postEvent(m_reader, new HidChangeEvent(m_device));
}

void DataTransfer::takeInReadReplies()
{
    if (m_reader && !m_reader->waitHandOff(kHandOffWaitMs))
        qDebug() << "void DataTransfer::takeInReadReplies()" << __LINE__ << "reader still busy";
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

uint DataTransfer::productId() const
{
    return m_reader ? m_reader->productId() : 0u;
}

int DataTransfer::pendingRequests() const
{
    QSet<ReqInfo *> requests;
    for (ReqInfo *req : m_table)
        requests.insert(req);
    return requests.size();
}

// ---------------------------------------------------------------------------------------------

bool DataTransfer::readData(CmdCode cmd, int len, void *buf, bool multi, int timeoutMs)
{
    return request({cmd}, UCharBuffer(), false, len, buf, nullptr, multi, timeoutMs);
}

bool DataTransfer::readDataWithParam(CmdCode cmd, const void *params, int paramLen, int len,
                                     void *buf, bool multi, int timeoutMs)
{
    UCharBuffer p;
    if (paramLen > 0) {
        if (!params)
            return false;
        p.resize(paramLen);
        std::memcpy(p.data(), params, size_t(paramLen));
    }
    return request({cmd}, p, false, len, buf, nullptr, multi, timeoutMs);
}

bool DataTransfer::writeData(CmdCode cmd, const void *data, int len, bool multi, int timeoutMs)
{
    return request({cmd}, UCharBuffer(), true, len, const_cast<void *>(data), nullptr, multi, timeoutMs);
}

bool DataTransfer::request(const QList<CmdCode> &cmds, const UCharBuffer &params, bool write,
                           int len, void *buf, CmdCode *outCmd, bool multi, int timeoutMs)
{
    if (cmds.isEmpty())
        return false;
    len = qMax(0, len);
    if (len > kMaxTransferBytes || (write && len > 0 && !buf))
        return false;

    const bool waits = write || buf != nullptr;
    QPointer<DataTransfer> self(this);

    while (ReqInfo *pending = m_table.value(cmds.first())) {
        // A caller that does not wait continues the pending request: its current packet goes
        // again. A waiting caller must not be told that work it never saw succeeded: it waits
        // for the pending request to end and then runs its own, unless that one was cleared
        // away (the device is going), which fails it too.
        if (!waits)
            return _continue(pending);
        if (!_waitUntilEnded(pending) || !self)
            return false;
    }

    auto *req = new ReqInfo(cmds, params, write, len, multi || len > kSinglePacketBytes, timeoutMs);
    if (write && len > 0)
        std::memcpy(req->data.data(), buf, size_t(len));
    for (CmdCode code : cmds)
        m_table.insert(code, req);
    connect(req, &ReqInfo::reload, this, &DataTransfer::reloadData);
    const CmdCode sent = req->cmd();
    connect(req, &ReqInfo::finished, this, [this, sent] { emit requestEnded(sent); });

    // A refused first packet has no waiter yet: it is reported and dropped like an async one.
    if (!_continue(req))
        return false;
    if (!waits)
        return true;

    // The result is the request's own, not the loop's exit code: a loop can also be ended from
    // outside (the application quitting ends every loop of the thread).
    QEventLoop loop;
    req->loop = &loop;
    const bool ended = QEventWaiter::runLoop(loop, [req] { return req->ended; });
    req->loop = nullptr;
    const bool ok = req->completed;

    if (!self) {
        delete req; // the transfer went away during the wait
        return false;
    }
    if (!ended) {
        // The application is quitting: no reply can be seen any more, so the request fails
        // here and is never sent again.
        req->timer->stop();
        _removeEntries(req);
        req->ended = true;
        emit req->finished(true);
    }
    if (ok) {
        if (outCmd)
            *outCmd = req->replyCode;
        if (!write && len > 0)
            std::memcpy(buf, req->data.constData(), size_t(len));
    }
    _removeEntries(req);
    delete req;
    return ok;
}

// Runs a nested loop until `pending` leaves the table. False when it was cleared away.
bool DataTransfer::_waitUntilEnded(ReqInfo *pending)
{
    QEventLoop loop;
    bool runOwn = false;
    bool gone = false;
    connect(pending, &ReqInfo::finished, &loop, [&loop, &runOwn, &gone](bool cleared) {
        runOwn = !cleared;
        gone = true;
        loop.quit();
    });
    connect(pending, &QObject::destroyed, &loop, [&loop, &gone] {
        gone = true;
        loop.quit();
    });
    return QEventWaiter::runLoop(loop, [&gone] { return gone; }) && runOwn;
}

UCharBuffer DataTransfer::_packetPayload(const ReqInfo *req) const
{
    if (!req->chunked) {
        if (!req->write)
            return req->params;
        return req->data.mid(0, req->len);
    }

    UCharBuffer payload(DspPacket::kPayloadSize, 0);
    const int remaining = req->total - req->done;
    setPayloadWord(payload, 0, quint32(req->done));
    if (!req->write) {
        setPayloadWord(payload, 1, kChunkWords); // a read always asks for a full chunk
        return payload;
    }
    const bool upload = CmdCodes::isUpload(req->cmd());
    const int count = qMin(upload ? kUploadChunkWords : kChunkWords, remaining);
    setPayloadWord(payload, 1, quint32(count));
    std::memcpy(payload.data() + 4 * kChunkHeaderWords, req->data.constData() + 4 * req->done,
                size_t(4 * count));
    if (upload)
        setPayloadWord(payload, kUploadTotalWord, quint32(req->total));
    return payload;
}

// Sends the request's current packet, or completes it when everything is moved. The engine's
// own path: chunks, resends and the continuation of callers that do not wait.
bool DataTransfer::_continue(ReqInfo *req)
{
    if (req->done >= req->total) {
        _complete(req);
        return true;
    }

    const UCharBuffer payload = _packetPayload(req);
    // Once the application is quitting nothing would see the reply: nothing more goes out.
    const bool sent = !QEventWaiter::isQuitting() && m_writer
                      && m_writer->sendCmd(req->cmd(), payload.constData(), payload.size());
    if (!sent) {
        if (req->loop) {
            _removeEntries(req);
            req->ended = true;
            req->timer->stop();
            emit req->finished(false);
            req->loop->exit(0);
            return false;
        }
        const CmdCode cmd = req->cmd();
        _removeEntries(req);
        req->ended = true;
        req->timer->stop();
        emit req->finished(false);
        emit cmdSendError(cmd);
        _dispose(req);
        return false;
    }
    if (req->timeout > 0)
        req->timer->start(TimeScale::requestTimeout(req->timeout));
    return true;
}

// Out of the table first, then signalled, then freed: whatever a handler does with the same
// code during the signal starts afresh and never touches this request.
void DataTransfer::_complete(ReqInfo *req)
{
    req->timer->stop();
    _removeEntries(req);
    req->ended = true;
    req->completed = true;
    emit req->finished(false);
    if (req->loop) {
        req->loop->exit(1);
        return;
    }
    if (!req->write)
        emit dataRecieved(req->replyCode, req->data.mid(0, req->len), productId());
    _dispose(req);
}

void DataTransfer::_end(ReqInfo *req, Ending how)
{
    req->timer->stop();
    _removeEntries(req);
    req->ended = true;
    emit req->finished(how == Ending::Cleared);
    if (req->loop)
        req->loop->exit(0);
    else
        _dispose(req);
}

void DataTransfer::_removeEntries(ReqInfo *req)
{
    for (auto it = m_table.begin(); it != m_table.end();) {
        if (it.value() == req)
            it = m_table.erase(it);
        else
            ++it;
    }
}

void DataTransfer::_dispose(ReqInfo *req)
{
    // Inside its own retry timer's signal the request cannot be freed at once.
    if (req == m_reloading)
        req->deleteLater();
    else
        delete req;
}

void DataTransfer::removeRequest(CmdCode code)
{
    if (ReqInfo *req = m_table.value(code))
        _end(req, Ending::Cleared);
}

void DataTransfer::clearRequests()
{
    while (!m_table.isEmpty())
        _end(m_table.first(), Ending::Cleared);
}

// ---------------------------------------------------------------------------------------------

void DataTransfer::doDataRecieved(UCharBuffer dat, bool bError, uint PID)
{
    if (dat.size() < DspPacket::kHeaderSize)
        return;
    if (dat.size() != DspPacket::kSize)
        bError = true;
    const quint32 code = packetWord(dat, DspPacket::CmdWord);
    ReqInfo *req = m_table.value(code);
    if (!req)
        return; // nobody asked: the amplifier sends nothing of its own accord
    req->replyCode = CmdCode(code);
    QPointer<ReqInfo> alive(req);

    if (!req->chunked) {
        req->timer->stop();
        if (bError) {
            _onInvalidReply(req);
            return;
        }
        req->invalidRun = 0;
        if (!req->write)
            std::memcpy(req->data.data(), dat.constData() + DspPacket::kHeaderSize,
                        size_t(qMin(req->len, kSinglePacketBytes)));
        req->done = req->total;
        _continue(req);
        return;
    }

    const quint32 offset = payloadWord(dat, 0);
    const quint32 count = payloadWord(dat, 1);
    if (!bError && offset != quint32(req->done))
        return; // an old chunk: the retry timer keeps running and resends
    // The count comes from the amplifier: 0 would stall the transfer, above 10 the copy would
    // run past the packet. Either is a broken packet.
    if (!bError && (count == 0 || count > quint32(kChunkWords)))
        bError = true;

    req->timer->stop();
    if (bError) {
        emit progressChanged(req->cmd(), req->done, req->total, PID);
        if (!alive || req->ended)
            return;
        _onInvalidReply(req);
        return;
    }

    req->invalidRun = 0;
    const int remaining = req->total - req->done;
    if (!req->write) {
        // An amplifier may answer the last chunk with a full count: store only what remains,
        // and let the count complete the transfer.
        const int words = qMin(int(count), remaining);
        std::memcpy(req->data.data() + 4 * req->done,
                    dat.constData() + DspPacket::kHeaderSize + 4 * kChunkHeaderWords, size_t(4 * words));
        req->done += int(count);
    } else {
        // An echo can never skip data that was not sent.
        const int sent = qMin(CmdCodes::isUpload(req->cmd()) ? kUploadChunkWords : kChunkWords, remaining);
        req->done += qMin(int(count), sent);
    }
    emit progressChanged(req->cmd(), req->done, req->total, PID);
    if (!alive || req->ended)
        return; // a handler ended it
    _continue(req);
}

void DataTransfer::_onInvalidReply(ReqInfo *req)
{
    if (++req->invalidRun >= kInvalidRunAsTimeout) {
        req->invalidRun = 0;
        _onTimedOut(req);
        return;
    }
    _continue(req); // at once, not counted as a time-out
}

void DataTransfer::reloadData()
{
    auto *req = qobject_cast<ReqInfo *>(sender());
    if (!req || req->ended)
        return;
    ReqInfo *const outer = m_reloading;
    m_reloading = req;
    _onTimedOut(req);
    m_reloading = outer;
}

void DataTransfer::_onTimedOut(ReqInfo *req)
{
    // The wait that ran out, as the time scale made it (the caller's own in the application).
    qDebug("recive data timeout, pReq->Cmd:%#x  !!!!， timeOut: %d", uint(req->cmd()), req->timer->interval());
    if (req->timeouts >= kGiveUpAfterTimeouts) {
        _end(req, Ending::GivenUp);
        emit reloadTimeOut();
        return;
    }
    ++req->timeouts;
    _continue(req);
}

// ---------------------------------------------------------------------------------------------

void DataTransfer::onHeartbeat(qlonglong timestamp)
{
    m_lastHeartbeat = timestamp;
}

void DataTransfer::checkThreadStatus()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastHeartbeat > kThreadSilentMs) {
        m_lastHeartbeat = now;
        emit deaded();
    }
}

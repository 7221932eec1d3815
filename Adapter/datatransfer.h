#pragma once

#include "cmdcode.h"
#include "ucharbuffer.h"

#include <QMap>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QWeakPointer>

class DataReader;
class DataWriter;
class HidDevice;
class QEventLoop;
class QThread;
class QTimer;
class ThreadHeartBeat;

// One pending request of the engine: the codes it answers to (the first is sent and is its
// key), its data in whole words and where the transfer stands.
class ReqInfo : public QObject
{
    Q_OBJECT
public:
    ReqInfo(const QList<CmdCode> &cmds, const UCharBuffer &params, bool write, int len,
            bool chunked, int timeoutMs);
    ~ReqInfo() override;

    CmdCode cmd() const { return cmds.first(); }

    QList<CmdCode> cmds;
    UCharBuffer params;
    UCharBuffer data;          // total words, zero-padded; the caller sees its first len bytes
    QEventLoop *loop = nullptr;
    QTimer *timer = nullptr;   // retry timer, single-shot
    int timeout = 0;           // ms as the caller gave it; 0 or less: never times out
    int len = 0;
    int total = 1;             // words
    int done = 0;              // words transferred, the offset of the next chunk
    CmdCode replyCode;
    bool write = false;
    bool chunked = false;
    int timeouts = 0;          // for the whole request
    int invalidRun = 0;        // invalid replies in a row
    bool ended = false;        // out of the table; only its waiter or disposal is left
    bool completed = false;    // ended with every word moved

signals:
    void reload();
    // The request left the table: `cleared` when ended from outside (removeRequest or
    // clearRequests) rather than by completing or giving up.
    void finished(bool cleared);
};

// Requests with replies over the packet link. Lives in the GUI thread; owns the device's I/O
// thread with its DataWriter, DataReader and ThreadHeartBeat, and the table of pending requests
// keyed by command code. Waiting callers run a nested event loop until their request ends.
class DataTransfer : public QObject
{
    Q_OBJECT
public:
    explicit DataTransfer(QObject *parent = nullptr);
    ~DataTransfer() override;

    // The engine. A write, or a read with a non-null `buf`, waits for its result; a read with a
    // null `buf` returns the result of sending its first packet and delivers its data through
    // dataRecieved. Reads of more than 48 bytes, or with `multi`, go in chunks. `timeoutMs` of 0
    // or less: the request never times out.
    bool request(const QList<CmdCode> &cmds, const UCharBuffer &params, bool write, int len,
                 void *buf, CmdCode *outCmd = nullptr, bool multi = false, int timeoutMs = 1000);
    bool readData(CmdCode cmd, int len, void *buf, bool multi = false, int timeoutMs = 1000);
    bool readDataWithParam(CmdCode cmd, const void *params, int paramLen, int len, void *buf,
                           bool multi = false, int timeoutMs = 1000);
    [[nodiscard]] bool writeData(CmdCode cmd, const void *data, int len, bool multi = false,
                                 int timeoutMs = 1000);

    // Ends the request `code` belongs to: a waiting caller gets false, any other is dropped.
    void removeRequest(CmdCode code);
    void clearRequests();
    // Passes on every reply the I/O thread has already read (waiting briefly for one it is
    // handing over), so that a device leaving right after it answered does not lose the answer.
    void takeInReadReplies();

    // Hands the (possibly empty) shared handle to the writer and the reader.
    void setDevice(const QSharedPointer<HidDevice> &device);

    // Replaces a stuck I/O thread with a fresh one.
    void restartThread();
    // Stops and joins the I/O thread (done at application exit); afterwards every send is
    // refused. The object itself stays usable.
    void stopThread();

    bool isPending(CmdCode code) const { return m_table.contains(code); }
    int pendingRequests() const;
    bool isThreadRunning() const;
    uint productId() const;

signals:
    void dataRecieved(CmdCode cmd, UCharBuffer dat, uint PID);
    void progressChanged(CmdCode cmd, int cur, int total, uint PID);
    void cmdSendError(CmdCode cmd);
    void reloadTimeOut();
    void deaded();
    // A request left the table: answered, given up, refused or ended from outside. Emitted
    // while the request's own waiter may still be suspended below other nested loops.
    void requestEnded(CmdCode cmd);

private slots:
    void doDataRecieved(UCharBuffer dat, bool bError, uint PID);
    void reloadData();
    void onHeartbeat(qlonglong timestamp);
    void checkThreadStatus();

private:
    enum class Ending { GivenUp, Cleared }; // completion has its own path (_complete)

    void _startThread();
    bool _continue(ReqInfo *req);
    UCharBuffer _packetPayload(const ReqInfo *req) const;
    void _complete(ReqInfo *req);
    void _onTimedOut(ReqInfo *req);
    void _onInvalidReply(ReqInfo *req);
    void _end(ReqInfo *req, Ending how);
    void _removeEntries(ReqInfo *req);
    void _dispose(ReqInfo *req);
    bool _waitUntilEnded(ReqInfo *pending);

    QMap<quint32, ReqInfo *> m_table;
    QThread *m_thread = nullptr;
    DataWriter *m_writer = nullptr;
    DataReader *m_reader = nullptr;
    ThreadHeartBeat *m_heartbeat = nullptr;
    QTimer *m_watchdog = nullptr;
    qint64 m_lastHeartbeat = 0;
    QWeakPointer<HidDevice> m_device;   // the last handle handed over, for a restarted thread
    ReqInfo *m_reloading = nullptr;     // the request whose retry timer is being handled
};

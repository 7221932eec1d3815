#pragma once

#include "cmdcode.h"
#include "ucharbuffer.h"

#include <QMutex>
#include <QObject>
#include <QWeakPointer>

class HidDevice;
class QTimer;

// The three workers of a device's I/O thread. They hold only weak references to the shared
// HidDevice and promote them for the length of one read or write, so a handle is never closed
// under a running hidapi call; handles reach them only as HidChangeEvent.

// Frames commands (from the GUI thread) and writes the reports (in the I/O thread).
class DataWriter : public QObject
{
    Q_OBJECT
public:
    explicit DataWriter(QObject *parent = nullptr);

    // Frames `cmd` with up to 48 payload bytes and queues the report. Takes a sequence number
    // also when it refuses the size. True only says the report was queued.
    [[nodiscard]] bool sendCmd(CmdCode cmd, const void *data, int size);
    // Queues up to 64 packet bytes as one 65-byte output report. Nothing to send counts as done.
    [[nodiscard]] bool writeData(const void *data, int size);

signals:
    void writeDataError();

protected:
    void customEvent(QEvent *event) override;

private:
    QWeakPointer<HidDevice> m_device; // touched in the I/O thread only
};

// Polls the handle for input reports and passes each one on, flagged when it is not a valid
// packet.
class DataReader : public QObject
{
    Q_OBJECT
public:
    explicit DataReader(bool readWithTimeout, QObject *parent = nullptr);
    ~DataReader() override;

    // The product id of the current handle, 0 without one. Safe from any thread.
    uint productId() const;
    // Waits, at most `ms` of real time, until no packet is between its read and its hand-off to
    // the receivers; false when one still was. Safe from any thread.
    bool waitHandOff(int ms);

public slots:
    void startRead();

signals:
    void dataRecieved(UCharBuffer dat, bool bError, uint PID);
    void readError();

protected:
    void customEvent(QEvent *event) override;

private slots:
    void _onTimeout();

private:
    QWeakPointer<HidDevice> device() const;

    const bool m_readWithTimeout;
    QTimer *m_timer = nullptr;
    bool m_failing = false; // logs only the first error of a run
    // Held by the I/O thread from each read until its packet has been passed on.
    QMutex m_handOffLock;
    // The GUI thread reads the reference (productId) while the I/O thread may replace it.
    mutable QMutex m_deviceLock;
    QWeakPointer<HidDevice> m_device;
};

// Proves that the I/O thread's event loop is alive: one tick every 100 ms.
class ThreadHeartBeat : public QObject
{
    Q_OBJECT
public:
    explicit ThreadHeartBeat(QObject *parent = nullptr);
    ~ThreadHeartBeat() override;

public slots:
    void startTimer();
    void onTimeOut();

signals:
    void heartbeat(qlonglong time);

private:
    QTimer *m_timer = nullptr;
};

#pragma once

#include "ucharbuffer.h"

#include <QList>
#include <QString>
#include <atomic>
#include <mutex>

struct hid_device_;
typedef struct hid_device_ hid_device;

// The handle of one open amplifier. Opening and closing go through one process-wide lock that
// also guards the flag allowing at most one open handle in the process; reads and writes run in
// the device's I/O thread, opening, closing and the string queries in the GUI thread. A second,
// per-handle lock keeps a close or a string query from running while a read or write is inside
// hidapi on the same handle. A write can stall in the USB stack for a long time, so queries that
// only read our own state (isOpen, productId) never take that lock.
class HidDevice
{
public:
    HidDevice();
    ~HidDevice();
    HidDevice(const HidDevice &) = delete;
    HidDevice &operator=(const HidDevice &) = delete;

    // Up to three passes over `productIds`, pausing after each pass that opened nothing. An id is
    // skipped without touching the bus while another HidDevice holds the open handle.
    [[nodiscard]] bool open(ushort vendorId, const QList<int> &productIds);
    void close();
    // For an amplifier that has left: closes the handle now if no read or write is inside it,
    // else as soon as that one returns, so the next open does not depend on when the I/O
    // threads let go of their references. An open waits for such a handle to close.
    void retire();
    // Closes and opens the same ids again (the product id is kept), up to three tries.
    [[nodiscard]] bool reopen();

    bool isOpen() const { return m_open.load(std::memory_order_acquire); }
    int productId() const { return m_productId.load(std::memory_order_relaxed); }
    ushort vendorId() const { return m_vendorId; }

    QString manufacturer() const;
    QString product() const;
    QString serialNumber() const;
    QString errorString() const;

    // hid_write of the whole report; -1 without a handle.
    [[nodiscard]] int write(const UCharBuffer &report);
    // Blocking read, and a read with a 1 ms time-out: bytes read, 0 on time-out, negative on
    // error, -1 without a handle.
    [[nodiscard]] int read(unsigned char *buffer, int length);
    [[nodiscard]] int readTimeout(unsigned char *buffer, int length);

    // True while some HidDevice in the process holds an open handle.
    static bool anyOpen();

private:
    enum class StringKind { Manufacturer, Product, Serial };
    QString hidString(StringKind kind) const;
    void closeLocked(); // the process-wide lock is held
    void closeHandleLocked(); // both locks are held
    void closeIfRetired();
    QString lastError() const; // the handle lock is held

    mutable std::mutex m_handleLock;
    hid_device *m_handle = nullptr;   // guarded by m_handleLock
    std::atomic<bool> m_open{false};  // m_handle is set; written under m_handleLock
    std::atomic<bool> m_retired{false}; // close when the I/O inside the handle returns
    std::atomic<int> m_productId{0};
    ushort m_vendorId = 0;
};

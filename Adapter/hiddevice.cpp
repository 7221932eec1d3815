#include "hiddevice.h"

#include "timescale.h"

#include <QDebug>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <cwchar>
#include <hidapi/hidapi.h>

namespace {

constexpr int kOpenPasses = 3;
constexpr int kOpenPauseMs = 200;
constexpr int kReadTimeoutMs = 1;
constexpr size_t kStringChars = 256;
// Real time, not scaled: the wait is for our own I/O thread to leave a stalled call.
constexpr auto kRetiredCloseWait = std::chrono::seconds(2);

// Serialises every hid_open and hid_close in the process and guards the flag below. Not
// recursive on purpose: nothing that holds it calls back into this class.
std::mutex g_openMutex;
bool g_anyOpen = false; // guarded by g_openMutex
int g_retiredOpen = 0;  // retired handles not yet closed; guarded by g_openMutex
std::condition_variable g_closed; // a handle closed (with g_openMutex)

QString fromWide(const wchar_t *text, size_t maxChars)
{
    if (!text)
        return QString();
    return QString::fromWCharArray(text, int(wcsnlen(text, maxChars)));
}

// hidapi's text for the last failure that had no handle (an open).
QString openError()
{
    const QString text = fromWide(hid_error(nullptr), 1024);
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

void pauseBetweenOpens()
{
    QThread::msleep(ulong(TimeScale::scaled(kOpenPauseMs)));
}

} // namespace

HidDevice::HidDevice() = default;

HidDevice::~HidDevice()
{
    close();
}

bool HidDevice::open(ushort vendorId, const QList<int> &productIds)
{
    // Opening over an open handle would leak it and leave the process flag set for good.
    close();
    m_retired.store(false, std::memory_order_relaxed);
    m_productId.store(0, std::memory_order_relaxed);

    for (int pass = 0; pass < kOpenPasses; ++pass) {
        {
            std::unique_lock<std::mutex> lock(g_openMutex);
            // The handle of an amplifier that left is as good as closed.
            g_closed.wait_for(lock, kRetiredCloseWait, [] { return g_retiredOpen == 0 || !g_anyOpen; });
            for (int id : productIds) {
                if (g_anyOpen)
                    continue; // another device holds the handle: leave the bus alone
                if (id < 0 || id > 0xFFFF)
                    continue;
                hid_device *handle = hid_open(vendorId, ushort(id), nullptr);
                if (!handle) {
                    qDebug("HidDevice::open(): hid_open(%#06x, %#06x) failed: %s", vendorId, id,
                           qPrintable(openError()));
                    continue;
                }
                {
                    std::lock_guard<std::mutex> handleLock(m_handleLock);
                    m_handle = handle;
                    m_open.store(true, std::memory_order_release);
                }
                m_productId.store(id, std::memory_order_relaxed);
                m_vendorId = vendorId;
                g_anyOpen = true;
                return true;
            }
        }
        pauseBetweenOpens();
    }
    return false;
}

void HidDevice::close()
{
    std::lock_guard<std::mutex> lock(g_openMutex);
    closeLocked();
    m_productId.store(0, std::memory_order_relaxed);
}

void HidDevice::closeLocked()
{
    std::lock_guard<std::mutex> handleLock(m_handleLock);
    closeHandleLocked();
}

void HidDevice::closeHandleLocked()
{
    if (!m_handle)
        return;
    if (m_retired.load(std::memory_order_relaxed))
        --g_retiredOpen;
    m_open.store(false, std::memory_order_release);
    hid_close(m_handle);
    m_handle = nullptr;
    g_anyOpen = false;
    g_closed.notify_all();
}

void HidDevice::retire()
{
    std::lock_guard<std::mutex> lock(g_openMutex);
    if (!isOpen())
        return;
    std::unique_lock<std::mutex> handleLock(m_handleLock, std::try_to_lock);
    if (handleLock.owns_lock()) {
        closeHandleLocked();
        return;
    }
    // A read or write is inside hidapi (a write may stall long): it closes the handle on return.
    if (!m_retired.exchange(true))
        ++g_retiredOpen;
}

void HidDevice::closeIfRetired()
{
    if (m_retired.load(std::memory_order_relaxed))
        close();
}

bool HidDevice::reopen()
{
    // Held across the pauses, so no other device can slip in between the close and the open.
    std::lock_guard<std::mutex> lock(g_openMutex);
    closeLocked();
    m_retired.store(false, std::memory_order_relaxed);
    const int id = productId();
    if (id <= 0 || id > 0xFFFF)
        return false; // never opened: a product id of 0 would open any device of the vendor

    for (int attempt = 0; attempt < kOpenPasses; ++attempt) {
        if (!g_anyOpen) {
            if (hid_device *handle = hid_open(m_vendorId, ushort(id), nullptr)) {
                std::lock_guard<std::mutex> handleLock(m_handleLock);
                m_handle = handle;
                m_open.store(true, std::memory_order_release);
                g_anyOpen = true;
                return true;
            }
            qDebug("HidDevice::reopen(): hid_open(%#06x, %#06x) failed: %s", m_vendorId, id,
                   qPrintable(openError()));
        }
        pauseBetweenOpens();
    }
    return false;
}

QString HidDevice::hidString(StringKind kind) const
{
    std::lock_guard<std::mutex> handleLock(m_handleLock);
    if (!m_handle)
        return QString();
    wchar_t buffer[kStringChars] = {};
    int result = -1;
    switch (kind) {
    case StringKind::Manufacturer:
        result = hid_get_manufacturer_string(m_handle, buffer, kStringChars);
        break;
    case StringKind::Product:
        result = hid_get_product_string(m_handle, buffer, kStringChars);
        break;
    case StringKind::Serial:
        result = hid_get_serial_number_string(m_handle, buffer, kStringChars);
        break;
    }
    if (result < 0) {
        qDebug() << "QString HidDevice::hidString(HidDevice::StringKind) const" << __LINE__ << productId() << lastError();
        return QString();
    }
    buffer[kStringChars - 1] = 0;
    return fromWide(buffer, kStringChars);
}

QString HidDevice::manufacturer() const
{
    return hidString(StringKind::Manufacturer);
}

QString HidDevice::product() const
{
    return hidString(StringKind::Product);
}

QString HidDevice::serialNumber() const
{
    return hidString(StringKind::Serial);
}

QString HidDevice::lastError() const
{
    return m_handle ? fromWide(hid_error(m_handle), 1024) : QString();
}

QString HidDevice::errorString() const
{
    std::lock_guard<std::mutex> handleLock(m_handleLock);
    return lastError();
}

int HidDevice::write(const UCharBuffer &report)
{
    int result = -1;
    {
        std::lock_guard<std::mutex> handleLock(m_handleLock);
        if (!m_handle)
            return -1;
        result = hid_write(m_handle, report.constData(), size_t(report.size()));
        if (result < 0)
            qDebug() << "int HidDevice::write(const UCharBuffer&)" << __LINE__ << Qt::hex << productId() << lastError();
    }
    closeIfRetired();
    return result;
}

int HidDevice::read(unsigned char *buffer, int length)
{
    if (!buffer || length <= 0)
        return -1;
    int result = -1;
    {
        std::lock_guard<std::mutex> handleLock(m_handleLock);
        if (!m_handle)
            return -1;
        result = hid_read(m_handle, buffer, size_t(length));
    }
    closeIfRetired();
    return result;
}

int HidDevice::readTimeout(unsigned char *buffer, int length)
{
    if (!buffer || length <= 0)
        return -1;
    int result = -1;
    {
        std::lock_guard<std::mutex> handleLock(m_handleLock);
        if (!m_handle)
            return -1;
        result = hid_read_timeout(m_handle, buffer, size_t(length), kReadTimeoutMs);
    }
    closeIfRetired();
    return result;
}

bool HidDevice::anyOpen()
{
    std::lock_guard<std::mutex> lock(g_openMutex);
    return g_anyOpen;
}

/*
 * Turns udev notifications about hidraw interfaces into plug and unplug signals for each family.
 * The constructor builds the name patterns from the vendor and product ids before it starts the
 * monitor, whose deviceChanged signal leads to handleDeviceChange, where the name is compared with
 * both pattern lists.
 */
#include "hidwatcher.h"

#include "dspfacts.h"
#include "udevmonitor.h"

#include <QThread>

namespace {

constexpr ushort kVendorId = DspFacts::kVendorId;
constexpr ushort kI8o12ProductIds[] = {DspFacts::kProductId0101, DspFacts::kProductId0102};
constexpr ushort kI16o16ProductIds[] = {DspFacts::kProductId0103};

HidWatcher *g_instance = nullptr;

bool containsAny(const QString &name, const QStringList &patterns)
{
    for (const QString &p : patterns) {
        // This is a substring test, so an empty pattern would match every interface name.
        if (name.contains(p, Qt::CaseSensitive))
            return true;
    }
    return false;
}

} // namespace

HidWatcher *HidWatcher::createInstance()
{
    // The test and the assignment take no lock, and a QWidget must be created in the GUI thread,
    // so the first call belongs there.
    if (!g_instance)
        g_instance = new HidWatcher(kVendorId);
    return g_instance;
}

HidWatcher *HidWatcher::instance()
{
    return g_instance;
}

HidWatcher::HidWatcher(ushort vendorId)
    : QWidget(nullptr)
{
    setAttribute(Qt::WA_DontShowOnScreen);
    for (ushort pid : kI8o12ProductIds)
        m_i8o12Patterns << HidrawNames::fromIds(vendorId, pid);
    for (ushort pid : kI16o16ProductIds)
        m_i16o16Patterns << HidrawNames::fromIds(vendorId, pid);

    m_monitor = new UdevMonitor(this);
    connect(m_monitor, &UdevMonitor::deviceChanged, this, &HidWatcher::handleDeviceChange);
    // Without the monitor nothing is ever reported; the device objects still try to open
    // their device once when they are built.
    (void)m_monitor->start();
}

HidWatcher::~HidWatcher()
{
    // A watcher built directly through the public constructor must not clear the pointer to the
    // registered one.
    if (g_instance == this)
        g_instance = nullptr;
}

void HidWatcher::handleDeviceChange(const QString &interfaceName, bool arrival)
{
    if (QThread::currentThread() != thread()) {
        // The simulated bus may unplug from an I/O thread; the receivers expect the GUI thread.
        QMetaObject::invokeMethod(
            this, [this, interfaceName, arrival] { handleDeviceChange(interfaceName, arrival); },
            Qt::QueuedConnection);
        // The queued call does the matching with its own copies of the arguments; going on here
        // would emit twice.
        return;
    }

    if (containsAny(interfaceName, m_i8o12Patterns)) {
        if (arrival)
            emit i8o12DevConnected();
        else
            emit i8o12DevRemoved();
    }
    if (containsAny(interfaceName, m_i16o16Patterns)) {
        if (arrival)
            emit i16o16DevConnected();
        else
            emit i16o16DevRemoved();
    }
}

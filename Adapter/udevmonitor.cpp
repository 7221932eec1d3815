#include "udevmonitor.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QStringList>

#include <libudev.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {

// Events from udevd rather than straight from the kernel: they come after the rules ran,
// so the device node already carries the permissions that let us open it.
constexpr char kNetlinkSource[] = "udev";
constexpr char kSubsystem[] = "hidraw";
constexpr char kParentSubsystem[] = "hid";
constexpr char kHidIdProperty[] = "HID_ID";
constexpr char kActionAdd[] = "add";
constexpr char kActionRemove[] = "remove";
constexpr int kHidIdFields = 3;
constexpr int kMaxHexDigits = 8;

bool parseHexField(const QString &text, quint32 *value)
{
    if (text.isEmpty() || text.size() > kMaxHexDigits)
        return false;
    quint32 v = 0;
    for (const QChar ch : text) {
        const ushort c = ch.unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        v = (v << 4) | quint32(digit);
    }
    *value = v;
    return true;
}

QString hidIdOfParent(udev_device *dev)
{
    // Not owned: a parent lives as long as its child.
    udev_device *parent = udev_device_get_parent_with_subsystem_devtype(dev, kParentSubsystem, nullptr);
    if (!parent)
        return {};
    return QString::fromUtf8(udev_device_get_property_value(parent, kHidIdProperty));
}

} // namespace

namespace HidrawNames {

QString fromIds(quint16 vendorId, quint16 productId)
{
    return QString::asprintf("VID_%04x&PID_%04x", unsigned(vendorId), unsigned(productId));
}

QString fromHidId(const QString &hidId)
{
    const QStringList fields = hidId.split(QLatin1Char(':'));
    if (fields.size() != kHidIdFields)
        return {};
    quint32 values[kHidIdFields] = {};
    for (int i = 0; i < kHidIdFields; ++i) {
        if (!parseHexField(fields.at(i), &values[i]))
            return {};
    }
    return fromIds(quint16(values[1] & 0xffffu), quint16(values[2] & 0xffffu));
}

} // namespace HidrawNames

bool HidrawRegistry::remember(const QString &path, const QString &hidId)
{
    const QString name = HidrawNames::fromHidId(hidId);
    if (path.isEmpty() || name.isEmpty())
        return false;
    m_names.insert(path, name);
    return true;
}

std::optional<HidDeviceChange> HidrawRegistry::handle(const QString &action, const QString &path,
                                                      const QString &hidId)
{
    if (path.isEmpty())
        return std::nullopt;
    if (action == QLatin1String(kActionAdd)) {
        // Whatever was at this path before is gone, even if its removal never reached us.
        m_names.remove(path);
        if (!remember(path, hidId))
            return std::nullopt;
        return HidDeviceChange{m_names.value(path), true};
    }
    if (action == QLatin1String(kActionRemove)) {
        const QString name = m_names.take(path);
        if (name.isEmpty())
            return std::nullopt;
        return HidDeviceChange{name, false};
    }
    return std::nullopt;
}

UdevMonitor::UdevMonitor(QObject *parent)
    : QObject(parent)
{
}

UdevMonitor::~UdevMonitor()
{
    stop();
}

bool UdevMonitor::start()
{
    if (m_monitor)
        return true;

    // libudev returns -errno from its int calls and sets errno when it returns null.
    const char *step = nullptr;
    int err = 0;
    m_udev = udev_new();
    if (!m_udev) {
        step = "udev_new";
        err = errno;
    } else if (!(m_monitor = udev_monitor_new_from_netlink(m_udev, kNetlinkSource))) {
        step = "udev_monitor_new_from_netlink";
        err = errno;
    } else if ((err = -udev_monitor_filter_add_match_subsystem_devtype(m_monitor, kSubsystem,
                                                                       nullptr)) > 0) {
        step = "udev_monitor_filter_add_match_subsystem_devtype";
    } else if ((err = -udev_monitor_enable_receiving(m_monitor)) > 0) {
        step = "udev_monitor_enable_receiving";
    } else if (udev_monitor_get_fd(m_monitor) < 0) {
        step = "udev_monitor_get_fd";
        err = EBADF;
    }
    if (step) {
        qDebug() << "bool UdevMonitor::start()" << "USB arrival and removal will not be reported:"
                 << step << "failed:" << strerror(err);
        stop();
        return false;
    }

    const int fd = udev_monitor_get_fd(m_monitor);
    // The notifier fires in the GUI thread; a blocking receive there would freeze the window.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK))
        (void)fcntl(fd, F_SETFL, flags | O_NONBLOCK);

    // Receiving is on before the scan, so a device that comes during it is not missed; one
    // that both the scan and an "add" see is simply remembered again under the same path.
    enumeratePresent();

    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevMonitor::readEvents);
    return true;
}

void UdevMonitor::stop()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
    if (m_udev)
        udev_unref(m_udev);
    m_udev = nullptr;
}

void UdevMonitor::enumeratePresent()
{
    udev_enumerate *scan = udev_enumerate_new(m_udev);
    if (!scan)
        return;
    if (udev_enumerate_add_match_subsystem(scan, kSubsystem) >= 0
        && udev_enumerate_scan_devices(scan) >= 0) {
        udev_list_entry *entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan)) {
            udev_device *dev = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
            if (!dev)
                continue;
            rememberPresent(QString::fromUtf8(udev_device_get_syspath(dev)), hidIdOfParent(dev));
            udev_device_unref(dev);
        }
    }
    udev_enumerate_unref(scan);
}

void UdevMonitor::readEvents()
{
    if (!m_monitor)
        return;
    // Drain what is queued; the socket is non-blocking, so this ends with the queue.
    while (udev_device *dev = udev_monitor_receive_device(m_monitor)) {
        const char *action = udev_device_get_action(dev);
        const QString actionText = QString::fromUtf8(action ? action : "");
        // Only an arrival needs the parent: at removal it may be gone already.
        const QString hidId = actionText == QLatin1String(kActionAdd) ? hidIdOfParent(dev) : QString();
        processUevent(actionText, QString::fromUtf8(udev_device_get_syspath(dev)), hidId);
        udev_device_unref(dev);
    }
}

void UdevMonitor::processUevent(const QString &action, const QString &path, const QString &hidId)
{
    const std::optional<HidDeviceChange> change = m_registry.handle(action, path, hidId);
    if (!change)
        return;
    qDebug() << "void UdevMonitor::processUevent()" << action << path << change->interfaceName;
    emit deviceChanged(change->interfaceName, change->arrival);
}

void UdevMonitor::rememberPresent(const QString &path, const QString &hidId)
{
    (void)m_registry.remember(path, hidId);
}

#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

struct udev;
struct udev_monitor;
class QSocketNotifier;

// Device-interface names as the watcher matches them: "VID_xxxx&PID_xxxx", four lower-case
// hex digits each.
namespace HidrawNames {

QString fromIds(quint16 vendorId, quint16 productId);

// The name of a HID device from its udev HID_ID property, "BBBB:VVVVVVVV:PPPPPPPP" in hex
// (bus, vendor, product; the ids use their low 16 bits). Empty when the value is malformed.
QString fromHidId(const QString &hidId);

} // namespace HidrawNames

struct HidDeviceChange
{
    QString interfaceName;
    bool arrival = false;
};

// The hidraw devices seen so far, by sysfs path. A removal has to be reported by the name
// taken at arrival: when "remove" comes, the parent HID device that carries the ids may
// already be gone.
class HidrawRegistry
{
public:
    // A device that was already present when watching began: its removal will be reported,
    // its arrival is not. Returns false (and remembers nothing) for a malformed HID_ID.
    bool remember(const QString &path, const QString &hidId);

    // One uevent of a hidraw device. "add" with a well-formed HID_ID is an arrival and is
    // remembered; "remove" of a remembered path is a removal by the remembered name and
    // forgets it. Every other action, and a removal of a path never seen, gives nothing.
    [[nodiscard]] std::optional<HidDeviceChange> handle(const QString &action, const QString &path,
                                                        const QString &hidId);

    QString nameOf(const QString &path) const { return m_names.value(path); }
    int count() const { return m_names.size(); }

private:
    QHash<QString, QString> m_names;
};

// Watches hidraw devices come and go through libudev, in the thread it lives in (the GUI
// thread), and reports each arrival and removal by device-interface name.
class UdevMonitor : public QObject
{
    Q_OBJECT
public:
    explicit UdevMonitor(QObject *parent = nullptr);
    ~UdevMonitor() override;

    // Opens the uevent socket and remembers the hidraw devices already present. Returns
    // false, and writes one diagnostic line, when udev or its netlink socket is not
    // available here (a container, for one); nothing is reported then.
    [[nodiscard]] bool start();
    bool isActive() const { return m_monitor != nullptr; }

    // The road of every uevent read from the socket, open to the tests: it needs no socket.
    void processUevent(const QString &action, const QString &path, const QString &hidId);
    // The road of every device found present at start().
    void rememberPresent(const QString &path, const QString &hidId);

    const HidrawRegistry &registry() const { return m_registry; }

signals:
    void deviceChanged(const QString &interfaceName, bool arrival);

private:
    void readEvents();
    void enumeratePresent();
    void stop();

    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    HidrawRegistry m_registry;
};

#pragma once

#include <QStringList>
#include <QWidget>

class UdevMonitor;

// Tells the device objects when an amplifier of their family is plugged in or removed.
// A hidden widget, so it lives in the GUI thread and its signals are emitted there; the
// device objects connect to them queued.
class HidWatcher : public QWidget
{
    Q_OBJECT
public:
    // The one watcher of the process, for vendor 0x2018, without parent. Calling it again
    // returns the watcher already made.
    static HidWatcher *createInstance();
    // Null before createInstance().
    static HidWatcher *instance();

    explicit HidWatcher(ushort vendorId);
    ~HidWatcher() override;

    QStringList i8o12Patterns() const { return m_i8o12Patterns; }
    QStringList i16o16Patterns() const { return m_i16o16Patterns; }

    // The decision for one device-interface notification: an interface name that contains
    // a family's pattern (case-sensitive) gives that family's arrival or removal signal,
    // once, whichever of its patterns matched; both families are tested independently.
    // The platform layer feeds every arrival and removal through here, and so do the tests.
    // Safe to call from any thread: the signals still go out in the watcher's thread.
    void handleDeviceChange(const QString &interfaceName, bool arrival);

    // The udev layer that feeds handleDeviceChange(). Never null; inactive when udev or
    // its netlink socket is not available.
    UdevMonitor *platformMonitor() const { return m_monitor; }

signals:
    void i8o12DevConnected();
    void i16o16DevConnected();
    void i8o12DevRemoved();
    void i16o16DevRemoved();

private:
    QStringList m_i8o12Patterns;
    QStringList m_i16o16Patterns;
    UdevMonitor *m_monitor = nullptr;
};

#pragma once

#include "ucharbuffer.h"

#include <QEvent>
#include <QWeakPointer>

class HidDevice;

// Events that carry work into the I/O thread (reports, handle changes) and the device object's
// own deferred step. The type is given at construction.
class CustomEvent : public QEvent
{
public:
    static constexpr QEvent::Type DspPackType = QEvent::Type(1000);
    static constexpr QEvent::Type HidChangeType = QEvent::Type(1001);
    static constexpr QEvent::Type DeviceType = QEvent::Type(1002);

    explicit CustomEvent(QEvent::Type type = DeviceType)
        : QEvent(type)
    {}
};

// One 65-byte output report for the DataWriter.
class DspPackEvent : public CustomEvent
{
public:
    explicit DspPackEvent(const UCharBuffer &report)
        : CustomEvent(DspPackType)
        , m_report(report)
    {
        m_report.detach(); // the I/O thread gets its own bytes
    }
    const UCharBuffer &report() const { return m_report; }

private:
    UCharBuffer m_report;
};

// A new handle (possibly none) for the DataWriter and the DataReader.
class HidChangeEvent : public CustomEvent
{
public:
    explicit HidChangeEvent(const QWeakPointer<HidDevice> &device)
        : CustomEvent(HidChangeType)
        , m_device(device)
    {}
    const QWeakPointer<HidDevice> &device() const { return m_device; }

private:
    QWeakPointer<HidDevice> m_device;
};

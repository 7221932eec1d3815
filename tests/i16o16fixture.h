#pragma once

// Shared by the 16-in/16-out family tests: a device object over the simulated amplifier, the
// watcher wired to the amplifier's plug and unplug, and payloads written from the protocol.

#include "configmanger.h"
#include "deviceconfig.h"
#include "devmanager.h"
#include "dialog.h"
#include "hidwatcher.h"
#include "messagelog.h"
#include "i16o16param.h"
#include "modaldialog.h"
#include "msgbox.h"
#include "simamp.h"
#include "wirewait.h"

#include <QSignalSpy>
#include <QEventLoop>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>

namespace fam {

constexpr int kWaitMs = 20000;
inline const RecordLayout &L = kI16O16Layout;

// A payload written here from the protocol, word by word.
struct Payload {
    QByteArray bytes;
    Payload &i32(qint32 v)
    {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        bytes.append(b, 4);
        return *this;
    }
    Payload &f32(float v)
    {
        char b[4];
        qToLittleEndian<float>(v, b);
        bytes.append(b, 4);
        return *this;
    }
    Payload &zeros(int words)
    {
        bytes.append(QByteArray(4 * words, '\0'));
        return *this;
    }
    operator QByteArray() const { return bytes; }
};

inline QByteArray payloadOf(const sim::TranscriptEntry &e, int len)
{
    return QByteArray(reinterpret_cast<const char *>(e.packet.data()) + 16, len);
}

inline quint32 wordAt(const unsigned char *data, int offset)
{
    return qFromLittleEndian<quint32>(data + offset);
}

inline QByteArray toQt(const sim::Bytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), int(b.size()));
}

inline QString interfaceName(uint16_t vid, uint16_t pid)
{
    return QString::asprintf("\\\\?\\HID#VID_%04x&PID_%04x#7&1&0000#{4d1e55b2}", unsigned(vid), unsigned(pid));
}

// The process-wide objects the device core connects to, and the amplifier's plug and unplug
// reaching the watcher as the udev layer would deliver them.
inline void setUpProcess()
{
    DevManager::createInstance();
    HidWatcher::createInstance();
    ConfigManger::createInstance(nullptr);
    sim::Control::setPlugCallbacks(
        [](uint16_t vid, uint16_t pid) { HidWatcher::instance()->handleDeviceChange(interfaceName(vid, pid), true); },
        [](uint16_t vid, uint16_t pid) { HidWatcher::instance()->handleDeviceChange(interfaceName(vid, pid), false); });
}

// The shared bounded wait that never sleeps between rounds.
template <typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = kWaitMs)
{
    return wirewait::until(done, timeoutMs);
}

inline void closeAnyMessage()
{
    if (MsgBox::messageDialog())
        MsgBox::showMessage(QString(), QString(), true); // a progress text refuses to close
    MsgBox::closeMessage();
}

// The steps both families' fixtures share, for a device object of family `family` (0 the
// 8-in/12-out family, 1 the 16-in/16-out family) on an amplifier already on the bus.

// Opened and loaded as at start-up, the loading box gone and the transcript emptied.
template <class Dev>
std::unique_ptr<Dev> openLoadedDevice(int family)
{
    std::unique_ptr<Dev> dev(new Dev);
    DSPDevice::registerDevice(family, dev.get());
    QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
    if (!dev->isOpen() || !waitUntil([&] { return loaded.count() == 1; }))
        return nullptr;
    if (!waitUntil([] { return MsgBox::messageDialog() == nullptr; }))
        return nullptr;
    sim::Control::clearTranscript();
    return dev;
}

// Opened without the record load on the wire: the amplifier reports a device type the program
// does not support, so after its device information nothing more is asked; the amplifier's
// record is then handed over directly. Much quicker where a test only needs an open device.
template <class Dev>
std::unique_ptr<Dev> openUnloadedDevice(int family)
{
    sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 0);
    std::unique_ptr<Dev> dev(new Dev);
    DSPDevice::registerDevice(family, dev.get());
    QSignalSpy info(dev.get(), &DSPDevice::devInfoLoaded);
    QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
    if (!dev->isOpen() || !waitUntil([&] { return info.count() == 1; }))
        return nullptr;
    // The diagnostic mode loads an arriving amplifier whatever its type: that load goes first.
    const DeviceConfig *config = DeviceConfig::instance();
    if (config && config->isDiagnosticMode() && !waitUntil([&] { return loaded.count() == 1 && !DSPDevice::isDraining(); }))
        return nullptr;
    // Nothing reaches an amplifier whose record was never loaded: hand it over as a completed
    // load would, so the device takes writes.
    const sim::Bytes rec = sim::Control::record();
    dev->onDataRecieved(CmdCode_DSP_GetAllParam, UCharBuffer(rec.begin(), rec.end()));
    sim::Control::clearTranscript();
    return dev;
}

// Unloaded, then handed the amplifier's record and tail as the whole-record load would (the
// wire load itself is tested on its own): quick, with the amplifier's tail.
template <class Dev>
std::unique_ptr<Dev> openSyncedDevice(int family)
{
    std::unique_ptr<Dev> dev = openUnloadedDevice<Dev>(family);
    if (!dev)
        return nullptr;
    const sim::Bytes rec = sim::Control::record();
    dev->onDataRecieved(CmdCode_DSP_GetAllParam, UCharBuffer(rec.begin(), rec.end()));
    if (!std::equal(rec.begin(), rec.end(), dev->recordData()))
        return nullptr;
    return dev;
}

template <class Dev>
void tearDownDevice(std::unique_ptr<Dev> &dev, int family)
{
    DSPDevice::registerDevice(family, nullptr);
    DSPDevice::setCurrentDevice(nullptr);
    dev.reset();
    closeAnyMessage();
}

// A 16-in/16-out device object over a fresh amplifier reporting `outputs` output channels.
inline std::unique_ptr<I16O16Param> openLoaded(int outputs = 16)
{
    sim::Control::setDevInfoByte(sim::devinfo::Outputs, uint8_t(outputs));
    return openLoadedDevice<I16O16Param>(1);
}

inline std::unique_ptr<I16O16Param> openUnloaded(int outputs = 16)
{
    sim::Control::setDevInfoByte(sim::devinfo::Outputs, uint8_t(outputs));
    return openUnloadedDevice<I16O16Param>(1);
}

inline std::unique_ptr<I16O16Param> openSynced(int outputs = 16)
{
    sim::Control::setDevInfoByte(sim::devinfo::Outputs, uint8_t(outputs));
    return openSyncedDevice<I16O16Param>(1);
}

inline void tearDown(std::unique_ptr<I16O16Param> &dev) { tearDownDevice(dev, 1); }

} // namespace fam

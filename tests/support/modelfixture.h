#pragma once

// The data model on a real 16-in/16-out device object, opened on the simulated amplifier, for
// the model's tests. The device object lives to the end of the process (as in the program); the
// data model can be made afresh for each case. Everything a test asserts about the wire it
// reads back from the amplifier's transcript through the helpers here.

#include "configmanger.h"
#include "datamanager.h"
#include "devmanager.h"
#include "i16o16param.h"
#include "outputchannel.h"
#include "simamp.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <vector>

namespace modeltest {

// The real family, with a log of the band writes the model hands it (what the record cannot
// show: the values the model computed before the device applied its own rules).
class RecordingDevice : public I16O16Param
{
public:
    struct EqCall {
        int chn, band, freq;
        qreal gain, q;
        int enabled;
        bool send;
    };
    using I16O16Param::I16O16Param;

    bool setEQParam(int chn, int band, int freq, qreal gain, qreal q, int enabled, bool send) override
    {
        eqCalls.push_back({chn, band, freq, gain, q, enabled, send});
        return I16O16Param::setEQParam(chn, band, freq, gain, q, enabled, send);
    }

    std::vector<EqCall> eqCalls;
};

// One band command as the amplifier received it.
struct EqWire {
    uint32_t cmd = 0;
    int chn = -1;
    int band = -1;
    float enabled = 0, freq = 0, gain = 0, q = 0, mode = 0;
};

inline float wordAsFloat(uint32_t w)
{
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

inline EqWire eqWire(const sim::TranscriptEntry &e)
{
    EqWire w;
    w.cmd = e.cmd();
    w.chn = int(e.payloadWord(0));
    w.band = int(e.payloadWord(1));
    w.enabled = wordAsFloat(e.payloadWord(4));
    w.freq = wordAsFloat(e.payloadWord(5));
    w.gain = wordAsFloat(e.payloadWord(6));
    w.q = wordAsFloat(e.payloadWord(7));
    w.mode = wordAsFloat(e.payloadWord(8));
    return w;
}

inline bool isBandCommand(uint32_t cmd)
{
    return cmd == sim::code::SetEQ || cmd == sim::code::SetHPF || cmd == sim::code::SetLPF;
}

// The band commands the amplifier received, in order.
inline std::vector<EqWire> receivedBands()
{
    std::vector<EqWire> out;
    for (const sim::TranscriptEntry &e : sim::Control::received()) {
        if (e.valid && isBandCommand(e.cmd()))
            out.push_back(eqWire(e));
    }
    return out;
}

inline RecordingDevice *device() { return static_cast<RecordingDevice *>(DSPDevice::device(1)); }

// Nothing queued and nothing on the wire.
inline bool idle()
{
    const DSPDevice *dev = DSPDevice::device(1);
    return dev && dev->queuedCommands() == 0 && !DSPDevice::isDraining();
}

// Brings up what start-up brings up before the data model, once per process: the settings, the
// device capabilities and the device object, opened on a present amplifier (`outputs` output
// channels) and loaded, with the model's follow-up reads done. Returns false when the load does
// not come.
inline bool startDevice(QObject *parent, int outputs = 16)
{
    if (DSPDevice::device(1))
        return true;
    sim::Control::reset();
    sim::Control::setDevInfoByte(sim::devinfo::Outputs, uint8_t(outputs));
    ConfigManger::createInstance(parent);
    DevManager::createInstance();
    auto *dev = new RecordingDevice;
    DSPDevice::registerDevice(1, dev);
    DSPDevice::setCurrentDevice(dev);
    QSignalSpy loaded(dev, &DSPDevice::dspParamLoaded);
    // The model joins after the device, as at start-up, and schedules the follow-up reads.
    DataManager::createInstance(parent);
    // Bounds that only a hang reaches: a busy machine can take the 414-chunk load of a sanitized
    // build past ten seconds.
    constexpr int kStartBoundMs = 60000;
    if (!loaded.wait(kStartBoundMs) && loaded.isEmpty())
        return false;
    QElapsedTimer t;
    t.start();
    while (sim::Control::received(sim::code::GetModel).empty() && t.elapsed() < kStartBoundMs)
        QTest::qWait(5);
    while (!idle() && t.elapsed() < kStartBoundMs)
        QTest::qWait(5);
    return idle() && !sim::Control::received(sim::code::GetModel).empty();
}

// A fresh data model (selection channel 0, EQ set {0}, parametric), connected to the device.
inline DataManager *freshModel(QObject *parent)
{
    delete DataManager::instance();
    return DataManager::createInstance(parent);
}

// Waits until every queued command has been answered; then the transcript holds them all.
inline bool settle(int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!idle() && t.elapsed() < timeoutMs)
        QTest::qWait(2);
    return idle();
}

inline QList<OutputChannel *> channels(const QList<int> &ids)
{
    QList<OutputChannel *> list;
    for (int id : ids)
        list << DataManager::instance()->channel(id);
    return list;
}

inline QList<int> ids(const QList<OutputChannel *> &list)
{
    QList<int> out;
    for (const OutputChannel *chn : list)
        out << (chn ? chn->id() : -1);
    return out;
}

// Makes the amplifier report `outputs` output channels and has the device object ask again; the
// record load that follows, and the model's follow-up reads after it, are waited for.
inline bool reloadDevice(int outputs)
{
    DSPDevice *dev = DSPDevice::device(1);
    if (!dev || !settle())
        return false;
    sim::Control::setDevInfoByte(sim::devinfo::Outputs, uint8_t(outputs));
    const size_t models = sim::Control::received(sim::code::GetModel).size();
    QSignalSpy loaded(dev, &DSPDevice::dspParamLoaded);
    dev->loadDevInfo();
    if (!loaded.wait(10000) && loaded.isEmpty())
        return false;
    QElapsedTimer t;
    t.start();
    while (sim::Control::received(sim::code::GetModel).size() == models && t.elapsed() < 10000)
        QTest::qWait(5);
    return settle() && DevManager::instance()->outputCount() == outputs;
}

// Reads the record again, as the program does after every scene recall (until then the device
// takes no edits), and waits for the load and its follow-up reads.
inline bool reloadRecord(int timeoutMs = 60000)
{
    DSPDevice *dev = DSPDevice::device(1);
    if (!dev || !settle())
        return false;
    QSignalSpy loaded(dev, &DSPDevice::dspParamLoaded);
    dev->loadDspConfigs();
    if (!loaded.wait(timeoutMs) && loaded.isEmpty())
        return false;
    return settle() && dev->isRecordChecked();
}

// Picks item `index` of a list as a user does, through its open popup and the Return key, so
// the box reports the choice (activated) also when the item was shown already.
inline void chooseItem(QComboBox *box, int index)
{
    box->showPopup();
    QAbstractItemView *view = box->view();
    view->setCurrentIndex(view->model()->index(index, box->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
}

} // namespace modeltest

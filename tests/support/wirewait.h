#pragma once

// Waiting for the wire, shared by the suites that drive the device objects: every wait has a
// bound and ends as soon as its condition holds; "nothing was sent" is judged after a marker
// (a later harmless request seen in the transcript, or the I/O queue empty and nothing more
// coming), never after a fixed sleep.

#include "datatransfer.h"
#include "dspdevice.h"
#include "simamp.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <functional>

namespace wirewait {

// A bound only a hang reaches: two sanitized suites side by side on a loaded machine can take a
// whole-record reload past 20 seconds, and past 60 with other work beside them (load near 70).
constexpr int kWaitMs = 180000;

// Every command that changes what the amplifier holds, as the protocol lists them.
constexpr quint32 kSettingWrites[] = {
    sim::code::SaveParam,     sim::code::LoadScene,        sim::code::SaveScene,        sim::code::SetDefaultScene,
    sim::code::DeleteScene,   sim::code::WriteScene,       sim::code::SelectSceneWrite, sim::code::WriteScenePart,
    sim::code::SetSceneName,  sim::code::FactoryReset,     sim::code::SetMasterVol,     sim::code::SetInputEnable,
    sim::code::SetInputVol,   sim::code::SetEQ,            sim::code::SetHPF,           sim::code::SetLPF,
    sim::code::SetChnParam,   sim::code::SetInputMask,     sim::code::SetSource,        sim::code::SetSpeakerType,
    sim::code::SetMasterVol2, sim::code::SetDspMode,       sim::code::SetSubParam,      sim::code::SetNoiseGate,
    sim::code::SetRemoutMs,
};

// Runs the event loop until `done` holds or `timeoutMs` passed. Unlike QTest::qWaitFor it never
// sleeps between rounds, so a chunked transfer moves at the I/O thread's pace while it waits.
template <typename Predicate>
bool until(Predicate done, int timeoutMs = kWaitMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// No command queued by either family and nothing on the wire; with `busyCounts` also neither
// family inside a long flow (a scene transfer, an upgrade).
inline bool ioIdle(bool busyCounts = false)
{
    for (int family = 0; family < 2; ++family) {
        const DSPDevice *dev = DSPDevice::device(family);
        if (dev && (dev->queuedCommands() != 0 || (busyCounts && dev->isBusy())))
            return false;
    }
    return !DSPDevice::isDraining();
}

// No request of either family's engine waiting for its reply: a record or scene read under way
// stays under way however long a busy machine keeps its next packet back.
inline bool nothingPending()
{
    for (int family = 0; family < 2; ++family) {
        const DSPDevice *dev = DSPDevice::device(family);
        if (dev && dev->transfer() && dev->transfer()->pendingRequests() != 0)
            return false;
    }
    return true;
}

// The I/O queue empty, no request waiting and no packet for a while: the reads a reload or a
// mode switch starts, and the follow-ups their replies schedule, are over. False when that
// never came.
inline bool quiet(bool busyCounts = false, int timeoutMs = kWaitMs)
{
    constexpr int kQuietPolls = 15;
    QElapsedTimer t;
    t.start();
    size_t seen = sim::Control::transcript().size();
    int quietPolls = 0;
    while (quietPolls < kQuietPolls && t.elapsed() < timeoutMs) {
        QTest::qWait(20);
        const size_t now = sim::Control::transcript().size();
        quietPolls = now == seen && ioIdle(busyCounts) && nothingPending() ? quietPolls + 1 : 0;
        seen = now;
    }
    return quietPolls >= kQuietPolls;
}

// Host packets of `cmd` the amplifier answered so far.
inline int answered(quint32 cmd)
{
    int n = 0;
    for (const sim::TranscriptEntry &e : sim::Control::transcript()) {
        if (!e.fromHost && e.cmd() == cmd)
            ++n;
    }
    return n;
}

// The harmless request markers use: a channel edit for a channel no amplifier has, which the
// amplifier answers and ignores.
constexpr quint32 kMarkerChannel = 0x4d41524b;
constexpr int kMarkerBytes = 24;

inline bool isMarker(const sim::TranscriptEntry &e)
{
    return (e.cmd() == quint32(CmdCode_PARAM_SetChnParam) || e.cmd() == quint32(CmdCode_DSP_SelectScene))
           && e.payloadWord(0) == kMarkerChannel;
}

// Host packets the amplifier received, markers left out.
inline QList<quint32> sentBesidesMarkers()
{
    QList<quint32> out;
    for (const sim::TranscriptEntry &e : sim::Control::received()) {
        if (!isMarker(e))
            out << e.cmd();
    }
    return out;
}

// Sends a harmless request through `send` (queued behind whatever went before it) and waits
// until the amplifier has answered it: everything queued earlier is then in the transcript.
inline bool marker(quint32 cmd, const std::function<bool()> &send, int timeoutMs = kWaitMs)
{
    const int before = answered(cmd);
    if (!send())
        return false;
    return until([&] { return answered(cmd) > before; }, timeoutMs);
}

// A marker edit queued on `dev` behind everything queued before it, and answered: what was
// queued earlier is then in the transcript, and what is not there was never sent.
inline bool markerAnswered(DSPDevice *dev, int timeoutMs = kWaitMs)
{
    return marker(
        CmdCode_PARAM_SetChnParam,
        [dev] {
            quint8 payload[kMarkerBytes] = {};
            qToLittleEndian<quint32>(kMarkerChannel, payload);
            return dev && dev->sendCmdAsync(CmdCode_PARAM_SetChnParam, payload, kMarkerBytes);
        },
        timeoutMs);
}

// The same through a command that changes nothing the amplifier holds (the selection of a scene
// slot no amplifier has), so it goes also while the device's write guard is closed.
inline bool queueMarkerAnswered(DSPDevice *dev, int timeoutMs = kWaitMs)
{
    return marker(
        CmdCode_DSP_SelectScene,
        [dev] {
            quint8 payload[4] = {};
            qToLittleEndian<quint32>(kMarkerChannel, payload);
            return dev && dev->sendCmdAsync(CmdCode_DSP_SelectScene, payload, 4);
        },
        timeoutMs);
}

// Waits until a single-shot timer of `ms` that the code under test started before this call has
// fired. Timers fire in the order of their due times; the 5 % and the millisecond added cover the
// slack Qt gives a coarse timer, so a later one of the same interval never comes first.
inline bool timerPassed(int ms, int timeoutMs = kWaitMs)
{
    QObject context;
    bool fired = false;
    QTimer::singleShot(ms + ms / 20 + 1, Qt::PreciseTimer, &context, [&fired] { fired = true; });
    return until([&fired] { return fired; }, timeoutMs);
}

} // namespace wirewait

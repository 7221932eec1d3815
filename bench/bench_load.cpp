// Whole-record load of the 16-in/16-out family against the simulated amplifier paced as a
// full-speed USB interrupt endpoint (one report per millisecond in each direction): from
// requestDspConfigs() to dspParamLoaded, through the real request engine, I/O thread and device
// object. The floor is what the reader's 2 ms poll allows for the 414 round trips of the
// 16556-byte record; the ratio says how much the engine and the family add to it. Every
// iteration reads the whole record from the amplifier again: `chunks` counts the chunk requests
// the amplifier received per load, and the case fails when a load moved fewer than the record.

#include "cmdcode.h"
#include "configmanger.h"
#include "devmanager.h"
#include "hidwatcher.h"
#include "i16o16param.h"
#include "msgbox.h"
#include "simamp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

constexpr int kChunks = 414;      // 4139 words, 10 per chunk
constexpr double kPollMs = 2.0;   // the reader's poll of an empty endpoint
constexpr double kFloorMs = kChunks * kPollMs;
constexpr int kGuardMs = 60000;

I16O16Param *g_device = nullptr;

// Runs the event loop until the device has taken a whole record, or the guard expires.
bool waitLoaded(I16O16Param *dev)
{
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(dev, &DSPDevice::dspParamLoaded, &loop, [&] {
        loaded = true;
        loop.quit();
    });
    QTimer::singleShot(kGuardMs, &loop, &QEventLoop::quit);
    loop.exec();
    return loaded;
}

void BM_WholeRecordLoad(benchmark::State &state)
{
    I16O16Param *dev = g_device;
    if (!dev || !dev->isOpen()) {
        state.SkipWithError("the simulated amplifier did not open");
        return;
    }
    sim::Control::setPacing(true);
    double totalMs = 0;
    const size_t chunksBefore = sim::Control::received(CmdCode_DSP_GetAllParam).size();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        dev->requestDspConfigs();
        if (!waitLoaded(dev)) {
            state.SkipWithError("the record did not come in");
            break;
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    sim::Control::setPacing(false);
    const size_t chunks = sim::Control::received(CmdCode_DSP_GetAllParam).size() - chunksBefore;
    const double perLoad = state.iterations() ? double(chunks) / double(state.iterations()) : 0.0;
    state.counters["chunks"] = perLoad;
    if (perLoad < kChunks)
        state.SkipWithError("a load did not read the whole record from the amplifier");
    const double meanMs = state.iterations() ? totalMs / double(state.iterations()) : 0.0;
    state.counters["load_ms"] = meanMs;
    state.counters["floor_ms"] = kFloorMs;
    state.counters["ratio"] = meanMs / kFloorMs;
}
BENCHMARK(BM_WholeRecordLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Settings of this run go to a folder of its own; no window shows.
    QTemporaryDir config(QDir::tempPath() + "/bench-load-XXXXXX");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    DevManager::createInstance();
    HidWatcher::createInstance();
    ConfigManger::createInstance(nullptr);
    sim::Control::reset();

    // The start-up load (device information, then the record) runs unpaced first.
    std::unique_ptr<I16O16Param> dev(new I16O16Param);
    DSPDevice::registerDevice(1, dev.get());
    if (!waitLoaded(dev.get()))
        return 1;
    g_device = dev.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    g_device = nullptr;
    DSPDevice::registerDevice(1, nullptr);
    DSPDevice::setCurrentDevice(nullptr);
    dev.reset();
    MsgBox::closeMessage();
    return 0;
}

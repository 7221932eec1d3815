// A recorded drag through the real EQ chart panel, offscreen: 200 moves of a peaking band, then
// 200 of a high-pass handle, with all 16 curves shown and an 8-channel EQ set, at the design
// size and at 1.5 times it. Each move is one mouse-move event into the graph (the model write
// to the eight channels, the editors' refresh) and a forced repaint of the graph (which also
// paints the editors the move changed). The figure is the time per move beside the 16.7 ms of
// one frame at 60 Hz. The amplifier's command traffic is drained between drags, untimed.

#include "configmanger.h"
#include "curvemanager.h"
#include "datamanager.h"
#include "devmanager.h"
#include "eqchartpanel.h"
#include "eqwin.h"
#include "hidwatcher.h"
#include "i16o16param.h"
#include "msgbox.h"
#include "outputchannel.h"
#include "simamp.h"
#include "sysmanager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <ctime>
#include <memory>

namespace {

constexpr int kMoves = 200;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kEqChannels = 8;
constexpr int kPeakBand = 12;      // 315 Hz
constexpr int kHighPassBand = 31;

I16O16Param *g_device = nullptr;

// CPU time of this thread: what the move costs here, whatever else the machine runs.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

bool waitLoaded(I16O16Param *dev)
{
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(dev, &DSPDevice::dspParamLoaded, &loop, [&] {
        loaded = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return loaded;
}

// Lets the device send what the drag queued, so the next drag starts with an empty queue.
void drain()
{
    QElapsedTimer t;
    t.start();
    while ((g_device->queuedCommands() > 0 || DSPDevice::isDraining()) && t.elapsed() < 60000)
        QTest::qWait(5);
}

// Every channel gets a few cut and boost bands and both crossovers, so each curve has shape.
void shapeChannels(DataManager *model)
{
    for (int c = 0; c < DataManager::kChannelCount; ++c) {
        model->setSelectedChannel(model->channel(c));
        model->setEQParam(c, 4, 50, 3.0 + c % 4, 1.5, 1, true);
        model->setEQParam(c, kPeakBand, 315, -4.0 + c % 3, 2.0, 1, true);
        model->setEQParam(c, 20, 2000, 2.0 + c % 5, 3.0, 1, true);
        model->setEQParam(c, 27, 10000, -3.0, 1.0, 1, true);
        model->setEQParam(c, kHighPassBand, 40 + 5 * c, -3.0, 0.707107, 4, true);
        model->setEQParam(c, 32, 12000 + 300 * c, -3.0, 0.72107, 2, true);
    }
}

void useEqSet(DataManager *model)
{
    QList<OutputChannel *> set;
    for (int c = 0; c < kEqChannels; ++c)
        set << model->channel(c);
    model->setSelectedChannel(model->channel(0));
    model->setEQChannels(set);
}

QPoint widgetOf(const QPointF &plot)
{
    const EqAxisMapper &m = EqAxisMapper::instance();
    return QPoint(int(std::ceil(m.x0 + plot.x())), int(std::floor(m.y0 - plot.y())));
}

void send(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButtons held)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void BM_EqDrag(benchmark::State &state)
{
    const double ratio = double(state.range(0)) / 10.0;
    const int band = int(state.range(1));
    if (!g_device || !g_device->isOpen()) {
        state.SkipWithError("the simulated amplifier did not open");
        return;
    }
    SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = ratio;
    DataManager *model = DataManager::instance();
    auto panel = std::make_unique<EqChartPanel>();
    panel->resize(int(1118 * ratio), int(350 * ratio));
    panel->show();
    if (!QTest::qWaitForWindowExposed(panel.get())) {
        state.SkipWithError("the panel was never exposed");
        return;
    }
    eqwin *graph = panel->graph();
    const bool crossover = band == kHighPassBand;

    double totalMs = 0.0;
    double writeMs = 0.0; // the event: model write and editor refresh
    double cpuMs = 0.0;
    double bestMs = 1e9;  // the least loaded drag, per move
    qint64 moves = 0;
    for (auto _ : state) {
        // The same start for every drag.
        if (crossover)
            model->setEQParam(0, band, 40, -3.0, 0.707107, 4, true);
        else
            model->setEQParam(0, band, 315, -4.0, 2.0, 1, true);
        drain();
        QTest::qWait(30); // past the throttle's pause: the first move sends
        graph->repaint();

        const EqCurvePoint *p = graph->curve(0)->point(band);
        const QPointF start(p->handleX(), p->handleY());
        send(graph, QEvent::MouseButtonPress, widgetOf(start), Qt::LeftButton);
        QElapsedTimer clock;
        QElapsedTimer part;
        clock.start();
        const double cpuStart = threadCpuMs();
        for (int i = 1; i <= kMoves; ++i) {
            part.start();
            // A recorded hand: back and forth in frequency, up and down in gain.
            const double dx = 160.0 * ratio * std::sin(i * 2.0 * M_PI / 100.0);
            const double dy = crossover ? 0.0 : 40.0 * ratio * std::sin(i * 2.0 * M_PI / 67.0);
            send(graph, QEvent::MouseMove, widgetOf(start + QPointF(dx, dy)), Qt::LeftButton);
            writeMs += double(part.nsecsElapsed()) / 1e6;
            graph->repaint();
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        cpuMs += threadCpuMs() - cpuStart;
        bestMs = qMin(bestMs, ms / kMoves);
        send(graph, QEvent::MouseButtonRelease, widgetOf(start), Qt::NoButton);
        totalMs += ms;
        moves += kMoves;
        state.SetIterationTime(ms / 1000.0);
        drain();
    }
    const double perMove = moves ? totalMs / double(moves) : 0.0;
    state.counters["ms_per_move"] = perMove;
    state.counters["write_ms"] = moves ? writeMs / double(moves) : 0.0;
    state.counters["paint_ms"] = moves ? (totalMs - writeMs) / double(moves) : 0.0;
    state.counters["best_ms_per_move"] = bestMs;
    state.counters["cpu_ms_per_move"] = moves ? cpuMs / double(moves) : 0.0;
    state.counters["frame_ms"] = kFrameMs;
    state.counters["frame_share"] = perMove / kFrameMs;
    state.SetLabel(QString("%1 at %2x").arg(crossover ? "high-pass handle" : "peaking band").arg(ratio).toStdString());
    panel.reset();
    SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
}
// ratio x 10, band
BENCHMARK(BM_EqDrag)
    ->Args({10, kPeakBand})
    ->Args({10, kHighPassBand})
    ->Args({15, kPeakBand})
    ->Args({15, kHighPassBand})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config(QDir::tempPath() + "/bench-eqdrag-XXXXXX");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SysManager::initFont();

    DevManager::createInstance();
    HidWatcher::createInstance();
    ConfigManger::createInstance(nullptr);
    sim::Control::reset();
    std::unique_ptr<I16O16Param> dev(new I16O16Param);
    DSPDevice::registerDevice(1, dev.get());
    if (!waitLoaded(dev.get()))
        return 1;
    g_device = dev.get();
    DataManager *model = DataManager::createInstance(nullptr);
    // Past the model's follow-up reads after the load.
    QTest::qWait(2000);
    shapeChannels(model);
    useEqSet(model);
    drain();
    QList<bool> all;
    for (int i = 0; i < CurveManager::kChannelCount; ++i)
        all << true;
    CurveManager::instance()->setCurvesVisable(all);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    g_device = nullptr;
    delete model;
    DSPDevice::registerDevice(1, nullptr);
    DSPDevice::setCurrentDevice(nullptr);
    dev.reset();
    MsgBox::closeMessage();
    return 0;
}

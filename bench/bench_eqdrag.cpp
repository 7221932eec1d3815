// A recorded drag through the real EQ chart panel, offscreen: 200 moves of a peaking band, then
// 200 of a high-pass handle, with all 16 curves shown and an 8-channel EQ set, at the design
// size and at 1.5 times it, on a screen of device pixel ratio 1 and then on one of ratio 2.
// Each move is one mouse-move event into the graph (the model write to the eight channels, the
// editors' refresh), then the window's repaint that the move asked for, delivered as the event
// loop's next pass would (the graph's changed area and the editors the move changed); a move
// after which the graph painted nothing ends the case with an error. The figure is the time per move beside the 16.7 ms of one frame at 60 Hz. The
// amplifier's command traffic is drained between drags, untimed.
//
// Every move changes the dragged band (the hand moves at a steady pace and never below 20 Hz
// plus a few steps), so each one makes the eight curves of the EQ set compute that band anew:
// a move that computes anything else ends the case with an error, so no move can pass for
// cheap by changing nothing.
//
// The device pixel ratio is the process's (QT_SCALE_FACTOR, read once as the application
// starts): the ratio-2 cases run in a copy of this program started with
// --eqdrag_device_ratio=2, whose output follows. Own flags: --eqdrag_device_ratio=R runs only
// the cases at ratio R in this process; --eqdrag_iterations=N drags N times per case (10; 1 is
// enough to count instructions under callgrind, see the README).

#include "configmanger.h"
#include "curvemanager.h"
#include "datamanager.h"
#include "devmanager.h"
#include "eqchartpanel.h"
#include "eqcurvepoint.h"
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
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMoves = 200;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kEqChannels = 8;
constexpr int kPeakBand = 12;      // 315 Hz
constexpr int kHighPassBand = 31;
constexpr int kHighPassStart = 80; // Hz: the hand's lowest point stays above 27 Hz
// The hand along the frequency axis: a steady back and forth of this many design pixels per
// move, this far either side of the start (about 1.5 octaves). One step changes the frequency by
// about 4 %, so at least 1 Hz everywhere the hand goes.
constexpr double kStep = 6.0;
constexpr double kSwing = 150.0;
constexpr char kRatioFlag[] = "--eqdrag_device_ratio=";
constexpr char kIterationsFlag[] = "--eqdrag_iterations=";

I16O16Param *g_device = nullptr;
int g_iterations = 10;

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

// The hand's frequency offset after `move` moves, in widget pixels: a triangle wave.
double handX(int move, double ratio)
{
    const double travelled = std::fmod(move * kStep + kSwing, 4.0 * kSwing);
    return ratio * (kSwing - std::abs(travelled - 2.0 * kSwing));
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

struct DragTotals
{
    double writeMs = 0.0;  // the move events: model write, editors' refresh, the graph's picture
    quint64 computed = 0;  // band responses computed
    int otherMoves = 0;    // moves that did not compute the band once on each curve of the set
    int unpainted = 0;     // moves after which the graph did not paint
};

class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// The timed moves of one drag, in a function of their own so that callgrind can count them
// alone (--toggle-collect).
[[gnu::noinline]] void dragMoves(eqwin *graph, const QPointF &start, double ratio, bool crossover, DragTotals *totals)
{
    PaintCounter paints;
    graph->installEventFilter(&paints);
    QElapsedTimer part;
    for (int i = 1; i <= kMoves; ++i) {
        part.start();
        // A recorded hand: back and forth in frequency, up and down in gain.
        const double dx = handX(i, ratio);
        const double dy = crossover ? 0.0 : 40.0 * ratio * std::sin(i * 2.0 * M_PI / 67.0);
        const quint64 before = EqCurvePoint::responseComputations();
        send(graph, QEvent::MouseMove, widgetOf(start + QPointF(dx, dy)), Qt::LeftButton);
        totals->writeMs += double(part.nsecsElapsed()) / 1e6;
        const int paintsBefore = paints.count;
        QCoreApplication::sendPostedEvents(graph->window(), QEvent::UpdateRequest);
        if (paints.count == paintsBefore)
            ++totals->unpainted;
        const quint64 n = EqCurvePoint::responseComputations() - before;
        totals->computed += n;
        if (n != quint64(kEqChannels))
            ++totals->otherMoves;
    }
}

void BM_EqDrag(benchmark::State &state)
{
    const double ratio = double(state.range(0)) / 10.0;
    const int band = int(state.range(1));
    const double deviceRatio = double(state.range(2)) / 10.0;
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
    // A case that names a density must run at it.
    if (graph->devicePixelRatioF() != deviceRatio) {
        static std::string error;
        error = QString("the graph's device pixel ratio is %1, not %2 (QT_SCALE_FACTOR)")
                    .arg(graph->devicePixelRatioF())
                    .arg(deviceRatio)
                    .toStdString();
        state.SkipWithError(error.c_str());
        return;
    }

    double totalMs = 0.0;
    double cpuMs = 0.0;
    double bestMs = 1e9;  // the least loaded drag, per move
    qint64 moves = 0;
    DragTotals totals;
    for (auto _ : state) {
        // The same start for every drag.
        if (crossover)
            model->setEQParam(0, band, kHighPassStart, -3.0, 0.707107, 4, true);
        else
            model->setEQParam(0, band, 315, -4.0, 2.0, 1, true);
        drain();
        QTest::qWait(30); // past the throttle's pause: the first move sends
        graph->repaint();

        const EqCurvePoint *p = graph->curve(0)->point(band);
        const QPointF start(p->handleX(), p->handleY());
        send(graph, QEvent::MouseButtonPress, widgetOf(start), Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadCpuMs();
        dragMoves(graph, start, ratio, crossover, &totals);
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
    // The move event (the graph draws its changed area into its picture there) and the repaint.
    state.counters["write_ms"] = moves ? totals.writeMs / double(moves) : 0.0;
    state.counters["paint_ms"] = moves ? (totalMs - totals.writeMs) / double(moves) : 0.0;
    state.counters["best_ms_per_move"] = bestMs;
    state.counters["cpu_ms_per_move"] = moves ? cpuMs / double(moves) : 0.0;
    state.counters["frame_ms"] = kFrameMs;
    state.counters["frame_share"] = perMove / kFrameMs;
    // Band responses computed per move: the dragged band on each curve of the EQ set.
    state.counters["computed"] = moves ? double(totals.computed) / double(moves) : 0.0;
    state.counters["device_ratio"] = graph->devicePixelRatioF();
    state.SetLabel(QString("%1 at %2x, device pixel ratio %3")
                       .arg(crossover ? "high-pass handle" : "peaking band")
                       .arg(ratio)
                       .arg(deviceRatio)
                       .toStdString());
    panel.reset();
    SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
    if (totals.unpainted > 0) {
        static std::string error;
        error = QString("the graph did not paint after %1 of %2 moves").arg(totals.unpainted).arg(moves).toStdString();
        state.SkipWithError(error.c_str());
    }
    if (totals.otherMoves > 0) {
        static std::string error;
        error = QString("%1 of %2 moves did not compute the band once on each of the %3 curves of the EQ set")
                    .arg(totals.otherMoves)
                    .arg(moves)
                    .arg(kEqChannels)
                    .toStdString();
        state.SkipWithError(error.c_str());
    }
}

// The four cases at one device pixel ratio: window ratio x 10, band, device pixel ratio x 10.
void registerCases(double deviceRatio)
{
    const int device = int(std::lround(deviceRatio * 10.0));
    benchmark::RegisterBenchmark("BM_EqDrag", BM_EqDrag)
        ->Args({10, kPeakBand, device})
        ->Args({10, kHighPassBand, device})
        ->Args({15, kPeakBand, device})
        ->Args({15, kHighPassBand, device})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(g_iterations);
}

// The same program at device pixel ratio 2, with the arguments it was given; a file named by
// --benchmark_out gets "-ratio2" before its suffix, so the copy does not write over it.
int runAtRatio2(const QStringList &args)
{
    QStringList copyArgs;
    for (QString a : args) {
        const QString out = QStringLiteral("--benchmark_out=");
        if (a.startsWith(out)) {
            const QFileInfo f(a.mid(out.size()));
            const QString suffix = f.suffix().isEmpty() ? QString() : "." + f.suffix();
            a = out + f.path() + "/" + f.completeBaseName() + "-ratio2" + suffix;
        }
        copyArgs << a;
    }
    copyArgs << QString(kRatioFlag) + "2" << QString(kIterationsFlag) + QString::number(g_iterations);
    std::cout.flush();
    std::fflush(stdout);
    QProcess copy;
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start(QCoreApplication::applicationFilePath(), copyArgs);
    if (!copy.waitForStarted(30000) || !copy.waitForFinished(-1)) {
        std::fprintf(stderr, "bench_eqdrag: the copy at device pixel ratio 2 did not run\n");
        return 1;
    }
    return copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Our own flags come out before the application and the benchmark library read the rest.
    double deviceRatio = 0.0; // none given: 1 here, then 2 in a copy
    std::vector<char *> rest;
    QStringList passOn;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (i > 0 && a.rfind(kRatioFlag, 0) == 0) {
            deviceRatio = std::atof(a.c_str() + sizeof kRatioFlag - 1);
        } else if (i > 0 && a.rfind(kIterationsFlag, 0) == 0) {
            g_iterations = qMax(1, std::atoi(a.c_str() + sizeof kIterationsFlag - 1));
        } else {
            rest.push_back(argv[i]);
            if (i > 0)
                passOn << QString::fromLocal8Bit(argv[i]);
        }
    }
    rest.push_back(nullptr);
    argc = int(rest.size()) - 1;
    argv = rest.data();
    if (deviceRatio > 0.0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(deviceRatio));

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

    registerCases(deviceRatio > 0.0 ? deviceRatio : 1.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    g_device = nullptr;
    delete model;
    DSPDevice::registerDevice(1, nullptr);
    DSPDevice::setCurrentDevice(nullptr);
    dev.reset();
    MsgBox::closeMessage();
    return deviceRatio > 0.0 ? 0 : runAtRatio2(passOn);
}

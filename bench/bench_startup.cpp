// Start-up and memory of the real program, under the X server it runs in (scripts/bench.sh
// starts it inside scripts/with-xvfb.sh), with the simulated amplifier preloaded.
//
// Start-up: from starting the process to its first visible window, for the program and for a
// bare Qt window started the same way (same environment, same preload). The program's open
// attempts sleep 200 ms after each of three failed passes, per family that finds no amplifier,
// before its window shows; those pauses are by design, so the figures are also given without
// them. Memory: resident and private bytes once a 16-in/16-out amplifier is loaded and all 16
// curves are visible. Both programs start without the xcb GL integration, as the program does by
// itself. Goals (printed, never asserted): start-up less the pauses at most 1.2 times the bare
// window; resident under 60 MB and private under 25 MB.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kGuardMs = 120000;
constexpr double kPauseMs = 200.0;
constexpr int kPasses = 3;

const QString kApp = QStringLiteral(DSP_APP_EXE);
const QString kBare = QStringLiteral(DSP_BARE_EXE);
const QString kPreload = QStringLiteral(DSP_PRELOAD_LIB);

double g_bareMs = 0; // mean of the bare window, for the ratios

bool hasVisibleWindow(qint64 pid)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--pid"), QString::number(pid)});
    p.waitForFinished(10000);
    return !p.readAllStandardOutput().trimmed().isEmpty();
}

struct Run {
    QTemporaryDir work;
    QProcess proc;

    explicit Run(const QString &program, const QStringList &simEnv, const QString &settings = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString config = work.filePath(QStringLiteral("config"));
        const QString runtime = work.filePath(QStringLiteral("runtime"));
        QDir().mkpath(config + QStringLiteral("/orvk"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!settings.isEmpty()) {
            QFile f(config + QStringLiteral("/orvk/tamx.conf"));
            if (f.open(QIODevice::WriteOnly))
                f.write(settings.toUtf8());
        }
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        env.insert(QStringLiteral("LD_PRELOAD"), kPreload);
        env.insert(QStringLiteral("SIMAMP_TRANSCRIPT"), transcript());
        for (const QString &kv : simEnv)
            env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.setStandardOutputFile(QProcess::nullDevice());
        proc.setProgram(program);
    }
    ~Run()
    {
        proc.kill();
        proc.waitForFinished(10000);
    }
    QString transcript() const { return work.filePath(QStringLiteral("wire.txt")); }

    // Milliseconds from the start to the first visible window; negative when none came.
    double startToWindow()
    {
        QElapsedTimer clock;
        clock.start();
        proc.start();
        if (!proc.waitForStarted(kGuardMs))
            return -1;
        while (clock.elapsed() < kGuardMs) {
            if (proc.state() != QProcess::Running)
                return -1;
            if (hasVisibleWindow(proc.processId()))
                return clock.nsecsElapsed() / 1e6;
            QThread::msleep(2);
        }
        return -1;
    }

    bool waitTranscript(const QRegularExpression &re)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kGuardMs) {
            QFile f(transcript());
            if (f.open(QIODevice::ReadOnly) && re.match(QString::fromLatin1(f.readAll())).hasMatch())
                return true;
            QThread::msleep(20);
        }
        return false;
    }
};

// One start per iteration: `families` is the number of device families that find no amplifier.
void startUp(benchmark::State &state, const QString &program, const QStringList &simEnv, int families, bool bare)
{
    double total = 0;
    for (auto _ : state) {
        Run run(program, simEnv);
        const double ms = run.startToWindow();
        if (ms < 0) {
            state.SkipWithError("no window came");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    const double mean = total / double(state.iterations());
    const double pauses = families * kPasses * kPauseMs;
    if (bare)
        g_bareMs = mean;
    state.counters["start_ms"] = mean;
    if (!bare) {
        state.counters["pauses_ms"] = pauses;
        state.counters["less_pauses_ms"] = mean - pauses;
        if (g_bareMs > 0) {
            state.counters["ratio_to_bare"] = mean / g_bareMs;
            state.counters["less_pauses_ratio"] = (mean - pauses) / g_bareMs; // goal <= 1.2
        }
    }
}

void BM_BareWindow(benchmark::State &state)
{
    startUp(state, kBare, {QStringLiteral("SIMAMP_ABSENT=1")}, 0, true);
}

void BM_ProgramNoAmplifier(benchmark::State &state)
{
    startUp(state, kApp, {QStringLiteral("SIMAMP_ABSENT=1")}, 2, false);
}

// The 16-in/16-out amplifier is present: only the 8-in/12-out family finds none.
void BM_ProgramWithAmplifier(benchmark::State &state)
{
    startUp(state, kApp, {QStringLiteral("SIMAMP_PID=0x0103")}, 1, false);
}

qint64 smapsKb(qint64 pid, const QStringList &fields)
{
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    qint64 kb = 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && fields.contains(QString::fromLatin1(parts[0]).chopped(1)))
            kb += parts[1].toLongLong();
    }
    return kb;
}

void BM_MemoryLoaded16x16(benchmark::State &state)
{
    QString settings = QStringLiteral("[General]\n");
    for (int i = 0; i < 16; ++i)
        settings += QStringLiteral("curveVisable%1=true\n").arg(i);
    qint64 rssKb = 0;
    qint64 privateKb = 0;
    for (auto _ : state) {
        Run run(kApp, {QStringLiteral("SIMAMP_PID=0x0103")}, settings);
        QElapsedTimer clock;
        if (run.startToWindow() < 0
            || !run.waitTranscript(QRegularExpression(QStringLiteral("A> ok +60000301")))) {
            state.SkipWithError("the program or its load never came");
            return;
        }
        // Views refresh after the last reply; give them their turn before measuring.
        QThread::msleep(1000);
        state.SetIterationTime(1.0);
        rssKb = smapsKb(run.proc.processId(), {QStringLiteral("Rss")});
        privateKb = smapsKb(run.proc.processId(), {QStringLiteral("Private_Clean"), QStringLiteral("Private_Dirty")});
    }
    state.counters["resident_MB"] = double(rssKb) / 1024.0; // goal < 60
    state.counters["private_MB"] = double(privateKb) / 1024.0; // goal < 25
}

} // namespace

BENCHMARK(BM_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProgramNoAmplifier)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProgramWithAmplifier)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MemoryLoaded16x16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X server: run it through scripts/bench.sh (scripts/with-xvfb.sh)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

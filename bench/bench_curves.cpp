// Response curve recomputation: 16 channel curves with every band active, at the design size
// (1170 x 200 graph, 1088 columns) and at 2.5 times its width, and one drag step (one band of
// 16 curves, then their sums). Each fast case runs beside a straightforward per-column
// evaluation of the same formulas (the baseline below) and reports both times and the ratio.
// Every iteration first changes what it recomputes (each band's gain, or a crossover's
// frequency, steps back and forth), in both evaluations alike, so the curves' memory of their
// last inputs can never pass for speed: each fast case counts the band responses it really
// computed per iteration (`computed`) and fails when that is not the work it names.

#include "eqcurve.h"
#include "eqcurvepoint.h"
#include "tests/support/fakeeqmodel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kCurves = 16;
constexpr float kDesignWidth = 1170.0f;
constexpr float kDesignHeight = 200.0f;

// Every band of every channel on and away from 0 dB; both crossovers at 48 dB/oct (four
// sections each), families varying by channel.
void fillActive(FakeEqModel &model)
{
    const double familyQ[] = {0.707107, 0.72107, 0.733107};
    for (int c = 0; c < kCurves; ++c) {
        for (int b = 0; b < 31; ++b) {
            const double gain = ((b + c) % 2 ? 1 : -1) * (3.0 + (b + c) % 8);
            model.band(c, b) = {1.0, int(ThirdOctaveFreqs[b]), gain, 0.7 + 0.3 * ((b + 2 * c) % 20), 0};
        }
        model.band(c, 31) = {8.0, 40 + 5 * c, -3.0, familyQ[c % 3], 3};
        model.band(c, 32) = {8.0, 8000 + 500 * c, -3.0, familyQ[(c + 1) % 3], 4};
    }
}

// ---- the baseline: the formulas evaluated column by column, as written ----

struct BaselineCurve
{
    std::vector<std::vector<float>> response = std::vector<std::vector<float>>(EqBandCount);
    std::vector<QPoint> polyline;
};

void baselineBand(const FakeEqModel &model, const EqAxisMapper &mapper, int chn, int band, std::vector<float> &out)
{
    const int freq = model.eqFreq(chn, band);
    const double gain = model.eqGain(chn, band);
    const double q = model.eqQ(chn, band);
    const double on = model.eqEnabled(chn, band);
    if (gain == 0.0 || (on > -0.001 && on < 0.001)) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    std::vector<BiquadCoeffs> sections;
    double fs;
    if (band <= 30) {
        sections.push_back(calcPeaking(float(freq), float(q), float(gain)));
        fs = freq > 1000 ? 192000.0 : 48000.0;
    } else {
        const CrossoverSections &row = CrossoverTable::row(EqMath::decodeFamily(q), EqMath::decodeSlope(on));
        for (double sq : row.q)
            sections.push_back(band == 31 ? calcHighPass(freq * row.factor, sq)
                                          : calcLowPass(float(freq / row.factor), float(sq)));
        fs = band == 31 ? 48000.0 : 192000.0;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const double f = mapper.xToFreq(float(i));
        const double w = 2.0 * EqMath::kPi * f / fs;
        double db = 0.0;
        for (const BiquadCoeffs &c : sections) {
            const double nr = (c.b0 + c.b2) * std::cos(w) + c.b1;
            const double ni = (c.b0 - c.b2) * std::sin(w);
            const double dr = (1.0 + c.a2) * std::cos(w) + c.a1;
            const double di = (1.0 - c.a2) * std::sin(w);
            db += 20.0 * std::log10(std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di)));
        }
        out[i] = mapper.dbToY(float(db));
    }
}

void baselineSum(const FakeEqModel &model, int chn, BaselineCurve &curve)
{
    for (size_t i = 0; i < curve.polyline.size(); ++i) {
        float s = 0.0f;
        for (int b = 0; b < EqBandCount; ++b) {
            if (!(model.eqEnabled(chn, b) > 0.001))
                continue;
            const int type = model.eqMode(chn, b);
            if (b <= 30 && (type == 8 || type == 9))
                continue;
            s += curve.response[size_t(b)][i];
        }
        curve.polyline[i] = QPoint(int(i), int(s));
    }
}

// ---- set-up shared by the cases ----

struct Scene
{
    FakeEqModel model;
    EqAxisMapper mapper;
    std::vector<std::unique_ptr<EqCurve>> curves;
    std::vector<BaselineCurve> baseline;

    int step = 0; // parity of the inputs' present step

    // One band's inputs moved to the other side of their step: an EQ band's gain by half a dB
    // (never to 0, which would make it silent), a crossover's frequency by 1 Hz.
    void moveBand(int c, int b)
    {
        FakeEqModel::Band &x = model.band(c, b);
        const int sign = step ? -1 : 1;
        if (b <= EqBandLast)
            x.gain += 0.5 * sign;
        else
            x.freq += sign;
    }
    void moveAll()
    {
        step ^= 1;
        for (int c = 0; c < kCurves; ++c)
            for (int b = 0; b < EqBandCount; ++b)
                moveBand(c, b);
    }
    void moveOne(int band)
    {
        step ^= 1;
        for (int c = 0; c < kCurves; ++c)
            moveBand(c, band);
    }

    explicit Scene(float width)
    {
        fillActive(model);
        mapper.setGeometry(width, kDesignHeight);
        const int n = EqMath::truncToInt(mapper.plotWidth);
        for (int c = 0; c < kCurves; ++c) {
            curves.push_back(std::make_unique<EqCurve>(c, &model, &mapper));
            curves.back()->relayout(1.0);
            curves.back()->updateAll();
            BaselineCurve b;
            for (auto &r : b.response)
                r.assign(size_t(n), 0.0f);
            b.polyline.assign(size_t(n), QPoint());
            baseline.push_back(std::move(b));
        }
    }
    void computeAll()
    {
        for (auto &c : curves)
            c->updateAll();
    }
    void computeAllBaseline()
    {
        for (int c = 0; c < kCurves; ++c) {
            for (int b = 0; b < EqBandCount; ++b)
                baselineBand(model, mapper, c, b, baseline[size_t(c)].response[size_t(b)]);
            baselineSum(model, c, baseline[size_t(c)]);
        }
    }
    void fullRecompute()
    {
        moveAll();
        computeAll();
    }
    void fullRecomputeBaseline()
    {
        moveAll();
        computeAllBaseline();
    }
    void dragStep(int band)
    {
        moveOne(band);
        for (auto &c : curves) {
            c->point(band)->updateResponse();
            c->sumResponse();
        }
    }
    void dragStepBaseline(int band)
    {
        moveOne(band);
        for (int c = 0; c < kCurves; ++c) {
            baselineBand(model, mapper, c, band, baseline[size_t(c)].response[size_t(band)]);
            baselineSum(model, c, baseline[size_t(c)]);
        }
    }
    // Largest difference between the two evaluations, in dB, over every band and column.
    double maxDifferenceDb()
    {
        moveAll();
        computeAll();
        computeAllBaseline(); // the same inputs
        double worst = 0.0;
        for (int c = 0; c < kCurves; ++c)
            for (int b = 0; b < EqBandCount; ++b) {
                const auto &fast = curves[size_t(c)]->point(b)->response();
                const auto &slow = baseline[size_t(c)].response[size_t(b)];
                for (size_t i = 0; i < fast.size(); ++i)
                    worst = std::max(worst, double(std::abs(fast[i] - slow[i])) * 5.0 / mapper.dbStep);
            }
        return worst;
    }
};

// This thread's CPU time in milliseconds: on a shared machine the wall clock also counts the
// time other processes hold the core, which would blur the ratio of the two evaluations.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Mean CPU milliseconds of this thread per run of f over at least 0.2 s of it.
template<typename F>
double msPerRun(F &&f)
{
    int runs = 0;
    const double start = threadCpuMs();
    double now = start;
    do {
        f();
        ++runs;
        now = threadCpuMs();
    } while (runs < 3 || now - start < 200.0);
    return (now - start) / runs;
}

// Band responses computed per iteration of the timed loop; the case fails unless it is
// `expected`, the work it names.
void reportComputed(benchmark::State &state, quint64 before, quint64 expected)
{
    const quint64 perIteration = state.iterations() ? (EqCurvePoint::responseComputations() - before) / state.iterations() : 0;
    state.counters["computed"] = double(perIteration);
    if (perIteration != expected || (EqCurvePoint::responseComputations() - before) % state.iterations() != 0)
        state.SkipWithError("the case did not compute every band response it names");
}

void reportRatio(benchmark::State &state, double fastMs, double baselineMs)
{
    state.counters["fast_ms"] = fastMs;
    state.counters["baseline_ms"] = baselineMs;
    state.counters["speedup"] = baselineMs / fastMs;
}

void BM_FullRecompute(benchmark::State &state)
{
    const float scale = float(state.range(0)) / 10.0f;
    Scene scene(kDesignWidth * scale);
    state.counters["columns"] = scene.curves.front()->polyline().size();
    state.counters["max_diff_db"] = scene.maxDifferenceDb();
    const quint64 before = EqCurvePoint::responseComputations();
    for (auto _ : state) {
        scene.fullRecompute();
        benchmark::ClobberMemory();
    }
    reportComputed(state, before, quint64(kCurves) * EqBandCount);
    reportRatio(state, msPerRun([&] { scene.fullRecompute(); }), msPerRun([&] { scene.fullRecomputeBaseline(); }));
}

void BM_FullRecomputeBaseline(benchmark::State &state)
{
    const float scale = float(state.range(0)) / 10.0f;
    Scene scene(kDesignWidth * scale);
    for (auto _ : state) {
        scene.fullRecomputeBaseline();
        benchmark::ClobberMemory();
    }
}

void BM_DragStep(benchmark::State &state)
{
    const int band = int(state.range(0));
    Scene scene(kDesignWidth);
    const quint64 before = EqCurvePoint::responseComputations();
    for (auto _ : state) {
        scene.dragStep(band);
        benchmark::ClobberMemory();
    }
    reportComputed(state, before, quint64(kCurves));
    reportRatio(state, msPerRun([&] { scene.dragStep(band); }), msPerRun([&] { scene.dragStepBaseline(band); }));
}

void BM_DragStepBaseline(benchmark::State &state)
{
    const int band = int(state.range(0));
    Scene scene(kDesignWidth);
    for (auto _ : state) {
        scene.dragStepBaseline(band);
        benchmark::ClobberMemory();
    }
}

} // namespace

// Argument: width in tenths of the design width (10 the design size, 25 two and a half times).
BENCHMARK(BM_FullRecompute)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecomputeBaseline)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);
// Argument: the dragged band (an EQ band, the low-pass filter with its four sections).
BENCHMARK(BM_DragStep)->Arg(10)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStepBaseline)->Arg(10)->Arg(32)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

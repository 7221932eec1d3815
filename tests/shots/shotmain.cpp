// Renders every registered panel (see shotregistry.h) to <out>/<name>.png with the simulated
// amplifier loaded, at the given window ratios and language.
//   panelshots --out DIR [--ratio R | --xratio X --yratio Y] [--lang 0|1|2] [--pid 0x0103]
//              [--outputs N] [--only NAME[,NAME...]] [--list]
#include "shotregistry.h"

#include "devmanager.h"
#include "dspdevice.h"
#include "simamp.h"
#include "sysmanager.h"
#include "testenv.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>

namespace shots {
// The DSP_SHOT objects in other source files call this during static initialisation, whose order
// across files is not fixed. A function-local static is built on the first call, so the list
// exists whichever file comes first.
std::vector<Shot> &registry()
{
    static std::vector<Shot> shots;
    return shots;
}
} // namespace shots

namespace {

// Takes the host's GetModel request in the simulator's transcript as the sign that loading has got
// far enough. qWait keeps the event loop running, so the program can go on loading meanwhile. The
// transcript is checked again after the last pause, so a request that arrives just after the
// timeout still counts.
bool waitForLoad(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (sim::Control::received(sim::code::GetModel).empty() && t.elapsed() < timeoutMs)
        QTest::qWait(10);
    // Let the replies to the follow-up reads reach the model and the views.
    QTest::qWait(200);
    return !sim::Control::received(sim::code::GetModel).empty();
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnv::init(0.05);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"out", "output folder", "dir", "shots"},
                       {"ratio", "both window ratios", "r"},
                       {"xratio", "horizontal window ratio", "x"},
                       {"yratio", "vertical window ratio", "y"},
                       {"lang", "0 English, 1 Chinese, 2 German", "n", "0"},
                       {"pid", "product id of the simulated amplifier", "pid", "0x0103"},
                       {"outputs", "output count the amplifier reports", "n"},
                       {"only", "comma-separated shot names", "names"},
                       {"list", "list the shot names"}});
    parser.process(app);
    if (parser.isSet("list")) {
        for (const shots::Shot &s : shots::registry())
            std::printf("%s\n", qPrintable(s.name));
        return 0;
    }

    bool ok = false;
    // Base 0 accepts both 0x0103 and 259. Text that is no number leaves ok false, and the default
    // id is used instead.
    const uint16_t pid = uint16_t(parser.value("pid").toUInt(&ok, 0));
    sim::Control::reset();
    // The amplifier has to be on the bus before SysManager is created. The outputs byte is set
    // afterwards because a change of family reloads the device information.
    sim::Control::setPresent(ok ? pid : 0x0103);
    if (parser.isSet("outputs"))
        sim::Control::setDevInfoByte(sim::devinfo::Outputs, uint8_t(parser.value("outputs").toInt()));

    auto *sys = new SysManager(&app);
    if (!waitForLoad(20000)) {
        std::fprintf(stderr, "panelshots: the amplifier's record never loaded\n");
        return 1;
    }
    double xr = 1.0, yr = 1.0;
    // The single-axis options override --ratio: with --ratio 1.5 --yratio 2 the window ratios are
    // 1.5 and 2, and the third argument is the smaller one, 1.5.
    if (parser.isSet("ratio"))
        xr = yr = parser.value("ratio").toDouble();
    if (parser.isSet("xratio"))
        xr = parser.value("xratio").toDouble();
    if (parser.isSet("yratio"))
        yr = parser.value("yratio").toDouble();
    sys->setWindowRatio(xr, yr, qMin(xr, yr));
    sys->setLanguage(parser.value("lang").toInt());

    const QStringList only = parser.value("only").split(',', Qt::SkipEmptyParts);
    const QString out = parser.value("out");
    QDir().mkpath(out);
    int written = 0;
    for (const shots::Shot &s : shots::registry()) {
        if (!only.isEmpty() && !only.contains(s.name))
            continue;
        QWidget *w = s.make();
        if (!w)
            continue;
        // A default QSize() is -1 by -1 and so not valid, which leaves the widget at its own size.
        if (s.designSize.isValid())
            w->resize(SysManager::sx(s.designSize.width()), SysManager::sy(s.designSize.height()));
        w->show();
        // A window that is never exposed only gets a warning; it is still grabbed and cleaned up
        // below.
        if (!QTest::qWaitForWindowExposed(w))
            std::fprintf(stderr, "panelshots: %s was never exposed\n", qPrintable(s.name));
        QTest::qWait(100);
        const QString file = out + "/" + s.name + ".png";
        if (w->grab().save(file)) {
            std::printf("%s\n", qPrintable(file));
            ++written;
        }
        // Windows that live for the whole program (built once and kept) are only hidden.
        if (w->property("shotKeep").toBool())
            w->hide();
        else
            delete w;
    }
    // Success needs at least one saved image, unless nothing is registered at all. An --only list
    // that matches no name therefore exits with 1.
    return written > 0 || shots::registry().empty() ? 0 : 1;
}

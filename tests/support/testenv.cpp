#include "testenv.h"

#include "timescale.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

// Present only in sanitized builds.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace TestEnv {

namespace {

// Plain storage, without destructors: read at exit and by the sanitizer's last words.
char folder[4096];
bool failed = false;

void sayKept()
{
    if (folder[0])
        std::fprintf(stderr, "test folder kept (settings, socket): %s\n", folder);
}

// Registered before anything of Qt's exists, so it runs after every QSettings and singleton the
// process destroys at exit: none of them can write the folder back after it is gone.
void removeAtExit()
{
    if (!folder[0] || failed) {
        sayKept();
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    folder[0] = '\0';
}

} // namespace

void init(double timeScale)
{
    QTemporaryDir dir(QDir::tempPath() + "/dsptest-XXXXXX");
    dir.setAutoRemove(false);
    qstrncpy(folder, QFile::encodeName(dir.path()).constData(), sizeof folder);
    std::atexit(removeAtExit);
    // A sanitizer report ends the process without exit handlers: the folder stays, and is named.
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(sayKept);

    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (dir.path() + "/run").toLocal8Bit());
    QDir().mkpath(dir.path() + "/config");
    QDir().mkpath(dir.path() + "/run");
    QFile::setPermissions(dir.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimeScale::setFactor(timeScale);
}

int finish(int result)
{
    failed = result != 0;
    return result;
}

ShortRequestTimeouts::ShortRequestTimeouts(bool shorten, int floorMs)
    : m_saved(TimeScale::requestTimeoutFloor())
{
    if (shorten)
        TimeScale::setRequestTimeoutFloor(qMax(floorMs, TimeScale::kMinRequestTimeoutMs));
}

ShortRequestTimeouts::~ShortRequestTimeouts()
{
    TimeScale::setRequestTimeoutFloor(m_saved);
}

namespace {
constexpr double kUpgradeTimeScale = 0.2;
}

UpgradeClock::UpgradeClock()
    : m_savedFactor(TimeScale::factor())
{
    TimeScale::setFactor(kUpgradeTimeScale);
}

UpgradeClock::~UpgradeClock()
{
    TimeScale::setFactor(m_savedFactor);
}

} // namespace TestEnv

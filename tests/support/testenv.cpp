#include "testenv.h"

#include "timescale.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace TestEnv {

void init(double timeScale)
{
    // Deliberately leaked: it must outlive every QSettings of the process.
    static QTemporaryDir *dir = new QTemporaryDir(QDir::tempPath() + "/dsptest-XXXXXX");
    qputenv("XDG_CONFIG_HOME", (dir->path() + "/config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (dir->path() + "/run").toLocal8Bit());
    QDir().mkpath(dir->path() + "/config");
    QDir().mkpath(dir->path() + "/run");
    QFile::setPermissions(dir->path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimeScale::setFactor(timeScale);
}

} // namespace TestEnv

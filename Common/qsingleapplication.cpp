#include "qsingleapplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

const char *const kApplicationName = "Korvane DSP ";
constexpr int kProbeTimeoutMs = 500;

// XDG_RUNTIME_DIR when it is usable; otherwise a private folder under the temporary folder.
QString runtimeFolder()
{
    const QString xdg = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir())
        return xdg;
    const QString folder = QDir::tempPath() + QStringLiteral("/korvane-dsp-") + QString::number(getuid());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (QFileInfo(folder).ownerId() != getuid()) {
        qWarning("Single-instance folder %s belongs to another user", qPrintable(folder));
        return QDir::tempPath();
    }
    return folder;
}

} // namespace

QSingleApplication::QSingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QLatin1String(kApplicationName));
    const QString name = serverPath(applicationName());

    QLocalSocket probe;
    probe.connectToServer(name, QIODevice::ReadWrite);
    if (probe.waitForConnected(kProbeTimeoutMs)) {
        running = true;
        return;
    }

    server = new QLocalServer(this);
    connect(server, &QLocalServer::newConnection, this, &QSingleApplication::newLocalConnection);
    if (!server->listen(name) && server->serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answered, so the socket was left behind by an instance that died. Only ever
        // the socket in our runtime folder is removed.
        QLocalServer::removeServer(name);
        server->listen(name);
    }
}

bool QSingleApplication::isRunning() const { return running; }

QString QSingleApplication::serverPath(const QString &applicationName)
{
    return runtimeFolder() + QLatin1Char('/') + applicationName;
}

void QSingleApplication::newLocalConnection()
{
    // A later instance only wants to know that we exist.
    while (QLocalSocket *socket = server->nextPendingConnection())
        delete socket;
}

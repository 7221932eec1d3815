#include "qsingleapplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const char *const kApplicationName = "Korvane DSP ";
constexpr int kProbeTimeoutMs = 500;

// A folder of our own that nobody else can write into: created private when missing; an
// existing one must be a real folder (not a link) that belongs to us, and is made private.
// Empty when that cannot be had: another local user may have put it there first.
QString privateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QString();
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return QString();
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        if (::chmod(native.constData(), S_IRWXU) != 0)
            return QString();
        // While others could write into it, any of them could have left a socket of our name.
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
            const QByteArray socket = QFile::encodeName(path + QLatin1Char('/') + QLatin1String(kApplicationName));
            struct stat entry {};
            if (::lstat(socket.constData(), &entry) == 0 && S_ISSOCK(entry.st_mode))
                ::unlink(socket.constData());
        }
    }
    return path;
}

// XDG_RUNTIME_DIR when it is usable; otherwise a private folder of ours under the temporary
// folder, never the shared temporary folder itself. Empty when there is none.
QString runtimeFolder()
{
    const QString xdg = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir())
        return xdg;
    return privateFolder(QDir::tempPath() + QStringLiteral("/korvane-dsp-") + QString::number(::geteuid()));
}

} // namespace

QSingleApplication::QSingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QLatin1String(kApplicationName));
    const QString name = serverPath(applicationName());
    if (name.isEmpty()) {
        // Better a second instance than none at all.
        qWarning("No private folder for the single-instance socket; the check is skipped");
        return;
    }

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
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + applicationName;
}

void QSingleApplication::newLocalConnection()
{
    // A later instance only wants to know that we exist.
    while (QLocalSocket *socket = server->nextPendingConnection())
        delete socket;
}

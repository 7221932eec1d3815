#pragma once

#include <QApplication>

class QLocalServer;

// The application object; its constructor finds out whether another instance already runs.
// The instances meet on a local socket named after the application, placed in the user's
// runtime folder so that users never share it.
class QSingleApplication : public QApplication
{
    Q_OBJECT
public:
    QSingleApplication(int &argc, char **argv);

    // True when another instance answered on the socket.
    bool isRunning() const;

    // Full path of the socket for the application name; also what tests connect to. Empty when
    // there is no folder private to the user to put it in (the check is then skipped).
    static QString serverPath(const QString &applicationName);

private slots:
    void newLocalConnection();

private:
    QLocalServer *server = nullptr;
    bool running = false;
};

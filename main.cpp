#include "delaycloser.h"
#include "qsingleapplication.h"
#include "sysmanager.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    QSingleApplication app(argc, argv);
    if (app.isRunning()) {
        DelayCloser closer;
        QTimer::singleShot(100, &closer, SLOT(check()));
        return app.exec();
    }
    new SysManager(&app);
    return app.exec();
}

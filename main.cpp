#include "delaycloser.h"
#include "dialoginteraction.h"
#include "qsingleapplication.h"
#include "sysmanager.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    // Everything is painted by the raster engine: without this the xcb plugin probes GLX, which
    // loads the software GL driver and its compiler (tens of megabytes) for nothing. A user who
    // sets the variable keeps their choice.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");

    QSingleApplication app(argc, argv);
    if (app.isRunning()) {
        DelayCloser closer;
        QTimer::singleShot(100, &closer, SLOT(check()));
        return app.exec();
    }
    // The device layer and the model reach the user through the dialogs from here on.
    DialogInteraction::install();
    new SysManager(&app);
    return app.exec();
}

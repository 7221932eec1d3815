#include "delaycloser.h"
#include "qsingleapplication.h"
#include "startup.h"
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
    // The dialogs and the window steps of start-up, from the layers above the model.
    Startup::install();
    new SysManager(&app);
    return app.exec();
}

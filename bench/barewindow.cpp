// The yardstick of the start-up benchmark: a bare Qt window of the program's design size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    // Started without the xcb GL integration, as the program is, so the two compare like with like.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1244, 860);
    window.show();
    return app.exec();
}

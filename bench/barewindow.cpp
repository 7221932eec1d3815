// The yardstick of the start-up benchmark: a bare Qt window of the program's design size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1244, 860);
    window.show();
    return app.exec();
}

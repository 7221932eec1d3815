// Grabs a rectangle of the X screen (the program's window, with anything it opened on top) to a
// PNG file, for scripts/screenshot.sh.
//   grabwindow X Y WIDTH HEIGHT OUT.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: grabwindow X Y WIDTH HEIGHT OUT.png\n");
        return 2;
    }
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = QString::fromLocal8Bit(argv[i + 1]).toInt(&ok);
        if (!ok || (i >= 2 && v[i] <= 0)) {
            std::fprintf(stderr, "grabwindow: bad number '%s'\n", argv[i + 1]);
            return 2;
        }
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "grabwindow: no screen\n");
        return 1;
    }
    // The root window's area, so dialogs the program opened over its window show too.
    const QPixmap shot = screen->grabWindow(0, v[0], v[1], v[2], v[3]);
    if (shot.isNull() || shot.size() != QSize(v[2], v[3]) || !shot.save(QString::fromLocal8Bit(argv[5]), "PNG")) {
        std::fprintf(stderr, "grabwindow: could not grab or save %dx%d\n", v[2], v[3]);
        return 1;
    }
    return 0;
}

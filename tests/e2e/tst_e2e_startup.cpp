// What the real program loads to show its window under X. It paints with the raster engine only,
// so it must not load the xcb GL integration (and with it the GL driver and its compiler) unless
// the user asked for one.

#include "appdriver.h"

#include <QFile>
#include <QLibraryInfo>
#include <QtTest>

namespace {

const char kGlVariable[] = "QT_XCB_GL_INTEGRATION";

QString glxPlugin()
{
    return QLibraryInfo::location(QLibraryInfo::PluginsPath)
           + QStringLiteral("/xcbglintegrations/libqxcb-glx-integration.so");
}

// The shared objects mapped into a process.
QStringList mappedFiles(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList files;
    if (!f.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0)
            files << QString::fromLocal8Bit(line.mid(slash));
    }
    files.removeDuplicates();
    return files;
}

} // namespace

class TestE2eStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Each case states the variable itself.
        qunsetenv(kGlVariable);
    }

    void glIntegration_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("glLoaded");
        QTest::newRow("not set: none") << QString() << false;
        QTest::newRow("the user's choice is kept") << QStringLiteral("xcb_glx") << true;
    }

    void glIntegration()
    {
        QFETCH(QString, setting);
        QFETCH(bool, glLoaded);
        if (glLoaded && !QFile::exists(glxPlugin()))
            QSKIP("Qt's GLX integration plugin is not installed");

        AppDriver app;
        app.setEnv(QStringLiteral("SIMAMP_ABSENT"), QStringLiteral("1"));
        if (!setting.isEmpty())
            app.setEnv(QString::fromLatin1(kGlVariable), setting);
        QVERIFY(app.start());
        QVERIFY2(app.waitForWindow(), qPrintable(app.log()));

        const QStringList files = mappedFiles(app.pid());
        QVERIFY(!files.isEmpty());
        const QStringList gl = files.filter(QStringLiteral("/xcbglintegrations/"));
        QCOMPARE(!gl.isEmpty(), glLoaded);
        if (!glLoaded) {
            for (const QString &driver : {QStringLiteral("swrast_dri"), QStringLiteral("libLLVM"),
                                          QStringLiteral("libGLX_mesa")})
                QVERIFY2(files.filter(driver).isEmpty(), qPrintable(driver));
        }
    }
};

QTEST_GUILESS_MAIN(TestE2eStartup)
#include "tst_e2e_startup.moc"

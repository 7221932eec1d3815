// Run by leaves-nothing.sh, never on its own: a test program that passes or fails as its
// command line picks, to show what each leaves behind in the temporary folder.

#include "testmain.h"

#include <QSettings>

class ProbeTestEnv : public QObject
{
    Q_OBJECT

private slots:
    void passes()
    {
        QSettings settings;
        settings.setValue("probe", 1);
    }
    void fails() { QFAIL("failing on purpose"); }
};

DSP_TEST_MAIN(ProbeTestEnv)
#include "probe_testenv.moc"

// Run by leaves-nothing.sh, never on its own: the whole-program driver in a case that passes or
// fails as the command line picks, to show what each leaves behind.

#include "appdriver.h"

#include <QtTest>

class ProbeAppDriver : public QObject
{
    Q_OBJECT

private slots:
    void passes()
    {
        AppDriver app;
        app.setStoredLanguage(1);
    }
    void fails()
    {
        AppDriver app;
        app.setStoredLanguage(1);
        QFAIL("failing on purpose");
    }
};

QTEST_GUILESS_MAIN(ProbeAppDriver)
#include "probe_appdriver.moc"

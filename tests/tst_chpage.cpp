#include "testmain.h"

#include "chnparasettitle.h"
#include "combobox.h"
#include "configmanger.h"
#include "delayunitconver.h"
#include "linksettingpanel.h"
#include "modelfixture.h"
#include "pilotbutton.h"
#include "sysmanager.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTranslator>

#include <memory>

using namespace modeltest;

namespace {

// Window ratios for one case, put back when the case ends.
struct Ratios {
    Ratios(double x, double y)
    {
        SysManager::xRatio = x;
        SysManager::yRatio = y;
        SysManager::fontRatio = qMin(x, y);
    }
    ~Ratios() { SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0; }
};

QList<PilotButton *> pilotButtons(const LinkSettingPanel &panel)
{
    return {panel.findChild<PilotButton *>("pilotBtn1"), panel.findChild<PilotButton *>("pilotBtn2"),
            panel.findChild<PilotButton *>("pilotBtn3")};
}

QList<bool> checkedStates(const LinkSettingPanel &panel)
{
    QList<bool> out;
    for (const PilotButton *b : pilotButtons(panel))
        out << b->isChecked();
    return out;
}

// Chooses an item of a ComboBox the way a user does: a click on its text opens the list, a click
// on the item picks it.
void choose(ComboBox *box, int index)
{
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_VERIFY(!view->isVisible());
}

int hostPackets()
{
    return int(sim::Control::received().size());
}

} // namespace

class TstChPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startDevice(this)); }

    void init()
    {
        QVERIFY(settle());
        sim::Control::clearTranscript();
    }

    void cleanup()
    {
        for (delayUnitConver *conv : delayUnitConver::converters())
            conv->setUnit(delayUnitConver::Ms);
    }

    // ---- link-group selector ----

    void linkPanelClicks_data()
    {
        QTest::addColumn<int>("shown");  // group shown before the click, -1 none
        QTest::addColumn<int>("clicked"); // button 0..2
        QTest::addColumn<QList<bool>>("checked");
        QTest::addColumn<int>("group");
        QTest::newRow("yellow from none") << -1 << 0 << QList<bool>{true, false, false} << 2;
        QTest::newRow("yellow over blue") << 3 << 0 << QList<bool>{true, false, false} << 2;
        QTest::newRow("green over yellow") << 2 << 2 << QList<bool>{false, false, true} << 4;
        QTest::newRow("checked blue clicked again") << 3 << 1 << QList<bool>{false, false, false} << -1;
    }
    void linkPanelClicks()
    {
        QFETCH(int, shown);
        QFETCH(int, clicked);
        QFETCH(QList<bool>, checked);
        QFETCH(int, group);

        LinkSettingPanel panel;
        panel.setChnId(5);
        panel.setLinkGroup(shown);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy spy(&panel, &LinkSettingPanel::pilotChanged);

        QTest::mouseClick(pilotButtons(panel)[clicked], Qt::LeftButton);

        QCOMPARE(checkedStates(panel), checked);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toInt(), 5);
        QCOMPARE(spy[0][1].toInt(), group);
        QCOMPARE(panel.linkGroup(), group);
        QCOMPARE(panel.checkedId() == -1, group == -1);
    }

    void linkPanelShowsStoredGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QList<bool>>("checked");
        QTest::newRow("yellow") << 2 << QList<bool>{true, false, false};
        QTest::newRow("blue") << 3 << QList<bool>{false, true, false};
        QTest::newRow("green") << 4 << QList<bool>{false, false, true};
        QTest::newRow("none") << -1 << QList<bool>{false, false, false};
        QTest::newRow("red is no group") << 0 << QList<bool>{false, false, false};
        QTest::newRow("unknown") << 5 << QList<bool>{false, false, false};
    }
    void linkPanelShowsStoredGroup()
    {
        QFETCH(int, group);
        QFETCH(QList<bool>, checked);
        LinkSettingPanel panel;
        panel.setChnId(0);
        panel.setLinkGroup(group);
        QCOMPARE(checkedStates(panel), checked);
        // Showing the same group again keeps it.
        panel.setLinkGroup(group);
        QCOMPARE(checkedStates(panel), checked);
    }

    void linkPanelRefusesChannel_data()
    {
        QTest::addColumn<int>("chn");
        QTest::newRow("-1") << -1;
        QTest::newRow("16") << 16;
        QTest::newRow("200") << 200;
    }
    void linkPanelRefusesChannel()
    {
        QFETCH(int, chn);
        LinkSettingPanel panel;
        panel.setChnId(chn);
        QCOMPARE(panel.chnId(), -1);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy spy(&panel, &LinkSettingPanel::pilotChanged);
        QTest::mouseClick(pilotButtons(panel)[0], Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
    }

    void linkPanelGeometry_data()
    {
        QTest::addColumn<double>("xr");
        QTest::addColumn<double>("yr");
        QTest::addColumn<QSize>("button");
        QTest::addColumn<int>("margin");
        QTest::newRow("design") << 1.0 << 1.0 << QSize(23, 28) << 4;
        QTest::newRow("1.5") << 1.5 << 1.5 << QSize(34, 42) << 6;
        QTest::newRow("wide") << 1.3 << 0.8 << QSize(29, 22) << 5;
    }
    void linkPanelGeometry()
    {
        QFETCH(double, xr);
        QFETCH(double, yr);
        QFETCH(QSize, button);
        QFETCH(int, margin);
        Ratios ratios(xr, yr);
        LinkSettingPanel panel;
        panel.resize(int(75 * xr), int(38 * yr));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        for (const PilotButton *b : pilotButtons(panel)) {
            QCOMPARE(b->size(), button);
            QVERIFY(b->colorIndex() >= 2);
        }
        QCOMPARE(panel.layout()->contentsMargins(), QMargins(margin, 0, margin, 0));
        QCOMPARE(pilotButtons(panel)[0]->colorIndex(), 2);
        QCOMPARE(pilotButtons(panel)[1]->colorIndex(), 3);
        QCOMPARE(pilotButtons(panel)[2]->colorIndex(), 4);
    }

    // ---- header ----

    void titleGeometry_data()
    {
        QTest::addColumn<double>("xr");
        QTest::addColumn<double>("yr");
        QTest::addColumn<QList<int>>("widths"); // ch vol phase link1 hpf hSlope lpf lSlope speaker delay link2
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("unitBox");
        QTest::addColumn<int>("fontPixels");
        QTest::newRow("design") << 1.0 << 1.0 << QList<int>{43, 150, 43, 43, 50, 50, 50, 50, 70, 150, 75} << 18
                                << QSize(70, 14) << 10;
        QTest::newRow("1.5") << 1.5 << 1.5 << QList<int>{64, 225, 64, 64, 75, 75, 75, 75, 105, 225, 112} << 27
                             << QSize(105, 21) << 15;
        QTest::newRow("x 1.2, y 0.8") << 1.2 << 0.8 << QList<int>{51, 180, 51, 51, 60, 60, 60, 60, 84, 180, 90} << 14
                                      << QSize(84, 11) << 8;
    }
    void titleGeometry()
    {
        QFETCH(double, xr);
        QFETCH(double, yr);
        QFETCH(QList<int>, widths);
        QFETCH(int, height);
        QFETCH(QSize, unitBox);
        QFETCH(int, fontPixels);
        Ratios ratios(xr, yr);
        ChnParaSetTitle title;
        title.resize(int(827 * xr), int(21 * yr));
        title.show();
        QVERIFY(QTest::qWaitForWindowExposed(&title));
        const QStringList names{"ch", "vol", "phase", "link1", "hpf", "hSlope", "lpf", "lSlope", "speaker", "delay", "link2"};
        for (int i = 0; i < names.size(); ++i) {
            const QWidget *cell = title.findChild<QWidget *>(names[i]);
            QVERIFY2(cell, qPrintable(names[i]));
            QCOMPARE(cell->size(), QSize(widths[i], height));
        }
        // Left to right, edge to edge.
        for (int i = 1; i < names.size(); ++i)
            QCOMPARE(title.findChild<QWidget *>(names[i])->x(),
                     title.findChild<QWidget *>(names[i - 1])->geometry().right() + 1);
        QCOMPARE(title.findChild<ComboBox *>("delayCom")->size(), unitBox);
        QCOMPARE(title.findChild<QLabel *>("delayLabel")->width(), int(35 * xr));
        QCOMPARE(title.findChild<QLabel *>("vol")->font().pixelSize(), fontPixels);
        // The clip column is hidden: no device reports clip indicators.
        QVERIFY(title.findChild<QLabel *>("clipe")->isHidden());
        QVERIFY(!title.columnEdges().isEmpty());
    }

    void titleTexts_data()
    {
        QTest::addColumn<QString>("language"); // empty: no translation installed
        QTest::addColumn<QString>("ch");
        QTest::addColumn<QString>("slope");
        QTest::newRow("English") << "" << "CH" << "SLOPE";
        QTest::newRow("Chinese") << "Chinese" << QString::fromUtf8("通道") << QString::fromUtf8("斜率");
        QTest::newRow("German") << "German" << "KN" << "FLANKE";
    }
    void titleTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, ch);
        QFETCH(QString, slope);
        ChnParaSetTitle title;
        QCOMPARE(title.findChild<QLabel *>("link1")->text(), QString("Link"));
        QCOMPARE(title.findChild<QLabel *>("link2")->text(), QString("Link"));
        QTranslator translator;
        if (!language.isEmpty()) {
            QVERIFY(translator.load(":/Resource/language/" + language + ".qm"));
            QCoreApplication::installTranslator(&translator); // sends the language change
        } else {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(&title, &change);
        }
        QTRY_COMPARE(title.findChild<QLabel *>("ch")->text(), ch);
        QCOMPARE(title.findChild<QLabel *>("hSlope")->text(), slope);
        // No translation holds the two link headings.
        QCOMPARE(title.findChild<QLabel *>("link1")->text(), QString("CH LINK"));
        QCOMPARE(title.findChild<QLabel *>("link2")->text(), QString("DELAY LINK"));
        QCoreApplication::removeTranslator(&translator);
    }

    // The user's unit choice reaches all sixteen converters and sends nothing.
    void titleUnitSwitch_data()
    {
        QTest::addColumn<int>("unit");
        QTest::newRow("Cm") << 1;
        QTest::newRow("Inch") << 2;
        QTest::newRow("Ms") << 0;
    }
    void titleUnitSwitch()
    {
        QFETCH(int, unit);
        for (delayUnitConver *conv : delayUnitConver::converters())
            conv->setUnit(unit == 1 ? 2 : 1);
        ChnParaSetTitle title;
        title.resize(827, 21);
        title.show();
        QVERIFY(QTest::qWaitForWindowExposed(&title));
        ComboBox *box = title.findChild<ComboBox *>("delayCom");
        QCOMPARE(box->currentText(), QString("Ms"));
        QCOMPARE(box->count(), 3);
        choose(box, unit);
        for (const delayUnitConver *conv : delayUnitConver::converters())
            QCOMPARE(conv->unit(), unit);
        QVERIFY(settle());
        QCOMPARE(hostPackets(), 0);
    }
};

DSP_TEST_MAIN(TstChPage)
#include "tst_chpage.moc"

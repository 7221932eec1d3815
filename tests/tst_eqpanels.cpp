/*
 * Drives the EQ chart and setup panels with real mouse clicks against a simulated device, then
 * checks what the buttons show, what the model and managers hold and what the amplifier received.
 * Cases share singletons (device, model, curve and config managers, scale ratios), so init() puts
 * these back before each data row and cleanup() resets the ratios after it. A typical case
 * prepares bands on the device, settles, builds the panels, chooses an EQ set, clicks, settles
 * again and only then reads the amplifier. The layout, language and artwork cases look at
 * geometry, texts and pixels instead.
 */
#include "testmain.h"

#include "commontools.h"
#include "configmanger.h"
#include "curvemanager.h"
#include "eqchartpanel.h"
#include "eqconfigpanel.h"
#include "eqconfigwidget.h"
#include "eqfixture.h"
#include "eqsetuppanel.h"
#include "eqwin.h"
#include "modaldialog.h"
#include "sysmanager.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include <algorithm>
#include <memory>

using namespace modeltest;
using namespace eqtest;

namespace {

// Sets a band on the device (and so on the amplifier).
void setBand(int chn, int band, double on, int freq, double gain, double q)
{
    // The on value travels as a double but is cut to an int here. For bands 31 and 32 it is the
    // slope index of a crossover rather than a switch, which is why callers pass 4 for band 31.
    device()->setEQParam(chn, band, freq, gain, q, int(on), true);
}

// Makes `selected` the current channel and `set` the linked channels. Callers pass a selected
// channel that belongs to the set.
void useSet(const QList<int> &set, int selected)
{
    DataManager *model = DataManager::instance();
    model->setSelectedChannel(model->channel(selected));
    // The set is written last, so it is what stands even if the selection touched the EQ channels.
    model->setEQChannels(channels(set));
}

// The order of the model's list is not part of what is tested, so the ids are sorted before they
// are compared with an expected set written in ascending order.
QList<int> sortedIds(const QList<OutputChannel *> &list)
{
    QList<int> out = ids(list);
    std::sort(out.begin(), out.end());
    return out;
}

// Turns a set of ids into one flag per channel, the form the config and curve managers use: {0, 2}
// gives true at 0 and 2 and false elsewhere. Ids must lie inside the list flags() returns, because
// indexing a QList does not grow it.
QList<bool> members(const QList<int> &set)
{
    QList<bool> l = flags(false);
    for (int i : set)
        l[i] = true;
    return l;
}

// Shows the widget and waits for the window system to expose it; false means it did not appear in
// time. Sizes, clicks and grabs are only meaningful after that, so callers wrap it in QVERIFY.
template <typename T> bool showUp(T *w)
{
    w->show();
    return QTest::qWaitForWindowExposed(w);
}

} // namespace

// Each private slot is a case that Qt Test finds by name, with its rows in the matching _data
// slot. The factory record is read once and is the common starting point for all cases.
class TstEqPanels : public QObject
{
    Q_OBJECT

    QByteArray factory;

private slots:
    // The device must be running before its record can be read. If this fails, Qt Test skips the
    // cases, which could not restore anything.
    void initTestCase()
    {
        QVERIFY(startDevice(this));
        factory = ampRecord();
    }

    // Runs before every row. The output count is put right first, then the amplifier's record, and
    // only then is a new model made, so the model starts from the restored state. All curves begin
    // hidden.
    void init()
    {
        // The reload is done only when a row of channelButtonsFollowOutputs() has left another
        // count behind.
        if (DevManager::instance()->outputCount() != 16)
            QVERIFY(eqtest::reloadDevice(16));
        QVERIFY(restoreRecord(factory));
        freshModel(this);
        CurveManager::instance()->setCurvesVisable(flags(false));
    }

    // Runs after failed rows too. The ratios are static, so a 1.5 left here would scale the panels
    // of the next case.
    void cleanup()
    {
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
        QVERIFY(settle());
    }

    // ---- layout ----

    void chartLayout_data()
    {
        QTest::addColumn<double>("xr");
        QTest::addColumn<double>("yr");
        QTest::addColumn<QRect>("graph");
        QTest::addColumn<QRect>("editors");
        QTest::addColumn<QRect>("reset");
        QTest::addColumn<QRect>("bypass");
        QTest::addColumn<int>("fontPixels");
        // The editors start on the graph's last row (35 + 200 - 1).
        QTest::newRow("design") << 1.0 << 1.0 << QRect(0, 35, 1170, 200) << QRect(0, 234, 1110, 95)
                                << QRect(950, 2, 60, 31) << QRect(1050, 2, 60, 31) << 10;
        // Products are cut, not rounded: 35 * 1.5 = 52.5 gives 52 and 95 * 1.5 = 142.5 gives 142.
        // The editors start at 52 + 300 - 1 = 351. The buttons' top stays at 2 in every row.
        QTest::newRow("1.5") << 1.5 << 1.5 << QRect(0, 52, 1755, 300) << QRect(0, 351, 1665, 142)
                             << QRect(1425, 2, 90, 46) << QRect(1575, 2, 90, 46) << 15;
        // Only x positions and widths grow here. The font follows the smaller ratio and so stays
        // at 10 pixels.
        QTest::newRow("x 1.5, y 1") << 1.5 << 1.0 << QRect(0, 35, 1755, 200) << QRect(0, 234, 1665, 95)
                                    << QRect(1425, 2, 90, 31) << QRect(1575, 2, 90, 31) << 10;
    }

    void chartLayout()
    {
        QFETCH(double, xr);
        QFETCH(double, yr);
        // The ratios are set before the panel is built and resized, so that its layout is worked
        // out with them.
        SysManager::xRatio = xr;
        SysManager::yRatio = yr;
        SysManager::fontRatio = qMin(xr, yr);
        EqChartPanel panel;
        panel.resize(int(1118 * xr), int(350 * yr));
        QVERIFY(showUp(&panel));
        QTEST(panel.graph()->geometry(), "graph");
        QTEST(panel.configPanel()->geometry(), "editors");
        QTEST(panel.resetButton()->geometry(), "reset");
        QTEST(panel.bypassButton()->geometry(), "bypass");
        QTEST(panel.resetButton()->font().pixelSize(), "fontPixels");
        QTEST(panel.bypassButton()->font().pixelSize(), "fontPixels");
        QVERIFY(panel.bypassButton()->isCheckable());
        QVERIFY(!panel.resetButton()->isCheckable());
        // Black all over, outline included; the graph's right end lies outside the panel.
        const QImage img = panel.grab().toImage();
        QCOMPARE(QColor(img.pixel(0, 0)), QColor(Qt::black));
        QCOMPARE(QColor(img.pixel(img.width() - 1, img.height() - 1)), QColor(Qt::black));
        // At the design size the panel is 1118 wide while the graph's last column is 1169, so the
        // graph is cut off on the right.
        QVERIFY(panel.graph()->geometry().right() > panel.width());
    }

    void setupLayout_data()
    {
        QTest::addColumn<double>("xr");
        QTest::addColumn<double>("yr");
        QTest::addColumn<QSize>("button");
        QTest::addColumn<int>("titleHeight");
        QTest::addColumn<int>("labelHeight");
        QTest::addColumn<int>("titleFont");
        QTest::addColumn<int>("buttonFont");
        QTest::newRow("design") << 1.0 << 1.0 << QSize(50, 20) << 15 << 10 << 9 << 10;
        // Halves are dropped again: the title height is 15 * 1.5 = 22.5, giving 22, and the title
        // font is 9 * 1.5 = 13.5, giving 13.
        QTest::newRow("1.5") << 1.5 << 1.5 << QSize(75, 30) << 22 << 15 << 13 << 15;
        QTest::newRow("x 1.5, y 1") << 1.5 << 1.0 << QSize(75, 20) << 15 << 10 << 9 << 10;
    }

    void setupLayout()
    {
        QFETCH(double, xr);
        QFETCH(double, yr);
        SysManager::xRatio = xr;
        SysManager::yRatio = yr;
        SysManager::fontRatio = qMin(xr, yr);
        EqSetupPanel panel;
        panel.resize(int(223 * xr), int(729 * yr));
        QVERIFY(showUp(&panel));
        QCOMPARE(panel.linkButtons().size(), 16);
        QCOMPARE(panel.displayButtons().size(), 16);
        // Buttons are indexed from 0 but labelled from 1, so index 0 reads CH1.
        for (int i = 0; i < 16; ++i) {
            QTEST(panel.linkButtons().at(i)->size(), "button");
            QTEST(panel.displayButtons().at(i)->size(), "button");
            QTEST(panel.displayButtons().at(i)->font().pixelSize(), "buttonFont");
            QCOMPARE(panel.linkButtons().at(i)->objectName(), QString("linkBtn"));
            QCOMPARE(panel.displayButtons().at(i)->text(), QString("CH%1").arg(i + 1));
        }
        auto *title = panel.findChild<QLabel *>("title");
        auto *linkLabel = panel.findChild<QLabel *>("linkLabel");
        // findChild() returns null for an unknown object name, so both labels are checked before
        // they are used.
        QVERIFY(title && linkLabel);
        QTEST(title->height(), "titleHeight");
        QTEST(linkLabel->height(), "labelHeight");
        QTEST(title->font().pixelSize(), "titleFont");
        QTEST(linkLabel->font().pixelSize(), "titleFont");
        QCOMPARE(linkLabel->text(), QString("X-EQ LINK"));
    }

    // ---- X-EQ LINK and DISPLAY ----

    void linkButtons_data()
    {
        QTest::addColumn<QList<int>>("set");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<int>>("expectedSet");
        QTest::addColumn<int>("expectedSelected");
        QTest::newRow("the only linked channel stays") << QList<int>{0} << 0 << 0 << QList<int>{0} << 0;
        // Channel 5 is both selected and clicked. Leaving the set costs it the selection, which
        // goes to 0, the first of the remaining {0, 2}.
        QTest::newRow("unlinking the selected selects the first left")
            << QList<int>{0, 2, 5} << 5 << 5 << QList<int>{0, 2} << 0;
        QTest::newRow("unlinking another keeps the selection") << QList<int>{1, 2, 5} << 5 << 1 << QList<int>{2, 5}
                                                                << 5;
        QTest::newRow("linking a channel") << QList<int>{0} << 0 << 3 << QList<int>{0, 3} << 0;
    }

    // Clicks one link button and follows the result through the model's set, the stored links, the
    // buttons, the curve flags and the editors. Expected ids must stay below 6, since only
    // channels 0 to 5 get a distinguishing gain.
    void linkButtons()
    {
        QFETCH(QList<int>, set);
        QFETCH(int, selected);
        QFETCH(int, clicked);
        QFETCH(QList<int>, expectedSet);
        QFETCH(int, expectedSelected);
        // Band 4 tells the channels apart in the editors.
        for (int c = 0; c < 6; ++c)
            setBand(c, 4, 1, 50, c - 3.0, 2.0);
        QVERIFY(settle());
        EqSetupPanel setup;
        // This panel is never shown, yet it must follow the selection all the same.
        EqConfigPanel editors;
        QVERIFY(showUp(&setup));
        useSet(set, selected);
        QCOMPARE(ConfigManger::instance()->eqLinks(), members(set));
        for (int i = 0; i < 16; ++i)
            QCOMPARE(setup.linkButtons().at(i)->isChecked(), set.contains(i));
        // The spy starts after useSet(), so it counts only what the click announces.
        QSignalSpy setChanged(DataManager::instance(), &DataManager::eqChannelChanged);

        QTest::mouseClick(setup.linkButtons().at(clicked), Qt::LeftButton);

        DataManager *model = DataManager::instance();
        QCOMPARE(sortedIds(model->eqChannels()), expectedSet);
        QCOMPARE(model->selectedChannelId(), expectedSelected);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(setup.linkButtons().at(i)->isChecked(), expectedSet.contains(i));
        // Stored with every announcement of the set.
        QCOMPARE(ConfigManger::instance()->eqLinks(), members(expectedSet));
        // A refused unlink must be silent: listeners get no announcement when the set stays as it
        // was.
        if (expectedSet == set)
            QCOMPARE(setChanged.count(), 0);
        // A channel joined to the set shows its curve; the editors show the selected channel.
        if (!set.contains(clicked) && expectedSet.contains(clicked)) {
            QVERIFY(CurveManager::instance()->curvesVisable().at(clicked));
            QVERIFY(setup.displayButtons().at(clicked)->isChecked());
        }
        // Channel c was given a gain of c - 3.0, so the editor reads -3.0 for channel 0 and 2.0
        // for channel 5.
        QCOMPARE(editors.editorList().at(4)->gain(), expectedSelected - 3.0);
        // The selected channel's link button is marked by being flat.
        QVERIFY(setup.linkButtons().at(expectedSelected)->isFlat());
    }

    void displayButtons()
    {
        EqSetupPanel setup;
        QVERIFY(showUp(&setup));
        // init() left every curve hidden, so the first click shows channel 4 and the second hides
        // it. Both the live flags and the stored ones must change each time.
        QTest::mouseClick(setup.displayButtons().at(4), Qt::LeftButton);
        QVERIFY(CurveManager::instance()->curvesVisable().at(4));
        QVERIFY(ConfigManger::instance()->curvesVisable().at(4));
        QTest::mouseClick(setup.displayButtons().at(4), Qt::LeftButton);
        QVERIFY(!CurveManager::instance()->curvesVisable().at(4));
        QVERIFY(!ConfigManger::instance()->curvesVisable().at(4));

        // Flags set elsewhere show on the buttons; selecting a channel shows its curve.
        QList<bool> some = flags(false);
        some[9] = true;
        CurveManager::instance()->setCurvesVisable(some);
        QVERIFY(setup.displayButtons().at(9)->isChecked());
        // Checked before the selection, so that the button's later state can only come from
        // selecting channel 6.
        QVERIFY(!setup.displayButtons().at(6)->isChecked());
        DataManager::instance()->selectChannel(6);
        QVERIFY(setup.displayButtons().at(6)->isChecked());
        QVERIFY(CurveManager::instance()->curvesVisable().at(6));
    }

    // ---- RESET EQ and BYPASS EQ ----

    void resetEq_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("reset");
        QTest::newRow("YES") << "YES" << true;
        QTest::newRow("NO") << "NO" << false;
        // An empty answer tells resetEq() to press Escape instead of clicking a button.
        QTest::newRow("Escape") << "" << false;
    }

    void resetEq()
    {
        QFETCH(QString, answer);
        QFETCH(bool, reset);
        // Three channels get the same bands but only 0 and 1 join the EQ set, which leaves channel
        // 2 as the control.
        for (int c : {0, 1, 2}) {
            setBand(c, 5, 1, 70, 6.0, 4.0);
            setBand(c, 31, 4, 90, -3, 0.707107);
        }
        QVERIFY(settle());
        EqChartPanel panel;
        QVERIFY(showUp(&panel));
        useSet({0, 1}, 0);
        // Forgets the writes of the preparation, so that receivedBands() lists only what the reset
        // sends.
        sim::Control::clearTranscript();

        // The answer has to be arranged before the click, because right after the click the dialog
        // is already expected to be answered and gone.
        ModalDialog dialogs;
        if (answer.isEmpty())
            dialogs.pressEscape("Are you sure to reset EQ to default?");
        else
            dialogs.clickButton(answer, "Are you sure to reset EQ to default?");
        QTest::mouseClick(panel.resetButton(), Qt::LeftButton);
        QVERIFY(!dialogs.pending());
        QCOMPARE(dialogs.title(), QString("Reset EQ"));
        QVERIFY(settle());

        for (int c : {0, 1}) {
            // The last argument of ampBand() picks the value: 0 is the switch or slope, 1 the
            // frequency, 2 the gain.
            QCOMPARE(double(ampBand(c, 5, 2)), reset ? 0.0 : 6.0);
            // The band was moved to 70 beforehand, so a reset shows in the frequency, back at 63,
            // as well as in the gain.
            QCOMPARE(int(ampBand(c, 5, 1)), reset ? 63 : 70);
            // The crossovers stay.
            QCOMPARE(int(ampBand(c, 31, 1)), 90);
            QCOMPARE(double(ampBand(c, 31, 0)), 4.0);
        }
        // Outside the EQ set nothing changes.
        QCOMPARE(double(ampBand(2, 5, 2)), 6.0);
        // Declining must send no band at all, not even one with unchanged values.
        if (!reset)
            QVERIFY(receivedBands().empty());
        QCOMPARE(panel.configPanel()->editorList().at(5)->gain(), reset ? 0.0 : 6.0);
    }

    void bypassEq()
    {
        // Channel 1 is bypassed in advance to make the set mixed. The click must then bypass all
        // three channels; flipping each one would switch channel 1 back on.
        device()->setEQBypass(1, true);
        QVERIFY(settle());
        QVERIFY(ampBypass(1));
        EqChartPanel panel;
        QVERIFY(showUp(&panel));
        useSet({0, 1, 3}, 0);

        QTest::mouseClick(panel.bypassButton(), Qt::LeftButton);
        QVERIFY(settle());
        QVERIFY(panel.bypassButton()->isChecked());
        for (int c : {0, 1, 3})
            QVERIFY2(ampBypass(c), qPrintable(QString::number(c)));
        QVERIFY(!ampBypass(2));

        // The button is not synced from the model: a new set keeps its state.
        useSet({2}, 2);
        QVERIFY(panel.bypassButton()->isChecked());
        // The button is still checked from the first set, so this click switches bypass off, and
        // only for the new set {2}. Channel 0 is no longer in the set and stays bypassed.
        QTest::mouseClick(panel.bypassButton(), Qt::LeftButton);
        QVERIFY(settle());
        QVERIFY(!ampBypass(2));
        QVERIFY(ampBypass(0));
    }

    // ---- the band editors ----

    void editorsShowSelectedChannel()
    {
        setBand(3, 7, 1, 160, 4.5, 1.5);
        setBand(3, 8, 0, 200, -2.0, 3.0);
        QVERIFY(settle());
        device()->setEQMode(3, 9, 9);
        QVERIFY(settle());
        EqConfigPanel editors;
        QVERIFY(showUp(&editors));
        QCOMPARE(editors.editorList().size(), 31);
        for (int i = 0; i < 31; ++i)
            QCOMPARE(editors.editorList().at(i)->band(), i);
        // Left to right in band order.
        for (int i = 1; i < 31; ++i)
            QVERIFY(editors.editorList().at(i)->x() > editors.editorList().at(i - 1)->x());

        // Cleared after the preparation, so any command found later was caused by filling the
        // editors.
        sim::Control::clearTranscript();
        DataManager::instance()->selectChannel(3);
        QVERIFY(settle());
        EqConfigWidget *e7 = editors.editorList().at(7);
        QCOMPARE(e7->gain(), 4.5);
        QCOMPARE(e7->q(), 1.5);
        QCOMPARE(e7->freq(), 160.0);
        auto *on8 = editors.editorList().at(8)->findChild<QPushButton *>("bypassBtn");
        // Band 8 was set with its switch at 0. Despite its name, the button is unchecked for a
        // band that is off.
        QVERIFY(on8 && !on8->isChecked());
        auto *type9 = editors.editorList().at(9)->findChild<QComboBox *>("typeComboBox");
        QVERIFY(type9);
        // Mode 9, set on this band above, appears as entry 1 of the box, so the index is not the
        // device's mode value.
        QCOMPARE(type9->currentIndex(), 1);
        // The fill wrote nothing.
        QVERIFY(sim::Control::received().empty());

        // After a language change the refilled type box shows the model's type again.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&editors, &change);
        QCOMPARE(type9->currentIndex(), 1);
        QVERIFY(settle());
        QVERIFY(sim::Control::received().empty());
    }

    // ---- language and look ----

    void languageSwitch_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("texts"); // reset, bypass, link label, display label, CH1, title
        QTest::newRow("English") << "English.qm"
                                 << QStringList{"Reset EQ", "Bypass EQ", "X-EQ Link", "Display", "CH1", "EQ SETUP"};
        QTest::newRow("Chinese") << "Chinese.qm"
                                 << QStringList{"重置均衡", "旁通均衡", "均衡联动", "显示", "通道1", "均衡设置"};
        QTest::newRow("German") << "German.qm"
                                << QStringList{"EQ-RESET", "EQ AUS", "EQ-KOPPL.", "ANZEIGE", "K1",
                                               "EQ-EINSTELLUNG"};
    }

    void languageSwitch()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, texts);
        EqChartPanel chart;
        EqSetupPanel setup;
        QCOMPARE(chart.resetButton()->text(), QString("RESET EQ"));
        QCOMPARE(setup.findChild<QLabel *>("displayLabel")->text(), QString("DISPLAY"));
        QTranslator translator;
        QVERIFY(translator.load(":/Resource/language/" + file));
        QCoreApplication::installTranslator(&translator);
        // Widgets receive the language change as a posted event. It is delivered by hand here,
        // otherwise the texts would be read before the panels had changed them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // The order must match the rows' text lists. The texts are gathered now but compared only
        // after the translator is removed, because a failing QCOMPARE returns from the function at
        // once.
        const QStringList shown{chart.resetButton()->text(), chart.bypassButton()->text(),
                                setup.findChild<QLabel *>("linkLabel")->text(),
                                setup.findChild<QLabel *>("displayLabel")->text(), setup.displayButtons().at(0)->text(),
                                setup.findChild<QLabel *>("title")->text()};
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(shown, texts);
        QCOMPARE(chart.resetButton()->text(), QString("RESET EQ"));
    }

    // The style sheet's artwork on the buttons: a checked link green, an unchecked one grey,
    // a checked DISPLAY button framed in its channel's colour, a checked BYPASS EQ green.
    void buttonArtwork()
    {
        SysManager::loadStyleSheet();
        // Channel 0 is shown and linked, while channel 3 is neither. They serve as the checked and
        // unchecked samples below.
        CurveManager::instance()->setCurveVisable(0, true);
        EqSetupPanel setup;
        EqChartPanel chart;
        QVERIFY(showUp(&setup));
        QVERIFY(showUp(&chart));
        useSet({0, 1}, 0);
        QTest::mouseClick(chart.bypassButton(), Qt::LeftButton);
        QVERIFY(settle());
        // Takes the colour at column x in the middle row of the widget's picture, where the frame
        // of the artwork lies.
        auto edge = [](QWidget *w, int x) {
            const QImage img = w->grab().toImage();
            return QColor(img.pixel(x, img.height() / 2));
        };
        // Allows a difference of 10 in each of red, green and blue, so (8, 250, 30) still counts
        // as the green (0, 255, 37).
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) <= 10 && qAbs(a.green() - b.green()) <= 10 && qAbs(a.blue() - b.blue()) <= 10;
        };
        const QColor green(0, 255, 37);
        QVERIFY2(near(edge(setup.linkButtons().at(1), 1), green), qPrintable(edge(setup.linkButtons().at(1), 1).name()));
        QVERIFY(near(edge(setup.linkButtons().at(3), 0), QColor(90, 90, 90)));
        QVERIFY(near(edge(setup.displayButtons().at(0), 1), chnColor(0)));
        QVERIFY(near(edge(setup.displayButtons().at(3), 0), QColor(90, 90, 90)));
        QVERIFY(near(edge(chart.bypassButton(), 0), green));
        QVERIFY(near(edge(chart.resetButton(), 0), Qt::white));
        // The style sheet belongs to the whole application, so it is taken off again before later
        // cases measure their panels.
        qApp->setStyleSheet(QString());
        // Back to the model's state for the cases after this one.
        QTest::mouseClick(chart.bypassButton(), Qt::LeftButton);
        QVERIFY(settle());
    }

    // ---- channel counts ----

    void channelButtonsFollowOutputs_data()
    {
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("shown");
        QTest::newRow("12") << 12 << 12;
        QTest::newRow("0") << 0 << 0;
        // The panel has 16 button pairs, so 20 outputs still show only 16.
        QTest::newRow("20") << 20 << 16;
    }

    void channelButtonsFollowOutputs()
    {
        QFETCH(int, outputs);
        QFETCH(int, shown);
        EqSetupPanel setup;
        // A white background lets the pixel checks below tell the black separator from the empty
        // panel.
        setup.setAutoFillBackground(true);
        QPalette pal = setup.palette();
        pal.setColor(QPalette::Window, Qt::white);
        setup.setPalette(pal);
        setup.resize(223, 729);
        QVERIFY(showUp(&setup));
        EqChartPanel chart;
        QVERIFY(showUp(&chart));

        // The count changes while both panels are open, so they have to adapt without being
        // rebuilt. Buttons without an output are hidden but stay in the lists, which keeps indexes
        // up to 15 valid.
        QVERIFY(eqtest::reloadDevice(outputs));
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(setup.linkButtons().at(i)->isVisible(), i < shown);
            QCOMPARE(setup.displayButtons().at(i)->isVisible(), i < shown);
        }
        QCOMPARE(visibleChannelButtons(outputs), shown);

        // The separator runs from the link label's top to the last shown link button.
        const QLine line = setup.separator();
        // With no outputs there is no last button to end at, and shown - 1 below would be -1.
        if (shown == 0) {
            QVERIFY(line.isNull());
        } else {
            auto *linkLabel = setup.findChild<QLabel *>("linkLabel");
            QCOMPARE(line.y1(), linkLabel->geometry().top());
            // QRect::bottom() is the last row inside the button, so the line ends on the button
            // and not one pixel under it.
            QCOMPARE(line.y2(), setup.linkButtons().at(shown - 1)->geometry().bottom());
            QVERIFY(line.x1() > linkLabel->geometry().right());
            const QImage img = setup.grab().toImage();
            const int midY = (line.y1() + line.y2()) / 2;
            QCOMPARE(QColor(img.pixel(line.x1(), midY)), QColor(Qt::black));
            // With 12 outputs, ten pixels under the line's end must be plain background, which
            // shows that the line does not run on beside the hidden buttons.
            if (shown < 16)
                QCOMPARE(QColor(img.pixel(line.x1(), line.y2() + 10)), QColor(Qt::white));
        }

        // The chart and the links keep working whatever the count.
        QTest::mouseClick(chart.bypassButton(), Qt::LeftButton);
        // The second click brings the bypass button back to where it was.
        QTest::mouseClick(chart.bypassButton(), Qt::LeftButton);
        // Channel 15 has no output when the count is 12 or 0, yet selecting and linking it must
        // still work.
        DataManager::instance()->selectChannel(15);
        useSet({14, 15}, 15);
        // repaint() paints at once instead of queuing an update, so trouble in drawing shows up
        // inside this case.
        chart.graph()->repaint();
        setup.repaint();
        QVERIFY(settle());
    }
};

// Supplies the program's main function for this class. The moc include after it is needed because
// a Q_OBJECT class is defined in a source file rather than a header.
DSP_TEST_MAIN(TstEqPanels)
#include "tst_eqpanels.moc"

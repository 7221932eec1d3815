/*
 * Operates the channel page through its widgets: clicks and typed text go into the rows, the
 * header and the link panels, and the effect is read from the controls, the data model, the stored
 * link groups and the packets the simulated amplifier received. Helpers find the controls and turn
 * packets into values per channel. A typical edit case stores the link groups, resets the
 * channels, shows the page, clears the transcript, acts, settles and compares. Window ratios,
 * delay units, link groups and the device's values are shared by the whole run, so cases restore
 * them or set them afresh.
 */
#include "testmain.h"

#include "allchnparasetpanel.h"
#include "chnparasetpanel.h"
#include "chnparasettitle.h"
#include "chnphasebtn.h"
#include "chselbutton.h"
#include "linkmanger.h"
#include "spinboxandslider.h"
#include "combobox.h"
#include "configmanger.h"
#include "delayunitconver.h"
#include "linksettingpanel.h"
#include "modelfixture.h"
#include "pilotbutton.h"
#include "sysmanager.h"

#include <QAbstractItemView>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QToolButton>
#include <QLabel>
#include <QGridLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTranslator>

#include <cstring>
#include <memory>

using namespace modeltest;

namespace {

// Window ratios for one case, put back when the case ends.
struct Ratios {
    // The font follows the smaller ratio: 1.2 by 0.8 gives 0.8, which turns a 10 pixel font into
    // 8. Cases declare this object before their widgets, so the sizes are computed with the new
    // ratios and the widgets are gone before the ratios change back.
    Ratios(double x, double y)
    {
        SysManager::xRatio = x;
        SysManager::yRatio = y;
        SysManager::fontRatio = qMin(x, y);
    }
    // Sets 1.0 and not the earlier values, so two of these objects must not be nested. As a
    // destructor it also runs when a failing check leaves the test early.
    ~Ratios() { SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0; }
};

// The list position is the button number the tables use: 0, 1 and 2 stand for groups 2, 3 and 4,
// shown as yellow, blue and green.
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
    // A failing QTRY_VERIFY leaves only this helper. The failure is recorded, but the calling test
    // goes on with its next line.
    QTRY_VERIFY(view->isVisible());
    // Long lists open scrolled; bring the item into the visible part first.
    view->scrollTo(view->model()->index(index, 0));
    // Lets the scrolling take effect before the item's rectangle is read; a rectangle from before
    // would put the click on another item.
    QCoreApplication::processEvents();
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    // The list has to be closed before the caller goes on, or it could catch the next click meant
    // for the page.
    QTRY_VERIFY(!view->isVisible());
}

// Counts packets of every kind, so a result of 0 claims more than parameterPackets() being 0.
int hostPackets()
{
    return int(sim::Control::received().size());
}

// Copies the bits back into a float; converting the integer instead would give a wholly different
// number.
float wordFloat(uint32_t w)
{
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// Parameter commands of any kind the amplifier received: what a refresh must never cause.
int parameterPackets()
{
    int n = 0;
    for (const sim::TranscriptEntry &e : sim::Control::received()) {
        const uint32_t cmd = e.cmd();
        // Leaves out other commands, reads among them, so a test can reload the whole record and
        // still demand a count of 0.
        if (cmd == sim::code::SetChnParam || isBandCommand(cmd) || cmd == sim::code::SetSpeakerType)
            ++n;
    }
    return n;
}

// Per channel, the values the amplifier received for one field of an edit, in the order they
// came. A request resent after a slow reply arrives twice with the same value, so tests look at
// the values and the set of channels, not at the number of packets.
struct Received {
    // The functions that fill this struct write both maps together, so a channel is in either both
    // or neither. `last` keeps the newest value, `all` the whole sequence, in which an
    // intermediate or echoed edit would show.
    QMap<int, double> last;
    QMap<int, QList<double>> all;

    // QMap keeps its keys sorted, so the result is ascending and has to be compared with an
    // ascending list, whatever order the packets came in.
    QList<int> channels() const { return last.keys(); }
    // Every packet for `chn` carried `value`.
    bool onlyValue(int chn, double value) const
    {
        // For a channel that received nothing the list is empty and the loop finds no fault; the
        // final contains() turns that case into false. The margin of 1e-4 covers values that
        // travelled as floats.
        for (double v : all.value(chn))
            if (qAbs(v - value) >= 1e-4)
                return false;
        return all.contains(chn);
    }
};

// `word` picks the field of a channel edit: 1 is volume, 2 delay, 3 phase and 4 the enable flag.
// Word 0 is the channel, a plain integer, so it is not passed through wordFloat().
Received receivedChnParam(int word)
{
    Received r;
    for (const sim::TranscriptEntry &e : sim::Control::received(sim::code::SetChnParam)) {
        const int chn = int(e.payloadWord(0));
        r.last[chn] = wordFloat(e.payloadWord(word));
        r.all[chn] << r.last[chn];
    }
    return r;
}

// For the two crossover bands the `enabled` field carries the slope's list position and not a
// flag: 0 is OFF, 2 is 12dB/oct and 8 is 48dB/oct. With `slope` false the frequency is taken.
// Packets of the other crossover's command are skipped.
Received receivedBand(uint32_t cmd, bool slope)
{
    Received r;
    for (const EqWire &w : receivedBands()) {
        if (w.cmd != cmd)
            continue;
        r.last[w.chn] = slope ? w.enabled : w.freq;
        r.all[w.chn] << r.last[w.chn];
    }
    return r;
}

// The type in word 1 is a plain integer, unlike the fields of a channel edit, so it is only cast.
Received receivedSpeakerTypes()
{
    Received r;
    for (const sim::TranscriptEntry &e : sim::Control::received(sim::code::SetSpeakerType)) {
        const int chn = int(e.payloadWord(0));
        r.last[chn] = int(e.payloadWord(1));
        r.all[chn] << r.last[chn];
    }
    return r;
}

// Types into a number box and confirms with Enter, as a user does.
void typeInto(QDoubleSpinBox *box, const QString &text)
{
    // The old number is selected so that the keys replace it; otherwise they would be inserted
    // into the text already shown.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// `control` must not be null. The inner box has the same object name in each control, so it has to
// be looked up through its own parent and not from the row.
QDoubleSpinBox *numberBox(SpinBoxAndSlider *control)
{
    return control->findChild<QDoubleSpinBox *>("spinBox");
}

template <typename T>
T *child(const QWidget *parent, const QByteArray &name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    // Callers use the result without a test of their own, so the warning puts the missing name
    // into the log before the null pointer is used.
    if (!w)
        qWarning("no child %s", name.constData());
    return w;
}

// The slope boxes all carry the object name "slope"; they are found by their place in the grid.
ComboBox *slopeBox(const QWidget *row, int line, int band)
{
    // `line` is 0 for the upper and 1 for the lower channel of the pair. Column 6 holds the slope
    // of band 31, the HPF, and column 8 that of band 32, the LPF. A layout that is no grid, an
    // empty cell or another widget type gives null.
    auto *grid = qobject_cast<QGridLayout *>(row->layout());
    QLayoutItem *item = grid ? grid->itemAtPosition(line, band == 31 ? 6 : 8) : nullptr;
    return item ? qobject_cast<ComboBox *>(item->widget()) : nullptr;
}

DataManager *dm() { return DataManager::instance(); }

// One entry per channel, with -1 for no group. Cases start from this and fill in the few channels
// they need.
QVector<int> noLinks() { return QVector<int>(16, -1); }

// Known values on every channel, sent and answered, then a clean transcript.
// Even channels: -10 dB, phase 0; odd: -5 dB, phase 180; every channel 1 ms, HPF 100 Hz and LPF
// 8000 Hz at 12 dB/oct, speaker type NULL, enabled.
bool resetChannels(double delayMs = 1.0)
{
    for (int chn = 0; chn < 16; ++chn) {
        // The two channels of a pair differ in volume and phase, so a linked edit shows whether
        // the partner moved by the same change or just took over the value. Equal start values
        // would hide the difference.
        dm()->setChnVolume(chn, chn % 2 ? -5.0 : -10.0, true);
        dm()->setChnPhase(chn, chn % 2 ? 180.0 : 0.0);
        dm()->setChnDelay(chn, delayMs, false);
        device()->setSpeakerType(chn, 0, 0);
        // Bands 31 and 32 are the HPF and the LPF, and the 2 before the last argument is the
        // slope's list position, 12dB/oct. Speaker type and crossover are set on the device
        // directly, while volume, phase and delay go through the model.
        device()->setEQParam(chn, 31, 100, -3.0, 0.707107, 2, true);
        device()->setEQParam(chn, 32, 8000, -3.0, 0.707107, 2, true);
    }
    // Crossover edits act on the whole EQ set, so it is brought back to channel 0 alone; channels
    // left in it by an earlier case would receive the next edit too.
    dm()->selectChannel(0);
    dm()->setEQChannels(channels({0}));
    // The transcript may be cleared only after the queue has drained. It is cleared on failure
    // too, and the caller learns of the failure from the result, so the call belongs inside
    // QVERIFY.
    const bool ok = settle();
    sim::Control::clearTranscript();
    return ok;
}

// The caller owns the page, which is destroyed at the end of the case. If the window is never
// exposed there is only a warning, and the case goes on to its own checks.
std::unique_ptr<AllChnParaSetPanel> showPage()
{
    std::unique_ptr<AllChnParaSetPanel> page(new AllChnParaSetPanel);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        qWarning("page never exposed");
    return page;
}

} // namespace

// A failing check returns from a test at once and skips any restoring lines at its end. Cases that
// need known channel values therefore call resetChannels() themselves and do not build on what the
// case before them left.
class TstChPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startDevice(this)); }

    // Settles first and clears second, so packets still on their way from the last case are not
    // counted in this one.
    void init()
    {
        QVERIFY(settle());
        sim::Control::clearTranscript();
    }

    // The converters outlive the widgets of a case. Left in cm or inches, they would make later
    // checks for texts such as "1.00" fail. Qt Test calls this after a failed case too.
    void cleanup()
    {
        for (delayUnitConver *conv : delayUnitConver::converters())
            conv->setUnit(delayUnitConver::Ms);
    }

    // ---- link-group selector ----

    void linkPanelClicks_data()
    {
        // At most one button is checked, but unlike in a plain exclusive group the checked one can
        // be clicked off again, which gives group -1. A click on button n otherwise gives group n
        // + 2, whatever was shown before.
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
        // Attached after the stored group was set, so the spy counts the click alone. Moving from
        // one group to another must give one signal, not a second one for the button that went
        // off.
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
        // Only groups 2 to 4 have a button. Any other number in this table, 0 and 5 included,
        // leaves all three unchecked.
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
        // Valid channels are 0..15. A refused number leaves a new panel at -1, and a click on such
        // a panel must raise no signal, since the signal would have no channel to name.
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
        // Sizes are the design size times the ratio with the fraction cut: 23 x 1.5 = 34.5 gives
        // 34, 28 x 0.8 = 22.4 gives 22, and the margin 4 x 1.3 = 5.2 gives 5. Width and margin
        // follow x, the height follows y.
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
        // Fractions are cut column by column: 43 x 1.5 = 64.5 gives 64, 75 x 1.5 = 112.5 gives
        // 112, 43 x 1.2 = 51.6 gives 51, and the height 18 x 0.8 = 14.4 gives 14. Because each
        // column is cut on its own, their sum can be smaller than the scaled width of the header.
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
        // The names stand in layout order, because the same list indexes `widths` and names the
        // left neighbour of each cell. The edge check adds 1 since QRect::right() is the last
        // pixel inside the rectangle and not the first one after it.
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
        // The two link headings start with this text and get their longer form only when a
        // language change is handled, which the end of the test checks.
        QCOMPARE(title.findChild<QLabel *>("link1")->text(), QString("Link"));
        QCOMPARE(title.findChild<QLabel *>("link2")->text(), QString("Link"));
        QTranslator translator;
        if (!language.isEmpty()) {
            QVERIFY(translator.load(":/Resource/language/" + language + ".qm"));
            QCoreApplication::installTranslator(&translator); // sends the language change
        } else {
            // With no translation to install, the event is sent by hand, so the English row runs
            // through the same code for changing the texts as the others.
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(&title, &change);
        }
        // Qt hands a newly installed translation to the widgets through the event loop, so the
        // first text is waited for. The other headings can then be compared directly.
        QTRY_COMPARE(title.findChild<QLabel *>("ch")->text(), ch);
        QCOMPARE(title.findChild<QLabel *>("hSlope")->text(), slope);
        // No translation holds the two link headings.
        QCOMPARE(title.findChild<QLabel *>("link1")->text(), QString("CH LINK"));
        QCOMPARE(title.findChild<QLabel *>("link2")->text(), QString("DELAY LINK"));
        // Later cases compare English texts, so the translation has to go. If a check above fails
        // first, the translator's destructor takes it out.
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
        // Each converter starts in a unit other than the one to be chosen: in inches when the
        // target is cm, otherwise in cm. A converter that the choice did not reach therefore
        // cannot pass.
        for (delayUnitConver *conv : delayUnitConver::converters())
            conv->setUnit(unit == 1 ? 2 : 1);
        ChnParaSetTitle title;
        title.resize(827, 21);
        title.show();
        QVERIFY(QTest::qWaitForWindowExposed(&title));
        ComboBox *box = title.findChild<ComboBox *>("delayCom");
        // A new header shows Ms whatever unit the converters hold. In the Ms row the user thus
        // picks the item that is already current, and the choice must take effect even though the
        // index does not change.
        QCOMPARE(box->currentText(), QString("Ms"));
        QCOMPARE(box->count(), 3);
        choose(box, unit);
        for (const delayUnitConver *conv : delayUnitConver::converters())
            QCOMPARE(conv->unit(), unit);
        QVERIFY(settle());
        QCOMPARE(hostPackets(), 0);
    }

    // ---- channel-pair rows ----

    // One table for what a row edit does: which channels the model changes (to what) and which
    // the amplifier hears about, with the EQ channel set and selection before and after.
    void rowEdits_data()
    {
        // `values` runs parallel to `changed`; a channel missing from `changed` must keep its
        // reset value and receive nothing. Order counts in `eqAfter`: the edited channel ends up
        // last in the set and is also the selected one, as in {2, 3} with 3 selected after an edit
        // on the lower line.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("pair");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QList<int>>("eqBefore");
        QTest::addColumn<int>("selBefore");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("input"); // typed text, list position or button
        QTest::addColumn<QList<int>>("changed");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<int>>("eqAfter");
        QTest::addColumn<int>("selAfter");

        using L = QList<int>;
        using V = QList<double>;
        // Crossover edits go through the EQ set.
        QTest::newRow("hpf linked, line 1, set elsewhere")
            << "hpfFreq" << 1 << true << L{0, 1, 5} << 5 << 1 << "250" << L{2, 3} << V{250, 250} << L{2, 3} << 3;
        // Channel 2 is already in the set, so all of {2, 7, 9} takes 250 Hz, and channel 2 moves
        // to the end and becomes selected. A channel outside the set replaces it instead: in the
        // next row {0, 1} becomes {3}, and channels 0 and 1 keep their 100 Hz.
        QTest::newRow("hpf unlinked, channel in the set")
            << "hpfFreq" << 1 << false << L{2, 7, 9} << 9 << 0 << "250" << L{2, 7, 9} << V{250, 250, 250}
            << L{7, 9, 2} << 2;
        QTest::newRow("hpf unlinked, channel outside the set")
            << "hpfFreq" << 1 << false << L{0, 1} << 1 << 1 << "250" << L{3} << V{250} << L{3} << 3;
        QTest::newRow("hpf unlinked, already selected, set kept")
            << "hpfFreq" << 2 << false << L{0, 4} << 4 << 0 << "300" << L{0, 4} << V{300, 300} << L{0, 4} << 4;
        QTest::newRow("hpf typed 15 ends as 20")
            << "hpfFreq" << 0 << false << L{0} << 0 << 0 << "15" << L{0} << V{20} << L{0} << 0;
        // In a linked pair the set becomes both channels with the edited one last: the upper line
        // of pair 3 gives {7, 6}, although channel 7 was selected before.
        QTest::newRow("lpf linked, line 0, lower line selected")
            << "lpfFreq" << 3 << true << L{7} << 7 << 0 << "5000" << L{6, 7} << V{5000, 5000} << L{7, 6} << 6;
        QTest::newRow("lpf at the top of the range")
            << "lpfFreq" << 3 << false << L{7} << 7 << 1 << "20000" << L{7} << V{20000} << L{7} << 7;
        QTest::newRow("hpf slope OFF, linked")
            << "hpfSlope" << 4 << true << L{0} << 0 << 1 << "0" << L{8, 9} << V{0, 0} << L{8, 9} << 9;
        QTest::newRow("lpf slope 48, unlinked, outside the set")
            << "lpfSlope" << 4 << false << L{0, 1} << 0 << 0 << "8" << L{8} << V{8, 8} << L{8} << 8;
        QTest::newRow("lpf slope 24, unlinked, in the set")
            << "lpfSlope" << 5 << false << L{11, 14} << 14 << 1 << "4" << L{11, 14} << V{4, 4} << L{14, 11} << 11;
        // Volume, phase, speaker type and link groups leave the EQ set alone.
        QTest::newRow("volume linked +1.5 dB")
            << "volume" << 1 << true << L{0} << 0 << 0 << "-8.5" << L{2, 3} << V{-8.5, -3.5} << L{0} << 0;
        // The partner moves by the same change: -5 to -7 is -2 dB, so the upper channel goes from
        // -10 to -12. In the next row channel 12 rises by 16 dB from -10 to 6; its partner would
        // reach -5 + 16 = 11 and is held at 6.
        QTest::newRow("volume linked from the lower line")
            << "volume" << 1 << true << L{0} << 0 << 1 << "-7" << L{2, 3} << V{-12, -7} << L{0} << 0;
        QTest::newRow("volume linked, partner stops at 6 dB")
            << "volume" << 6 << true << L{0} << 0 << 0 << "6" << L{12, 13} << V{6, 6} << L{0} << 0;
        QTest::newRow("volume unlinked")
            << "volume" << 1 << false << L{0} << 0 << 1 << "-2" << L{3} << V{-2} << L{0} << 0;
        // The click turns channel 4 from 0 to 180, and its linked partner gets the opposite of
        // that value, so channel 5 goes from 180 to 0.
        QTest::newRow("phase linked, opposite phases stay opposite")
            << "phase" << 2 << true << L{0} << 0 << 0 << "" << L{4, 5} << V{180, 0} << L{0} << 0;
        QTest::newRow("phase unlinked")
            << "phase" << 2 << false << L{0} << 0 << 1 << "" << L{5} << V{0} << L{0} << 0;
        // The input is a list position and the expected value a speaker type: position 23 is type
        // 25, and position 25 is type 17. Channel 1 stays at type 0 although the pair is linked.
        QTest::newRow("speaker D Piller L, not pair-linked")
            << "speaker" << 0 << true << L{0} << 0 << 0 << "23" << L{0} << V{25} << L{0} << 0;
        QTest::newRow("speaker SUB1 on the lower line")
            << "speaker" << 7 << false << L{0} << 0 << 1 << "25" << L{15} << V{17} << L{0} << 0;
        // Link groups: channel 3 starts in the blue group.
        QTest::newRow("link yellow over blue")
            << "link" << 1 << true << L{0} << 0 << 1 << "0" << L{3} << V{2} << L{0} << 0;
        // Button 1 is the blue one and is already checked for channel 3, so this click takes the
        // channel out of its group.
        QTest::newRow("link blue cleared")
            << "link" << 1 << false << L{0} << 0 << 1 << "1" << L{3} << V{-1} << L{0} << 0;
    }
    void rowEdits()
    {
        QFETCH(QString, action);
        QFETCH(int, pair);
        QFETCH(bool, linked);
        QFETCH(QList<int>, eqBefore);
        QFETCH(int, selBefore);
        QFETCH(int, line);
        QFETCH(QString, input);
        QFETCH(QList<int>, changed);
        QFETCH(QList<double>, values);
        QFETCH(QList<int>, eqAfter);
        QFETCH(int, selAfter);

        QVector<int> links = noLinks();
        links[3] = 3;
        // The groups are stored before the page is built, because the rows show the stored groups
        // when they are bound to their channels.
        ConfigManger::instance()->setChLinks(links);
        QVERIFY(resetChannels());
        auto page = showPage();
        ChnParaSetPanel *row = page->rows().at(pair);
        if (linked)
            QTest::mouseClick(child<QPushButton>(row, "linkBtn"), Qt::LeftButton);
        // Selection and EQ set are prepared after the click on the link button, so nothing that
        // click did to them can remain. The settle and clear that follow leave only the edit
        // itself in the transcript.
        dm()->setSelectedChannel(dm()->channel(selBefore));
        dm()->setEQChannels(channels(eqBefore));
        QVERIFY(settle());
        sim::Control::clearTranscript();

        // Controls of the upper line have object names starting with "f", those of the lower line
        // with "s"; `named` puts the prefix in front of the field name.
        const char *const prefix = line ? "s" : "f";
        auto named = [&](const char *name) { return QByteArray(prefix) + name; };

        // What the model holds for the edited field, and what the amplifier received for it.
        std::function<double(int)> held;
        Received wire;
        if (action == "hpfFreq" || action == "lpfFreq") {
            const int band = action == "hpfFreq" ? 31 : 32;
            typeInto(child<QDoubleSpinBox>(row, named(band == 31 ? "HpfFreq" : "LpfFreq")), input);
            // `band` is captured by value because `held` is called after this block has ended; a
            // reference would then point to a variable that no longer exists.
            held = [band](int c) { return double(dm()->eqFreq(c, band)); };
        } else if (action == "hpfSlope" || action == "lpfSlope") {
            const int band = action == "hpfSlope" ? 31 : 32;
            choose(slopeBox(row, line, band), input.toInt());
            held = [band](int c) { return dm()->eqEnabled(c, band); };
        } else if (action == "volume") {
            typeInto(numberBox(child<SpinBoxAndSlider>(row, named("Vol"))), input);
            held = [](int c) { return dm()->chnVolume(c); };
        } else if (action == "phase") {
            QTest::mouseClick(child<ChnPhaseBtn>(row, named("PhaseBtn")), Qt::LeftButton);
            held = [](int c) { return dm()->chnPhase(c); };
        } else if (action == "speaker") {
            choose(child<ComboBox>(row, named("Speaker")), input.toInt());
            held = [](int c) { return double(dm()->speakerType(c)); };
        } else if (action == "link") {
            auto *panel = child<LinkSettingPanel>(row, named("Link"));
            QTest::mouseClick(pilotButtons(*panel)[input.toInt()], Qt::LeftButton);
            held = [](int c) { return double(ConfigManger::instance()->chLinks().at(c)); };
        }
        QVERIFY(settle());

        // The packets are collected after settle(), since these functions return a snapshot and
        // would miss what is still queued. For a link edit `wire` stays empty, and the packet
        // count is checked instead.
        if (action.endsWith("Freq"))
            wire = receivedBand(action == "hpfFreq" ? sim::code::SetHPF : sim::code::SetLPF, false);
        else if (action.endsWith("Slope"))
            wire = receivedBand(action == "hpfSlope" ? sim::code::SetHPF : sim::code::SetLPF, true);
        else if (action == "volume")
            wire = receivedChnParam(1);
        else if (action == "phase")
            wire = receivedChnParam(3);
        else if (action == "speaker")
            wire = receivedSpeakerTypes();

        // Before the edit every channel held the values resetChannels gave it.
        auto initial = [&](int c) -> double {
            // These numbers repeat resetChannels() by hand, so a change of its start values has to
            // be made here too. Slopes are list positions, where 2 is 12dB/oct. For links only
            // channel 3 starts in a group.
            if (action.endsWith("Freq"))
                return action == "hpfFreq" ? 100 : 8000;
            if (action.endsWith("Slope"))
                return 2;
            if (action == "volume")
                return c % 2 ? -5 : -10;
            if (action == "phase")
                return c % 2 ? 180 : 0;
            if (action == "link")
                return c == 3 ? 3 : -1;
            return 0;
        };
        for (int c = 0; c < 16; ++c) {
            const int at = changed.indexOf(c);
            const double expected = at >= 0 ? values[at] : initial(c);
            QVERIFY2(qAbs(held(c) - expected) < 1e-4,
                     qPrintable(QString("channel %1 holds %2, expected %3").arg(c).arg(held(c)).arg(expected)));
        }
        if (action == "link") {
            // A group is kept in the program's settings and not in the amplifier, so choosing one
            // must send no parameter.
            QCOMPARE(parameterPackets(), 0);
        } else {
            QCOMPARE(QSet<int>(wire.last.keyBegin(), wire.last.keyEnd()), QSet<int>(changed.begin(), changed.end()));
            // Each channel hears only its new value: a linked partner's change does not come back
            // as a second edit.
            for (int i = 0; i < changed.size(); ++i)
                QVERIFY2(wire.onlyValue(changed[i], values[i]), qPrintable(QString("channel %1").arg(changed[i])));
        }
        QCOMPARE(ids(dm()->eqChannels()), eqAfter);
        QCOMPARE(dm()->selectedChannelId(), selAfter);
    }

    // Both channels of every pair differ in every column, so a line that shows its partner's
    // value (or a column read for the wrong channel) cannot pass. Once bound to values already
    // held, and once with the values arriving in a record load while the page is shown.
    void rowLinesShowOwnChannel_data()
    {
        QTest::addColumn<bool>("loadWhileShown");
        QTest::newRow("bound after the values") << false;
        QTest::newRow("record loaded while shown") << true;
    }
    void rowLinesShowOwnChannel()
    {
        QFETCH(bool, loadWhileShown);
        // The speaker ids in the order the boxes list them.
        const QList<int> speakerOrder{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                      15, 16, 19, 20, 21, 22, 23, 24, 25, 26, 17, 18, 27, 28};
        // Per channel c: every value unique to c or at least unlike its partner's.
        auto volume = [](int c) { return -20.0 + c; };
        // Adding c / 2 turns the pattern round from pair to pair: channels 0..3 are on, off, off,
        // on. The two lines always differ, yet neither line has one fixed state that could pass
        // for all rows. The phase does the same every four channels through c / 4.
        auto soundOn = [](int c) { return (c + c / 2) % 2 == 0; };
        auto phase = [](int c) { return (c + c / 4) % 2 ? 180.0 : 0.0; };
        auto hpfFreq = [](int c) { return 100 + 10 * c; };
        auto lpfFreq = [](int c) { return 5000 + 100 * c; };
        auto hpfSlope = [](int c) { return 1 + c % 8; };
        auto lpfSlope = [](int c) { return 8 - c % 8; };
        // 5 and 28 have no common factor, so the sixteen channels get sixteen different types
        // between 1 and 28, and none gets 0, the NULL entry of the reset state. Channel 6 gives 30
        // % 28 + 1 = 3.
        auto speaker = [](int c) { return (5 * c) % 28 + 1; };
        // Ends at 7.75 ms for channel 15, under the 10 ms limit, and each value fits the two
        // decimals the box shows, so the texts can be compared exactly.
        auto delayMs = [](int c) { return 0.25 + 0.5 * c; };
        // Partners are one step apart in the list of four, so they never share a group: channels 0
        // and 1 give -1 and 2, channels 6 and 7 give 4 and -1.
        auto group = [](int c) { return QList<int>{-1, 2, 3, 4}.at((c / 2 + c % 2) % 4); };

        QVector<int> links = noLinks();
        for (int c = 0; c < 16; ++c)
            links[c] = group(c);
        ConfigManger::instance()->setChLinks(links);
        QVERIFY(resetChannels());
        std::unique_ptr<AllChnParaSetPanel> page;
        // In this variant the page is built on the reset values, so a control that misses the
        // later updates still shows them and fails.
        if (loadWhileShown)
            page = showPage();
        for (int c = 0; c < 16; ++c) {
            dm()->setChnVolume(c, volume(c), soundOn(c));
            dm()->setChnPhase(c, phase(c));
            dm()->setChnDelay(c, delayMs(c), false);
            device()->setSpeakerType(c, speaker(c), 0);
            device()->setEQParam(c, 31, hpfFreq(c), -3.0, 0.707107, hpfSlope(c), true);
            device()->setEQParam(c, 32, lpfFreq(c), -3.0, 0.707107, lpfSlope(c), true);
        }
        QVERIFY(settle());
        sim::Control::clearTranscript();
        // The reload brings the record in under the standing page. In the other variant the page
        // is built only now, and the rows have to fetch the values while they are bound.
        if (loadWhileShown)
            QVERIFY(reloadDevice(16));
        else
            page = showPage();
        QVERIFY(settle());
        QCOMPARE(parameterPackets(), 0); // showing the values wrote none of them back

        for (int n = 0; n < 8; ++n) {
            const ChnParaSetPanel *row = page->rows().at(n);
            for (int line = 0; line < 2; ++line) {
                const int c = 2 * n + line;
                auto name = [line](const char *field) { return QByteArray(line ? "s" : "f") + field; };
                const QString where = QString("pair %1, channel %2").arg(n).arg(c);
                QVERIFY2(qAbs(numberBox(child<SpinBoxAndSlider>(row, name("Vol")))->value() - volume(c)) < 1e-4,
                         qPrintable(where));
                QVERIFY2(child<ChSelButton>(row, name("SelBtn"))->enableState() == soundOn(c), qPrintable(where));
                QVERIFY2(child<ChnPhaseBtn>(row, name("PhaseBtn"))->isChecked() == (phase(c) != 0.0), qPrintable(where));
                QVERIFY2(child<QDoubleSpinBox>(row, name("HpfFreq"))->value() == hpfFreq(c), qPrintable(where));
                QVERIFY2(child<QDoubleSpinBox>(row, name("LpfFreq"))->value() == lpfFreq(c), qPrintable(where));
                QVERIFY2(slopeBox(row, line, 31)->currentIndex() == hpfSlope(c), qPrintable(where));
                QVERIFY2(slopeBox(row, line, 32)->currentIndex() == lpfSlope(c), qPrintable(where));
                QVERIFY2(child<ComboBox>(row, name("Speaker"))->currentIndex() == speakerOrder.indexOf(speaker(c)),
                         qPrintable(where));
                QVERIFY2(numberBox(child<SpinBoxAndSlider>(row, name("Delay")))->text()
                             == QString::number(delayMs(c), 'f', 2),
                         qPrintable(where));
                QVERIFY2(child<LinkSettingPanel>(row, name("Link"))->linkGroup() == group(c), qPrintable(where));
            }
        }
        // The page goes first, so the reset below does not run through its controls.
        page.reset();
        QVERIFY(resetChannels());
    }

    // The mute pass-on that no signal reaches: called without a sender it acts for the lower line
    // and so sets the upper channel, only while the pair is linked.
    void rowMutePassOn_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("on");
        QTest::newRow("linked, off") << true << false;
        QTest::newRow("unlinked, off") << false << false;
    }
    void rowMutePassOn()
    {
        QFETCH(bool, linked);
        QFETCH(bool, on);
        ConfigManger::instance()->setChLinks(noLinks());
        QVERIFY(resetChannels());
        ChnParaSetPanel row;
        row.setChannelPair(2);
        child<QPushButton>(&row, "linkBtn")->setChecked(linked);
        // The slot is called by name through the meta-object, which leaves sender() null. The call
        // returns false when no slot of that name and signature exists, hence the QVERIFY. Pair 2
        // holds channels 4 and 5, so the upper one is channel 4.
        QVERIFY(QMetaObject::invokeMethod(&row, "doChSelBtnClicked", Q_ARG(bool, on)));
        QVERIFY(settle());
        QCOMPARE(dm()->isChnEnabled(4), linked ? on : true);
        QCOMPARE(child<QWidget>(&row, "fSelBtn")->findChild<QToolButton *>()->isChecked(), linked ? on : true);
        QCOMPARE(dm()->isChnEnabled(5), true);
        // A channel edit sends volume and enable flag together, so passing on the mute has to
        // repeat the held -10 dB.
        QCOMPARE(dm()->chnVolume(4), -10.0);
        const Received wire = receivedChnParam(4);
        QCOMPARE(wire.channels(), linked ? QList<int>{4} : QList<int>{});
        // Switches channel 4 on again, which the linked row had turned off.
        dm()->setChnVolume(4, -10.0, true);
    }

    void rowRefusesPairOutsideRange_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("-1") << -1;
        QTest::newRow("8") << 8;
    }
    void rowRefusesPairOutsideRange()
    {
        QFETCH(int, n);
        ChnParaSetPanel row;
        // Pairs run from 0 to 7. A refused number must leave the earlier binding whole: pair 2 is
        // channels 2 x 2 = 4 on the upper and 5 on the lower line, and both are still read from
        // the controls.
        row.setChannelPair(2);
        row.setChannelPair(n);
        QCOMPARE(row.channelPair(), 2);
        QCOMPARE(child<SpinBoxAndSlider>(&row, "fVol")->chnId(), 4);
        QCOMPARE(child<SpinBoxAndSlider>(&row, "sDelay")->chnId(), 5);
    }

    void rowControls()
    {
        // No pair is bound at first. Frequency ranges and slope lists have to be there from
        // construction, while the speaker boxes are still empty at that point.
        ChnParaSetPanel row;
        for (const char *name : {"fHpfFreq", "sHpfFreq", "fLpfFreq", "sLpfFreq"}) {
            auto *box = child<QDoubleSpinBox>(&row, name);
            QCOMPARE(box->minimum(), 20.0);
            QCOMPARE(box->maximum(), 20000.0);
            QCOMPARE(box->decimals(), 0);
            QCOMPARE(box->suffix(), QString("Hz"));
        }
        for (int line = 0; line < 2; ++line) {
            for (int band : {31, 32}) {
                QCOMPARE(slopeBox(&row, line, band)->count(), 9);
                QCOMPARE(slopeBox(&row, line, band)->itemText(8), QString("48dB/oct"));
            }
        }
        QCOMPARE(row.findChildren<ComboBox *>("slope").size(), 4);
        // The speaker boxes are filled when the row gets its pair.
        QCOMPARE(child<ComboBox>(&row, "fSpeaker")->count(), 0);
        row.setChannelPair(0);
        QCOMPARE(child<ComboBox>(&row, "fSpeaker")->count(), 29);
        QCOMPARE(child<ComboBox>(&row, "sSpeaker")->itemText(23), QString("D Piller L"));
        QVERIFY(child<QPushButton>(&row, "linkBtn")->isCheckable());
        QVERIFY(!child<QWidget>(&row, "fClipe")->isEnabled());
        QVERIFY(child<QWidget>(&row, "fClipe")->isHidden());
    }

    // A delay change on a channel in no group goes nowhere; in a group it names the group.
    void rowDelayChangedOnlyInGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("no group") << -1;
        QTest::newRow("green") << 4;
    }
    void rowDelayChangedOnlyInGroup()
    {
        QFETCH(int, group);
        QVector<int> links = noLinks();
        links[7] = group;
        // Stored before the row is bound. Channel 7 is the lower line of pair 3, which is why the
        // edit below goes into "sDelay".
        ConfigManger::instance()->setChLinks(links);
        QVERIFY(resetChannels());
        ChnParaSetPanel row;
        row.setChannelPair(3);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QSignalSpy spy(&row, &ChnParaSetPanel::delayChanged);
        typeInto(numberBox(child<SpinBoxAndSlider>(&row, "sDelay")), "1.25");
        QVERIFY(settle());
        QCOMPARE(dm()->chnDelay(7), 1.25);
        if (group < 0) {
            QCOMPARE(spy.count(), 0);
            return;
        }
        // Four typed characters and Enter must give one signal, sent for the finished number and
        // not for each step of typing.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toInt(), 7);
        QCOMPARE(spy[0][1].toInt(), group);
        // The third argument is the change and not the new delay: 1.25 - 1.0 = 0.25 ms, as a
        // float.
        QVERIFY(qAbs(spy[0][2].toFloat() - 0.25f) < 1e-5f);
    }

    void rowGeometry_data()
    {
        // Again each size is cut on its own: 43 x 1.2 = 51.6 gives 51 and 18 x 0.8 = 14.4 gives
        // 14. The 11 pixel font gives 16 at 1.5, and 8 at 1.2 by 0.8, where the smaller ratio
        // counts.
        QTest::addColumn<double>("xr");
        QTest::addColumn<double>("yr");
        QTest::addColumn<QSize>("sel");
        QTest::addColumn<QSize>("vol");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("speaker");
        QTest::addColumn<QSize>("link");
        QTest::addColumn<QSize>("linkBtn");
        QTest::addColumn<int>("fontPixels");
        QTest::newRow("design") << 1.0 << 1.0 << QSize(43, 38) << QSize(150, 38) << QSize(50, 18) << QSize(70, 18)
                                << QSize(75, 38) << QSize(43, 80) << 11;
        QTest::newRow("1.5") << 1.5 << 1.5 << QSize(64, 57) << QSize(225, 57) << QSize(75, 27) << QSize(105, 27)
                             << QSize(112, 57) << QSize(64, 120) << 16;
        QTest::newRow("x 1.2, y 0.8") << 1.2 << 0.8 << QSize(51, 30) << QSize(180, 30) << QSize(60, 14)
                                      << QSize(84, 14) << QSize(90, 30) << QSize(51, 64) << 8;
    }
    void rowGeometry()
    {
        QFETCH(double, xr);
        QFETCH(double, yr);
        QFETCH(QSize, sel);
        QFETCH(QSize, vol);
        QFETCH(QSize, box);
        QFETCH(QSize, speaker);
        QFETCH(QSize, link);
        QFETCH(QSize, linkBtn);
        QFETCH(int, fontPixels);
        Ratios ratios(xr, yr);
        auto page = showPage();
        ChnParaSetPanel *row = page->rows().at(0);
        QCOMPARE(row->size(), QSize(int(827 * xr), int(78 * yr)));
        for (const char *p : {"f", "s"}) {
            auto name = [p](const char *n) { return QByteArray(p) + n; };
            QCOMPARE(child<QWidget>(row, name("SelBtn"))->size(), sel);
            QCOMPARE(child<QWidget>(row, name("PhaseBtn"))->size(), sel);
            QCOMPARE(child<QWidget>(row, name("Vol"))->size(), vol);
            QCOMPARE(child<QWidget>(row, name("Delay"))->size(), vol);
            for (const char *n : {"HpfFreq", "LpfFreq"})
                QCOMPARE(child<QWidget>(row, name(n))->size(), box);
            // The comparison yields 1 for the "s" controls and 0 for the "f" ones, which is the
            // grid line slopeBox() expects.
            QCOMPARE(slopeBox(row, *p == 's', 31)->size(), box);
            QCOMPARE(slopeBox(row, *p == 's', 32)->size(), box);
            QCOMPARE(child<QWidget>(row, name("Speaker"))->size(), speaker);
            QCOMPARE(child<QWidget>(row, name("Link"))->size(), link);
            QCOMPARE(child<QWidget>(row, name("PhaseBtn"))->font().pixelSize(), fontPixels);
            QCOMPARE(child<QWidget>(row, name("HpfFreq"))->font().pixelSize(), fontPixels);
        }
        QCOMPARE(child<QWidget>(row, "linkBtn")->size(), linkBtn);
        // The lower line lies below the upper one.
        QVERIFY(child<QWidget>(row, "sSelBtn")->y() > child<QWidget>(row, "fSelBtn")->geometry().bottom());

        // Each header column stands over its controls.
        const ChnParaSetTitle *title = page->title();
        const QList<QPair<const char *, const char *>> columns{
            {"ch", "fSelBtn"},   {"vol", "fVol"},       {"phase", "fPhaseBtn"}, {"link1", "linkBtn"},
            {"hpf", "fHpfFreq"}, {"lpf", "fLpfFreq"},
            {"speaker", "fSpeaker"}, {"delay", "fDelay"}, {"link2", "fLink"}};
        // Header and row have different parents, so their own x values cannot be compared; both
        // are mapped to the page first. The slope columns are checked separately because their
        // boxes share one object name and are found by grid place.
        for (const auto &c : columns) {
            const QWidget *head = child<QWidget>(title, c.first);
            const QWidget *cell = child<QWidget>(row, c.second);
            QCOMPARE(head->mapTo(page.get(), QPoint(0, 0)).x(), cell->mapTo(page.get(), QPoint(0, 0)).x());
            QCOMPARE(head->width(), cell->width());
        }
        for (const auto &c : {qMakePair(QByteArray("hSlope"), 31), qMakePair(QByteArray("lSlope"), 32)})
            QCOMPARE(child<QWidget>(title, c.first)->mapTo(page.get(), QPoint(0, 0)).x(),
                     slopeBox(row, 0, c.second)->mapTo(page.get(), QPoint(0, 0)).x());
    }

    // Refreshes show the model and write nothing: a record load sends no parameter, and a delay
    // shown in whole centimetres keeps its exact value in the amplifier.
    void recordLoadSendsNothing_data()
    {
        // The boxes show whole cm and inches: 1 ms is 34 cm or 13.386 inches, shown as 13, and
        // 0.51 ms is 17.34 cm, shown as 17. Writing a shown 17 back would store 0.5 ms, which the
        // margin of 1e-6 in the test would catch.
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("ms");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ms") << 0 << 1.0 << "1.00";
        QTest::newRow("cm, 1 ms") << 1 << 1.0 << "34";
        QTest::newRow("cm, between whole cm") << 1 << 0.51 << "17";
        QTest::newRow("inch") << 2 << 1.0 << "13";
    }
    void recordLoadSendsNothing()
    {
        QFETCH(int, unit);
        QFETCH(double, ms);
        QFETCH(QString, shown);
        ConfigManger::instance()->setChLinks(noLinks());
        QVERIFY(resetChannels(ms));
        auto page = showPage();
        // Calls the header's handler directly, without a choice in the box. It runs after the page
        // is shown and before the reload, so the loaded delays have to be displayed in the chosen
        // unit.
        ChnParaSetTitle::doComboBoxActivated(unit);
        QVERIFY(reloadDevice(16));
        QCOMPARE(parameterPackets(), 0);
        for (int chn = 0; chn < 16; ++chn)
            QVERIFY(qAbs(dm()->chnDelay(chn) - ms) < 1e-6);
        QCOMPARE(numberBox(child<SpinBoxAndSlider>(page->rows().at(2), "sDelay"))->text(), shown);
        QCOMPARE(numberBox(child<SpinBoxAndSlider>(page->rows().at(0), "fVol"))->text(), QString("-10.0"));
        QVERIFY(child<ChnPhaseBtn>(page->rows().at(0), "sPhaseBtn")->isChecked());
        QCOMPARE(child<QDoubleSpinBox>(page->rows().at(0), "fLpfFreq")->value(), 8000.0);
        QCOMPARE(slopeBox(page->rows().at(0), 0, 32)->currentText(), QString("12dB/oct"));
    }

    // After resetting all outputs every control shows the reset values, delays 0 in any unit.
    void allResetShown_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("delay");
        QTest::newRow("ms") << 0 << "0.00";
        QTest::newRow("cm") << 1 << "0";
    }
    void allResetShown()
    {
        QFETCH(int, unit);
        QFETCH(QString, delay);
        ConfigManger::instance()->setChLinks(noLinks());
        // Starts at 2 ms and at -10 and -5 dB, so the zeros expected for delay and volume cannot
        // be left over from before the reset.
        QVERIFY(resetChannels(2.0));
        auto page = showPage();
        ChnParaSetTitle::doComboBoxActivated(unit);
        // The page stays open during the reset, so its controls have to follow the model without
        // being built again.
        dm()->resetAllOutputs();
        QVERIFY(settle());
        for (ChnParaSetPanel *row : page->rows()) {
            for (const char *p : {"f", "s"}) {
                auto name = [p](const char *n) { return QByteArray(p) + n; };
                QCOMPARE(numberBox(child<SpinBoxAndSlider>(row, name("Delay")))->text(), delay);
                QCOMPARE(numberBox(child<SpinBoxAndSlider>(row, name("Vol")))->value(), 0.0);
                QVERIFY(!child<ChnPhaseBtn>(row, name("PhaseBtn"))->isChecked());
                QCOMPARE(child<ComboBox>(row, name("Speaker"))->currentText(), QString("NULL"));
            }
        }
    }

    // A speaker type outside the list leaves the box without a current item.
    void unknownSpeakerTypeShowsNothing()
    {
        ConfigManger::instance()->setChLinks(noLinks());
        QVERIFY(resetChannels());
        device()->setSpeakerType(1, 99, 0);
        QVERIFY(settle());
        ChnParaSetPanel row;
        row.setChannelPair(0);
        QCOMPARE(child<ComboBox>(&row, "sSpeaker")->currentIndex(), -1);
        // The lookup gives 29, one past the last position. A combo box takes an index outside its
        // list as no item, which is the -1 checked above.
        QCOMPARE(row.speakerIndex(99), 29);
        // Puts a listed type back, so that channel 1 does not keep the unknown one.
        device()->setSpeakerType(1, 0, 0);
    }

    void speakerNamesFollowLanguage()
    {
        ConfigManger::instance()->setChLinks(noLinks());
        QVERIFY(resetChannels());
        // Types 25 and 17 sit at list positions 23 and 25. Position and type differ for both, so a
        // refresh that mixed them up would show another name.
        device()->setSpeakerType(0, 25, 0);
        device()->setSpeakerType(1, 17, 0);
        QVERIFY(settle());
        sim::Control::clearTranscript();
        auto page = showPage();
        ChnParaSetPanel *row = page->rows().at(0);
        QCOMPARE(child<ComboBox>(row, "sSpeaker")->currentIndex(), 25);
        QTranslator translator;
        QVERIFY(translator.load(":/Resource/language/Chinese.qm"));
        QCoreApplication::installTranslator(&translator);
        // Waits for the language event to arrive. The texts change in place, and the current
        // positions 23 and 25 have to survive it.
        QTRY_COMPARE(child<ComboBox>(row, "fSpeaker")->currentText(), QString::fromUtf8("左D柱"));
        QCOMPARE(child<ComboBox>(row, "fSpeaker")->currentIndex(), 23);
        QCOMPARE(child<ComboBox>(row, "sSpeaker")->currentText(), QString::fromUtf8("超低音1"));
        QCOMPARE(child<ComboBox>(row, "sSpeaker")->currentIndex(), 25);
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(child<ComboBox>(row, "fSpeaker")->currentText(), QString("D Piller L"));
        // Putting new texts into the boxes must not count as a choice by the user, which would
        // send a speaker type.
        QCOMPARE(parameterPackets(), 0);
    }

    // ---- the page ----

    // Channels 1, 4 and 9 in the yellow group; the user edits channel 4's delay.
    void delaySpread_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QList<double>>("startMs"); // channels 1, 4, 9
        QTest::addColumn<QString>("typed");          // on channel 4
        QTest::addColumn<QList<double>>("endMs");
        QTest::addColumn<QList<int>>("resent");

        using D = QList<double>;
        QTest::newRow("+0.5 ms") << 0 << D{1, 1, 1} << "1.5" << D{1.5, 1.5, 1.5} << QList<int>{1, 4, 9};
        // At 34 cm per ms, 1 ms is shown as 34; typing 51 is a change of 17 cm or 0.5 ms.
        QTest::newRow("+17 cm") << 1 << D{1, 1, 1} << "51" << D{1.5, 1.5, 1.5} << QList<int>{1, 4, 9};
        // 26 inch is 1.94235 ms: a change of 12.614 inch, 0.94235 ms, on every member.
        QTest::newRow("+12.614 inch") << 2 << D{1, 1, 2} << "26" << D{1 + 12.614 / 13.386, 26 / 13.386, 2 + 12.614 / 13.386}
                                      << QList<int>{1, 4, 9};
        // Channel 9 is at the limit already, so adding 0.5 ms leaves it at 10. Its value does not
        // change and no packet goes out, which is why it is missing from the resent list.
        QTest::newRow("member at 10 ms stays") << 0 << D{1, 1, 10} << "1.5" << D{1.5, 1.5, 10} << QList<int>{1, 4};
        // The source drops from 1 to 0.5 ms, a change of -0.5. Channel 1 would come to 0.2 - 0.5 =
        // -0.3 and is held at 0, while channel 9 follows in full.
        QTest::newRow("member stops at 0") << 0 << D{0.2, 1, 1} << "0.5" << D{0, 0.5, 0.5} << QList<int>{1, 4, 9};
        // The change is 35 / 34 - 1 = 1 / 34 ms, and it is added to the exact 0.51 ms of channel
        // 1, not to the 17 cm its box shows.
        QTest::newRow("cm from an unrounded member") << 1 << D{0.51, 1, 1} << "35" << D{0.51 + 1 / 34.0, 35 / 34.0, 1 + 1 / 34.0}
                                                     << QList<int>{1, 4, 9};
    }
    void delaySpread()
    {
        QFETCH(int, unit);
        QFETCH(QList<double>, startMs);
        QFETCH(QString, typed);
        QFETCH(QList<double>, endMs);
        QFETCH(QList<int>, resent);

        QVector<int> links = noLinks();
        links[1] = links[4] = links[9] = 2;
        links[6] = 3; // another group keeps still
        ConfigManger::instance()->setChLinks(links);
        QVERIFY(resetChannels());
        const QList<int> members{1, 4, 9};
        for (int i = 0; i < 3; ++i)
            dm()->setChnDelay(members[i], startMs[i], false);
        QVERIFY(settle());
        auto page = showPage();
        ChnParaSetTitle::doComboBoxActivated(unit);
        // Cleared after the start delays and the unit switch, so the channels seen on the wire are
        // those the typed delay moved.
        sim::Control::clearTranscript();

        typeInto(numberBox(child<SpinBoxAndSlider>(page->rows().at(2), "fDelay")), typed);
        QVERIFY(settle());

        for (int chn = 0; chn < 16; ++chn) {
            const int at = members.indexOf(chn);
            const double expected = at >= 0 ? endMs[at] : 1.0;
            QVERIFY2(qAbs(dm()->chnDelay(chn) - expected) < 1e-5,
                     qPrintable(QString("channel %1 at %2 ms, expected %3").arg(chn).arg(dm()->chnDelay(chn)).arg(expected)));
        }
        // Word 2 of a channel edit is the delay. The channel list proves that nobody outside the
        // group was written to, and onlyValue() that no member passed through an intermediate
        // delay.
        const Received wire = receivedChnParam(2);
        QCOMPARE(wire.channels(), resent);
        for (int chn : resent)
            QVERIFY(wire.onlyValue(chn, endMs[members.indexOf(chn)]));
    }

    // Changes back and forth in whole centimetres or inches bring every member back to its own
    // delay: nothing is rounded to what the boxes show.
    void delaySpreadDoesNotDrift_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("up");
        QTest::addColumn<QString>("down");
        QTest::newRow("cm") << 1 << "35" << "34";
        QTest::newRow("inch") << 2 << "14" << "13";
    }
    void delaySpreadDoesNotDrift()
    {
        QFETCH(int, unit);
        QFETCH(QString, up);
        QFETCH(QString, down);
        QVector<int> links = noLinks();
        links[1] = links[4] = links[9] = 2;
        ConfigManger::instance()->setChLinks(links);
        QVERIFY(resetChannels());
        dm()->setChnDelay(1, 0.51, false);
        dm()->setChnDelay(9, 0.25, false);
        QVERIFY(settle());
        auto page = showPage();
        ChnParaSetTitle::doComboBoxActivated(unit);
        QDoubleSpinBox *box = numberBox(child<SpinBoxAndSlider>(page->rows().at(2), "fDelay"));
        // Ten rounds make an error that repeats in each one add up until it exceeds the margin
        // below.
        for (int i = 0; i < 10; ++i) {
            typeInto(box, up);
            typeInto(box, down);
        }
        QVERIFY(settle());
        // Every member moved by exactly what the source moved, from its own delay.
        const double moved = dm()->chnDelay(4) - 1.0;
        // In cm the source returns to 34 / 34 = 1 ms, so `moved` is 0. In inches it ends at 13 /
        // 13.386, about 0.9712 ms, because it began at 13.386 and not at 13. The members therefore
        // have to end about 0.0288 ms below their start, and comparing with the start value itself
        // would be wrong.
        QVERIFY(qAbs(dm()->chnDelay(1) - (0.51 + moved)) < 1e-4);
        QVERIFY(qAbs(dm()->chnDelay(9) - (0.25 + moved)) < 1e-4);
    }

    // A group of three or more, on both lines of a row and on the last row: whichever member the
    // user edits, every other member moves by the same change and channels outside stay.
    void delaySpreadReachesEveryMember_data()
    {
        QTest::addColumn<QList<int>>("members");
        QTest::addColumn<int>("source");
        using L = QList<int>;
        for (int source : {0, 7, 14, 15})
            QTest::addRow("0, 7, 14, 15 from %d", source) << L{0, 7, 14, 15} << source;
        for (int source : {2, 3, 11})
            QTest::addRow("2, 3, 11 from %d", source) << L{2, 3, 11} << source;
        QTest::newRow("odd channels from 1") << L{1, 3, 5, 7, 9, 11, 13, 15} << 1;
    }
    void delaySpreadReachesEveryMember()
    {
        QFETCH(QList<int>, members);
        QFETCH(int, source);
        QVector<int> links = noLinks();
        for (int chn : members)
            links[chn] = 4;
        ConfigManger::instance()->setChLinks(links);
        QVERIFY(resetChannels());
        auto page = showPage();
        sim::Control::clearTranscript();

        // Even channels are on the upper line and odd ones on the lower, and the row is the
        // channel divided by two: channel 15 is "sDelay" in row 7.
        const char *line = source % 2 ? "sDelay" : "fDelay";
        typeInto(numberBox(child<SpinBoxAndSlider>(page->rows().at(source / 2), line)), "1.75");
        QVERIFY(settle());

        for (int chn = 0; chn < 16; ++chn) {
            const double expected = members.contains(chn) ? 1.75 : 1.0;
            QVERIFY2(qAbs(dm()->chnDelay(chn) - expected) < 1e-5,
                     qPrintable(QString("channel %1 at %2 ms, expected %3").arg(chn).arg(dm()->chnDelay(chn)).arg(expected)));
            // The boxes are read as well as the model, so a member that moved without its row
            // being refreshed is noticed too.
            const QString shown = numberBox(child<SpinBoxAndSlider>(page->rows().at(chn / 2), chn % 2 ? "sDelay" : "fDelay"))->text();
            QCOMPARE(shown, QString::number(expected, 'f', 2));
        }
        const Received wire = receivedChnParam(2);
        // The wire list comes out ascending, so `members` has to be written in ascending order in
        // the table.
        QCOMPARE(wire.channels(), members);
        // A single value per member shows that moving a member does not start another spread from
        // there, which would add the change once more.
        for (int chn : members)
            QVERIFY2(wire.onlyValue(chn, 1.75), qPrintable(QString("channel %1").arg(chn)));
    }

    // Channel 3 leaves the blue group: stored at once, and its delay no longer moves channel 5.
    void clearedGroup()
    {
        QVector<int> links = noLinks();
        links[3] = links[5] = 3;
        ConfigManger::instance()->setChLinks(links);
        QVERIFY(resetChannels());
        auto page = showPage();
        auto *panel = child<LinkSettingPanel>(page->rows().at(1), "sLink");
        QCOMPARE(panel->linkGroup(), 3);
        // Button 1 is blue and checked, so the click clears the group.
        QTest::mouseClick(pilotButtons(*panel)[1], Qt::LeftButton);
        // A second settings object reads the stored value. QSettings objects for the same location
        // share their data within a process, so the change is visible at once, without waiting for
        // it to reach the disk.
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("orvk"), QStringLiteral("tamx"));
        QCOMPARE(raw.value("chLink3").toInt(), -1);
        // The page's link manager has to drop channel 3 too, because it is the one asked for a
        // group's members; channel 5 stays there alone.
        QCOMPARE(page->linkManger()->groupChnIds(3), QList<int>{5});

        sim::Control::clearTranscript();
        typeInto(numberBox(child<SpinBoxAndSlider>(page->rows().at(1), "sDelay")), "2");
        QVERIFY(settle());
        QCOMPARE(dm()->chnDelay(3), 2.0);
        QCOMPARE(dm()->chnDelay(5), 1.0);
        QCOMPARE(receivedChnParam(2).channels(), QList<int>{3});
    }

    // Binding the rows shows the stored groups without storing them again.
    void pageShowsStoredGroups()
    {
        // The three channels lie on different rows and on both lines: 0 is the upper line of row
        // 0, 7 the lower line of row 3, and 15 the lower line of row 7. Channel 2, with no group,
        // is the counter-check.
        QVector<int> links = noLinks();
        links[0] = 2;
        links[7] = 4;
        links[15] = 3;
        ConfigManger::instance()->setChLinks(links);
        auto page = showPage();
        QCOMPARE(child<LinkSettingPanel>(page->rows().at(0), "fLink")->linkGroup(), 2);
        QCOMPARE(child<LinkSettingPanel>(page->rows().at(3), "sLink")->linkGroup(), 4);
        QCOMPARE(child<LinkSettingPanel>(page->rows().at(7), "sLink")->linkGroup(), 3);
        QCOMPARE(child<LinkSettingPanel>(page->rows().at(1), "fLink")->linkGroup(), -1);
        QCOMPARE(ConfigManger::instance()->chLinks(), links);
        QCOMPARE(page->linkManger()->groupChnIds(2), QList<int>{0});
    }

    // Up to 8 outputs the height is 360 times the ratio; beyond that it is 42 per output plus 25,
    // scaled. 13 outputs give 546 + 25 = 571 with six rows, since the odd output gets no row of
    // its own. A report of 20 is treated as 16.
    void rowsFollowOutputCount_data()
    {
        QTest::addColumn<int>("outputs");
        QTest::addColumn<double>("yr");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        QTest::newRow("8") << 8 << 1.0 << 4 << 360;
        QTest::newRow("12") << 12 << 1.0 << 6 << 529;
        QTest::newRow("12 at 1.5") << 12 << 1.5 << 6 << 793;
        QTest::newRow("odd 13") << 13 << 1.0 << 6 << 571;
        QTest::newRow("16") << 16 << 1.0 << 8 << 697;
        QTest::newRow("20 reported") << 20 << 1.0 << 8 << 697;
    }
    void rowsFollowOutputCount()
    {
        QFETCH(int, outputs);
        QFETCH(double, yr);
        QFETCH(int, rows);
        QFETCH(int, height);
        Ratios ratios(yr, yr);
        auto page = showPage();
        // The output count arrives while the page is open, so the page has to hide rows and change
        // its height by itself.
        QVERIFY(reloadDevice(outputs));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(page->rows().at(i)->isVisibleTo(page.get()), i < rows);
        QCOMPARE(page->height(), height);
        QCOMPARE(page->width(), int(827 * yr));
        QCOMPARE(page->rows().at(0)->height(), int(78 * yr));
        // Goes back to 16 outputs, because the count stays with the device, and checks that the
        // hidden last row returns.
        QVERIFY(reloadDevice(16));
        QCOMPARE(page->rows().at(7)->isVisibleTo(page.get()), true);
    }

    // The amplifier-information word has no visible effect on the rows and sends nothing.
    void dspInfoChangesNothing()
    {
        ConfigManger::instance()->setChLinks(noLinks());
        QVERIFY(resetChannels());
        auto page = showPage();
        const QImage before = page->grab().toImage();
        // The signal is raised by hand, so the test sees the page's reaction to it and no other
        // update. The event round that follows lets delayed repaints happen before the second
        // picture.
        emit device()->dspInfoUpdate();
        QCoreApplication::processEvents();
        // Comparing the pictures pixel by pixel covers the look of all controls at once, without
        // naming them.
        QCOMPARE(page->grab().toImage(), before);
        QVERIFY(settle());
        QCOMPARE(hostPackets(), 0);
    }

    // The unit switch re-shows every delay in the new unit; the amplifier keeps milliseconds.
    void unitSwitchShowsDelays()
    {
        ConfigManger::instance()->setChLinks(noLinks());
        QVERIFY(resetChannels(1.0));
        auto page = showPage();
        ComboBox *box = child<ComboBox>(page->title(), "delayCom");
        QDoubleSpinBox *delay = numberBox(child<SpinBoxAndSlider>(page->rows().at(0), "fDelay"));
        QCOMPARE(delay->text(), QString("1.00"));
        // Inches, cm and ms are chosen in turn: 13.386 is shown as 13, then 34, then 1.00 again.
        // Had the shown 13 been taken over as the delay, the last text would be 0.97, so each text
        // has to be computed from the stored milliseconds.
        choose(box, 2);
        QCOMPARE(delay->text(), QString("13"));
        choose(box, 1);
        QCOMPARE(delay->text(), QString("34"));
        choose(box, 0);
        QCOMPARE(delay->text(), QString("1.00"));
        QVERIFY(settle());
        QCOMPARE(parameterPackets(), 0);
        QCOMPARE(dm()->chnDelay(0), 1.0);
    }
};

DSP_TEST_MAIN(TstChPage)
#include "tst_chpage.moc"

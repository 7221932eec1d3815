/*
 * Checks a mixer's input header and mix cell as live widgets, driven by a data model on top of a
 * simulated amplifier. Tests change the source through the model or the input facts through the
 * simulator, let the event traffic settle, then read the child label, button and slider directly.
 * User actions go through clicks and key presses, so signal spies can tell them from calls to the
 * setters, which must stay silent. The model is the state shared between tests: it is replaced
 * before each one and put back to source 0 afterwards.
 */
#include "testmain.h"

#include "baseslider.h"
#include "datamanager.h"
#include "inputchwidget.h"
#include "inputmixwidget.h"
#include "modelfixture.h"
#include "mpushbutton.h"
#include "msgbox.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTranslator>

#include <memory>

using namespace modeltest;

namespace {

// findChild matches by type and object name and returns null otherwise, so these strings must stay
// equal to the object names the widgets give their children.
BaseSlider *sliderOf(QWidget *cell) { return cell->findChild<BaseSlider *>(QStringLiteral("slider")); }
MPushButton *buttonOf(InputMixWidget *cell) { return cell->findChild<MPushButton *>(QStringLiteral("pushButton")); }
MPushButton *buttonOf(InputChWidget *header) { return header->findChild<MPushButton *>(QStringLiteral("enableBtn")); }
QLabel *labelOf(InputChWidget *header) { return header->findChild<QLabel *>(QStringLiteral("label")); }

// Sizes the widget before showing it, so that its first visible layout is already computed for the
// requested size. The caller owns the result and must check it for null.
template <typename W>
std::unique_ptr<W> shown(QSize size)
{
    auto w = std::make_unique<W>();
    w->resize(size);
    w->show();
    // QVERIFY cannot be used here because it returns without a value; null carries the failure to
    // the caller's own QVERIFY.
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

// Allows 10 steps per channel, so (245, 245, 245) still passes as white and (244, 255, 255) does
// not. Alpha is not compared.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 10 && qAbs(a.green() - b.green()) <= 10 && qAbs(a.blue() - b.blue()) <= 10;
}

} // namespace

class TstMixerCells : public QObject
{
    Q_OBJECT
    DataManager *model = nullptr;

    // A failed check in here is recorded but returns from this helper alone; the calling test goes
    // on with its next line.
    void setSource(int mode)
    {
        model->setSourceMode(mode);
        QVERIFY(settle());
        QCOMPARE(model->sourceMode(), mode);
    }

    // The amplifier reports these input facts; the device information is read again.
    void setInputs(int lowInputs, int features)
    {
        // Both bytes must be in the simulator before reloadDevice() runs, since that is the step
        // that makes the model side see them.
        sim::Control::setDevInfoByte(sim::devinfo::LowInputs, uint8_t(lowInputs));
        sim::Control::setDevInfoByte(sim::devinfo::Features, uint8_t(features));
        QVERIFY(reloadDevice(16));
    }

private slots:
    void initTestCase() { QVERIFY(startDevice(this)); }

    // The transcript is cleared last, after settling, so that traffic from building the model is
    // not left in it.
    void init()
    {
        model = freshModel(this);
        QVERIFY(settle());
        sim::Control::clearTranscript();
    }

    // Qt Test runs this after a failed test too, so neither a changed source nor an open message
    // box reaches the next one.
    void cleanup()
    {
        setSource(0);
        MsgBox::closeMessage();
    }

    // ---- InputChWidget ----

    void labels_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("inChn");
        QTest::addColumn<int>("lowInputs");
        QTest::addColumn<bool>("dsd");
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("label");
        // inChn counts from zero while the label counts from one: channel 15 reads HIGH-IN16.
        QTest::newRow("high 0") << 0 << 0 << 6 << true << true << "HIGH-IN1";
        QTest::newRow("high 15") << 0 << 15 << 6 << true << true << "HIGH-IN16";
        // Source 1 changes its wording with the number of low inputs: two give AUX left/right, six
        // give a numbered LOW-IN. For the paired names an even channel is left and an odd one
        // right, so 4 is LCH and 5 is RCH.
        QTest::newRow("aux even") << 1 << 4 << 2 << false << false << "AUX LCH";
        QTest::newRow("aux odd") << 1 << 5 << 2 << false << false << "AUX RCH";
        QTest::newRow("low six") << 1 << 5 << 6 << false << false << "LOW-IN6";
        // Zero low inputs take the numbered form as well, not the AUX one.
        QTest::newRow("low none") << 1 << 0 << 0 << false << false << "LOW-IN1";
        QTest::newRow("bt") << 2 << 1 << 6 << false << false << "BT RCH";
        QTest::newRow("spdif") << 3 << 2 << 6 << false << false << "SPD LCH";
        // With both flags set, DSD takes precedence over USB; the USB label needs dsd to be false.
        QTest::newRow("dsd") << 4 << 3 << 6 << true << true << "DSD RCH";
        QTest::newRow("usb") << 4 << 0 << 6 << false << true << "USB LCH";
        // From here on the rows have no label to offer and expect an empty string, including modes
        // outside the known range.
        QTest::newRow("mode 4 without either") << 4 << 0 << 6 << false << false << "";
        QTest::newRow("otg") << 5 << 0 << 6 << true << true << "";
        QTest::newRow("unknown mode") << 9 << 0 << 6 << true << true << "";
        QTest::newRow("negative mode") << -1 << 0 << 6 << true << true << "";
    }
    void labels()
    {
        QFETCH(int, mode);
        QFETCH(int, inChn);
        QFETCH(int, lowInputs);
        QFETCH(bool, dsd);
        QFETCH(bool, usb);
        QFETCH(QString, label);
        QCOMPARE(InputChWidget::sourceLabel(mode, inChn, lowInputs, dsd, usb), label);
    }

    // The header reads the source from the model and the inputs from the device, and follows a
    // source change at once.
    void headerFollowsSource_data()
    {
        QTest::addColumn<int>("lowInputs");
        QTest::addColumn<int>("features");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("inChn");
        QTest::addColumn<QString>("label");
        // 0x3f has both the 0x10 and the 0x20 bit set; the last two rows set one of them alone to
        // get the DSD or the USB label in source 4.
        QTest::newRow("high") << 6 << 0x3f << 0 << 2 << "HIGH-IN3";
        QTest::newRow("two low inputs") << 2 << 0x3f << 1 << 5 << "AUX RCH";
        QTest::newRow("six low inputs") << 6 << 0x3f << 1 << 5 << "LOW-IN6";
        QTest::newRow("dsd") << 6 << 0x10 << 4 << 0 << "DSD LCH";
        QTest::newRow("usb") << 6 << 0x20 << 4 << 1 << "USB RCH";
    }
    void headerFollowsSource()
    {
        QFETCH(int, lowInputs);
        QFETCH(int, features);
        QFETCH(int, mode);
        QFETCH(int, inChn);
        QFETCH(QString, label);
        setInputs(lowInputs, features);
        auto header = shown<InputChWidget>(QSize(111, 67));
        QVERIFY(header);
        QCOMPARE(labelOf(header.get())->text(), QStringLiteral("INPUT CH"));
        header->setInChn(inChn);
        QCOMPARE(header->inChn(), inChn);
        // Setting the channel alone gives a provisional text. In the "high" row it is HIGH CH3
        // here and becomes HIGH-IN3 after setSource(0).
        QCOMPARE(labelOf(header.get())->text(), "HIGH CH" + QString::number(inChn + 1));
        setSource(mode);
        QCOMPARE(labelOf(header.get())->text(), label);
        // Reloading the language must rebuild the text from the current source and channel, not
        // fall back to INPUT CH.
        header->loadLanguage();
        QCOMPARE(labelOf(header.get())->text(), label);
    }

    void headerButton()
    {
        auto header = shown<InputChWidget>(QSize(111, 67));
        QVERIFY(header);
        MPushButton *btn = buttonOf(header.get());
        QVERIFY(btn->isHidden());
        QVERIFY(btn->isCheckable());
        QCOMPARE(btn->text(), QStringLiteral("OFF"));
        QSignalSpy changed(header.get(), &InputChWidget::enableChanged);
        // The spy is already connected, so the zero count below proves that setting the state from
        // code emits nothing.
        header->setEnableState(true);
        QCOMPARE(btn->text(), QStringLiteral("ON"));
        QVERIFY(btn->isChecked());
        QCOMPARE(changed.count(), 0);
        // click() is used because the button is hidden and has no place on screen for a mouse
        // event. It toggles ON to OFF, and the signal carries the new state.
        btn->click();
        QCOMPARE(btn->text(), QStringLiteral("OFF"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), false);
    }

    void headerLayout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("label");
        QTest::addColumn<QSize>("button");
        // 0.8 x 111 = 88.8, 0.3 x 67 = 20.1; 0.5 x 111 = 55.5, 0.25 x 67 = 16.75.
        QTest::newRow("design") << QSize(111, 67) << QSize(88, 20) << QSize(55, 16);
        // Fractions are cut off, not rounded: 0.8 x 166 = 132.8 gives 132, while 0.3 x 100, 0.5 x
        // 166 and 0.25 x 100 come out whole.
        QTest::newRow("1.5") << QSize(166, 100) << QSize(132, 30) << QSize(83, 25);
    }
    void headerLayout()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, label);
        QFETCH(QSize, button);
        auto header = shown<InputChWidget>(size);
        QVERIFY(header);
        QCOMPARE(labelOf(header.get())->size(), label);
        // A layout gives no geometry to a hidden widget, so the button's scaling is read from its
        // minimum size.
        QCOMPARE(buttonOf(header.get())->minimumSize(), button);
        QCOMPARE(labelOf(header.get())->alignment(), Qt::AlignCenter);
    }

    // ---- InputMixWidget ----

    void newCell()
    {
        auto cell = shown<InputMixWidget>(QSize(228, 140));
        QVERIFY(cell);
        MPushButton *btn = buttonOf(cell.get());
        QCOMPARE(btn->text(), QStringLiteral("OFF"));
        QVERIFY(btn->isCheckable());
        QVERIFY(!btn->isChecked());
        QVERIFY(!cell->enableState());
        // Still enabled until the view sets the state.
        QVERIFY(sliderOf(cell.get())->isEnabled());
        QCOMPARE(sliderOf(cell.get())->minimum(), 0);
        QCOMPARE(sliderOf(cell.get())->maximum(), 100);
        cell->setChn(3, 7);
        QCOMPARE(cell->inChn(), 3);
        QCOMPARE(cell->outChn(), 7);
    }

    // What a new cell returns to in each source, OTG included.
    void startLevels_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("level");
        QTest::newRow("high") << 0 << 100;
        QTest::newRow("low") << 1 << 100;
        QTest::newRow("bt") << 2 << 63;
        QTest::newRow("spdif") << 3 << 63;
        QTest::newRow("dsd/usb") << 4 << 63;
        QTest::newRow("otg") << 5 << 63;
    }
    // The cell is built before the source changes, so sourceLevel() has to follow the switch
    // rather than keep the level of the source it started with.
    void startLevels()
    {
        QFETCH(int, mode);
        QFETCH(int, level);
        InputMixWidget cell;
        setSource(mode);
        QCOMPARE(cell.sourceLevel(), level);
    }

    // A user's slider move stores the level of the current source only.
    void levelPerSource_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("levels"); // sources 0..5 afterwards
        // One key press lowers the level by one at the index of the active source: 63 becomes 62
        // at index 2, and the other five keep their start levels.
        QTest::newRow("bt") << 2 << QList<int>{100, 100, 62, 63, 63, 63};
        QTest::newRow("high") << 0 << QList<int>{99, 100, 63, 63, 63, 63};
        QTest::newRow("otg") << 5 << QList<int>{100, 100, 63, 63, 63, 62};
    }
    void levelPerSource()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, levels);
        auto cell = shown<InputMixWidget>(QSize(228, 140));
        QVERIFY(cell);
        setSource(mode);
        // Puts the slider on the stored level first, so that the single step left lands one below
        // it.
        cell->setSliderValue(cell->sourceLevel());
        QSignalSpy changed(cell.get(), &InputMixWidget::sliderChanged);
        sliderOf(cell.get())->setFocus();
        QTest::keyClick(sliderOf(cell.get()), Qt::Key_Left);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), levels.at(mode));
        QCOMPARE(cell->sliderValue(), levels.at(mode));
        // Walks through all six sources, since a level can be read only while its source is
        // current.
        for (int m = 0; m < 6; ++m) {
            setSource(m);
            QCOMPARE(cell->sourceLevel(), levels.at(m));
        }
    }

    // Source 3 keeps its 20 while source 4 is written. The 250 given to source 4 is limited to
    // 100, the top of the slider's range.
    void setSourceLevelStoresCurrentOnly()
    {
        InputMixWidget cell;
        setSource(3);
        cell.setSourceLevel(20);
        QCOMPARE(cell.sourceLevel(), 20);
        setSource(4);
        QCOMPARE(cell.sourceLevel(), 63);
        cell.setSourceLevel(250);
        QCOMPARE(cell.sourceLevel(), 100);
        setSource(3);
        QCOMPARE(cell.sourceLevel(), 20);
    }

    // Values outside 0 to 100 are limited to the nearer end, and switching the cell off also
    // disables its slider. Both spies are connected first and read last, so their zero counts
    // cover every setter call in between.
    void setters()
    {
        auto cell = shown<InputMixWidget>(QSize(228, 140));
        QVERIFY(cell);
        QSignalSpy levels(cell.get(), &InputMixWidget::sliderChanged);
        QSignalSpy enables(cell.get(), &InputMixWidget::enableChanged);
        cell->setSliderValue(150);
        QCOMPARE(cell->sliderValue(), 100);
        cell->setSliderValue(-5);
        QCOMPARE(cell->sliderValue(), 0);
        cell->setEnableState(true);
        QVERIFY(cell->enableState());
        QVERIFY(sliderOf(cell.get())->isEnabled());
        QCOMPARE(buttonOf(cell.get())->text(), QStringLiteral("ON"));
        cell->setEnableState(false);
        QVERIFY(!sliderOf(cell.get())->isEnabled());
        QCOMPARE(buttonOf(cell.get())->text(), QStringLiteral("OFF"));
        QCOMPARE(levels.count(), 0);
        QCOMPARE(enables.count(), 0);
    }

    // Switched off and on again, a cell returns to its level, as its views drive it.
    void onOffRestoresLevel()
    {
        auto cell = shown<InputMixWidget>(QSize(228, 140));
        QVERIFY(cell);
        InputMixWidget *c = cell.get();
        setSource(2);
        // Stands in for a view: the cell reports the switch, and the handler moves the level. It
        // captures the raw pointer, and passing the cell as context ends the connection along with
        // it.
        connect(c, &InputMixWidget::enableChanged, c, [c](bool en) {
            if (!en) {
                // The level must be stored before the slider is zeroed, or 0 would be what comes
                // back. Here 80 is saved for source 2, the slider drops to 0, and the next click
                // restores 80.
                c->setSourceLevel(c->sliderValue());
                c->setSliderValue(0);
            } else {
                c->setSliderValue(c->sourceLevel());
            }
        });
        // Emits no enableChanged, so the handler does not run and the 80 set next is the level the
        // first click saves.
        c->setEnableState(true);
        c->setSliderValue(80);
        QSignalSpy enables(c, &InputMixWidget::enableChanged);
        MPushButton *btn = buttonOf(c);
        QTest::mouseClick(btn, Qt::LeftButton);
        QCOMPARE(enables.count(), 1);
        QCOMPARE(enables.at(0).at(0).toBool(), false);
        QCOMPARE(btn->text(), QStringLiteral("OFF"));
        QVERIFY(!sliderOf(c)->isEnabled());
        QCOMPARE(c->sliderValue(), 0);
        QTest::mouseClick(btn, Qt::LeftButton);
        QCOMPARE(enables.count(), 2);
        QCOMPARE(enables.at(1).at(0).toBool(), true);
        QCOMPARE(btn->text(), QStringLiteral("ON"));
        QVERIFY(sliderOf(c)->isEnabled());
        QCOMPARE(c->sliderValue(), 80);
        // Off in one source, on in another: the other source's own level comes back.
        QTest::mouseClick(btn, Qt::LeftButton);
        // The 80 was saved under source 2. Source 0 still has its start level, so switching on
        // there gives 100.
        setSource(0);
        QTest::mouseClick(btn, Qt::LeftButton);
        QCOMPARE(c->sliderValue(), 100);
    }

    // Width and height scale independently and fractions are cut off: at 342 x 210 the slider is
    // 307.8 wide, giving 307, and the button 56.7 high, giving 56. At 342 x 112 the widths stay
    // the same and the heights become 33 and 30.
    void cellLayout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("slider");
        QTest::addColumn<QSize>("button");
        // 0.9 x 228 = 205.2, 0.3 x 140 = 42; 0.5 x 228 = 114, 0.27 x 140 = 37.8.
        QTest::newRow("design") << QSize(228, 140) << QSize(205, 42) << QSize(114, 37);
        // 1.5: 342 x 210.
        QTest::newRow("1.5") << QSize(342, 210) << QSize(307, 63) << QSize(171, 56);
        // x 1.5, y 0.8: 342 x 112.
        QTest::newRow("1.5 x 0.8") << QSize(342, 112) << QSize(307, 33) << QSize(171, 30);
    }
    void cellLayout()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, slider);
        QFETCH(QSize, button);
        auto cell = shown<InputMixWidget>(size);
        QVERIFY(cell);
        const QRect s = sliderOf(cell.get())->geometry();
        const QRect b = buttonOf(cell.get())->geometry();
        QCOMPARE(s.size(), slider);
        QCOMPARE(b.size(), button);
        // Centred across, slider above button, inside the 10-pixel top and bottom margins.
        QVERIFY(qAbs(s.center().x() - size.width() / 2) <= 1);
        // The one pixel of slack is needed because QRect::center() rounds down: a 114 wide button
        // starting at 57 ends at 170, so its centre is 113, not 114.
        QVERIFY(qAbs(b.center().x() - size.width() / 2) <= 1);
        // QRect::bottom() is the last row inside the rectangle, so the strict comparisons mean no
        // overlap and at least 10 free rows below the button.
        QVERIFY(s.top() >= 10 && s.bottom() < b.top() && b.bottom() < size.height() - 10);
    }

    void cellFrame()
    {
        auto cell = shown<InputMixWidget>(QSize(228, 140));
        QVERIFY(cell);
        QPalette pal = cell->palette();
        // A black background makes the white frame distinguishable from whatever the platform's
        // default window colour is.
        pal.setColor(QPalette::Window, Qt::black);
        cell->setPalette(pal);
        const QImage img = cell->grab().toImage();
        // A 2-pixel white frame around (0, 0, 225, 137).
        QVERIFY(near(img.pixelColor(0, 70), Qt::white));
        QVERIFY(near(img.pixelColor(225, 70), Qt::white));
        QVERIFY(near(img.pixelColor(100, 0), Qt::white));
        QVERIFY(near(img.pixelColor(100, 137), Qt::white));
        // The last column and row of the 228 x 140 cell, 227 and 139, lie outside the frame and
        // must show the background.
        QVERIFY(near(img.pixelColor(227, 70), Qt::black));
        QVERIFY(near(img.pixelColor(100, 139), Qt::black));
    }

    void chineseWording()
    {
        QTranslator zh;
        QVERIFY(zh.load(QStringLiteral(":/Resource/language/Chinese.qm")));
        // Installed before the widgets are created, so their first texts are already looked up in
        // Chinese. Channel 1 is odd, hence the right-hand Bluetooth label.
        QCoreApplication::installTranslator(&zh);
        auto header = shown<InputChWidget>(QSize(111, 67));
        auto cell = shown<InputMixWidget>(QSize(228, 140));
        QVERIFY(header && cell);
        header->setInChn(1);
        setSource(2);
        QCOMPARE(labelOf(header.get())->text(), QStringLiteral("蓝牙 右"));
        cell->setEnableState(true);
        QCOMPARE(buttonOf(cell.get())->text(), QStringLiteral("开"));
        QCoreApplication::removeTranslator(&zh);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its generated moc code has to be included after
// the class definition.
DSP_TEST_MAIN(TstMixerCells)
#include "tst_mixercells.moc"

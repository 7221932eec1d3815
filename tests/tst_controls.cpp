/*
 * Clicks, types into and paints the channel controls, and follows the effects from the widget
 * through the DataManager model to a simulated amplifier. The device is started once; init() then
 * gives each test and data row a fresh model, waits with settle() and empties the transcript, so
 * that received() shows what the test itself caused. A test that changes the model as preparation
 * has to settle and clear again. Colours are checked on a grabbed image of the control, placed in
 * a dark host window that also owns it. cleanup() restores the SysManager ratios, which the whole
 * process shares.
 */
#include "testmain.h"

#include "chnphasebtn.h"
#include "chntypecfgmenu.h"
#include "chselbutton.h"
#include "combobox.h"
#include "datamanager.h"
#include "doublespinbox.h"
#include "modelfixture.h"
#include "modelrecorder.h"
#include "mpushbutton.h"
#include "outputchannel.h"
#include "pilotbutton.h"
#include "simamp.h"
#include "simrecord.h"
#include "sysmanager.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <QPointer>

#include <limits>
#include <memory>

using namespace modeltest;

namespace {

// Each channel is 30 away from black, so near() with its tolerance of 10 can tell a black outline
// from bare background.
const QColor kBackground(30, 30, 30);
const QColor kSelectedLabel(161, 136, 127);

// Compares channel by channel and ignores alpha; the limit is inclusive, so 40 passes against a
// wanted 30 and 41 does not.
bool near(QRgb pixel, const QColor &want, int tolerance = 10)
{
    return qAbs(qRed(pixel) - want.red()) <= tolerance && qAbs(qGreen(pixel) - want.green()) <= tolerance
        && qAbs(qBlue(pixel) - want.blue()) <= tolerance;
}

int countColor(const QImage &image, const QRect &area, const QColor &want)
{
    int n = 0;
    // Clipping to the image keeps pixel() inside its valid range; an area wholly outside it yields
    // an empty rectangle and a count of 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (near(image.pixel(x, y), want))
                ++n;
        }
    }
    return n;
}

// A dark top-level window holding the controls, so painted colours stand out from it.
std::unique_ptr<QWidget> darkHost()
{
    auto host = std::make_unique<QWidget>();
    host->setAutoFillBackground(true);
    QPalette pal = host->palette();
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::Button, kBackground);
    host->setPalette(pal);
    // The layout attaches itself to the host. A widget added to it becomes a child of the host and
    // is deleted with it, which is why the tests do not delete the buttons they put there.
    new QHBoxLayout(host.get());
    return host;
}

QImage grabOf(QWidget *w) { return w->grab().toImage(); }

const sim::record::Layout &layout16() { return sim::record::layout(sim::record::Family::I16O16); }

// A channel value as the amplifier holds it in its live record.
float recordFloat(int chn, int word) { return sim::record::getFloat(sim::Control::record(), layout16().at(chn, word)); }
// Reads a position as a plain integer, which is how the speaker type is stored; volume, phase and
// the enabled flag are floats.
uint32_t recordWord(int chn, int word) { return sim::record::getWord(sim::Control::record(), layout16().at(chn, word)); }

// Word numbers within one channel of the record. Volume is word 0 and appears as a literal in
// chSelMute.
constexpr int kWordPhase = 2;
constexpr int kWordEnabled = 3;

// Counts paint events of the object it is installed on. It returns false so that the event still
// reaches the widget and is painted as usual.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

bool sameImage(const QIcon &icon, const QString &path)
{
    // Loading the file first gives the size to ask the icon for, so no scaling gets in. Both sides
    // are converted because QImage compares the format too, and a missing file returns false, so
    // it cannot match a missing icon.
    const QImage want(path);
    return !want.isNull() && icon.pixmap(want.size()).toImage().convertToFormat(QImage::Format_ARGB32)
        == want.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TstControls : public QObject
{
    Q_OBJECT
    DataManager *model = nullptr;

private slots:
    void initTestCase() { QVERIFY(startDevice(this)); }

    void init()
    {
        model = freshModel(this);
        QVERIFY(settle());
        // Cleared only after settle(), or the traffic of the new model would be counted as the
        // test's own.
        sim::Control::clearTranscript();
    }

    void cleanup()
    {
        // Done here and not at the end of chSelLabelColour, because a failed check leaves the test
        // function early while cleanup() still runs.
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
        QVERIFY(settle());
    }

    // ---- images ----

    void images_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        // Drawn at: the phase picture in a square of 0.4 W of a ~80 px button, the horns in the
        // mute toggle, the knobs as 18 px slider handles and 12 px band switches, the close
        // cross at the title's 24 px icon size, the arrow in the combo box's drop-down.
        QTest::newRow("phase0") << ":/Resource/Image/phase0.png" << QSize(32, 32);
        QTest::newRow("phase180") << ":/Resource/Image/phase180.png" << QSize(32, 32);
        QTest::newRow("hornSmallM") << ":/Resource/Image/hornSmallM.png" << QSize(24, 24);
        QTest::newRow("hornSmallS") << ":/Resource/Image/hornSmallS.png" << QSize(24, 24);
        QTest::newRow("redC") << ":/Resource/Image/redC.png" << QSize(18, 18);
        QTest::newRow("greenC") << ":/Resource/Image/greenC.png" << QSize(18, 18);
        QTest::newRow("square") << ":/Resource/Image/square.png" << QSize(10, 10);
        QTest::newRow("winClose") << ":/Resource/Image/winClose.png" << QSize(24, 24);
    }

    void images()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
        // Not an empty canvas: something is drawn.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        QVERIFY(opaque > 0);
    }

    // ---- ChSelButton ----

    void chSelMute_data()
    {
        QTest::addColumn<bool>("enabledBefore");
        QTest::newRow("sounding channel muted") << true;
        QTest::newRow("muted channel switched on") << false;
    }

    // Follows one click on the toggle through button, model, command and live record. A checked
    // toggle means a sounding channel and carries hornSmallS.png; an unchecked one is muted and
    // carries hornSmallM.png.
    void chSelMute()
    {
        QFETCH(bool, enabledBefore);
        const int chn = 3;
        // The volume goes in together with the flag in one call, so a toggle that passed on a
        // wrong volume would show up below. -7.5 is also exact in binary, which allows a plain
        // comparison with the float in the record.
        model->setChnVolume(chn, -7.5, enabledBefore);
        QVERIFY(settle());
        sim::Control::clearTranscript();

        auto host = darkHost();
        auto *button = new ChSelButton;
        host->layout()->addWidget(button);
        button->setFixedSize(60, 46);
        button->setChnId(chn);
        // A refresh from the model writes nothing.
        button->setEnableState(model->isChnEnabled(chn));
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        QVERIFY(settle());
        QVERIFY(sim::Control::received().empty());
        QCOMPARE(button->muteButton()->isChecked(), enabledBefore);
        QVERIFY(sameImage(button->muteButton()->icon(), enabledBefore ? ":/Resource/Image/hornSmallS.png"
                                                                       : ":/Resource/Image/hornSmallM.png"));

        QTest::mouseClick(button->muteButton(), Qt::LeftButton);
        QVERIFY(settle());
        const bool enabledAfter = !enabledBefore;
        QCOMPARE(button->enableState(), enabledAfter);
        QCOMPARE(model->isChnEnabled(chn), enabledAfter);
        QCOMPARE(model->chnVolume(chn), -7.5);
        QVERIFY(sameImage(button->muteButton()->icon(), enabledAfter ? ":/Resource/Image/hornSmallS.png"
                                                                      : ":/Resource/Image/hornSmallM.png"));
        // The amplifier got one channel command and now holds the new flag and the old volume.
        const auto sent = sim::Control::received(sim::code::SetChnParam);
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(int(sent[0].payloadWord(0)), chn);
        QCOMPARE(recordFloat(chn, kWordEnabled), enabledAfter ? 1.0f : 0.0f);
        QCOMPARE(recordFloat(chn, 0), -7.5f);
    }

    void chSelUnbound_data()
    {
        QTest::addColumn<int>("chnId");
        QTest::newRow("unset") << -1;
        QTest::newRow("past the channels") << 16;
        QTest::newRow("far out") << 1000;
        QTest::newRow("negative") << -7;
    }

    // A button bound to no channel ignores presses and toggle clicks: no model call, no write,
    // toggle and icon as they were.
    void chSelUnbound()
    {
        QFETCH(int, chnId);
        auto host = darkHost();
        auto *button = new ChSelButton;
        host->layout()->addWidget(button);
        button->setFixedSize(60, 46);
        button->setChnId(chnId);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        // Started after the button is bound and shown, so the log covers the clicks alone.
        Recorder rec(model);
        const QImage iconBefore = button->muteButton()->icon().pixmap(24, 24).toImage();

        QTest::mouseClick(button->muteButton(), Qt::LeftButton);
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->labelRect().center());
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->labelRect().center());
        QVERIFY(settle());
        QVERIFY(rec.log.isEmpty());
        QVERIFY(sim::Control::received().empty());
        QCOMPARE(model->selectedChannelId(), 0);
        QCOMPARE(button->muteButton()->isChecked(), false);
        QCOMPARE(button->muteButton()->icon().pixmap(24, 24).toImage(), iconBefore);
    }

    void chSelPressSelects()
    {
        auto host = darkHost();
        QList<ChSelButton *> buttons;
        QList<PaintCounter *> counters;
        for (int i = 0; i < 3; ++i) {
            auto *b = new ChSelButton;
            b->setFixedSize(60, 46);
            b->setChnId(i);
            host->layout()->addWidget(b);
            auto *counter = new PaintCounter;
            counter->setParent(b);
            b->installEventFilter(counter);
            buttons << b;
            counters << counter;
        }
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        // Lets the paints of the first showing happen before the counters go back to zero.
        QCoreApplication::processEvents();
        for (PaintCounter *c : counters)
            c->paints = 0;

        QTest::mousePress(buttons[2], Qt::LeftButton, Qt::NoModifier, buttons[2]->labelRect().center());
        QTest::mouseRelease(buttons[2], Qt::LeftButton, Qt::NoModifier, buttons[2]->labelRect().center());
        QCOMPARE(model->selectedChannelId(), 2);
        // Channel 0 was selected before, yet button 1, neither the old nor the new choice, must
        // repaint as well. Repaints arrive through the event loop, hence the wait.
        QTRY_VERIFY(counters[0]->paints > 0 && counters[1]->paints > 0 && counters[2]->paints > 0);
        // Selecting a channel is no amplifier command.
        QVERIFY(settle());
        QVERIFY(sim::Control::received().empty());
        QVERIFY(ChSelButton::allButtons().contains(buttons[0]));
        // Destroying the host destroys its buttons, and each has to leave the static list, which
        // would otherwise keep dangling pointers.
        host.reset();
        QVERIFY(ChSelButton::allButtons().isEmpty());
    }

    // Selection wins over the sound state: both selected rows expect the same colour, and only
    // unselected buttons show red or white.
    void chSelLabelColour_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("selected, sounding") << true << true << kSelectedLabel;
        QTest::newRow("selected, muted") << true << false << kSelectedLabel;
        QTest::newRow("sounding") << false << true << QColor(Qt::red);
        QTest::newRow("muted") << false << false << QColor(Qt::white);
    }

    void chSelLabelColour()
    {
        QFETCH(bool, selected);
        QFETCH(bool, soundOn);
        QFETCH(QColor, colour);
        QCOMPARE(chSelLabelColor(selected, soundOn), colour);

        // Large glyphs so their strokes hold pixels of the pen colour itself.
        SysManager::fontRatio = 4.0;
        auto host = darkHost();
        auto *button = new ChSelButton;
        button->setFixedSize(200, 160);
        button->setChnId(5);
        button->setEnableState(soundOn);
        host->layout()->addWidget(button);
        model->selectChannel(selected ? 5 : 1);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));

        const QImage image = grabOf(button);
        const QRect label = button->labelRect();
        QVERIFY(countColor(image, label, colour) > 20);
        // The other two colours must be absent altogether. Grey edge pixels between white and the
        // background do no harm: to match kSelectedLabel, one and the same value would have to be
        // at least 151 for red and at most 137 for blue.
        for (const QColor &other : {kSelectedLabel, QColor(Qt::red), QColor(Qt::white)}) {
            if (other != colour)
                QCOMPARE(countColor(image, label, other), 0);
        }
        QVERIFY(settle());
        QVERIFY(sim::Control::received().empty());
    }

    void chSelLayout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("text");
        QTest::addColumn<QRect>("mute");
        // text: 0.15 W, 0.05 H, 0.7 W, 0.4 H; toggle: 0.3 W, text bottom + 6, 0.4 W, 0.4 H.
        QTest::newRow("60 x 46") << QSize(60, 46) << QRect(9, 2, 42, 18) << QRect(18, 25, 24, 18);
        // Fractions are cut off: 0.05 x 70 = 3.5 gives y = 3. The text bottom is QRect::bottom(),
        // the last row inside, here 3 + 28 - 1 = 30, which puts the toggle at 30 + 6 = 36.
        QTest::newRow("100 x 70") << QSize(100, 70) << QRect(15, 3, 70, 28) << QRect(30, 36, 40, 28);
    }

    void chSelLayout()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, text);
        QFETCH(QRect, mute);
        ChSelButton button;
        button.resize(size);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QCOMPARE(button.labelRect(), text);
        QCOMPARE(button.muteButton()->geometry(), mute);
    }

    // ---- ChnPhaseBtn ----

    void phaseClick_data()
    {
        QTest::addColumn<int>("chnId");
        QTest::addColumn<bool>("writes");
        QTest::newRow("channel 6") << 6 << true;
        QTest::newRow("unset") << -1 << false;
        QTest::newRow("past the channels") << 16 << false;
    }

    void phaseClick()
    {
        QFETCH(int, chnId);
        QFETCH(bool, writes);
        auto host = darkHost();
        auto *button = new ChnPhaseBtn;
        button->setFixedSize(80, 40);
        button->setChnId(chnId);
        host->layout()->addWidget(button);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        Recorder rec(model);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(settle());
        // The button toggles even without a channel, unlike the mute toggle in chSelUnbound, which
        // keeps its state.
        QVERIFY(button->isChecked());
        if (!writes) {
            QVERIFY(rec.log.isEmpty());
            QVERIFY(sim::Control::received().empty());
            return;
        }
        // Checked stands for 180 degrees and unchecked for 0, in the model as in the record.
        QCOMPARE(model->chnPhase(chnId), 180.0);
        QCOMPARE(recordFloat(chnId, kWordPhase), 180.0f);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(settle());
        QCOMPARE(model->chnPhase(chnId), 0.0);
        QCOMPARE(recordFloat(chnId, kWordPhase), 0.0f);
        QCOMPARE(int(sim::Control::received(sim::code::SetChnParam).size()), 2);
    }

    void phasePaint_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("pen");
        QTest::newRow("0°") << false << QStringLiteral("0°") << QColor(Qt::white);
        QTest::newRow("180°") << true << QStringLiteral("180°") << QColor(Qt::red);
    }

    void phasePaint()
    {
        QFETCH(bool, checked);
        QFETCH(QString, text);
        QFETCH(QColor, pen);
        auto host = darkHost();
        auto *button = new ChnPhaseBtn;
        button->setFixedSize(200, 100);
        QFont f = button->font();
        f.setPixelSize(40);
        button->setFont(f);
        {
            // As the channel row sets it: from the model, signals blocked.
            const QSignalBlocker blocker(button);
            button->setChecked(checked);
        }
        host->layout()->addWidget(button);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        const QImage image = grabOf(button);
        // toggled() was blocked above, so the text has to follow the check state without help from
        // that signal.
        QCOMPARE(button->text(), text);
        QCOMPARE(phaseTextRect(button->size()), QRect(10, 20, 80, 60));
        // 0.4 of the 200 px width gives a square of 80. Text and picture lie side by side, columns
        // 10 to 89 and 110 to 189, so pen pixels are counted without the picture.
        QCOMPARE(phaseImageRect(button->size()), QRect(110, 10, 80, 80));
        QVERIFY(countColor(image, phaseTextRect(button->size()), pen) > 20);
        // No button frame: the corners show the window behind.
        QVERIFY(near(image.pixel(1, 1), kBackground));
        QVERIFY(near(image.pixel(198, 98), kBackground));
    }

    // ---- PilotButton ----

    void pilotSetters()
    {
        // The setters ignore values out of range and keep the last good one; they do not clamp.
        PilotButton button;
        QCOMPARE(button.colorIndex(), 0);
        QCOMPARE(button.chnId(), -1);
        QCOMPARE(button.diameterRatio(), 0.5f);
        button.setColorIndex(3);
        button.setColorIndex(5);
        button.setColorIndex(-1);
        QCOMPARE(button.colorIndex(), 3);
        button.setDiameterRatio(1.5f);
        button.setDiameterRatio(-0.1f);
        // NaN makes every ordered comparison false, so a check that only looks for too small or
        // too large would let it through.
        button.setDiameterRatio(std::numeric_limits<float>::quiet_NaN());
        QCOMPARE(button.diameterRatio(), 0.5f);
        button.setDiameterRatio(1.0f);
        QCOMPARE(button.diameterRatio(), 1.0f);
        // -1 is the initial id but cannot be set again: after 15, both 16 and -1 are ignored.
        button.setChnId(15);
        button.setChnId(16);
        button.setChnId(-1);
        QCOMPARE(button.chnId(), 15);
        // Five entries make 0 to 4 the valid indices, and 1 and 4 are both green. The outer
        // parentheses keep the commas in the braces from splitting the macro arguments.
        QCOMPARE(PilotButton::colors(),
                 (QVector<QColor>{Qt::red, Qt::green, Qt::yellow, QColor(12, 90, 199), Qt::green}));
    }

    void pilotCircle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<float>("ratio");
        QTest::addColumn<QRect>("square");
        // d = int(W r) - 1; corner ((W - 1)/2 - d/2, (H - 1)/2 - d/2); side d + 1.
        QTest::newRow("40 x 40, half") << QSize(40, 40) << 0.5f << QRect(10, 10, 20, 20);
        // d = int(20.5) - 1 = 19. With halves cut to whole numbers, x = 20 - 9 = 11 and y = 14 - 9
        // = 5. The diameter follows the width alone; the height only moves the centre.
        QTest::newRow("41 x 30, half") << QSize(41, 30) << 0.5f << QRect(11, 5, 20, 20);
        QTest::newRow("40 x 40, whole") << QSize(40, 40) << 1.0f << QRect(0, 0, 40, 40);
    }

    void pilotCircle()
    {
        QFETCH(QSize, size);
        QFETCH(float, ratio);
        QFETCH(QRect, square);
        QCOMPARE(pilotCircleRect(size, ratio), square);
    }

    void pilotPaint_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("filled");
        QTest::newRow("unchecked") << false << true << false;
        QTest::newRow("checked") << true << true << true;
        // A disabled button is filled whatever its check state, an enabled one only while checked.
        QTest::newRow("disabled, unchecked") << false << false << true;
        QTest::newRow("disabled, checked") << true << false << true;
    }

    void pilotPaint()
    {
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        QFETCH(bool, filled);
        auto host = darkHost();
        auto *button = new PilotButton;
        button->setCheckable(true);
        button->setChecked(checked);
        button->setEnabled(enabled);
        button->setColorIndex(3);
        button->setFixedSize(60, 60);
        host->layout()->addWidget(button);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        const QImage image = grabOf(button);
        // Circle in the square (15, 15, 30, 30): centre filled or not, outline black, corner bare.
        QVERIFY(near(image.pixel(30, 30), filled ? QColor(12, 90, 199) : kBackground));
        // The square covers rows 15 to 44, so the circle touches its left column 15 at about row
        // 29.
        QVERIFY(near(image.pixel(15, 29), Qt::black));
        QVERIFY(near(image.pixel(2, 2), kBackground));
    }

    void pilotClick()
    {
        PilotButton button;
        button.setCheckable(true);
        button.setChnId(4);
        button.setColorIndex(2);
        button.resize(40, 40);
        QSignalSpy spy(&button, &PilotButton::pilotChanged);
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        // Checking reports the channel with its colour index, unchecking reports the channel with
        // -1 in place of a colour.
        QCOMPARE(spy[0], (QVariantList{4, 2}));
        QCOMPARE(spy[1], (QVariantList{4, -1}));
    }

    // ---- MPushButton ----

    void mPushPaint_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("checked") << true;
        QTest::newRow("unchecked") << false;
    }

    void mPushPaint()
    {
        QFETCH(bool, checked);
        auto host = darkHost();
        auto *button = new MPushButton;
        button->setCheckable(true);
        button->setChecked(checked);
        button->setFixedSize(80, 30);
        host->layout()->addWidget(button);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        const QImage image = grabOf(button);
        // Inside the rounded body (0, 0, 78, 28): green fill only while checked.
        QVERIFY(near(image.pixel(20, 14), checked ? QColor(0, 128, 0) : kBackground));
        QVERIFY(near(image.pixel(60, 10), checked ? QColor(0, 128, 0) : kBackground));
        // White outline on the top edge; the rounded ends leave the corners bare.
        QVERIFY(near(image.pixel(39, 0), Qt::white));
        QVERIFY(near(image.pixel(1, 1), kBackground));
    }

    // ---- DoubleSpinBox ----

    void spinBoxDecimalPoint_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("point") << "1.5" << 1.5;
        QTest::newRow("two decimals") << "12.25" << 12.25;
    }

    void spinBoxDecimalPoint()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        // A default-built QLocale copies the current default, which is put back right after the
        // box is made. The box picks up its locale when constructed, and an early return from a
        // failed check can then not leave German set for later tests.
        const QLocale saved;
        // German uses a decimal comma, so a box that simply followed the default locale would show
        // 3,25 where 3.25 is expected.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        DoubleSpinBox box;
        QLocale::setDefault(saved);
        box.setRange(0, 20);
        box.setDecimals(2);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLineEdit *edit = box.findChild<QLineEdit *>();
        QVERIFY(edit);
        QSignalSpy changed(&box, qOverload<double>(&QDoubleSpinBox::valueChanged));

        // syncValue takes over a value silently: it must not raise valueChanged, or a refresh
        // would look like user input.
        box.syncValue(3.25);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(box.text(), QStringLiteral("3.25"));

        edit->selectAll();
        QTest::keyClicks(&box, typed);
        // Keyboard tracking is off: nothing is taken before Enter.
        QCOMPARE(changed.count(), 0);
        QTest::keyClick(&box, Qt::Key_Enter);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(box.value(), value);
        QVERIFY(!box.text().contains(','));

        edit->setCursorPosition(0);
        box.moveCursorToEnd();
        QCOMPARE(edit->cursorPosition(), edit->text().size());
    }

    // A model refresh renews every box of a panel: a box that already shows the value is left
    // alone (a drag repaints no more than the boxes it changes), anything else is shown anew,
    // unfinished typing included.
    void spinBoxSyncRepaints_data()
    {
        QTest::addColumn<QString>("typed"); // left in the box before the refresh
        QTest::addColumn<double>("synced");
        QTest::addColumn<bool>("repainted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("same value") << QString() << 3.25 << false << "3.25";
        // With two decimals 3.2504 rounds to 3.25, the value already held, so there is nothing to
        // redraw.
        QTest::newRow("same value once rounded") << QString() << 3.2504 << false << "3.25";
        QTest::newRow("new value") << QString() << 4.5 << true << "4.50";
        QTest::newRow("beyond the range") << QString() << 99.0 << true << "20.00";
        // The typed 7 is not committed, so the value still is 3.25 while the text says 7.
        // Comparing values alone would leave the 7 standing; the text matters too.
        QTest::newRow("same value over typing") << "7" << 3.25 << true << "3.25";
    }

    void spinBoxSyncRepaints()
    {
        QFETCH(QString, typed);
        QFETCH(double, synced);
        QFETCH(bool, repainted);
        QFETCH(QString, shown);
        DoubleSpinBox box;
        box.setRange(0, 20);
        box.setDecimals(2);
        box.syncValue(3.25);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLineEdit *edit = box.findChild<QLineEdit *>();
        QVERIFY(edit);
        if (!typed.isEmpty()) {
            edit->selectAll();
            QTest::keyClicks(&box, typed);
        }
        // Paints still pending from the showing and the typing are worked off before counting
        // starts.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        // Both the box and its inner line edit are watched, because the digits are painted by the
        // child and not by the box.
        box.installEventFilter(&counter);
        edit->installEventFilter(&counter);
        QSignalSpy changed(&box, qOverload<double>(&QDoubleSpinBox::valueChanged));
        box.syncValue(synced);
        // A scheduled repaint waits in the event queue, so it must be delivered before the count
        // is read.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints > 0, repainted);
        QCOMPARE(box.text(), shown);
        QCOMPARE(changed.count(), 0);
    }

    // ---- ComboBox ----

    void comboOpensOnClick_data()
    {
        QTest::addColumn<bool>("onText");
        QTest::newRow("on the text") << true;
        QTest::newRow("on the arrow") << false;
    }

    void comboOpensOnClick()
    {
        QFETCH(bool, onText);
        ComboBox box;
        box.addItems({"BUTTER", "BESSEL", "LINKWITZ"});
        box.resize(120, 24);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.isEditable());
        // The read-only line edit covers the text and receives the clicks made there, so the box
        // has to open its popup for them itself.
        QVERIFY(box.lineEdit()->isReadOnly());
        QCOMPARE(box.lineEdit()->alignment(), Qt::AlignCenter);
        if (onText)
            QTest::mouseClick(box.lineEdit(), Qt::LeftButton, Qt::NoModifier, box.lineEdit()->rect().center());
        else
            QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(box.width() - 5, box.height() / 2));
        QTRY_VERIFY(box.view()->isVisible());
        box.hidePopup();
        QTRY_VERIFY(!box.view()->isVisible());

        // Typing does not change the text.
        QTest::keyClicks(box.lineEdit(), "xyz");
        QCOMPARE(box.currentText(), QStringLiteral("BUTTER"));
        QCOMPARE(box.lineEdit()->text(), QStringLiteral("BUTTER"));
        // An editable combo box can add typed text as an item; the count shows that none was
        // added.
        QCOMPARE(box.count(), 3);
    }

    void lineEditSignals()
    {
        LineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QSignalSpy clicked(&edit, &LineEdit::clicked);
        QSignalSpy released(&edit, &LineEdit::released);
        QTest::mousePress(&edit, Qt::LeftButton);
        // clicked comes with the press already, not with the release as for a QAbstractButton.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(released.count(), 0);
        QTest::mouseRelease(&edit, Qt::LeftButton);
        QCOMPARE(released.count(), 1);
    }

    // ---- ChnTypeCfgMenu ----

    void typeMenuActions()
    {
        const int chn = 7;
        model->setSpeakerType(chn, 13, 0);
        QVERIFY(settle());
        sim::Control::clearTranscript();

        auto *menu = new ChnTypeCfgMenu(model->channel(chn));
        // The menu deletes itself when closed, so the test must not; the QPointer turns null at
        // that moment and shows it.
        QPointer<ChnTypeCfgMenu> guard(menu);
        QVERIFY(menu->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(menu->font().pixelSize(), 12);
        const QList<QAction *> actions = menu->actions();
        const QStringList texts{"NULL", "FL FULL", "FR FULL", "FL TW", "FR TW", "FL MR", "FR MR",
                                "FL WF", "FR WF", "CENTER FULL", "CENTER TW", "CENTER MR", "CENTER WF", "RL TW",
                                "RR TW", "RL MR", "RR MR", "RL FULL", "RR FULL", "RL WF", "RR WF", "SUB1",
                                "SUB2", "SUB3", "SUB4"};
        // The type is not the position in the menu: entry 9 is type 19 and entry 23, SUB3, is type
        // 27. texts, types and the menu's actions have to keep the same order, as the loop below
        // compares them by index.
        const QList<int> types{0, 1, 2, 3, 4, 5, 6, 7, 8, 19, 20, 21, 22, 11, 12, 13, 14, 9, 10, 15, 16, 17, 18, 27, 28};
        QCOMPARE(actions.size(), 25);
        QStringList checked;
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->text(), texts[i]);
            // -1 is no type in the list, so an action missing from the map fails here.
            QCOMPARE(menu->actionTypes().value(actions[i], -1), types[i]);
            QVERIFY(actions[i]->isCheckable());
            if (actions[i]->isChecked())
                checked << actions[i]->text();
        }
        // Type 13 from the set-up belongs to entry 15, RL MR. Comparing the whole list also proves
        // that no other entry is ticked.
        QCOMPARE(checked, QStringList{"RL MR"});

        // Choosing SUB3 sets type 27 on the menu's channel, in the model and in the amplifier.
        actions[23]->trigger();
        QVERIFY(settle());
        QCOMPARE(model->speakerType(chn), 27);
        const auto sent = sim::Control::received(sim::code::SetSpeakerType);
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(int(sent[0].payloadWord(0)), chn);
        QCOMPARE(recordWord(chn, layout16().speakerType()), 27u);

        menu->show();
        QVERIFY(menu->close());
        // Closing deletes the menu through a deferred event, so the event loop has to run before
        // guard is null.
        QTRY_VERIFY(guard.isNull());
    }

    void typeMenuWithoutChannel()
    {
        ChnTypeCfgMenu menu(nullptr);
        // This menu lives on the stack, and deleting it on close would free memory that was never
        // allocated with new.
        menu.setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(menu.actions().size(), 25);
        for (QAction *a : menu.actions())
            QVERIFY(!a->isChecked());
        Recorder rec(model);
        menu.actions()[1]->trigger();
        QVERIFY(settle());
        QVERIFY(rec.log.isEmpty());
        QVERIFY(sim::Control::received().empty());
    }
};

// Q_OBJECT is used in a .cpp, so the generated .moc file has to be included after the class;
// without it the meta-object code is missing when linking.
DSP_TEST_MAIN(TstControls)
#include "tst_controls.moc"

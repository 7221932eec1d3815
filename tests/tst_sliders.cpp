/*
 * Tests two slider widgets, the integer BaseSlider and the floating-point Slider, in two layers.
 * Table rows first check the free functions that turn a value into a pixel and back, and then a
 * widget of known size is driven by mouse, wheel or key events and its value, geometry and emitted
 * signals are compared with hand-computed numbers. A QSignalSpy is usually created after the
 * starting value is set, so that it records just what the input caused. The scale ratios in
 * SysManager are shared static state that the layouts depend on, so init puts them back to 1
 * before a test runs.
 */
#include "testmain.h"

#include "baseslider.h"
#include "slider.h"
#include "sysmanager.h"

#include <QLabel>
#include <QSignalSpy>
#include <QWindow>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The spy's emitted values, in order.
QList<int> intArgs(const QSignalSpy &spy)
{
    // Returns a plain list so that one QCOMPARE checks the number, the order and the values of the
    // signals together. The value is taken from the signal's first argument.
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}

QList<double> doubleArgs(const QSignalSpy &spy)
{
    QList<double> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toDouble();
    return out;
}

// Finds the handle by type: the first QLabel below the slider. Adding another label to BaseSlider
// could make this return the wrong widget. The result is null if there is no label.
QLabel *handleOf(BaseSlider *s) { return s->findChild<QLabel *>(); }

// Finds the groove by elimination: the first direct child that is a widget but not a QLabel.
// children() also holds plain QObjects, for which the first cast gives null. A further non-label
// child widget placed ahead of the groove would be picked up instead.
QWidget *grooveOf(BaseSlider *s)
{
    for (QObject *child : s->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !qobject_cast<QLabel *>(w))
            return w;
    }
    return nullptr;
}

// Delivers a mouse event straight to the widget and returns once it is handled. This skips the
// window's hit testing, so it also reaches a slider of zero width, which no point in a window
// could hit.
void sendMouse(QWidget *to, QEvent::Type type, QPoint pos)
{
    // Qt's convention: button() names the button that caused the event, so a move has none.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // buttons() is the state after the event, so the left button counts as held during a press and
    // a move but no longer at the release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, to->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// Sends one vertical wheel event at the widget's centre. The pixel delta is left empty, so the
// angle is the sole measure of the scroll; positive means away from the user.
void sendWheel(QWidget *to, int angleY)
{
    const QPoint pos(to->width() / 2, to->height() / 2);
    QWheelEvent event(pos, to->mapToGlobal(pos), QPoint(), QPoint(0, angleY), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(to, &event);
}

// A top-level widget shown offscreen at `size`.
template <typename W>
std::unique_ptr<W> shown(W *w, QSize size)
{
    // Ownership is taken before anything can fail, so the early return also deletes the widget.
    // Callers must check the result with QVERIFY before using it.
    std::unique_ptr<W> owned(w);
    owned->resize(size);
    owned->show();
    if (!QTest::qWaitForWindowExposed(owned.get()))
        return nullptr;
    return owned;
}

} // namespace

// Qt Test runs the private slots as tests, with two exceptions: init runs before each test
// function and each data row, and a slot ending in _data fills the table for the test of the same
// name.
class TstSliders : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // sliderLayout changes these static ratios and does not restore them. Without this reset
        // its last row would leave 1.5 and 2.0 behind, and the pixel numbers of the tests after it
        // would no longer hold.
        SysManager::xRatio = 1.0;
        SysManager::yRatio = 1.0;
        SysManager::fontRatio = 1.0;
    }

    // ---- BaseSlider ----

    void baseMapping_data()
    {
        // The column "back" is the value read from the offset, which need not be the value that
        // went in: -20 is clamped to offset 0 and comes back as 0.
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("travel");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("back");
        // The mixer cell at its design size: 205 x 42, handle 63 wide, 142 pixels of travel.
        QTest::newRow("min") << 0 << 0 << 100 << 142 << 0 << 0;
        QTest::newRow("max") << 100 << 0 << 100 << 142 << 142 << 100;
        QTest::newRow("half") << 50 << 0 << 100 << 142 << 71 << 50;
        QTest::newRow("33 rounds up") << 33 << 0 << 100 << 142 << 47 << 33;
        // 63 * 142 / 100 = 89.46 gives offset 89, and 89 / 142 * 100 = 62.7 rounds back to 63.
        QTest::newRow("63") << 63 << 0 << 100 << 142 << 89 << 63;
        QTest::newRow("below min") << -20 << 0 << 100 << 142 << 0 << 0;
        QTest::newRow("above max") << 180 << 0 << 100 << 142 << 142 << 100;
        // The minimum is subtracted first: (15 - 10) / (20 - 10) * 100 = 50.
        QTest::newRow("offset range") << 15 << 10 << 20 << 100 << 50 << 15;
        // Without travel the offset is 0 and reading it back gives the minimum, so 70 is lost. A
        // widget therefore has to keep its value apart from the handle's position; baseNoTravel
        // checks that.
        QTest::newRow("no travel") << 70 << 0 << 100 << 0 << 0 << 0;
        QTest::newRow("negative travel") << 70 << 0 << 100 << -21 << 0 << 0;
        QTest::newRow("empty range") << 5 << 5 << 5 << 142 << 0 << 5;
        // With the minimum above the maximum the range counts as empty: offset 0, and the minimum,
        // here 10, comes back.
        QTest::newRow("reversed range") << 5 << 10 << 0 << 142 << 0 << 10;
    }
    void baseMapping()
    {
        QFETCH(int, value);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, travel);
        QFETCH(int, offset);
        QFETCH(int, back);
        QCOMPARE(baseSliderMath::handleOffset(value, minimum, maximum, travel), offset);
        // Starts from the expected offset, not from the result of the line above, so the two
        // directions are checked independently.
        QCOMPARE(baseSliderMath::valueAtOffset(offset, minimum, maximum, travel), back);
    }

    // Wherever the track has a pixel per step, every value comes back from its offset.
    void baseRoundTrip_data()
    {
        // Rounding to a pixel is off by at most half a pixel. With 100 or more pixels for 100
        // steps that is at most half a step, and rounding back recovers the value: at 142 pixels
        // it is 0.5 / 142 * 100 = 0.35. Shorter tracks do not have this property.
        QTest::addColumn<int>("travel");
        QTest::newRow("one pixel per step") << 100;
        QTest::newRow("design cell") << 142;
        QTest::newRow("wide cell") << 307;
    }
    void baseRoundTrip()
    {
        QFETCH(int, travel);
        for (int v = 0; v <= 100; ++v)
            QCOMPARE(baseSliderMath::valueAtOffset(baseSliderMath::handleOffset(v, 0, 100, travel), 0, 100, travel), v);
    }

    void baseGeometry_data()
    {
        // Type 1 is the horizontal slider and type 2 the vertical one. The handle rectangle moves
        // with the value, while the groove depends just on the size.
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("value");
        QTest::addColumn<QRect>("handle");
        QTest::addColumn<QRect>("groove");
        // 205 x 42: handle int(1.5 * 42) = 63 wide, travel 142; groove at int(0.4 * 42) = 16, 8 high.
        QTest::newRow("h 0") << 1 << QSize(205, 42) << 0 << QRect(0, 0, 63, 42) << QRect(0, 16, 205, 8);
        QTest::newRow("h 50") << 1 << QSize(205, 42) << 50 << QRect(71, 0, 63, 42) << QRect(0, 16, 205, 8);
        QTest::newRow("h 100") << 1 << QSize(205, 42) << 100 << QRect(142, 0, 63, 42) << QRect(0, 16, 205, 8);
        // 1.5 times: 307 x 63, handle int(94.5) = 94, travel int(307 - 94.5) = 212; groove at 25, 12 high.
        QTest::newRow("h 1.5 63") << 1 << QSize(307, 63) << 63 << QRect(134, 0, 94, 63) << QRect(0, 25, 307, 12);
        // Vertical: 40 x 200, handle 40 x 60, travel 140; the groove covers the slider.
        QTest::newRow("v 50") << 2 << QSize(40, 200) << 50 << QRect(0, 70, 40, 60) << QRect(0, 0, 40, 200);
    }
    void baseGeometry()
    {
        QFETCH(int, type);
        QFETCH(QSize, size);
        QFETCH(int, value);
        QFETCH(QRect, handle);
        QFETCH(QRect, groove);
        auto s = shown(new BaseSlider(nullptr, type), size);
        QVERIFY(s);
        // Created before setValue, so the count of 0 at the end shows that setting a value from
        // code moves the handle and its text without emitting valueChange.
        QSignalSpy changed(s.get(), &BaseSlider::valueChange);
        s->setValue(value);
        QCOMPARE(handleOf(s.get())->geometry(), handle);
        QCOMPARE(grooveOf(s.get())->geometry(), groove);
        QCOMPARE(handleOf(s.get())->text(), QString::number(value));
        QCOMPARE(changed.count(), 0);
    }

    void baseSetValueClamps()
    {
        BaseSlider s(nullptr, 1);
        s.setValue(250);
        QCOMPARE(s.value(), 100);
        s.setValue(-3);
        QCOMPARE(s.value(), 0);
        // The range setters only store: the value is not pulled in.
        s.setValue(80);
        // Leaves 80 above the new maximum of 50. Code that calls setRange cannot rely on value()
        // being in range until the next setValue.
        s.setRange(0, 50);
        QCOMPARE(s.value(), 80);
    }

    // A press and release without a move keeps the value, also on a track shorter than the range.
    void baseClickKeepsValue_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("onHandle");
        QTest::newRow("design, on handle") << QSize(205, 42) << 33 << true;
        QTest::newRow("design, on groove") << QSize(205, 42) << 63 << false;
        // 100 x 40: travel 40 for 100 steps; 33 sits at pixel 13, which alone would read 32 or 33.
        QTest::newRow("short track 33") << QSize(100, 40) << 33 << true;
        // 77 * 40 / 100 = 30.8 puts the handle at pixel 31, which alone would read 77.5 and round
        // to 78. A click must not replace the stored value with that.
        QTest::newRow("short track 77") << QSize(100, 40) << 77 << false;
    }
    void baseClickKeepsValue()
    {
        QFETCH(QSize, size);
        QFETCH(int, value);
        QFETCH(bool, onHandle);
        auto s = shown(new BaseSlider(nullptr, 1), size);
        QVERIFY(s);
        s->setValue(value);
        const QRect handle = handleOf(s.get())->geometry();
        // For a press off the handle, picks the end of the slider that the handle does not cover.
        // With the handle at 89 or 31 that is x = 2; a handle near the left end would give the
        // right edge. The slider is itself the window, so its coordinates are also window
        // coordinates.
        const QPoint at = onHandle ? handle.center() : QPoint(handle.left() > 5 ? 2 : s->width() - 2, 2);
        QSignalSpy changed(s.get(), &BaseSlider::valueChange);
        // Goes through the window, so Qt chooses the receiving child widget as it would for a real
        // click.
        QTest::mousePress(s->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(s->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(s->value(), value);
        QCOMPARE(handleOf(s.get())->geometry(), handle);
        // The first computed value differs from the last computed one (0 at start) and is announced.
        QCOMPARE(intArgs(changed), QList<int>{value});
        // The second click computes the same value and says nothing.
        QTest::mousePress(s->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(s->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s->value(), value);
    }

    // The press at x 31 grabs the 63-pixel handle in its middle, so the left edge follows at mouse
    // x - 31 and is held to 0..142: 300 - 31 = 269 becomes 142. Moves come in pairs because
    // BaseSlider acts on the second of two, as baseEverySecondMove shows.
    void baseDragPastEnds()
    {
        auto s = shown(new BaseSlider(nullptr, 1), QSize(205, 42));
        QVERIFY(s);
        QWindow *win = s->windowHandle();
        QSignalSpy changed(s.get(), &BaseSlider::valueChange);
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(31, 21));
        QTest::mouseMove(win, QPoint(300, 21));
        QTest::mouseMove(win, QPoint(320, 21));
        QCOMPARE(handleOf(s.get())->x(), 142);
        QCOMPARE(s->value(), 100);
        QTest::mouseMove(win, QPoint(-100, 21));
        QTest::mouseMove(win, QPoint(-120, 21));
        QCOMPARE(handleOf(s.get())->x(), 0);
        QCOMPARE(s->value(), 0);
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(-120, 21));
        QCOMPARE(s->value(), 0);
        QCOMPARE(handleOf(s.get())->text(), QStringLiteral("0"));
        // The release computes 0 once more, equal to the last computed value, and so adds no third
        // signal.
        QCOMPARE(intArgs(changed), (QList<int>{100, 0}));
    }

    // Pins down that the first move after a press is skipped, the second is applied, and so on
    // alternately. Any test that drags a BaseSlider has to send its moves in pairs.
    void baseEverySecondMove()
    {
        auto s = shown(new BaseSlider(nullptr, 1), QSize(205, 42));
        QVERIFY(s);
        QWindow *win = s->windowHandle();
        QSignalSpy changed(s.get(), &BaseSlider::valueChange);
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(31, 21));
        // Qt drops a move to where the mouse already is, so each move goes somewhere new.
        QTest::mouseMove(win, QPoint(99, 21));
        QCOMPARE(handleOf(s.get())->x(), 0);
        QCOMPARE(changed.count(), 0);
        QTest::mouseMove(win, QPoint(100, 21));
        // Left edge 100 - 31 = 69: round(69 / 142 * 100) = 49.
        QCOMPARE(handleOf(s.get())->x(), 69);
        QCOMPARE(intArgs(changed), QList<int>{49});
        QTest::mouseMove(win, QPoint(149, 21));
        QCOMPARE(handleOf(s.get())->x(), 69);
        QTest::mouseMove(win, QPoint(150, 21));
        // 150 - 31 = 119: the grab offset stays the one taken at the press, so the skipped move to
        // 149 leaves no error behind.
        QCOMPARE(handleOf(s.get())->x(), 119);
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(150, 21));
        // 119 / 142 * 100 = 83.8; the release computes the same and stays quiet.
        QCOMPARE(intArgs(changed), (QList<int>{49, 84}));
        QCOMPARE(s->value(), 84);
    }

    // The handle covers x 0 to 62, so a press at 150 misses it. The slider neither jumps to that
    // point nor follows the moves. Two moves are sent so that the skipped first one cannot be the
    // reason nothing happens.
    void basePressOffHandleDoesNotDrag()
    {
        auto s = shown(new BaseSlider(nullptr, 1), QSize(205, 42));
        QVERIFY(s);
        QWindow *win = s->windowHandle();
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(150, 21));
        QTest::mouseMove(win, QPoint(180, 21));
        QTest::mouseMove(win, QPoint(190, 21));
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(190, 21));
        QCOMPARE(handleOf(s.get())->x(), 0);
        QCOMPARE(s->value(), 0);
    }

    // The sign of the angle decides the direction and its size does not matter: 15 and 120 both
    // lower the value by one step, -40 and -120 raise it. At an end the clamped value is still
    // emitted, although it did not change.
    void baseWheel_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QList<int>>("emitted");
        QTest::newRow("mouse towards user at max") << 100 << -120 << 100 << QList<int>{100};
        QTest::newRow("mouse away at min") << 0 << 120 << 0 << QList<int>{0};
        QTest::newRow("mouse away") << 50 << 120 << 49 << QList<int>{49};
        QTest::newRow("touchpad 15 away") << 50 << 15 << 49 << QList<int>{49};
        QTest::newRow("touchpad 40 towards") << 50 << -40 << 51 << QList<int>{51};
        QTest::newRow("touchpad 40 towards at max") << 100 << -40 << 100 << QList<int>{100};
        // An angle of 0 has no direction, so the value stays and nothing is emitted.
        QTest::newRow("end of a touchpad scroll") << 50 << 0 << 50 << QList<int>{};
    }
    void baseWheel()
    {
        QFETCH(int, start);
        QFETCH(int, angle);
        QFETCH(int, expected);
        QFETCH(QList<int>, emitted);
        auto s = shown(new BaseSlider(nullptr, 1), QSize(205, 42));
        QVERIFY(s);
        s->setValue(start);
        QSignalSpy changed(s.get(), &BaseSlider::valueChange);
        sendWheel(s.get(), angle);
        QCOMPARE(s->value(), expected);
        QCOMPARE(intArgs(changed), emitted);
        // 142 is the travel at 205 x 42, so this checks that the handle was moved along with the
        // value.
        QCOMPARE(handleOf(s.get())->x(), baseSliderMath::handleOffset(expected, 0, 100, 142));
    }

    // Right and Down add one, Left and Up subtract one, matching the wheel's direction. As with
    // the wheel, a key press at an end emits the unchanged end value, while an unrelated key emits
    // nothing.
    void baseKeys_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QList<int>>("emitted");
        QTest::newRow("right at max") << 100 << int(Qt::Key_Right) << 100 << QList<int>{100};
        QTest::newRow("down at max") << 100 << int(Qt::Key_Down) << 100 << QList<int>{100};
        QTest::newRow("left at min") << 0 << int(Qt::Key_Left) << 0 << QList<int>{0};
        QTest::newRow("up at min") << 0 << int(Qt::Key_Up) << 0 << QList<int>{0};
        QTest::newRow("right") << 50 << int(Qt::Key_Right) << 51 << QList<int>{51};
        QTest::newRow("up") << 50 << int(Qt::Key_Up) << 49 << QList<int>{49};
        QTest::newRow("other key") << 50 << int(Qt::Key_A) << 50 << QList<int>{};
    }
    void baseKeys()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        QFETCH(QList<int>, emitted);
        auto s = shown(new BaseSlider(nullptr, 1), QSize(205, 42));
        QVERIFY(s);
        s->setFocus();
        s->setValue(start);
        QSignalSpy changed(s.get(), &BaseSlider::valueChange);
        QTest::keyClick(s.get(), Qt::Key(key));
        QCOMPARE(s->value(), expected);
        QCOMPARE(intArgs(changed), emitted);
    }

    // A slider no wider than its handle has no travel: nothing divides by it, and the value holds.
    void baseNoTravel_data()
    {
        // At height 42 the handle is int(1.5 * 42) = 63 wide, so 63 is the largest width that
        // leaves no travel.
        QTest::addColumn<int>("width");
        QTest::newRow("zero width") << 0;
        QTest::newRow("narrower than the handle") << 40;
        QTest::newRow("as wide as the handle") << 63;
    }
    void baseNoTravel()
    {
        QFETCH(int, width);
        // The slider sits in a host window because a child widget keeps the width it is given,
        // even 0, whereas a window system may enlarge a tiny top-level window. The host also owns
        // and deletes the slider.
        QWidget host;
        host.resize(300, 100);
        auto *s = new BaseSlider(&host, 1);
        s->setGeometry(10, 10, width, 42);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(s->travel(), 0);
        s->setValue(70);
        QCOMPARE(handleOf(s)->x(), 0);
        QSignalSpy changed(s, &BaseSlider::valueChange);
        sendMouse(s, QEvent::MouseButtonPress, QPoint(5, 21));
        // Each position is sent twice to get past the skipped first move of a pair. Events sent
        // directly are not dropped for repeating a position.
        for (int x : {30, 30, -20, -20, 200, 200})
            sendMouse(s, QEvent::MouseMove, QPoint(x, 21));
        sendMouse(s, QEvent::MouseButtonRelease, QPoint(200, 21));
        QCOMPARE(handleOf(s)->x(), 0);
        QCOMPARE(s->value(), 70);
        // The whole drag yields one signal: 70 differs from the last computed value, 0 at the
        // start, and the later events compute 70 again.
        QCOMPARE(intArgs(changed), QList<int>{70});
        // The wheel steps from the stored value, not from a pixel, so it works even where the
        // handle cannot move.
        sendWheel(s, -120);
        QCOMPARE(s->value(), 71);
        QCOMPARE(handleOf(s)->x(), 0);
    }

    // ---- Slider ----

    void sliderMapping_data()
    {
        // Values here are doubles and are not rounded to whole steps, so "back" is the exact value
        // of the pixel: 50 lands on pixel 98, which reads 50.26.
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("pixel");
        QTest::addColumn<double>("back");
        QTest::newRow("min") << 0.0 << 0.0 << 100.0 << 195 << 0 << 0.0;
        QTest::newRow("max") << 100.0 << 0.0 << 100.0 << 195 << 195 << 100.0;
        // 97.5 rounds away from zero.
        QTest::newRow("half") << 50.0 << 0.0 << 100.0 << 195 << 98 << 98.0 * 100 / 195;
        QTest::newRow("grid value") << 40.0 << 0.0 << 100.0 << 200 << 80 << 40.0;
        // (-6 - -12) / 24 * 240 = 60, so a range below zero is measured from its minimum.
        QTest::newRow("negative range") << -6.0 << -12.0 << 12.0 << 240 << 60 << -6.0;
        QTest::newRow("below") << -5.0 << 0.0 << 100.0 << 195 << 0 << 0.0;
        QTest::newRow("above") << 150.0 << 0.0 << 100.0 << 195 << 195 << 100.0;
        // NaN fails every ordered comparison, so plain clamping may let it through. The expected
        // result is that it counts as the minimum.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 100.0 << 195 << 0 << 0.0;
        QTest::newRow("no span") << 50.0 << 0.0 << 100.0 << 0 << 0 << 0.0;
        QTest::newRow("negative span") << 50.0 << 0.0 << 100.0 << -7 << 0 << 0.0;
        QTest::newRow("empty range") << 3.0 << 3.0 << 3.0 << 195 << 0 << 3.0;
    }
    void sliderMapping()
    {
        QFETCH(double, value);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, span);
        QFETCH(int, pixel);
        QFETCH(double, back);
        QCOMPARE(sliderMath::pixelOf(value, minimum, maximum, span), pixel);
        // QCOMPARE on doubles allows a tiny relative error, which absorbs the rounding in 98 * 100
        // / 195. Where 0.0 is expected, only zero passes.
        QCOMPARE(sliderMath::valueAt(pixel, minimum, maximum, span), back);
    }

    // Goes from pixel to value to pixel, the opposite of baseRoundTrip. The value keeps its
    // fraction, so the pixel returns at any of these spans: for span 37, pixel 1 is -40 + 46 / 37
    // = -38.76 and maps back to 1.
    void sliderPixelRoundTrip()
    {
        for (int span : {1, 37, 195, 1000}) {
            for (int p = 0; p <= span; ++p)
                QCOMPARE(sliderMath::pixelOf(sliderMath::valueAt(p, -40.0, 6.0, span), -40.0, 6.0, span), p);
        }
    }

    void sliderLayout_data()
    {
        QTest::addColumn<double>("xr");
        QTest::addColumn<double>("yr");
        QTest::addColumn<double>("value");
        QTest::addColumn<QRect>("track");
        QTest::addColumn<QRect>("handle");
        QTest::addColumn<QRect>("groove");
        QTest::addColumn<QRect>("ticks");
        // 200 x 30. Ratio 1: inset 10 / 4 = 2, track 2..197 (span 195); handle 10 high, 13 wide,
        // its left edge 5 before the value pixel, top 1; groove 8 thick through y 1 + 5 = 6; ticks
        // from y 11, 6 high.
        QTest::newRow("1.0 at 0") << 1.0 << 1.0 << 0.0 << QRect(2, 0, 196, 30) << QRect(-3, 1, 13, 10)
                                  << QRect(2, 2, 196, 8) << QRect(2, 11, 196, 6);
        // The value pixel is 2 + 98 = 100 and the handle starts 5 before it, at 95. Groove and
        // ticks stay as in the row above.
        QTest::newRow("1.0 at 50") << 1.0 << 1.0 << 50.0 << QRect(2, 0, 196, 30) << QRect(95, 1, 13, 10)
                                   << QRect(2, 2, 196, 8) << QRect(2, 11, 196, 6);
        QTest::newRow("1.0 at 100") << 1.0 << 1.0 << 100.0 << QRect(2, 0, 196, 30) << QRect(192, 1, 13, 10)
                                    << QRect(2, 2, 196, 8) << QRect(2, 11, 196, 6);
        // Ratio 1.5: inset 15 / 4 = 3, track 3..196 (span 193); handle 15 high, int(19.5) = 19 wide,
        // top int(1.5) = 1; groove 12 thick through 1 + 7 = 8; ticks from 16, int(9) = 9 high.
        QTest::newRow("1.5 at 100") << 1.5 << 1.5 << 100.0 << QRect(3, 0, 194, 30) << QRect(189, 1, 19, 15)
                                    << QRect(3, 2, 194, 12) << QRect(3, 16, 194, 9);
        // x 1.5, y 2: the handle's top int(2) = 2, the tick area int(12) = 12 high.
        QTest::newRow("1.5 x 2 at 0") << 1.5 << 2.0 << 0.0 << QRect(3, 0, 194, 30) << QRect(-4, 2, 19, 15)
                                      << QRect(3, 3, 194, 12) << QRect(3, 17, 194, 12);
    }
    void sliderLayout()
    {
        QFETCH(double, xr);
        QFETCH(double, yr);
        QFETCH(double, value);
        QFETCH(QRect, track);
        QFETCH(QRect, handle);
        QFETCH(QRect, groove);
        QFETCH(QRect, ticks);
        // Set before the Slider is built, so the result does not depend on whether it reads the
        // ratios at construction or later.
        SysManager::xRatio = xr;
        SysManager::yRatio = yr;
        auto s = shown(new Slider, QSize(200, 30));
        QVERIFY(s);
        // A new Slider is vertical, so the horizontal tests switch it first.
        s->setOrientation(Slider::Horizontal);
        s->setValue(value);
        QCOMPARE(s->trackRect(), track);
        QCOMPARE(s->handleRect(), handle);
        QCOMPARE(s->grooveRect(), groove);
        QCOMPARE(s->tickRect(), ticks);
    }

    void sliderVerticalLayout()
    {
        // Built vertical. 30 x 200 at ratio 1: track y 2..197, value counted up from the bottom.
        auto s = shown(new Slider, QSize(30, 200));
        QVERIFY(s);
        QCOMPARE(s->orientation(), int(Slider::Vertical));
        s->setValue(0);
        // The value pixel for 0 is the bottom of the track, y 197. The handle's longer side, 13,
        // now runs along y.
        QCOMPARE(s->handleRect(), QRect(1, 197 - 5, 10, 13));
        s->setValue(100);
        QCOMPARE(s->handleRect(), QRect(1, 2 - 5, 10, 13));
        // Groove and ticks are the horizontal rectangles with x and y swapped: (2, 2, 196, 8)
        // becomes (2, 2, 8, 196).
        QCOMPARE(s->grooveRect(), QRect(2, 2, 8, 196));
        QCOMPARE(s->tickRect(), QRect(11, 2, 6, 196));
    }

    // Slider::setValue emits on each call, even for a repeated 50, and reports the clamped value,
    // so 140 arrives as 100. This differs from BaseSlider, whose setValue is silent. A caller that
    // must not cause a repeated signal uses setValueIfChanged.
    void sliderValueAndRange()
    {
        Slider s;
        QSignalSpy changed(&s, &Slider::valueChanged);
        s.setValue(50);
        s.setValue(50);
        s.setValue(140);
        QCOMPARE(doubleArgs(changed), (QList<double>{50, 50, 100}));
        changed.clear();
        s.setValueIfChanged(100);
        QCOMPARE(changed.count(), 0);
        s.setValueIfChanged(20);
        QCOMPARE(doubleArgs(changed), QList<double>{20});
        changed.clear();
        // A new range pulls the value in without a word.
        s.setRange(30, 60);
        QCOMPARE(s.value(), 30.0);
        QCOMPARE(changed.count(), 0);
        // NaN must not be stored, since later comparisons and pixel calculations would fail on it.
        s.setValue(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(s.value(), 30.0);
    }

    // Up raises the value here, while in BaseSlider it lowers it. Arrow, page and sign keys share
    // one step, the page step, and a key press at an end still emits the clamped value.
    void sliderKeys_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("emits");
        QTest::newRow("+") << 50.0 << int(Qt::Key_Plus) << 52.5 << true;
        QTest::newRow("=") << 50.0 << int(Qt::Key_Equal) << 52.5 << true;
        QTest::newRow("up") << 50.0 << int(Qt::Key_Up) << 52.5 << true;
        QTest::newRow("page up") << 50.0 << int(Qt::Key_PageUp) << 52.5 << true;
        QTest::newRow("-") << 50.0 << int(Qt::Key_Minus) << 47.5 << true;
        QTest::newRow("down") << 50.0 << int(Qt::Key_Down) << 47.5 << true;
        QTest::newRow("page down") << 50.0 << int(Qt::Key_PageDown) << 47.5 << true;
        QTest::newRow("up at max") << 100.0 << int(Qt::Key_Up) << 100.0 << true;
        QTest::newRow("down at min") << 0.0 << int(Qt::Key_Down) << 0.0 << true;
        QTest::newRow("other") << 50.0 << int(Qt::Key_A) << 50.0 << false;
    }
    void sliderKeys()
    {
        QFETCH(double, start);
        QFETCH(int, key);
        QFETCH(double, expected);
        QFETCH(bool, emits);
        auto s = shown(new Slider, QSize(30, 200));
        QVERIFY(s);
        // The step is set here, which is where the 52.5 and 47.5 in the table come from.
        s->setPageStep(2.5);
        s->setValue(start);
        s->setFocus();
        QSignalSpy changed(s.get(), &Slider::valueChanged);
        QTest::keyClick(s.get(), Qt::Key(key));
        QCOMPARE(s->value(), expected);
        QCOMPARE(changed.count(), emits ? 1 : 0);
    }

    void sliderDragPastEnds()
    {
        auto s = shown(new Slider, QSize(200, 30));
        QVERIFY(s);
        s->setOrientation(Slider::Horizontal);
        s->setValue(0);
        QWindow *win = s->windowHandle();
        QSignalSpy changed(s.get(), &Slider::valueChanged);
        // Handle (-3, 1, 13, 10): pressed 6 right of and 4 below its corner.
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(3, 5));
        // Slider acts on each move, so single moves are enough, unlike in the BaseSlider tests.
        // The pointer is 6 right of the handle's corner, so the corner would go to 294 and its
        // value pixel to 299; it is held at 197, the end of the track.
        QTest::mouseMove(win, QPoint(300, 5));
        QCOMPARE(s->value(), 100.0);
        QCOMPARE(s->handleRect().left(), 192);
        QTest::mouseMove(win, QPoint(-100, 5));
        QCOMPARE(s->value(), 0.0);
        QCOMPARE(s->handleRect().left(), -3);
        // Inside the track: corner 95 - 6 = 89, value pixel 94, 92 pixels up the 195-pixel span.
        QTest::mouseMove(win, QPoint(95, 5));
        QCOMPARE(s->value(), 92.0 * 100 / 195);
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(95, 5));
        // Three moves gave three signals; neither the press nor the release added one.
        QCOMPARE(doubleArgs(changed), (QList<double>{100, 0, 92.0 * 100 / 195}));
        // After the release moves do nothing.
        QTest::mouseMove(win, QPoint(150, 5));
        QCOMPARE(changed.count(), 3);
    }

    // A value between pixels is kept while the mouse stays on its pixel.
    void sliderNoDrift()
    {
        auto s = shown(new Slider, QSize(200, 30));
        QVERIFY(s);
        s->setOrientation(Slider::Horizontal);
        s->setValue(33.3);
        // 33.3 of 100 over 195 pixels: 64.9 -> pixel 2 + 65 = 67, handle from 62.
        QCOMPARE(s->handleRect().left(), 62);
        QWindow *win = s->windowHandle();
        QSignalSpy changed(s.get(), &Slider::valueChanged);
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(63, 5));
        QTest::mouseMove(win, QPoint(63, 5));
        // A move across the track changes y alone, so the value pixel is the same. Pixel 65 by
        // itself reads 65 * 100 / 195 = 33.33, and writing that back would shift the stored 33.3.
        QTest::mouseMove(win, QPoint(63, 8));
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(63, 8));
        QCOMPARE(s->value(), 33.3);
        QCOMPARE(changed.count(), 0);
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(63, 5));
        QTest::mouseMove(win, QPoint(64, 5));
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(64, 5));
        // One pixel to the right is 66 pixels along the track, and now the value is taken from the
        // pixel: 33.85.
        QCOMPARE(s->value(), 66.0 * 100 / 195);
    }

    void sliderTooSmall_data()
    {
        // At ratio 1 the insets take 2 pixels at both ends. Width 4 leaves no track, and width 5
        // leaves a single pixel, whose span from first to last is 0.
        QTest::addColumn<int>("width");
        QTest::newRow("zero width") << 0;
        QTest::newRow("inside the insets") << 4;
        QTest::newRow("one pixel of track") << 5;
    }
    void sliderTooSmall()
    {
        QFETCH(int, width);
        QWidget host;
        host.resize(300, 100);
        auto *s = new Slider(&host);
        s->setOrientation(Slider::Horizontal);
        s->setGeometry(10, 10, width, 30);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        s->setValue(40);
        QCOMPARE(s->value(), 40.0);
        // Taken from handleRect, so the press lands on the handle and starts a drag even though
        // the track has no length.
        const QPoint inHandle = s->handleRect().center();
        sendMouse(s, QEvent::MouseButtonPress, inHandle);
        sendMouse(s, QEvent::MouseMove, inHandle + QPoint(50, 0));
        sendMouse(s, QEvent::MouseButtonRelease, inHandle + QPoint(50, 0));
        // No track to slide along: the value does not move.
        QCOMPARE(s->value(), 40.0);
        // grab() paints the widget, so the drawing code also runs at these sizes. At zero width
        // there is nothing to grab and a null pixmap is accepted.
        QVERIFY(!s->grab().isNull() || width == 0);
    }

    void sliderTicks()
    {
        auto s = shown(new Slider, QSize(200, 30));
        QVERIFY(s);
        s->setOrientation(Slider::Horizontal);
        QPalette pal = s->palette();
        // Black gives unpainted pixels a known colour, so a missing tick can be told from a drawn
        // one.
        pal.setColor(QPalette::Window, Qt::black);
        s->setPalette(pal);
        s->setAutoFillBackground(true);
        // Keeps the handle at the left end, x -3 to 9, away from the sampled pixels.
        s->setValue(0);
        const QImage img = s->grab().toImage();
        // Allows a difference of 10 per colour channel, so small blending or conversion
        // differences do not fail the test.
        auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) <= 10 && qAbs(a.green() - b.green()) <= 10 && qAbs(a.blue() - b.blue()) <= 10;
        };
        // Ticks every 5 of 100 over the tick area (y 11..16): value 50 at pixel 2 + 98 = 100.
        QVERIFY(near(img.pixelColor(100, 13), QColor(200, 200, 200)));
        // Value 52.5 lies between ticks (pixel 104); one sub-interval is under two pixels' worth, so none.
        QVERIFY(near(img.pixelColor(104, 13), Qt::black));
        // A tick interval of nothing or of less than a pixel draws no ticks and returns.
        for (double interval : {0.0, -5.0, 1e-9}) {
            // 1e-9 over a range of 100 would mean about 1e11 ticks, and stepping by 0 would not
            // get anywhere, so these intervals have to be turned down before the drawing loop.
            s->setTickInterval(interval);
            const QImage none = s->grab().toImage();
            QVERIFY(near(none.pixelColor(100, 13), Qt::black));
        }
        // Wide sub-intervals: 4 sub-ticks of 10 over a 50-wide range, half the area's height.
        s->setRange(0, 50);
        s->setTickInterval(50);
        const QImage sub = s->grab().toImage();
        // Sub-tick at 10: pixel 2 + 39 = 41, lines y 11..13.
        QVERIFY(near(sub.pixelColor(41, 12), QColor(200, 200, 200)));
        // y 15 lies inside the tick area, 11 to 16, but below the half-height sub-tick. A full
        // tick at this x would colour it.
        QVERIFY(near(sub.pixelColor(41, 15), Qt::black));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without it
// the class's meta-object code would be missing at link time.
DSP_TEST_MAIN(TstSliders)
#include "tst_sliders.moc"

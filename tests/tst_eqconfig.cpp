/*
 * Drives the EQ band editor and its caption column as real widgets, with key presses, mouse clicks
 * and plain setters, against a simulated amplifier. An edit is followed from the widget into the
 * shared DataManager, then through settle(), which the tests call before looking at the
 * simulator's live record and its transcript of received commands. Setup traffic is cleared from
 * that transcript first, so what remains belongs to the step under test. The other half of the
 * checks is silence: filling, retranslating or editing without a valid band must leave both the
 * model's recorder log and the transcript empty.
 */
#include "testmain.h"

#include "combobox.h"
#include "datamanager.h"
#include "doublespinbox.h"
#include "eqconfigreference.h"
#include "eqconfigwidget.h"
#include "modelfixture.h"
#include "modelrecorder.h"
#include "outputchannel.h"
#include "simamp.h"
#include "simrecord.h"
#include "sysmanager.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>

#include <memory>

using namespace modeltest;

namespace {

// Zero-based band index that the value tests write and read. A test that uses another index does
// so on purpose, to leave the valid range.
constexpr int kBand = 3;
// The EQ set of these tests: channel 5 selected, channel 1 along with it.
constexpr int kOther = 1;
constexpr int kSelected = 5;

const sim::record::Layout &layout16() { return sim::record::layout(sim::record::Family::I16O16); }

// The numbers are passed as the field index to the record layout's band(), so they must follow the
// order of the fields inside a band there and cannot be rearranged freely.
enum RecField { FieldEnabled = 0, FieldFreq = 1, FieldGain = 2, FieldQ = 3, FieldMode = 4 };

// A band value as the amplifier holds it in its live record.
float recordBand(int chn, int band, RecField field)
{
    // The offset is built in two steps: band() places the field within a channel, at() places that
    // within the whole record. Reading the simulator's record directly bypasses the model, so a
    // value seen here has really arrived.
    return sim::record::getFloat(sim::Control::record(), layout16().at(chn, layout16().band(band, field)));
}

// This lookup and the two below go by object name and return null when there is no such child.
// form() checks the names once; the other tests use the pointers without a check.
DoubleSpinBox *box(EqConfigWidget &w, const char *name) { return w.findChild<DoubleSpinBox *>(QLatin1String(name)); }
ComboBox *typeBox(EqConfigWidget &w) { return w.findChild<ComboBox *>(QStringLiteral("typeComboBox")); }
QPushButton *bypassButton(EqConfigWidget &w) { return w.findChild<QPushButton *>(QStringLiteral("bypassBtn")); }

// Types a value into a box as a user does: select, type, Enter.
void typeInto(DoubleSpinBox *spin, const QString &text)
{
    // Selecting the old text makes the typed characters replace it instead of being inserted.
    // Enter is what commits the value, because the boxes have keyboard tracking off.
    QLineEdit *edit = spin->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Enter);
}

bool near(QRgb pixel, const QColor &want, int tolerance = 10)
{
    // Each colour channel is compared on its own and the limit is inclusive: with a wanted red of
    // 224 and the default tolerance, 214 to 234 passes. Alpha is ignored.
    return qAbs(qRed(pixel) - want.red()) <= tolerance && qAbs(qGreen(pixel) - want.green()) <= tolerance
        && qAbs(qBlue(pixel) - want.blue()) <= tolerance;
}

// Sets the global scale factors for one scope. They are static and shared by all widgets, so the
// destructor puts them back to 1.0 even when a failed check returns from the test early.
struct Ratios {
    Ratios(double x, double y)
    {
        SysManager::xRatio = x;
        SysManager::yRatio = y;
        // Fonts follow the smaller factor: 2.0 by 1.25 gives a font ratio of 1.25.
        SysManager::fontRatio = qMin(x, y);
    }
    ~Ratios() { SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0; }
};

} // namespace

// The model pointer is the state the tests share. init() replaces it before every test function
// and every data row, so nothing set in one row is carried by the model into the next.
class TstEqConfig : public QObject
{
    Q_OBJECT
    DataManager *model = nullptr;

    // Band kBand of channels 1 and 5 set apart, the EQ set {1, 5} with 5 selected.
    void prepareSet(int enabled = 1)
    {
        DSPDevice *dev = DSPDevice::currentDevice();
        // The two channels start with different values, so a test can tell a shift by the same
        // amount from a copy: gain 2.0 against -1.0, Q 2.0 against 1.0, and 500 Hz against 800 Hz.
        dev->setEQParam(kOther, kBand, 500, 2.0, 2.0, enabled, true);
        dev->setEQParam(kSelected, kBand, 800, -1.0, 1.0, enabled, true);
        model->setEQChannels(channels({kOther, kSelected}));
        model->setSelectedChannel(model->channel(kSelected));
        QCOMPARE(ids(model->eqChannels()), (QList<int>{kOther, kSelected}));
        // Pending writes must arrive before the transcript is cleared. In the opposite order the
        // setup's own band commands would be counted as results of the test.
        QVERIFY(settle());
        sim::Control::clearTranscript();
    }

    // Fills the editor as the band editor panel does, from the selected channel.
    void fill(EqConfigWidget &w, int band)
    {
        // Only the selected channel feeds the editor. With the set {1, 5} the boxes therefore show
        // channel 5's values, and the change of an edit is measured from those.
        const int c = model->selectedChannelId();
        w.setGain(model->eqGain(c, band));
        w.setQ(model->eqQ(c, band));
        w.setFreq(model->eqFreq(c, band));
        w.setBandEnabled(model->eqEnabled(c, band) != 0);
        w.setType(model->eqMode(c, band));
    }

private slots:
    void initTestCase() { QVERIFY(startDevice(this)); }

    void init()
    {
        model = freshModel(this);
        QVERIFY(settle());
        sim::Control::clearTranscript();
    }

    // Lets late commands of a finished test arrive here, so that they do not land in the next
    // test's transcript.
    void cleanup() { QVERIFY(settle()); }

    void form()
    {
        EqConfigWidget w;
        QCOMPARE(w.objectName(), QStringLiteral("EqConfigWidget"));
        // -1 means that no band has been set; noBandWritesNothing() relies on this starting value.
        QCOMPARE(w.band(), -1);
        auto *freq = box(w, "freqBox");
        auto *gain = box(w, "gainBox");
        auto *q = box(w, "qBox");
        QVERIFY(freq && gain && q && typeBox(w) && bypassButton(w));
        QVERIFY(bypassButton(w)->isCheckable());
        QVERIFY(bypassButton(w)->text().isEmpty());
        QCOMPARE(freq->decimals(), 0);
        QCOMPARE(freq->minimum(), 20.0);
        QCOMPARE(freq->maximum(), 20000.0);
        QCOMPARE(gain->decimals(), 1);
        QCOMPARE(gain->singleStep(), 0.1);
        QCOMPARE(gain->minimum(), -12.0);
        QCOMPARE(gain->maximum(), 12.0);
        QCOMPARE(q->minimum(), 0.0);
        QCOMPARE(q->maximum(), 9.0);
        for (DoubleSpinBox *b : {freq, gain, q}) {
            // Without tracking, a typed number takes effect once, on Enter. With it, typing 1234
            // would report 1, 12, 123 and 1234 in turn, and the tests that count commands would
            // see intermediate values.
            QVERIFY(!b->keyboardTracking());
            QCOMPARE(b->alignment(), Qt::AlignCenter);
        }
        QCOMPARE(typeBox(w)->count(), 3);
        QCOMPARE(typeBox(w)->itemText(0), QStringLiteral("PEAK"));
        QCOMPARE(typeBox(w)->itemText(1), QStringLiteral("APF1"));
        QCOMPARE(typeBox(w)->itemText(2), QStringLiteral("APF2"));

        EqConfigReference ref;
        QCOMPARE(ref.objectName(), QStringLiteral("EqConfigReference"));
        QStringList texts;
        for (const char *name : {"enable", "type", "freq", "gain", "q"})
            texts << ref.findChild<QLabel *>(QLatin1String(name))->text();
        QCOMPARE(texts, (QStringList{"ENABLE", "TYPE", "FREQ", "GAIN", "Q"}));
    }

    // Filling from the model, whatever the values, writes nothing back.
    void fillSendsNothing()
    {
        prepareSet();
        // Attached after prepareSet(), so the log holds only what the editor causes.
        Recorder rec(model);
        EqConfigWidget w;
        w.setBand(kBand);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        fill(w, kBand);
        // From here on the values differ from the model's on purpose. A setter that wrote back
        // would change the model or send a command, while one given an equal value could hide it.
        w.setFreq(12345);
        w.setGain(-7.3);
        w.setQ(4.4);
        w.setBandEnabled(false);
        w.setBandEnabled(true);
        w.setType(9);
        w.setType(8);
        w.loadLanguage();
        QVERIFY(settle());
        QVERIFY(rec.log.isEmpty());
        QVERIFY(sim::Control::received().empty());
        // The box now shows -7.3 while the model still holds the -1.0 from prepareSet().
        QCOMPARE(model->eqGain(kSelected, kBand), -1.0);
        QCOMPARE(w.freq(), 12345.0);
        QCOMPARE(w.gain(), -7.3);
        QCOMPARE(w.q(), 4.4);
    }

    void editAppliesToEqSet_data()
    {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("other");
        QTest::addColumn<double>("selected");

        // Gain and Q move every channel by the selected channel's change, within the limits.
        QTest::newRow("gain +3.5") << "gainBox" << "2.5" << 5.5 << 2.5;
        // Channel 5 moves from -1 to 12, a change of 13. Channel 1 would reach 2 + 13 = 15 and is
        // held at the upper limit of 12.
        QTest::newRow("gain to the top") << "gainBox" << "12" << 12.0 << 12.0;
        QTest::newRow("gain down") << "gainBox" << "-4" << -1.0 << -4.0;
        QTest::newRow("Q +0.5") << "qBox" << "1.5" << 2.5 << 1.5;
        // The change is taken from the typed value, before the lower limit applies: 0.3 - 1.0 =
        // -0.7, so channel 1 goes from 2.0 to 1.3. Channel 5 itself is raised to 0.7. Using the
        // limited value would give a change of -0.3 and leave channel 1 at 1.7.
        QTest::newRow("Q 0.3 raised to 0.7") << "qBox" << "0.3" << 1.3 << 0.7;
        // The frequency is set on every channel alike.
        QTest::newRow("frequency") << "freqBox" << "1234" << 1234.0 << 1234.0;
    }

    // Checks one edit in three places: the model, the amplifier's live record and the commands on
    // the wire. Agreement between them shows that the model did not keep a value the amplifier
    // never got.
    void editAppliesToEqSet()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, typed);
        QFETCH(double, other);
        QFETCH(double, selected);
        prepareSet();
        EqConfigWidget w;
        w.setBand(kBand);
        fill(w, kBand);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        typeInto(box(w, qPrintable(boxName)), typed);
        QVERIFY(settle());

        const RecField field = boxName == "gainBox" ? FieldGain : boxName == "qBox" ? FieldQ : FieldFreq;
        auto modelValue = [&](int chn) {
            return field == FieldGain ? model->eqGain(chn, kBand)
                 : field == FieldQ    ? model->eqQ(chn, kBand)
                                      : double(model->eqFreq(chn, kBand));
        };
        // The tolerance is needed because the amplifier side holds floats, where a value such as
        // 1.3 is not exact.
        QVERIFY(qAbs(modelValue(kOther) - other) < 1e-4);
        QVERIFY(qAbs(modelValue(kSelected) - selected) < 1e-4);
        QVERIFY(qAbs(recordBand(kOther, kBand, field) - other) < 1e-4);
        QVERIFY(qAbs(recordBand(kSelected, kBand, field) - selected) < 1e-4);

        // One band command per channel of the set, carrying what the model now holds.
        const auto bands = receivedBands();
        QCOMPARE(int(bands.size()), 2);
        QList<int> chns;
        for (const EqWire &b : bands) {
            chns << b.chn;
            QCOMPARE(b.cmd, sim::code::SetEQ);
            QCOMPARE(b.band, kBand);
            QCOMPARE(b.freq, float(model->eqFreq(b.chn, kBand)));
            QVERIFY(qAbs(b.gain - model->eqGain(b.chn, kBand)) < 1e-4);
            QVERIFY(qAbs(b.q - model->eqQ(b.chn, kBand)) < 1e-4);
            QCOMPARE(b.enabled, 1.0f);
            QCOMPARE(b.mode, float(model->eqMode(b.chn, kBand)));
        }
        // The order in which the channels are sent is not part of the check. Comparing the sorted
        // list still catches two commands for the same channel, which the count of two alone would
        // let through.
        std::sort(chns.begin(), chns.end());
        QCOMPARE(chns, (QList<int>{kOther, kSelected}));
    }

    void freqStep_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("written"); // -1: nothing reaches the amplifier

        // One arrow step is about 7.14 % of the shown frequency; the model gets whole hertz, truncated.
        QTest::newRow("20 Hz up") << 20 << int(Qt::Key_Up) << 1.427903 << 21;
        // 20 - 1.43 falls below the minimum, so the box stays at 20. An unchanged value must not
        // produce a command.
        QTest::newRow("20 Hz down, at the floor") << 20 << int(Qt::Key_Down) << 1.427903 << -1;
        QTest::newRow("20000 Hz up, at the top") << 20000 << int(Qt::Key_Up) << 1427.903 << -1;
        // 20000 - 1427.903 = 18572.097, cut to 18572.
        QTest::newRow("20000 Hz down") << 20000 << int(Qt::Key_Down) << 1427.903 << 18572;
        QTest::newRow("1000 Hz up") << 1000 << int(Qt::Key_Up) << 71.39515 << 1071;
        // This row tells truncation from rounding: 100 - 7.139515 = 92.86 becomes 92, where
        // rounding would give 93.
        QTest::newRow("100 Hz down") << 100 << int(Qt::Key_Down) << 7.139515 << 92;
        // A frequency outside the box's range steps from where the box shows it.
        QTest::newRow("0 Hz shown as 20, up") << 0 << int(Qt::Key_Up) << 1.427903 << 21;
    }

    void freqStep()
    {
        QFETCH(int, filled);
        QFETCH(int, key);
        QFETCH(double, step);
        QFETCH(int, written);
        // The model gets the limited frequency while the box is later given the raw one. For the
        // row with 0 both end up at 20, so the step starts from the same value on either side. No
        // EQ set is prepared here, and the edit is expected on channel 0 alone.
        DSPDevice::currentDevice()->setEQParam(0, kBand, qBound(20, filled, 20000), 0.0, 1.0, 1, true);
        QVERIFY(settle());
        sim::Control::clearTranscript();

        EqConfigWidget w;
        w.setBand(kBand);
        w.setFreq(filled);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DoubleSpinBox *freq = box(w, "freqBox");
        // The step size depends on the shown frequency, so it is checked after setFreq() and
        // before the key press moves the value.
        QVERIFY(qAbs(freq->singleStep() - step) < 1e-3);

        QTest::keyClick(freq, Qt::Key(key));
        QVERIFY(settle());
        const auto bands = receivedBands();
        if (written < 0) {
            QVERIFY(bands.empty());
            return;
        }
        // The cast drops a fraction the box may hold, while the text below is compared with the
        // rounded value because the box shows no decimals.
        QCOMPARE(int(freq->value()), written);
        QCOMPARE(freq->text(), QString::number(qRound(freq->value())));
        QCOMPARE(int(bands.size()), 1);
        QCOMPARE(bands[0].chn, 0);
        QCOMPARE(bands[0].band, kBand);
        QCOMPARE(bands[0].freq, float(written));
        QCOMPARE(model->eqFreq(0, kBand), written);
    }

    void typeMapping_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("modelType");
        QTest::addColumn<int>("index");
        // Rows with a known type start the box on a different entry, so the expected index can
        // only come from setType() moving it.
        QTest::newRow("PEAK") << 2 << 0 << 0;
        QTest::newRow("APF1") << 0 << 9 << 1;
        QTest::newRow("APF2") << 0 << 8 << 2;
        QTest::newRow("unknown 5 keeps APF1") << 1 << 5 << 1;
        QTest::newRow("unknown -1 keeps APF2") << 2 << -1 << 2;
        // Model type 1 is not box index 1: if the number were used as an index, this row would end
        // on APF1.
        QTest::newRow("unknown 1 keeps PEAK") << 0 << 1 << 0;
    }

    void typeMapping()
    {
        QFETCH(int, before);
        QFETCH(int, modelType);
        QFETCH(int, index);
        // Model types 0, 9 and 8 map to indexes 0, 1 and 2. Anything else gives -1, which
        // setType() must treat as "leave the box alone" rather than pass on and clear the
        // selection.
        QCOMPARE(eqTypeIndex(modelType), modelType == 0 ? 0 : modelType == 9 ? 1 : modelType == 8 ? 2 : -1);
        EqConfigWidget w;
        w.setBand(kBand);
        typeBox(w)->setCurrentIndex(before);
        w.setType(modelType);
        QCOMPARE(typeBox(w)->currentIndex(), index);
    }

    // Choosing a type in the box changes nothing; the next fill shows the model's type again.
    void typeChoiceWritesNothing()
    {
        prepareSet();
        Recorder rec(model);
        EqConfigWidget w;
        w.setBand(kBand);
        fill(w, kBand);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        typeBox(w)->setCurrentIndex(1);
        QVERIFY(settle());
        QVERIFY(rec.log.isEmpty());
        QVERIFY(sim::Control::received().empty());
        // The model still holds type 0, so the fill takes the box from index 1 back to 0.
        fill(w, kBand);
        QCOMPARE(typeBox(w)->currentIndex(), 0);
    }

    void bypassClick_data()
    {
        QTest::addColumn<int>("enabledBefore");
        QTest::newRow("switch off") << 1;
        QTest::newRow("switch on") << 0;
    }

    void bypassClick()
    {
        QFETCH(int, enabledBefore);
        prepareSet(enabledBefore);
        EqConfigWidget w;
        w.setBand(kBand);
        fill(w, kBand);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Despite the button's name, checked means that the band is enabled, not bypassed.
        QCOMPARE(bypassButton(w)->isChecked(), enabledBefore != 0);

        QTest::mouseClick(bypassButton(w), Qt::LeftButton);
        QVERIFY(settle());
        const float after = enabledBefore ? 0.0f : 1.0f;
        // One click takes the whole set to the same new state, in the model as well as in the live
        // record.
        for (int chn : {kOther, kSelected}) {
            QCOMPARE(model->eqEnabled(chn, kBand), qreal(after));
            QCOMPARE(recordBand(chn, kBand, FieldEnabled), after);
        }
        const auto bands = receivedBands();
        QCOMPARE(int(bands.size()), 2);
        for (const EqWire &b : bands) {
            QCOMPARE(b.band, kBand);
            QCOMPARE(b.enabled, after);
        }
    }

    void noBandWritesNothing_data()
    {
        QTest::addColumn<int>("band");
        // For this row setBand() is not called at all, so it covers a freshly built editor rather
        // than one given -1.
        QTest::newRow("never set") << -1;
        // The 31 EQ bands use indexes 0 to 30, so 31 is the first one this editor must not write
        // to.
        QTest::newRow("high-pass") << 31;
        QTest::newRow("past the bands") << 40;
    }

    void noBandWritesNothing()
    {
        QFETCH(int, band);
        EqConfigWidget w;
        if (band != -1)
            w.setBand(band);
        // These starting values differ from what is typed below, so each box really changes and
        // has a reason to report it.
        w.setFreq(1000);
        w.setGain(0.0);
        w.setQ(1.0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Recorder rec(model);
        typeInto(box(w, "gainBox"), "3");
        typeInto(box(w, "qBox"), "2");
        QTest::keyClick(box(w, "freqBox"), Qt::Key_Up);
        QTest::mouseClick(bypassButton(w), Qt::LeftButton);
        QVERIFY(settle());
        QVERIFY(rec.log.isEmpty());
        QVERIFY(sim::Control::received().empty());
    }

    // In graphic mode the model keeps the 31 frequencies: the typed value stays in the box.
    void graphicModeKeepsFrequency()
    {
        model->setEQType(1);
        QVERIFY(settle());
        // Clears whatever the switch to graphic mode sent, so the empty transcript below speaks
        // for the typed frequency alone.
        sim::Control::clearTranscript();
        const int before = model->eqFreq(0, kBand);
        EqConfigWidget w;
        w.setBand(kBand);
        w.setFreq(before);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        typeInto(box(w, "freqBox"), "4321");
        QVERIFY(settle());
        QVERIFY(sim::Control::received().empty());
        QCOMPARE(model->eqFreq(0, kBand), before);
        QCOMPARE(w.freq(), 4321.0);
        model->setEQType(0);
    }

    void editEnabled()
    {
        EqConfigWidget w;
        w.setEditEnabled(false);
        QVERIFY(!box(w, "freqBox")->isEnabled() && !box(w, "gainBox")->isEnabled() && !box(w, "qBox")->isEnabled());
        // Locking covers the three number boxes only; the type box and the switch stay usable.
        QVERIFY(typeBox(w)->isEnabled() && bypassButton(w)->isEnabled());
        w.setEditEnabled(true);
        QVERIFY(box(w, "freqBox")->isEnabled() && box(w, "gainBox")->isEnabled() && box(w, "qBox")->isEnabled());
    }

    void layout_data()
    {
        QTest::addColumn<double>("xr");
        QTest::addColumn<double>("yr");
        QTest::addColumn<QSize>("boxSize");
        QTest::addColumn<QSize>("buttonSize");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("editorFont");
        QTest::addColumn<QSize>("labelSize");
        QTest::addColumn<int>("labelFont");

        QTest::newRow("design") << 1.0 << 1.0 << QSize(35, 18) << QSize(12, 12) << 8 << 9 << QSize(30, 18) << 8;
        // Scaled sizes are cut to whole pixels: 35 * 1.5 = 52.5 gives 52, and the font 9 * 1.5 =
        // 13.5 gives 13.
        QTest::newRow("1.5") << 1.5 << 1.5 << QSize(52, 27) << QSize(18, 18) << 12 << 13 << QSize(45, 27) << 12;
        // With unequal factors the box takes each direction separately: 35 * 2 = 70 wide and 18 *
        // 1.25 = 22.5, so 22 high. The button uses 1.25 both ways and stays square at 15, and the
        // font is 9 * 1.25 = 11.25, so 11.
        QTest::newRow("2 x 1.25") << 2.0 << 1.25 << QSize(70, 22) << QSize(15, 15) << 10 << 11 << QSize(60, 22) << 10;
    }

    void layout()
    {
        QFETCH(double, xr);
        QFETCH(double, yr);
        QFETCH(QSize, boxSize);
        QFETCH(QSize, buttonSize);
        QFETCH(int, bottom);
        QFETCH(int, editorFont);
        QFETCH(QSize, labelSize);
        QFETCH(int, labelFont);
        // Must come before the widgets, so that they are built with these factors. Being declared
        // first, it is also destroyed last, after both widgets are gone.
        const Ratios ratios(xr, yr);

        EqConfigWidget w;
        w.resize(int(117 * xr), int(206 * yr));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QWidget *c : {static_cast<QWidget *>(typeBox(w)), static_cast<QWidget *>(box(w, "freqBox")),
                           static_cast<QWidget *>(box(w, "gainBox")), static_cast<QWidget *>(box(w, "qBox"))})
            QCOMPARE(c->size(), boxSize);
        QCOMPARE(bypassButton(w)->size(), buttonSize);
        QCOMPARE(w.layout()->contentsMargins(), QMargins(0, 0, 0, bottom));
        QCOMPARE(w.layout()->spacing(), 0);
        QCOMPARE(w.font().pixelSize(), editorFont);
        QCOMPARE(box(w, "gainBox")->font().pixelSize(), editorFont);
        // The inner line edit and the type box's popup list are widgets of their own, so their
        // fonts are checked separately from the box around them.
        QCOMPARE(box(w, "gainBox")->findChild<QLineEdit *>()->font().pixelSize(), editorFont);
        QCOMPARE(typeBox(w)->lineEdit()->font().pixelSize(), editorFont);
        QCOMPARE(typeBox(w)->view()->font().pixelSize(), editorFont);
        // The switch stays centred in its row.
        QCOMPARE(bypassButton(w)->x(), (w.width() - buttonSize.width()) / 2);

        EqConfigReference ref;
        ref.resize(int(84 * xr), int(132 * yr));
        ref.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ref));
        QCOMPARE(ref.layout()->contentsMargins(), QMargins(0, 0, 0, bottom));
        QCOMPARE(ref.layout()->spacing(), 0);
        QCOMPARE(ref.font().pixelSize(), labelFont);
        for (QLabel *label : ref.findChildren<QLabel *>()) {
            QCOMPARE(label->size(), labelSize);
            QCOMPARE(label->font().pixelSize(), labelFont);
            QCOMPARE(label->alignment(), Qt::AlignCenter);
        }
    }

    // The switch shows the red knob while off and the green one while on, from the style sheet.
    void switchArtwork_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QColor>("knob");
        QTest::newRow("off") << false << QColor(0xe0, 0x20, 0x20);
        QTest::newRow("on") << true << QColor(0x20, 0xb0, 0x20);
    }

    void switchArtwork()
    {
        QFETCH(bool, on);
        QFETCH(QColor, knob);
        const Ratios ratios(2.0, 2.0);
        // The style sheet belongs to the application, not to the editor. The inner block ends the
        // widget's life before the sheet is taken away again below.
        qApp->setStyleSheet(
            SysManager::joinStyleSheets({":/Resource/qss/common.qss", ":/Resource/qss/panels.qss"}));
        {
            EqConfigWidget w;
            w.setBandEnabled(on);
            // The 117 by 206 design size at factor 2, which makes the 12 pixel switch 24 pixels
            // wide.
            w.resize(234, 412);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QPushButton *button = bypassButton(w);
            QCOMPARE(button->size(), QSize(24, 24));
            const QImage image = button->grab().toImage();
            // Between the knob's light centre and its rim.
            QVERIFY(near(image.pixel(5, 12), knob));
            // Column 18 mirrors column 5 in the 24 pixel image (5 + 18 = 23), so both sides of the
            // knob must have the colour.
            QVERIFY(near(image.pixel(18, 12), knob));
        }
        qApp->setStyleSheet(QString());
    }

    void languageChange()
    {
        EqConfigReference ref;
        EqConfigWidget w;
        w.setBand(kBand);
        w.setType(9);
        QTranslator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/Resource/language/Chinese.qm")));
        QCoreApplication::installTranslator(&chinese);
        // The caption column retranslates itself once the language change event is delivered. The
        // editor is different: the test calls its loadLanguage() explicitly.
        QCoreApplication::processEvents();
        QCOMPARE(ref.findChild<QLabel *>("enable")->text(), QStringLiteral("启用"));
        QCOMPARE(ref.findChild<QLabel *>("q")->text(), QStringLiteral("Q值"));
        Recorder rec(model);
        w.loadLanguage();
        QCOMPARE(typeBox(w)->count(), 3);
        QCOMPARE(typeBox(w)->itemText(0), QStringLiteral("峰值"));
        QCOMPARE(typeBox(w)->itemText(1), QStringLiteral("全通1"));
        // Type 9 had put the box on index 1. Reloading the texts replaces the entries, hence still
        // three of them, and leaves the first one selected until the next fill. That index change
        // must not reach the model either.
        QCOMPARE(typeBox(w)->currentIndex(), 0);
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::processEvents();
        QCOMPARE(ref.findChild<QLabel *>("enable")->text(), QStringLiteral("ENABLE"));
        QVERIFY(settle());
        QVERIFY(rec.log.isEmpty());
        QVERIFY(sim::Control::received().empty());
    }
};

// The class with Q_OBJECT lives in this .cpp file, so its generated moc code is included below,
// after the full class definition.
DSP_TEST_MAIN(TstEqConfig)
#include "tst_eqconfig.moc"

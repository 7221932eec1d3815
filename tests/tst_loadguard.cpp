// The whole window against an amplifier that arrives, as start-up and a re-plug bring it: from
// the arrival until its record is loaded and checked, nothing that changes the amplifier leaves,
// whatever is edited, the editing controls are disabled and the window says it loads; afterwards
// the window holds exactly the amplifier's record and edits reach it again. A device that fails
// its test after a re-plug receives no setting command, also none queued before the test. With no
// amplifier editing and export work, and a firmware upgrade works while the guard is closed.

#include "testmain.h"

#include "configmanger.h"
#include "datamanager.h"
#include "devmanager.h"
#include "doublespinbox.h"
#include "dspdevice.h"
#include "familybase.h"
#include "hidwatcher.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "menubarpanel.h"
#include "modaldialog.h"
#include "msgbox.h"
#include "outputchannel.h"
#include "simamp.h"
#include "submixpanel.h"
#include "sysmanager.h"
#include "timescale.h"
#include "wirewait.h"

#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <algorithm>

namespace {

using wirewait::kWaitMs;
constexpr int kFamily = 1;
constexpr int kBlockWords = 257; // 16-in/16-out channel block

void noQuit() {}

sim::Bytes setFloat(sim::Bytes rec, int word, float v)
{
    qToLittleEndian<float>(v, rec.data() + 4 * word);
    return rec;
}

// A second amplifier with other values than the first: channel 1 at -3 dB, channel 3 delayed
// 7.5 ms (the program's initial record has 0 dB and no delay there).
sim::Bytes otherRecord()
{
    sim::Bytes rec = sim::Control::record();
    rec = setFloat(rec, 0 * kBlockWords + 0, -3.0f);
    rec = setFloat(rec, 2 * kBlockWords + 1, 7.5f);
    return rec;
}

QStringList settingWrites()
{
    QStringList seen;
    for (const sim::TranscriptEntry &e : sim::Control::received()) {
        if (std::find(std::begin(wirewait::kSettingWrites), std::end(wirewait::kSettingWrites), e.cmd())
                != std::end(wirewait::kSettingWrites)
            && !wirewait::isMarker(e))
            seen << QString::number(e.cmd(), 16);
    }
    return seen;
}

// Everything the device queued before has gone or been refused.
bool queueDrained(DSPDevice *dev)
{
    return wirewait::queueMarkerAnswered(dev);
}

QString interfaceName(uint16_t vid, uint16_t pid)
{
    return QString::asprintf("\\\\?\\HID#VID_%04x&PID_%04x#7&1&0000#{4d1e55b2}", unsigned(vid), unsigned(pid));
}

using Setup = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(Setup)

class TstLoadGuard : public QObject
{
    Q_OBJECT
    MainPanel *panel = nullptr;
    MainWindow *win = nullptr;
    DataManager *model = nullptr;

    DSPDevice *dev() const { return DSPDevice::device(kFamily); }
    QWidget *page() const { return panel->scrollArea()->widget(); }
    MenuBarPanel *menuBar() const { return qobject_cast<MenuBarPanel *>(panel->panel(mainlayout::MenuBar)); }

    // Every editing control the window disables while loading, by whether it is enabled now.
    QStringList enabledEditors() const
    {
        QStringList on;
        const QList<QPair<const char *, QWidget *>> editors = {
            {"channel page", page()},
            {"quick presets", panel->panel(mainlayout::QuickPreset)},
            {"EQ chart", panel->panel(mainlayout::EqChart)},
            {"EQ setup", panel->panel(mainlayout::EqSetup)},
            {"master volume", panel->panel(mainlayout::MasterVol)},
            {"scene names", panel->panel(mainlayout::SceneName)},
            {"output filters", panel->panel(mainlayout::OutputFilter)},
            {"speaker location", panel->panel(mainlayout::SpeakerLocate)},
            {"sub mix", menuBar()->subMixPanel()},
        };
        for (const auto &e : editors) {
            if (e.second && e.second->isEnabled())
                on << QString::fromLatin1(e.first);
        }
        return on;
    }

    // The amplifier leaves and another comes, set up by `setup` while it is off the bus.
    bool replug(const Setup &setup)
    {
        sim::Control::unplug();
        if (!wirewait::until([this] { return !dev()->isOpen(); }))
            return false;
        if (setup)
            setup();
        sim::Control::clearTranscript();
        sim::Control::plug(0x0103);
        return wirewait::until([this] { return dev()->isOpen(); });
    }

    bool loadedAndQuiet()
    {
        return wirewait::until([this] { return dev()->isRecordChecked(); }) && wirewait::quiet()
               && panel->access() == MainPanel::Access::Ready;
    }

    // The clicks of a user: a channel's mute, its volume box, a quick preset.
    void edit()
    {
        model->setChnVolume(0, dev()->chnVolume(0), !dev()->isChnEnabled(0));
        model->setChnVolume(0, 5.5, dev()->isChnEnabled(0));
        model->setChnDelay(2, 1.0, false);
        model->applyQuickPreset(1);
    }

private slots:
    void initTestCase()
    {
        WndTitleBar::quitFunction = &noQuit;
        // The protocol's own time-outs: a loaded machine must not make a load give up here.
        TimeScale::setFactor(1.0);
        sim::Control::reset();
        sim::Control::setPresent(0x0103);
        new SysManager(this);
        // Plugging and unplugging reach the watcher as the udev layer would deliver them.
        sim::Control::setPlugCallbacks(
            [](uint16_t vid, uint16_t pid) { HidWatcher::instance()->handleDeviceChange(interfaceName(vid, pid), true); },
            [](uint16_t vid, uint16_t pid) { HidWatcher::instance()->handleDeviceChange(interfaceName(vid, pid), false); });
        model = DataManager::instance();
        panel = MainPanel::instance();
        QVERIFY(panel && model);
        win = panel->mainWindow();
        QVERIFY(win && QTest::qWaitForWindowExposed(win));
        QApplication::setActiveWindow(win);
        QVERIFY(loadedAndQuiet());
    }

    void cleanupTestCase()
    {
        MsgBox::closeMessage();
        delete win;
    }

    void init()
    {
        sim::Control::holdWrites(false);
        sim::Control::clearFaults();
        MsgBox::closeMessage();
        if (panel->access() != MainPanel::Access::Ready) {
            // A case before this one failed half-way: start again from a loaded amplifier.
            ConfigManger::instance()->setDiagnosticMode(false);
            QVERIFY(replug([] { sim::Control::reset(); }));
            QVERIFY(loadedAndQuiet());
            MsgBox::closeMessage();
        }
    }

    // Each phase of a re-plug of a second amplifier: the controls are off, the edits of a user
    // reach nothing and say nothing; once it is loaded the window holds its record, exactly, the
    // focus is back on the control that had it, and the same edits reach it.
    void editsWhileLoading_data()
    {
        QTest::addColumn<Setup>("faults");
        QTest::addColumn<Setup>("reached"); // waits until the phase has come
        QTest::addColumn<bool>("replugAfter"); // the way back is a re-plug, not the held reply

        auto hold = [](quint32 cmd, int nth) {
            return Setup([cmd, nth] {
                sim::Fault f{sim::FaultKind::HoldReply};
                f.cmd = cmd;
                f.nth = nth;
                f.times = -1;
                sim::Control::addFault(f);
            });
        };
        auto received = [](quint32 cmd, int n) {
            return Setup([cmd, n] {
                QVERIFY(wirewait::until([cmd, n] { return int(sim::Control::received(cmd).size()) >= n; }));
            });
        };
        QTest::newRow("before the device information")
            << hold(sim::code::GetDevInfo, 1) << received(sim::code::GetDevInfo, 1) << false;
        QTest::newRow("before the record read")
            << hold(sim::code::GetAllParam, 1) << received(sim::code::GetAllParam, 1) << true;
        QTest::newRow("mid-load") << hold(sim::code::GetAllParam, 40) << received(sim::code::GetAllParam, 40) << true;
        QTest::newRow("after the load failed") << Setup([] {
            sim::Fault f{sim::FaultKind::DropReply};
            f.cmd = sim::code::GetAllParam;
            f.nth = 3;
            f.times = -1;
            sim::Control::addFault(f);
        }) << Setup([] {
            QVERIFY(wirewait::until([] { return MsgBox::shownText() == QLatin1String("Loading failed !"); }));
        }) << true;
    }
    void editsWhileLoading()
    {
        QFETCH(Setup, faults);
        QFETCH(Setup, reached);
        QFETCH(bool, replugAfter);

        auto *focused = page()->findChild<DoubleSpinBox *>();
        QVERIFY(focused);
        MsgBox::closeMessage();
        QApplication::setActiveWindow(win);
        focused->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(focused->hasFocus());

        const sim::Bytes other = otherRecord();
        QStringList texts;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&texts] {
            const QString t = MsgBox::shownText();
            if (!t.isEmpty() && (texts.isEmpty() || texts.last() != t))
                texts << t;
        });
        sampler.start(1);
        QVERIFY(replug([&] {
            sim::Control::setRecord(other);
            faults();
        }));
        QCOMPARE(panel->access(), MainPanel::Access::Loading);
        QCOMPARE(enabledEditors(), QStringList());
        reached();
        QCOMPARE(panel->access(), MainPanel::Access::Loading);
        QCOMPARE(enabledEditors(), QStringList());

        edit();
        QVERIFY(queueDrained(dev()));
        QCOMPARE(settingWrites(), QStringList());
        QVERIFY(sim::Control::record() == other);
        QVERIFY(!texts.contains(QStringLiteral("Device mismatch...")));
        QCOMPARE(texts.value(0), QStringLiteral("Loading ..."));

        sim::Control::clearFaults();
        if (replugAfter)
            QVERIFY(replug({}));
        else
            sim::Control::releaseHeld();
        QVERIFY(loadedAndQuiet());
        QVERIFY(!texts.contains(QStringLiteral("Device mismatch...")));

        // The amplifier's record, untouched, and the program's equal to it.
        QVERIFY(sim::Control::record() == other);
        const sim::Bytes amp = sim::Control::record();
        QVERIFY(std::equal(amp.begin(), amp.end(), static_cast<FamilyBase *>(dev())->recordData()));
        QCOMPARE(model->channel(0)->volume(), -3.0);
        QCOMPARE(enabledEditors().size(), 9);
        // Back on the control it was on (the window's focus child: a message box may be up).
        QCOMPARE(win->focusWidget(), focused);

        // The control row: the same edits now reach the amplifier.
        sim::Control::clearTranscript();
        edit();
        QVERIFY(queueDrained(dev()));
        QVERIFY(settingWrites().contains(QString::number(sim::code::SetChnParam, 16)));
        QVERIFY(sim::Control::record() != other);
    }

    // A re-plug the moment a load ends: the reads that load scheduled come due while the new
    // amplifier's device information is on its way. They must not go, for the scene-name and
    // model reads end every pending request: the device information would be abandoned and the
    // window would show the load for good. The new load schedules its own.
    void replugRightAfterALoad()
    {
        QVERIFY(loadedAndQuiet());
        // Due just after the last of the load's reads (the model, 1500 ms after the load).
        bool readsDue = false;
        QTimer due;
        due.setSingleShot(true);
        due.setTimerType(Qt::PreciseTimer);
        connect(&due, &QTimer::timeout, this, [&readsDue] { readsDue = true; });
        const QMetaObject::Connection arm = connect(model, &DataManager::dspParamLoaded, &due,
                                                    [&due] { due.start(TimeScale::scaled(1500) + 100); });
        model->loadDspConfigs();
        QVERIFY(wirewait::until([&due] { return due.isActive(); }));
        disconnect(arm);

        QVERIFY(replug([] {
            sim::Fault f{sim::FaultKind::HoldReply};
            f.cmd = sim::code::GetDevInfo;
            f.nth = 1;
            f.times = -1;
            sim::Control::addFault(f);
        }));
        QVERIFY(wirewait::until([] { return !sim::Control::received(sim::code::GetDevInfo).empty(); }));
        QVERIFY(wirewait::until([&readsDue] { return readsDue; }));
        for (quint32 cmd : {sim::code::GetSubInfo, sim::code::GetSceneNames, sim::code::GetModel})
            QVERIFY2(sim::Control::received(cmd).empty(), qPrintable(QString::number(cmd, 16)));

        sim::Control::clearFaults();
        sim::Control::releaseHeld();
        QVERIFY(loadedAndQuiet());
        QVERIFY(wirewait::until([] { return !sim::Control::received(sim::code::GetModel).empty(); }));
        QCOMPARE(int(sim::Control::received(sim::code::GetDevInfo).size()), 1);
    }

    // The amplifier that comes back after a re-plug fails the compatibility test: nothing that
    // changes it arrives, neither what was edited before its information (while the last test
    // result was still the previous amplifier's), nor after, nor what the old one had queued.
    void replugFailingTestGetsNothing()
    {
        QVERIFY(loadedAndQuiet());
        // An edit on the wire, stalled in the write, and two queued behind it.
        sim::Control::holdWrites(true);
        model->setChnVolume(0, -10.0, true);
        QVERIFY(wirewait::until([] { return sim::Control::heldWrites() > 0; }));
        model->setChnDelay(1, 2.0, false);
        model->setChnPhase(2, 180.0);
        QVERIFY(dev()->queuedCommands() >= 1);

        QVERIFY(replug([] {
            sim::Control::holdWrites(false);
            sim::Control::setDevInfoU16(sim::devinfo::ModelId, 0x1234);
            sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 3);
        }));
        QCOMPARE(dev()->queuedCommands(), 0);
        model->setChnVolume(0, -20.0, true); // before its information
        QVERIFY(wirewait::until([this] { return dev()->isDevInfoLoaded(); }));
        QCOMPARE(panel->access(), MainPanel::Access::Mismatch);
        QTRY_COMPARE(MsgBox::shownText(), QStringLiteral("Device mismatch..."));
        MsgBox::closeMessage();
        model->setChnVolume(0, -30.0, true); // after the failed test: refused, and said so
        model->applyQuickPreset(2);
        QVERIFY(queueDrained(dev()));
        QCOMPARE(settingWrites(), QStringList());
        QTRY_COMPARE(MsgBox::shownText(), QStringLiteral("Device mismatch..."));
        MsgBox::closeMessage();

        // Back to a supported amplifier for the cases after this one.
        QVERIFY(replug([] { sim::Control::reset(); }));
        QVERIFY(loadedAndQuiet());
    }

    // Commands queued while the device was writable, still waiting when its test fails (the
    // diagnostic mode switched off), are asked again when their turn comes and do not go.
    void queuedBeforeFailedTestStay()
    {
        QVERIFY(replug([] {
            sim::Control::setDevInfoU16(sim::devinfo::ModelId, 0x1234);
            sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 3);
        }));
        QVERIFY(wirewait::until([this] { return panel->access() == MainPanel::Access::Mismatch; }));
        MsgBox::closeMessage();
        ConfigManger::instance()->setDiagnosticMode(true); // loads the record: writable
        QVERIFY(loadedAndQuiet());

        sim::Control::clearTranscript();
        sim::Control::holdWrites(true);
        model->setChnVolume(0, -10.0, true);
        QVERIFY(wirewait::until([] { return sim::Control::heldWrites() > 0; }));
        model->setChnDelay(1, 2.0, false);
        model->setChnPhase(2, 180.0);
        QCOMPARE(dev()->queuedCommands(), 2);
        ConfigManger::instance()->setDiagnosticMode(false);
        QCOMPARE(panel->access(), MainPanel::Access::Mismatch);
        sim::Control::holdWrites(false);
        QVERIFY(queueDrained(dev()));
        // Only the one already handed to the bus before the test failed (sent again while its
        // reply was held): channel 1's volume, not the delay or phase queued behind it.
        QVERIFY(!sim::Control::received(sim::code::SetChnParam).empty());
        for (const sim::TranscriptEntry &e : sim::Control::received()) {
            if (wirewait::isMarker(e))
                continue;
            QVERIFY(std::find(std::begin(wirewait::kSettingWrites), std::end(wirewait::kSettingWrites), e.cmd())
                        == std::end(wirewait::kSettingWrites)
                    || (e.cmd() == sim::code::SetChnParam && e.payloadWord(0) == 0u));
        }
        MsgBox::closeMessage();

        // A device that arrives while the mode is on loads as the mode's switch would.
        ConfigManger::instance()->setDiagnosticMode(true);
        QVERIFY(replug({}));
        QVERIFY(loadedAndQuiet());
        ConfigManger::instance()->setDiagnosticMode(false);
        MsgBox::closeMessage();
        QVERIFY(replug([] { sim::Control::reset(); }));
        QVERIFY(loadedAndQuiet());
    }

    // With the amplifier gone, editing and export work as with none at all: the views follow
    // the edit, nothing is sent, and the file holds the edited record.
    void unpluggedEditsAndExports()
    {
        QVERIFY(loadedAndQuiet());
        sim::Control::unplug();
        QVERIFY(wirewait::until([this] { return !dev()->isOpen(); }));
        QCOMPARE(panel->access(), MainPanel::Access::Free);
        QCOMPARE(enabledEditors().size(), 9);
        sim::Control::clearTranscript();
        model->setChnVolume(0, -12.5, true);
        QCOMPARE(dev()->chnVolume(0), -12.5);
        QCOMPARE(model->channel(0)->volume(), -12.5);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("edited.dspcfg3"));
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a file to save scene");
        ConfigManger::instance()->exportScene();
        QVERIFY(dialogs.answeredCount() == 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith(dev()->dspParamData()));
        QVERIFY(sim::Control::received().empty());
        MsgBox::closeMessage();

        sim::Control::plug(0x0103);
        QVERIFY(loadedAndQuiet());
    }

    // The record load is held, so nothing may be written, and a firmware upgrade from a file
    // still goes through to its end.
    void upgradeWhileGuardClosed()
    {
        QVERIFY(replug([] {
            sim::Fault f{sim::FaultKind::HoldReply};
            f.cmd = sim::code::GetAllParam;
            f.times = -1;
            sim::Control::addFault(f);
        }));
        QVERIFY(wirewait::until([] { return !sim::Control::received(sim::code::GetAllParam).empty(); }));
        QCOMPARE(panel->access(), MainPanel::Access::Loading);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Halvo-12_APP_V2.2.90.bin"));
        QByteArray image(4 * 40, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(i * 7 + 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(image) == image.size());
        file.close();
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a upgrade file").clickButton("OK", "Device will reboot");
        QVERIFY(model->firmwareUpgrde());
        QCOMPARE(dialogs.answeredCount(), 2);
        QVERIFY(!sim::Control::received(sim::code::UpgradeEnd).empty());
        MsgBox::closeMessage();
        sim::Control::clearFaults();
        QVERIFY(replug({}));
        QVERIFY(loadedAndQuiet());
    }
};

DSP_TEST_MAIN(TstLoadGuard)
#include "tst_loadguard.moc"

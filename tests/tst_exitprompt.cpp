/*
 * Closes the main window with its close button or through the platform, and checks which dialogs
 * come up, whether the program would quit and what the simulated amplifier receives. One device
 * connection, opened in initTestCase(), serves every row. A row first brings that device into its
 * starting state (record, mode, unsaved change, current device), then queues the dialog answers,
 * and only then closes the window, because the dialogs run inside the close call. The outcome is
 * read from a quit counter, the transcript and the stored scenes. cleanup() takes back what would
 * disturb the next row.
 */
#include "testmain.h"
#include "wire.h"

#include "combobox.h"
#include "configmanger.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "modaldialog.h"
#include "msgbox.h"
#include "simamp.h"
#include "sysmanager.h"
#include "wirewait.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {

constexpr int kWaitMs = 30000;

// Counts calls of the function that stands in for QCoreApplication::quit, so a row can see that
// the program would have ended while the test process goes on.
int g_quits = 0;
void countQuit() { ++g_quits; }

// Used after steps that cause traffic, so that the next step neither races with it nor counts it
// as its own.
bool wireQuiet() { return wirewait::quiet(false, kWaitMs); }

} // namespace

// The question on leaving the program with an unsaved scene of a 0x0102 amplifier.
class TstExitPrompt : public QObject
{
    Q_OBJECT
    MainWindow *win = nullptr;
    // Looked up once in initTestCase() and shared by all rows; this class never deletes it.
    DSPDevice *small = nullptr;
    // The simulator's device information before any row changed it. Each row starts from this
    // copy, so the changed type of an "unsupported" row does not carry over.
    sim::Bytes defaultInfo;
    // Kept across rows, so that a modifying row sets a value other than the one already in the
    // device.
    double delay = 1.0;

    bool reloadInfo()
    {
        // The spy exists before the request is made, so a signal that comes early is counted too.
        QSignalSpy info(small, &DSPDevice::devInfoLoaded);
        small->loadDevInfo();
        // wait() returns false if no further signal arrives while it waits, even when one came
        // before; the isEmpty() test accepts that case.
        if (!info.wait(kWaitMs) && info.isEmpty())
            return false;
        return wireQuiet();
    }

private slots:
    void initTestCase()
    {
        // Replaced before SysManager is created. The real quit would stop the event loop that the
        // remaining rows need.
        WndTitleBar::quitFunction = &countQuit;
        sim::Control::reset();
        sim::Control::setPresent(0x0102);
        defaultInfo = sim::Control::devInfo();
        // Parented to the test object, which therefore deletes it.
        new SysManager(this);
        small = DSPDevice::device(0);
        QVERIFY(small);
        QSignalSpy loaded(small, &DSPDevice::dspParamLoaded);
        QVERIFY(loaded.wait(kWaitMs) || !loaded.isEmpty());
        QVERIFY(wireQuiet());
        QCOMPARE(DSPDevice::currentDevice(), small);
        QCOMPARE(small->productId(), 0x0102);
        win = MainPanel::instance()->mainWindow();
        // The rows send a real mouse click to the title bar and check visibility, so the window
        // has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(win));
    }

    void cleanupTestCase()
    {
        MsgBox::closeMessage();
        WndTitleBar::quitFunction = &QCoreApplication::quit;
    }

    void cleanup()
    {
        // Faults go first, so that the wait below does not run with replies still being dropped.
        // Qt Test calls this after a failed row too, which is why the current device is restored
        // here and not at the end of the row.
        sim::Control::clearFaults();
        MsgBox::closeMessage();
        DSPDevice::setCurrentDevice(small);
        QVERIFY(wireQuiet());
    }

    void exitPrompt_data()
    {
        QTest::addColumn<int>("productId");    // 0: no open device is the current one
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("diagnostic");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("picker");   // "": no picker expected; "OK n", "Cancel", "close", "escape"
        QTest::addColumn<QString>("question"); // "": no question expected; "OK", "Cancel"
        QTest::addColumn<bool>("saveOk");
        QTest::addColumn<bool>("platform");    // closed by the platform instead of the close button
        QTest::addColumn<bool>("quits");
        QTest::addColumn<int>("written");      // the scene the amplifier received, -1: none

        QTest::newRow("no device") << 0 << true << false << true << "" << "" << true << false << true << -1;
        QTest::newRow("unchanged") << 0x0102 << true << false << false << "" << "" << true << false << true << -1;
        // There is an unsaved change here, yet no dialog: an unsupported device is left without
        // asking. The diagnostic mode row further down has the same device type and does get both
        // dialogs.
        QTest::newRow("unsupported") << 0x0102 << false << false << true << "" << "" << true << false << true << -1;
        QTest::newRow("cancel, then exit") << 0x0102 << true << false << true << "Cancel" << "OK" << true << false
                                           << true << -1;
        QTest::newRow("cancel, then stay") << 0x0102 << true << false << true << "Cancel" << "Cancel" << true
                                           << false << false << -1;
        QTest::newRow("close button, then exit") << 0x0102 << true << false << true << "close" << "OK" << true
                                                 << false << true << -1;
        QTest::newRow("escape, then stay") << 0x0102 << true << false << true << "escape" << "Cancel" << true
                                           << false << false << -1;
        QTest::newRow("unsupported in diagnostic mode") << 0x0102 << false << true << true << "Cancel" << "Cancel"
                                                        << true << false << false << -1;
        QTest::newRow("saved") << 0x0102 << true << false << true << "OK 3" << "" << true << false << true << 3;
        // Choosing a scene is not enough to leave: when the write fails the program stays, and no
        // second question follows.
        QTest::newRow("save fails") << 0x0102 << true << false << true << "OK 5" << "" << false << false << false
                                    << -1;
        QTest::newRow("platform close: unchanged") << 0x0102 << true << false << false << "" << "" << true << true
                                                   << true << -1;
        QTest::newRow("platform close: stay") << 0x0102 << true << false << true << "Cancel" << "Cancel" << true
                                              << true << false << -1;
        QTest::newRow("platform close: saved") << 0x0102 << true << false << true << "OK 7" << "" << true << true
                                               << true << 7;
    }
    void exitPrompt()
    {
        QFETCH(int, productId);
        QFETCH(bool, supported);
        QFETCH(bool, diagnostic);
        QFETCH(bool, modified);
        QFETCH(QString, picker);
        QFETCH(QString, question);
        QFETCH(bool, saveOk);
        QFETCH(bool, platform);
        QFETCH(int, written);

        // The amplifier's type as the row wants it, its record as last stored.
        sim::Control::setDevInfo(defaultInfo);
        if (!supported) {
            sim::Control::setDevInfoU16(sim::devinfo::ModelId, 0x7777);
            sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 12);
        }
        QVERIFY(reloadInfo());
        // A box still open from the reload would get in the way of the dialogs this row counts.
        MsgBox::closeMessage();
        QCOMPARE(DevManager::instance()->isSupportedDevice(), supported);
        // The mode first: a device that fails the compatibility test takes no scene write.
        ConfigManger::instance()->setDiagnosticMode(diagnostic);
        QVERIFY(wireQuiet());
        // A row that ended in "stay" leaves its change unsaved. Saving it to scene 9 clears the
        // flag and touches none of the slots 0 to 8 that are marked and compared below.
        if (small->isParamModified())
            QVERIFY(small->saveCurrentToScene(9));
        QVERIFY(!small->isParamModified());
        // Starting from 1.0, the modifying rows get 2.5, 4.0, 5.5, 7.0 and 8.5; the next step
        // would reach 10.0, so it wraps to 0.5 and goes on with 2.0.
        if (modified) {
            // A new delay each row, below the 10 ms the record holds at the top of the range.
            delay = delay + 1.5 >= 10.0 ? 0.5 : delay + 1.5;
            small->setChnDelay(0, delay);
            QVERIFY(wireQuiet());
            QVERIFY(small->isParamModified());
        }
        // The change stays in the first device, so this row shows that only the current device
        // decides about the prompt.
        if (productId == 0)
            DSPDevice::setCurrentDevice(DSPDevice::device(1));
        QCOMPARE(DSPDevice::currentDevice()->productId(), productId);

        // A known pattern in every compared slot makes any write visible, even one to the wrong
        // scene.
        const sim::Bytes marker(sim::Control::recordSize(), 0x5a);
        for (int slot = 0; slot < 9; ++slot)
            sim::Control::setScene(slot, marker);
        const TestEnv::ShortRequestTimeouts shortTimeouts(!saveOk); // replies go missing
        // Added after the preparation, so that the save to scene 9 above still gets its replies.
        if (!saveOk)
            sim::Control::addFault({sim::FaultKind::DropReply, sim::code::SelectSceneWrite, 1, -1});
        // Drops the traffic of the preparation; the counts below belong to the close alone.
        sim::Control::clearTranscript();

        ModalDialog modal;
        if (picker.isEmpty()) {
            modal.guard(3000);
        } else {
            // Queued ahead of the click, so the title and the choice are dealt with while the
            // picker is still open.
            modal.inspect([](QWidget *dialog) { QCOMPARE(ModalDialog::titleOf(dialog), QStringLiteral("Save to scene ...")); });
            if (picker.startsWith("OK")) {
                // Skips the three characters "OK ", so "OK 3" gives 3.
                const int scene = picker.mid(3).toInt();
                // The scene is captured by value because the lambda runs later, during the close.
                // The entry is found by its data, so the test does not depend on the order of the
                // list.
                modal.inspect([scene](QWidget *dialog) {
                    auto *box = dialog->findChild<ComboBox *>();
                    QCOMPARE(box->count(), 10);
                    box->setCurrentIndex(box->findData(scene));
                });
                modal.clickButton("OK", "Save to scene ...");
            } else if (picker == "Cancel") {
                modal.clickButton("Cancel", "Save to scene ...");
            } else if (picker == "close") {
                modal.clickCloseButton("Save to scene ...");
            } else {
                modal.pressEscape("Save to scene ...");
            }
            // Queued last, since the question only follows a picker that was dismissed.
            if (!question.isEmpty())
                modal.clickButton(question, "you will lose the current scene data");
        }

        g_quits = 0;
        if (platform)
            win->close();
        else
            QTest::mouseClick(win->titleBar()->findChild<QPushButton *>(QStringLiteral("CloseButton")), Qt::LeftButton);
        // Checked straight after the close call, which has to return with all its dialogs
        // answered.
        QVERIFY(!modal.failed());
        if (picker.isEmpty())
            QCOMPARE(modal.answeredCount(), 0);
        else
            QVERIFY(!modal.pending());
        modal.disarm();

        // More than one quit is tested apart, because the comparison below would show it only as
        // "did not quit".
        QVERIFY(g_quits <= 1);
        QTEST(g_quits == 1, "quits");
        // The window is never closed on the way: the program ends, or everything stays.
        QVERIFY(win->isVisible());

        // What the amplifier received.
        const auto selects = sim::Control::received(sim::code::SelectSceneWrite);
        const int parts = wire::countOf(sim::code::WriteScenePart);
        if (written < 0) {
            QCOMPARE(parts, 0);
            for (int slot = 0; slot < 9; ++slot)
                QVERIFY(sim::Control::scene(slot) == marker);
            // In the failing row only the reply is lost: the select command itself still reaches
            // the amplifier, so its absence can be demanded only when saving works.
            if (saveOk)
                QVERIFY(selects.empty());
        } else {
            QVERIFY(parts > 0);
            QVERIFY(!selects.empty());
            // The select may be sent more than once, but each one has to name the chosen scene.
            for (const sim::TranscriptEntry &e : selects)
                QCOMPARE(int(e.payloadWord(0)), written);
            QVERIFY(sim::Control::scene(written) != marker);
            QVERIFY(!small->isParamModified());
        }
        ConfigManger::instance()->setDiagnosticMode(false);
    }
};

DSP_TEST_MAIN(TstExitPrompt)
#include "tst_exitprompt.moc"

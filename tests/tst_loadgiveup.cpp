#include "testmain.h"
#include "wire.h"

#include "configmanger.h"
#include "datamanager.h"
#include "i16o16fixture.h"
#include "i8o12fixture.h"
#include "lineeditscenepanel.h"
#include "mainwindow.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

// A record load that gives up at its third time-out: the user is told, and until a later load
// completes nothing is stored from the program's record (a scene file, a scene slot through
// WRITE, the default scene, the exit prompt's save). What reached the amplifier is read from its
// transcript.

using fam::kWaitMs;
using fam8::MessageRecorder;

namespace {

constexpr int kDropEvery = 50;
const char kFailed[] = "Loading failed !";
const char kRefused[] = "The device parameters have not been loaded, nothing was saved !";

int g_quits = 0;
void countQuit() { ++g_quits; }

// Nothing queued and nothing on the wire.
bool settled(const DSPDevice *dev) { return dev->queuedCommands() == 0 && !DSPDevice::isDraining(); }

bool failureShown()
{
    Dialog *box = MsgBox::messageDialog();
    return box && box->isVisible() && ModalDialog::textOf(box).contains(QLatin1String(kFailed))
           && ModalDialog::buttonsOf(box).contains(QStringLiteral("OK"));
}

// Every 50th reply of `cmd` is lost, from now on, for as many as a whole transfer can meet.
void dropEveryFiftieth(uint32_t cmd, int transferPackets)
{
    for (int n = kDropEvery; n <= transferPackets + 3 * kDropEvery; n += kDropEvery)
        sim::Control::addFault({sim::FaultKind::DropReply, cmd, n, 1});
}

} // namespace

class TstLoadGiveUp : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // A scene file saved through the menu command; empty when the flow wrote none.
    QByteArray saveToFile()
    {
        const QString path = dir->filePath(QStringLiteral("saved.dspcfg3"));
        QFile::remove(path);
        {
            ModalDialog modal;
            modal.acceptFile(path, QStringLiteral("Select a file to save scene ..."), 3000);
            ConfigManger::instance()->exportScene();
            modal.disarm();
        }
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // WRITE on the scene panel for scene 1, answering its question.
    void writeScene()
    {
        LineEditScenePanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        ModalDialog modal;
        modal.clickButton(QStringLiteral("OK"), QStringLiteral("Save Scene"));
        panel.findChild<QPushButton *>(QStringLiteral("writeBtn"))->click();
        QVERIFY(!modal.pending());
    }

private slots:
    void initTestCase()
    {
        fam::setUpProcess();
        DataManager::createInstance(this);
        WndTitleBar::quitFunction = &countQuit;
    }
    void init()
    {
        sim::Control::reset();
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        sim::Control::clearFaults();
        fam::closeAnyMessage();
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
    }
    void cleanupTestCase() { WndTitleBar::quitFunction = &QCoreApplication::quit; }

    // A 16-in/16-out load that loses every 50th reply gives up at its third time-out.
    void givenUpLoadStoresNothing()
    {
        std::unique_ptr<I16O16Param> dev = fam::openUnloaded();
        QVERIFY(dev);
        DSPDevice::setCurrentDevice(dev.get());
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        dropEveryFiftieth(CmdCode_DSP_GetAllParam, 414);
        DataManager::instance()->loadDspConfigs();
        QTRY_VERIFY_WITH_TIMEOUT(failureShown(), kWaitMs);
        QCOMPARE(loaded.count(), 0);
        QVERIFY(!dev->isRecordLoaded());
        QVERIFY(dev->isOpen());
        QVERIFY(fam::waitUntil([&] { return settled(dev.get()); }));
        sim::Control::clearTranscript();

        // Each attempt says why and writes nothing, neither a file nor anything on the amplifier.
        {
            MessageRecorder messages;
            QVERIFY(saveToFile().isEmpty());
            QCOMPARE(messages.distinct(), QStringList{kRefused});
        }
        {
            MessageRecorder messages;
            writeScene();
            QCOMPARE(messages.distinct(), QStringList{kRefused});
        }
        {
            MessageRecorder messages;
            ModalDialog modal;
            modal.pressEscape(QStringLiteral("Select a scene ..."), 3000);
            ConfigManger::instance()->saveAsDefaultScene();
            modal.disarm();
            QCOMPARE(messages.distinct(), QStringList{kRefused});
        }
        QTest::qWait(50);
        QCOMPARE(int(sim::Control::received().size()), 0);

        // A later complete load: they work again.
        sim::Control::clearFaults();
        fam::closeAnyMessage();
        DataManager::instance()->loadDspConfigs();
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, kWaitMs);
        QVERIFY(dev->isRecordLoaded());
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
        const QByteArray file = saveToFile();
        QCOMPARE(file.size(), 24 + 16452);
        QVERIFY(file.mid(24) == dev->dspParamData());
        sim::Control::clearTranscript();
        writeScene();
        QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received().empty(), kWaitMs);

        fam::tearDown(dev);
    }

    // The exit prompt of a 0x0102 amplifier with an edit not stored: while its record never
    // loaded the program quits without offering to save; once loaded it offers again.
    void exitPromptAfterGivenUpLoad()
    {
        fam8::present(0x0102);
        std::unique_ptr<I8O12Param> dev = fam8::openUnloaded();
        QVERIFY(dev);
        DSPDevice::setCurrentDevice(dev.get());
        ConfigManger::instance()->setDiagnosticMode(true); // the compatibility test counts as passed
        const TestEnv::ShortRequestTimeouts shortTimeouts; // replies go missing
        sim::Control::addFault({sim::FaultKind::DropReply, CmdCode_DSP_GetGlobalParam, 1, -1});
        dev->loadDspConfigs();
        QTRY_VERIFY_WITH_TIMEOUT(failureShown(), kWaitMs);
        QVERIFY(!dev->isRecordLoaded());
        dev->setChnDelay(0, 2.5);
        QVERIFY(dev->isParamModified());
        // Refused on its way: the channel block it carries was never the amplifier's.
        QVERIFY(wirewait::queueMarkerAnswered(dev.get()));
        QVERIFY(sim::Control::received(CmdCode_PARAM_SetChnParam).empty());
        QVERIFY(fam::waitUntil([&] { return settled(dev.get()); }));
        sim::Control::clearTranscript();

        WndTitleBar bar;
        g_quits = 0;
        {
            ModalDialog modal;
            modal.guard(3000);
            bar.closeWindow();
            modal.disarm();
        }
        QCOMPARE(g_quits, 1);
        QTest::qWait(50);
        QCOMPARE(int(sim::Control::received().size()), 0);

        // Loaded after all: the prompt offers the save again.
        sim::Control::clearFaults();
        fam::closeAnyMessage();
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        dev->loadDspConfigs();
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, kWaitMs);
        QVERIFY(dev->isRecordLoaded());
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
        dev->setChnDelay(0, 3.5);
        QVERIFY(dev->isParamModified());
        g_quits = 0;
        {
            ModalDialog modal;
            modal.clickButton(QStringLiteral("Cancel"), QStringLiteral("Save to scene ..."));
            modal.clickButton(QStringLiteral("OK"), QStringLiteral("The scene has not been saved"));
            bar.closeWindow();
            QVERIFY(!modal.pending());
        }
        QCOMPARE(g_quits, 1);
        ConfigManger::instance()->setDiagnosticMode(false);
        fam8::tearDown(dev);
    }
};

DSP_TEST_MAIN(TstLoadGiveUp)
#include "tst_loadgiveup.moc"

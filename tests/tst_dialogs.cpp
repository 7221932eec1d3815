/*
 * Tests the dialog frame, the shared message box, the question dialog and the helper that answers
 * modal dialogs. Messages go through one shared box that MsgBox::messageDialog() finds; act()
 * applies a user's or caller's action to it, and the tests then look at visibility, result code
 * and whether the object is gone. Closing deletes a dialog through a deferred event, so
 * flushDeletes() has to run before its disappearance can be checked. Where a call blocks in its
 * own event loop, the answer is given to a ModalDialog beforehand. A result of 0 stands for
 * confirmation and 1 for the other ways out.
 */
#include "testmain.h"

#include "dialog.h"
#include "modaldialog.h"
#include "msgbox.h"
#include "optiondialog.h"
#include "sysmanager.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>

namespace {

// Smallest possible body for a Dialog: a fixed design size and a closable flag that a test can
// flip. After a flip the test must emit stateChanged() itself, as the flag is a plain field.
class TestBody : public DialogContent
{
public:
    explicit TestBody(QSize design = QSize(200, 100), bool closable = true)
        : design(design)
        , closable(closable)
    {
    }
    bool canClose() override { return closable; }
    QSize contentSize() const override { return design; }

    QSize design;
    bool closable;
};

// Passed through int columns in the data tables and cast back before use.
enum Action { ClickOk, ClickNo, CloseButton, Escape, WindowClose, CloseMessage, CloseMessageLater };

// Returns null when no box exists, so callers must have shown a message first.
MsgBox *sharedBox()
{
    Dialog *dialog = MsgBox::messageDialog();
    return dialog ? qobject_cast<MsgBox *>(dialog->contentWidget()) : nullptr;
}

// Matches the exact text and also finds hidden buttons, which act() relies on to tell a hidden
// button from a visible one. Returns null when no button has the text.
QPushButton *button(QWidget *in, const QString &text)
{
    const auto buttons = in->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Found by object name, as is the title label below; renaming either object in the dialog makes
// these lookups return null.
QPushButton *closeButton(QWidget *dialog) { return dialog->findChild<QPushButton *>(QStringLiteral("closeBtn")); }

QLabel *titleLabel(QWidget *dialog) { return dialog->findChild<QLabel *>(QStringLiteral("DialogTitle")); }

// Delivers pending deleteLater() requests at once. Without it a closed dialog would still exist
// while the test function is running, because such requests otherwise wait for the event loop.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Sends the event straight to the widget, without moving the real pointer. A move carries no
// causing button but has the left one held, and a release has none held any more, as in events
// from a real mouse.
void sendMouse(QWidget *to, QEvent::Type type, QPoint local, QPoint global)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, local, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

} // namespace

class TstDialogs : public QObject
{
    Q_OBJECT

    // Acts on the shared box as a user or a caller would; a control that is not on screen is
    // driven through the slot it would trigger, to show that the box refuses it.
    void act(Action action)
    {
        Dialog *dialog = MsgBox::messageDialog();
        MsgBox *box = sharedBox();
        switch (action) {
        case ClickOk: {
            // A question has YES where a plain message has OK, so whichever text is found is taken
            // as the confirming button.
            QPushButton *ok = button(box, QStringLiteral("OK")) ? button(box, QStringLiteral("OK"))
                                                                 : button(box, QStringLiteral("YES"));
            if (ok->isVisible())
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->comfirm();
            break;
        }
        case ClickNo: {
            QPushButton *no = button(box, QStringLiteral("NO"));
            if (no->isVisible())
                QTest::mouseClick(no, Qt::LeftButton);
            else
                box->closeBox();
            break;
        }
        case CloseButton:
            // The slot is called by name through the meta-object, so it has to stay invokable
            // under that name.
            if (closeButton(dialog)->isVisible())
                QTest::mouseClick(closeButton(dialog), Qt::LeftButton);
            else
                QMetaObject::invokeMethod(dialog, "closeDialog");
            break;
        case Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case WindowClose:
            dialog->close();
            break;
        case CloseMessage:
            MsgBox::closeMessage();
            break;
        case CloseMessageLater: {
            MsgBox::closeMessageLater(1000);
            // The box may be gone by the time the wait looks again.
            QPointer<QTimer> timer = box->findChild<QTimer *>();
            QVERIFY(timer->isActive());
            QTRY_VERIFY(!timer || !timer->isActive());
            break;
        }
        }
    }

private slots:
    // Ends a leftover box with done(), because closeMessage() is refused by a box without buttons.
    // The checks then make sure that no modal window reaches the next test.
    void cleanup()
    {
        if (Dialog *dialog = MsgBox::messageDialog())
            dialog->done(1);
        flushDeletes();
        QVERIFY(!MsgBox::messageDialog());
        QVERIFY(!QApplication::activeModalWidget());
        // The ratios are static and shared by the whole program, so a test that scales must not
        // leave its values behind.
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
    }

    void frame_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("titleHeight");
        QTest::newRow("design size") << "plain" << 1.0 << 1.0 << QSize(200, 100) << 32;
        // Sizes are cut, not rounded: 100 * 0.66 gives 66 and the title's 32 * 0.66 = 21.12 gives
        // 21. The scaled option dialog shows it more clearly, where 190 * 1.25 = 237.5 becomes
        // 237.
        QTest::newRow("scaled, truncated") << "plain" << 1.5 << 0.66 << QSize(300, 66) << 21;
        QTest::newRow("option dialog") << "option" << 1.0 << 1.0 << QSize(360, 190) << 32;
        QTest::newRow("option dialog scaled") << "option" << 0.5 << 1.25 << QSize(180, 237) << 40;
        QTest::newRow("message box scaled") << "msgbox" << 0.75 << 0.75 << QSize(270, 142) << 24;
    }
    void frame()
    {
        QFETCH(QString, body);
        QFETCH(double, x);
        QFETCH(double, y);
        // Set before the content and the dialog are built, since the sizes are taken from the
        // ratios at that time.
        SysManager::xRatio = x;
        SysManager::yRatio = y;
        SysManager::fontRatio = qMin(x, y);
        DialogContent *content = nullptr;
        if (body == QLatin1String("plain"))
            content = new TestBody;
        else if (body == QLatin1String("option"))
            content = new OptionDialog(QStringLiteral("Sure?"));
        else
            content = new MsgBox;
        // The dialog becomes the content's parent, so deleting the dialog through the scoped
        // pointer also deletes the content.
        QScopedPointer<Dialog> dialog(new Dialog(content, QStringLiteral("Title")));
        QTEST(dialog->size(), "size");
        QTEST(titleLabel(dialog.data())->height(), "titleHeight");
        QCOMPARE(titleLabel(dialog.data())->text(), QStringLiteral("Title"));
        QCOMPARE(dialog->parentWidget(), nullptr);
        QVERIFY(dialog->isWindow());
        QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(content->parentWidget(), dialog.data());
        QCOMPARE(closeButton(dialog.data())->size(), QSize(int(20 * x), int(20 * y)));

        // Switched off after the default was checked: the scoped pointer owns the dialog, and
        // deletion on close would destroy it a second time.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->show();
        QCOMPARE(QApplication::activeModalWidget(), dialog.data());
        // Compared again because showing a window can trigger a layout, which must not change the
        // computed size.
        QTEST(dialog->size(), "size");
        dialog->hide();
    }

    void closeButtonFollowsBody()
    {
        auto *body = new TestBody(QSize(200, 100), false);
        QScopedPointer<Dialog> dialog(new Dialog(body, QString()));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->show();
        QVERIFY(!closeButton(dialog.data())->isVisible());
        body->closable = true;
        // The signal is what makes the dialog ask canClose() again and bring up its button.
        emit body->stateChanged();
        QVERIFY(closeButton(dialog.data())->isVisible());
        dialog->hide();
    }

    // A dialog must stay above the window that was active when it opened, yet have no QWidget
    // parent. The link is therefore checked on the window handle, as its transient parent.
    void staysAboveActiveWindow()
    {
        QWidget main;
        main.resize(400, 300);
        main.show();
        main.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &main);

        // Both start with the value that would fail the checks, so the test cannot pass if the
        // inspection never ran.
        QWindow *transient = nullptr;
        QWidget *parent = &main;
        ModalDialog answer;
        // The values are collected while the question is open, because ask() blocks and its dialog
        // can no longer be inspected after it returns.
        answer.clickButton(QStringLiteral("OK")).inspect([&](QWidget *dialog) {
            transient = dialog->windowHandle()->transientParent();
            parent = dialog->parentWidget();
        });
        QVERIFY(OptionDialog::ask(QStringLiteral("Go?")));
        QCOMPARE(answer.answeredCount(), 1);
        QCOMPARE(transient, main.windowHandle());
        QCOMPARE(parent, nullptr);

        // The question has taken the activation in the meantime; the next box needs the main
        // window active again to attach to it.
        main.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &main);
        MsgBox::showMessage(QStringLiteral("Hello"));
        QCOMPARE(MsgBox::messageDialog()->windowHandle()->transientParent(), main.windowHandle());
        QCOMPARE(MsgBox::messageDialog()->parentWidget(), nullptr);
    }

    void dragging_data()
    {
        QTest::addColumn<bool>("press");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("moves");
        QTest::newRow("on the title") << true << QPoint(50, 10) << true;
        QTest::newRow("on the body") << true << QPoint(50, 80) << false;
        // A press at (0, 0) does not start a drag, although that point lies at the top of the
        // dialog like the title.
        QTest::newRow("exactly at the origin") << true << QPoint(0, 0) << false;
        QTest::newRow("no press") << false << QPoint(50, 10) << false;
    }
    void dragging()
    {
        QFETCH(bool, press);
        QFETCH(QPoint, at);
        QFETCH(bool, moves);
        QScopedPointer<Dialog> dialog(new Dialog(new TestBody, QStringLiteral("Drag")));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->move(100, 100);
        dialog->show();
        // Read back instead of assuming (100, 100), as the window system may place the window
        // elsewhere.
        const QPoint start = dialog->pos();
        const QPoint delta(30, 20);
        // Computed before the window moves; afterwards the same local point would map to another
        // place on the screen.
        const QPoint global = dialog->mapToGlobal(at);
        if (press)
            sendMouse(dialog.data(), QEvent::MouseButtonPress, at, global);
        sendMouse(dialog.data(), QEvent::MouseMove, at + delta, global + delta);
        // A drag shifts the window by the pointer's distance, here 30 to the right and 20 down.
        QCOMPARE(dialog->pos(), moves ? start + delta : start);

        // After the release the dialog stays where it is.
        sendMouse(dialog.data(), QEvent::MouseButtonRelease, at + delta, global + delta);
        const QPoint released = dialog->pos();
        // A further move of the same distance must have no effect, which shows that the release
        // forgot the starting point.
        sendMouse(dialog.data(), QEvent::MouseMove, at + 2 * delta, global + 2 * delta);
        QCOMPARE(dialog->pos(), released);
        dialog->hide();
    }

    // A second message changes text and title of the existing box and leaves its window alone. An
    // empty title becomes "Notice".
    void sameBoxReused()
    {
        MsgBox::showMessage(QStringLiteral("Loading ... 10%"), QString(), false);
        Dialog *dialog = MsgBox::messageDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(titleLabel(dialog)->text(), QStringLiteral("Notice"));
        const QRect geometry = dialog->geometry();

        // Doubling the ratios would give a newly built box another size, so the unchanged geometry
        // shows that the box was kept as it was.
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 2.0;
        MsgBox::showMessage(QStringLiteral("Loading ... 20%"), QStringLiteral("Upgrade"), false);
        QCOMPARE(MsgBox::messageDialog(), dialog);
        QCOMPARE(dialog->geometry(), geometry);
        QCOMPARE(titleLabel(dialog)->text(), QStringLiteral("Upgrade"));
        QCOMPARE(ModalDialog::textOf(dialog), QStringLiteral("Loading ... 20%"));
    }

    // The close button is missing on the first message even though the box may be closed, and it
    // appears with the second one. Tests that click it have to show their message twice.
    void freshBoxShowsNoCloseButton()
    {
        MsgBox::showMessage(QStringLiteral("Done"));
        Dialog *dialog = MsgBox::messageDialog();
        QVERIFY(button(dialog, QStringLiteral("OK"))->isVisible());
        QVERIFY(!closeButton(dialog)->isVisible());
        MsgBox::showMessage(QStringLiteral("Done again"));
        QVERIFY(closeButton(dialog)->isVisible());
    }

    void closePaths_data()
    {
        QTest::addColumn<bool>("withButton");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("result");

        // The result is 0 for OK and YES and 1 for the other ways to close. The rows without a
        // button expect the box to stay; their -1 is never compared.
        QTest::newRow("OK") << true << false << int(ClickOk) << true << 0;
        QTest::newRow("YES") << true << true << int(ClickOk) << true << 0;
        QTest::newRow("NO") << true << true << int(ClickNo) << true << 1;
        QTest::newRow("close button") << true << false << int(CloseButton) << true << 1;
        QTest::newRow("close button on a question") << true << true << int(CloseButton) << true << 1;
        QTest::newRow("Escape") << true << false << int(Escape) << true << 1;
        QTest::newRow("Escape on a question") << true << true << int(Escape) << true << 1;
        QTest::newRow("window close") << true << false << int(WindowClose) << true << 1;
        QTest::newRow("closeMessage") << true << false << int(CloseMessage) << true << 1;
        QTest::newRow("closeMessageLater") << true << false << int(CloseMessageLater) << true << 1;

        QTest::newRow("no button: OK") << false << false << int(ClickOk) << false << -1;
        QTest::newRow("no button: YES") << false << true << int(ClickOk) << false << -1;
        QTest::newRow("no button: NO shown") << false << true << int(ClickNo) << false << -1;
        QTest::newRow("no button: close button") << false << false << int(CloseButton) << false << -1;
        QTest::newRow("no button: Escape") << false << false << int(Escape) << false << -1;
        QTest::newRow("no button: window close") << false << false << int(WindowClose) << false << -1;
        QTest::newRow("no button: closeMessage") << false << false << int(CloseMessage) << false << -1;
        QTest::newRow("no button: closeMessageLater") << false << false << int(CloseMessageLater) << false << -1;
    }
    void closePaths()
    {
        QFETCH(bool, withButton);
        QFETCH(bool, confirm);
        QFETCH(int, action);
        QFETCH(bool, closed);
        // Shown twice: the second message on the visible box brings up its close button.
        MsgBox::showMessage(QStringLiteral("Text"), QString(), withButton, confirm);
        MsgBox::showMessage(QStringLiteral("Text"), QString(), withButton, confirm);
        // A guarded pointer, so that the deletion can be seen as null after the flush.
        QPointer<Dialog> dialog = MsgBox::messageDialog();
        QCOMPARE(closeButton(dialog)->isVisible(), withButton);
        QSignalSpy finished(dialog.data(), &QDialog::finished);

        act(Action(action));
        flushDeletes();

        QCOMPARE(dialog.isNull(), closed);
        QCOMPARE(MsgBox::messageDialog() == nullptr, closed);
        // Exactly one signal on success: a path that finishes the dialog twice would be caught
        // here, as would a refused close that still reports a result.
        QCOMPARE(finished.count(), closed ? 1 : 0);
        if (closed)
            QTEST(finished.at(0).at(0).toInt(), "result");
        else
            QVERIFY(dialog->isVisible());
    }

    // Progress texts must not be dismissed while work is going on, so the box refuses these five
    // ways of closing until a message with a button arrives. Reaching 100% does not lift the
    // refusal by itself.
    void buttonlessBoxRefusesUntilButton()
    {
        MsgBox::showMessage(QStringLiteral("Writing ... 50%"), QString(), false);
        QPointer<Dialog> dialog = MsgBox::messageDialog();
        for (Action action : {CloseButton, Escape, WindowClose, CloseMessage, CloseMessageLater}) {
            act(action);
            flushDeletes();
            QVERIFY2(dialog && dialog->isVisible(), qPrintable(QString::number(action)));
        }
        MsgBox::showMessage(QStringLiteral("Writing ... 100%"), QString(), false);
        MsgBox::closeMessage();
        QVERIFY(dialog && dialog->isVisible());

        MsgBox::showMessage(QStringLiteral("Write OK"), QString(), true);
        // The same dialog changes from refusing to closable, so the state follows the latest
        // message and not the one that created the box.
        QCOMPARE(MsgBox::messageDialog(), dialog.data());
        act(CloseMessageLater);
        flushDeletes();
        QVERIFY(dialog.isNull());
        QVERIFY(!MsgBox::messageDialog());
    }

    // A new message must not be taken down by the delay started for the previous one, so showing
    // it stops the timer.
    void messageCancelsCloseLater()
    {
        MsgBox::showMessage(QStringLiteral("Saved"));
        MsgBox::closeMessageLater(1000);
        QTimer *timer = sharedBox()->findChild<QTimer *>();
        QVERIFY(timer->isActive());
        MsgBox::showMessage(QStringLiteral("Saved again"));
        QVERIFY(!timer->isActive());
        QTest::qWait(50);
        QVERIFY(MsgBox::messageDialog() && MsgBox::messageDialog()->isVisible());
    }

    // Closing when no box exists does nothing, and in particular must not create one.
    void helpersWithoutBox()
    {
        QVERIFY(!MsgBox::messageDialog());
        MsgBox::closeMessage();
        MsgBox::closeMessageLater(10);
        QVERIFY(!MsgBox::messageDialog());
    }

    // A closed box lives on until its deferred deletion. A message shown in that gap needs a box
    // of its own; put into the old one, it would vanish with the flush.
    void messageBetweenCloseAndDeletion()
    {
        MsgBox::showMessage(QStringLiteral("First"));
        QPointer<Dialog> first = MsgBox::messageDialog();
        MsgBox::closeMessage();
        QVERIFY(first && !first->isVisible()); // closed, deletion still pending
        MsgBox::showMessage(QStringLiteral("Second"));
        flushDeletes();
        QVERIFY(first.isNull());
        QVERIFY(MsgBox::messageDialog());
        QVERIFY(MsgBox::messageDialog()->isVisible());
        QCOMPARE(ModalDialog::textOf(MsgBox::messageDialog()), QStringLiteral("Second"));
    }

    void confirmation_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("YES") << int(ClickOk) << 0;
        QTest::newRow("NO") << int(ClickNo) << 1;
        QTest::newRow("close button") << int(CloseButton) << 1;
        QTest::newRow("Escape") << int(Escape) << 1;
        QTest::newRow("window close") << int(WindowClose) << 1;
    }
    void confirmation()
    {
        QFETCH(int, answer);
        MsgBox::showMessage(QStringLiteral("Reset EQ?"), QString(), true, true);
        // The second call brings up the close button, which a fresh box does not show and which
        // the helper could not click otherwise.
        if (answer == CloseButton)
            MsgBox::showMessage(QStringLiteral("Reset EQ?"), QString(), true, true);
        // The answer is prepared before exec(), which does not return until the dialog is
        // finished.
        ModalDialog md;
        switch (answer) {
        case ClickOk: md.clickButton(QStringLiteral("YES")); break;
        case ClickNo: md.clickButton(QStringLiteral("NO")); break;
        case CloseButton: md.clickCloseButton(); break;
        case Escape: md.pressEscape(); break;
        default: md.closeWindow(); break;
        }
        QPointer<Dialog> dialog = MsgBox::messageDialog();
        const int r = dialog->exec();
        QTEST(r, "result");
        QCOMPARE(md.answeredCount(), 1);
        QCOMPARE(md.title(), QStringLiteral("Notice"));
        QCOMPARE(md.buttons().mid(0, 2), (QStringList{QStringLiteral("YES"), QStringLiteral("NO")}));
        // No flush is needed here: for a dialog with delete-on-close set, exec() destroys it
        // before returning.
        QVERIFY(dialog.isNull());
        QVERIFY(!MsgBox::messageDialog());
    }

    // A message without buttons that arrives during a question cannot take over the question's
    // box, since its exec() is still waiting. The question ends with 1, as if refused, and the
    // progress text gets a new box.
    void questionEndedByMessage()
    {
        MsgBox::showMessage(QStringLiteral("Reset All?"), QString(), true, true);
        QPointer<Dialog> question = MsgBox::messageDialog();
        // A zero timer fires as soon as exec() starts its event loop, so the message arrives while
        // the question is running.
        QTimer::singleShot(0, [] { MsgBox::showMessage(QStringLiteral("Loading ... 5%"), QString(), false); });
        ModalDialog watchdog;
        watchdog.guard(5000);
        const int r = question->exec();
        watchdog.disarm();

        QCOMPARE(r, 1);
        QVERIFY(question.isNull());
        Dialog *progress = MsgBox::messageDialog();
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        QCOMPARE(ModalDialog::textOf(progress), QStringLiteral("Loading ... 5%"));
        QVERIFY(!sharedBox()->canClose());
        // The deletion of the old question must not take the new box with it.
        flushDeletes();
        QCOMPARE(MsgBox::messageDialog(), progress);
    }

    void destroyedWhileRunning_data()
    {
        QTest::addColumn<bool>("sharedBox");
        QTest::newRow("dialog") << false;
        QTest::newRow("shared box question") << true;
    }
    // Deleting a dialog inside its own exec() must end the loop with 1, for a plain dialog as well
    // as for the shared box.
    void destroyedWhileRunning()
    {
        QFETCH(bool, sharedBox);
        Dialog *dialog = nullptr;
        if (sharedBox) {
            MsgBox::showMessage(QStringLiteral("Delete?"), QString(), true, true);
            dialog = MsgBox::messageDialog();
        } else {
            dialog = new Dialog(new TestBody, QStringLiteral("Gone"));
            dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        }
        // The dialog is the timer's context, so the callback is dropped if the dialog is already
        // gone. After exec() the pointer is dangling and is not used again.
        QTimer::singleShot(0, dialog, [dialog] { delete dialog; });
        ModalDialog watchdog;
        watchdog.guard(5000);
        const int r = dialog->exec();
        watchdog.disarm();
        QCOMPARE(r, 1);
        QVERIFY(!MsgBox::messageDialog());
    }

    void askAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << int(ClickOk) << true;
        QTest::newRow("Cancel") << int(ClickNo) << false;
        QTest::newRow("close button") << int(CloseButton) << false;
        QTest::newRow("Escape") << int(Escape) << false;
        QTest::newRow("window close") << int(WindowClose) << false;
    }
    void askAnswers()
    {
        QFETCH(int, answer);
        ModalDialog md;
        switch (answer) {
        case ClickOk: md.clickButton(QStringLiteral("OK")); break;
        case ClickNo: md.clickButton(QStringLiteral("Cancel")); break;
        case CloseButton: md.clickCloseButton(); break;
        case Escape: md.pressEscape(); break;
        default: md.closeWindow(); break;
        }
        // ask() builds, runs and removes its own dialog, so the helper's record is what remains to
        // check title, text and buttons afterwards.
        QTEST(OptionDialog::ask(QStringLiteral("Factory reset?")), "ok");
        QCOMPARE(md.answeredCount(), 1);
        QCOMPARE(md.title(), QStringLiteral("Notice"));
        QCOMPARE(md.text(), QStringLiteral("Factory reset?"));
        QCOMPARE(md.buttons(), (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void askOverProgressBox()
    {
        // A question asked while a progress text is up answers the question, not the box.
        MsgBox::showMessage(QStringLiteral("Reading ... 40%"), QString(), false);
        ModalDialog md;
        md.clickButton(QStringLiteral("OK"));
        QVERIFY(OptionDialog::ask(QStringLiteral("Continue?")));
        QCOMPARE(md.text(), QStringLiteral("Continue?"));
        // The question is a separate dialog, so answering it leaves the progress box on screen.
        QVERIFY(MsgBox::messageDialog()->isVisible());
    }

    void execMessage()
    {
        MsgBox::showMessage(QStringLiteral("Progress"), QString(), false);
        Dialog *before = MsgBox::messageDialog();
        ModalDialog md;
        // The message text is given as well, to tie the answer to the new box while the progress
        // box is also on screen.
        md.clickButton(QStringLiteral("OK"), QStringLiteral("Standalone"));
        QCOMPARE(MsgBox::execMessage(QStringLiteral("Standalone")), 0);
        QCOMPARE(md.buttons(), (QStringList{QStringLiteral("OK"), QStringLiteral("NO")}));
        // The box that was up before is still reachable by the helpers.
        QCOMPARE(MsgBox::messageDialog(), before);
    }

    // Shows that the helper also works on Qt's own message boxes and not just on this program's
    // dialogs.
    void helperAnswersMessageBox()
    {
        ModalDialog md;
        md.clickButton(QStringLiteral("No"));
        const auto r = QMessageBox::question(nullptr, QStringLiteral("Question"), QStringLiteral("Proceed?"),
                                             QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(r, QMessageBox::No);
        QCOMPARE(md.title(), QStringLiteral("Question"));
        QCOMPARE(md.text(), QStringLiteral("Proceed?"));
    }

    void helperAnswersInOrder()
    {
        // A question opened from inside another one is on top, so it is answered first.
        ModalDialog md;
        md.clickButton(QStringLiteral("Cancel"), QStringLiteral("second")).clickButton(QStringLiteral("OK"), QStringLiteral("first"));
        // Starts as true, so the false expected below proves that the inner question ran and was
        // answered.
        bool second = true;
        // Fires inside the first question's event loop. The inner ask() has to return before the
        // outer one can, which fixes the order of the answers.
        QTimer::singleShot(0, [&] { second = OptionDialog::ask(QStringLiteral("second")); });
        QVERIFY(OptionDialog::ask(QStringLiteral("first")));
        QVERIFY(!second);
        QCOMPARE(md.answeredCount(), 2);
    }

    void helperFillsFileDialogs()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("scene.bin"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        ModalDialog md;
        md.acceptFile(existing);
        // Qt's own file dialog is requested because the helper needs widgets to fill in; a native
        // one has none. The start directory is not the file's, so the full path given to the
        // helper has to be used.
        QCOMPARE(QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open"), QDir::homePath(), QString(), nullptr,
                                              QFileDialog::DontUseNativeDialog),
                 existing);

        // Does not exist yet, so the save dialog has no reason to ask about overwriting.
        const QString fresh = dir.filePath(QStringLiteral("new.bin"));
        md.acceptFile(fresh);
        QCOMPARE(QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save"), dir.path(), QString(), nullptr,
                                              QFileDialog::DontUseNativeDialog),
                 fresh);
        QCOMPARE(md.answeredCount(), 2);
    }

    void helperFailsWithoutDialog()
    {
        ModalDialog md;
        QEventLoop loop;
        connect(&md, &ModalDialog::failedWith, &loop, &QEventLoop::quit);
        // A fallback in case the helper never reports its failure; normally the signal ends the
        // loop soon after the 100 given below.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        // Has to precede the helper's own failing check, and no other check may come between,
        // because the expectation applies to the next one that runs.
        QEXPECT_FAIL("", "no dialog is shown", Continue);
        md.clickButton(QStringLiteral("OK"), QString(), 100);
        loop.exec();
        QVERIFY(md.failed());
        QCOMPARE(md.answeredCount(), 0);
    }

    void helperFailsAndClosesOnWrongAnswer_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing button") << "button";
        QTest::newRow("close button not shown") << "close";
        QTest::newRow("not a file dialog") << "file";
    }
    // A helper that cannot give the requested answer must record a failure and still close the
    // dialog; otherwise exec() would block the whole run.
    void helperFailsAndClosesOnWrongAnswer()
    {
        QFETCH(QString, what);
        ModalDialog md;
        QEXPECT_FAIL("", "the dialog cannot be answered that way", Continue);
        if (what == QLatin1String("button"))
            md.clickButton(QStringLiteral("Maybe"));
        else if (what == QLatin1String("close"))
            md.clickCloseButton();
        else
            md.acceptFile(QStringLiteral("/tmp/x.bin"));
        // A fresh question box: its close button is not shown, and it accepts no other close.
        MsgBox::showMessage(QStringLiteral("Sure?"), QString(), true, true);
        const int r = MsgBox::messageDialog()->exec();
        // The 1 comes from the helper's closing the box, not from the requested answer, which was
        // never given.
        QCOMPARE(r, 1);
        QVERIFY(md.failed());
    }
};

DSP_TEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"

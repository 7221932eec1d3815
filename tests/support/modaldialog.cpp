/*
 * Drives modal dialogs from a polling timer, whose timeouts still arrive while a dialog's own
 * event loop blocks the test. The arming calls build an Answer and hand it to arm(), which queues
 * it; poll() looks only at the head, waits for a dialog that matches and passes it to apply().
 * startNext() restarts the clock once an answer is done, so deadlines run one after another and
 * not from the moment of arming. Failures go through fail(), which sets closingAll; with that set
 * and the queue empty, poll() closes dialogs until disarm().
 */
#include "modaldialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

namespace {

constexpr int kPollMs = 10;

// Drops the mnemonic markers, so "&Save" compares equal to "Save".
QString plain(QString text) { return text.remove(QLatin1Char('&')); }

} // namespace

ModalDialog::ModalDialog(QObject *parent)
    : QObject(parent)
{
    timer.setInterval(kPollMs);
    connect(&timer, &QTimer::timeout, this, &ModalDialog::poll);
}

ModalDialog::~ModalDialog()
{
    // A leftover guard is no failure, since it expects no dialog. One failure stands for all the
    // unused answers.
    for (const Answer &answer : qAsConst(queue)) {
        if (answer.kind != Kind::Guard) {
            fail(QStringLiteral("armed answer never used: no modal dialog came"), nullptr);
            break;
        }
    }
}

ModalDialog &ModalDialog::clickButton(const QString &text, const QString &matching, int deadlineMs)
{
    return arm({Kind::Button, text, matching, deadlineMs, nullptr});
}

ModalDialog &ModalDialog::pressEscape(const QString &matching, int deadlineMs)
{
    return arm({Kind::Escape, QString(), matching, deadlineMs, nullptr});
}

ModalDialog &ModalDialog::clickCloseButton(const QString &matching, int deadlineMs)
{
    return arm({Kind::CloseButton, QString(), matching, deadlineMs, nullptr});
}

ModalDialog &ModalDialog::closeWindow(const QString &matching, int deadlineMs)
{
    return arm({Kind::CloseWindow, QString(), matching, deadlineMs, nullptr});
}

ModalDialog &ModalDialog::acceptFile(const QString &path, const QString &matching, int deadlineMs)
{
    return arm({Kind::File, path, matching, deadlineMs, nullptr});
}

ModalDialog &ModalDialog::guard(int deadlineMs)
{
    return arm({Kind::Guard, QString(), QString(), deadlineMs, nullptr});
}

ModalDialog &ModalDialog::inspect(std::function<void(QWidget *)> look)
{
    // The queue is also empty once earlier answers have been used up; the look then waits for the
    // next one armed.
    if (queue.isEmpty())
        nextLook = std::move(look);
    else
        queue.last().look = std::move(look);
    return *this;
}

ModalDialog &ModalDialog::arm(Answer answer)
{
    if (nextLook) {
        answer.look = std::move(nextLook);
        // A moved-from std::function has no specified content, so without the reset the next
        // answer could pick up a look as well.
        nextLook = nullptr;
    }
    queue.enqueue(std::move(answer));
    // Only the first answer starts the clock; a later one must not extend the deadline of the one
    // already waiting.
    if (queue.size() == 1)
        startNext();
    return *this;
}

void ModalDialog::startNext()
{
    // With closingAll set the timer keeps running on an empty queue, so that poll() can close
    // dialogs that come later.
    if (queue.isEmpty() && !closingAll) {
        timer.stop();
        return;
    }
    clock.start();
    timer.start();
}

void ModalDialog::disarm()
{
    // The recorded failures and the last dialog's texts are kept, so failed() still tells the
    // truth after this.
    queue.clear();
    timer.stop();
    closingAll = false;
}

QString ModalDialog::titleOf(QWidget *dialog)
{
    if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("DialogTitle")))
        return label->text();
    return dialog->windowTitle();
}

QString ModalDialog::textOf(QWidget *dialog)
{
    // Only the box's main text counts here; its other labels are not searched.
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        return box->text();
    QStringList texts;
    const auto labels = dialog->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->objectName() != QLatin1String("DialogTitle") && label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QLatin1Char('\n'));
}

QStringList ModalDialog::buttonsOf(QWidget *dialog)
{
    QStringList names;
    const auto buttons = dialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->isVisible() && !button->text().isEmpty())
            names << plain(button->text());
    }
    return names;
}

bool ModalDialog::matches(QWidget *dialog, const Answer &answer) const
{
    if (answer.matching.isEmpty())
        return true;
    // A case-sensitive substring in either place is enough.
    return titleOf(dialog).contains(answer.matching) || textOf(dialog).contains(answer.matching);
}

void ModalDialog::poll()
{
    if (queue.isEmpty()) {
        if (closingAll) {
            // After a failure nothing is answered any more, but no dialog may hold the test.
            if (QWidget *dialog = QApplication::activeModalWidget())
                closeByForce(dialog);
            return;
        }
        timer.stop();
        return;
    }
    // A copy, because a guard is dequeued below while its deadline is still needed for the
    // message.
    const Answer answer = queue.head();
    QWidget *dialog = QApplication::activeModalWidget();

    if (answer.kind == Kind::Guard) {
        // A guard at the head holds back the answers behind it until its deadline, then goes
        // without a failure if no dialog is up.
        if (clock.elapsed() >= answer.deadlineMs) {
            queue.dequeue();
            if (dialog)
                fail(QStringLiteral("a modal dialog '%1' is still up after %2 ms")
                         .arg(titleOf(dialog))
                         .arg(answer.deadlineMs),
                     dialog);
            startNext();
        }
        return;
    }

    if (dialog && matches(dialog, answer)) {
        // Taken off before it is applied: a click can open a further dialog whose event loop runs
        // poll() again inside this call, and that must find the next answer at the head.
        Answer current = queue.dequeue();
        // Read before apply(), which may end the dialog and take its labels with it.
        lastTitle = titleOf(dialog);
        lastText = textOf(dialog);
        lastButtons = buttonsOf(dialog);
        if (current.look)
            current.look(dialog);
        QString why;
        if (apply(dialog, current, &why)) {
            ++answers;
            emit answered();
        } else {
            fail(why, dialog);
        }
        startNext();
        return;
    }

    // A dialog that does not match is left up until the deadline, since the awaited one may still
    // follow it.
    if (clock.elapsed() >= answer.deadlineMs) {
        const QString why = dialog ? QStringLiteral("no dialog matching '%1' within %2 ms (up: '%3')")
                                         .arg(answer.matching)
                                         .arg(answer.deadlineMs)
                                         .arg(titleOf(dialog))
                                   : QStringLiteral("no modal dialog within %1 ms").arg(answer.deadlineMs);
        // The answers behind this one go too, as they were meant for later dialogs; with the queue
        // empty, poll() turns to closing.
        queue.clear();
        fail(why, dialog);
        startNext();
    }
}

bool ModalDialog::apply(QWidget *dialog, const Answer &answer, QString *why)
{
    switch (answer.kind) {
    case Kind::Button: {
        const auto buttons = dialog->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            // The whole text must match, and the first such button in findChildren() order is
            // taken.
            if (button->isVisible() && button->isEnabled() && plain(button->text()) == answer.argument) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        }
        *why = QStringLiteral("dialog '%1' has no button '%2' (buttons: %3)")
                   .arg(titleOf(dialog), answer.argument, buttonsOf(dialog).join(QStringLiteral(", ")));
        return false;
    }
    case Kind::Escape: {
        // The key goes to the focused child, as from a keyboard, so that child may take Escape
        // before the dialog sees it.
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, Qt::Key_Escape);
        return true;
    }
    case Kind::CloseButton: {
        auto *button = dialog->findChild<QAbstractButton *>(QStringLiteral("closeBtn"));
        if (!button || !button->isVisible()) {
            *why = QStringLiteral("dialog '%1' shows no close button").arg(titleOf(dialog));
            return false;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    case Kind::CloseWindow:
        dialog->close();
        return true;
    case Kind::File: {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files) {
            *why = QStringLiteral("dialog '%1' is not a file dialog").arg(titleOf(dialog));
            return false;
        }
        const QFileInfo info(answer.argument);
        // For "/data/a.bin" the dialog is moved to "/data" first and then given the bare name
        // "a.bin", which belongs to that directory.
        files->setDirectory(info.absolutePath());
        files->selectFile(info.fileName());
        if (auto *edit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(info.fileName());
        static_cast<QDialog *>(files)->accept(); // QFileDialog::accept, reached through the base
        return true;
    }
    // poll() deals with guards before it matches a dialog, so none is passed in from there.
    case Kind::Guard:
        break;
    }
    return true;
}

void ModalDialog::fail(const QString &why, QWidget *dialogToClose)
{
    failures << why;
    closingAll = true;
    // closingAll works only while the timer ticks, and it may have been stopped by now.
    timer.start();
    if (QTest::currentTestFunction())
        // Through qVerify rather than qFail, so QEXPECT_FAIL applies to it as to any check.
        QTest::qVerify(false, "ModalDialog", qPrintable(why), __FILE__, __LINE__);
    else
        qWarning("ModalDialog: %s", qPrintable(why));
    emit failedWith(why);
    // Comes last, so that slots connected directly to failedWith() run while the dialog is still
    // up.
    if (dialogToClose)
        closeByForce(dialogToClose);
}

// Past any refusal, so the blocking call returns.
void ModalDialog::closeByForce(QWidget *dialog)
{
    // done() ends exec() with result 1 and sends no close event that the dialog could ignore.
    if (auto *modal = qobject_cast<QDialog *>(dialog))
        modal->done(1);
    else
        dialog->close();
}

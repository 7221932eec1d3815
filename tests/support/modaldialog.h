#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;

// Answers modal dialogs for a test. Arm it right before the call that blocks on a dialog: it
// polls QApplication::activeModalWidget() from inside that call's event loop and answers the
// dialog on top, one armed answer per dialog, in order. When no (matching) dialog comes
// within the deadline it records a test failure and closes whatever modal dialog is up; from
// then on, until disarm() or its end, it closes every modal dialog that comes, so a test never
// hangs on a dialog.
//
// Works for the program's Dialog/MsgBox, QMessageBox and Qt's widget file dialog (the program
// never uses native file dialogs). Outside a test function (e.g. in a child process) a failure
// is only logged and reported through failed().
class ModalDialog : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultDeadlineMs = 10000;

    explicit ModalDialog(QObject *parent = nullptr);
    // Records a failure for answers still armed (the expected dialog never came).
    ~ModalDialog() override;

    // `matching`, when given, limits the answer to a dialog whose title or text contains it.
    // Click the visible, enabled button whose text (without '&') is `text`.
    ModalDialog &clickButton(const QString &text, const QString &matching = QString(),
                             int deadlineMs = kDefaultDeadlineMs);
    ModalDialog &pressEscape(const QString &matching = QString(), int deadlineMs = kDefaultDeadlineMs);
    // Click the title strip's close button of a Dialog; fails when it is not shown.
    ModalDialog &clickCloseButton(const QString &matching = QString(), int deadlineMs = kDefaultDeadlineMs);
    // Ask the dialog to close as the window system would (QWidget::close()).
    ModalDialog &closeWindow(const QString &matching = QString(), int deadlineMs = kDefaultDeadlineMs);
    // Fill a QFileDialog with `path` and accept it.
    ModalDialog &acceptFile(const QString &path, const QString &matching = QString(),
                            int deadlineMs = kDefaultDeadlineMs);
    // No answer at all: if a modal dialog is still up after the deadline, fail and close it.
    // For calls that must end by themselves; disarm() once they did.
    ModalDialog &guard(int deadlineMs = kDefaultDeadlineMs);

    // Looks at a dialog just before it is answered: chained after an answer it runs for that
    // answer's dialog; called before any answer is armed, for the first one armed.
    ModalDialog &inspect(std::function<void(QWidget *)> look);

    // Drops every armed answer without failing, and ends the closing after a failure.
    void disarm();

    int answeredCount() const { return answers; }
    bool pending() const { return !queue.isEmpty(); }
    bool failed() const { return !failures.isEmpty(); }
    QStringList failureMessages() const { return failures; }

    // What the last answered dialog showed.
    QString title() const { return lastTitle; }
    QString text() const { return lastText; }
    QStringList buttons() const { return lastButtons; }

    // The title ("DialogTitle" label, else the window title) and the texts of a dialog.
    static QString titleOf(QWidget *dialog);
    static QString textOf(QWidget *dialog);
    static QStringList buttonsOf(QWidget *dialog);

signals:
    void answered();
    void failedWith(const QString &why);

private:
    enum class Kind { Button, Escape, CloseButton, CloseWindow, File, Guard };
    struct Answer {
        Kind kind;
        QString argument;
        QString matching;
        int deadlineMs;
        std::function<void(QWidget *)> look;
    };

    ModalDialog &arm(Answer answer);
    void poll();
    bool matches(QWidget *dialog, const Answer &answer) const;
    bool apply(QWidget *dialog, const Answer &answer, QString *why);
    void fail(const QString &why, QWidget *dialogToClose);
    static void closeByForce(QWidget *dialog);
    void startNext();

    QTimer timer;
    QElapsedTimer clock;
    QQueue<Answer> queue;
    std::function<void(QWidget *)> nextLook;
    int answers = 0;
    bool closingAll = false;
    QStringList failures;
    QString lastTitle;
    QString lastText;
    QStringList lastButtons;
};

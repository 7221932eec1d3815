#pragma once

#include "dialog.h"

class QLabel;
class QPushButton;
class QTimer;

// The shared message box: progress texts, results and YES/NO confirmations, reached through
// the static helpers. At most one shared box exists; a closed box is destroyed and the next
// message builds a new one.
class MsgBox : public DialogContent
{
    Q_OBJECT
public:
    explicit MsgBox(QWidget *parent = nullptr);
    ~MsgBox() override;

    // Shows `text` in the shared box and returns at once. An empty title reads "Notice".
    // Without a button the box refuses every close until a later message shows one.
    // `confirm` makes it a YES/NO question (run it with messageDialog()->exec()).
    static void showMessage(const QString &text, const QString &title = QString(), bool withButton = true,
                            bool confirm = false);
    // The shared box's frame, or null.
    static Dialog *messageDialog();
    static void closeMessage();
    // Closes the shared box after `msec` (under the time scale) unless a message comes first.
    static void closeMessageLater(int msec);
    // A modal message outside the shared-box scheme; returns the dialog's result.
    static int execMessage(const QString &text);
    // The text the shared box shows now; empty when none is shown.
    static QString shownText();

    void setButtonVisible(bool withButton);
    bool canClose() override;
    QSize contentSize() const override;

public slots:
    void closeBox();
    void comfirm();

private:
    void forgetIfShared();

    Dialog *dialog = nullptr;
    QTimer *closeTimer;
    QLabel *textLabel;
    QPushButton *okBtn;
    QPushButton *noBtn;
    bool confirmMode = false;
};

#pragma once

#include "dialog.h"

class QLabel;
class QPushButton;

// Body of an OK/Cancel question.
class OptionDialog : public DialogContent
{
    Q_OBJECT
public:
    explicit OptionDialog(const QString &text, QWidget *parent = nullptr);

    // Asks `text` modally; true only when the user chose OK.
    static bool ask(const QString &text);

    QSize contentSize() const override;

private slots:
    void doOkBtnClicked();
    void doCancelBtnClicked();

private:
    QString text;
    QLabel *textLabel;
    QPushButton *okBtn;
    QPushButton *cancelBtn;
};

/*
 * Asks an OK/Cancel question and turns the answer into a bool. ask() puts a body in a local Dialog
 * and runs it modally. The buttons emit closeRequest with 0 for OK and 1 for Cancel, and ask()
 * compares the result of exec() with 0.
 */
#include "optiondialog.h"

#include "boxmetrics.h"
#include "sysmanager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace BoxMetrics;

} // namespace

OptionDialog::OptionDialog(const QString &text, QWidget *parent)
    : DialogContent(parent)
    , text(text)
{
    textLabel = new QLabel(text);
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setWordWrap(true);
    QFont textFont = SysManager::appFont;
    textFont.setPixelSize(SysManager::sf(kTextFontPixels));
    textLabel->setFont(textFont);

    okBtn = new QPushButton(tr("OK"));
    cancelBtn = new QPushButton(tr("Cancel"));
    QFont buttonFont = SysManager::appFont;
    buttonFont.setPixelSize(SysManager::sf(kButtonFontPixels));
    for (QPushButton *button : {okBtn, cancelBtn}) {
        button->setFont(buttonFont);
        button->setFixedSize(SysManager::sx(kButtonWidth), SysManager::sy(kButtonHeight));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    auto *buttons = new QHBoxLayout;
    // Equal stretches at both ends keep the two fixed-size buttons centred.
    buttons->addStretch();
    buttons->addWidget(okBtn);
    buttons->addSpacing(SysManager::sx(kButtonSpacing));
    buttons->addWidget(cancelBtn);
    buttons->addStretch();

    auto *column = new QVBoxLayout(this);
    column->addWidget(textLabel, 1);
    column->addLayout(buttons);

    connect(okBtn, &QPushButton::clicked, this, &OptionDialog::doOkBtnClicked);
    connect(cancelBtn, &QPushButton::clicked, this, &OptionDialog::doCancelBtnClicked);
}

bool OptionDialog::ask(const QString &text)
{
    auto *body = new OptionDialog(text, nullptr);
    Dialog dialog(body, tr("Notice"), nullptr);
    // The dialog is a local variable, so Qt must not delete it on close.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    // Zero means OK here, the reverse of QDialog's Accepted (1) and Rejected (0), so those
    // constants must not be used for this result.
    return dialog.exec() == 0;
}

QSize OptionDialog::contentSize() const { return QSize(kWidth, kHeight); }

void OptionDialog::doOkBtnClicked() { emit closeRequest(0); }

void OptionDialog::doCancelBtnClicked() { emit closeRequest(1); }

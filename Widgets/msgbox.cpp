/*
 * Keeps at most one message box current through a file-level pointer, and the static helpers all
 * work on it. showMessage() reuses that box or builds one with its Dialog frame, then sets mode,
 * text and buttons before showing it. The buttons and the close timer only emit closeRequest, with
 * 0 for OK or YES and 1 for NO or a timeout. The pointer is cleared when the frame finishes or the
 * box is destroyed. execMessage() puts a box of its own in the pointer while it runs and can bring
 * the earlier one back.
 */
#include "msgbox.h"

#include "boxmetrics.h"
#include "sysmanager.h"
#include "timescale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace BoxMetrics;
constexpr int kSideMargin = 9;
constexpr int kBottomMargin = 16;

MsgBox *g_shared = nullptr;

} // namespace

MsgBox::MsgBox(QWidget *parent)
    : DialogContent(parent)
{
    closeTimer = new QTimer(this);
    closeTimer->setSingleShot(true);

    textLabel = new QLabel;
    okBtn = new QPushButton(tr("OK"));
    noBtn = new QPushButton(tr("NO"));

    QFont textFont = SysManager::appFont;
    textFont.setPixelSize(SysManager::sf(kTextFontPixels));
    textLabel->setFont(textFont);
    QFont buttonFont = SysManager::appFont;
    buttonFont.setPixelSize(SysManager::sf(kButtonFontPixels));
    okBtn->setFont(buttonFont);
    noBtn->setFont(buttonFont);

    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setWordWrap(true);
    // White is set in all three colour groups, so the text keeps its colour when the window is
    // inactive or the label is disabled.
    QPalette palette = textLabel->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, Qt::white);
    textLabel->setPalette(palette);

    for (QPushButton *button : {okBtn, noBtn}) {
        button->setFixedSize(SysManager::sx(kButtonWidth), SysManager::sy(kButtonHeight));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(okBtn, 0);
    buttons->addWidget(noBtn, 0);
    buttons->setSpacing(SysManager::sx(kButtonSpacing));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SysManager::sx(kSideMargin), 0, SysManager::sx(kSideMargin),
                               SysManager::sy(kBottomMargin));
    column->addWidget(textLabel, 1);
    column->addLayout(buttons);

    connect(okBtn, &QPushButton::clicked, this, &MsgBox::comfirm);
    connect(noBtn, &QPushButton::clicked, this, &MsgBox::closeBox);
    connect(closeTimer, &QTimer::timeout, this, &MsgBox::closeBox);
}

MsgBox::~MsgBox() { forgetIfShared(); }

// Only the box that is closing gives up the shared pointer; a newer box keeps it.
void MsgBox::forgetIfShared()
{
    if (g_shared == this)
        g_shared = nullptr;
}

void MsgBox::showMessage(const QString &text, const QString &title, bool withButton, bool confirm)
{
    if (g_shared && g_shared->confirmMode && g_shared->dialog && g_shared->dialog->isRunning()) {
        // A question still waiting for its answer must not turn into this message's box: it
        // ends as NO, and this message gets a box of its own.
        MsgBox *question = g_shared;
        // Cleared before done(), so a slot that shows a message while the question is finishing
        // gets a new box and not this one.
        g_shared = nullptr;
        question->closeTimer->stop();
        question->dialog->done(1);
    }

    if (!g_shared) {
        auto *box = new MsgBox;
        g_shared = box;
        box->dialog = new Dialog(box, title, nullptr);
        // Cleared on close rather than on destruction: a message arriving before the deferred
        // deletion must build a new box instead of landing in the dying one.
        connect(box->dialog, &QDialog::finished, box, &MsgBox::forgetIfShared);
    }

    MsgBox *box = g_shared;
    // The mode must be set before setButtonVisible(), which reads it to choose between YES/NO and
    // a single OK.
    box->confirmMode = confirm;
    box->dialog->setTitle(title.isEmpty() ? tr("Notice") : title);
    box->textLabel->setText(text);
    box->setButtonVisible(withButton);
    // A delayed close started for the previous text must not take this one down.
    box->closeTimer->stop();
    box->dialog->show();
}

Dialog *MsgBox::messageDialog() { return g_shared ? g_shared->dialog : nullptr; }

QString MsgBox::shownText()
{
    return g_shared && g_shared->dialog && g_shared->dialog->isVisible() ? g_shared->textLabel->text() : QString();
}

void MsgBox::closeMessage()
{
    if (g_shared)
        emit g_shared->closeRequest(1);
}

void MsgBox::closeMessageLater(int msec)
{
    // Starting a running timer restarts it, so the latest call sets the delay.
    if (g_shared)
        g_shared->closeTimer->start(TimeScale::scaled(msec));
}

int MsgBox::execMessage(const QString &text)
{
    // The earlier box may be deleted while exec() runs its event loop; the QPointer then reads
    // null and nothing is put back.
    QPointer<MsgBox> previous = g_shared;
    auto *box = new MsgBox;
    g_shared = box;
    box->textLabel->setText(text);
    int r = 1;
    {
        Dialog frame(box, tr("Notice"), nullptr);
        // The frame is on the stack, so closing it must not make Qt delete it.
        frame.setAttribute(Qt::WA_DeleteOnClose, false);
        box->dialog = &frame;
        r = frame.exec();
    }
    // A box that was on screen before stays reachable by the close helpers.
    if (!g_shared && previous)
        g_shared = previous;
    return r;
}

// Only okBtn follows `withButton`; noBtn depends on confirmMode alone. stateChanged goes out last,
// once both buttons are set.
void MsgBox::setButtonVisible(bool withButton)
{
    if (confirmMode) {
        noBtn->show();
        okBtn->setText(tr("YES"));
    } else {
        noBtn->hide();
        okBtn->setText(tr("OK"));
    }
    okBtn->setVisible(withButton);
    emit stateChanged();
}

// isVisible() is also false while the window itself is hidden, so this is true only for a box on
// screen that shows its OK or YES button.
bool MsgBox::canClose() { return okBtn->isVisible(); }

QSize MsgBox::contentSize() const { return QSize(kWidth, kHeight); }

void MsgBox::closeBox() { emit closeRequest(1); }

void MsgBox::comfirm() { emit closeRequest(0); }

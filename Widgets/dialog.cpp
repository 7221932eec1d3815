/*
 * Wraps a content widget in a frameless modal window with its own title strip, close button and
 * dragging. Closing by button, Escape, accept() or the content's closeRequest runs through
 * closeDialog(int), which asks canClose() first, and then done(), which records the result. exec()
 * keeps that result in a local variable that done() reaches through a pointer, because the dialog
 * may be gone when the run ends. The content's stateChanged signal only refreshes whether the
 * close button is visible.
 */
#include "dialog.h"

#include "sysmanager.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int kTitleHeight = 32;
constexpr int kTitleFontPixels = 14;
constexpr int kCloseButtonSize = 20;
constexpr int kCloseIconSize = 24;
constexpr int kTitleMargin = 10;
const QColor kTitleStripColor(80, 80, 80);

// These are the reverse of QDialog's own numbers, where Rejected is 0 and Accepted is 1, so the
// two sets must not be mixed.
constexpr int kResultOk = 0;
constexpr int kResultCancel = 1;

} // namespace

DialogContent::DialogContent(QWidget *parent)
    : QFrame(parent)
{
}

bool DialogContent::canClose() { return true; }

// Read once, in the Dialog constructor: a subclass must override this or have its size set before
// then, and later changes do not resize the dialog.
QSize DialogContent::contentSize() const { return size(); }

Dialog::Dialog(DialogContent *content, const QString &title, QWidget *parent)
    : QDialog(parent)
    , content(content)
{
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(title);

    titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("DialogTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFixedHeight(SysManager::sy(kTitleHeight));
    QFont titleFont = SysManager::appFont;
    titleFont.setPixelSize(SysManager::sf(kTitleFontPixels));
    titleLabel->setFont(titleFont);

    closeBtn = new QPushButton;
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setFixedSize(SysManager::sx(kCloseButtonSize), SysManager::sy(kCloseButtonSize));
    closeBtn->setIcon(QIcon(QStringLiteral(":/Resource/Image/winClose.png")));
    closeBtn->setIconSize(QSize(SysManager::sx(kCloseIconSize), SysManager::sy(kCloseIconSize)));

    auto *header = new QHBoxLayout;
    header->setContentsMargins(SysManager::sx(kTitleMargin), 0, SysManager::sx(kTitleMargin), 0);
    header->addWidget(titleLabel, 1);
    header->addWidget(closeBtn, 0);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(header);
    // The layout makes the content a child of the dialog, so it is destroyed together with it.
    column->addWidget(content, 1);
    column->setSpacing(1);

    closeBtn->setVisible(content->canClose());

    const QSize design = content->contentSize();
    setFixedSize(SysManager::sx(design.width()), SysManager::sy(design.height()));

    // The overload without arguments drops the bool that clicked carries. Passed on as an int, its
    // false would be 0 and read as OK.
    connect(closeBtn, &QPushButton::clicked, this, qOverload<>(&Dialog::closeDialog));
    connect(content, &DialogContent::closeRequest, this, qOverload<int>(&Dialog::closeDialog));
    connect(content, &DialogContent::stateChanged, this, &Dialog::syncState);
}

Dialog::~Dialog() = default;

void Dialog::setTitle(const QString &title)
{
    titleLabel->setText(title);
    setWindowTitle(title);
}

void Dialog::setTitleAlignment(Qt::Alignment alignment) { titleLabel->setAlignment(alignment); }

DialogContent *Dialog::contentWidget() const { return content; }

bool Dialog::isRunning() const { return runResult != nullptr; }

int Dialog::exec()
{
    if (runResult)
        return QDialog::exec(); // Qt refuses a nested run of the same dialog

    // QDialog::exec answers 0 (Rejected) for a dialog destroyed during its run, which here
    // would read as OK. The result is kept outside the dialog instead.
    int result = kResultCancel;
    runResult = &result;
    QPointer<Dialog> guard(this);
    QDialog::exec();
    // With WA_DeleteOnClose set, QDialog::exec() deletes the dialog before it returns, so members
    // may be touched only while the guard is still set. If the dialog survives, the pointer must
    // be cleared because it refers to a local of this call.
    if (guard)
        guard->runResult = nullptr;
    return result;
}

void Dialog::done(int r)
{
    // Stored before the base call, which ends the event loop that exec() is waiting in. Calling
    // done() directly skips the canClose() check.
    if (runResult)
        *runResult = r;
    QDialog::done(r);
}

void Dialog::reject() { closeDialog(kResultCancel); }

void Dialog::accept() { closeDialog(kResultOk); }

void Dialog::closeDialog(int r)
{
    // A refused close leaves the window open and the result unwritten; this also holds for Escape,
    // since reject() comes through here.
    if (!content->canClose())
        return;
    done(r);
}

void Dialog::closeDialog() { closeDialog(kResultCancel); }

void Dialog::syncState() { closeBtn->setVisible(content->canClose()); }

void Dialog::setVisible(bool visible)
{
    // Done only when going from hidden to shown, and before the base call, so the window already
    // has its transient parent when it appears.
    if (visible && !isVisible())
        stayAboveActiveWindow();
    QDialog::setVisible(visible);
}

// Dialogs are built without a parent, so nothing keeps them above the window the user works
// in; only the native window gets that window as its transient parent.
void Dialog::stayAboveActiveWindow()
{
    QWidget *active = QApplication::activeWindow();
    if (!active || active == this || !active->windowHandle())
        return;
    // Called for its side effect: it creates the native window, without which windowHandle() is
    // still null before the first show.
    winId();
    if (QWindow *own = windowHandle())
        own->setTransientParent(active->windowHandle());
}

void Dialog::mousePressEvent(QMouseEvent *event) { pressPos = event->pos(); }

void Dialog::mouseMoveEvent(QMouseEvent *event)
{
    // A null point means no press is being tracked. The press has to lie on the title label, so
    // dragging from the content or the header's margins does not move the window.
    if (pressPos.isNull() || !titleLabel->geometry().contains(pressPos))
        return;
    // Keeps the pressed spot under the mouse: pressed at (50, 10) with the mouse now at screen
    // (450, 310), the window moves to (400, 300).
    move(event->globalPos() - pressPos);
}

void Dialog::mouseReleaseEvent(QMouseEvent *) { pressPos = QPoint(); }

void Dialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Painted by the dialog across its full width, so the strip also fills the header margins and
    // the area behind the close button.
    painter.fillRect(QRect(0, 0, width(), titleLabel->height()), kTitleStripColor);
}

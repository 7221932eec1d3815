/*
 * Supplies the frameless window used for the main screen and for sub-windows, together with the
 * title bar that moves, maximises and closes it. In the main window a resize becomes the ratios
 * that SysManager hands to the scaled layouts, and typed letters can switch the diagnostic mode.
 * Device information or a change of that mode runs the compatibility test, whose result leaves
 * through enCenterWidget. Both ways of closing the main window meet in the title bar's
 * closeWindow(), which may offer to save the scene before quitting. The sub-window flag is held by
 * window and bar alike, so it is set through MainWindow::setSubWindow().
 */
#include "mainwindow.h"

#include "configmanger.h"
#include "devmanager.h"
#include "dialog.h"
#include "dspdevice.h"
#include "dspfacts.h"
#include "msgbox.h"
#include "optiondialog.h"
#include "qeventwaiter.h"
#include "sceneselector.h"
#include "sysmanager.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// The size at which both window ratios are 1.0. They are doubles so that dividing the integer
// width and height keeps the fraction.
constexpr double kDesignWidth = 1244.0;
constexpr double kDesignHeight = 860.0;

// Model ids let through without the device-type test. Deliberately empty: the record itself is
// only loaded for devices that pass that test, so letting another model through would enable the
// panels over a record that was never read.
constexpr std::array<quint32, 0> kAcceptedModelIds{};

// Leaving the program asks about an unsaved scene for this product id only.
constexpr int kSavePromptProductId = DspFacts::kProductId0102;

// The diagnostic word and the letter that ends the mode.
const char kDiagnosticOnWord[] = "vixel";
// A single letter, so typing q anywhere ends the mode and also discards a half-typed word. The
// word above must therefore not contain it.
const char kDiagnosticOffWord[] = "q";
constexpr int kTypedCapacity = 128;

// Sizes in pixels at ratio 1.0; they go through SysManager's sx, sy or sf before use.
constexpr int kTitleBarHeight = 32;
constexpr int kTitleMinWidth = 120;
constexpr int kStatusMinWidth = 50;
constexpr int kButtonSize = 23;
constexpr int kStatusFontPixels = 12;
constexpr int kMarginTopBottom = 4;
constexpr int kMarginRight = 20;
constexpr int kSpacing = 10;
constexpr int kLineWidth = 5;

// Sets the colour for the disabled and inactive states too, so it does not change when the window
// loses focus or a widget is disabled.
void setRoleInAllGroups(QWidget *w, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, color);
    w->setPalette(palette);
}

} // namespace

int diagnosticWordStep(QString &buffer, int key)
{
    if (buffer.capacity() < kTypedCapacity)
        buffer.reserve(kTypedCapacity);
    // Qt's key codes for letters are the upper-case ASCII codes whatever Shift does: V arrives as
    // 86 and is stored as 86 + 32 = 118, 'v'. Digits, spaces and arrows add nothing, so they may
    // fall between the letters of the word without spoiling it.
    if (key >= 'A' && key <= 'Z')
        buffer.append(QChar(key + 32));
    else if (key >= 'a' && key <= 'z')
        buffer.append(QChar(key));

    // Searched anywhere in the buffer, so letters typed earlier do not matter: "abvixel" matches
    // on its last letter.
    if (buffer.contains(QLatin1String(kDiagnosticOnWord))) {
        buffer.clear();
        return 1;
    }
    if (buffer.contains(QLatin1String(kDiagnosticOffWord))) {
        buffer.clear();
        return -1;
    }
    // Bounds the buffer when neither word turns up: the 128th letter empties it.
    if (buffer.size() >= kTypedCapacity)
        buffer.clear();
    return 0;
}

// ---------------------------------------------------------------------------------------------

WndTitleBar::QuitFunction WndTitleBar::quitFunction = &QEventWaiter::quitApplication;

WndTitleBar::WndTitleBar(QWidget *parent)
    : QFrame(parent)
{
    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("Title"));
    statusLabel = new QLabel(this);
    minBtn = new QPushButton(this);
    minBtn->setObjectName(QStringLiteral("MinimizeButton"));
    maxBtn = new QPushButton(this);
    maxBtn->setObjectName(QStringLiteral("MaximizeButton"));
    // Checked stands for maximised; maximizeWindow() sets the state itself because a double click
    // on the bar gets there without pressing the button.
    maxBtn->setCheckable(true);
    closeBtn = new QPushButton(this);
    closeBtn->setObjectName(QStringLiteral("CloseButton"));

    setRoleInAllGroups(statusLabel, QPalette::WindowText, Qt::white);
    setRoleInAllGroups(titleLabel, QPalette::WindowText, Qt::white);

    auto *row = new QHBoxLayout(this);
    row->addWidget(titleLabel);
    row->addStretch(1);
    row->addWidget(statusLabel);
    row->addWidget(minBtn);
    row->addWidget(maxBtn);
    row->addWidget(closeBtn);

    // Has to follow the creation of the row, since margins and spacing are set through layout().
    resizeContents();
    if (SysManager *sys = SysManager::instance())
        connect(sys, &SysManager::windowRatioChanged, this, &WndTitleBar::resizeContents);
    connect(minBtn, &QPushButton::clicked, this, &WndTitleBar::minimizeWindow);
    connect(maxBtn, &QPushButton::clicked, this, &WndTitleBar::maximizeWindow);
    connect(closeBtn, &QPushButton::clicked, this, &WndTitleBar::closeWindow);
}

void WndTitleBar::setSubWindow(bool sub)
{
    // Changes what the buttons do as well: close only emits closeWin(), minimise closes the
    // window, and a double click no longer maximises.
    subWindow = sub;
    maxBtn->setVisible(!sub);
}

void WndTitleBar::setDiagnosticShown(bool on)
{
    if (on)
        statusLabel->setText(tr("Diagnostic"));
    else
        statusLabel->clear();
}

void WndTitleBar::setTitle(const QString &text) { titleLabel->setText(text); }

void WndTitleBar::setTitleColor(const QColor &color)
{
    setRoleInAllGroups(titleLabel, QPalette::WindowText, color);
}

void WndTitleBar::setBackgroundColor(const QColor &color)
{
    setRoleInAllGroups(this, QPalette::Window, color);
    // A child widget does not paint its Window colour by itself; without this the new colour would
    // not show.
    setAutoFillBackground(true);
}

void WndTitleBar::resizeContents()
{
    setFixedHeight(SysManager::sy(kTitleBarHeight));
    titleLabel->setMinimumWidth(SysManager::sy(kTitleMinWidth));
    statusLabel->setMinimumWidth(SysManager::sy(kStatusMinWidth));
    // Both sides use the horizontal ratio, which keeps the buttons square when the window is
    // stretched in one direction.
    const int side = SysManager::sx(kButtonSize);
    for (QPushButton *button : {minBtn, maxBtn, closeBtn}) {
        button->setFixedSize(side, side);
        button->setIconSize(QSize(side, side));
    }
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(kStatusFontPixels));
    statusLabel->setFont(font);
    if (QLayout *row = layout()) {
        row->setContentsMargins(0, SysManager::sy(kMarginTopBottom), SysManager::sx(kMarginRight),
                                SysManager::sy(kMarginTopBottom));
        row->setSpacing(SysManager::sx(kSpacing));
    }
}

void WndTitleBar::closeWindow()
{
    if (subWindow) {
        emit closeWin();
        return;
    }
    // On the main window nothing is closed here: the program ends through quitFunction, or all
    // stays as it was.
    if (_mayQuit())
        quitFunction();
}

bool WndTitleBar::_mayQuit()
{
    const DevManager *devices = DevManager::instance();
    const ConfigManger *config = ConfigManger::instance();
    // Either a supported device or the diagnostic mode is enough. With neither, the user is not
    // asked and the program may end.
    bool passed = devices && devices->isSupportedDevice();
    if (!passed)
        passed = config && config->isDiagnosticMode();

    // The dialogs below run event loops: the device is held by a guarded pointer, and the save
    // goes to the device the question was about.
    QPointer<DSPDevice> device = DSPDevice::currentDevice();
    // A record that was never loaded completely is not the amplifier's: nothing to offer.
    if (!device || device->productId() != kSavePromptProductId || !passed || !device->isParamModified()
        || !device->isRecordLoaded())
        return true;

    auto *selector = new SceneSelector(true, nullptr);
    Dialog dialog(selector, tr("Save to scene ..."), nullptr);
    // The dialog lives on the stack, so it must not delete itself when it closes.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    // Here a result of 0 means that a scene was picked. Any other result, or a scene below 0,
    // leads to the question whether to leave without saving.
    const bool picked = dialog.exec() == 0;
    const int scene = selector->selectedScene();
    if (!picked || scene < 0)
        return OptionDialog::ask(tr("The scene has not been saved. If you exit, you will lose the current "
                                    "scene data. Do you want to exit?"));
    // The guarded pointer is null if the device went away while the dialog was open. Then, or when
    // the save returns false, the program keeps running.
    return device && device->saveCurrentToScene(scene);
}

void WndTitleBar::maximizeWindow()
{
    QWidget *w = window();
    if (w->isMaximized()) {
        // The button has already toggled itself when it was clicked; setting the state explicitly
        // gives the same result for a click and a double click.
        w->showNormal();
        maxBtn->setChecked(false);
    } else {
        w->showMaximized();
        maxBtn->setChecked(true);
    }
}

void WndTitleBar::minimizeWindow()
{
    if (subWindow)
        window()->close();
    else
        window()->showMinimized();
}

void WndTitleBar::mousePressEvent(QMouseEvent *event)
{
    // Kept in the parent's coordinates. The bar is a direct child of the frameless window, so this
    // is the offset of the grabbed point from the window's top left corner.
    pressPos = mapToParent(event->pos());
    QFrame::mousePressEvent(event);
}

void WndTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    // A null point means that no drag is under way; mouseMoveEvent() tests for it.
    pressPos = QPoint();
    QFrame::mouseReleaseEvent(event);
}

void WndTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!subWindow)
        maximizeWindow();
    QFrame::mouseDoubleClickEvent(event);
}

void WndTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    QWidget *w = window();
    if (w->isMaximized() || pressPos.isNull())
        return;
    // Keeps the grabbed point under the cursor: pressed at (100, 10) in the window and dragged to
    // screen position (450, 230), the window moves to (350, 220).
    w->move(event->globalPos() - pressPos);
}

void WndTitleBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    QPen pen(Qt::gray);
    pen.setWidth(SysManager::sy(kLineWidth));
    painter.setPen(pen);
    // height() is one row below the last visible one, so the lower part of the thick pen is
    // clipped and only its upper part shows as the separator.
    painter.drawLine(0, height(), width(), height());
}

// ---------------------------------------------------------------------------------------------

MainWindow::MainWindow(QWidget *content, QWidget *parent)
    : QFrame(parent)
    , content(nullptr)
{
    setWindowFlags(Qt::FramelessWindowHint);
    bar = new WndTitleBar(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar, 0);
    // The member was set to null above because setContent() accepts a widget only while there is
    // none. A null argument leaves the place free for a later call.
    setContent(content);

    for (int family = 0; family < 2; ++family) {
        if (DSPDevice *device = DSPDevice::device(family))
            connect(device, &DSPDevice::devInfoLoaded, this, &MainWindow::updateVersion);
    }
    // Repeats the test when the mode changes, so that switching it on or off takes effect without
    // plugging the device in again.
    if (ConfigManger *config = ConfigManger::instance())
        connect(config, &ConfigManger::diagnosticModeChanged, this, &MainWindow::updateVersion);
    connect(bar, &WndTitleBar::closeWin, this, &QWidget::close);
}

void MainWindow::setContent(QWidget *widget)
{
    // The first content stays for good; a later widget is ignored and remains the caller's.
    if (content || !widget)
        return;
    content = widget;
    // With stretch 1 against the bar's 0, the content takes all the height the bar leaves.
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->addWidget(content, 1);
}

void MainWindow::setSubWindow(bool sub)
{
    bar->setSubWindow(sub);
    subWindow = sub;
}

void MainWindow::setTitle(const QString &text) { bar->setTitle(text); }

QSize MainWindow::sizeForContent(const QSize &content) const
{
    // The bar's fixed height is also its minimum height, which is already right before the layout
    // has run for the first time.
    return QSize(content.width(), content.height() + bar->minimumHeight());
}

void MainWindow::setTitleBarColor(const QColor &color) { bar->setBackgroundColor(color); }

void MainWindow::setTitleColor(const QColor &color) { bar->setTitleColor(color); }

void MainWindow::updateVersion()
{
    const ConfigManger *config = ConfigManger::instance();
    // The grounds for passing are tried in turn, and each path emits enCenterWidget exactly once.
    // The main panel's enChanged() allows or refuses device writes by it.
    if (config && config->isDiagnosticMode()) {
        emit enCenterWidget(true);
        return;
    }
    const DSPDevice *device = DSPDevice::currentDevice();
    // Without a device the model is 0, so that value must not enter the accepted list.
    const quint32 model = device ? quint32(device->modelId()) : 0;
    if (std::find(kAcceptedModelIds.begin(), kAcceptedModelIds.end(), model) != kAcceptedModelIds.end()) {
        emit enCenterWidget(true);
        return;
    }
    const DevManager *devices = DevManager::instance();
    if (devices && devices->isSupportedDevice()) {
        emit enCenterWidget(true);
        return;
    }
    MsgBox::showMessage(tr("Device mismatch..."), QString(), true, false);
    emit enCenterWidget(false);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys come here only when the focused control has not consumed them. They are passed on
    // afterwards, whether or not they completed a word.
    const int step = diagnosticWordStep(typed, event->key());
    if (step != 0) {
        if (ConfigManger *config = ConfigManger::instance())
            config->setDiagnosticMode(step > 0);
        bar->setDiagnosticShown(step > 0);
    }
    QFrame::keyPressEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The ratios are shared by the whole program; a sub-window's size must not rescale the main
    // screen.
    if (subWindow)
        return;
    const double x = width() / kDesignWidth;
    const double y = height() / kDesignHeight;
    // The third ratio is the smaller of the two: at 1866 x 860 the ratios are 1.5, 1.0 and 1.0.
    if (SysManager *sys = SysManager::instance())
        sys->setWindowRatio(x, y, qMin(x, y));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // For a sub-window this is the end of the path from closeWin() through close(), and the event
    // is handled normally.
    if (subWindow) {
        QFrame::closeEvent(event);
        return;
    }
    // The platform's close (Alt+F4, the taskbar) asks about an unsaved scene as the close
    // button does; the window itself stays until the program ends.
    event->ignore();
    bar->closeWindow();
}

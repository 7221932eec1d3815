#include "mainpanel.h"

#include "allchnparasetpanel.h"
#include "dspdevice.h"
#include "eqchartpanel.h"
#include "eqsetuppanel.h"
#include "lineeditscenepanel.h"
#include "mainwindow.h"
#include "mastervolpanel.h"
#include "menubarpanel.h"
#include "msgbox.h"
#include "quickfoctorypanel.h"
#include "resetoutputpanel.h"
#include "spakerlocatepanel.h"
#include "submixpanel.h"
#include "sysmanager.h"

#include <QPainter>
#include <QScrollArea>
#include <QTimer>

namespace {

constexpr int kDesignWidth = 1244;
constexpr int kDesignHeight = 860;

MainPanel *g_panel = nullptr;

// Panels the device compatibility test switches, in the order they are switched, after the menu
// bar (which switches its own content). The quick presets and the scroll area itself stay usable.
constexpr mainlayout::Role kSwitchedRoles[] = {
    mainlayout::SceneName, mainlayout::MasterVol, mainlayout::OutputFilter,
    mainlayout::SpeakerLocate, mainlayout::Channels,  mainlayout::EqChart,   mainlayout::EqSetup,
};

// Panels whose frame the main panel draws itself.
constexpr mainlayout::Role kFramedRoles[] = {
    mainlayout::SceneName, mainlayout::MasterVol, mainlayout::OutputFilter, mainlayout::SpeakerLocate,
};

int right(const QRect &r) { return r.x() + r.width() - 1; }
int bottom(const QRect &r) { return r.y() + r.height() - 1; }

} // namespace

namespace mainlayout {

Rects layout(int width, double rx, double ry)
{
    Rects r;
    r[MenuBar] = QRect(0, 0, width, int(60 * ry));
    r[SceneName].setSize(QSize(int(369 * rx), int(117 * ry)));
    r[MasterVol].setSize(QSize(int(80 * rx), int(170 * ry)));
    r[OutputFilter].setSize(QSize(int(95 * rx), int(170 * ry)));
    r[SpeakerLocate].setSize(QSize(int(180 * rx), int(170 * ry)));
    r[QuickPreset].setSize(QSize(int(369 * rx), int(125 * ry)));
    r[Channels].setSize(QSize(int(854 * rx), int(410 * ry)));
    r[EqChart].setSize(QSize(int(1118 * rx), int(350 * ry)));
    r[EqSetup].setSize(QSize(int(105 * rx), int(340 * ry)));

    r[SceneName].moveTo(int(8 * rx), bottom(r[MenuBar]));
    const int belowScenes = int(bottom(r[SceneName]) + 4 * ry);
    r[MasterVol].moveTo(int(8 * rx), belowScenes);
    r[SpeakerLocate].moveTo(int(right(r[MasterVol]) + 8 * rx), belowScenes);
    r[OutputFilter].moveTo(int(right(r[SpeakerLocate]) + 8 * rx), belowScenes);
    r[QuickPreset].moveTo(int(8 * rx), int(bottom(r[SpeakerLocate]) + 4 * ry));
    r[Channels].moveTo(right(r[SceneName]), int(bottom(r[MenuBar]) + 4 * ry));
    const int belowPresets = int(bottom(r[QuickPreset]) + 7 * ry);
    r[EqChart].moveTo(int(8 * rx), belowPresets);
    r[EqSetup].moveTo(int(right(r[EqChart]) + 10 * rx), belowPresets);
    return r;
}

} // namespace mainlayout

MainPanel::MainPanel(QWidget *parent)
    : QFrame(parent)
{
    g_panel = this;
    using namespace mainlayout;
    // One line per panel, in the order the panels are created.
    panels[MenuBar] = new MenuBarPanel(this);
    panels[SceneName] = new LineEditScenePanel(this);
    panels[MasterVol] = new MasterVolPanel(this);
    panels[OutputFilter] = new ResetOutputPanel(this);
    panels[SpeakerLocate] = new SpakerLocatePanel(this);
    panels[QuickPreset] = new QuickFoctoryPanel(this);
    panels[EqChart] = new EqChartPanel(this);
    panels[EqSetup] = new EqSetupPanel(this);
    area = new QScrollArea(this);
    panels[Channels] = area;

    // Built where the scroll area puts it anyway, so taking it in does not style it again.
    auto *page = new AllChnParaSetPanel(area->viewport());
    page->setObjectName(QStringLiteral("areaWidget"));
    area->setWidget(page);
    channelPage = page;

    if (SysManager *sys = SysManager::instance())
        connect(sys, &SysManager::windowRatioChanged, this, &MainPanel::resizeContents);
    for (int family = 0; family < 2; ++family) {
        if (DSPDevice *device = DSPDevice::device(family)) {
            connect(device, &DSPDevice::dspParamLoaded, this, &MainPanel::syncDisplay);
            connect(device, &DSPDevice::connectStateChanged, this, &MainPanel::applyAccess);
            connect(device, &DSPDevice::devInfoLoaded, this, &MainPanel::applyAccess);
            connect(device, &DSPDevice::recordLoadChanged, this, &MainPanel::applyAccess);
        }
    }
    applyAccess();
}

MainPanel::~MainPanel()
{
    if (g_panel == this) {
        g_panel = nullptr;
        // Without the window there is no test result to hold devices to.
        DSPDevice::setWritesAllowed(true);
    }
}

void MainPanel::showMainWindow()
{
    if (!g_panel) {
        // The panel is built as the window's child: with the application style sheet set, moving
        // a built panel into the window would style every one of its controls a second time.
        auto *window = new MainWindow(nullptr);
        auto *panel = new MainPanel(window);
        window->setContent(panel);
        panel->frameWindow = window;
        connect(panel->frameWindow, &MainWindow::enCenterWidget, panel, &MainPanel::enChanged);
    }
    MainWindow *window = g_panel->frameWindow;
    window->resize(kDesignWidth, kDesignHeight);
    window->show();
}

MainPanel *MainPanel::instance() { return g_panel; }

MainWindow *MainPanel::mainWindow() const { return frameWindow; }

QWidget *MainPanel::panel(mainlayout::Role role) const
{
    return role >= 0 && role < mainlayout::RoleCount ? panels[role] : nullptr;
}

QScrollArea *MainPanel::scrollArea() const { return area; }

void MainPanel::resizeContents()
{
    const mainlayout::Rects rects = mainlayout::layout(width(), SysManager::xRatio, SysManager::yRatio);
    for (int role = 0; role < mainlayout::RoleCount; ++role) {
        if (panels[role])
            panels[role]->setGeometry(rects[role]);
    }
    if (auto *page = qobject_cast<AllChnParaSetPanel *>(channelPage))
        page->resizeContents();
}

void MainPanel::syncDisplay() {}

void MainPanel::enChanged(bool en)
{
    // The panels left enabled (quick presets, sub mix, keys, drags that end later) must not
    // reach a device the test refused either: the device objects hold the line below them all.
    DSPDevice::setWritesAllowed(en);
    compatible = en;
    applyAccess();
}

MainPanel::Access MainPanel::access() const
{
    // Only one amplifier is open at a time; before its information is in, the current device
    // may still be the other family's object.
    const DSPDevice *open = nullptr;
    for (int family = 0; family < 2; ++family) {
        const DSPDevice *device = DSPDevice::device(family);
        if (device && device->isOpen())
            open = device;
    }
    if (!open)
        return Access::Free;
    if (!open->isDevInfoLoaded())
        return Access::Loading;
    if (!compatible)
        return Access::Mismatch;
    return open->isRecordChecked() ? Access::Ready : Access::Loading;
}

void MainPanel::applyAccess()
{
    const Access now = access();
    const Access before = shownAccess;
    shownAccess = now;
    const bool editing = now == Access::Free || now == Access::Ready;

    // The window's own focus child: while a message box is up, the application's is the box's.
    QWidget *focus = window() ? window()->focusWidget() : nullptr;
    if (focus && !isAncestorOf(focus))
        focus = nullptr;

    // The menu bar keeps its SETTINGS entry (firmware upgrade) and language usable: it is
    // never disabled whole.
    auto *menuBar = qobject_cast<MenuBarPanel *>(panels[mainlayout::MenuBar]);
    if (menuBar)
        menuBar->setContentEnabled(editing);
    for (mainlayout::Role role : kSwitchedRoles) {
        // The channel page is switched, not the scroll area around it.
        QWidget *target = role == mainlayout::Channels ? channelPage : panels[role];
        if (target)
            target->setEnabled(editing);
    }
    // The quick presets and the sub mix stay usable after a failed test (the device refuses
    // their writes and says why); while loading they edit nothing either.
    if (panels[mainlayout::QuickPreset])
        panels[mainlayout::QuickPreset]->setEnabled(now != Access::Loading);
    if (menuBar && menuBar->subMixPanel())
        menuBar->subMixPanel()->setEnabled(now != Access::Loading);

    // Disabling it moved the focus on; the control is remembered (not where the focus went, so
    // a re-plug in the middle of a load keeps the user's place).
    if (now == Access::Loading && focus && !focus->isEnabled())
        focusBeforeLoad = focus;

    if (now == Access::Loading && before == Access::Free) {
        // An arrival: the first second goes to the device information before any progress
        // shows. Said once the window is up (at start-up the amplifier opens before it), and
        // only while still loading.
        QTimer::singleShot(0, this, [this] {
            if (shownAccess != Access::Loading)
                return;
            // An upgrade re-opens its amplifier quietly and says what it does itself.
            for (int family = 0; family < 2; ++family) {
                const DSPDevice *device = DSPDevice::device(family);
                if (device && (device->isBusy() || device->isUpgrading()))
                    return;
            }
            MsgBox::showMessage(tr("Loading ..."), QString(), true);
        });
    } else if (now == Access::Free && before == Access::Loading && MsgBox::shownText() == tr("Loading ...")) {
        MsgBox::closeMessage(); // it left before anything was loaded
    }

    if (now == Access::Ready && before == Access::Loading) {
        // Back where the user was, when that control is there to take it; otherwise the focus
        // stays where disabling the panels moved it.
        QWidget *focus = focusBeforeLoad;
        focusBeforeLoad = nullptr;
        if (focus && focus->isEnabled() && focus->isVisible())
            focus->setFocus(Qt::OtherFocusReason);
    }
}

void MainPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    QPen pen;
    pen.setColor(Qt::black);
    painter.setPen(pen);
    for (mainlayout::Role role : kFramedRoles) {
        if (panels[role])
            painter.drawRect(panels[role]->geometry());
    }
}

void MainPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    resizeContents();
}

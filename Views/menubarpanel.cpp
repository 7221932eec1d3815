/*
 * Builds the strip of source buttons and commands, and turns clicks into calls on the data model,
 * the configuration and a few dialogs. Pure rules in the menubar namespace decide texts,
 * visibility, caption geometry and the delay and sub-source values; the widget code feeds them the
 * device's capabilities. Three menus are process-wide and shared by the panels: whichever panel
 * filled them last receives their commands, and a language change or the end of that panel makes
 * another one refill them. Device and model signals come back through syncDisplay(), which
 * silences the button group so that a refresh is not taken for a user's choice.
 */
#include "menubarpanel.h"

#include "aboutdialog.h"
#include "configmanger.h"
#include "datamanager.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "noisesetview.h"
#include "routerpanel.h"
#include "submixpanel.h"
#include "sysmanager.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kRemoutEntries = 16; // "OFF", then 1 s .. 15 s
// The selector in menuSheet() matches this name, so a menu without it gets none of the scaled
// paddings.
const char kMenuObjectName[] = "menuBarMenu";

// These are created on first request without a parent widget, so they outlive the panel that asked
// first. Until then they are null.
QMenu *g_saveFileMenu = nullptr;
QMenu *g_settingsMenu = nullptr;
QMenu *g_remoutMenu = nullptr;
// The Language submenu of the current SETTINGS filling; replaced with it.
QPointer<QMenu> g_languageMenu;
// The menu bars whose slots the shared menus' entries reach.
QPointer<MenuBarPanel> g_saveFileOwner;
// Tells the next filling whose slot to disconnect from the delay entries, which survive a refill.
QPointer<MenuBarPanel> g_settingsOwner;
// Every live menu bar, oldest first.
QList<MenuBarPanel *> g_panels;

// The size is in pixels, worked out from the ratio of the moment, so it has to be taken again
// after each ratio change.
QFont menuFont()
{
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(12));
    return font;
}

// Style-sheet pixels do not scale, so the menus take the sheet's paddings at the window's ratio
// from a sheet of their own, which wins over the application's.
QString menuSheet()
{
    const auto f = [](int designPixels) { return QString::number(SysManager::sf(designPixels)); };
    // The multi-argument arg() fills the markers in one pass, %1 with the object name and %2 to %7
    // with the scaled numbers in order. An item thus gets 4 design pixels above and below, 24 on
    // the right and 22 on the left.
    return QStringLiteral("QMenu#%1 { padding: %2px; }"
                          "QMenu#%1::item { padding: %3px %4px %3px %5px; }"
                          "QMenu#%1::separator { margin: %6px %7px; }")
        .arg(QLatin1String(kMenuObjectName), f(2), f(4), f(24), f(22), f(3), f(6));
}

// Font and paddings at the current ratios; a menu already at them is left alone, so a resize
// that keeps the ratio does not polish it again.
void scaleMenu(QMenu *menu)
{
    // Null is a normal argument: the first panel scales its contents in the constructor before the
    // shared menus exist, and the Language submenu may be gone.
    if (!menu)
        return;
    const QFont font = menuFont();
    if (menu->font() != font)
        menu->setFont(font);
    const QString sheet = menuSheet();
    if (menu->styleSheet() != sheet)
        menu->setStyleSheet(sheet);
}

QMenu *makeMenu()
{
    auto *menu = new QMenu;
    // Named before scaling, because the sheet set there selects by this name.
    menu->setObjectName(QLatin1String(kMenuObjectName));
    scaleMenu(menu);
    return menu;
}

// The inclusive edge, the last pixel that belongs to the rectangle: x 100 and width 60 give 159.
int right(const QRect &r) { return r.x() + r.width() - 1; }
int bottom(const QRect &r) { return r.y() + r.height() - 1; }

// Asks the device manager afresh on each call, since the answers can change once a device has
// reported its information. Without a manager the defaults of SourceCaps stand, which leave just
// buttons 0 and 1 visible.
menubar::SourceCaps currentCaps()
{
    menubar::SourceCaps caps;
    if (const DevManager *devs = DevManager::instance()) {
        caps.lowInputs = devs->lowInputCount();
        caps.bt = devs->isBTSupported();
        caps.spdif = devs->isSPDIFSupported();
        caps.dsd = devs->isDSDSupported();
        caps.usb = devs->isUSBSupported();
        caps.otg = devs->isOTGSupported();
    }
    return caps;
}

} // namespace

namespace menubar {

// QT_TRANSLATE_NOOP marks a literal for the translation tools and returns it unchanged. The lookup
// happens in the caller's tr(), and so follows the language in force at that time.
const char *sourceText(int id, const SourceCaps &caps)
{
    switch (id) {
    case 0:
        return QT_TRANSLATE_NOOP("MenuBarPanel", "HI IN");
    case 1:
        // Exactly two low inputs turn the button into AUX; any other count, 0 included, keeps LOW
        // IN.
        return caps.lowInputs == 2 ? QT_TRANSLATE_NOOP("MenuBarPanel", "AUX")
                                   : QT_TRANSLATE_NOOP("MenuBarPanel", "LOW IN");
    case 2:
        return QT_TRANSLATE_NOOP("MenuBarPanel", "BT");
    case 3:
        return QT_TRANSLATE_NOOP("MenuBarPanel", "SPDIF");
    case 4:
        // One button serves both kinds. DSD wins when a device reports both, while sourceVisible()
        // shows the button for either.
        return caps.dsd ? QT_TRANSLATE_NOOP("MenuBarPanel", "DSD") : QT_TRANSLATE_NOOP("MenuBarPanel", "USB");
    case 5:
        return QT_TRANSLATE_NOOP("MenuBarPanel", "OTG");
    default:
        return "";
    }
}

bool sourceVisible(int id, const SourceCaps &caps)
{
    switch (id) {
    case 0:
    case 1:
        return true;
    case 2:
        return caps.bt;
    case 3:
        return caps.spdif;
    case 4:
        return caps.dsd || caps.usb;
    case 5:
        return caps.otg;
    default:
        return false;
    }
}

// Works in inclusive pixel edges. Take ratios of 1, a first button at x 100, y 3, sized 60 by 28,
// and a last one at x 400 of the same size: the centres are 129 and 429, the top is 30 and the
// line lies at 40. The text box, 76 by 15, is centred on 279 and starts at x 242, y 33.
Caption captionGeometry(const QRect &first, const QRect &last, double rx, double ry)
{
    Caption c;
    c.left = (first.x() + right(first)) / 2;
    c.right = (last.x() + right(last)) / 2;
    // Taken from the first button alone, which relies on the buttons sharing one bottom edge; they
    // stand in one row at one fixed height.
    c.top = bottom(first);
    c.lineY = int(c.top + 10 * ry);
    const int w = int(76 * rx);
    const int h = int(15 * ry);
    const int mid = (c.left + c.right) / 2;
    c.textBox = QRect(mid - (w - 1) / 2, c.lineY - (h - 1) / 2, w, h);
    return c;
}

// Drops the last character and reads the rest as a decimal number: "15s" becomes 15 and then
// 15000. "OFF" leaves "OF", which is no number, so the whole text is compared instead and gives 0.
int remoutMsFromText(const QString &text)
{
    bool ok = false;
    const int seconds = text.left(text.size() - 1).toInt(&ok, 10);
    if (ok)
        return seconds * 1000;
    return text == QLatin1String("OFF") ? 0 : -1;
}

bool remoutChecked(const QString &text, int ms)
{
    // The division cuts off the remainder: 2500 ms ticks "2s", and anything from 0 to 999 ms ticks
    // "OFF".
    const int v = ms / 1000;
    return text == QStringLiteral("%1s").arg(v) || (v == 0 && text == QLatin1String("OFF"));
}

// Ids 0 and 1 count as analog, 2 and above as digital. The sub source is first remembered under
// its own kind. A switch is asked for only when main and sub are of the same kind, and it goes to
// the remembered source of the other kind. Main 2 with sub 3 stores digital 3 and returns the
// analog memory, say 0; a further call with main 2 and sub 0 returns -1, so the switching settles
// after one step.
int followSubSource(int mainSource, int sub, int *analog, int *digital)
{
    if (sub >= 2) {
        *digital = sub;
        return mainSource > 1 ? *analog : -1;
    }
    *analog = sub;
    return mainSource <= 1 ? *digital : -1;
}

bool canDeleteDefaultScene(const QVector<bool> &flags)
{
    // Counts the set flags, whichever positions they sit in; an empty list gives 0 and refuses the
    // deletion.
    int stored = 0;
    for (bool f : flags)
        stored += f ? 1 : 0;
    return stored >= 2;
}

} // namespace menubar

// The order of the steps matters. setButtonTexts() reaches the source and function buttons,
// resizeContents() needs the layouts and the sub mix, and syncDisplay() can find the button to
// check only once the group has its ids.
MenuBarPanel::MenuBarPanel(QWidget *parent)
    : QWidget(parent)
{
    logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("KVNLogo"));
    for (int id = 0; id < menubar::kSourceCount; ++id) {
        auto *btn = new QPushButton(this);
        btn->setObjectName(QStringLiteral("sourceBtn"));
        sourceBtns.append(btn);
    }
    connectBtn = new QPushButton(this);
    connectBtn->setObjectName(QStringLiteral("connect"));
    mixerBtn = new QPushButton(this);
    saveFileBtn = new QPushButton(this);
    settingsBtn = new QPushButton(this);
    for (QPushButton *btn : {mixerBtn, saveFileBtn, settingsBtn})
        btn->setObjectName(QStringLiteral("functionBtn"));
    subMix = new SubMixPanel(this);
    setButtonTexts();
    connectBtn->setText(tr("DISCONNECT"));

    sourceGroup = new QButtonGroup(this);
    leftLayout = new QHBoxLayout;
    leftLayout->addWidget(logo);
    leftLayout->addStretch(1);
    for (int id = 0; id < menubar::kSourceCount; ++id) {
        sourceBtns[id]->setCheckable(true);
        leftLayout->addWidget(sourceBtns[id]);
        // The group id equals both the index in sourceBtns and the model's source mode, so one
        // number serves for text, visibility and selection.
        sourceGroup->addButton(sourceBtns[id], id);
    }
    rightLayout = new QHBoxLayout;
    for (QPushButton *btn : {connectBtn, mixerBtn, saveFileBtn, settingsBtn})
        rightLayout->addWidget(btn);
    mainLayout = new QHBoxLayout(this);
    mainLayout->addLayout(leftLayout);
    mainLayout->addStretch(1);
    mainLayout->addWidget(subMix);
    mainLayout->addLayout(rightLayout);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    sourceGroup->setExclusive(true);

    for (int family = 0; family < 2; ++family) {
        // Either family may be absent. Both are connected, and the slots then ask for the current
        // state themselves instead of relying on which device sent the signal.
        if (DSPDevice *dev = DSPDevice::device(family)) {
            connect(dev, SIGNAL(connectStateChanged()), this, SLOT(doDspConnectStateChanged()));
            connect(dev, SIGNAL(devInfoLoaded()), this, SLOT(updateVersion()));
            connect(dev, SIGNAL(devInfoLoaded()), this, SLOT(syncDisplay()));
        }
    }
    if (DataManager *model = DataManager::instance()) {
        connect(model, SIGNAL(dspParamLoaded()), this, SLOT(syncDisplay()));
        connect(model, SIGNAL(sourceChanged()), this, SLOT(downloadSubSrc()));
    }
    connect(mixerBtn, SIGNAL(clicked()), this, SLOT(doMixerBtnClicked()));
    connect(sourceGroup, SIGNAL(buttonClicked(int)), this, SLOT(doSourceBtnClicked(int)));

    // From here on this panel can take over the shared menus when their owner is destroyed.
    g_panels.append(this);
    resizeContents();
    syncDisplay();
    // Refilling deletes the actions an older panel had listed, apart from the one of the Remout
    // submenu. Its guarded entries turn null, which the accessors and setContentEnabled() allow
    // for.
    fillSaveFileMenu();
    fillSettingsMenu();
    saveFileBtn->setMenu(saveFileMenu());
    settingsBtn->setMenu(settingsMenu());
}

MenuBarPanel::~MenuBarPanel()
{
    // Removed first, so that last() below cannot pick this panel.
    g_panels.removeAll(this);
    // The shared menus would lose their commands with this panel: another one takes them over.
    const bool owned = g_saveFileOwner == this || g_settingsOwner == this;
    // The refill also disconnects this panel's slots. It can still do so because the guarded owner
    // pointers are cleared later, when the QWidget base is destroyed. With no panel left the menus
    // keep their entries, and Qt drops the connections along with the receiver.
    if (owned && !g_panels.isEmpty())
        g_panels.last()->loadLanguage();
}

QMenu *MenuBarPanel::saveFileMenu()
{
    if (!g_saveFileMenu)
        g_saveFileMenu = makeMenu();
    return g_saveFileMenu;
}

QMenu *MenuBarPanel::settingsMenu()
{
    if (!g_settingsMenu)
        g_settingsMenu = makeMenu();
    return g_settingsMenu;
}

// Unlike the other two, this menu is filled once, on creation. Later fillings of SETTINGS attach
// it again and move its connections.
QMenu *MenuBarPanel::remoutMenu()
{
    if (!g_remoutMenu) {
        g_remoutMenu = makeMenu();
        g_remoutMenu->setTitle(tr("Remout"));
        // The entry texts are not passed through tr(), because remoutMsFromText() and
        // remoutChecked() read them back and would not recognise a translated "OFF".
        g_remoutMenu->addAction(QStringLiteral("OFF"))->setCheckable(true);
        for (int s = 1; s < kRemoutEntries; ++s)
            g_remoutMenu->addAction(QStringLiteral("%1s").arg(s))->setCheckable(true);
    }
    return g_remoutMenu;
}

QPushButton *MenuBarPanel::sourceButton(int id) const
{
    return id >= 0 && id < sourceBtns.size() ? sourceBtns[id] : nullptr;
}

// Null means an index out of range or an action deleted since by a refill, so callers have to test
// for it.
QAction *MenuBarPanel::saveFileAction(int index) const
{
    return index >= 0 && index < saveFileActions.size() ? saveFileActions[index].data() : nullptr;
}

QAction *MenuBarPanel::settingsAction(int index) const
{
    return index >= 0 && index < settingsActions.size() ? settingsActions[index].data() : nullptr;
}

void MenuBarPanel::fillSaveFileMenu()
{
    QMenu *menu = saveFileMenu();
    // The menu is shared: the menu bar that filled it before loses its actions with it.
    menu->clear();
    // Needed for a refill by the same panel too: clear() removes actions but not connections, so
    // each language switch would add one more call per opening.
    if (g_saveFileOwner)
        disconnect(menu, SIGNAL(aboutToShow()), g_saveFileOwner, SLOT(_onSaveFileMenuAboutToShow()));
    g_saveFileOwner = this;
    scaleMenu(menu);
    saveFileActions.clear();
    // The order is fixed by syncDeleteDefaultEnabled(), which takes index 2 as the delete entry.
    saveFileActions << menu->addAction(tr("Load Default Scene"), this, SLOT(loadDefaultScene()))
                    << menu->addAction(tr("Save As Default Scene"), this, SLOT(saveAsDefaultScene()))
                    << menu->addAction(tr("Delete Default Scene"), this, SLOT(delDefaultScene()))
                    << menu->addAction(tr("Load Preset From File"), this, SLOT(importScene()))
                    << menu->addAction(tr("Save Preset To File"), this, SLOT(exportScene()));
    // The scenes change while the menu is closed (stored, deleted, another amplifier): the
    // two-scene guard is taken again each time the menu opens.
    connect(menu, SIGNAL(aboutToShow()), this, SLOT(_onSaveFileMenuAboutToShow()));
    syncDeleteDefaultEnabled();
}

void MenuBarPanel::fillSettingsMenu()
{
    QMenu *menu = settingsMenu();
    // The Remout submenu's action belongs to that submenu and not to this menu, so it survives the
    // clearing and can be added again below.
    menu->clear();
    // clear() leaves submenus alive; the old Language submenu goes with its filling (later: the
    // switch may come from inside it).
    if (g_languageMenu)
        g_languageMenu->deleteLater();
    scaleMenu(menu);
    settingsActions.clear();

    QMenu *remout = remoutMenu();
    const auto entries = remout->actions();
    // The delay entries outlive each filling, so their connections are moved by hand. Otherwise
    // one click would run the slot once more for each earlier filling.
    for (QAction *entry : entries) {
        if (g_settingsOwner)
            disconnect(entry, SIGNAL(triggered()), g_settingsOwner, SLOT(_onRemoutMsClicked()));
        connect(entry, SIGNAL(triggered()), this, SLOT(_onRemoutMsClicked()));
    }
    // Set after the loop, which needs the previous owner for its disconnect.
    g_settingsOwner = this;

    // Firmware Upgrade has to stay at index 0, the entry that setContentEnabled() keeps visible.
    // The separator and the Language submenu are not listed, so that method leaves them alone.
    settingsActions << menu->addAction(tr("Firmware Upgrade"), this, SLOT(firmwareUpgrade()))
                    << menu->addAction(tr("Remote Firmware Upgrade"), this, SLOT(remoteFirmwareUpgrade()));
    menu->addSeparator();
    settingsActions << menu->addMenu(remout);
    QMenu *language = menu->addMenu(tr("Language"));
    language->setObjectName(QLatin1String(kMenuObjectName));
    scaleMenu(language);
    language->addAction(QStringLiteral("English"), this, SLOT(switchToEnglish()));
    language->addAction(QStringLiteral("中文"), this, SLOT(switchToChinese()));
    g_languageMenu = language;
    settingsActions << menu->addAction(tr("Factory Reset"), this, SLOT(factoryReset()))
                    << menu->addAction(tr("Noise Gate"), this, SLOT(showNoiseGate()))
                    << menu->addAction(tr("About"), this, SLOT(showAbout()));
}

void MenuBarPanel::setButtonTexts()
{
    const menubar::SourceCaps caps = currentCaps();
    for (int id = 0; id < menubar::kSourceCount; ++id)
        sourceBtns[id]->setText(tr(menubar::sourceText(id, caps)));
    mixerBtn->setText(tr("INPUT MIXER"));
    saveFileBtn->setText(tr("SAVE FILE"));
    settingsBtn->setText(tr("SETTINGS"));
}

void MenuBarPanel::syncDeleteDefaultEnabled()
{
    const DataManager *model = DataManager::instance();
    // The action is null once another panel has refilled the menu; that panel then looks after the
    // entry. Without a model the entry is disabled.
    if (QAction *del = saveFileAction(2))
        del->setEnabled(model && menubar::canDeleteDefaultScene(model->sceneFlags()));
}

void MenuBarPanel::_onSaveFileMenuAboutToShow()
{
    syncDeleteDefaultEnabled();
}

void MenuBarPanel::setContentEnabled(bool en)
{
    contentEnabled = en;
    for (QPushButton *btn : qAsConst(sourceBtns))
        btn->setEnabled(en);
    mixerBtn->setEnabled(en);
    saveFileBtn->setEnabled(en);
    // SETTINGS stays usable while the rest is off, so that Firmware Upgrade can still be reached.
    settingsBtn->setEnabled(true);
    for (int i = 0; i < settingsActions.size(); ++i) {
        if (QAction *action = settingsActions[i].data())
            action->setVisible(i == 0 ? true : en);
    }
}

// Sizes are design pixels times the window ratio, cut to whole pixels: at 1.5 the logo is 142
// wide, from 142.5, and a source button 90.
void MenuBarPanel::resizeContents()
{
    const double rx = SysManager::xRatio, ry = SysManager::yRatio;
    leftLayout->setContentsMargins(int(15 * rx), int(3 * ry), int(10 * rx), int(20 * ry));
    rightLayout->setSpacing(int(15 * rx));
    rightLayout->setContentsMargins(int(10 * rx), int(3 * ry), int(20 * rx), int(20 * ry));
    mainLayout->setContentsMargins(0, 0, 0, 0);
    const QFont font = menuFont();
    logo->setFixedSize(int(95 * rx), int(25 * ry));
    for (QPushButton *btn : qAsConst(sourceBtns)) {
        btn->setFixedSize(int(60 * rx), int(28 * ry));
        btn->setFont(font);
    }
    for (QPushButton *btn : {connectBtn, mixerBtn, saveFileBtn, settingsBtn}) {
        btn->setFixedSize(int(90 * rx), int(28 * ry));
        btn->setFont(font);
    }
    subMix->resizeContents();
    // The menus are built once, before the window first scales: they follow every ratio here.
    for (QMenu *menu : {g_saveFileMenu, g_settingsMenu, g_remoutMenu, g_languageMenu.data()})
        scaleMenu(menu);
}

// Goes through remoutMenu(), which builds the menu if need be; the constructor gets here before
// fillSettingsMenu() runs.
void MenuBarPanel::syncRemoutChecks()
{
    const DataManager *model = DataManager::instance();
    const int ms = model ? model->remoutMs() : 0;
    const auto entries = remoutMenu()->actions();
    // The entries are checkable actions without a common group, so nothing unticks the others and
    // each one is set by itself.
    for (QAction *entry : entries) {
        const QSignalBlocker blocker(entry);
        entry->setChecked(menubar::remoutChecked(entry->text(), ms));
    }
}

void MenuBarPanel::syncSourceFourAndOthers()
{
    const menubar::SourceCaps caps = currentCaps();
    sourceBtns[3]->setVisible(menubar::sourceVisible(3, caps));
    sourceBtns[4]->setVisible(menubar::sourceVisible(4, caps));
    // The text is refreshed along with the visibility, since another device may turn the same
    // button from USB into DSD.
    if (menubar::sourceVisible(4, caps))
        sourceBtns[4]->setText(tr(menubar::sourceText(4, caps)));
    sourceBtns[5]->setVisible(menubar::sourceVisible(5, caps));
}

void MenuBarPanel::syncDisplay()
{
    const DataManager *model = DataManager::instance();
    {
        // click() checks the button, and the exclusive group unchecks the previous one. The block
        // keeps buttonClicked() from reaching doSourceBtnClicked() and writing the mode just read
        // back to the model. It ends with these braces.
        const QSignalBlocker blocker(sourceGroup);
        // The mode is a byte of the amplifier's record: a value without a button checks nothing.
        if (QAbstractButton *btn = sourceGroup->button(model ? model->sourceMode() : 0))
            btn->click();
        const menubar::SourceCaps caps = currentCaps();
        sourceBtns[2]->setVisible(menubar::sourceVisible(2, caps));
        syncSourceFourAndOthers();
        const DevManager *devs = DevManager::instance();
        subMix->setVisible(devs && devs->isSubMixSupported());
    }
    doDspConnectStateChanged();
    syncRemoutChecks();
}

// Refreshes the source buttons that depend on device features; no version text is handled here.
void MenuBarPanel::updateVersion()
{
    syncSourceFourAndOthers();
}

void MenuBarPanel::doDspConnectStateChanged()
{
    const DSPDevice *dev = DSPDevice::currentDevice();
    const bool open = dev && dev->isOpen();
    connectBtn->setText(open ? tr("CONNECTED") : tr("DISCONNECT"));
    // The flat look doubles as the stored state: loadLanguage() reads it to choose the text to
    // translate.
    connectBtn->setFlat(open);
}

void MenuBarPanel::doSourceBtnClicked(int id)
{
    // While the model takes the new mode, a refresh that clicks a button must not enter this slot
    // again.
    const QSignalBlocker blocker(sourceGroup);
    if (DataManager *model = DataManager::instance())
        model->setSourceMode(id);
}

void MenuBarPanel::downloadSubSrc()
{
    DataManager *model = DataManager::instance();
    if (!model)
        return;
    // The memory for the current sub source's kind is updated even when the result is -1, so a
    // later switch returns to the source last used. Until one is seen, the members' starting
    // values 0 and 2 serve.
    const int next = menubar::followSubSource(model->sourceMode(), model->subSource(), &analogSubSrc, &digitalSubSrc);
    if (next >= 0)
        model->setSubSource(next);
}

void MenuBarPanel::doMixerBtnClicked()
{
    RouterPanel::showWindow();
}

// Like the other slots that forward to a manager, this does nothing while the manager's instance
// is null.
void MenuBarPanel::firmwareUpgrade()
{
    if (DataManager *model = DataManager::instance())
        model->firmwareUpgrde();
}

void MenuBarPanel::remoteFirmwareUpgrade()
{
    if (DataManager *model = DataManager::instance())
        model->remoteFirmwareUpgrde();
}

void MenuBarPanel::factoryReset()
{
    if (ConfigManger *config = ConfigManger::instance())
        config->factoryReset();
}

void MenuBarPanel::loadDefaultScene()
{
    if (ConfigManger *config = ConfigManger::instance())
        config->loadDefaultScene();
}

void MenuBarPanel::saveAsDefaultScene()
{
    if (ConfigManger *config = ConfigManger::instance())
        config->saveAsDefaultScene();
}

void MenuBarPanel::delDefaultScene()
{
    // The guard is taken at the moment of use: the entry may have been enabled for scenes that
    // are gone since (deleting the last scene would leave the amplifier without a default).
    const DataManager *model = DataManager::instance();
    if (!model || !menubar::canDeleteDefaultScene(model->sceneFlags()))
        return;
    if (ConfigManger *config = ConfigManger::instance())
        config->delDefaultScene();
}

void MenuBarPanel::importScene()
{
    if (ConfigManger *config = ConfigManger::instance())
        config->importScene();
}

void MenuBarPanel::exportScene()
{
    if (ConfigManger *config = ConfigManger::instance())
        config->exportScene();
}

void MenuBarPanel::importAllScene()
{
    if (ConfigManger *config = ConfigManger::instance())
        config->importAllScene();
}

void MenuBarPanel::exportAllScene()
{
    if (ConfigManger *config = ConfigManger::instance())
        config->exportAllScene();
}

void MenuBarPanel::showNoiseGate()
{
    NoiseSetView::showDialog();
}

void MenuBarPanel::showAbout()
{
    AboutDialog::showDialog();
}

void MenuBarPanel::switchToEnglish()
{
    if (SysManager *sys = SysManager::instance())
        sys->setLanguage(0);
}

void MenuBarPanel::switchToChinese()
{
    if (SysManager *sys = SysManager::instance())
        sys->setLanguage(1);
}

void MenuBarPanel::switchToGerman()
{
    if (SysManager *sys = SysManager::instance())
        sys->setLanguage(2);
}

void MenuBarPanel::_onRemoutMsClicked()
{
    // The entry is known only through sender(), so a direct call without a signal changes nothing.
    auto *entry = qobject_cast<QAction *>(sender());
    DataManager *model = DataManager::instance();
    if (!entry || !model)
        return;
    const int ms = menubar::remoutMsFromText(entry->text());
    if (ms >= 0)
        model->setRemoutMs(ms);
    // A click toggles its entry, and even unticks the one in force. Reading the delay back from
    // the model restores the matching tick and clears the others.
    syncRemoutChecks();
}

// Runs on a language change, and also from another panel's destructor to move the menus here;
// either way this panel ends up as their owner.
void MenuBarPanel::loadLanguage()
{
    // Menus and the action lists that point into them are rebuilt together.
    fillSaveFileMenu();
    fillSettingsMenu();
    setButtonTexts();
    connectBtn->setText(connectBtn->isFlat() ? tr("CONNECTED") : tr("DISCONNECT"));
    // Rebuilt actions start out visible, so a disabled state has to be applied to them again.
    setContentEnabled(contentEnabled);
}

bool MenuBarPanel::event(QEvent *event)
{
    // The caption is painted from the buttons' positions, so a button that the layout shows, hides
    // or moves calls for a repaint of the panel itself.
    if (event->type() == QEvent::LayoutRequest)
        update();
    else if (event->type() == QEvent::LanguageChange)
        loadLanguage();
    return QWidget::event(event);
}

void MenuBarPanel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPushButton *last = nullptr;
    // Walks from the highest id down to 1 and stops at the first button that is not hidden.
    // isVisibleTo() gives that answer even while the panel itself is not on screen.
    for (int id = menubar::kSourceCount - 1; id >= 1 && !last; --id) {
        if (sourceBtns[id]->isVisibleTo(this))
            last = sourceBtns[id];
    }
    if (!last)
        last = sourceBtns[0];
    // The buttons are direct children, so their geometries are already in the coordinates the
    // painter uses.
    const menubar::Caption c =
        menubar::captionGeometry(sourceBtns[0]->geometry(), last->geometry(), SysManager::xRatio, SysManager::yRatio);

    QPainter painter(this);
    painter.setPen(QColor(255, 255, 255, 255));
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(10));
    painter.setFont(font);
    painter.drawText(c.textBox, Qt::AlignCenter, tr("MAIN SOURCE"));
    painter.drawLine(c.left, c.top, c.left, c.lineY);
    painter.drawLine(c.right, c.top, c.right, c.lineY);
    // The horizontal lines stop at the edges of the text box, so that they do not run through the
    // text.
    painter.drawLine(c.left, c.lineY, c.textBox.x(), c.lineY);
    painter.drawLine(c.right, c.lineY, right(c.textBox), c.lineY);
}

void MenuBarPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Applies the ratios held by SysManager, which have to be up to date by now.
    resizeContents();
}

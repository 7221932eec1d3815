/*
 * Shows the ten scene names as editable fields and saves, loads, deletes or renames the scene the
 * user picked. Focus drives the selection: doFocusChanged turns a focused field into
 * selectedScene, syncDisplay then redraws the fields from the data manager, and updateButtons sets
 * what can be pressed. The buttons act on selectedScene after a confirmation, and a typed name is
 * stored when its edit ends. The first focus change is special: it moves the focus to the device's
 * current scene, and waits through an application event filter while a mouse button is down.
 */
#include "lineeditscenepanel.h"
#include "ui_lineeditscenepanel.h"

#include "datamanager.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "msgbox.h"
#include "optiondialog.h"
#include "qeventwaiter.h"
#include "scenecommands.h"
#include "sysmanager.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kNameLength = 8;
constexpr int kFontPx = 12;
constexpr int kFieldWidth = 56;
constexpr int kFieldHeight = 28;
constexpr int kReloadWaitMs = 2000;
constexpr const char *kContext = "LineEditScenePanel";

} // namespace

LineEditScenePanel::LineEditScenePanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LineEditScenePanel)
{
    ui->setupUi(this);
    initStyleSheets();
    // The order fixes the scene numbers: a field's position in this list is the scene index used
    // for names, flags and selection.
    lineEdits = {ui->lineEdit,   ui->lineEdit_2, ui->lineEdit_3, ui->lineEdit_4, ui->lineEdit_5,
                 ui->lineEdit_6, ui->lineEdit_7, ui->lineEdit_8, ui->lineEdit_9, ui->lineEdit_10};

    // The buttons never take the focus, so the focus (and with it the selection) stays in the
    // name field the user chose.
    for (QPushButton *btn : {ui->writeBtn, ui->readBtn, ui->deleteBtn}) {
        btn->setFocusPolicy(Qt::NoFocus);
        btn->setStyleSheet(buttonStyle);
    }
    DataManager *model = DataManager::instance();
    const QStringList names = model ? model->sceneNames() : QStringList();
    for (int i = 0; i < lineEdits.size(); ++i) {
        QLineEdit *edit = lineEdits.at(i);
        edit->setMaxLength(kNameLength);
        edit->setAlignment(Qt::AlignCenter);
        edit->setText(names.value(i));
        // Enter emits returnPressed and then editingFinished, so the slot runs twice; the first
        // run clears the modified flag and the second returns early.
        connect(edit, &QLineEdit::returnPressed, this, &LineEditScenePanel::doLineEditEnterPressed);
        connect(edit, &QLineEdit::editingFinished, this, &LineEditScenePanel::doLineEditEnterPressed);
    }

    // focusChanged comes from the application for every widget, so doFocusChanged has to sort out
    // the fields of this panel itself.
    connect(qApp, &QApplication::focusChanged, this, &LineEditScenePanel::doFocusChanged);
    connect(ui->writeBtn, &QPushButton::clicked, this, &LineEditScenePanel::doBtnClicked);
    connect(ui->readBtn, &QPushButton::clicked, this, &LineEditScenePanel::doBtnClicked);
    connect(ui->deleteBtn, &QPushButton::clicked, this, &LineEditScenePanel::doBtnClicked);
    if (model) {
        connect(model, &DataManager::dspParamLoaded, this, &LineEditScenePanel::syncDisplay);
        connect(model, &DataManager::paramStateChanged, this, &LineEditScenePanel::syncDisplay);
    }
    for (int family = 0; family < 2; ++family) {
        if (DSPDevice *dev = DSPDevice::device(family)) {
            connect(dev, &DSPDevice::devInfoLoaded, this, &LineEditScenePanel::syncDisplay);
            connect(dev, &DSPDevice::sceneNameLoaded, this, &LineEditScenePanel::syncDisplay);
        }
    }
    syncDisplay();

    for (QWidget *w : {static_cast<QWidget *>(ui->writeBtn), static_cast<QWidget *>(ui->readBtn),
                       static_cast<QWidget *>(ui->deleteBtn)})
        ui->gridLayout->setAlignment(w, Qt::AlignCenter);
    for (QLineEdit *edit : qAsConst(lineEdits))
        ui->gridLayout->setAlignment(edit, Qt::AlignCenter);
}

LineEditScenePanel::~LineEditScenePanel()
{
    // The base destructor hides the fields, which ends an edit and moves the focus: by then
    // this panel's members are gone, so nothing may reach its slots.
    for (QLineEdit *edit : qAsConst(lineEdits))
        edit->disconnect(this);
    disconnect(qApp, nullptr, this, nullptr);
    if (waitingForRelease)
        qApp->removeEventFilter(this);
    delete ui;
}

// Each QLineEdit string is a complete rule, so syncDisplay can join one text colour and one frame
// image into a single style sheet.
void LineEditScenePanel::initStyleSheets()
{
    whiteTextStyle = QStringLiteral("QLineEdit{color: white;}");
    greyTextStyle = QStringLiteral("QLineEdit{color: rgb(100,100,100)}");
    offStyle = QStringLiteral("QLineEdit{border-image: url(:/Resource/Image/sceneOff.png);}");
    defaultStyle = QStringLiteral("QLineEdit{border-image: url(:/Resource/Image/sceneDefault.png);}");
    checkedStyle = QStringLiteral("QLineEdit{border-image: url(:/Resource/Image/sceneChecked.png);}");
    buttonStyle = QStringLiteral("QPushButton{color: white; border-image: url(:/Resource/Image/writeOff.png);}"
                                 "QPushButton:pressed{color: yellow; border-image: url(:/Resource/Image/writeOn.png);}"
                                 "QPushButton:disabled{color: gray;}");
}

void LineEditScenePanel::selectScene(int index)
{
    if (index < 0 || index >= lineEdits.size())
        return;
    selectedScene = index;
    syncDisplay();
}

void LineEditScenePanel::syncDisplay()
{
    const DataManager *model = DataManager::instance();
    const QVector<bool> flags = model ? model->sceneFlags() : QVector<bool>();
    const int def = model ? model->defaultScene() : 0;
    const QStringList names = model ? model->sceneNames() : QStringList();
    // Without a data manager there are no names, so count is 0 and the fields keep what they show;
    // a list shorter than ten leaves the last fields alone.
    const int count = qMin(lineEdits.size(), names.size());
    for (int i = 0; i < count; ++i) {
        QString style = scenecommands::isWhiteText(flags, i) ? whiteTextStyle : greyTextStyle;
        switch (scenecommands::frameOf(i, selectedScene, def)) {
        case scenecommands::Frame::Checked: style += checkedStyle; break;
        case scenecommands::Frame::Default: style += defaultStyle; break;
        case scenecommands::Frame::Off: style += offStyle; break;
        }
        QLineEdit *edit = lineEdits.at(i);
        // setText also clears the field's modified flag, so a name put in here is not taken for a
        // rename. The blocker keeps the field's own signals from firing meanwhile.
        const QSignalBlocker block(edit);
        edit->setStyleSheet(style);
        edit->setText(names.at(i));
    }
    updateButtons();
}

void LineEditScenePanel::updateButtons()
{
    if (selectedScene < 0)
        return;
    const DataManager *model = DataManager::instance();
    const QVector<bool> flags = model ? model->sceneFlags() : QVector<bool>();
    const scenecommands::Commands commands = scenecommands::commandsFor(selectedScene, flags);
    ui->readBtn->setEnabled(commands.read);
    ui->deleteBtn->setEnabled(commands.remove);
    // Reading and deleting depend on the scene flags; writing does not.
    ui->writeBtn->setEnabled(true);
    const DevManager *dev = DevManager::instance();
    const int enabled = scenecommands::enabledSlots(dev ? dev->sceneCount() : scenecommands::kSceneSlots);
    // Fields past the device's scene count cannot take the focus: with 6 enabled, fields 0 to 5
    // work and 6 to 9 are disabled.
    for (int i = 0; i < lineEdits.size(); ++i)
        lineEdits.at(i)->setEnabled(i < enabled);
}

void LineEditScenePanel::doFocusChanged(QWidget *old, QWidget *now)
{
    if (firstFocus) {
        takeFirstFocus();
        return;
    }
    // The gained field is looked at first, so moving from field 2 to field 5 selects 5. When the
    // focus goes elsewhere, the field it left stays selected for the buttons. An edit ended by the
    // move has been handled by then, since Qt sends the focus-out event before it emits
    // focusChanged; the redraw would otherwise drop the typed name.
    const int gained = lineEdits.indexOf(qobject_cast<QLineEdit *>(now));
    if (gained >= 0) {
        selectScene(gained);
        return;
    }
    const int lost = lineEdits.indexOf(qobject_cast<QLineEdit *>(old));
    if (lost >= 0)
        selectScene(lost);
}

void LineEditScenePanel::takeFirstFocus()
{
    // A queued call can arrive after another focus change has already done the move.
    if (!firstFocus)
        return;
    // On a window that never had the focus, the press that activates it brings the first focus
    // change: taking the focus from the pressed button now would cancel its press, and the
    // release would do nothing. The move waits until every button is up.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        // Further focus changes can come while the button is held; the flag keeps the filter from
        // being installed again.
        if (!waitingForRelease) {
            waitingForRelease = true;
            qApp->installEventFilter(this);
        }
        return;
    }
    // Cleared first: moving the focus below comes back here.
    firstFocus = false;
    const DSPDevice *dev = DSPDevice::currentDevice();
    const int current = dev ? dev->currentScene() : -1;
    // A device that is missing or reports a scene outside 0 to 9 gives field 0.
    const int scene = current >= 0 && current < lineEdits.size() ? current : 0;
    lineEdits.at(scene)->setFocus(Qt::OtherFocusReason);
    // setFocus normally selects through doFocusChanged; this call covers a field that does not get
    // the focus, such as a disabled one.
    selectScene(scene);
}

bool LineEditScenePanel::eventFilter(QObject *watched, QEvent *event)
{
    // buttons() holds what is still down after this release, so with two buttons pressed the wait
    // ends at the second release.
    if (waitingForRelease && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
        waitingForRelease = false;
        qApp->removeEventFilter(this);
        // Queued, so the release reaches its widget (and a click is made) before the move.
        QMetaObject::invokeMethod(this, &LineEditScenePanel::takeFirstFocus, Qt::QueuedConnection);
    }
    // The base returns false, so the filter only watches and each event still goes on to its
    // target.
    return QWidget::eventFilter(watched, event);
}

void LineEditScenePanel::doLineEditEnterPressed()
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(sender());
    const int index = lineEdits.indexOf(edit);
    DataManager *model = DataManager::instance();
    if (index < 0 || !model)
        return;
    // Only what the user typed is a rename: a long name from the amplifier shows cut to the
    // field's length and must not be written back cut just because the field lost the focus.
    if (!edit->isModified())
        return;
    const QString stored = model->sceneName(index);
    if (edit->text().isEmpty()) {
        // The stored name comes back before the message, whose focus change ends the edit again.
        edit->setText(stored.left(kNameLength));
        edit->setModified(false);
        MsgBox::showMessage(tr("InValid name"), QString(), true);
        return;
    }
    edit->setModified(false);
    if (edit->text() != stored)
        model->setSceneName(index, edit->text());
}

void LineEditScenePanel::doBtnClicked()
{
    auto *btn = qobject_cast<QPushButton *>(sender());
    if (selectedScene < 0 || selectedScene >= lineEdits.size() || !btn)
        return;
    // The dialog can move the focus and with it selectedScene, so the scene and name are fixed
    // before asking: the scene acted on is the one named in the question.
    const int scene = selectedScene;
    const QString name = lineEdits.at(scene)->text();
    if (btn == ui->writeBtn) {
        if (OptionDialog::ask(tr("Save Scene %1?").arg(name)))
            scenecommands::saveScene(scene, kContext);
    } else if (btn == ui->readBtn) {
        if (OptionDialog::ask(tr("Read Scene %1?").arg(name)))
            readScene(scene);
    } else if (btn == ui->deleteBtn) {
        if (OptionDialog::ask(tr("Delete Scene %1?").arg(name)))
            scenecommands::deleteScene(scene, kContext);
    }
}

void LineEditScenePanel::readScene(int scene)
{
    DataManager *model = DataManager::instance();
    // A missing data manager and a refused load are reported alike, and no reload follows.
    if (!model || !model->loadScene(scene)) {
        scenecommands::showReadFailed(scene, kContext);
        return;
    }
    // The reload reports its own progress in the same box, which then closes it.
    MsgBox::showMessage(tr("Loading ..."), QString(), true);
    QEventWaiter wait(kReloadWaitMs);
    // The instance is fetched and checked again after the waiter, so nothing relies on the pointer
    // taken before it.
    if (DataManager *after = DataManager::instance())
        after->loadDspConfigs();
}

void LineEditScenePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

void LineEditScenePanel::resizeContents()
{
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(kFontPx));
    font.setWeight(QFont::Bold);
    const QSize size(SysManager::sx(kFieldWidth), SysManager::sy(kFieldHeight));
    for (QLineEdit *edit : qAsConst(lineEdits)) {
        edit->setFixedSize(size);
        edit->setFont(font);
    }
    for (QPushButton *btn : {ui->writeBtn, ui->readBtn, ui->deleteBtn}) {
        btn->setFixedSize(size);
        btn->setFont(font);
    }
}

bool LineEditScenePanel::event(QEvent *event)
{
    // The name fields are left out: they show stored names, not translated text.
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Form"));
        ui->writeBtn->setText(tr("WRITE"));
        ui->readBtn->setText(tr("READ"));
        ui->deleteBtn->setText(tr("DELETE"));
    }
    return QWidget::event(event);
}

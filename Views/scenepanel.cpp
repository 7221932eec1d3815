/*
 * Lets the user pick one of ten scenes and write, read or delete it, while DataManager holds the
 * scene state. A button's id in the exclusive group is its zero-based scene number, and the
 * checked id is the user's pick. Model signals lead to syncDisplay, which redraws the buttons from
 * the scene flags, checks the current scene and then decides which commands are enabled. A click
 * on a scene only refreshes those commands; the scenes themselves are acted on when a command
 * button is pressed.
 */
#include "scenepanel.h"
#include "ui_scenepanel.h"

#include "datamanager.h"
#include "msgbox.h"
#include "qeventwaiter.h"
#include "scenecommands.h"
#include "sysmanager.h"

#include <QButtonGroup>
#include <QEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kFontPx = 12;
constexpr int kSceneWidth = 56;
constexpr int kSceneHeight = 28;
constexpr int kCommandWidth = 67;
constexpr int kCommandHeight = 26;
constexpr int kReloadWaitMs = 2000;
constexpr int kLoadingCloseMs = 1000;
constexpr const char *kContext = "ScenePanel";

} // namespace

ScenePanel::ScenePanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ScenePanel)
    , sceneButtons(new QButtonGroup(this))
{
    ui->setupUi(this);
    const QList<QPushButton *> scenes = {ui->scene1Btn, ui->scene2Btn, ui->scene3Btn, ui->scene4Btn,
                                         ui->scene5Btn, ui->scene6Btn, ui->scene7Btn, ui->scene8Btn,
                                         ui->scene9Btn, ui->scene10Btn};
    sceneButtons->setExclusive(true);
    // Ids follow the list order: scene1Btn gets 0 and scene10Btn gets 9. They index the scene
    // flags and go to scenecommands as scene numbers, so reordering the list would point buttons
    // at other scenes.
    for (int i = 0; i < scenes.size(); ++i) {
        QPushButton *btn = scenes.at(i);
        // The style sheet addresses every scene button by this one name.
        btn->setObjectName(QStringLiteral("sceneBtn"));
        btn->setCheckable(true);
        sceneButtons->addButton(btn, i);
        ui->gridLayout->setAlignment(btn, Qt::AlignCenter);
    }
    ui->scene1Btn->setFlat(false);
    ui->scene1Btn->setChecked(true);
    ui->scene1Btn->setDefault(true);

    connect(ui->writeBtn, &QPushButton::clicked, this, &ScenePanel::doBtnClicked);
    connect(ui->readBtn, &QPushButton::clicked, this, &ScenePanel::doBtnClicked);
    connect(ui->deleteBtn, &QPushButton::clicked, this, &ScenePanel::doBtnClicked);
    // buttonClicked fires for user clicks, not for setChecked, so syncDisplay has to call
    // updateButtons itself.
    connect(sceneButtons, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &ScenePanel::doPosBtnClicked);
    if (DataManager *model = DataManager::instance()) {
        connect(model, &DataManager::dspParamLoaded, this, &ScenePanel::syncDisplay);
        connect(model, &DataManager::paramStateChanged, this, &ScenePanel::syncDisplay);
    }
    // DELETE stays disabled until a scene click or a model signal runs updateButtons.
    ui->deleteBtn->setEnabled(false);
}

ScenePanel::~ScenePanel()
{
    delete ui;
}

// A flat button marks a scene whose flag is not set. Without a model the scene is -1, which
// matches no button, so the user's check stays where it was.
void ScenePanel::syncDisplay()
{
    const DataManager *model = DataManager::instance();
    const QVector<bool> flags = model ? model->sceneFlags() : QVector<bool>();
    const auto buttons = sceneButtons->buttons();
    for (QAbstractButton *b : buttons) {
        auto *btn = static_cast<QPushButton *>(b);
        const QSignalBlocker block(btn);
        btn->setFlat(!scenecommands::flagAt(flags, sceneButtons->id(btn)));
        btn->setDefault(false);
    }
    // The check moves first because updateButtons works from the checked id.
    checkScene(model ? model->currentScene() : -1);
    updateButtons();
}

// Marks one scene; the exclusive group unchecks the previous button. An id without a button is
// ignored.
void ScenePanel::checkScene(int scene)
{
    auto *btn = qobject_cast<QPushButton *>(sceneButtons->button(scene));
    if (!btn)
        return;
    const QSignalBlocker block(btn);
    btn->setChecked(true);
    btn->setDefault(true);
}

void ScenePanel::updateButtons()
{
    const int scene = sceneButtons->checkedId();
    if (scene < 0)
        return;
    const DataManager *model = DataManager::instance();
    const scenecommands::Commands commands =
        scenecommands::commandsFor(scene, model ? model->sceneFlags() : QVector<bool>());
    ui->readBtn->setEnabled(commands.read);
    ui->deleteBtn->setEnabled(commands.remove);
}

void ScenePanel::doPosBtnClicked(QAbstractButton *)
{
    updateButtons();
}

// One slot serves all three command buttons and tells them apart by sender(), so it has to be
// reached through a signal.
void ScenePanel::doBtnClicked()
{
    auto *btn = qobject_cast<QPushButton *>(sender());
    const int scene = sceneButtons->checkedId();
    if (!btn || scene < 0)
        return;
    if (btn == ui->writeBtn) {
        scenecommands::saveScene(scene, kContext);
    } else if (btn == ui->readBtn) {
        DataManager *model = DataManager::instance();
        // Without an open amplifier there is nothing to read back; say so rather than pretend.
        if (!model || !model->isDeviceOpen()) {
            scenecommands::showReadFailed(scene, kContext);
            return;
        }
        MsgBox::showMessage(tr("Loading ..."), QString(), true);
        // DataManager is fetched again after the wait, so the load does not rely on the earlier
        // pointer.
        QEventWaiter wait(kReloadWaitMs);
        if (DataManager *after = DataManager::instance())
            after->loadDspConfigs();
        MsgBox::closeMessageLater(kLoadingCloseMs);
    } else if (btn == ui->deleteBtn) {
        scenecommands::deleteScene(scene, kContext);
        const DataManager *model = DataManager::instance();
        const int current = model ? model->currentScene() : -1;
        // If scene 3 was deleted and scene 0 is current, the check moves to 0; if there is no
        // current scene (-1), it stays on 3. updateButtons comes last so that it sees the final
        // check.
        if (current != scene)
            checkScene(current);
        updateButtons();
    }
}

void ScenePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

void ScenePanel::resizeContents()
{
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(kFontPx));
    const QSize sceneSize(SysManager::sx(kSceneWidth), SysManager::sy(kSceneHeight));
    const QSize commandSize(SysManager::sx(kCommandWidth), SysManager::sy(kCommandHeight));
    const auto buttons = sceneButtons->buttons();
    for (QAbstractButton *btn : buttons) {
        btn->setFixedSize(sceneSize);
        btn->setFont(font);
    }
    for (QPushButton *btn : {ui->writeBtn, ui->readBtn, ui->deleteBtn}) {
        btn->setFixedSize(commandSize);
        btn->setFont(font);
    }
}

void ScenePanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

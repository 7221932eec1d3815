/*
 * Offers three quick presets, a switch between parametric and graphic equaliser, and a reset of
 * all outputs. Presets and reset ask the user first and go on only if the panel still exists
 * afterwards; a preset is then passed to the configuration and after that to the model. The
 * equaliser switch acts at once. A language change reloads the form's texts, which loadTexts()
 * then adjusts.
 */
#include "quickfoctorypanel.h"
#include "ui_quickfoctorypanel.h"

#include "configmanger.h"
#include "datamanager.h"
#include "msgbox.h"
#include "optiondialog.h"
#include "sysmanager.h"

#include <QEvent>
#include <QPointer>
#include <QSignalBlocker>

QuickFoctoryPanel::QuickFoctoryPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::QuickFoctoryPanel)
{
    ui->setupUi(this);
    // Filled before loadTexts(), which walks this list. The position in it is the preset number
    // passed on later.
    presetButtons = {ui->preset1Btn, ui->preset2Btn, ui->preset3Btn};
    loadTexts();
    ui->parameBtn->setCheckable(true);
    ui->verticalLayout->setAlignment(ui->parameBtn, Qt::AlignHCenter);
    ui->verticalLayout_2->setAlignment(ui->resetOutputBtn, Qt::AlignHCenter);
    for (QLayout *layout : {static_cast<QLayout *>(ui->verticalLayout), static_cast<QLayout *>(ui->verticalLayout_2),
                            static_cast<QLayout *>(ui->verticalLayout_3), static_cast<QLayout *>(ui->horizontalLayout),
                            static_cast<QLayout *>(ui->horizontalLayout_2)})
        layout->setContentsMargins(0, 0, 0, 0);

    connect(ui->parameBtn, SIGNAL(clicked(bool)), this, SLOT(doParamBtnClicked(bool)));
    connect(ui->resetOutputBtn, SIGNAL(clicked(bool)), this, SLOT(doResetAllClicked(bool)));
    for (QPushButton *button : presetButtons)
        connect(button, SIGNAL(clicked(bool)), this, SLOT(doButtonClicked(bool)));
    syncDisplay();
}

QuickFoctoryPanel::~QuickFoctoryPanel()
{
    delete ui;
}

void QuickFoctoryPanel::syncDisplay()
{
    const DataManager *model = DataManager::instance();
    const QSignalBlocker blocker(ui->parameBtn);
    // Type 1 is the graphic mode and the checked state; a missing model counts as parametric.
    ui->parameBtn->setChecked(model && model->eqType() == 1);
}

void QuickFoctoryPanel::doParamBtnClicked(bool checked)
{
    ui->parameLabel->setText(checked ? tr("GRAPHIC") : tr("PARAMETRIC"));
    if (DataManager *model = DataManager::instance())
        model->setEQType(checked ? 1 : 0);
}

void QuickFoctoryPanel::doResetAllClicked(bool)
{
    MsgBox::showMessage(tr("Are you sure to reset ALL settings to default?"), tr("Reset All"), true, true);
    Dialog *box = MsgBox::messageDialog();
    if (!box)
        return;
    // exec() runs an event loop in which this panel may be destroyed, and the guarded pointer then
    // turns null. Only a result of 0 leads to the reset.
    QPointer<QuickFoctoryPanel> self(this);
    const int result = box->exec();
    if (self && result == 0) {
        if (DataManager *model = DataManager::instance())
            model->resetAllOutputs();
    }
}

void QuickFoctoryPanel::doButtonClicked(bool)
{
    // Taken at the start, while this click is the signal being handled; the question below lets
    // other events in.
    auto *sender = qobject_cast<QPushButton *>(QObject::sender());
    QPointer<QuickFoctoryPanel> self(this);
    if (!OptionDialog::ask(tr("Quick Settings will change the high and low pass properties.Improper settings will "
                              "damage the speaker,continue?")))
        return;
    if (!self)
        return;
    int index = -1;
    // Finds the clicked button and unchecks the others. A click on preset2Btn gives index 1, calls
    // setQuickPreset(1) and unchecks positions 0 and 2; applyQuickPreset(1) follows after the
    // loop. With a sender outside the list the index stays -1 and no preset is applied.
    for (int i = 0; i < presetButtons.size(); ++i) {
        if (presetButtons.at(i) == sender) {
            index = i;
            if (ConfigManger *config = ConfigManger::instance())
                config->setQuickPreset(i);
        } else {
            presetButtons.at(i)->setChecked(false);
        }
    }
    if (index >= 0) {
        if (DataManager *model = DataManager::instance())
            model->applyQuickPreset(index);
    }
}

void QuickFoctoryPanel::loadTexts()
{
    // Has to come first: it restores the plain names, so the doubling below starts from fresh
    // text. "A & B" becomes "A && B", but a second pass over that result would leave four signs.
    ui->retranslateUi(this);
    // A button reads '&' as a shortcut marker; the preset names mean the character itself.
    for (QPushButton *button : presetButtons)
        button->setText(button->text().replace(QLatin1Char('&'), QLatin1String("&&")));
    // The form's text is PARAMETRIC; the label names the mode in force.
    const DataManager *model = DataManager::instance();
    ui->parameLabel->setText(model && model->eqType() == 1 ? tr("GRAPHIC") : tr("PARAMETRIC"));
}

bool QuickFoctoryPanel::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        loadTexts();
    return QWidget::event(event);
}

void QuickFoctoryPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

void QuickFoctoryPanel::resizeContents()
{
    QFont titleFont = SysManager::appFont;
    titleFont.setPixelSize(SysManager::sf(12));
    titleFont.setWeight(75);
    ui->title->setFont(titleFont);
    ui->title->setFixedHeight(SysManager::sy(15));

    // A copy of the title font, so the weight of 75 carries over and just the size changes.
    QFont presetFont = titleFont;
    presetFont.setPixelSize(SysManager::sf(10));
    for (QPushButton *button : presetButtons) {
        button->setFixedSize(SysManager::sx(98), SysManager::sy(65));
        button->setFont(presetFont);
    }

    QFont labelFont = SysManager::appFont;
    labelFont.setPixelSize(SysManager::sf(9));
    labelFont.setBold(true);
    ui->restLabel->setFont(labelFont);
    ui->parameLabel->setFont(labelFont);
    ui->resetOutputBtn->setFixedSize(SysManager::sx(60), SysManager::sy(30));
    ui->parameBtn->setFixedSize(SysManager::sx(60), SysManager::sy(30));
}

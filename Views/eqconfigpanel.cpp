/*
 * Binds the form's editors to bands and copies the selected channel's values from the data model
 * into them. A new channel selection, a parameter change and a finished parameter load all lead to
 * the same full refresh of the row. Data flows one way here: this code reads the model and does
 * not write to it.
 */
#include "eqconfigpanel.h"
#include "ui_eqconfigpanel.h"

#include "datamanager.h"
#include "eqconfigwidget.h"

#include <QEvent>

EqConfigPanel::EqConfigPanel(QWidget *parent) : QWidget(parent), ui(new Ui::EqConfigPanel)
{
    ui->setupUi(this);
    // Creation order is the form's left-to-right order: editor i edits band i.
    const QList<EqConfigWidget *> found = findChildren<EqConfigWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (EqConfigWidget *editor : found) {
        if (editors.size() == kBands)
            break;
        // The list's current size is the next free band, so it is read before the append: the
        // first editor gets 0, the 31st gets 30.
        editor->setBand(editors.size());
        editors << editor;
    }
    if (DataManager *model = DataManager::instance()) {
        connect(model, &DataManager::eqChannelChanged, this, &EqConfigPanel::syncDisplay);
        connect(model, &DataManager::eqParamChanged, this, &EqConfigPanel::syncDisplay);
        connect(model, &DataManager::dspParamLoaded, this, &EqConfigPanel::syncDisplay);
    }
    syncDisplay();
}

EqConfigPanel::~EqConfigPanel() { delete ui; }

void EqConfigPanel::syncDisplay()
{
    const DataManager *model = DataManager::instance();
    if (!model)
        return;
    const int c = model->selectedChannelId();
    // With a negative id there is no channel to read, and the editors keep what they last showed.
    if (c < 0)
        return;
    for (int i = 0; i < editors.size(); ++i) {
        EqConfigWidget *editor = editors.at(i);
        editor->setGain(model->eqGain(c, i));
        editor->setQ(model->eqQ(c, i));
        editor->setFreq(model->eqFreq(c, i));
        editor->setBandEnabled(model->eqEnabled(c, i) != 0);
        editor->setType(model->eqMode(c, i));
    }
}

void EqConfigPanel::loadLanguage()
{
    ui->retranslateUi(this);
    // qAsConst keeps the loop from detaching the list when a copy shares its data.
    for (EqConfigWidget *editor : qAsConst(editors))
        editor->loadLanguage();
    // The refilled type boxes start at their first entry; show the model's types again.
    syncDisplay();
}

void EqConfigPanel::resizeContents()
{
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    ui->horizontalLayout->setSpacing(0);
}

bool EqConfigPanel::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        loadLanguage();
    return QWidget::event(event);
}

void EqConfigPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

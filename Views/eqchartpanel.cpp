/*
 * Places the graph, the editors and two buttons by hand and passes button clicks on to the shared
 * data model. Bypass writes one value to every channel of the model's EQ set, while reset goes
 * through a confirmation box first. Neither handler refreshes the graph or the editors itself. The
 * layout is computed once at construction and again at each resize.
 */
#include "eqchartpanel.h"

#include "datamanager.h"
#include "dialog.h"
#include "eqconfigpanel.h"
#include "eqwin.h"
#include "msgbox.h"
#include "outputchannel.h"
#include "sysmanager.h"

#include <QDebug>
#include <QEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kGraphWidth = 1170;
constexpr int kGraphHeight = 200;
constexpr int kGraphTop = 35;
constexpr int kEditorsWidth = 1110;
constexpr int kEditorsHeight = 95;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 31;
constexpr int kButtonFontPixels = 10;
constexpr int kResetX = 950;
// In design units the button ends at 1050 + 60 = 1110, level with the right edge of the editors.
constexpr int kBypassX = 1050;
constexpr int kButtonTop = 2;

} // namespace

EqChartPanel::EqChartPanel(QWidget *parent)
    : QWidget(parent), chart(new eqwin(this)), editors(new EqConfigPanel(this)), resetBtn(new QPushButton(this)),
      bypassBtn(new QPushButton(this))
{
    bypassBtn->setCheckable(true);
    // clicked arrives after the button has toggled, so the handler reads the new state. setChecked
    // does not emit it, so setting the button from code writes nothing to the model.
    connect(bypassBtn, &QPushButton::clicked, this, &EqChartPanel::doByPassBtnClicked);
    connect(resetBtn, &QPushButton::clicked, this, &EqChartPanel::doEqResetBtnClicked);
    loadLanguage();
    resizeContents();
}

void EqChartPanel::loadLanguage()
{
    resetBtn->setText(tr("RESET EQ"));
    bypassBtn->setText(tr("BYPASS EQ"));
}

void EqChartPanel::resizeContents()
{
    chart->setFixedSize(SysManager::sx(kGraphWidth), SysManager::sy(kGraphHeight));
    chart->move(0, SysManager::sy(kGraphTop));
    editors->setFixedSize(SysManager::sx(kEditorsWidth), SysManager::sy(kEditorsHeight));
    // The editors hang from the graph, so it must be sized and moved first. bottom() is top +
    // height - 1: unscaled, 35 + 200 - 1 = 234.
    editors->move(0, chart->geometry().bottom());
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(kButtonFontPixels));
    for (QPushButton *b : {resetBtn, bypassBtn}) {
        b->setFixedSize(SysManager::sx(kButtonWidth), SysManager::sy(kButtonHeight));
        b->setFont(font);
    }
    resetBtn->move(SysManager::sx(kResetX), kButtonTop);
    bypassBtn->move(SysManager::sx(kBypassX), kButtonTop);
}

void EqChartPanel::doByPassBtnClicked()
{
    qDebug() << "void EqChartPanel::doByPassBtnClicked()";
    DataManager *model = DataManager::instance();
    if (!model)
        return;
    // The button keeps its own state: every channel of the set takes it, whatever it had.
    const bool bypass = bypassBtn->isChecked();
    const QList<OutputChannel *> set = model->eqChannels();
    for (const OutputChannel *chn : set)
        model->setEQBypass(chn->id(), bypass);
}

void EqChartPanel::doEqResetBtnClicked()
{
    MsgBox::showMessage(tr("Are you sure to reset EQ to default?"), tr("Reset EQ"), true, true);
    Dialog *box = MsgBox::messageDialog();
    // Only a result of 0 goes on to the reset; any other leaves the EQ as it is.
    if (box && box->exec() == 0) {
        if (DataManager *model = DataManager::instance())
            model->resetEQ();
    }
}

bool EqChartPanel::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        loadLanguage();
    return QWidget::event(event);
}

void EqChartPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    // The outline reaches one pixel past the rectangle's size, so one is taken off to keep the
    // right and bottom lines inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void EqChartPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

/*
 * Sizes, labels and outlines a row of fixed-size header cells and records where their edges fall.
 * The list from cells() drives both the painting and the edge list, while resizeContents sets the
 * sizes and the layout then positions the cells. Edges are read back from the resulting geometry,
 * so they are renewed on layout requests and on paints. The clip column is shown or hidden again
 * whenever a DSP device reports its parameters loaded.
 */
#include "chnparasettitle.h"
#include "ui_chnparasettitle.h"

#include "delayunitconver.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "sysmanager.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int kRightMargin = 10;
constexpr int kCellHeight = 18;
constexpr int kFontPixels = 10;
constexpr int kDelayLabelWidth = 35;
constexpr int kUnitBoxWidth = 70;
constexpr int kUnitBoxHeight = 14;

} // namespace

ChnParaSetTitle::ChnParaSetTitle(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ChnParaSetTitle)
{
    ui->setupUi(this);
    // activated fires when the user picks an entry, not when code sets the index, so the latter
    // leaves the converters' unit alone.
    connect(ui->delayCom, QOverload<int>::of(&QComboBox::activated), &ChnParaSetTitle::doComboBoxActivated);
    for (int family = 0; family < 2; ++family) {
        if (DSPDevice *dev = DSPDevice::device(family))
            connect(dev, &DSPDevice::dspParamLoaded, this, &ChnParaSetTitle::syncDisplay);
    }
    syncDisplay();
}

ChnParaSetTitle::~ChnParaSetTitle()
{
    delete ui;
}

void ChnParaSetTitle::doComboBoxActivated(int index)
{
    // The box index is passed on unchanged, so the entries must stay in unit order.
    for (delayUnitConver *conv : delayUnitConver::converters())
        conv->setUnit(index);
}

void ChnParaSetTitle::syncDisplay()
{
    const DevManager *dev = DevManager::instance();
    ui->clipe->setVisible(dev && dev->isClipSupported());
}

void ChnParaSetTitle::retranslate()
{
    ui->ch->setText(tr("CH"));
    ui->vol->setText(tr("VOLUME"));
    ui->clipe->setText(tr("CLIPE"));
    ui->phase->setText(tr("PHASE"));
    ui->link1->setText(tr("CH LINK"));
    ui->hpf->setText(tr("HPF"));
    ui->hSlope->setText(tr("SLOPE"));
    ui->lpf->setText(tr("LPF"));
    ui->lSlope->setText(tr("SLOPE"));
    ui->speaker->setText(tr("SPEAKER"));
    ui->delayLabel->setText(tr("DELAY"));
    ui->link2->setText(tr("DELAY LINK"));
}

bool ChnParaSetTitle::event(QEvent *event)
{
    // Showing or hiding the clip cell can move its neighbours without resizing this widget, so a
    // layout request is also a cue to read the edges again.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::LayoutRequest)
        rebuildColumnEdges();
    return handled;
}

QList<QWidget *> ChnParaSetTitle::cells() const
{
    return {ui->ch, ui->vol, ui->clipe, ui->phase, ui->link1, ui->hpf, ui->hSlope,
            ui->lpf, ui->lSlope, ui->speaker, ui->delay, ui->link2};
}

void ChnParaSetTitle::rebuildColumnEdges()
{
    m_columnEdges.clear();
    for (const QWidget *cell : cells()) {
        // A hidden cell adds no pair: the twelve cells give 24 values, but 22 without the clip
        // column.
        if (cell->isHidden())
            continue;
        m_columnEdges << cell->geometry().left() << cell->geometry().right();
    }
}

void ChnParaSetTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    for (const QWidget *cell : cells()) {
        // drawRect with a one-pixel pen puts the right line at left + width, so without spacing
        // neighbours share it: a 43-pixel cell at 0 has its right line at 43, where the next cell
        // starts.
        if (!cell->isHidden())
            painter.drawRect(cell->geometry());
    }
    rebuildColumnEdges();
}

void ChnParaSetTitle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

void ChnParaSetTitle::resizeContents()
{
    ui->horizontalLayout_2->setContentsMargins(0, 0, SysManager::sx(kRightMargin), 0);
    ui->horizontalLayout_2->setSpacing(0);
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    ui->horizontalLayout->setSpacing(0);

    // Design widths, scaled below. Every cell listed by cells() has its entry here, and a new
    // column needs one in both places.
    const struct {
        QWidget *cell;
        int width;
    } widths[] = {{ui->ch, 43},     {ui->vol, 150},   {ui->clipe, 33},  {ui->phase, 43},
                  {ui->link1, 43},  {ui->hpf, 50},    {ui->hSlope, 50}, {ui->lpf, 50},
                  {ui->lSlope, 50}, {ui->speaker, 70}, {ui->delay, 150}, {ui->link2, 75}};
    const int height = SysManager::sy(kCellHeight);
    for (const auto &w : widths)
        w.cell->setFixedSize(SysManager::sx(w.width), height);
    ui->delayLabel->setFixedSize(SysManager::sx(kDelayLabelWidth), height);
    ui->delayCom->setFixedSize(SysManager::sx(kUnitBoxWidth), SysManager::sy(kUnitBoxHeight));

    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(kFontPixels));
    // The search is recursive, so labels nested inside a cell get the font too; the unit box is no
    // QLabel and is given it separately.
    for (QLabel *label : findChildren<QLabel *>())
        label->setFont(font);
    ui->delayCom->applyFont(font);
}

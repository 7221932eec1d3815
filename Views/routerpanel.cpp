/*
 * Shows and edits which inputs feed each output, as a scrolling grid with row labels on the left
 * and output labels on top. An edit travels from a cell to the grid widget, which writes volume
 * and enable mask to the data manager; changes of source, record or device come back as signals to
 * the outer panel, which refreshes its three parts. The parts are built once at full size, and
 * afterwards rows and columns are only shown or hidden to suit the device and source mode. Labels
 * stay aligned with the grid because all parts use the same pitches and the grid's scroll bars
 * drive the label areas.
 */
#include "routerpanel.h"

#include "combobox.h"
#include "commontools.h"
#include "datamanager.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "inputmixwidget.h"
#include "mainwindow.h"
#include "routercell.h"
#include "routermath.h"
#include "sysmanager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

using routing::kMaxChannels;

namespace {

// Sizes before scaling. The pitches give the room reserved per column and row, so a 70 wide cell
// has 7 to spare in its column.
constexpr int kCellWidth = 70;
constexpr int kColumnPitch = 77;
constexpr int kRowPitch = 70;
const QColor kPanelColor(43, 43, 43);
const QColor kHighlight(255, 128, 20);

// Set by the first showWindow() and kept from then on; instance() returns null before that.
RouterPanel *thePanel = nullptr;

DataManager *model() { return DataManager::instance(); }
DevManager *devs() { return DevManager::instance(); }

// Reads as mode 0 without a data manager. Callers test for negative modes themselves.
int sourceMode()
{
    const DataManager *m = model();
    return m ? m->sourceMode() : 0;
}

// The label and cell lists hold exactly kMaxChannels entries per direction, so a larger device
// count would index past their end.
int boundedCount(int count)
{
    return qBound(0, count, kMaxChannels);
}

// Without a device manager these counts fall back to the full grid instead of an empty one.
int outputCount() { return devs() ? boundedCount(devs()->outputCount()) : kMaxChannels; }
int inputCount() { return devs() ? boundedCount(devs()->inputCount()) : kMaxChannels; }
int lowInputCount() { return devs() ? boundedCount(devs()->lowInputCount()) : kMaxChannels; }
int srcInputCount() { return devs() ? boundedCount(devs()->srcInputCount()) : kMaxChannels; }

// Grid rows the window makes room for.
int visibleRowCount(int mode)
{
    if (mode == 0)
        return inputCount();
    if (mode == 1)
        return lowInputCount();
    // Every other mode reserves room for a single left/right pair.
    return 2;
}

QFont scaledFont(int pixels)
{
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(pixels));
    return font;
}

// The outline is pulled in by one pixel because drawRect() with a one pixel pen reaches one pixel
// beyond the rectangle's right and bottom.
void fillPanel(QWidget *w)
{
    QPainter painter(w);
    painter.fillRect(w->rect(), kPanelColor);
    painter.setPen(kPanelColor);
    painter.drawRect(w->rect().adjusted(0, 0, -1, -1));
}

// All three colour groups are set, so the label keeps its colour when the window is inactive or
// the label disabled.
void setLabelColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

// ---- RouterInputSelPanel ----

RouterInputSelPanel::RouterInputSelPanel(QWidget *parent)
    : QWidget(parent)
    , sourceBox(new ComboBox(this))
    , mainLayout(new QVBoxLayout(this))
{
    mainLayout->setContentsMargins(0, 0, 0, 0);
    // One label for each possible row is made up front; later updates only hide or show them, so
    // the list index stays the input number.
    for (int i = 0; i < kMaxChannels; ++i) {
        auto *label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        setLabelColour(label, Qt::white);
        inputLabels << label;
        mainLayout->addWidget(label, 0, Qt::AlignCenter);
    }
    mainLayout->addWidget(sourceBox, 0, Qt::AlignCenter);
    // This signal also fires when code changes the index, which is why every refill or sync of the
    // box blocks its signals.
    connect(sourceBox, SIGNAL(currentIndexChanged(int)), this, SLOT(doSourceBoxChanged(int)));
}

// The item index is written as the source mode itself, so the order of the items in loadLanguage()
// must match the mode numbers.
void RouterInputSelPanel::doSourceBoxChanged(int src)
{
    if (DataManager *m = model())
        m->setSourceMode(src);
}

// Rebuilds the source list and the row labels together, as both depend on the device's features as
// well as on the language.
void RouterInputSelPanel::loadLanguage()
{
    const DevManager *d = devs();
    const bool dsd = d && d->isDSDSupported();
    const bool usb = d && d->isUSBSupported();
    const bool otg = d && d->isOTGSupported();
    // Exactly two low-level inputs are presented as an AUX pair; any other count gives numbered
    // LOW-IN rows.
    const bool aux = lowInputCount() == 2;
    const int mode = sourceMode();
    {
        // Clearing and refilling moves the current index; unblocked, each move would be sent to
        // the data manager as a new source mode.
        const QSignalBlocker blocker(sourceBox);
        sourceBox->clear();
        sourceBox->addItem(tr("HIGH-IN"));
        sourceBox->addItem(aux ? tr("AUX") : tr("LOW-IN"));
        sourceBox->addItem(tr("BT"));
        sourceBox->addItem(tr("SPDIF"));
        sourceBox->addItem(dsd ? tr("DSD") : tr("USB"));
        // Can be left out without shifting another item's index because it comes last.
        if (otg)
            sourceBox->addItem(tr("OTG"));
        // Unsupported sources in the middle are hidden rather than removed, so SPDIF stays index 3
        // even on a device without BT.
        if (auto *view = qobject_cast<QListView *>(sourceBox->view())) {
            view->setRowHidden(2, !(d && d->isBTSupported()));
            view->setRowHidden(3, !(d && d->isSPDIFSupported()));
            // DSD and USB share item 4, so it disappears only when the device has neither.
            view->setRowHidden(4, !dsd && !usb);
            view->setRowHidden(5, !otg);
        }
        sourceBox->setCurrentIndex(mode);
    }

    for (int i = 0; i < kMaxChannels; ++i) {
        // Even rows are the left side and odd rows the right: row 0 reads LCH, row 1 RCH.
        const QString side = i % 2 == 0 ? tr("LCH") : tr("RCH");
        QString text;
        switch (mode) {
        case 0:
            text = tr("HIGH-IN ") + QString::number(i + 1);
            break;
        case 1:
            text = aux ? tr("AUX ") + side : tr("LOW-IN ") + QString::number(i + 1);
            break;
        case 2:
            text = tr("BT ") + side;
            break;
        case 3:
            text = tr("SPD ") + side;
            break;
        case 4:
            // DSD wins when both are supported, matching the item text above; with neither, the
            // label stays empty.
            if (dsd)
                text = tr("DSD ") + side;
            else if (usb)
                text = tr("USB ") + side;
            break;
        case 5:
            text = tr("OTG ") + side;
            break;
        default:
            break;
        }
        inputLabels.at(i)->setText(text);
    }
}

void RouterInputSelPanel::updateRows()
{
    loadLanguage();
    const int mode = sourceMode();
    // A negative mode leaves the rows as they were.
    if (mode >= 0) {
        for (int i = 0; i < kMaxChannels; ++i) {
            bool shown = false;
            if (mode == 0)
                shown = i < inputCount();
            else if (mode == 1)
                shown = i < lowInputCount();
            else
                shown = routing::isRowShown(mode, i, 0);
            inputLabels.at(i)->setVisible(shown);
        }
    }
    update();
}

void RouterInputSelPanel::syncDisplay()
{
    {
        // Shows the data manager's mode without writing it back.
        const QSignalBlocker blocker(sourceBox);
        sourceBox->setCurrentIndex(sourceMode());
    }
    updateRows();
    loadLanguage();
}

void RouterInputSelPanel::highlightInput(int lightType, int inChn)
{
    if (lightType != 0 && lightType != 1)
        return;
    // Recolours every label, which also clears the previous highlight; an `inChn` outside the grid
    // leaves them all white.
    for (int i = 0; i < kMaxChannels; ++i)
        setLabelColour(inputLabels.at(i), lightType == 0 && i == inChn ? kHighlight : QColor(Qt::white));
}

void RouterInputSelPanel::resizeContents()
{
    const QFont font = scaledFont(11);
    for (QLabel *label : inputLabels) {
        label->setFont(font);
        label->setFixedSize(SysManager::sx(kCellWidth), SysManager::sy(50));
    }
    const double ry = SysManager::yRatio;
    // Must equal the height the grid widget gives itself, or labels and cells would not line up.
    // Four inputs in mode 0 give 80 + 4 * 70 = 360 before scaling. It depends on the source mode,
    // so it has to be recomputed whenever that changes.
    setFixedSize(SysManager::sx(80), int(80 * ry + visibleRowCount(sourceMode()) * kRowPitch * ry));
    sourceBox->setFixedSize(SysManager::sx(kCellWidth), SysManager::sy(35));
    sourceBox->applyFont(font);
}

void RouterInputSelPanel::paintEvent(QPaintEvent *)
{
    fillPanel(this);
}

// ---- RouterOutputSelPanel ----

RouterOutputSelPanel::RouterOutputSelPanel(QWidget *parent)
    : QWidget(parent)
    , mainLayout(new QHBoxLayout(this))
{
    // The same side margins as the grid rows, to keep each label over its column.
    mainLayout->setContentsMargins(5, 0, 5, 0);
    for (int i = 0; i < kMaxChannels; ++i) {
        auto *label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        chnLabels << label;
        mainLayout->addWidget(label, 0, Qt::AlignCenter);
    }
    if (DataManager *m = model())
        connect(m, SIGNAL(selectedChannelChanged(OutputChannel *)), this, SLOT(_onSelectedChannelChanged(OutputChannel *)));
}

void RouterOutputSelPanel::_onSelectedChannelChanged(OutputChannel *)
{
}

void RouterOutputSelPanel::loadLanguage()
{
    // Channel numbers shown to the user start at 1, list positions at 0.
    for (int n = 1; n <= kMaxChannels; ++n)
        chnLabels.at(n - 1)->setText(tr("CH %1").arg(n));
}

void RouterOutputSelPanel::updateOutputs()
{
    const int outputs = outputCount();
    for (int n = 0; n < kMaxChannels; ++n)
        chnLabels.at(n)->setVisible(n < outputs);
}

void RouterOutputSelPanel::resizeContents()
{
    const QFont font = scaledFont(12);
    for (QLabel *label : chnLabels) {
        label->setFont(font);
        label->setFixedSize(SysManager::sx(kCellWidth), SysManager::sy(23));
    }
    // Uses the grid's width formula, so both scroll over the same columns: six outputs give 6 * 77
    // = 462 before scaling.
    setFixedSize(int(outputCount() * kColumnPitch * SysManager::xRatio), SysManager::sy(37));
}

void RouterOutputSelPanel::paintEvent(QPaintEvent *)
{
    fillPanel(this);
}

// ---- RouterMainWidget ----

RouterMainWidget::RouterMainWidget(QWidget *parent)
    : QWidget(parent)
    , labelLayout(new QHBoxLayout)
    , mainLayout(new QVBoxLayout(this))
{
    mainLayout->setContentsMargins(0, 0, 0, 0);
    // The list is filled with nulls first because the loop below assigns by index, which needs
    // existing entries.
    for (int i = 0; i < kMaxChannels * kMaxChannels; ++i)
        cells << nullptr;
    for (int in = 0; in < kMaxChannels; ++in) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(5, 0, 5, 0);
        for (int out = 0; out < kMaxChannels; ++out) {
            auto *cell = new InputMixWidget(this);
            cell->setChn(in, out);
            // Stored row by row: input 2, output 3 lands at 3 + 2 * kMaxChannels. cell() relies on
            // the same formula.
            cells[out + kMaxChannels * in] = cell;
            row->addWidget(cell, 0, Qt::AlignCenter);
            // All cells share these two slots, which find the edited cell through sender().
            connect(cell, SIGNAL(sliderChanged(int)), this, SLOT(_onAnaLevelChanged(int)));
            connect(cell, SIGNAL(enableChanged(bool)), this, SLOT(_onAnaEnableChanged(bool)));
        }
        rowLayouts << row;
        mainLayout->addLayout(row);
    }
    labelLayout->setContentsMargins(5, 0, 5, 0);
    for (int out = 0; out < kMaxChannels; ++out) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("hasBorder"));
        label->setAlignment(Qt::AlignCenter);
        speakerLabels << label;
        labelLayout->addWidget(label, 0, Qt::AlignCenter);
    }
    // Added after the rows so that it sits below them; the layout was created without a parent and
    // gets its owner here.
    mainLayout->addLayout(labelLayout);
    if (DataManager *m = model())
        connect(m, SIGNAL(inputVolChanged(int, int, int)), this, SLOT(_onInputVolChanged(int, int, int)));
    updateSpeakerLabels();
    refreshCells();
}

// Returns null outside the grid. The loops in this class stay within kMaxChannels and use the
// result unchecked.
InputMixWidget *RouterMainWidget::cell(int inChn, int outChn) const
{
    if (inChn < 0 || inChn >= kMaxChannels || outChn < 0 || outChn >= kMaxChannels)
        return nullptr;
    return cells.at(outChn + kMaxChannels * inChn);
}

void RouterMainWidget::syncDisplay()
{
    updateSpeakerLabels();
    refreshCells();
}

void RouterMainWidget::updateSpeakerLabels()
{
    const DataManager *m = model();
    for (int n = 0; n < kMaxChannels; ++n)
        speakerLabels.at(n)->setText(speakerTypeText(m ? m->speakerType(n) : 0));
}

// Sets visibility first, then loads level and enable state from the data manager into the cells
// that are visible.
void RouterMainWidget::refreshCells()
{
    const int mode = sourceMode();
    const int outputs = outputCount();
    const int srcInputs = srcInputCount();
    if (mode >= 0) {
        for (int in = 0; in < kMaxChannels; ++in) {
            // Below the paired modes the rows run from 0 up to the source's input count; paired
            // modes show only the rows of their pair.
            const bool rowShown = mode < routing::kPairedFirstMode ? in < srcInputs : routing::isRowShown(mode, in, 0);
            for (int out = 0; out < kMaxChannels; ++out)
                cell(in, out)->setVisible(rowShown && out < outputs);
        }
        for (int n = 0; n < kMaxChannels; ++n)
            speakerLabels.at(n)->setVisible(n < outputs);
    }
    const DataManager *m = model();
    if (m) {
        for (InputMixWidget *c : cells) {
            // isVisible() is also false while a parent window is hidden, so a refresh before the
            // window is shown loads no values at all.
            if (!c->isVisible())
                continue;
            c->setSliderValue(routing::levelFromDb(m->inputVolume(c->outChn(), c->inChn())));
            c->setEnableState(m->isInputEnabled(c->outChn(), c->inChn()));
        }
    }
    update();
}

// Changes visibility only; levels and enable states are not reloaded here.
void RouterMainWidget::updateDeviceCells()
{
    const int mode = sourceMode();
    if (mode < 0)
        return;
    const int rows = mode == 1 ? lowInputCount() : inputCount();
    const int outputs = outputCount();
    for (int in = 0; in < kMaxChannels; ++in) {
        for (int out = 0; out < kMaxChannels; ++out)
            cell(in, out)->setVisible(in < rows && out < outputs);
    }
}

void RouterMainWidget::_onAnaLevelChanged(int level)
{
    // sender() is null when the slot is called directly rather than by a signal, and the edit is
    // then ignored.
    auto *c = qobject_cast<InputMixWidget *>(sender());
    DataManager *m = model();
    if (!c || !m)
        return;
    const int in = c->inChn();
    const int out = c->outChn();
    m->setInputVolume(out, in, routing::dbFromDraggedLevel(level));
    // While dragging, the slider position alone decides what is enabled: a cell at 0 counts as off
    // and any other level as on. The column's whole mask is rebuilt, so its other cells are judged
    // by their sliders too.
    const quint32 mask = routing::columnMask(sourceMode(), srcInputCount(), [this, out](int row) {
        return cell(row, out)->sliderValue() != 0;
    });
    m->enableInputs(out, mask);
    m->selectChannel(out);
    // Light type 0 makes the outer panel highlight the label of the row being dragged.
    emit levChanged(0, in);
}

void RouterMainWidget::_onAnaEnableChanged(bool on)
{
    auto *c = qobject_cast<InputMixWidget *>(sender());
    DataManager *m = model();
    if (!c || !m)
        return;
    const int out = c->outChn();
    // The cell lookup is fixed to this output, since a mask covers one column.
    routing::switchCell(c, on, m, srcInputCount(), [this, out](int row) { return cell(row, out); });
}

void RouterMainWidget::_onInputVolChanged(int, int, int)
{
}

void RouterMainWidget::resizeContents()
{
    const QFont font = scaledFont(10);
    const double rx = SysManager::xRatio, ry = SysManager::yRatio;
    for (InputMixWidget *c : cells) {
        c->setFixedSize(SysManager::sx(kCellWidth), SysManager::sy(50));
        c->setFont(font);
    }
    for (QLabel *label : speakerLabels) {
        label->setFixedSize(SysManager::sx(kCellWidth), SysManager::sy(35));
        label->setFont(font);
    }
    // The 80 beyond the rows leaves room for the speaker labels, which are 35 high. Width and
    // height follow the formulas of the two label panels and must change together with them.
    setFixedSize(int(outputCount() * kColumnPitch * rx), int(80 * ry + visibleRowCount(sourceMode()) * kRowPitch * ry));
}

bool RouterMainWidget::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Showing or hiding cells makes the layout post this request; the repaint then covers the
    // background where they stood.
    if (event->type() == QEvent::LayoutRequest)
        update();
    return handled;
}

void RouterMainWidget::paintEvent(QPaintEvent *)
{
    fillPanel(this);
}

void RouterMainWidget::showEvent(QShowEvent *)
{
}

// ---- RouterPanel ----

RouterPanel::RouterPanel(QWidget *parent)
    : QWidget(parent)
    , cornerLabel(new QLabel(this))
    , inputArea(new QScrollArea(this))
    , inputPanel(new RouterInputSelPanel)
    , outputArea(new QScrollArea(this))
    , outputPanel(new RouterOutputSelPanel)
    , mainArea(new QScrollArea(this))
    , mainWidget(new RouterMainWidget)
{
    // The three content widgets are created without a parent; setWidget() hands each to its scroll
    // area, which then deletes it.
    inputArea->setWidget(inputPanel);
    // The label areas hide the bars along the direction in which they follow the grid.
    inputArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outputArea->setWidget(outputPanel);
    outputArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outputArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mainArea->setWidget(mainWidget);
    mainArea->setWidgetResizable(true);
    // Wheel events over the grid arrive at the viewport, not at the scroll area, so the filter has
    // to sit there.
    mainArea->viewport()->installEventFilter(this);

    // The coupling runs one way: the grid's bars move the label areas.
    connect(mainArea->horizontalScrollBar(), SIGNAL(valueChanged(int)), this, SLOT(_onMainScrollAreaHChanged(int)));
    connect(mainArea->verticalScrollBar(), SIGNAL(valueChanged(int)), this, SLOT(_onMainScrollAreaVChanged(int)));
    if (DevManager *d = devs())
        connect(d, SIGNAL(DspDevChanged()), this, SLOT(_onDevChanged()));
    connect(mainWidget, SIGNAL(levChanged(int, int)), this, SLOT(_onLevChanged(int, int)));
    if (DataManager *m = model()) {
        connect(m, SIGNAL(sourceChanged()), this, SLOT(_onSourceChanged()));
        connect(m, SIGNAL(dspParamLoaded()), this, SLOT(syncDisplay()));
    }
}

RouterPanel *RouterPanel::instance()
{
    return thePanel;
}

// The frame is shown before syncDisplay() because refreshCells() skips cells that are not visible;
// the other way round, the grid would open with old values.
void RouterPanel::showWindow()
{
    if (!thePanel) {
        thePanel = new RouterPanel;
        thePanel->frameWindow = new MainWindow(thePanel);
        thePanel->frameWindow->setWindowModality(Qt::ApplicationModal);
    }
    MainWindow *window = thePanel->frameWindow;
    window->setSubWindow(true);
    thePanel->fitWindow();
    window->show();
    thePanel->loadLanguage();
    thePanel->syncDisplay();
}

// Needs frameWindow to be set. The contents are sized first, since size() is what the frame's
// dimensions are worked out from.
void RouterPanel::fitWindow()
{
    resizeContents();
    const QSize windowSize = frameWindow->sizeForContent(size());
    frameWindow->setFixedSize(windowSize);
    moveToCenter(frameWindow, windowSize);
}

void RouterPanel::loadLanguage()
{
    inputPanel->loadLanguage();
    outputPanel->loadLanguage();
}

void RouterPanel::syncDisplay()
{
    inputPanel->syncDisplay();
    outputPanel->updateOutputs();
    mainWidget->updateSpeakerLabels();
    mainWidget->refreshCells();
}

void RouterPanel::onEnableInputChanged(int inChn)
{
    // Only mode 0, or a negative one, marks the row; in the other modes the call turns every label
    // white.
    if (sourceMode() <= 0)
        inputPanel->highlightInput(0, inChn);
    else
        inputPanel->highlightInput(1, inChn);
}

// A new device can change the channel counts and the supported sources, so rows, labels and
// finally sizes are worked out again.
void RouterPanel::_onDevChanged()
{
    mainWidget->updateDeviceCells();
    inputPanel->updateRows();
    inputPanel->loadLanguage();
    resizeContents();
}

void RouterPanel::_onLevChanged(int lightType, int inChn)
{
    inputPanel->highlightInput(lightType, inChn);
}

void RouterPanel::_onMainScrollAreaVChanged(int value)
{
    QScrollBar *bar = inputArea->verticalScrollBar();
    // The label area can have a shorter range than the grid, and setValue() clamps to it. With
    // maximums of 100 and 120, a grid at 110 would leave the labels 10 pixels behind, so the range
    // is matched first.
    if (bar->maximum() != mainArea->verticalScrollBar()->maximum())
        bar->setMaximum(mainArea->verticalScrollBar()->maximum());
    bar->setValue(value);
}

void RouterPanel::_onMainScrollAreaHChanged(int value)
{
    QScrollBar *bar = outputArea->horizontalScrollBar();
    // Same matching as for the vertical bar: the two viewports can differ in width and so in
    // range.
    if (bar->maximum() != mainArea->horizontalScrollBar()->maximum())
        bar->setMaximum(mainArea->horizontalScrollBar()->maximum());
    bar->setValue(value);
}

bool RouterPanel::eventFilter(QObject *watched, QEvent *event)
{
    // When all its rows show (one input pair, a few inputs) the grid scrolls only sideways: a
    // mouse wheel that the unfocused cells handed on moves it that way instead of doing nothing.
    if (watched == mainArea->viewport() && event->type() == QEvent::Wheel
        && mainArea->verticalScrollBar()->maximum() == 0) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        // Only a mainly vertical turn is redirected: (0, 120) goes to the horizontal bar and ends
        // here, while (120, 0) takes the normal way.
        if (qAbs(delta.y()) > qAbs(delta.x())) {
            QCoreApplication::sendEvent(mainArea->horizontalScrollBar(), wheel);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RouterPanel::_onSourceChanged()
{
    inputPanel->updateRows();
    mainWidget->refreshCells();
    // The number of rows depends on the source, so the frame has to be fitted again; with no frame
    // attached, only the contents are sized.
    if (frameWindow)
        fitWindow();
    else
        resizeContents();
}

// Sizes each inner panel before the scroll area around it, because the areas take their dimensions
// from the panels.
void RouterPanel::resizeContents()
{
    const double rx = SysManager::xRatio, ry = SysManager::yRatio;
    const int w = SysManager::sx(85);
    cornerLabel->setFont(scaledFont(12));
    cornerLabel->setFixedSize(w, SysManager::sy(33));
    cornerLabel->move(0, 0);
    outputArea->setFixedSize(SysManager::sx(990), SysManager::sy(35));
    outputArea->move(w, 5);
    outputPanel->resizeContents();
    inputPanel->resizeContents();
    // Row labels and grid both start just under the output labels, which begin at 5 and are 35
    // high: 40 at a ratio of 1.
    const int top = int(35 * ry) + 5;
    inputArea->setFixedSize(w, qMin(int(inputPanel->height() + 30 * ry), SysManager::sy(650)));
    inputArea->move(0, top);
    mainWidget->resizeContents();
    mainArea->setFixedWidth(qMin(int(mainWidget->width() + 30 * rx), SysManager::sx(990)));
    // Grows with the content up to a limit: four input rows give 360 + 30 = 390, while eight would
    // give 670 and are held at 650, leaving the rest to scrolling.
    mainArea->setFixedHeight(qMin(int(mainWidget->height() + 30 * ry), SysManager::sy(650)));
    mainArea->move(w, top);
    // Comes last, as it adds up the area sizes set above.
    setFixedSize(inputArea->width() + mainArea->width(), mainArea->y() + mainArea->height());
}

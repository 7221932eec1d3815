/*
 * Builds the single mixer window, where each cell sets one input's level and on/off state for one
 * output, and keeps its widgets in step with the data manager. User changes leave the cells, row
 * headers and source box as signals, reach the slots here and are written to the data manager;
 * syncDisplay reads the values back and decides which rows and columns show. Showing the window,
 * or a change of source, runs reload, which places the frame before syncing. Cells take values
 * only while visible, so a closed window catches up when it is next shown.
 */
#include "inputmixerpanel.h"

#include "combobox.h"
#include "commontools.h"
#include "datamanager.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "inputchwidget.h"
#include "inputmixwidget.h"
#include "mainwindow.h"
#include "routercell.h"
#include "routermath.h"
#include "sysmanager.h"

#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

using routing::kMaxChannels;

namespace {

constexpr int kTestIntervalMs = 1000;
InputMixerPanel *theMixer = nullptr;

DataManager *model() { return DataManager::instance(); }
DevManager *devs() { return DevManager::instance(); }

// Falls back to 0, the HIGH-IN entry of the source box, when there is no data manager.
int sourceMode()
{
    const DataManager *m = model();
    return m ? m->sourceMode() : 0;
}

// Clamps a device's count to what the grid can hold, so a loop over it stays inside the widget
// lists: with 16 channels, 20 becomes 16 and -1 becomes 0. Without a device manager the counts
// below fall back to the full grid.
int bounded(int count) { return qBound(0, count, kMaxChannels); }
int outputCount() { return devs() ? bounded(devs()->outputCount()) : kMaxChannels; }
int lowInputCount() { return devs() ? bounded(devs()->lowInputCount()) : kMaxChannels; }
int srcInputCount() { return devs() ? bounded(devs()->srcInputCount()) : kMaxChannels; }

QFont scaledFont(int pixels)
{
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(pixels));
    return font;
}

const char *flag(bool b) { return b ? "true" : "false"; }

} // namespace

InputMixerPanel::InputMixerPanel(QWidget *parent)
    : QWidget(parent)
    , sourceBox(new ComboBox(this))
{
    auto *grid = new QGridLayout(this);
    // Cells are appended row by row, and cell() depends on that order. With 16 channels, k = 35 is
    // input 2, output 3, placed in grid column 4 because column 0 belongs to the row headers.
    for (int k = 0; k < kMaxChannels * kMaxChannels; ++k) {
        auto *c = new InputMixWidget(this);
        c->setChn(k / kMaxChannels, k % kMaxChannels);
        cells << c;
        grid->addWidget(c, k / kMaxChannels, k % kMaxChannels + 1, Qt::AlignCenter);
        connect(c, SIGNAL(enableChanged(bool)), this, SLOT(doEnableBtnClicked(bool)));
        connect(c, SIGNAL(sliderChanged(int)), this, SLOT(doVolumeChaned(int)));
    }
    for (int i = 0; i < kMaxChannels; ++i) {
        auto *header = new InputChWidget(this);
        header->setInChn(i);
        header->setEnableState(true);
        inputWidgets << header;
        grid->addWidget(header, i, 0, Qt::AlignCenter);
        connect(header, SIGNAL(enableChanged(bool)), this, SLOT(doCHEnableBtnClicked(bool)));

        auto *footer = new QWidget(this);
        auto *column = new QVBoxLayout(footer);
        column->setContentsMargins(0, 0, 0, 0);
        auto *chn = new QLabel(tr("CH") + QString::number(i + 1), footer);
        auto *speaker = new QLabel(QStringLiteral("FL TW"), footer);
        for (QLabel *label : {chn, speaker}) {
            label->setObjectName(QStringLiteral("hasBorder"));
            label->setAlignment(Qt::AlignCenter);
            column->addWidget(label, 0, Qt::AlignCenter);
        }
        chnLabels << chn;
        speakerLabels << speaker;
        footers << footer;
        grid->addWidget(footer, kMaxChannels, i + 1, Qt::AlignCenter);
    }
    grid->addWidget(sourceBox, kMaxChannels, 0, Qt::AlignCenter);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(43, 50, 64));
    setPalette(p);

    connect(sourceBox, SIGNAL(currentIndexChanged(int)), this, SLOT(doSourceBoxChanged(int)));
    if (DataManager *m = model()) {
        connect(m, SIGNAL(sourceChanged()), this, SLOT(reload()));
        connect(m, SIGNAL(dspParamLoaded()), this, SLOT(closeWin()));
        connect(m, SIGNAL(dspParamLoaded()), this, SLOT(updateVersion()));
    }
    for (int family = 0; family < 2; ++family) {
        if (DSPDevice *dev = DSPDevice::device(family)) {
            connect(dev, SIGNAL(chnCntChanged()), this, SLOT(closeWin()));
            connect(dev, SIGNAL(devInfoLoaded()), this, SLOT(syncDisplay()));
        }
    }
    if (SysManager *sys = SysManager::instance())
        connect(sys, SIGNAL(windowRatioChanged()), this, SLOT(closeWin()));
    connect(&testTimer, SIGNAL(timeout()), this, SLOT(doTest()));
    testTimer.start(kTestIntervalMs);
    syncDisplay();
}

InputMixerPanel *InputMixerPanel::instance()
{
    return theMixer;
}

// The panel is made on the first call and kept for later ones. Its frame exists only after the
// constructor has returned, so closeWin and reload test frameWindow before using it.
InputMixerPanel *InputMixerPanel::createWindow()
{
    if (!theMixer) {
        theMixer = new InputMixerPanel;
        theMixer->frameWindow = new MainWindow(theMixer);
    }
    return theMixer;
}

void InputMixerPanel::showWindow()
{
    InputMixerPanel *panel = createWindow();
    panel->frameWindow->setSubWindow(true);
    panel->frameWindow->setTitle(tr("INPUT MIXER"));
    panel->frameWindow->show();
    panel->frameWindow->raise();
    panel->frameWindow->activateWindow();
}

InputMixWidget *InputMixerPanel::cell(int inChn, int outChn) const
{
    // Both indexes are checked separately because a bad column could still give a valid list
    // index: with 16 channels, cell(0, 17) would otherwise return input 1, output 1.
    if (inChn < 0 || inChn >= kMaxChannels || outChn < 0 || outChn >= kMaxChannels)
        return nullptr;
    return cells.at(inChn * kMaxChannels + outChn);
}

void InputMixerPanel::doVolumeChaned(int level)
{
    // sender() identifies the cell, so a direct call from code finds none and does nothing. The
    // data manager takes the output first and the input second, the reverse of cell().
    auto *c = qobject_cast<InputMixWidget *>(sender());
    if (DataManager *m = model(); c && m)
        m->setInputVolume(c->outChn(), c->inChn(), routing::dbFromRestoredLevel(level));
}

void InputMixerPanel::doEnableBtnClicked(bool on)
{
    auto *c = qobject_cast<InputMixWidget *>(sender());
    DataManager *m = model();
    if (!c || !m)
        return;
    const int out = c->outChn();
    routing::switchCell(c, on, m, srcInputCount(), [this, out](int row) { return cell(row, out); });
}

// Switching a row off takes its input out of each output's mask and drops its levels. Switching it
// on only makes the cells usable again: the mask is written as the cells show it, so inputs that
// are off stay off.
void InputMixerPanel::doCHEnableBtnClicked(bool on)
{
    auto *header = qobject_cast<InputChWidget *>(sender());
    DataManager *m = model();
    if (!header || !m)
        return;
    const int row = header->inChn();
    // The loops below use the result of cell() without a null check, so a row outside the grid has
    // to stop here.
    if (row < 0 || row >= kMaxChannels)
        return;
    const int mode = sourceMode();
    for (int out = 0; out < kMaxChannels; ++out) {
        // Only the rows the source shows: a hidden row's old state never switches an input on.
        quint32 mask = routing::columnMask(mode, srcInputCount(), [this, out](int r) { return cell(r, out)->enableState(); });
        // Takes just this row's bit out: a mask of 0111 with the row's bit at 0010 becomes 0101,
        // and the other inputs keep their state.
        if (!on)
            mask &= ~routing::inputBit(mode, row);
        m->enableInputs(out, mask);
    }
    for (int out = 0; out < kMaxChannels; ++out) {
        InputMixWidget *c = cell(row, out);
        if (on) {
            c->setEnabled(true);
        } else {
            // The level is remembered before the slider drops to 0, and only for a cell that is
            // on; one already off keeps the level remembered earlier.
            if (c->enableState())
                c->setSourceLevel(c->sliderValue());
            c->setSliderValue(0);
            c->setEnabled(false);
            m->setInputVolume(out, row, -40.0);
        }
    }
    syncDisplay();
}

void InputMixerPanel::syncDisplay()
{
    qDebug() << "void InputMixerPanel::syncDisplay()";
    const int mode = sourceMode();
    {
        // Without the blocker, setting the index could call doSourceBoxChanged and write the mode
        // just read back to the data manager.
        const QSignalBlocker blocker(sourceBox);
        sourceBox->setCurrentIndex(mode);
    }
    const int outputs = outputCount();
    const int srcInputs = srcInputCount();
    if (mode == 1 && lowInputCount() == 2) {
        for (InputMixWidget *c : cells)
            c->setVisible(c->inChn() < 2 && c->outChn() < outputs);
        for (int i = 2; i < kMaxChannels; ++i)
            inputWidgets.at(i)->setVisible(false);
    } else if (routing::isPairedMode(mode)) {
        for (InputMixWidget *c : cells)
            c->setVisible(routing::isRowShown(mode, c->inChn(), 0) && c->outChn() < outputs);
        for (int i = 0; i < kMaxChannels; ++i)
            inputWidgets.at(i)->setVisible(routing::isRowShown(mode, i, 0));
    } else {
        for (InputMixWidget *c : cells)
            c->setVisible(c->inChn() < srcInputs && c->outChn() < outputs);
        for (int i = 0; i < kMaxChannels; ++i) {
            inputWidgets.at(i)->setVisible(i < srcInputs);
            qDebug() << "void InputMixerPanel::syncDisplay()" << i << srcInputs;
        }
    }
    for (int i = 0; i < kMaxChannels; ++i)
        footers.at(i)->setVisible(i < outputs);
    const DataManager *m = model();
    for (InputMixWidget *c : cells) {
        // isVisible() is also false while a parent is hidden, so in a closed window no cell is
        // filled here; showEvent runs this again once the children are visible.
        if (!c->isVisible() || !m)
            continue;
        c->setSliderValue(routing::levelFromDb(m->inputVolume(c->outChn(), c->inChn())));
        c->setEnableState(m->isInputEnabled(c->outChn(), c->inChn()));
    }
    for (int j = 0; j < kMaxChannels; ++j)
        speakerLabels.at(j)->setText(speakerTypeText(m ? m->speakerType(j) : 0));
    fillSourceBox(true);
    // The lines and arrowheads are painted by the panel itself, so they need a repaint when rows
    // or columns come and go.
    update();
}

void InputMixerPanel::fillSourceBox(bool auxName)
{
    const DevManager *d = devs();
    const bool dsd = d && d->isDSDSupported();
    const bool usb = d && d->isUSBSupported();
    // Clearing and refilling moves the current index, which without the blocker would reach
    // doSourceBoxChanged and change the source.
    const QSignalBlocker blocker(sourceBox);
    sourceBox->clear();
    sourceBox->addItem(tr("HIGH-IN"));
    sourceBox->addItem(auxName && lowInputCount() == 2 ? tr("AUX") : tr("LOW-IN"));
    sourceBox->addItem(tr("BT"));
    sourceBox->addItem(tr("SPDIF"));
    sourceBox->addItem(dsd ? tr("DSD") : tr("USB"));
    sourceBox->addItem(tr("OTG"));
    // Unsupported sources are hidden, not left out, so an entry's index stays equal to its source
    // mode. Entry 4 serves DSD and USB: it reads DSD when both are supported and is hidden only
    // when neither is.
    if (auto *view = qobject_cast<QListView *>(sourceBox->view())) {
        view->setRowHidden(2, !(d && d->isBTSupported()));
        view->setRowHidden(3, !(d && d->isSPDIFSupported()));
        view->setRowHidden(4, !dsd && !usb);
        view->setRowHidden(5, !(d && d->isOTGSupported()));
    }
    qDebug() << "void InputMixerPanel::fillSourceBox()" << "DSD" << flag(dsd) << "USB" << flag(usb);
    sourceBox->setCurrentIndex(sourceMode());
}

// Item texts are translated when they are added, so a language change means refilling the box.
// Passing false names entry 1 LOW-IN even with two low inputs, until syncDisplay fills it again.
void InputMixerPanel::loadLanguage()
{
    fillSourceBox(false);
    for (InputChWidget *header : inputWidgets)
        header->loadLanguage();
}

void InputMixerPanel::doDspParamLoad()
{
    syncDisplay();
}

void InputMixerPanel::updateVersion()
{
    loadLanguage();
}

void InputMixerPanel::closeWin()
{
    loadLanguage();
    if (frameWindow)
        frameWindow->close();
}

void InputMixerPanel::reload()
{
    const int src = srcInputCount();
    const int outputs = outputCount();
    // Unscaled sizes chosen by channel count: 6 sources and 8 outputs give 850 x 600. A count not
    // listed falls back to 700 high or 1000 wide.
    const int h = src == 4 ? 500 : src == 6 ? 600 : src == 2 ? 320 : 700;
    const int w = outputs == 6 ? 400 : outputs == 8 ? 850 : 1000;
    if (frameWindow)
        moveToCenter(frameWindow, QSize(SysManager::sx(w), SysManager::sy(h)));
    syncDisplay();
}

void InputMixerPanel::doSourceBoxChanged(int src)
{
    if (DataManager *m = model())
        m->setSourceMode(src);
}

void InputMixerPanel::doTest()
{
}

bool InputMixerPanel::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        loadLanguage();
    return QWidget::event(event);
}

void InputMixerPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

void InputMixerPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reload();
}

void InputMixerPanel::resizeContents()
{
    const QFont cellFont = scaledFont(11);
    const QSize cellSize(SysManager::sx(70), SysManager::sy(50));
    for (InputMixWidget *c : cells) {
        c->setFixedSize(cellSize);
        c->setFont(cellFont);
    }
    for (InputChWidget *header : inputWidgets) {
        header->setFixedSize(cellSize);
        header->setFont(cellFont);
    }
    QFont labelFont = scaledFont(12);
    labelFont.setBold(false);
    for (int i = 0; i < kMaxChannels; ++i) {
        footers.at(i)->setFixedSize(SysManager::sx(70), SysManager::sy(80));
        chnLabels.at(i)->setFixedSize(SysManager::sx(70), SysManager::sy(33));
        chnLabels.at(i)->setFont(labelFont);
        speakerLabels.at(i)->setFixedSize(SysManager::sx(70), SysManager::sy(35));
        speakerLabels.at(i)->setFont(labelFont);
    }
    sourceBox->setFixedSize(SysManager::sx(70), SysManager::sy(25));
    sourceBox->applyFont(scaledFont(10));
}

void InputMixerPanel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    for (int out = 0; out < kMaxChannels; ++out) {
        QWidget *foot = footers.at(out);
        if (!foot->isVisible())
            continue;
        const QRect f = foot->geometry();
        // The arrow's point sits at the middle of the footer's top edge: a footer from x = 100 to
        // 169 puts it at 134.
        const QPoint tip((f.left() + f.right()) / 2, f.top());
        // A line from the lowest visible cell of the column down to its footer.
        for (int in = kMaxChannels - 1; in >= 0; --in) {
            InputMixWidget *c = cell(in, out);
            if (c->isVisible()) {
                painter.drawLine(QPoint(tip.x(), c->geometry().bottom()), tip);
                break;
            }
        }
        painter.setBrush(Qt::white);
        // A triangle 12 wide and 8 high, resting its lower point on the footer.
        const QPoint head[] = {tip + QPoint(-6, -8), tip + QPoint(6, -8), tip};
        painter.drawPolygon(head, 3);
    }
}

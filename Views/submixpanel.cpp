/*
 * Offers a mix source and a gain for the subwoofer channel in two combo boxes and draws a labelled
 * bracket under them. The choice of sources depends on the main source: values 0 and 1 count as
 * analog and are offered for a main source of 2 or more, values 2 to 5 for an analog one. Model
 * and device signals run syncDisplay, which shows or hides the panel and refills both lists; a
 * pick by the user goes back to the model through the two index slots.
 */
#include "submixpanel.h"
#include "ui_submixpanel.h"

#include "datamanager.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "sysmanager.h"

#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QSignalBlocker>

namespace {
// Gain steps of the list, by item position.
constexpr float GainSteps[] = {0.0f, 0.3f, 0.5f, 0.8f, 1.0f};
constexpr int GainStepCount = int(sizeof GainSteps / sizeof GainSteps[0]);

bool isAnalog(int source) { return source < 2; }
} // namespace

// The limits sit just above the steps, so a stored 0.3, 0.5 or 0.8 finds its own item despite
// float rounding. Values between steps go up: 0.4 gives 2.
int subGainIndex(bool subEnabled, float gain)
{
    if (!subEnabled)
        return 0;
    if (gain < 0.31f)
        return 1;
    if (gain < 0.51f)
        return 2;
    if (gain < 0.81f)
        return 3;
    return 4;
}

// Positions outside the list give 0, including the -1 a combo box reports when it has no current
// item.
float subGainValue(int index)
{
    return index >= 0 && index < GainStepCount ? GainSteps[index] : 0.0f;
}

// The order here is the item order. syncLists subtracts 2 to turn values 2 to 5 into positions 0
// to 3 and hides rows by those positions, so both have to change together.
QList<int> subSourceValues(int mainSource)
{
    if (isAnalog(mainSource))
        return {2, 3, 4, 5};
    return {0, 1};
}

SubMixPanel::SubMixPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SubMixPanel)
{
    ui->setupUi(this);
    // Filled before the combo signals are connected, so selections made here are not written to
    // the model.
    syncDisplay();
    connect(ui->subSrc, SIGNAL(currentIndexChanged(const QString &)), this, SLOT(doSrcIndexChanged(const QString &)));
    connect(ui->subGain, SIGNAL(currentIndexChanged(int)), this, SLOT(doGainIndexChanged(int)));
    if (DataManager *model = DataManager::instance()) {
        connect(model, SIGNAL(dspParamLoaded()), this, SLOT(syncDisplay()));
        connect(model, SIGNAL(subChnChanged()), this, SLOT(syncDisplay()));
    }
    for (int family = 0; family < 2; ++family) {
        if (DSPDevice *dev = DSPDevice::device(family)) {
            connect(dev, SIGNAL(mixChnLoad()), this, SLOT(syncDisplay()));
            connect(dev, SIGNAL(devInfoLoaded()), this, SLOT(syncDisplay()));
        }
    }
}

SubMixPanel::~SubMixPanel()
{
    delete ui;
}

// Each label returned for a value has to be in the table of doSrcIndexChanged, which finds the
// value again by its text.
QString SubMixPanel::sourceText(int value) const
{
    const DevManager *devs = DevManager::instance();
    switch (value) {
    case 0:
        return tr("HIGH-IN");
    case 1:
        return devs && devs->lowInputCount() == 2 ? tr("AUX") : tr("LOW-IN");
    case 2:
        return tr("BT");
    case 3:
        return tr("SPDIF");
    case 4:
        return devs && devs->isDSDSupported() ? tr("DSD") : tr("USB");
    case 5:
        return tr("OTG");
    default:
        return QString();
    }
}

void SubMixPanel::syncDisplay()
{
    const DevManager *devs = DevManager::instance();
    setVisible(devs && devs->isSubMixSupported());
    syncLists();
}

void SubMixPanel::syncLists()
{
    const DataManager *model = DataManager::instance();
    const DevManager *devs = DevManager::instance();
    const int main = model ? model->sourceMode() : 0;
    int sub = model ? model->subSource() : 0;
    float gain = 0.0f;
    {
        // Filling an empty combo box selects its first item. Without the blocker, an analog main
        // source would have BT (2) stored before the model's own source is selected.
        const QSignalBlocker blocker(ui->subSrc);
        ui->subSrc->clear();
        for (int value : subSourceValues(main))
            ui->subSrc->addItem(sourceText(value));
        if (isAnalog(main)) {
            // Rows of sources the device lacks stay in the list, hidden, so item positions keep
            // their values.
            if (auto *view = qobject_cast<QListView *>(ui->subSrc->view())) {
                view->setRowHidden(0, !(devs && devs->isBTSupported()));
                view->setRowHidden(1, !(devs && devs->isSPDIFSupported()));
                view->setRowHidden(2, !(devs && (devs->isDSDSupported() || devs->isUSBSupported())));
                view->setRowHidden(3, !(devs && devs->isOTGSupported()));
            }
        }
        if (sub >= 0 && sub <= 1)
            ui->subSrc->setCurrentIndex(sub);
        else if (sub >= 2 && sub <= 5)
            ui->subSrc->setCurrentIndex(sub - 2);
        gain = model ? model->subGain() : 0.0f;
    }
    {
        const QSignalBlocker blocker(ui->subGain);
        ui->subGain->clear();
        ui->subGain->addItems({tr("OFF"), tr("30%"), tr("50%"), tr("80%"), tr("100%")});
        ui->subGain->setCurrentIndex(subGainIndex(model && model->isSubEnabled(), gain));
    }
    // The mix source must be of the other kind than the main source; moving to the first item
    // stores it through doSrcIndexChanged.
    if (isAnalog(main) == isAnalog(sub))
        ui->subSrc->setCurrentIndex(0);
}

void SubMixPanel::doSrcIndexChanged(const QString &text)
{
    DataManager *model = DataManager::instance();
    if (!model)
        return;
    const std::pair<QString, int> names[] = {{tr("BT"), 2},      {tr("SPDIF"), 3},  {tr("DSD"), 4},
                                             {tr("USB"), 4},     {tr("HIGH-IN"), 0}, {tr("LOW-IN"), 1},
                                             {tr("AUX"), 1},     {tr("OTG"), 5}};
    // Starts from the stored source, so a text that matches no name writes the same value back.
    // DSD and USB are two names for value 4.
    int value = model->subSource();
    for (const auto &name : names) {
        if (text == name.first) {
            value = name.second;
            break;
        }
    }
    model->setSubSource(value);
}

void SubMixPanel::doGainIndexChanged(int index)
{
    if (DataManager *model = DataManager::instance())
        model->setSubGain(subGainValue(index));
}

// A language change refills the lists because doSrcIndexChanged compares item texts with freshly
// translated names. A layout request repaints because the bracket follows the combo boxes'
// positions.
bool SubMixPanel::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LanguageChange)
        syncLists();
    else if (event->type() == QEvent::LayoutRequest)
        update();
    return handled;
}

void SubMixPanel::resizeContents()
{
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(12));
    for (ComboBox *box : {ui->subSrc, ui->subGain}) {
        box->setFixedSize(SysManager::sx(80), SysManager::sy(28));
        box->applyFont(font);
    }
    // The 20 at the bottom is room for the bracket: at scale 1 its line lies 10 below the combo
    // boxes and the caption box reaches 7 further, 17 in all.
    ui->horizontalLayout->setContentsMargins(0, SysManager::sy(3), 0, SysManager::sy(20));
}

void SubMixPanel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(255, 255, 255, 255));
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(10));
    painter.setFont(font);

    const QRect src = ui->subSrc->geometry();
    const QRect gain = ui->subGain->geometry();
    const int left = (src.left() + src.right()) / 2;
    const int right = (gain.left() + gain.right()) / 2;
    const int top = src.bottom();
    const int lineY = int(top + 10 * SysManager::yRatio);
    const int w = SysManager::sx(76), h = SysManager::sy(15);
    const int mid = (left + right) / 2;
    // With combo centres at 40 and 140 and scales of 1, mid is 90 and the box runs from 53 to 128.
    // The horizontal lines then cover 40 to 53 and 128 to 140 and leave the caption free.
    const QRect box(mid - (w - 1) / 2, lineY - (h - 1) / 2, w, h);
    painter.drawText(box, Qt::AlignCenter, tr("MIX SOURCE"));
    painter.drawLine(left, top, left, lineY);
    painter.drawLine(right, top, right, lineY);
    painter.drawLine(left, lineY, box.left(), lineY);
    painter.drawLine(right, lineY, box.right(), lineY);
}

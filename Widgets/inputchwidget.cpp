/*
 * Names one mixer input after the source that is playing and can report an on/off switch. The name
 * is rebuilt from the model's source mode and the device's abilities whenever the model signals a
 * source change or loadLanguage() is called. The switch is hidden at construction, and its state
 * is set by setEnableState() or by a click, of which only the click emits enableChanged().
 */
#include "inputchwidget.h"

#include "datamanager.h"
#include "devmanager.h"
#include "ui_inputchwidget.h"

#include <QSignalBlocker>

InputChWidget::InputChWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::InputChWidget)
{
    ui->setupUi(this);
    ui->enableBtn->setCheckable(true);
    ui->enableBtn->setText(tr("OFF"));
    ui->enableBtn->hide();
    connect(ui->enableBtn, &QPushButton::clicked, this, &InputChWidget::doEnableChanged);
    if (DataManager *model = DataManager::instance())
        connect(model, &DataManager::sourceChanged, this, &InputChWidget::doSourceChanged);
}

InputChWidget::~InputChWidget()
{
    delete ui;
}

void InputChWidget::setInChn(int inChn)
{
    m_inChn = inChn;
    // This name stays until the next source change or loadLanguage() replaces it with the one for
    // the current source.
    ui->label->setText(QStringLiteral("HIGH CH") + QString::number(inChn + 1));
}

void InputChWidget::setEnableState(bool enabled)
{
    const QSignalBlocker blocker(ui->enableBtn);
    ui->enableBtn->setChecked(enabled);
    ui->enableBtn->setText(enabled ? tr("ON") : tr("OFF"));
}

void InputChWidget::loadLanguage() { doSourceChanged(); }

// Numbered sources use the 1-based input, paired ones the side, even inputs being left. Input 2
// gives HIGH-IN3 in mode 0; in mode 1 it gives AUX LCH on a device with exactly two low inputs,
// otherwise LOW-IN3. In mode 4 DSD wins when the device supports both DSD and USB.
QString InputChWidget::sourceLabel(int sourceMode, int inChn, int lowInputCount, bool dsd, bool usb)
{
    const QString n = QString::number(inChn + 1);
    const QString side = inChn % 2 == 0 ? tr("LCH") : tr("RCH");
    switch (sourceMode) {
    case 0:
        return tr("HIGH-IN") + n;
    case 1:
        return lowInputCount == 2 ? tr("AUX ") + side : tr("LOW-IN") + n;
    case 2:
        return tr("BT ") + side;
    case 3:
        return tr("SPD ") + side;
    case 4:
        if (dsd)
            return tr("DSD ") + side;
        if (usb)
            return tr("USB ") + side;
        return QString();
    default:
        return QString();
    }
}

void InputChWidget::doSourceChanged()
{
    const DataManager *model = DataManager::instance();
    const DevManager *dev = DevManager::instance();
    // Without a model the mode counts as 0, and without a device there are no low inputs, DSD or
    // USB, so a label can still be built.
    ui->label->setText(sourceLabel(model ? model->sourceMode() : 0, m_inChn, dev ? dev->lowInputCount() : 0,
                                   dev && dev->isDSDSupported(), dev && dev->isUSBSupported()));
}

void InputChWidget::doEnableChanged(bool en)
{
    ui->enableBtn->setText(en ? tr("ON") : tr("OFF"));
    emit enableChanged(en);
}

void InputChWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    ui->label->setFixedSize(int(0.8 * w), int(0.3 * h));
    ui->enableBtn->setFixedSize(int(0.5 * w), int(0.25 * h));
    ui->label->setFont(font());
    ui->enableBtn->setFont(font());
}

/*
 * Builds the body of the version dialog and keeps its texts current while it is open. The
 * constructor fills the labels once, then signals from both device objects refresh them. The
 * file-level pointer is set by the constructor and cleared by the destructor, and showDialog
 * relies on it to refuse a second dialog.
 */
#include "aboutdialog.h"

#include "devmanager.h"
#include "dspdevice.h"
#include "sysmanager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char PcSoftwareVersion[] = "V2.0.20";
AboutDialog *theAboutDialog = nullptr;
} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : DialogContent(parent)
    , devVersionLabel(new QLabel(this))
    , pcVersionLabel(new QLabel(tr("PC SW Version: %1").arg(QLatin1String(PcSoftwareVersion)), this))
    , btVersionLabel(new QLabel(this))
    , okBtn(new QPushButton(tr("OK"), this))
{
    theAboutDialog = this;

    QFont labelFont = SysManager::appFont;
    labelFont.setPixelSize(SysManager::sf(12));
    for (QLabel *label : {devVersionLabel, pcVersionLabel, btVersionLabel}) {
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    QFont buttonFont = SysManager::appFont;
    buttonFont.setPixelSize(SysManager::sf(13));
    okBtn->setFont(buttonFont);
    okBtn->setFixedSize(SysManager::sx(90), SysManager::sy(25));

    auto *okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(okBtn);
    okRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(devVersionLabel);
    layout->addWidget(pcVersionLabel);
    layout->addWidget(btVersionLabel);
    layout->addLayout(okRow);
    layout->setContentsMargins(SysManager::sx(25), SysManager::sy(10), SysManager::sx(25), SysManager::sy(45));

    updateVersion();
    updateBtVersion();
    // The string form of connect is matched at run time: a renamed slot still compiles, and the
    // connection then fails with only a warning.
    connect(okBtn, SIGNAL(clicked()), this, SLOT(doOkBtnClicked()));
    // Either family may become the current one, so both are watched. The slots look up the current
    // state themselves, so it does not matter which device sent the signal.
    for (int family = 0; family < 2; ++family) {
        if (DSPDevice *dev = DSPDevice::device(family)) {
            connect(dev, SIGNAL(connectStateChanged()), this, SLOT(updateVersion()));
            connect(dev, SIGNAL(dspParamLoaded()), this, SLOT(updateVersion()));
            connect(dev, SIGNAL(devInfoLoaded()), this, SLOT(updateBtVersion()));
        }
    }
}

AboutDialog::~AboutDialog()
{
    // Clears the pointer only if it still refers to this object, so a newer body would stay
    // registered.
    if (theAboutDialog == this)
        theAboutDialog = nullptr;
}

AboutDialog *AboutDialog::current()
{
    return theAboutDialog;
}

Dialog *AboutDialog::showDialog()
{
    // While a body exists nothing is built and the answer is null, so callers must test the
    // result.
    if (theAboutDialog)
        return nullptr;
    auto *about = new AboutDialog;
    auto *dialog = new Dialog(about, tr("About"));
    dialog->show();
    dialog->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return dialog;
}

QSize AboutDialog::contentSize() const
{
    return QSize(400, 210);
}

void AboutDialog::doOkBtnClicked()
{
    // The body does not close itself; it asks whoever listens to closeRequest.
    emit closeRequest(0);
}

void AboutDialog::updateVersion()
{
    const DSPDevice *dev = DSPDevice::currentDevice();
    // With no current device the label is emptied, so no earlier device's version stays on show.
    devVersionLabel->setText(dev ? dev->versionText() : QString());
}

void AboutDialog::updateBtVersion()
{
    const DevManager *devs = DevManager::instance();
    const QString version = devs ? devs->btVersion() : QString();
    // An unknown version empties the whole label instead of leaving the prefix with nothing behind
    // it.
    btVersionLabel->setText(version.isEmpty() ? QString() : tr("BT Version: %1").arg(version));
}

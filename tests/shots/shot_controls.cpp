// The small controls and the EQ band editor, each on a dark strip like the panels they sit in,
// in their states side by side.
#include "shotregistry.h"

#include "chnphasebtn.h"
#include "chntypecfgmenu.h"
#include "chselbutton.h"
#include "combobox.h"
#include "datamanager.h"
#include "doublespinbox.h"
#include "eqconfigreference.h"
#include "eqconfigwidget.h"
#include "mpushbutton.h"
#include "outputchannel.h"
#include "pilotbutton.h"
#include "sysmanager.h"

#include <QHBoxLayout>

namespace {

QWidget *strip()
{
    auto *host = new QWidget;
    host->setAutoFillBackground(true);
    QPalette pal = host->palette();
    pal.setColor(QPalette::Window, QColor(45, 45, 45));
    host->setPalette(pal);
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(SysManager::sx(6), SysManager::sy(6), SysManager::sx(6), SysManager::sy(6));
    row->setSpacing(SysManager::sx(6));
    return host;
}

void add(QWidget *host, QWidget *w, QSize design)
{
    w->setFixedSize(SysManager::sx(design.width()), SysManager::sy(design.height()));
    host->layout()->addWidget(w);
}

QFont fontAt(int pixels)
{
    QFont f = SysManager::appFont;
    f.setPixelSize(SysManager::sf(pixels));
    return f;
}

} // namespace

// Channel 1 selected, channel 2 muted, channel 3 sounding, one button bound to no channel.
DSP_SHOT(chselbutton, "chselbutton", QSize(), [] {
    QWidget *host = strip();
    DataManager::instance()->selectChannel(0);
    const bool on[] = {true, false, true, true};
    for (int i = 0; i < 4; ++i) {
        auto *b = new ChSelButton;
        b->setChnId(i < 3 ? i : -1);
        b->setEnableState(on[i]);
        add(host, b, QSize(60, 46));
    }
    return host;
});

DSP_SHOT(chnphasebtn, "chnphasebtn", QSize(), [] {
    QWidget *host = strip();
    for (bool checked : {false, true}) {
        auto *b = new ChnPhaseBtn;
        b->setChnId(0);
        b->setChecked(checked);
        b->setFont(fontAt(12));
        add(host, b, QSize(70, 40));
    }
    return host;
});

// The five group colours checked, then one unchecked and one disabled.
DSP_SHOT(pilotbutton, "pilotbutton", QSize(), [] {
    QWidget *host = strip();
    for (int i = 0; i < 7; ++i) {
        auto *b = new PilotButton;
        b->setCheckable(true);
        b->setColorIndex(i < 5 ? i : 3);
        b->setChecked(i < 5);
        b->setEnabled(i != 6);
        add(host, b, QSize(40, 40));
    }
    return host;
});

DSP_SHOT(mpushbutton, "mpushbutton", QSize(), [] {
    QWidget *host = strip();
    for (bool checked : {true, false}) {
        auto *b = new MPushButton;
        b->setCheckable(true);
        b->setChecked(checked);
        b->setText(checked ? QStringLiteral("ON") : QStringLiteral("OFF"));
        b->setFont(fontAt(11));
        add(host, b, QSize(50, 22));
    }
    return host;
});

DSP_SHOT(comboandspin, "combobox_doublespinbox", QSize(), [] {
    QWidget *host = strip();
    auto *combo = new ComboBox;
    combo->addItems({QStringLiteral("BUTTER"), QStringLiteral("BESSEL"), QStringLiteral("LINKWITZ")});
    combo->applyFont(fontAt(12));
    add(host, combo, QSize(90, 22));
    auto *spin = new DoubleSpinBox;
    spin->setDecimals(2);
    spin->setRange(0, 20);
    spin->syncValue(3.25);
    spin->setAlignment(Qt::AlignCenter);
    spin->applyFont(fontAt(12));
    add(host, spin, QSize(70, 22));
    return host;
});

// Row labels and the editors of bands 1..4, at the size the band editor panel gives them, of the selected channel, filled from the model.
DSP_SHOT(eqconfig, "eqconfigwidget", QSize(), [] {
    QWidget *host = strip();
    host->layout()->setSpacing(0);
    add(host, new EqConfigReference, QSize(30, 95));
    DataManager *model = DataManager::instance();
    const int chn = model->selectedChannelId();
    for (int band = 0; band < 4; ++band) {
        auto *w = new EqConfigWidget;
        w->setBand(band);
        w->setFreq(model->eqFreq(chn, band));
        w->setGain(band == 2 ? -3.5 : model->eqGain(chn, band));
        w->setQ(model->eqQ(chn, band));
        w->setBandEnabled(band != 1);
        w->setType(band == 3 ? 9 : model->eqMode(chn, band));
        add(host, w, QSize(35, 95));
    }
    return host;
});

DSP_SHOT(chntypecfgmenu, "chntypecfgmenu", QSize(), [] {
    auto *menu = new ChnTypeCfgMenu(DataManager::instance()->channel(0));
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    return static_cast<QWidget *>(menu);
});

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

using shots::place;
using shots::strip;

// Channel 1 selected, channel 2 muted, channel 3 sounding, one button bound to no channel.
DSP_SHOT(chselbutton, "chselbutton", QSize(), [] {
    QWidget *host = strip();
    DataManager::instance()->selectChannel(0);
    const bool on[] = {true, false, true, true};
    for (int i = 0; i < 4; ++i) {
        auto *b = new ChSelButton;
        b->setChnId(i < 3 ? i : -1);
        b->setEnableState(on[i]);
        place(host, b, QSize(60, 46));
    }
    return host;
});

DSP_SHOT(chnphasebtn, "chnphasebtn", QSize(), [] {
    QWidget *host = strip();
    for (bool checked : {false, true}) {
        auto *b = new ChnPhaseBtn;
        b->setChnId(0);
        b->setChecked(checked);
        b->setFont(shots::scaledFont(12));
        place(host, b, QSize(70, 40));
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
        place(host, b, QSize(40, 40));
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
        b->setFont(shots::scaledFont(11));
        place(host, b, QSize(50, 22));
    }
    return host;
});

DSP_SHOT(comboandspin, "combobox_doublespinbox", QSize(), [] {
    QWidget *host = strip();
    auto *combo = new ComboBox;
    combo->addItems({QStringLiteral("BUTTER"), QStringLiteral("BESSEL"), QStringLiteral("LINKWITZ")});
    combo->applyFont(shots::scaledFont(12));
    place(host, combo, QSize(90, 22));
    auto *spin = new DoubleSpinBox;
    spin->setDecimals(2);
    spin->setRange(0, 20);
    spin->syncValue(3.25);
    spin->setAlignment(Qt::AlignCenter);
    spin->applyFont(shots::scaledFont(12));
    place(host, spin, QSize(70, 22));
    return host;
});

// Row labels and the editors of bands 1..4, at the size the band editor panel gives them, of the selected channel, filled from the model.
DSP_SHOT(eqconfig, "eqconfigwidget", QSize(), [] {
    QWidget *host = strip();
    host->layout()->setSpacing(0);
    place(host, new EqConfigReference, QSize(30, 95));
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
        place(host, w, QSize(35, 95));
    }
    return host;
});

DSP_SHOT(chntypecfgmenu, "chntypecfgmenu", QSize(), [] {
    auto *menu = new ChnTypeCfgMenu(DataManager::instance()->channel(0));
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    return static_cast<QWidget *>(menu);
});

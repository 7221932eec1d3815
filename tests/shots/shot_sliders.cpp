// The sliders, the volume/delay control and the mixer cells, on a dark strip like the panels they
// sit in, filled from the loaded amplifier.
#include "shotregistry.h"

#include "baseslider.h"
#include "datamanager.h"
#include "delayunitconver.h"
#include "doublespinbox.h"
#include "inputchwidget.h"
#include "inputmixwidget.h"
#include "slider.h"
#include "spinboxandslider.h"
#include "sysmanager.h"

#include <QHBoxLayout>

using shots::place;

// Volume of channels 1 and 2 (the second at -12.5 dB), delay of channel 3 in ms and of channel 4 in cm.
DSP_SHOT(spinboxandslider, "spinboxandslider", QSize(), [] {
    QWidget *host = shots::strip();
    DataManager *model = DataManager::instance();
    model->setChnDelay(2, 1.25, false);
    model->setChnDelay(3, 2.5, false);
    delayUnitConver::converters().at(3)->setUnit(delayUnitConver::Cm);
    for (int i = 0; i < 4; ++i) {
        auto *c = new SpinBoxAndSlider;
        c->setMode(i < 2 ? SpinBoxAndSlider::Volume : SpinBoxAndSlider::Delay);
        c->setChnId(i);
        c->applyFont(shots::scaledFont(11));
        // Centred, as the channel row shows it.
        if (auto *spin = c->findChild<DoubleSpinBox *>())
            spin->setAlignment(Qt::AlignCenter);
        const QSignalBlocker blocker(c);
        if (i < 2) {
            c->setValue(i == 1 ? -12.5f : float(model->chnVolume(i)));
        } else {
            if (i == 3)
                delayUnitConver::converters().at(3)->setUnit(delayUnitConver::Cm);
            const delayUnitConver *conv = delayUnitConver::converters().at(i);
            c->setValue(float(model->chnDelay(i) * (conv->unit() == delayUnitConver::Cm ? 34.0 : 1.0)));
        }
        place(host, c, QSize(150, 38));
    }
    return host;
});

// The mixer's slider at 0, 63 and 100, and disabled.
DSP_SHOT(baseslider, "baseslider", QSize(), [] {
    QWidget *host = shots::strip();
    const int values[] = {0, 63, 100, 40};
    for (int i = 0; i < 4; ++i) {
        auto *s = new BaseSlider(nullptr, BaseSlider::Horizontal);
        s->applyFont(shots::scaledFont(12));
        s->setValue(values[i]);
        s->setEnabled(i != 3);
        place(host, s, QSize(205, 42));
    }
    return host;
});

// Cells switched on at 63 and 100, and one switched off, at the size the router gives them,
// then one at the form's own size.
DSP_SHOT(inputmixwidget, "inputmixwidget", QSize(), [] {
    QWidget *host = shots::strip();
    const int levels[] = {63, 100, 0, 63};
    for (int i = 0; i < 4; ++i) {
        auto *cell = new InputMixWidget;
        cell->setChn(i, 0);
        cell->setFont(shots::scaledFont(i < 3 ? 10 : 14));
        cell->setSliderValue(levels[i]);
        cell->setEnableState(i != 2);
        place(host, cell, i < 3 ? QSize(70, 50) : QSize(228, 140));
    }
    return host;
});

// Headers of inputs 1 to 4 in the amplifier's current source, at the mixer grid's size.
DSP_SHOT(inputchwidget, "inputchwidget", QSize(), [] {
    QWidget *host = shots::strip();
    // White text, as on the grid that shows them.
    host->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    for (int i = 0; i < 4; ++i) {
        auto *header = new InputChWidget;
        header->setInChn(i);
        header->loadLanguage();
        header->setFont(shots::scaledFont(11));
        place(host, header, QSize(70, 50));
    }
    return host;
});

// The ticked slider nothing in the program shows: horizontal at 35 of 100, vertical at 70.
DSP_SHOT(slider, "slider", QSize(), [] {
    QWidget *host = shots::strip();
    auto *h = new Slider;
    h->setOrientation(Slider::Horizontal);
    h->setValue(35);
    h->setFont(shots::scaledFont(8));
    place(host, h, QSize(220, 30));
    auto *v = new Slider;
    v->setValue(70);
    v->setFont(shots::scaledFont(8));
    place(host, v, QSize(30, 160));
    return host;
});

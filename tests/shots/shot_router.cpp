/*
 * Registers two windows reached through their panels' instance(): each factory shows the panel,
 * then returns its window() tagged shotKeep, so the renderer hides it afterwards.
 */
#include "shotregistry.h"

#include "inputmixerpanel.h"
#include "mainwindow.h"
#include "routerpanel.h"

#include <QVariant>

DSP_SHOT(router, "router-window", QSize(), [] {
    RouterPanel::showWindow();
    QWidget *w = RouterPanel::instance()->window();
    w->setProperty("shotKeep", true);
    return w;
});
DSP_SHOT(mixergrid, "mixer-grid-window", QSize(), [] {
    InputMixerPanel::showWindow();
    QWidget *w = InputMixerPanel::instance()->window();
    w->setProperty("shotKeep", true);
    return w;
});

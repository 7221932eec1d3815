// The EQ chart panel (graph, band editors, RESET EQ and BYPASS EQ) and the EQ setup panel, at
// the sizes the main panel gives them, with a few curves shown.
#include "shotregistry.h"

#include "curvemanager.h"
#include "datamanager.h"
#include "eqchartpanel.h"
#include "eqsetuppanel.h"

namespace {

void showSomeCurves()
{
    QList<bool> visible;
    for (int i = 0; i < 16; ++i)
        visible << (i < 4);
    CurveManager::instance()->setCurvesVisable(visible);
}

} // namespace

DSP_SHOT(eqchart, "eqchart", QSize(1118, 350), [] {
    showSomeCurves();
    if (DataManager *model = DataManager::instance()) {
        // A peak and both crossovers on the edited channel, so the graph has something to show.
        model->setEQParam(0, 12, 315, 6.0, 2.0, 1, false);
        model->setEQParam(0, 22, 3150, -5.0, 1.5, 1, false);
        model->setEQParam(0, 31, 60, -3.0, 0.707107, 4, false);
        model->setEQParam(0, 32, 12000, -3.0, 0.707107, 2, false);
    }
    return new EqChartPanel;
});

DSP_SHOT(eqsetup, "eqsetup", QSize(105, 340), [] {
    showSomeCurves();
    auto *panel = new EqSetupPanel;
    // Channels 1 and 2 linked, so both kinds of checked button show.
    if (DataManager *model = DataManager::instance())
        model->setEQChannels({model->channel(0), model->channel(1)});
    return shots::onDark(panel);
});

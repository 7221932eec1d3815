#include "shotregistry.h"

#include "aboutdialog.h"
#include "mastervolpanel.h"
#include "noisesetview.h"
#include "quickfoctorypanel.h"
#include "resetoutputpanel.h"
#include "submixpanel.h"

#include <QPalette>

namespace {
// Panels that sit on the main window's dark background.
QWidget *onDark(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(45, 45, 45));
    w->setPalette(p);
    return w;
}
} // namespace

DSP_SHOT(mastervol, "mastervolpanel", QSize(80, 170), [] { return onDark(new MasterVolPanel); });
DSP_SHOT(submix, "submixpanel", QSize(200, 62), [] {
    auto *w = new SubMixPanel;
    w->resizeContents();
    return onDark(w);
});
DSP_SHOT(quickpreset, "quickfoctorypanel", QSize(369, 125), [] { return onDark(new QuickFoctoryPanel); });
DSP_SHOT(filtertypes, "resetoutputpanel", QSize(95, 170), [] { return onDark(new ResetOutputPanel); });
DSP_SHOT(noisegate, "noisegate-dialog", QSize(), [] { return static_cast<QWidget *>(NoiseSetView::showDialog()); });
DSP_SHOT(about, "about-dialog", QSize(), [] { return static_cast<QWidget *>(AboutDialog::showDialog()); });

/*
 * Registers factories for several small panels and two dialogs, which the renderer calls one at a
 * time once the amplifier's record is loaded. The panels are built bare and put on the dark
 * background, with a fixed design size. The dialogs come from their own showDialog() and keep
 * their own size.
 */
#include "shotregistry.h"

#include "aboutdialog.h"
#include "mastervolpanel.h"
#include "noisesetview.h"
#include "quickfoctorypanel.h"
#include "resetoutputpanel.h"
#include "submixpanel.h"

#include <QComboBox>
#include <QSignalBlocker>

using shots::onDark;

DSP_SHOT(mastervol, "mastervolpanel", QSize(80, 170), [] { return onDark(new MasterVolPanel); });
DSP_SHOT(submix, "submixpanel", QSize(200, 62), [] {
    auto *w = new SubMixPanel;
    w->resizeContents();
    return onDark(w);
});
DSP_SHOT(quickpreset, "quickfoctorypanel", QSize(369, 125), [] { return onDark(new QuickFoctoryPanel); });
DSP_SHOT(filtertypes, "resetoutputpanel", QSize(95, 170), [] { return onDark(new ResetOutputPanel); });
DSP_SHOT(filtertypeslong, "resetoutputpanel-linkwitz", QSize(95, 170), [] {
    // The longest family name in both lists, shown as a refresh would show it.
    auto *w = new ResetOutputPanel;
    // With its signals blocked, a box changes the entry it displays without telling its listeners,
    // so index 2, the third entry, is not taken as a user's choice.
    for (QComboBox *box : w->findChildren<QComboBox *>()) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(2);
    }
    return onDark(w);
});
DSP_SHOT(noisegate, "noisegate-dialog", QSize(), [] { return static_cast<QWidget *>(NoiseSetView::showDialog()); });
DSP_SHOT(about, "about-dialog", QSize(), [] { return static_cast<QWidget *>(AboutDialog::showDialog()); });

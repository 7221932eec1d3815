// The channel-parameter page with its header and rows, on the dark panel colour of the main
// window, rows shown as the amplifier's output count says.
#include "shotregistry.h"

#include "allchnparasetpanel.h"
#include "chnparasetpanel.h"
#include "datamanager.h"
#include "pilotbutton.h"
#include "sysmanager.h"

#include <QPushButton>

#include <QVBoxLayout>

namespace {

QWidget *page(bool states)
{
    QWidget *host = shots::onDark(new QWidget);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *p = new AllChnParaSetPanel(host);
    p->setObjectName(QStringLiteral("areaWidget"));
    layout->addWidget(p);
    // As on a device arrival: rows follow the count the amplifier reported.
    QMetaObject::invokeMethod(p, "doDevChanged");
    if (states) {
        // The on-states: a linked pair, an inverted phase and a link group in each colour.
        DataManager::instance()->setChnPhase(1, 180.0);
        ChnParaSetPanel *row = p->rows().at(0);
        row->findChild<QPushButton *>("linkBtn")->setChecked(true);
        row->findChild<QPushButton *>("sPhaseBtn")->setChecked(true);
        const char *panels[] = {"fLink", "sLink"};
        for (int i = 0; i < 3; ++i) {
            QWidget *panel = p->rows().at(1 + i / 2)->findChild<QWidget *>(panels[i % 2]);
            panel->findChild<PilotButton *>(QStringLiteral("pilotBtn%1").arg(i + 1))->setChecked(true);
        }
        // The longest speaker names, with the crossover slopes their types bring.
        DataManager::instance()->setSpeakerType(4, 19, 0);
        DataManager::instance()->setSpeakerType(5, 25, 0);
        DataManager::instance()->setSpeakerType(6, 10, 0);
        DataManager::instance()->setSpeakerType(7, 17, 0);
    }
    return host;
}

} // namespace

DSP_SHOT(chpage, "chpage", QSize(), [] { return page(false); });
DSP_SHOT(chpagestates, "chpage-states", QSize(), [] { return page(true); });

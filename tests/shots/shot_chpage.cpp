// The channel-parameter page with its header and rows, on the dark panel colour of the main
// window, rows shown as the amplifier's output count says.
#include "shotregistry.h"

#include "allchnparasetpanel.h"
#include "sysmanager.h"

#include <QVBoxLayout>

namespace {

QWidget *page()
{
    auto *host = new QWidget;
    host->setAutoFillBackground(true);
    QPalette pal = host->palette();
    pal.setColor(QPalette::Window, QColor(45, 45, 45));
    host->setPalette(pal);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *p = new AllChnParaSetPanel(host);
    p->setObjectName(QStringLiteral("areaWidget"));
    layout->addWidget(p);
    // As on a device arrival: rows follow the count the amplifier reported.
    QMetaObject::invokeMethod(p, "doDevChanged");
    return host;
}

} // namespace

DSP_SHOT(chpage, "chpage", QSize(), page);

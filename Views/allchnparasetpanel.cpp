/*
 * Ties eight two-channel rows to the link groups and to the amplifier's channel count. A group
 * chosen on a row goes straight into m_links; a delay change goes out to the rows as one entry per
 * channel, found from the group's members. Changes of channel count show or hide rows and resize
 * the page. The rows get their channels before their signals are connected, and that order has to
 * stay.
 */
#include "allchnparasetpanel.h"
#include "ui_allchnparasetpanel.h"

#include "chnparamaps.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "linkmanger.h"
#include "sysmanager.h"

namespace {

constexpr int kPageWidth = 827;
constexpr int kTitleHeight = 21;
constexpr int kRowHeight = 78;
constexpr int kMargin = 10;

int outputCount()
{
    // Without a DevManager the full channel count is assumed.
    const DevManager *dev = DevManager::instance();
    return dev ? dev->outputCount() : ChnPara::kChannelCount;
}

} // namespace

AllChnParaSetPanel::AllChnParaSetPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::AllChnParaSetPanel)
{
    ui->setupUi(this);
    m_links = new LinkManger(this);

    const QList<ChnParaSetPanel *> rows{ui->paraSet1, ui->paraSet2, ui->paraSet3, ui->paraSet4,
                                        ui->paraSet5, ui->paraSet6, ui->paraSet7, ui->paraSet8};
    // The list position is the pair number, and later loops depend on it: row i takes entries and
    // bits 2i and 2i + 1.
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setChannelPair(i);
    m_rows = rows;

    // Connected only now, so the stored groups the rows showed while binding are not stored again.
    for (ChnParaSetPanel *row : m_rows)
        connect(row, &ChnParaSetPanel::pilotChanged, this, &AllChnParaSetPanel::doPilotChanged);
    for (ChnParaSetPanel *row : m_rows)
        connect(row, &ChnParaSetPanel::delayChanged, this, &AllChnParaSetPanel::doDelayChanged);
    for (int family = 0; family < 2; ++family) {
        if (DSPDevice *dev = DSPDevice::device(family)) {
            connect(dev, &DSPDevice::chnCntChanged, this, &AllChnParaSetPanel::doDevChanged);
            connect(dev, &DSPDevice::dspInfoUpdate, this, &AllChnParaSetPanel::doDspInfoChanged);
        }
    }
}

AllChnParaSetPanel::~AllChnParaSetPanel()
{
    delete ui;
}

ChnParaSetTitle *AllChnParaSetPanel::title() const
{
    return ui->title;
}

void AllChnParaSetPanel::doPilotChanged(int chnId, int idx)
{
    m_links->setLink(chnId, idx);
}

void AllChnParaSetPanel::doDelayChanged(int chnId, int feature, float delay)
{
    // There are two entries per row, so row 3 receives entries 6 and 7. A row ignores a change of
    // zero, and it blocks its control while applying one, so the spread does not come back to this
    // slot.
    const auto entries = ChnPara::linkedDelayEntries(m_links->groupChnIds(feature), chnId, delay);
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->addLinkedDelay(entries[size_t(2 * i)], entries[size_t(2 * i + 1)]);
}

void AllChnParaSetPanel::doDevChanged()
{
    const int shown = ChnPara::visibleRows(outputCount());
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setVisible(i < shown);
    // The page height depends on the output count, so it is computed again after the rows change.
    resizeContents();
}

void AllChnParaSetPanel::doDspInfoChanged()
{
    const DSPDevice *dev = DSPDevice::currentDevice();
    const int info = dev ? dev->ampInfo() : 0;
    const int shown = ChnPara::visibleRows(outputCount());
    for (int i = 0; i < shown; ++i) {
        // A clear bit is passed as true. Row 2 tests 0x10 for its first channel and 0x20 for its
        // second; with no current device no bit is set.
        m_rows[i]->setDspInfoState(0, (info & (1 << (2 * i))) == 0);
        m_rows[i]->setDspInfoState(1, (info & (1 << (2 * i + 1))) == 0);
    }
}

void AllChnParaSetPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The sizes come from the ratios and the output count, not from the event, so the resize this
    // may cause settles instead of repeating.
    resizeContents();
}

void AllChnParaSetPanel::resizeContents()
{
    ui->title->setFixedSize(SysManager::sx(kPageWidth), SysManager::sy(kTitleHeight));
    const int h = SysManager::sx(kMargin);
    const int v = SysManager::sy(kMargin);
    ui->verticalLayout->setContentsMargins(h, v, h, v);
    setFixedWidth(SysManager::sx(kPageWidth));
    setFixedHeight(ChnPara::pageHeight(outputCount(), SysManager::yRatio));
    for (ChnParaSetPanel *row : m_rows)
        row->setFixedSize(SysManager::sx(kPageWidth), SysManager::sy(kRowHeight));
}

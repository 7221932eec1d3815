/*
 * Shows where the car's speakers sit in two ways: a painted picture with one dot per output
 * channel, and a selector with numbered buttons lined up at arrows. Both start from a channel's
 * speaker type, which the functions of speakerlocation turn into a dot entry or an arrow number by
 * table. Model signals make each view read the types again; the picture keeps dot entries and
 * scales them while painting, the selector hands its buttons out to the arrow groups. In the
 * selector a click goes to the model, and the model's selection signal sets the check.
 */
#include "spakerlocatepanel.h"

#include "datamanager.h"
#include "devmanager.h"
#include "outputchannel.h"
#include "sysmanager.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextOption>

namespace speakerlocation {

namespace {

struct DotSpec {
    int type, dx, dy, d;
};

// Looked up by the type field, not by position, as the numbers jump from 22 to 27. The sign of dy
// picks the rule in dotRect: the four entries with a positive dy are the types isSubType names, so
// the two have to change together. Types 19 and 20 share one spot, as do 21 and 22.
constexpr DotSpec kDotTable[] = {
    {1, -20, -55, 8},   {2, 20, -55, 8},    {3, -20, -90, 4},   {4, 20, -90, 4},
    {5, -20, -80, 8},   {6, 20, -80, 8},    {7, -20, -65, 12},  {8, 20, -65, 12},
    {9, -20, -35, 8},   {10, 20, -35, 8},   {11, -20, -45, 4},  {12, 20, -45, 4},
    {13, -20, -25, 12}, {14, 20, -25, 12},  {15, -20, -10, 12}, {16, 20, -10, 12},
    {17, -14, 12, 16},  {18, 14, 12, 16},   {19, 0, -105, 8},   {20, 0, -105, 8},
    {21, 0, -115, 8},   {22, 0, -115, 8},   {27, -34, 12, 16},  {28, 34, 12, 16},
};

constexpr int kCarWidth = 51;
constexpr int kCarHeight = 91;

// Speaker type to arrow, by type 0..28; -1: no arrow.
constexpr int kArrowOfType[] = {-1, 1,  4,  0,  3,  1,  4,  2,  5,  7,  10, 6,  9,  7, 10,
                                8,  11, 12, 14, 17, 15, 16, 16, -1, -1, -1, -1, 12, 14};

// Indexed by the arrow numbers of kArrowOfType and arrowDirection, so the three have to keep the
// same order.
constexpr QPoint kArrowPos[kArrows] = {
    {10, 60},  {10, 78},  {10, 96},  {182, 60},  {182, 78},  {182, 96},
    {10, 181}, {10, 199}, {10, 217}, {182, 181}, {182, 199}, {182, 217},
    {60, 238}, {100, 238}, {120, 238}, {91, 31}, {91, 67},  {91, 49},
};

} // namespace

QRect dotEntry(int type)
{
    for (const DotSpec &s : kDotTable) {
        if (s.type == type)
            return QRect(s.dx, s.dy, s.d, s.d);
    }
    return QRect();
}

bool isSubType(int type)
{
    return type == 17 || type == 18 || type == 27 || type == 28;
}

// Centres the car with integer halves: a 201 by 201 panel and a ratio of 1 give a left edge of 100
// - 25 = 75 and a top of 100 - 45 = 55. Nothing is clamped, so a panel smaller than the car gives
// negative edges.
QRect carRect(QSize panel, double fontRatio)
{
    const int w = int(kCarWidth * fontRatio);
    const int h = int(kCarHeight * fontRatio);
    return QRect((panel.width() - 1) / 2 - (w - 1) / 2, (panel.height() - 1) / 2 - (h - 1) / 2, w, h);
}

// Take ratios of 1 and a car at (75, 55, 51, 91): right() is 125 and bottom() 145, as QRect counts
// the last pixel inside. Type 1 (-20, -55, 8) has its centre at x 75 - 20 = 55 and y 145 - 55 =
// 90; taking off (8 - 1) / 2 = 3 gives the rectangle (52, 87, 8, 8).
QRect dotRect(const QRect &entry, const QRect &car, int subCount, double rx, double ry)
{
    const int dx = entry.left();
    const int dy = entry.top();
    const int diameter = entry.width();
    const int left = car.left();
    const int right = car.right();
    const int centre = (left + right) / 2;
    int x = centre;
    if (dy < 0) {
        if (dx < 0)
            x = int(left + rx * dx);
        else if (dx > 0)
            x = int(right + rx * dx);
    } else if (subCount > 1) {
        // Several subs spread out: with the car's centre at 100, types 17 and 18 go to 86 and 114.
        x = int(centre + rx * dx);
    }
    const int y = int(car.bottom() + ry * dy);
    const int w = int(rx * diameter);
    const int h = int(ry * diameter);
    return QRect(x - (w - 1) / 2, y - (h - 1) / 2, w, h);
}

int arrowOf(int type)
{
    constexpr int count = int(sizeof kArrowOfType / sizeof kArrowOfType[0]);
    return type >= 0 && type < count ? kArrowOfType[type] : -1;
}

QPoint arrowPos(int arrow)
{
    return arrow >= 0 && arrow < kArrows ? kArrowPos[arrow] : QPoint();
}

Direction arrowDirection(int arrow)
{
    if (arrow == 13)
        return Direction::Down;
    if ((arrow >= 3 && arrow <= 5) || (arrow >= 9 && arrow <= 11) || (arrow >= 14 && arrow <= 17))
        return Direction::Right;
    return Direction::Left;
}

} // namespace speakerlocation

// ---- SpakerLocatePanel ---------------------------------------------------------------------------

namespace {

constexpr int kCaptionFontPx = 10;
constexpr double kCaptionLeft = 0.1;
constexpr int kCaptionTop = 5;
constexpr int kCaptionHeight = 20;
const QColor kDotColour(255, 167, 38);

int outputCount()
{
    const DevManager *dev = DevManager::instance();
    return dev ? dev->outputCount() : speakerlocation::kDots;
}

} // namespace

SpakerLocatePanel::SpakerLocatePanel(QWidget *parent)
    : QWidget(parent)
    , carPixmap(QStringLiteral(":/Resource/Image/car.png"))
    , dots(speakerlocation::kDots, QRect())
{
    doSpeakerLocationChanged();
    if (DataManager *model = DataManager::instance()) {
        connect(model, &DataManager::speakerTypeChanged, this, &SpakerLocatePanel::doSpeakerLocationChanged);
        connect(model, &DataManager::dspParamLoaded, this, &SpakerLocatePanel::doSpeakerLocationChanged);
    }
}

int SpakerLocatePanel::placedChannels() const
{
    // The count comes from the amplifier; the view has room for sixteen dots.
    return qBound(0, outputCount(), int(dots.size()));
}

int SpakerLocatePanel::countSubChannels() const
{
    const DataManager *model = DataManager::instance();
    if (!model)
        return 0;
    int count = 0;
    for (int i = 0; i < placedChannels(); ++i) {
        const OutputChannel *chn = model->channel(i);
        if (chn && speakerlocation::isSubType(chn->speakerType()))
            ++count;
    }
    return count;
}

void SpakerLocatePanel::doSpeakerLocationChanged()
{
    if (const DataManager *model = DataManager::instance()) {
        // Entries past the channel count keep their old values; paintEvent stops before them.
        for (int i = 0; i < placedChannels(); ++i) {
            const OutputChannel *chn = model->channel(i);
            dots[i] = speakerlocation::dotEntry(chn ? chn->speakerType() : 0);
        }
    }
    // Refreshed with every type change because one channel can move another's dot: when a second
    // sub appears, the first leaves the middle.
    subCount = countSubChannels();
    update();
}

// Measures from the carRect member, which paintEvent sets; before the first paint that is a null
// rectangle.
QRect SpakerLocatePanel::dotRect(const QRect &entry) const
{
    return speakerlocation::dotRect(entry, carRect, subCount, SysManager::xRatio, SysManager::yRatio);
}

void SpakerLocatePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

void SpakerLocatePanel::resizeContents()
{
    QFont f = SysManager::appFont;
    f.setPixelSize(SysManager::sf(kCaptionFontPx));
    setFont(f);
    update();
}

void SpakerLocatePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();

    painter.setPen(Qt::white);
    painter.setFont(font());
    const int captionX = int(kCaptionLeft * w);
    const QRectF caption(captionX, SysManager::sy(kCaptionTop), w - 2 * captionX, SysManager::sy(kCaptionHeight));
    painter.drawText(caption, tr("SPEAKER LOCATION"), QTextOption());

    // Has to come before the dots, which are measured from it. The car uses fontRatio for both
    // sides and so keeps its proportions, while the dot offsets use the x and y ratios.
    carRect = speakerlocation::carRect(size(), SysManager::fontRatio);
    painter.drawPixmap(carRect, carPixmap);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(kDotColour);
    painter.setBrush(kDotColour);
    for (int i = 0; i < placedChannels(); ++i) {
        // A type without a place has no dot: draw nothing rather than a speck at the car.
        if (dots.at(i).isNull())
            continue;
        painter.drawEllipse(dotRect(dots.at(i)));
    }
}

// ---- SpeakerLocator ------------------------------------------------------------------------------

namespace {

constexpr int kLocatorWidth = 240;
constexpr int kLocatorHeight = 286;
constexpr int kArrowSize = 18;
constexpr int kSpeakerWidth = 10;
constexpr int kSpeakerHeight = 12;
constexpr int kSpeakerGap = 5;
constexpr int kBelowGap = 3;
constexpr int kSpeakerFontPx = 9;

QString arrowImage(speakerlocation::Direction d)
{
    switch (d) {
    case speakerlocation::Direction::Left: return QStringLiteral("://images/speaker-left.png");
    case speakerlocation::Direction::Right: return QStringLiteral("://images/speaker-right.png");
    case speakerlocation::Direction::Down: break;
    }
    return QStringLiteral("://images/speaker-down.png");
}

} // namespace

Speaker::Speaker(int chnId, QWidget *parent)
    : QFrame(parent)
    , m_chnId(chnId)
    , m_button(new QPushButton(QString::number(chnId + 1), this))
{
    m_button->setCheckable(true);
    // clicked, unlike toggled, is not emitted by setChecked, so the check set in
    // SpeakerLocator::doSelectedChnChanged does not come back here as a new selection.
    connect(m_button, &QPushButton::clicked, this, &Speaker::doBtnClicked);
    resizeContents();
}

void Speaker::resizeContents()
{
    QFont f = SysManager::appFont;
    f.setPixelSize(SysManager::sf(kSpeakerFontPx));
    m_button->setFont(f);
    const QSize size(SysManager::sx(kSpeakerWidth), SysManager::sy(kSpeakerHeight));
    m_button->setGeometry(QRect(QPoint(0, 0), size));
    setFixedSize(size);
}

void Speaker::doBtnClicked()
{
    if (DataManager *model = DataManager::instance())
        model->setSelectedChannel(model->channel(m_chnId));
}

// m_image is built from m_direction, so the class has to declare m_direction first.
SpeakerGroup::SpeakerGroup(int arrow, QWidget *parent)
    : QWidget(parent)
    , m_arrow(arrow)
    , m_direction(speakerlocation::arrowDirection(arrow))
    , m_image(arrowImage(m_direction))
{
    resizeContents();
    hide();
}

void SpeakerGroup::resizeContents()
{
    const QPoint p = speakerlocation::arrowPos(m_arrow);
    const int side = SysManager::sy(kArrowSize);
    setGeometry(SysManager::sx(p.x()), SysManager::sy(p.y()), side, side);
    placeSpeakers();
}

// Keeps pointers only. The speakers are children of the locator, so hiding the group does not hide
// them; SpeakerLocator::updateSpeakerState does that.
void SpeakerGroup::setSpeakers(const QList<Speaker *> &speakers)
{
    m_speakers = speakers;
    setVisible(!m_speakers.isEmpty());
    placeSpeakers();
}

// The speakers are siblings of the arrow, so their places are worked out from geometry(), in the
// parent's coordinates, and not from rect().
void SpeakerGroup::placeSpeakers()
{
    const QRect arrowRect = geometry();
    const int w = SysManager::sx(kSpeakerWidth);
    const int h = SysManager::sy(kSpeakerHeight);
    const int n = m_speakers.size();
    const int room = parentWidget() ? parentWidget()->width() : arrowRect.right() + 1;
    // A row keeps inside the locator: the arrows at its edges have less room beside them than
    // several buttons need.
    int rowLeft = 0;
    int top = arrowRect.y() + (arrowRect.height() - h) / 2;
    switch (m_direction) {
    case speakerlocation::Direction::Right:
        // With scales of 1, an arrow at x 182 ends at 200 and the gap puts the row at 205. Three
        // buttons of 10 end at 235 and fit into 240; four would end at 245, so that row starts at
        // 200.
        rowLeft = qMin(arrowRect.x() + arrowRect.width() + SysManager::sx(kSpeakerGap), room - n * w);
        break;
    case speakerlocation::Direction::Left:
        // An arrow at x 10 with one button gives 10 - 5 - 10 = -5, which the bound after the
        // switch raises to 0.
        rowLeft = arrowRect.x() - SysManager::sx(kSpeakerGap) - n * w;
        break;
    case speakerlocation::Direction::Down:
        rowLeft = arrowRect.x() + (arrowRect.width() - n * w) / 2;
        top = arrowRect.y() + arrowRect.height() + SysManager::sy(kBelowGap);
        break;
    }
    // qMax keeps the upper limit from falling below the lower one, as qBound requires; a row wider
    // than the locator starts at 0.
    rowLeft = qBound(0, rowLeft, qMax(0, room - n * w));
    for (int k = 0; k < n; ++k) {
        // Leftwards the first speaker sits nearest the arrow.
        const int slot = m_direction == speakerlocation::Direction::Left ? n - 1 - k : k;
        m_speakers.at(k)->move(rowLeft + slot * w, top);
    }
}

void SpeakerGroup::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), m_image);
}

SpeakerLocator::SpeakerLocator(QWidget *parent)
    : QFrame(parent)
    , m_buttons(new QButtonGroup(this))
{
    m_buttons->setExclusive(true);
    // The arrows are created before the speakers, so Qt stacks the speakers above them, and a
    // button that placeSpeakers pushes over an arrow can still be seen and clicked.
    for (int a = 0; a < speakerlocation::kArrows; ++a)
        m_groups << new SpeakerGroup(a, this);
    for (int i = 0; i < speakerlocation::kDots; ++i) {
        auto *speaker = new Speaker(i, this);
        speaker->hide();
        m_speakers << speaker;
        m_buttons->addButton(speaker->button(), i);
    }
    resizeContents();
    if (DataManager *model = DataManager::instance()) {
        connect(model, &DataManager::dspParamLoaded, this, &SpeakerLocator::updateSpeakerState);
        // Queued, so the update runs from the event loop after the emitting code has returned, and
        // reads the types as they are by then.
        connect(model, &DataManager::speakerTypeChanged, this, &SpeakerLocator::updateSpeakerState,
                Qt::QueuedConnection);
        connect(model, &DataManager::selectedChannelChanged, this, &SpeakerLocator::doSelectedChnChanged);
    }
    updateSpeakerState();
}

void SpeakerLocator::resizeContents()
{
    // The locator takes its size first because placeSpeakers reads the parent's width to keep rows
    // inside.
    setFixedSize(SysManager::sx(kLocatorWidth), SysManager::sy(kLocatorHeight));
    for (SpeakerGroup *g : qAsConst(m_groups))
        g->resizeContents();
    for (Speaker *s : qAsConst(m_speakers))
        s->resizeContents();
}

void SpeakerLocator::updateSpeakerState()
{
    const DataManager *model = DataManager::instance();
    const int count = qBound(0, outputCount(), int(m_speakers.size()));
    QVector<QList<Speaker *>> byArrow(m_groups.size());
    // Goes over all speakers, not just count, so that buttons beyond the device's outputs are
    // hidden too. Channels of one place line up in channel order: if channels 0 and 2 have type 1,
    // arrow 1 gets the buttons labelled 1 and 3.
    for (int i = 0; i < m_speakers.size(); ++i) {
        const OutputChannel *chn = model && i < count ? model->channel(i) : nullptr;
        const int arrow = chn ? speakerlocation::arrowOf(chn->speakerType()) : -1;
        Speaker *speaker = m_speakers.at(i);
        if (arrow >= 0 && arrow < byArrow.size()) {
            byArrow[arrow] << speaker;
            speaker->show();
        } else {
            speaker->hide();
        }
    }
    for (int a = 0; a < m_groups.size(); ++a)
        m_groups.at(a)->setSpeakers(byArrow.at(a));
}

// Relies on the channel's id being the button id given in the constructor. A null or unknown
// channel leaves the check as it is.
void SpeakerLocator::doSelectedChnChanged(OutputChannel *chn)
{
    QAbstractButton *btn = chn ? m_buttons->button(chn->id()) : nullptr;
    if (!btn)
        return;
    const QSignalBlocker block(btn);
    btn->setChecked(true);
}

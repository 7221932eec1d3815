#include "focusframe.h"

#include "sysmanager.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QEvent>
#include <QPainter>
#include <QRegion>

namespace {

FocusFrame *g_instance = nullptr;

// The viewport of a scroll area: the ring stops below it, in the scrolled content, so that it
// scrolls with its control and is clipped where the control is.
bool isViewport(const QWidget *w)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
    return area && area->viewport() == w;
}

// The control a focused widget belongs to: the text field of a number or drop-down box stands
// for its box.
QWidget *controlOf(QWidget *focused)
{
    QWidget *parent = focused ? focused->parentWidget() : nullptr;
    if (parent && (qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent)))
        return parent;
    return focused;
}

bool isPopup(const QWidget *w) { return w->isWindow() && w->windowType() == Qt::Popup; }

// Paints a band of `width` pixels just inside `outer`.
void fillBand(QPainter &painter, const QRect &outer, int width, const QColor &color)
{
    const QRect inner = outer.adjusted(width, width, -width, -width);
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), color);
    painter.fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), width), color);
    painter.fillRect(QRect(outer.left(), inner.top(), width, inner.height()), color);
    painter.fillRect(QRect(inner.right() + 1, inner.top(), width, inner.height()), color);
}

} // namespace

FocusFrame *FocusFrame::install(QObject *parent)
{
    if (!g_instance)
        new FocusFrame(parent);
    return g_instance;
}

FocusFrame *FocusFrame::instance() { return g_instance; }

FocusFrame::FocusFrame(QObject *parent)
    : QObject(parent)
{
    g_instance = this;
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FocusFrame::onFocusChanged);
    if (SysManager *manager = SysManager::instance())
        connect(manager, &SysManager::windowRatioChanged, this, &FocusFrame::place);
}

FocusFrame::~FocusFrame()
{
    delete m_ring;
    if (g_instance == this)
        g_instance = nullptr;
}

int FocusFrame::ringWidth(double fontRatio) { return qMax(2, int(2 * fontRatio)); }

int FocusFrame::edgeWidth(double fontRatio) { return qMax(1, int(fontRatio)); }

QWidget *FocusFrame::shownAround() const { return m_ring && m_ring->isVisible() ? m_target.data() : nullptr; }

void FocusFrame::setKeyboardActive(bool active)
{
    if (active == m_keyboardActive)
        return;
    m_keyboardActive = active;
    place();
}

void FocusFrame::onFocusChanged(QWidget *, QWidget *now)
{
    m_target = controlOf(now);
    place();
}

bool FocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // The shortcut check comes before every key press, even one a filter installed later eats.
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        setKeyboardActive(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        setKeyboardActive(false);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (!watched->isWidgetType() || watched == m_ring)
            break;
        // A pop-up opened or closed: placed again once Qt has put the focus back.
        if (isPopup(static_cast<QWidget *>(watched))) {
            if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
                QMetaObject::invokeMethod(this, &FocusFrame::place, Qt::QueuedConnection);
            break;
        }
        // The control or a widget that carries it moved, changed size, or came or went.
        if (m_target) {
            auto *w = static_cast<QWidget *>(watched);
            if (w == m_target || w->isAncestorOf(m_target))
                place();
        }
        break;
    default:
        break;
    }
    return false;
}

void FocusFrame::place()
{
    QWidget *target = m_target;
    // While a pop-up is open (a list, a menu) its current item shows where the keys act.
    if (!m_keyboardActive || !target || target->isWindow() || !target->isVisible()
        || QApplication::activePopupWidget()) {
        if (m_ring)
            m_ring->hide();
        return;
    }
    const int ring = ringWidth(SysManager::fontRatio);
    const int edge = edgeWidth(SysManager::fontRatio);
    const int margin = ring + 2 * edge;

    // The nearest ancestor with room for the whole ring, not above the window nor above the
    // content of a scroll area.
    QWidget *host = target->parentWidget();
    QRect frame = target->geometry().adjusted(-margin, -margin, margin, margin);
    while (!host->isWindow() && !host->rect().contains(frame)) {
        QWidget *up = host->parentWidget();
        if (!up || isViewport(up))
            break;
        frame.translate(host->pos());
        host = up;
    }

    if (!m_ring || m_ring->parentWidget() != host) {
        if (!m_ring)
            m_ring = new FocusRing(host);
        else
            m_ring->setParent(host);
    }
    m_ring->setRing(frame.adjusted(margin, margin, -margin, -margin), ring, edge);
    m_ring->raise();
    m_ring->show();
}

FocusRing::FocusRing(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void FocusRing::setRing(const QRect &control, int ring, int edge)
{
    const int margin = ring + 2 * edge;
    const QRect outer = control.adjusted(-margin, -margin, margin, margin);
    const bool widthsChanged = ring != m_ring || edge != m_edge;
    m_ring = ring;
    m_edge = edge;
    if (outer.size() != size() || widthsChanged) {
        const QRect local(QPoint(0, 0), outer.size());
        setMask(QRegion(local).subtracted(QRegion(local.adjusted(margin, margin, -margin, -margin))));
        update();
    }
    setGeometry(outer);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect band = rect();
    fillBand(painter, band, m_edge, FocusFrame::edgeColor());
    band.adjust(m_edge, m_edge, -m_edge, -m_edge);
    fillBand(painter, band, m_ring, FocusFrame::ringColor());
    band.adjust(m_ring, m_ring, -m_ring, -m_ring);
    fillBand(painter, band, m_edge, FocusFrame::edgeColor());
}

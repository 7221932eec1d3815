/*
 * Moves keyboard focus by screen position. The event filter maps a few keys to up or down and
 * calls moveFocus, which measures visible widgets of the listed classes as offsets from the
 * focused one, orders them with comesBefore, and picks one with inDirection and replacesBest.
 * These rules are static and work on offsets alone; the sole shared state is the instance pointer,
 * set by the constructor and cleared by the destructor.
 */
#include "keycontroler.h"

#include "mainpanel.h"
#include "mainwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

KeyControler *g_instance = nullptr;

} // namespace

KeyControler::KeyControler(QObject *parent)
    : QObject(parent)
    , classNames({"QPushButton", "DoubleSpinBox", "Slider", "ComboBox", "OutputConfigBox", "QSlider", "CheckBox",
                  "QToolButton", "BaseSlider"})
{
    g_instance = this;
}

KeyControler::~KeyControler()
{
    if (g_instance == this)
        g_instance = nullptr;
}

KeyControler *KeyControler::instance(QObject *parent)
{
    // The constructor stores itself in g_instance, so the result of new is not needed. `parent`
    // counts only on the call that creates the object.
    if (!g_instance)
        new KeyControler(parent);
    return g_instance;
}

bool KeyControler::isFocusable(QWidget *w) const
{
    // The class name is matched exactly: a subclass with its own Q_OBJECT needs its own entry in
    // classNames.
    return w && w->isVisible() && classNames.contains(QString::fromLatin1(w->metaObject()->className()));
}

bool KeyControler::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !obj->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(obj);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Equal:
    case Qt::Key_PageUp:
        // moveFocus returning true makes the filter consume the key, so the widget never sees it.
        return moveFocus(w, Qt::Key_Up);
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        return moveFocus(w, Qt::Key_Down);
    default:
        return false;
    }
}

QPoint KeyControler::centreOf(QWidget *w)
{
    const QRect g = w->geometry();
    return w->mapToGlobal(QPoint((g.right() - g.left()) / 2, (g.bottom() - g.top()) / 2));
}

// Candidates in the key's direction come first, nearest along its axis, and equal ones go by the
// smaller other coordinate. For Down, y 20 comes before both y 50 and y -10. Those behind are
// unordered unless they tie, so this is not the strict weak ordering std::sort requires.
bool KeyControler::comesBefore(int key, QPoint di, QPoint dj)
{
    switch (key) {
    case Qt::Key_Right:
        return (dj.x() > 0 && (di.x() > dj.x() || di.x() <= 0)) || (di.x() == dj.x() && di.y() > dj.y());
    case Qt::Key_Left:
        return (dj.x() < 0 && (di.x() < dj.x() || di.x() >= 0)) || (di.x() == dj.x() && di.y() > dj.y());
    case Qt::Key_Down:
        return (dj.y() > 0 && (di.y() > dj.y() || di.y() <= 0)) || (di.y() == dj.y() && di.x() > dj.x());
    case Qt::Key_Up:
        return (dj.y() < 0 && (di.y() < dj.y() || di.y() >= 0)) || (di.y() == dj.y() && di.x() > dj.x());
    default:
        return false;
    }
}

bool KeyControler::inDirection(int key, QPoint d)
{
    switch (key) {
    case Qt::Key_Right:
        return d.x() > 0;
    case Qt::Key_Left:
        return d.x() < 0;
    case Qt::Key_Down:
        return d.y() > 0;
    case Qt::Key_Up:
        return d.y() < 0;
    default:
        // With any other key nothing is sorted or excluded, so the candidate nearest by summed
        // distance wins.
        return true;
    }
}

bool KeyControler::replacesBest(int key, QPoint d, QPoint best)
{
    const int span = std::abs(best.x()) + std::abs(best.y());
    switch (key) {
    case Qt::Key_Right:
        // Better alignment beats nearness up to three times the best one's span: with best (40,
        // 30), span 70, the candidate (120, 10) replaces it, as 10 < 30 and 130 < 210.
        return std::abs(d.y()) < std::abs(best.y()) && d.x() + std::abs(d.y()) < 3 * span;
    case Qt::Key_Left:
        return std::abs(d.y()) < std::abs(best.y()) && std::abs(d.y()) - d.x() < 3 * span;
    default:
        return std::abs(d.x()) + std::abs(d.y()) < span;
    }
}

bool KeyControler::moveFocus(QWidget *w, int key)
{
    Q_UNUSED(w)
    if (key == Qt::Key_Tab)
        key = Qt::Key_Right;

    QWidget *focused = QApplication::focusWidget();
    QPoint origin;
    if (focused) {
        origin = centreOf(focused);
    } else {
        const MainPanel *panel = MainPanel::instance();
        const MainWindow *window = panel ? panel->mainWindow() : nullptr;
        // Nothing to measure from.
        if (!window)
            return false;
        origin = window->pos();
    }

    std::vector<std::pair<QPoint, QPointer<QWidget>>> entries;
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget *candidate : all) {
        if (candidate != focused && isFocusable(candidate))
            entries.emplace_back(centreOf(candidate) - origin, candidate);
    }
    const size_t n = entries.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (comesBefore(key, entries[i].first, entries[j].first))
                std::swap(entries[i], entries[j]);
        }
    }
    if (entries.empty())
        return true;

    size_t best = 0;
    for (size_t i = 0; i < n; ++i) {
        // The sort put matching candidates first, so the first mismatch ends the search. If none
        // matches, best stays 0 and entries[0] takes the focus.
        if (!inDirection(key, entries[i].first))
            break;
        if (replacesBest(key, entries[i].first, entries[best].first))
            best = i;
    }
    if (QWidget *target = entries[best].second)
        target->setFocus(Qt::OtherFocusReason);
    return true;
}

#include "newkeycontrol.h"

#include "doublespinbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVector>

#include <algorithm>

namespace {

const char *const kRowClasses[] = {"QPushButton", "Slider", "DoubleSpinBox", "ComboBox", "QToolButton"};
// Spin boxes and sliders keep Up and Down for their own stepping.
const char *const kColumnClasses[] = {"QPushButton", "ComboBox", "QToolButton"};

NewKeyControl *g_instance = nullptr;

// The innermost scroll area whose content holds `w`.
QScrollArea *enclosingArea(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        if (area && area->widget() && area->widget()->isAncestorOf(w))
            return area;
    }
    return nullptr;
}

// Where a control stands for reading, outermost first: the screen position of the control or of
// the scroll area around it, then its place in each area's content. Content scrolled out of
// sight thus neither mixes with the controls below the area nor depends on the scroll position.
QVector<QPoint> readingPlace(QWidget *w)
{
    QVector<QPoint> place;
    QWidget *inner = w;
    for (QScrollArea *area = enclosingArea(w); area; area = enclosingArea(area)) {
        place.prepend(inner->mapTo(area->widget(), QPoint(0, 0)));
        inner = area;
    }
    place.prepend(inner->mapToGlobal(QPoint(0, 0)));
    return place;
}

bool placeLess(QWidget *a, QWidget *b, bool (*less)(const QPoint &, const QPoint &))
{
    const QVector<QPoint> pa = readingPlace(a);
    const QVector<QPoint> pb = readingPlace(b);
    for (int i = 0; i < pa.size() && i < pb.size(); ++i) {
        if (less(pa.at(i), pb.at(i)))
            return true;
        if (less(pb.at(i), pa.at(i)))
            return false;
    }
    return pa.size() < pb.size();
}

bool pointRowLess(const QPoint &a, const QPoint &b) { return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x()); }
bool pointColumnLess(const QPoint &a, const QPoint &b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); }

// The widget's class as its meta-object names it: subclasses with their own name are not listed.
QString className(const QObject *obj) { return QString::fromLatin1(obj->metaObject()->className()); }

int mappedKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Right:
        return Qt::Key_Right;
    case Qt::Key_Left:
        return Qt::Key_Left;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        return Qt::Key_Up;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        return Qt::Key_Down;
    default:
        return 0;
    }
}

} // namespace

NewKeyControl::NewKeyControl(QObject *parent)
    : QObject(parent)
{
    g_instance = this;
    qApp->installEventFilter(this);
    for (const char *name : kRowClasses)
        rowMap.insert(QLatin1String(name), WidgetList());
    for (const char *name : kColumnClasses)
        columnMap.insert(QLatin1String(name), WidgetList());

    const QWidgetList all = QApplication::allWidgets();
    for (QWidget *w : all) {
        const QString name = className(w);
        if (rowMap.contains(name))
            rowMap[name].append(w);
        if (columnMap.contains(name))
            columnMap[name].append(w);
    }
}

void NewKeyControl::sortLists()
{
    // A shown window applies its layouts from posted events once the event loop runs; the
    // positions are only final after them.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto sortBy = [](QMap<QString, WidgetList> &map, bool (*less)(QWidget *, QWidget *)) {
        for (WidgetList &list : map) {
            list.removeAll(QPointer<QWidget>());
            std::sort(list.begin(), list.end(),
                      [less](const QPointer<QWidget> &a, const QPointer<QWidget> &b) { return less(a, b); });
        }
    };
    sortBy(rowMap, &NewKeyControl::rowLessThan);
    sortBy(columnMap, &NewKeyControl::columnLessThan);
    sorted = true;
}

NewKeyControl::~NewKeyControl()
{
    if (g_instance == this)
        g_instance = nullptr;
}

NewKeyControl *NewKeyControl::createInstance(QObject *parent)
{
    if (!g_instance)
        new NewKeyControl(parent);
    return g_instance;
}

NewKeyControl *NewKeyControl::instance() { return g_instance; }

bool NewKeyControl::rowLessThan(QWidget *a, QWidget *b) { return placeLess(a, b, &pointRowLess); }

bool NewKeyControl::columnLessThan(QWidget *a, QWidget *b) { return placeLess(a, b, &pointColumnLess); }

bool NewKeyControl::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !obj->isWidgetType())
        return false;
    const int key = mappedKey(static_cast<QKeyEvent *>(event)->key());
    if (!key)
        return false;
    return processkey(static_cast<QWidget *>(obj), key);
}

bool NewKeyControl::processkey(QWidget *w, int key)
{
    QMap<QString, WidgetList> *map = nullptr;
    if (key == Qt::Key_Right || key == Qt::Key_Left)
        map = &rowMap;
    else if (key == Qt::Key_Up || key == Qt::Key_Down)
        map = &columnMap;
    if (!map || !w)
        return false;
    if (!sorted)
        sortLists();
    const QString name = className(w);
    const auto found = map->constFind(name);
    if (found == map->constEnd())
        return false;
    const WidgetList &list = *found;
    const int at = list.indexOf(w);
    if (at < 0)
        return false;

    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    const int step = forward ? 1 : -1;
    for (int i = at + step; i >= 0 && i < list.size(); i += step) {
        QWidget *next = list.at(i);
        // A destroyed control reads as null here and is passed over.
        if (!next || !next->isVisible() || !next->isEnabled())
            continue;
        next->setFocus(Qt::OtherFocusReason);
        // Inner areas first, so each outer one scrolls to where the inner one left the control.
        for (QScrollArea *area = enclosingArea(next); area; area = enclosingArea(area))
            area->ensureWidgetVisible(next);
        if (auto *box = qobject_cast<DoubleSpinBox *>(next))
            box->moveCursorToEnd();
        return true;
    }
    return false;
}

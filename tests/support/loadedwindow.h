#pragma once

// The whole program's window brought up in the test process against a 16-in/16-out simulated
// amplifier, as start-up builds it, once the amplifier's record and model are in and the wire
// is idle.

#include "allchnparasetpanel.h"
#include "chnparasetpanel.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "simamp.h"
#include "sysmanager.h"
#include "wirewait.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QtTest>

namespace loadedwindow {

// The shown main window, or null when the load or the window never came.
inline MainWindow *start(QObject *parent, quint16 productId = 0x0103)
{
    sim::Control::reset();
    sim::Control::setPresent(productId);
    new SysManager(parent);
    if (!wirewait::until([] { return !sim::Control::received(sim::code::GetModel).empty(); })
        || !wirewait::until([] { return wirewait::ioIdle(); }) || !MainPanel::instance())
        return nullptr;
    MainWindow *win = MainPanel::instance()->mainWindow();
    return win && QTest::qWaitForWindowExposed(win) ? win : nullptr;
}

// The window at `ratio` times its design size, laid out at that ratio.
inline bool setRatio(MainWindow *win, double ratio)
{
    const QSize size(int(1244 * ratio), int(860 * ratio));
    win->resize(size);
    if (!QTest::qWaitFor([&] { return win->size() == size && SysManager::fontRatio == ratio; }))
        return false;
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return true;
}

inline AllChnParaSetPanel *channelPage()
{
    return qobject_cast<AllChnParaSetPanel *>(MainPanel::instance()->scrollArea()->widget());
}

// The widget in cell (line, column) of channel row `row`'s grid.
inline QWidget *rowCell(int row, int line, int column)
{
    const QList<ChnParaSetPanel *> rows = channelPage()->rows();
    if (row < 0 || row >= rows.size())
        return nullptr;
    auto *grid = qobject_cast<QGridLayout *>(rows.at(row)->layout());
    QLayoutItem *item = grid ? grid->itemAtPosition(line, column) : nullptr;
    return item ? item->widget() : nullptr;
}

// A control for a failure message: its class, the nearest object name and where it is.
inline QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(w->metaObject()->className());
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty()) {
            text += QLatin1Char(' ') + p->objectName();
            break;
        }
    }
    const QPoint at = w->mapTo(w->window(), QPoint());
    return text + QStringLiteral(" at %1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
}

} // namespace loadedwindow

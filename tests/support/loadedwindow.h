#pragma once

// The whole program's window brought up in the test process against a 16-in/16-out simulated
// amplifier, as start-up builds it, once the amplifier's record and model are in and the wire
// is idle.

#include "mainpanel.h"
#include "mainwindow.h"
#include "simamp.h"
#include "sysmanager.h"
#include "wirewait.h"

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

} // namespace loadedwindow

/*
 * Connects the window classes to SysManager by handing it callbacks, after installing
 * DialogInteraction.
 */
#include "startup.h"

#include "dialoginteraction.h"
#include "focusframe.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "newkeycontrol.h"
#include "sysmanager.h"

namespace Startup {

void install()
{
    DialogInteraction::install();

    // The callbacks capture nothing, so they may outlive this function.
    SysManager::WindowHooks hooks;
    hooks.showMainWindow = [] { MainPanel::showMainWindow(); };
    hooks.createKeyNavigator = [](SysManager *manager) {
        NewKeyControl::createInstance(manager);
        // Shows where the navigator and Tab put the focus.
        FocusFrame::install(manager);
    };
    hooks.raiseMainWindow = [] {
        // The panel and its window are looked up at each call, and either may be null; then
        // nothing happens.
        if (MainPanel *panel = MainPanel::instance()) {
            if (MainWindow *window = panel->mainWindow())
                window->show();
        }
    };
    SysManager::setWindowHooks(hooks);
}

} // namespace Startup

#include "shotregistry.h"

#include "menubarpanel.h"

#include <QMenu>
#include <QPalette>

namespace {
// The shared menus live for the whole program: opened where they are, grabbed, then hidden.
QWidget *opened(QMenu *menu)
{
    menu->setProperty("shotKeep", true);
    menu->popup(QPoint(0, 0));
    return menu;
}
} // namespace

DSP_SHOT(menubar, "menubarpanel", QSize(1244, 60), [] { return shots::onDark(new MenuBarPanel, QColor(43, 43, 43)); });
DSP_SHOT(savefilemenu, "menubar-savefile-menu", QSize(), [] { return opened(MenuBarPanel::saveFileMenu()); });
DSP_SHOT(settingsmenu, "menubar-settings-menu", QSize(), [] { return opened(MenuBarPanel::settingsMenu()); });

#include "shotregistry.h"

#include "menubarpanel.h"

#include <QMenu>
#include <QPalette>

namespace {
QWidget *onDark(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(43, 43, 43));
    w->setPalette(p);
    return w;
}

// The shared menus live for the whole program: opened where they are, grabbed, then hidden.
QWidget *opened(QMenu *menu)
{
    menu->setProperty("shotKeep", true);
    menu->popup(QPoint(0, 0));
    return menu;
}
} // namespace

DSP_SHOT(menubar, "menubarpanel", QSize(1244, 60), [] { return onDark(new MenuBarPanel); });
DSP_SHOT(savefilemenu, "menubar-savefile-menu", QSize(), [] { return opened(MenuBarPanel::saveFileMenu()); });
DSP_SHOT(settingsmenu, "menubar-settings-menu", QSize(), [] { return opened(MenuBarPanel::settingsMenu()); });

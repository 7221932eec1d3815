#pragma once

// Screenshots of single panels and controls, rendered offscreen against a loaded simulated
// amplifier by the `panelshots` program (scripts/screenshot.sh). Each area registers its own
// widgets in a file of its own:
//
//   DSP_SHOT(eqconfig, "eqconfigwidget", QSize(60, 200), [] { return new EqConfigWidget; });
//
// The factory runs after the program is up and the amplifier's record is loaded; the widget is
// resized to the design size times the window ratios (an empty size keeps the widget's own),
// shown, grabbed and deleted; a widget with the property "shotKeep" set (a window the program
// builds once and keeps) is hidden instead.

#include "sysmanager.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace shots {

struct Shot {
    QString name;
    QSize designSize;
    std::function<QWidget *()> make;
};

std::vector<Shot> &registry();

// The dark background the panels sit on in the main window (default: the panels' grey).
inline QWidget *onDark(QWidget *w, const QColor &colour = QColor(45, 45, 45))
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    return w;
}

// A dark row to line several controls up in one shot.
inline QWidget *strip()
{
    auto *host = onDark(new QWidget);
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(SysManager::sx(6), SysManager::sy(6), SysManager::sx(6), SysManager::sy(6));
    row->setSpacing(SysManager::sx(6));
    return host;
}

// Adds `w` to a strip at its design size times the window ratios.
inline void place(QWidget *host, QWidget *w, QSize design)
{
    w->setFixedSize(SysManager::sx(design.width()), SysManager::sy(design.height()));
    host->layout()->addWidget(w);
}

// The base font at a design pixel size times the font ratio.
inline QFont scaledFont(int pixels)
{
    QFont f = SysManager::appFont;
    f.setPixelSize(SysManager::sf(pixels));
    return f;
}

struct Register {
    Register(const QString &name, QSize designSize, std::function<QWidget *()> make)
    {
        registry().push_back({name, designSize, std::move(make)});
    }
};

} // namespace shots

#define DSP_SHOT(id, name, size, ...) static shots::Register dspShot_##id(name, size, __VA_ARGS__)

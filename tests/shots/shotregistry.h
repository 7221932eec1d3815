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

struct Register {
    Register(const QString &name, QSize designSize, std::function<QWidget *()> make)
    {
        registry().push_back({name, designSize, std::move(make)});
    }
};

} // namespace shots

#define DSP_SHOT(id, name, size, ...) static shots::Register dspShot_##id(name, size, __VA_ARGS__)

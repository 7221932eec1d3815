// The scene panels and the speaker-location views on their own, at the sizes the main panel
// gives them.
#include "shotregistry.h"

#include "lineeditscenepanel.h"
#include "scenepanel.h"
#include "spakerlocatepanel.h"

#include "datamanager.h"

#include <QPalette>
#include <QTimer>

namespace {

// The main window's background, which the panels draw over.
QWidget *onMainBackground(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(43, 43, 43));
    w->setPalette(p);
    return w;
}

// A typical layout of speaker types while a location view is on show; the amplifier's own
// types come back when the last one has gone, so later shots see the record as loaded.
QWidget *withSpeakerLayout(QWidget *w)
{
    static const int types[] = {3, 4, 5, 6, 7, 8, 9, 10, 17, 18, 19, 21};
    static int live = 0;
    static QVector<int> saved;
    DataManager *model = DataManager::instance();
    if (live++ == 0) {
        saved.clear();
        for (int i = 0; i < 12; ++i)
            saved << model->speakerType(i);
    }
    for (int i = 0; i < 12; ++i)
        model->setSpeakerTypeOnly(i, types[i]);
    // Restored once the view is wholly gone: while it is being destroyed it still listens.
    QObject::connect(w, &QObject::destroyed, model, [model] {
        QTimer::singleShot(0, model, [model] {
            if (--live > 0)
                return;
            for (int i = 0; i < saved.size(); ++i)
                model->setSpeakerTypeOnly(i, saved.at(i));
        });
    });
    return w;
}

} // namespace

DSP_SHOT(lineeditscenepanel, "lineeditscenepanel", QSize(369, 117), [] { return onMainBackground(new LineEditScenePanel); });
DSP_SHOT(scenepanel, "scenepanel", QSize(507, 124), [] { return onMainBackground(new ScenePanel); });
DSP_SHOT(spakerlocatepanel, "spakerlocatepanel", QSize(180, 170), [] { return withSpeakerLayout(onMainBackground(new SpakerLocatePanel)); });
DSP_SHOT(speakerlocator, "speakerlocator", QSize(), [] { return withSpeakerLayout(onMainBackground(new SpeakerLocator)); });

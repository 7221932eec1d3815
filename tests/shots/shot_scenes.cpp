// The scene picker and the scene-file picker, each in its dialog frame as the scene commands
// show them.
#include "shotregistry.h"

#include "dialog.h"
#include "scenefileselctor.h"
#include "sceneselector.h"

#include <QLineEdit>

namespace {

Dialog *framed(DialogContent *body, const QString &title)
{
    auto *dialog = new Dialog(body, title, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::NonModal);
    return dialog;
}

} // namespace

DSP_SHOT(sceneselector, "sceneselector", QSize(), [] {
    return framed(new SceneSelector(true, nullptr), QObject::tr("Import to scene ..."));
});

DSP_SHOT(scenefileselctor_all, "scenefileselctor-all", QSize(), [] {
    auto *picker = new SceneFileSelctor(-1, nullptr);
    // Two rows as a multiple selection leaves them.
    const auto edits = picker->findChildren<QLineEdit *>();
    edits.at(0)->setText(QStringLiteral("/home/user/scenes/scene-1.dspcfg3"));
    edits.at(2)->setText(QStringLiteral("/home/user/scenes/scene-3.dspcfg3"));
    return framed(picker, QObject::tr("Select scene files ..."));
});

DSP_SHOT(scenefileselctor_one, "scenefileselctor-one", QSize(), [] {
    return framed(new SceneFileSelctor(4, nullptr), QObject::tr("Select scene file ..."));
});

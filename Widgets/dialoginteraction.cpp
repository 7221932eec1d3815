/*
 * Carries out the program's message, question and picking requests with modal dialogs and the
 * shared message box. install() registers a single object, and callers then reach it through the
 * UserInteraction interface. Messages and questions are forwarded as they are. The file functions
 * return the chosen path, and the two scene pickers run a selector inside a Dialog and read the
 * choice from the selector once exec() has returned.
 */
#include "dialoginteraction.h"

#include "dialog.h"
#include "msgbox.h"
#include "optiondialog.h"
#include "scenefileselctor.h"
#include "sceneselector.h"

#include <QFileDialog>

void DialogInteraction::install()
{
    // A function-local static is built on the first call and lives to process end, so the pointer
    // handed over below stays valid.
    static DialogInteraction instance;
    UserInteraction::install(&instance);
}

void DialogInteraction::showMessage(const QString &text, const QString &title, bool withButton)
{
    MsgBox::showMessage(text, title, withButton);
}

void DialogInteraction::closeMessage() { MsgBox::closeMessage(); }

void DialogInteraction::closeMessageLater(int msec) { MsgBox::closeMessageLater(msec); }

int DialogInteraction::execMessage(const QString &text) { return MsgBox::execMessage(text); }

bool DialogInteraction::isMessageWindow(const QWidget *window) const
{
    // The null test matters: without it a null window would count as the message window whenever
    // messageDialog() is null too.
    return window && window == MsgBox::messageDialog();
}

bool DialogInteraction::ask(const QString &question) { return OptionDialog::ask(question); }

QString DialogInteraction::openFileName(const QString &caption, const QString &filter)
{
    // An empty string comes back when the user cancels, so callers must test for it before using
    // the path.
    return QFileDialog::getOpenFileName(nullptr, caption, QString(), filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString DialogInteraction::saveFileName(const QString &caption, const QString &filter)
{
    return QFileDialog::getSaveFileName(nullptr, caption, QString(), filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString DialogInteraction::folder(const QString &caption)
{
    return QFileDialog::getExistingDirectory(nullptr, caption, QString(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

// The pickers' frames finish with 0 when the user accepted.
int DialogInteraction::pickScene(bool allScenes, const QString &title)
{
    auto *selector = new SceneSelector(allScenes, nullptr);
    Dialog dialog(selector, title, nullptr);
    // The dialog lives on the stack and its selector is read after it closes, so closing must not
    // delete it.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    // Cancelling gives -1, which callers must tell apart from a scene number.
    if (dialog.exec() != 0)
        return -1;
    return selector->selectedScene();
}

QList<QPair<int, QByteArray>> DialogInteraction::pickSceneFiles(int scene, const QString &title)
{
    auto *picker = new SceneFileSelctor(scene, nullptr);
    Dialog dialog(picker, title, nullptr);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    // Cancelling gives an empty list.
    if (dialog.exec() != 0)
        return {};
    return picker->selectedScenes();
}

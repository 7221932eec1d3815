#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QWidget;

// How the device layer and the model reach the user: the shared message box, questions and the
// file, folder and scene pickers. The widgets layer implements it with its dialogs and the
// program installs that at start-up; until something is installed every call is silent, a
// question answers no and a picker comes back empty.
class UserInteraction
{
public:
    virtual ~UserInteraction() = default;

    // The shared box: shows `text` (or replaces the text shown) and returns at once. Without a
    // button the box refuses every close until a later message shows one.
    virtual void showMessage(const QString &text, const QString &title, bool withButton) = 0;
    virtual void closeMessage() = 0;
    // Closes the shared box after `msec` (under the time scale) unless a message comes first.
    virtual void closeMessageLater(int msec) = 0;
    // A modal message outside the shared box; returns the dialog's result.
    virtual int execMessage(const QString &text) = 0;
    // Whether `window` is the shared box's own window (which is not waiting for an answer).
    virtual bool isMessageWindow(const QWidget *window) const = 0;

    // Asks modally; true only when the user chose OK.
    virtual bool ask(const QString &question) = 0;

    // Pickers; an empty answer when the user cancelled.
    virtual QString openFileName(const QString &caption, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &filter) = 0;
    virtual QString folder(const QString &caption) = 0;
    // A scene slot (all ten when `allScenes`, else the stored ones); -1 when cancelled.
    virtual int pickScene(bool allScenes, const QString &title) = 0;
    // Scene files with the slot each goes to: for slot `scene` alone, or for every slot when -1.
    virtual QList<QPair<int, QByteArray>> pickSceneFiles(int scene, const QString &title) = 0;

    // Makes `ui` the one in use (null: the silent one again). The caller keeps ownership.
    static void install(UserInteraction *ui);
    // The one installed, never null.
    static UserInteraction &current();
};

// Short for UserInteraction::current().
inline UserInteraction &userInteraction() { return UserInteraction::current(); }

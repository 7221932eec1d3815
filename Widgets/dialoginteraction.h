#pragma once

#include "userinteraction.h"

// The user interaction of the device layer and the model, carried out by the shared message box,
// the question dialog, Qt's own (non-native) file dialogs and the scene pickers.
class DialogInteraction final : public UserInteraction
{
public:
    // Installs the one instance, kept to process end; calling it again does nothing more.
    static void install();

    void showMessage(const QString &text, const QString &title, bool withButton) override;
    void closeMessage() override;
    void closeMessageLater(int msec) override;
    int execMessage(const QString &text) override;
    bool isMessageWindow(const QWidget *window) const override;
    bool ask(const QString &question) override;
    QString openFileName(const QString &caption, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &filter) override;
    QString folder(const QString &caption) override;
    int pickScene(bool allScenes, const QString &title) override;
    QList<QPair<int, QByteArray>> pickSceneFiles(int scene, const QString &title) override;
};

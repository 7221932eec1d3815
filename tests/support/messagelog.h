#pragma once

// Every text the program gives the shared message box, in order. It stands in front of the
// installed interaction and passes everything on, so a text shown and replaced at once is
// still seen however busy the machine is (looking at the box on a timer can miss it).

#include "userinteraction.h"

#include <QStringList>

class MessageLog final : public UserInteraction
{
public:
    MessageLog()
        : m_next(&UserInteraction::current())
    {
        UserInteraction::install(this);
    }
    ~MessageLog() override { UserInteraction::install(m_next); }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    // The last text shown; empty when nothing was.
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }

    void showMessage(const QString &text, const QString &title, bool withButton) override
    {
        if (!text.isEmpty() && (texts.isEmpty() || texts.last() != text))
            texts << text;
        m_next->showMessage(text, title, withButton);
    }
    void closeMessage() override { m_next->closeMessage(); }
    void closeMessageLater(int msec) override { m_next->closeMessageLater(msec); }
    int execMessage(const QString &text) override { return m_next->execMessage(text); }
    bool isMessageWindow(const QWidget *window) const override { return m_next->isMessageWindow(window); }
    bool ask(const QString &question) override { return m_next->ask(question); }
    QString openFileName(const QString &caption, const QString &filter) override
    {
        return m_next->openFileName(caption, filter);
    }
    QString saveFileName(const QString &caption, const QString &filter) override
    {
        return m_next->saveFileName(caption, filter);
    }
    QString folder(const QString &caption) override { return m_next->folder(caption); }
    int pickScene(bool allScenes, const QString &title) override { return m_next->pickScene(allScenes, title); }
    QList<QPair<int, QByteArray>> pickSceneFiles(int scene, const QString &title) override
    {
        return m_next->pickSceneFiles(scene, title);
    }

    QStringList texts;

private:
    UserInteraction *m_next; // the interaction that was installed before, back when this goes
};

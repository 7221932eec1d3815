/*
 * Routes user interaction through one replaceable object: current() returns whatever install()
 * last set, or a built-in silent object that answers at once, so callers need no null check.
 */
#include "userinteraction.h"

namespace {

// Answers for a process that shows nothing (no widgets layer installed).
class SilentInteraction final : public UserInteraction
{
public:
    void showMessage(const QString &, const QString &, bool) override {}
    void closeMessage() override {}
    void closeMessageLater(int) override {}
    // 0 is also what a rejected QDialog returns.
    int execMessage(const QString &) override { return 0; }
    bool isMessageWindow(const QWidget *) const override { return false; }
    bool ask(const QString &) override { return false; }
    QString openFileName(const QString &, const QString &) override { return QString(); }
    QString saveFileName(const QString &, const QString &) override { return QString(); }
    QString folder(const QString &) override { return QString(); }
    int pickScene(bool, const QString &) override { return -1; }
    QList<QPair<int, QByteArray>> pickSceneFiles(int, const QString &) override { return {}; }
};

SilentInteraction g_silent;
UserInteraction *g_installed = nullptr;

} // namespace

// Only the pointer is stored, so install null or another object before destroying `ui`.
void UserInteraction::install(UserInteraction *ui) { g_installed = ui; }

// Looked up on every call; a reference kept across install() still points to the earlier object.
UserInteraction &UserInteraction::current() { return g_installed ? *g_installed : g_silent; }

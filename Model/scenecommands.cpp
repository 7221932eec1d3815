/*
 * Holds the rules for the scene slots and runs the save and delete commands with their messages.
 * The rule functions work only on the presence flags and indexes passed in; saveScene and
 * deleteScene go through the data model and report the outcome both on screen and as the return
 * value. Scene numbers are zero-based and shown one higher.
 */
#include "scenecommands.h"

#include "configmanger.h"
#include "datamanager.h"
#include "dspdevice.h"
#include "dspfacts.h"
#include "qeventwaiter.h"
#include "userinteraction.h"

#include <QCoreApplication>

namespace scenecommands {

namespace {

constexpr int kPid0101 = DspFacts::kProductId0101;
constexpr int kPid0102 = DspFacts::kProductId0102;
constexpr int kPid0103 = DspFacts::kProductId0103;
constexpr int kSaveStepMs = 20;
constexpr int kSaveCloseMs = 1000;
constexpr int kDeleteWaitMs = 20;

QString text(const char *context, const char *source)
{
    // The source text is the lookup key within its context, so editing a literal loses its
    // translation until the catalogues follow.
    return QCoreApplication::translate(context, source);
}

void show(const QString &message)
{
    userInteraction().showMessage(message, QString(), true);
}

} // namespace

bool flagAt(const QVector<bool> &flags, int index)
{
    return index >= 0 && index < kSceneSlots && index < flags.size() && flags.at(index);
}

int presentCount(const QVector<bool> &flags)
{
    int count = 0;
    for (int i = 0; i < kSceneSlots; ++i) {
        if (flagAt(flags, i))
            ++count;
    }
    return count;
}

bool isWhiteText(const QVector<bool> &flags, int index)
{
    // With no scene present at all, slot 0 still shows as white.
    return flagAt(flags, index) || (presentCount(flags) == 0 && index == 0);
}

Frame frameOf(int index, int selected, int defaultScene)
{
    if (index == selected)
        return Frame::Checked;
    if (index == defaultScene)
        return Frame::Default;
    return Frame::Off;
}

Commands commandsFor(int selected, const QVector<bool> &flags)
{
    Commands c;
    if (selected < 0 || selected >= kSceneSlots)
        return c;
    if (selected == 0) {
        c.read = true;
        return c;
    }
    c.read = flagAt(flags, selected);
    // The last scene present cannot be removed: with only slot 1 flagged it can be read but not
    // deleted, with slots 1 and 2 flagged either can go.
    c.remove = c.read && presentCount(flags) >= 2;
    return c;
}

int enabledSlots(int sceneCount)
{
    return qBound(0, sceneCount, kSceneSlots);
}

bool saveScene(int scene, const char *context)
{
    if (ConfigManger::refuseUnloadedRecord())
        return false;
    DataManager *model = DataManager::instance();
    const DSPDevice *dev = DSPDevice::currentDevice();
    const int pid = dev ? dev->productId() : 0;
    bool saved = false;
    if (model && (pid == kPid0101 || pid == kPid0103)) {
        if (model->saveScene(scene)) {
            // The model has already reported success here; the percentages are paced by
            // kSaveStepMs and do not measure the write.
            for (int percent = 1; percent <= 100; ++percent) {
                show(text(context, "Saving ... %1%").arg(percent));
                QEventWaiter wait(kSaveStepMs);
            }
            userInteraction().closeMessageLater(kSaveCloseMs);
            return true;
        }
    } else if (model && pid == kPid0102) {
        // The device shows its own progress for the record it writes.
        saved = model->saveScene(scene) && model->saveCurrentToScene(scene);
    }
    // A failed save, or none possible (no device open), must not look like one that worked.
    if (!saved)
        show(text(context, "Failed to save current configuration !"));
    return saved;
}

bool deleteScene(int scene, const char *context)
{
    DataManager *model = DataManager::instance();
    show(text(context, "Delete sence %1 ...").arg(scene + 1));
    QEventWaiter wait(kDeleteWaitMs);
    const bool ok = model && model->deleteScene(scene);
    show(text(context, ok ? "Delete sence %1 successfully !" : "Delete sence %1 failed !").arg(scene + 1));
    return ok;
}

void showReadFailed(int scene, const char *context)
{
    show(text(context, "Failed to read scene %1 !").arg(scene + 1));
}

} // namespace scenecommands

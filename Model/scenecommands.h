#pragma once

#include <QString>
#include <QVector>

// What the scene panels share: the rules that turn the amplifier's scene state into the look of
// the scene fields and the enabled commands, and the WRITE and DELETE flows with their messages.
// The state comes from the amplifier, so every index and flag is bounded by the ten slots the
// panels have, whatever the amplifier reports.
namespace scenecommands {

constexpr int kSceneSlots = 10;

// Flag i, false outside the ten slots and past the end of `flags`.
bool flagAt(const QVector<bool> &flags, int index);
// Stored scenes among the ten slots.
int presentCount(const QVector<bool> &flags);
// White text for a stored scene, and for scene 1 while nothing is stored at all; grey otherwise.
bool isWhiteText(const QVector<bool> &flags, int index);

enum class Frame { Off, Default, Checked };
// The selected scene's frame wins over the default scene's.
Frame frameOf(int index, int selected, int defaultScene);

struct Commands {
    bool read = false;
    bool remove = false;
};
// Scene 1 can always be read and never deleted; another scene is read only when stored and
// deleted only when stored and not the last one stored.
Commands commandsFor(int selected, const QVector<bool> &flags);

// Name fields (or scene buttons) to enable for a device offering `sceneCount` scenes.
int enabledSlots(int sceneCount);

// WRITE: stores the live settings into scene `scene` by the current device's product id and
// reports the result in the shared message box (texts translated in `context`). False when
// nothing was stored.
bool saveScene(int scene, const char *context);
// DELETE with its progress and result messages.
bool deleteScene(int scene, const char *context);
// The message of a READ that could not recall its scene.
void showReadFailed(int scene, const char *context);

} // namespace scenecommands

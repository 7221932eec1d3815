/*
 * Popup menu that offers speaker types for one output channel and writes the chosen one to the
 * data model. initMenu() builds one action per table entry and keeps a map from action to type
 * number, which is used both to set the check mark and to find the type when an action fires. The
 * check mark reflects the channel's type at the time the menu was built.
 */
#include "chntypecfgmenu.h"

#include "datamanager.h"
#include "outputchannel.h"
#include "sysmanager.h"

namespace {
constexpr int kFontPixels = 12;

// The type number is stored beside the text because menu position and type differ: the tenth
// entry, "CENTER FULL", is type 19.
struct TypeEntry {
    const char *text;
    int type;
};

// Menu order; types 23 to 26 have no entry.
const TypeEntry kTypes[] = {
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "NULL"), 0},         {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "FL FULL"), 1},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "FR FULL"), 2},      {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "FL TW"), 3},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "FR TW"), 4},        {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "FL MR"), 5},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "FR MR"), 6},        {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "FL WF"), 7},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "FR WF"), 8},        {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "CENTER FULL"), 19},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "CENTER TW"), 20},   {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "CENTER MR"), 21},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "CENTER WF"), 22},   {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "RL TW"), 11},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "RR TW"), 12},       {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "RL MR"), 13},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "RR MR"), 14},       {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "RL FULL"), 9},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "RR FULL"), 10},     {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "RL WF"), 15},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "RR WF"), 16},       {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "SUB1"), 17},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "SUB2"), 18},        {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "SUB3"), 27},
    {QT_TRANSLATE_NOOP("ChnTypeCfgMenu", "SUB4"), 28},
};
} // namespace

ChnTypeCfgMenu::ChnTypeCfgMenu(OutputChannel *chn, QWidget *parent)
    : QMenu(parent)
    , m_channel(chn)
{
    // Closing deletes the menu, so it must be created with new and not be touched after it closes.
    setAttribute(Qt::WA_DeleteOnClose, true);
    QFont menuFont = SysManager::appFont;
    menuFont.setPixelSize(SysManager::sf(kFontPixels));
    setFont(menuFont);
    initMenu();
}

void ChnTypeCfgMenu::initMenu()
{
    // clear() deletes the menu's own actions, so the map holding pointers to them has to be
    // emptied with it.
    clear();
    m_actionTypes.clear();
    for (const TypeEntry &entry : kTypes) {
        QAction *action = addAction(tr(entry.text));
        connect(action, &QAction::triggered, this, &ChnTypeCfgMenu::doActionTriggered);
        m_actionTypes.insert(action, entry.type);
    }
    // -1 matches no entry, so without a channel nothing is checked; a type missing from the table
    // leaves the menu unchecked too.
    const int current = m_channel ? m_channel->speakerType() : -1;
    for (auto it = m_actionTypes.cbegin(); it != m_actionTypes.cend(); ++it) {
        it.key()->setCheckable(true);
        it.key()->setChecked(it.value() == current);
    }
}

void ChnTypeCfgMenu::doActionTriggered()
{
    DataManager *model = DataManager::instance();
    if (!m_channel || !model)
        return;
    // All actions share this slot, so the sender tells which was chosen. A sender not in the map
    // yields 0, the "NULL" type.
    const int type = m_actionTypes.value(qobject_cast<QAction *>(sender()), 0);
    model->setSpeakerType(m_channel->id(), type, 0);
}

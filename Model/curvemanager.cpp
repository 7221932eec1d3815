#include "curvemanager.h"

#include "configmanger.h"

#include <QMetaType>

CurveManager *CurveManager::instance()
{
    // Never deleted: the graph and the panels may still ask during shutdown.
    static CurveManager *manager = new CurveManager;
    return manager;
}

CurveManager::CurveManager()
{
    qRegisterMetaType<QList<bool>>("QList<bool>");
    if (const ConfigManger *config = ConfigManger::instance())
        m_visible = config->curvesVisable();
    normalise();
}

// Always one flag per channel, whatever a caller or the settings gave, so a channel index
// 0..15 never falls outside the list.
void CurveManager::normalise()
{
    while (m_visible.size() < kChannelCount)
        m_visible << false;
    while (m_visible.size() > kChannelCount)
        m_visible.removeLast();
}

void CurveManager::save()
{
    if (ConfigManger *config = ConfigManger::instance())
        config->setCurvesVisable(m_visible);
}

void CurveManager::setCurveVisable(int index, bool visible)
{
    if (index < 0 || index >= kChannelCount)
        return;
    m_visible[index] = visible;
    emit curvesVisableChanged(m_visible);
    save();
}

void CurveManager::setCurvesVisable(const QList<bool> &visible)
{
    m_visible = visible;
    normalise();
    emit curvesVisableChanged(m_visible);
    save();
}

void CurveManager::setFocusId(int id)
{
    if (id == m_focusId)
        return;
    m_focusId = id;
    emit focusIdChanged(id);
}

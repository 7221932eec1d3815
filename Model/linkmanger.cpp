/*
 * Keeps one group number per channel in m_links, loaded from the settings at construction and
 * written back whole on every accepted setLink; the group queries scan that list and look the
 * channel objects up in the data model.
 */
#include "linkmanger.h"

#include "configmanger.h"
#include "datamanager.h"

LinkManger::LinkManger(QObject *parent)
    : QObject(parent)
    , m_links(kChannelCount, -1)
{
    if (const ConfigManger *config = ConfigManger::instance()) {
        const QVector<int> stored = config->chLinks();
        // A shorter stored list leaves the remaining channels at -1 and a longer one is cut, so
        // m_links keeps kChannelCount entries.
        for (int i = 0; i < kChannelCount && i < stored.size(); ++i)
            m_links[i] = stored.at(i);
    }
}

void LinkManger::setLink(int chn, int group)
{
    if (chn < 0 || chn >= kChannelCount)
        return;
    m_links[chn] = group;
    if (ConfigManger *config = ConfigManger::instance())
        config->setChLinks(m_links);
}

QList<int> LinkManger::groupChnIds(int group) const
{
    QList<int> ids;
    for (int i = 0; i < m_links.size(); ++i) {
        if (m_links.at(i) == group)
            ids << i;
    }
    return ids;
}

QList<OutputChannel *> LinkManger::groupChns(int group) const
{
    QList<OutputChannel *> channels;
    const DataManager *model = DataManager::instance();
    if (!model)
        return channels;
    for (int id : groupChnIds(group)) {
        if (OutputChannel *chn = model->channel(id))
            channels << chn;
    }
    return channels;
}

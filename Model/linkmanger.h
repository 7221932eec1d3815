#pragma once

#include "dspfacts.h"

#include <QList>
#include <QObject>
#include <QVector>

class OutputChannel;

// The channel link groups: a delay change of a grouped channel is carried to the other members
// of its group (by the channel page). Stored in the settings. Not a singleton: the channel page
// holds one.
class LinkManger : public QObject
{
    Q_OBJECT
public:
    static constexpr int kChannelCount = DspFacts::kChannelCount;

    explicit LinkManger(QObject *parent = nullptr);

    // Group of a channel, -1 for none; saves all 16.
    void setLink(int chn, int group);
    // The channels whose group equals `group`, in index order (-1: those in no group).
    QList<int> groupChnIds(int group) const;
    QList<OutputChannel *> groupChns(int group) const;

private:
    QVector<int> m_links;
};

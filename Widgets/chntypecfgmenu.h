#pragma once

#include <QMap>
#include <QMenu>

class OutputChannel;
class QAction;

// Speaker-type menu of one channel: the channel's type is checked; choosing another sets it,
// with its default crossovers, in the data model.
class ChnTypeCfgMenu : public QMenu
{
    Q_OBJECT
public:
    ChnTypeCfgMenu(OutputChannel *chn, QWidget *parent = nullptr);

    void initMenu();

    OutputChannel *channel() const { return m_channel; }
    // The speaker type each action stands for.
    const QMap<QAction *, int> &actionTypes() const { return m_actionTypes; }

signals:
    void optionChanged(int);

private slots:
    void doActionTriggered();

private:
    OutputChannel *m_channel;
    QMap<QAction *, int> m_actionTypes;
};

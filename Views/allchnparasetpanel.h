#pragma once

#include <QList>
#include <QWidget>

class ChnParaSetPanel;
class ChnParaSetTitle;
class LinkManger;
namespace Ui {
class AllChnParaSetPanel;
}

// The channel-parameter page: a header over eight channel-pair rows, as many shown as the
// amplifier has channel pairs. It keeps the link-group store equal to what the rows show and
// carries one channel's delay change to the other members of its group, on any row.
class AllChnParaSetPanel : public QWidget
{
    Q_OBJECT
public:
    explicit AllChnParaSetPanel(QWidget *parent = nullptr);
    ~AllChnParaSetPanel() override;

    void resizeContents();

    ChnParaSetTitle *title() const;
    QList<ChnParaSetPanel *> rows() const { return m_rows; }
    LinkManger *linkManger() const { return m_links; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void doPilotChanged(int chnId, int idx);
    void doDelayChanged(int chnId, int feature, float delay);
    void doDevChanged();
    void doDspInfoChanged();

private:
    Ui::AllChnParaSetPanel *ui;
    LinkManger *m_links;
    QList<ChnParaSetPanel *> m_rows;
};

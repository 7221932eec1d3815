#pragma once

#include <QButtonGroup>
#include <QWidget>

class QAbstractButton;
class PilotButton;
namespace Ui {
class LinkSettingPanel;
}

// The delay link-group selector of one output channel: three coloured buttons, at most one
// checked; the checked button's colour index is the channel's group, none checked is -1.
class LinkSettingPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LinkSettingPanel(QWidget *parent = nullptr);
    ~LinkSettingPanel() override;

    // Ignored unless 0 <= id < the device's output count.
    void setChnId(int id);
    int chnId() const { return m_chnId; }
    // Shows a stored group by clicking its button; -1 or an unknown group does nothing.
    void setLinkGroup(int idx);
    // -1 when no button is checked.
    int checkedId() const;
    // Colour index of the checked button; -1 when none is checked.
    int linkGroup() const;

signals:
    void pilotChanged(int chnId, int idx);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void doPilotChanged(int chnId, int idx);
    void doBtnGroupClicked(QAbstractButton *button);

private:
    void resizeContents();
    QList<PilotButton *> buttons() const;

    Ui::LinkSettingPanel *ui;
    QButtonGroup m_group;
    int m_chnId = -1;
};

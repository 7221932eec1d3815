#pragma once

#include <QRect>
#include <QWidget>

class OutputChannel;
class QToolButton;

// Channel select button: "CHn" over a mute toggle. A press selects the channel; the toggle
// switches the channel's sound on and off. Every button repaints when the selection changes.
class ChSelButton : public QWidget
{
    Q_OBJECT
public:
    explicit ChSelButton(QWidget *parent = nullptr);
    ~ChSelButton() override;

    void setChnId(int chnId);
    int chnId() const { return m_chnId; }
    // The label is always "CHn"; forms that set a text change nothing.
    void setText(const QString &text);
    // Shows the channel's sound-on flag; writes nothing.
    void setEnableState(bool enabled);
    bool enableState() const;

    // Repaints every channel select button of the process.
    static void updateAll();
    static const QList<ChSelButton *> &allButtons();

    QToolButton *muteButton() const { return muteBtn; }
    QRect labelRect() const { return textRect; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void doMuteBtnClicked(bool checked);
    void doSelectedChanged(OutputChannel *chn);

private:
    void layoutChildren();
    void showMuteIcon(bool soundOn);
    bool hasChannel() const;

    int m_chnId = -1;
    QToolButton *muteBtn = nullptr;
    QRect textRect;
};

// The label colour: selected wins over the sound-on state.
QColor chSelLabelColor(bool selected, bool soundOn);

#pragma once

#include <QPushButton>

// Phase button of a channel: "0°" or "180°" beside its phase picture; a click sets the
// channel's phase in the data model.
class ChnPhaseBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit ChnPhaseBtn(QWidget *parent = nullptr);

    void setChnId(int chnId) { m_chnId = chnId; }
    int chnId() const { return m_chnId; }

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void doBtnClicked(bool checked);

private:
    int m_chnId = -1;
};

// Where the phase text and picture go in a button of `size`.
QRect phaseTextRect(const QSize &size);
QRect phaseImageRect(const QSize &size);

#pragma once

#include <QColor>
#include <QPushButton>
#include <QVector>

// Round colour button of the channel link groups: a circle outline, filled in its group's
// colour while checked or disabled.
class PilotButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PilotButton(QWidget *parent = nullptr);

    // The group colours, indexed by colour index; built with the first button.
    static const QVector<QColor> &colors();

    void setColorIndex(int index);
    int colorIndex() const { return m_colorIndex; }
    // Circle diameter as a share of the button's width, 0..1.
    void setDiameterRatio(float ratio);
    float diameterRatio() const { return m_diameterRatio; }
    void setChnId(int chnId);
    int chnId() const { return m_chnId; }

public slots:
    void update();

signals:
    // idx is the colour index when the button ends up checked, -1 when it does not.
    void pilotChanged(int chnId, int idx);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void doBtnClicked();

private:
    int m_colorIndex = 0;
    int m_chnId = -1;
    float m_diameterRatio = 0.5f;
};

// The circle's bounding square for a button of `size` and a diameter ratio, in pixels.
QRect pilotCircleRect(const QSize &size, float diameterRatio);

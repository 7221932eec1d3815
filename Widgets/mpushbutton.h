#pragma once

#include <QPushButton>

// Rounded ON/OFF button of the mixer cells: outlined, filled green while checked.
class MPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MPushButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

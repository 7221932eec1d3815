#pragma once

#include <QWidget>

namespace Ui {
class EqConfigReference;
}

// Row labels to the left of the band editors: ENABLE, TYPE, FREQ, GAIN, Q.
class EqConfigReference : public QWidget
{
    Q_OBJECT
public:
    explicit EqConfigReference(QWidget *parent = nullptr);
    ~EqConfigReference() override;

    void resizeContents();
    void applyFont(const QFont &font);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Ui::EqConfigReference *ui;
};

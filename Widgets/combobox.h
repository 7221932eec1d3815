#pragma once

#include "lineedit.h"

#include <QComboBox>

// Combo box whose list opens on a click anywhere on it, including its centred text, which
// cannot be typed over.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);

    void setChnId(int id) { m_chnId = id; }
    int chnId() const { return m_chnId; }

    // The font on the box, its text and its list.
    void applyFont(const QFont &font);

    // The list is at least as wide as its longest item, however narrow the closed box is.
    void showPopup() override;

protected:
    void wheelEvent(QWheelEvent *event) override;

private slots:
    void lineEditReleased();

private:
    int m_chnId = -1;
};

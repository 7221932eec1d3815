#include "combobox.h"

#include "wheelguard.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QWheelEvent>

ComboBox::ComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // A styled delegate lets the style sheet's item-view rules reach the list.
    setItemDelegate(new QStyledItemDelegate(this));
    // Editable only so that the text can be centred; the text itself is read-only.
    auto *edit = new LineEdit(this);
    edit->setAlignment(Qt::AlignCenter);
    edit->setReadOnly(true);
    setLineEdit(edit);
    connect(edit, &LineEdit::released, this, &ComboBox::lineEditReleased);
    WheelGuard::install(this);
}

void ComboBox::wheelEvent(QWheelEvent *event)
{
    if (WheelGuard::accept(this, event))
        QComboBox::wheelEvent(event);
}

void ComboBox::applyFont(const QFont &font)
{
    view()->setFont(font);
    lineEdit()->setFont(font);
    setFont(font);
}

void ComboBox::lineEditReleased()
{
    showPopup();
}

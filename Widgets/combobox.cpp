#include "combobox.h"

#include "wheelguard.h"

#include <QAbstractItemView>
#include <QScrollBar>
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

void ComboBox::showPopup()
{
    QAbstractItemView *list = view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    // A list shown as a popup scrolls by arrows at its ends instead of a bar.
    if (count() > maxVisibleItems() && list->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(width);
    QComboBox::showPopup();
}

void ComboBox::lineEditReleased()
{
    showPopup();
}

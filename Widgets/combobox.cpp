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
    // The list was made by the delegate's setting, while the box was not yet editable: the
    // style then took it for a pop-up that scrolls by arrows at its ends and turned its bar off.
    // An editable box's list opens below it with at most maxVisibleItems rows and no arrows, so
    // without the bar nothing would show that it scrolls.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        width += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(width);
    QComboBox::showPopup();
}

void ComboBox::lineEditReleased()
{
    showPopup();
}

#include "lineedit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// QLineEdit's own gap between its contents rectangle and the text.
constexpr int kTextHMargin = 2;
constexpr int kTextVMargin = 1;
} // namespace

LineEdit::LineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void LineEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    emit clicked();
}

void LineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    emit released();
}

void LineEdit::paintEvent(QPaintEvent *event)
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect textRect = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    textRect = textRect.marginsRemoved(textMargins())
                   .adjusted(kTextHMargin, kTextVMargin, -kTextHMargin, -kTextVMargin);
    const QFontMetrics metrics(font());
    // A text that cannot be typed over scrolls to its end when it does not fit, hiding its
    // start; show the start instead and elide the end.
    if (!isReadOnly() || metrics.horizontalAdvance(text()) <= textRect.width()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideRight, textRect.width()));
}

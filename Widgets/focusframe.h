#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

class FocusRing;

// Shows where the keyboard focus is while the user works with the keys: a white ring between
// two thin rings of the window's background grey, drawn around the focused control, outside its
// rectangle. The grey keeps the white apart from the control's own white border and from
// anything light beside it, so it reads on every background. Style-sheet pixels do not follow
// the window's size; the ring is drawn in code, as wide as the font ratio makes it.
//
// Like a browser's focus-visible: a key press shows it, a mouse press hides it until the next
// key (the pointer already shows where the user acts). While a pop-up is open (a list, a menu)
// its own current item shows where the keys act, and no ring is drawn.
class FocusFrame : public QObject
{
    Q_OBJECT
public:
    // One per application, watching every widget's events from the application object.
    static FocusFrame *install(QObject *parent);
    static FocusFrame *instance();
    ~FocusFrame() override;

    // Widths at a font ratio: the white ring (never below 2 px) and each grey ring beside it.
    static int ringWidth(double fontRatio);
    static int edgeWidth(double fontRatio);
    static QColor ringColor() { return QColor(255, 255, 255); }
    static QColor edgeColor() { return QColor(43, 43, 43); }

    // The control the ring is drawn around now, or null.
    QWidget *shownAround() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusFrame(QObject *parent);
    void setKeyboardActive(bool active);
    void onFocusChanged(QWidget *old, QWidget *now);
    // Shows, moves or hides the ring for the current target.
    void place();

    // The focused control; followed until the focus leaves it.
    QPointer<QWidget> m_target;
    // The ring's widget; it lives among the target's ancestors and goes when they go.
    QPointer<FocusRing> m_ring;
    // True after a key press, false after a mouse press: whether the ring shows at all.
    bool m_keyboardActive = false;
};

// The painted ring. A child of an ancestor of the control, stacked above it, blind to the
// mouse, and masked to its rings so that it never covers what lies inside.
class FocusRing : public QWidget
{
    Q_OBJECT
public:
    explicit FocusRing(QWidget *parent);
    // The rectangle of the control in the parent's coordinates and the widths to draw.
    void setRing(const QRect &control, int ring, int edge);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_ring = 2;
    int m_edge = 1;
};

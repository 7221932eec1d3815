#pragma once

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>
#include <QWidget>

class OutputChannel;
class QButtonGroup;
class QPushButton;

// Where the speaker-location views put a speaker type. Pure geometry, in design pixels unless
// a ratio is given; every product is truncated toward zero.
namespace speakerlocation {

constexpr int kDots = 16;
constexpr int kArrows = 18;

// Dot entry of a speaker type: top-left (dx, dy) is the dot centre's offset, the extent its
// diameter. Types without a place (0, 23..26, anything unknown) give the null rectangle.
QRect dotEntry(int type);
bool isSubType(int type);
// The car picture's rectangle in a panel of `panel` size.
QRect carRect(QSize panel, double fontRatio);
// The ellipse of a dot entry around `car`: sides are offset from the car's edges, the front
// centre and the subs from its middle (a single sub stays in the middle); all heights from its
// bottom edge. The null entry gives a rectangle of zero size at the middle of the bottom edge.
QRect dotRect(const QRect &entry, const QRect &car, int subCount, double rx, double ry);

// SpeakerLocator: the arrow a speaker type is lined up at, -1 for none.
int arrowOf(int type);
QPoint arrowPos(int arrow); // design units
enum class Direction { Left, Right, Down };
Direction arrowDirection(int arrow);

} // namespace speakerlocation

// The main window's "SPEAKER LOCATION" view: a car from above, one dot per output channel where
// its speaker type sits.
class SpakerLocatePanel : public QWidget
{
    Q_OBJECT
public:
    explicit SpakerLocatePanel(QWidget *parent = nullptr);

    QVector<QRect> dotEntries() const { return dots; }
    QRect lastCarRect() const { return carRect; }
    int subChannels() const { return subCount; }
    QRect dotRect(const QRect &entry) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void doSpeakerLocationChanged();

private:
    void resizeContents();
    int countSubChannels() const;
    int placedChannels() const;

    QPixmap carPixmap;
    QVector<QRect> dots;
    QRect carRect;
    int subCount = 0;
};

// One output channel's button in SpeakerLocator; clicking it selects the channel.
class Speaker : public QFrame
{
    Q_OBJECT
public:
    explicit Speaker(int chnId, QWidget *parent = nullptr);

    int chnId() const { return m_chnId; }
    QPushButton *button() const { return m_button; }
    void resizeContents();

private slots:
    void doBtnClicked();

private:
    const int m_chnId;
    QPushButton *m_button;
};

// An arrow of SpeakerLocator that lines up the speakers of its place beside or below itself;
// hidden while it holds none.
class SpeakerGroup : public QWidget
{
    Q_OBJECT
public:
    SpeakerGroup(int arrow, QWidget *parent = nullptr);

    int arrow() const { return m_arrow; }
    speakerlocation::Direction direction() const { return m_direction; }
    QList<Speaker *> speakers() const { return m_speakers; }
    void setSpeakers(const QList<Speaker *> &speakers);
    void resizeContents();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void placeSpeakers();

    const int m_arrow;
    const speakerlocation::Direction m_direction;
    QPixmap m_image;
    QList<Speaker *> m_speakers;
};

// A selector that shows each output channel as a numbered button at its speaker's place.
class SpeakerLocator : public QFrame
{
    Q_OBJECT
public:
    explicit SpeakerLocator(QWidget *parent = nullptr);

    QList<Speaker *> speakers() const { return m_speakers; }
    QList<SpeakerGroup *> groups() const { return m_groups; }
    QButtonGroup *buttonGroup() const { return m_buttons; }

public slots:
    void updateSpeakerState();

private slots:
    void doSelectedChnChanged(OutputChannel *chn);

private:
    void resizeContents();

    QList<Speaker *> m_speakers;
    QList<SpeakerGroup *> m_groups;
    QButtonGroup *m_buttons;
};

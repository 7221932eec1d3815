#pragma once

#include "eqcurvepoint.h"
#include "eqwideline.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QVector>

#include <memory>
#include <vector>

class QPainter;

// One output channel's curve in the response graph: the summed response of its 31 EQ bands and
// two crossover filters, drawn as a polyline in the channel colour, and for the channel being
// edited its 33 band handles. No Qt object identity: the graph owns one per channel.
class EqCurve
{
public:
    // model: the band values and setters (the data model); mapper null: the shared one.
    EqCurve(int channel, EqBandModel *model, EqAxisMapper *mapper = nullptr);
    ~EqCurve();
    EqCurve(const EqCurve &) = delete;
    EqCurve &operator=(const EqCurve &) = delete;

    // For a model that goes away before the curve: null leaves every band switched off.
    void setModel(EqBandModel *model);
    void setColor(const QColor &color) { m_color = color; }
    QColor color() const { return m_color; }
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    void setSelectedHandle(int band) { m_selectedHandle = band; }
    int selectedHandle() const { return m_selectedHandle; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void setFlat(bool flat) { m_flat = flat; }
    void resetMoveCount() { m_moveCount = 0; }
    int channel() const { return m_channel; }

    // Handles follow the model; the responses of the flagged bands follow at the next paint.
    void syncAll();
    void syncBand(int band);
    // Every band's handle and response now, then the sum.
    void updateAll();
    // After a change of the plot geometry. fontRatio scales the handle sizes (the window's
    // font ratio).
    void relayout(double fontRatio);
    void sumResponse();
    void centerHandle(int band, int x, int y);

    // The first band, in order 0..32, whose handle contains p (edges included) and that is on;
    // -1 when none or when the curve is hidden. EQ bands win over the crossover handles where
    // they overlap.
    int hitTest(const QPoint &p) const;
    // One drag move (commit: the release) with x, y in plot pixels.
    void dragHandle(int band, int x, int y, bool commit);
    // The band's stored values written again with sending, so whatever of it a drag's throttle
    // held back reaches the amplifier (every channel of the EQ set); nothing else changes.
    void flushBand(int band);
    void wheelBand(int band, float step, float *applied);
    void wheelBandSigned(int band, bool positive, float step, float *applied);
    void setGraphicLayout(bool lock);

    // The painter arrives translated to the plot origin with y pointing up. Draws every point
    // of the curve and every handle as it is, with nothing cached: the reference the graph's
    // faster drawing is checked against.
    void paint(QPainter *painter, int draggedBand);

    // The parts of paint, for the graph's faster drawing: prepare renews the responses the
    // model flagged (and the dragged band's) and the sum, and only when something was flagged;
    // draw then draws the polyline points from..to (inclusive; a dotted line always whole, its
    // dots counted from its start) and the handles, the EQ handles copied from one drawn image.
    // clip: the device pixels the painter is clipped to (null: none).
    void prepare(int draggedBand);
    void draw(QPainter *painter, int from, int to, const QRect &clip = QRect());

    // What decides how the curve is drawn, besides its points and handles.
    struct Style
    {
        QRgb color = 0;
        bool current = false;
        bool selected = false;
        bool muted = false;
        bool flat = false;
        bool operator==(const Style &o) const
        {
            return color == o.color && current == o.current && selected == o.selected && muted == o.muted
                   && flat == o.flat;
        }
        bool operator!=(const Style &o) const { return !(*this == o); }
    };
    Style style() const;
    // The rectangles of the handles paint would draw now (null for a band it leaves out), then
    // that of the selection ring; empty when the curve is not the current one.
    QVector<QRect> handleMarks() const;

    EqCurvePoint *point(int band) const;
    QRect handleRect(int band) const;
    const QVector<QPoint> &polyline() const { return m_polyline; }
    const QVector<int> &dirtyBands() const { return m_dirtyBands; }

    // The maximal runs of consecutive points lying above floorY; the others are not drawn.
    static QVector<QPolygon> visibleRuns(const QVector<QPoint> &points, float floorY);
    // The drag clock reads wall-clock milliseconds through this; null restores the real clock.
    using Clock = qint64 (*)();
    static void setClock(Clock clock);

private:
    bool validBand(int band) const { return band >= 0 && band < EqBandCount; }
    // Ellipse: the EQ handles, filled ellipses all of one size and colour; Square: the
    // crossover handles, filled squares; Ring: the selection ring, an ellipse's outline one plot
    // pixel wide. Each drawn once into an image and copied, where the painter's transform maps
    // plot pixels onto device pixels.
    enum class HandleShape { Ellipse, Square, Ring };
    void drawHandles(QPainter *painter, const QVector<QRect> &rects, const QColor &colour, HandleShape shape);
    void drawLineAndHandles(QPainter *painter, int from, int to, bool fast, const QRect &clip);
    // Calls draw(points, count) for each run of points from..to above floorY.
    template <typename Draw>
    void forEachRun(int from, int to, float floorY, bool dropInLine, Draw draw) const;
    void markDirty(int band);

    bool m_current = false;
    QColor m_color;
    int m_selectedHandle = -1;
    int m_channel;
    bool m_flat = false;
    bool m_wheelLock = false;
    EqAxisMapper *m_mapper;
    std::vector<std::unique_ptr<EqCurvePoint>> m_points;
    QVector<QRect> m_handleRects;
    QVector<QPoint> m_polyline;
    QVector<int> m_dirtyBands;
    quint64 m_dirtyMask = 0; // bands already in m_dirtyBands
    bool m_visible = false;
    int m_moveCount = 0;
    int m_sendEvery = 5;
    EqBandModel *m_model;

    struct HandleSprite
    {
        QImage image;
        QColor colour;
        QSizeF size;   // device pixels
        QPointF phase; // sub-pixel position of the shape in the image
        bool antialiased = true;
        HandleShape shape = HandleShape::Ellipse;
        qreal pen = 0; // a ring's, in device pixels
    };
    // One shape drawn at a size and phase, kept for the next ones; a ring's image has a margin
    // of `margin` pixels on every side.
    const HandleSprite &handleSprite(const QColor &colour, const QSizeF &size, const QPointF &phase, bool antialiased,
                                     HandleShape shape, qreal pen, int margin);
    static constexpr size_t kSpriteCount = 8;
    std::vector<HandleSprite> m_sprites;
    EqWideLine m_wideLine; // its buffers, kept for the next line
};

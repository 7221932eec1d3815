#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QTransform>

#include <vector>

class QImage;

// Draws a solid polyline wider than one device pixel straight into an image, as the painter
// draws it with an antialiased pen of square caps and bevel joins: the same outline (the line's
// two sides offset by half the width, each outer corner cut straight across, each inner one
// taken through the point itself, the ends squared off), the same coverage of each pixel (the
// area under the outline's winding number, made absolute and held at one), and the same
// source-over blend. Only the painter's per-primitive overhead is gone: the outline is filled by
// sweeping device columns, each column's pixels summed in one short run, instead of through the
// general path filler, which stores, sorts and merges cells and spans for every primitive.
class EqWideLine
{
public:
    // Whether draw can draw into `image` with this transform: a 32-bit premultiplied or RGB
    // image, a transform that only scales (by the same amount on both axes, either sign) and
    // moves.
    static bool canDraw(const QImage &image, const QTransform &t);

    // points: count points in the transform's coordinates, drawn as one polyline with a pen
    // `width` wide there; clip: the device pixels that may change (null: the whole image);
    // colour: the pen's colour, not premultiplied.
    void draw(QImage *image, const QRect &clip, const QTransform &t, const QPoint *points, int count, double width,
              QRgb colour);

private:
    struct Vec
    {
        double x;
        double y;
    };
    // The outline as the stroker builds it, in the line's own coordinates.
    void strokeSide(const QPoint *points, int count, int step, bool capFirst, Vec *startA, Vec *startB);
    void join(const Vec &focal, const Vec &a, const Vec &b, bool cap);
    void add(const Vec &p);
    void fill(QImage *image, const QRect &clip, QRgb colour);

    QTransform m_t;
    double m_half = 0.5;
    Vec m_back1{0, 0};
    Vec m_back2{0, 0};
    std::vector<float> m_xs; // the outline in device pixels, snapped to 1/64 as the filler takes it
    std::vector<float> m_ys;
    // Per device column of the clip: the first row and the start of its run in m_cells.
    std::vector<int> m_top;
    std::vector<int> m_bottom;
    std::vector<int> m_start;
    std::vector<float> m_cells;
};

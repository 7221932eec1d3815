#include "eqwideline.h"

#include "eqblend.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The path filler takes device coordinates in 1/64 pixel, rounded.
constexpr double kSubPixel = 64.0;

double snap(double v) { return std::floor(v * kSubPixel + 0.5) / kSubPixel; }

// Equal as the stroker compares two corners: within a part in 10^12 of the smaller one.
bool nearlyEqual(double a, double b) { return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b)); }

// The integral of clamp(w, 0, 1) over w from 0 to v.
inline double ramp(double v)
{
    if (v <= 0.0)
        return 0.0;
    return v < 1.0 ? 0.5 * v * v : v - 0.5;
}

inline int floorOf(double v)
{
    const int i = int(v);
    return i - (v < double(i));
}

inline int ceilOf(double v)
{
    const int i = int(v);
    return i + (v > double(i));
}

// One piece of an edge inside one device column, from y = ya to yb, d its signed width there:
// adds to each pixel of the column the change in the share of the column's width the edge
// covers, as a sum down the column gives it. cells[r - top] holds row r, for rows
// top..bottom; what lies above top counts at top, what lies below bottom is left out.
inline void addPiece(float *cells, int top, int bottom, double ya, double yb, double d)
{
    const double ys = std::min(ya, yb);
    const double ye = std::max(ya, yb);
    const int r0 = floorOf(ys);
    const int r1 = floorOf(ye);
    if (r0 >= top && r1 + 1 <= bottom) {
        float *c = cells + (r0 - top);
        if (r0 == r1) {
            // Within one row: what lies below the piece's middle.
            const double below = d * ((r0 + 1) - 0.5 * (ys + ye));
            c[0] += float(below);
            c[1] += float(d - below);
            return;
        }
        // Across rows: a part of the first and of the last row, an equal share of each between.
        const double perRow = d / (ye - ys);
        const double a = (r0 + 1) - ys;
        const double b = (r1 + 1) - ye;
        const double first = 0.5 * a * a * perRow;
        const double last = (a + (r1 - r0) - 0.5 - 0.5 * b * b) * perRow;
        c[0] += float(first);
        if (r1 == r0 + 1) {
            c[1] += float(last - first);
        } else {
            c[1] += float((a + 0.5) * perRow - first);
            for (int k = 2; k < r1 - r0; ++k)
                c[k] += float(perRow);
            c[r1 - r0] += float(perRow - 0.5 * b * b * perRow);
        }
        c[r1 - r0 + 1] += float(d - last);
        return;
    }
    // The piece reaches beyond the rows kept: row by row, each share from its integral.
    const double ym = 0.5 * (ys + ye);
    const double span = ye - ys;
    double before = 0.0;
    for (int r = r0; r <= std::min(r1 + 1, bottom); ++r) {
        const double share = r0 == r1 ? qBound(0.0, (r + 1) - ym, 1.0) : (ramp(r + 1 - ys) - ramp(r + 1 - ye)) / span;
        cells[std::max(r, top) - top] += float(d * (share - before));
        before = share;
    }
}

} // namespace

bool EqWideLine::canDraw(const QImage &image, const QTransform &t)
{
    const QImage::Format f = image.format();
    return (f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB32) && t.type() <= QTransform::TxScale
           && std::abs(t.m11()) == std::abs(t.m22()) && t.m11() != 0.0;
}

void EqWideLine::add(const Vec &p)
{
    m_back2 = m_back1;
    m_back1 = p;
    m_xs.push_back(float(snap(m_t.m11() * p.x + m_t.dx())));
    m_ys.push_back(float(snap(m_t.m22() * p.y + m_t.dy())));
}

void EqWideLine::join(const Vec &focal, const Vec &a, const Vec &b, bool cap)
{
    // The side already ends where the next segment's side starts.
    if (nearlyEqual(m_back1.x, a.x) && nearlyEqual(m_back1.y, a.y))
        return;
    const Vec p1 = m_back2;
    const Vec p2 = m_back1;
    const double ax = p2.x - p1.x;
    const double ay = p2.y - p1.y;
    if (!cap) {
        // An inner corner, where the two sides cross or turn back on each other, goes through
        // the point itself; an outer one is cut straight across.
        const double den = ay * (a.x - b.x) - ax * (a.y - b.y);
        bool crossing = false;
        if (den != 0.0 && std::isfinite(den)) {
            const double cx = p1.x - a.x;
            const double cy = p1.y - a.y;
            const double s = ((a.y - b.y) * cx - (a.x - b.x) * cy) / den;
            const double u = (ax * cy - ay * cx) / den;
            crossing = s >= 0.0 && s <= 1.0 && u >= 0.0 && u <= 1.0;
        }
        // The step from the side's end to the next side's start, against the side's direction:
        // a turn of more than a right angle (y pointing down) is an inner corner too.
        const double sx = a.x - p2.x;
        const double sy = a.y - p2.y;
        const double cross = sx * ay - sy * ax;
        const double dot = sx * ax + sy * ay;
        if (crossing || !(cross <= 0.0 && dot >= 0.0)) {
            add(focal);
            add(a);
            return;
        }
        add(a);
        return;
    }
    // A square cap: half the width on, both corners.
    Vec along{ax, ay};
    if (ax * (b.x - a.x) + ay * (b.y - a.y) > 0.0)
        along = Vec{-ax, -ay};
    const double la = std::sqrt(along.x * along.x + along.y * along.y);
    const double bx = a.x - b.x;
    const double by = a.y - b.y;
    const double lb = std::sqrt(bx * bx + by * by);
    if (la > 0.0)
        add(Vec{p2.x + along.x / la * m_half, p2.y + along.y / la * m_half});
    if (lb > 0.0)
        add(Vec{a.x + bx / lb * m_half, a.y + by / lb * m_half});
    add(a);
}

void EqWideLine::strokeSide(const QPoint *points, int count, int step, bool capFirst, Vec *startA, Vec *startB)
{
    auto at = [&](int i) {
        const QPoint &p = points[step > 0 ? i : count - 1 - i];
        return Vec{double(p.x()), double(p.y())};
    };
    Vec prev = at(0);
    bool first = true;
    for (int i = 1; i < count; ++i) {
        const Vec e = at(i);
        if (e.x == prev.x && e.y == prev.y)
            continue;
        const double dx = e.x - prev.x;
        const double dy = e.y - prev.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        const double nx = dy / len * m_half;
        const double ny = -dx / len * m_half;
        const Vec a{prev.x + nx, prev.y + ny};
        const Vec b{e.x + nx, e.y + ny};
        if (first) {
            if (capFirst)
                join(prev, a, b, true);
            else
                add(a);
            *startA = a;
            *startB = b;
            first = false;
        } else {
            join(prev, a, b, false);
        }
        add(b);
        prev = e;
    }
}

void EqWideLine::draw(QImage *image, const QRect &clip, const QTransform &t, const QPoint *points, int count,
                      double width, QRgb colour)
{
    if (!image || count < 2 || !canDraw(*image, t))
        return;
    m_t = t;
    m_half = width / 2.0;
    m_xs.clear();
    m_ys.clear();
    // One side forward from the first point, the other back from the last with a cap at each
    // turn, closed back to the start.
    Vec fa{0, 0}, fb{0, 0}, ba{0, 0}, bb{0, 0};
    strokeSide(points, count, 1, false, &fa, &fb);
    if (m_xs.empty())
        return;
    strokeSide(points, count, -1, true, &ba, &bb);
    join(Vec{double(points[0].x()), double(points[0].y())}, fa, fb, true);
    fill(image, clip, colour);
}

void EqWideLine::fill(QImage *image, const QRect &clipIn, QRgb colour)
{
    const int n = int(m_xs.size());
    if (n < 3)
        return;
    const QRect clip = clipIn.isNull() ? image->rect() : (clipIn & image->rect());
    if (clip.isEmpty())
        return;
    const float *xs = m_xs.data();
    const float *ys = m_ys.data();
    float minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    // The device columns and rows the outline can change inside the clip.
    const int cx0 = std::max(clip.left(), floorOf(minX));
    const int cx1 = std::min(clip.right() + 1, ceilOf(maxX));
    const int ry0 = clip.top();
    const int ry1 = std::min(clip.bottom() + 1, floorOf(maxY) + 1);
    if (cx0 >= cx1 || ry0 >= ry1 || floorOf(minY) >= ry1)
        return;
    const int columns = cx1 - cx0;

    // Each column is swept on its own, top to bottom: a point's winding number is the sum of
    // the outline's crossings above it. First the rows each column's crossings touch (an edge's
    // whole height in each column it crosses, and the row below, where its sum settles); what
    // lies above the clip counts at its top row, what lies below it nowhere.
    m_top.assign(size_t(columns), INT_MAX);
    m_bottom.assign(size_t(columns), INT_MIN);
    int *tops = m_top.data();
    int *bottoms = m_bottom.data();
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        const float x0 = xs[i], x1 = xs[j];
        if (x0 == x1)
            continue;
        const int c0 = std::max(cx0, floorOf(std::min(x0, x1)));
        const int c1 = std::min(cx1, ceilOf(std::max(x0, x1)));
        const float yl = std::min(ys[i], ys[j]);
        if (c0 >= c1)
            continue;
        if (yl >= ry1) {
            // Below the rows kept, where its sum settles: a column it crosses may be inside the
            // outline down to the last row.
            for (int c = c0 - cx0; c < c1 - cx0; ++c) {
                tops[c] = std::min(tops[c], ry1 - 1);
                bottoms[c] = ry1 - 1;
            }
            continue;
        }
        const int r0 = std::max(ry0, floorOf(yl));
        const int r1 = std::max(r0, std::min(ry1 - 1, floorOf(std::max(ys[i], ys[j])) + 1));
        for (int c = c0 - cx0; c < c1 - cx0; ++c) {
            tops[c] = std::min(tops[c], r0);
            bottoms[c] = std::max(bottoms[c], r1);
        }
    }
    m_start.resize(size_t(columns));
    int *starts = m_start.data();
    int cells = 0;
    for (int c = 0; c < columns; ++c) {
        starts[c] = cells;
        if (bottoms[c] >= tops[c])
            cells += bottoms[c] - tops[c] + 1;
    }
    m_cells.assign(size_t(cells), 0.0f);
    float *cellData = m_cells.data();

    // Then each edge adds, in every column it crosses, the change it makes to each pixel's
    // coverage from the pixel above's.
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        double x0 = xs[i], y0 = ys[i];
        double x1 = xs[j], y1 = ys[j];
        if (x0 == x1)
            continue;
        double dir = 1.0;
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dir = -1.0;
        }
        const int c0 = std::max(cx0, floorOf(x0));
        const int c1 = std::min(cx1, ceilOf(x1));
        if (c0 >= c1 || std::min(y0, y1) >= ry1)
            continue;
        const double slope = (y1 - y0) / (x1 - x0);
        double xa = std::max(x0, double(c0));
        double ya = xa == x0 ? y0 : y0 + (xa - x0) * slope;
        for (int c = c0; c < c1; ++c) {
            const double xb = std::min(x1, double(c + 1));
            const double yb = xb == x1 ? y1 : y0 + (xb - x0) * slope;
            if (xb > xa) {
                const int k = c - cx0;
                addPiece(cellData + starts[k], tops[k], bottoms[k], ya, yb, dir * (xb - xa));
            }
            xa = xb;
            ya = yb;
        }
    }

    // Last, each column's sums, made absolute and held at one, blended over what is there.
    const QRgb premultiplied = qPremultiply(colour);
    const quint32 alpha = qAlpha(premultiplied);
    uchar *bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (int c = 0; c < columns; ++c) {
        const int top = tops[c];
        const int bottom = bottoms[c];
        if (bottom < top)
            continue;
        const float *cell = cellData + starts[c];
        uchar *row = bits + qsizetype(top) * stride + qsizetype(cx0 + c) * 4;
        float sum = 0.0f;
        for (int r = 0; r <= bottom - top; ++r, row += stride) {
            sum += cell[r];
            const int coverage = std::min(255, int(std::abs(sum) * 256.0f));
            if (coverage <= 0)
                continue;
            quint32 *px = reinterpret_cast<quint32 *>(row);
            if (coverage == 255 && alpha == 255) {
                *px = premultiplied;
            } else {
                const quint32 src = EqBlend::channelsTimes(premultiplied, quint32(coverage));
                *px = src + EqBlend::channelsTimes(*px, 255u - qAlpha(src));
            }
        }
    }
}

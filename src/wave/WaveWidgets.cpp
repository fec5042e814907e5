/*
 * Paints the monitor's plots, dial faces and list pictograms. PlotPicture keeps a grid pixmap
 * built once, an underlay, and the passes added since clear. paintPlot draws the grid, then the
 * underlay, then the passes, converting twips to pixels. At scales 2 and 3 the plot is painted at
 * base size and then enlarged, so the screen and picture() show the same pixels. pictogram draws
 * either an edge picture or a display-mode picture, depending on the id.
 */
#include "WaveWidgets.h"

#include <QPolygon>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Twips of a plot to its pixel, to the nearest pixel.
int px(int twips)
{
    // Uses 15 twips a pixel and rounds half away from zero: 22 gives 1, 23 gives 2 and -23 gives
    // -2.
    return (twips >= 0 ? twips + 7 : twips - 7) / 15;
}
QPoint px(QPoint p)
{
    return QPoint(px(p.x()), px(p.y()));
}
}  // namespace

PlotPicture::PlotPicture(int widthPx, int heightPx, QWidget *parent)
    : QWidget(parent), m_grid(gridPicture(widthPx, heightPx))
{
    setFixedSize(widthPx, heightPx);
    setFocusPolicy(Qt::StrongFocus);
    // The grid pixmap or the enlarged image covers the whole widget on every paint, so Qt need not
    // erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotPicture::clear()
{
    // Drops the passes only; the underlay stays until setUnderlay replaces it.
    m_drawn.clear();
    update();
}

void PlotPicture::add(const Drawn &pass)
{
    m_drawn.append(pass);
    update();
}

QPixmap PlotPicture::gridPicture(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::black);
    QPainter p(&pm);
    const QColor green(0, 128, 0);
    // A width of 250 gives cx 124, and the vertical lines start at 24, so one falls on the centre.
    const int cx = (w - 1) / 2;
    const int cy = (h - 1) / 2;
    p.setPen(green);
    // Lines every 25 pixels counted from the centre lines, so the zero of a plot sits on one.
    for (int x = cx % 25; x < w; x += 25)
        p.drawLine(x, 0, x, h - 1);
    for (int y = cy % 25; y < h; y += 25)
        p.drawLine(0, y, w - 1, y);
    // The centre lines are two pixels wide, at cx and cx + 1.
    p.fillRect(cx, 0, 2, h, green);
    p.fillRect(0, cy, w, 2, green);
    // Sunken border: grey above and left, white below and right, two pixels each.
    p.setPen(QColor(128, 128, 128));
    // The border is drawn last so that it covers the ends of the grid lines.
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 1, w - 2, 1);
    p.drawLine(0, 0, 0, h - 1);
    p.drawLine(1, 0, 1, h - 2);
    p.setPen(Qt::white);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(1, h - 2, w - 1, h - 2);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(w - 2, 1, w - 2, h - 1);
    return pm;
}

void PlotPicture::setUnderlay(const QVector<Drawn> &underlay)
{
    // The repaint is skipped only when both the old and the new underlay are empty.
    if (underlay.isEmpty() && m_underlay.isEmpty())
        return;
    m_underlay = underlay;
    update();
}

void PlotPicture::setScale(int scale)
{
    m_scale = std::clamp(scale, 1, 3);
    // The widget grows to the enlarged size while the grid pixmap stays at base size.
    setFixedSize(m_grid.size() * m_scale);
    update();
}

QImage PlotPicture::picture(int scale) const
{
    QImage image(m_grid.size(), QImage::Format_RGB32);
    QPainter p(&image);
    paintPlot(p);
    // The painter must end before the image is scaled and returned.
    p.end();
    if (scale <= 1)
        return image;
    // FastTransformation copies each pixel into a scale-by-scale block without blending, so
    // one-pixel traces stay sharp.
    return image.scaled(m_grid.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void PlotPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_scale == 1)
        paintPlot(p);
    else
        p.drawImage(0, 0, picture(m_scale));
}

void PlotPicture::paintPlot(QPainter &p) const
{
    p.drawPixmap(0, 0, m_grid);
    // One call per pass and kind: a redraw of all three plots stays far below a frame time.
    QPolygon polyline;
    QPolygon points;
    QVector<QLine> lines;
    // The underlay goes first so that the passes paint over it, and each later pass paints over
    // the earlier ones.
    for (const QVector<Drawn> *layer : {&m_underlay, &m_drawn}) {
        for (const Drawn &d : *layer) {
            p.setPen(QPen(d.colour, 1));
            // The three buffers are resized and reused for every pass rather than built anew.
            polyline.resize(d.polyline.size());
            for (int i = 0; i < d.polyline.size(); ++i)
                polyline[i] = px(d.polyline[i]);
            // A polyline needs at least two corners.
            if (polyline.size() > 1)
                p.drawPolyline(polyline);
            points.resize(d.points.size());
            for (int i = 0; i < d.points.size(); ++i)
                points[i] = px(d.points[i]);
            p.drawPoints(points);
            lines.resize(d.lines.size());
            for (int i = 0; i < d.lines.size(); ++i)
                lines[i] = QLine(px(d.lines[i].p1()), px(d.lines[i].p2()));
            p.drawLines(lines);
        }
    }
}

void DialFace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rect is inset 1.5 so that the 1.5-wide outline stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The gradient's centre lies a sixth up and to the left of the middle, which lights the face
    // from the upper left.
    QRadialGradient g(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width() / 1.2);
    g.setColorAt(0, QColor(235, 235, 235));
    g.setColorAt(1, QColor(150, 150, 150));
    p.setBrush(g);
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.drawEllipse(r.adjusted(5, 5, -5, -5));
}

QPixmap pictogram(int id, QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int h = size.height();
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.drawRect(0, 0, w - 1, h - 1);
    const int mid = h / 2;
    if (id >= 110 && id <= 113) {
        // Edge: a step through the trigger level, rising or falling, on the forward (+) or
        // reverse (-) side of zero.
        const bool rising = id == 110 || id == 112;
        // The ids map as 110 rising +, 111 falling +, 112 rising - and 113 falling -. On the -
        // side the levels are mid - 4 and h - 6, so a rising edge steps down.
        const bool reverse = id >= 112;
        p.setPen(QPen(QColor(0, 0, 160), 1, Qt::DashLine));
        p.drawLine(4, mid, w - 5, mid);
        const int lo = reverse ? h - 6 : mid + 4;
        const int hi = reverse ? mid - 4 : 5;
        const int y0 = rising ? (reverse ? hi : lo) : (reverse ? lo : hi);
        const int y1 = rising ? (reverse ? lo : hi) : (reverse ? hi : lo);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(6, y0, w / 2, y0);
        p.drawLine(w / 2, y0, w / 2, y1);
        p.drawLine(w / 2, y1, w - 7, y1);
        // Arrow on the step.
        const int dir = y1 < y0 ? -1 : 1;
        const int ay = (y0 + y1) / 2;
        QPainterPath arrow;
        arrow.moveTo(w / 2, ay + dir * 4);
        arrow.lineTo(w / 2 - 4, ay - dir * 2);
        arrow.lineTo(w / 2 + 4, ay - dir * 2);
        arrow.closeSubpath();
        p.fillPath(arrow, Qt::red);
        p.setPen(QPen(Qt::black, 1));
        p.drawText(QRect(w - 16, reverse ? h - 18 : 2, 14, 16), Qt::AlignCenter,
                   reverse ? QStringLiteral("-") : QStringLiteral("+"));
    } else {
        // Display mode: the previous trace (red) under the current one, or the current alone.
        p.fillRect(1, 1, w - 2, h - 2, Qt::black);
        auto wave = [&](int dy) {
            QPainterPath path;
            for (int x = 4; x < w - 4; ++x) {
                // Draws one sine period (6.283) across w - 8 pixels with amplitude h / 4; dy moves
                // the trace down.
                const double y = mid + dy - (h / 4.0) * std::sin((x - 4) * 6.283 / (w - 8));
                if (x == 4)
                    path.moveTo(x, y);
                else
                    path.lineTo(x, y);
            }
            return path;
        };
        // Only id 120 adds the red previous trace, 4 pixels lower; any other id draws the yellow
        // current trace alone.
        if (id == 120) {
            p.setPen(QPen(QColor(255, 0, 0), 1.5));
            p.drawPath(wave(4));
        }
        p.setPen(QPen(QColor(255, 255, 64), 1.5));
        p.drawPath(wave(0));
    }
    return pm;
}

/*
 * Paints the record as stacked lanes, one per channel, and hosts that painting in a widget.
 * paintTrend does all drawing from a store and a TrendPicture, so the widget, trendImage and
 * trendPng show the same picture. For each pixel column it draws the minimum-to-maximum stroke of
 * the samples there and joins neighbouring columns unless a gap lies between them. The widget
 * keeps channels, scales and language itself, takes span and cursors from the shared TrendView at
 * each paint, and emits viewChanged after every change its input makes to that view.
 */
#include "TrendPlot.h"

#include "TrendTexts.h"

#include <QBuffer>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace trend {

namespace {

// Pixel sizes of the name column at the left, the cursor head at the top, the time labels at the
// bottom and each flag lane.
constexpr int kLabelWidth = 190;
constexpr int kAxisHeight = 22;
constexpr int kHeadHeight = 20;
constexpr int kFlagLane = 22;
const QColor kColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                           QColor(0x2c, 0xa0, 0x2c), QColor(0x94, 0x67, 0xbd),
                           QColor(0xff, 0x7f, 0x0e), QColor(0x8c, 0x56, 0x4b),
                           QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};

// Steps of the time grid, in ms.
qint64 gridStep(qint64 span, int width)
{
    static const qint64 steps[] = {100,      200,      500,     1000,    2000,    5000,
                                   10000,    15000,    30000,   60000,   120000,  300000,
                                   600000,   900000,   1800000, 3600000, 7200000, 10800000,
                                   21600000, 43200000, 86400000};
    // Asks for about 90 px between lines and takes the first step at least that long. Example: 60
    // s over 800 px wants 6750 ms and gets 10000 ms; spans needing more than a day per line still
    // get one day.
    const qint64 want = span * 90 / std::max(1, width);  // about 90 px apart
    for (qint64 s : steps) {
        if (s >= want)
            return s;
    }
    return steps[std::size(steps) - 1];
}

QString valueText(const std::optional<qint32> &v, const Channel &c, bool english)
{
    // Flags show as ON or OFF and other values as integers; a missing value shows the language's
    // no-value text.
    if (!v)
        return trendText(TrendText::NoValue, english);
    if (c.isFlag())
        return *v ? QStringLiteral("ON") : QStringLiteral("OFF");
    return QString::number(*v);
}

}  // namespace

QString deltaText(qint64 ms)
{
    // The sign is set aside so every part comes from the magnitude. Example: -125000 ms gives m 2
    // and s 5.0, shown as "-2 min 05.000 s"; seconds are padded to six characters only after
    // minutes or hours.
    const bool neg = ms < 0;
    ms = std::abs(ms);
    const qint64 h = ms / 3600000, m = ms / 60000 % 60;
    const double s = double(ms % 60000) / 1000.0;
    QString text;
    if (h > 0)
        text = QStringLiteral("%1 h %2 min %3 s")
                   .arg(h)
                   .arg(m, 2, 10, QLatin1Char('0'))
                   .arg(s, 6, 'f', 3, QLatin1Char('0'));
    else if (m > 0)
        text = QStringLiteral("%1 min %2 s").arg(m).arg(s, 6, 'f', 3, QLatin1Char('0'));
    else
        text = QStringLiteral("%1 s").arg(s, 0, 'f', 3);
    return neg ? u'-' + text : text;
}

void paintTrend(QPainter &p, const QRect &r, const TrendStore &store, const TrendPicture &pic)
{
    p.save();
    p.fillRect(r, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics fm = p.fontMetrics();
    const QRect plot(r.left() + kLabelWidth, r.top() + kHeadHeight, r.width() - kLabelWidth - 6,
                     r.height() - kHeadHeight - kAxisHeight);
    // Forcing t1 to at least t0 + 1 keeps span above zero for the divisions in xOf and the grid.
    const qint64 t0 = pic.t0, t1 = std::max(pic.t1, pic.t0 + 1);
    const qint64 span = t1 - t0;
    auto xOf = [&](qint64 t) { return plot.left() + double(t - t0) * plot.width() / double(span); };
    // Channel titles take their variant when the newest drive in the store reports family DV730.
    const bool dv730 = !store.drives().isEmpty() && store.drives().last().family == "DV730";

    // Head: the cursors and their distance.
    p.setPen(Qt::black);
    QString head;
    auto stamp = [](qint64 t) {
        return QDateTime::fromMSecsSinceEpoch(t).toString(
            QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    };
    if (pic.cursorA)
        head += trendText(TrendText::CursorA, pic.english) + u' ' + stamp(*pic.cursorA) +
                QStringLiteral("    ");
    if (pic.cursorB)
        head += trendText(TrendText::CursorB, pic.english) + u' ' + stamp(*pic.cursorB) +
                QStringLiteral("    ");
    if (pic.cursorA && pic.cursorB)
        head += trendText(TrendText::CursorDelta, pic.english)
                    .arg(deltaText(*pic.cursorB - *pic.cursorA));
    p.drawText(QRect(r.left() + 4, r.top(), r.width() - 8, kHeadHeight),
               Qt::AlignLeft | Qt::AlignVCenter, head);

    // Lanes: flags short, numbers share the rest.
    int numeric = 0, flags = 0;
    for (int ch : pic.chans)
        (channels().at(ch).isFlag() ? flags : numeric)++;
    const int laneGap = 4;
    // Flag lanes keep a fixed height and numeric lanes share the rest, each at least 24 px.
    // Example: a 598 px plot with 2 flags and 3 numbers gives flags 52 px and each number lane
    // (598 - 52) / 3 - 4 = 178 px.
    const int flagSpace = flags * (kFlagLane + laneGap);
    const int numericLane =
        numeric ? std::max(24, (plot.height() - flagSpace) / numeric - laneGap) : 0;

    // Time grid.
    const qint64 step = gridStep(span, plot.width());
    // Grid lines fall on round local times: the UTC offset is added before rounding to the step
    // and removed after, and the first line is the step after t0. Example: with a 1 h step at
    // UTC+2, the lines fall on local full hours.
    const qint64 offset = QDateTime::fromMSecsSinceEpoch(t0).offsetFromUtc() * 1000ll;
    p.setPen(QColor(0xe4, 0xe4, 0xe4));
    const QString fmt = step < 1000       ? QStringLiteral("HH:mm:ss.zzz")
                        : step < 86400000 ? QStringLiteral("HH:mm:ss")
                                          : QStringLiteral("MM-dd HH:mm");
    for (qint64 t = ((t0 + offset) / step + 1) * step - offset; t < t1; t += step) {
        const int x = int(xOf(t));
        p.setPen(QColor(0xe4, 0xe4, 0xe4));
        p.drawLine(x, plot.top(), x, plot.bottom());
        p.setPen(Qt::black);
        const QString label = QDateTime::fromMSecsSinceEpoch(t).toString(fmt);
        const int w = fm.horizontalAdvance(label);
        // A label is drawn only if it starts no more than 20 px left of the plot and ends inside
        // the picture on the right.
        if (x - w / 2 >= plot.left() - 20 && x + w / 2 <= r.right())
            p.drawText(x - w / 2, plot.bottom() + fm.ascent() + 4, label);
    }

    // Where each pixel column begins in each series, found once for all its channels.
    std::vector<qsizetype> edges[kSources];
    // Every lane has the plot's width, so each source's edges are built for its first channel and
    // reused by the rest. Edge x is the series' lowerBound at the column's start time, so column x
    // takes samples e[x] up to e[x+1].
    auto edgesOf = [&](Source src, int width) -> const std::vector<qsizetype> & {
        std::vector<qsizetype> &e = edges[int(src)];
        if (e.size() != size_t(width) + 1) {
            const TrendSeries &series = store.series(src);
            e.resize(size_t(width) + 1);
            for (int x = 0; x <= width; ++x)
                e[size_t(x)] = series.lowerBound(t0 + span * x / width);
        }
        return e;
    };
    QList<QLine> lines;
    QList<QRect> strokes;
    int top = plot.top();
    for (int k = 0; k < pic.chans.size(); ++k) {
        const int ch = pic.chans[k];
        const Channel &c = channels().at(ch);
        const int h = c.isFlag() ? kFlagLane : numericLane;
        const QRect lane(plot.left(), top, plot.width(), h);
        top += h + laneGap;
        const QColor colour = kColours[k % std::size(kColours)];
        p.setPen(QColor(0xc8, 0xc8, 0xc8));
        p.drawRect(lane.adjusted(0, 0, -1, -1));

        double lo = 0, hi = 1;
        if (!c.isFlag()) {
            const Scale sc = pic.scales.value(ch);
            // Fixed limits count only when hi > lo; otherwise the span's own range gets 5% added
            // on either side. Example: values 10 to 30 give 9 to 31, a flat 50 gives 49 to 51, and
            // no samples give -0.05 to 1.05.
            if (sc.fixed && sc.hi > sc.lo) {
                lo = sc.lo;
                hi = sc.hi;
            } else {
                const Span all = store.span(ch, t0, t1);
                lo = all.any ? all.lo : 0;
                hi = all.any ? all.hi : 1;
                const double margin = hi > lo ? (hi - lo) * 0.05 : 1;
                lo -= margin;
                hi += margin;
            }
        }
        const double inner = lane.height() - 6;
        // lo lands 3 px above the lane bottom and hi 3 px below its top; values beyond the scale
        // are clamped into the lane.
        auto yOf = [&](double v) {
            const double y = lane.bottom() - 3 - (v - lo) / (hi - lo) * inner;
            return int(std::clamp(y, double(lane.top()), double(lane.bottom())));
        };

        // Name, unit, range and the cursor values.
        const QString name = channelTitle(c, pic.english, dv730);
        QString values;
        if (pic.cursorA)
            values +=
                QStringLiteral("A ") + valueText(store.valueAt(ch, *pic.cursorA), c, pic.english);
        if (pic.cursorB)
            values +=
                QStringLiteral("  B ") + valueText(store.valueAt(ch, *pic.cursorB), c, pic.english);
        p.setPen(colour);
        const QRect labels(r.left() + 4, lane.top(), kLabelWidth - 8, lane.height());
        if (c.isFlag()) {
            p.drawText(labels, Qt::AlignLeft | Qt::AlignVCenter, name);
            p.setPen(Qt::black);
            p.drawText(labels, Qt::AlignRight | Qt::AlignVCenter, values);
        } else {
            p.drawText(labels, Qt::AlignLeft | Qt::AlignTop, name);
            p.setPen(Qt::black);
            // Cursor values of a numeric lane show only when the lane is at least three text lines
            // high.
            if (lane.height() >= 3 * fm.height())
                p.drawText(labels, Qt::AlignLeft | Qt::AlignVCenter, values);
            p.setPen(Qt::darkGray);
            p.drawText(labels, Qt::AlignRight | Qt::AlignTop, QString::number(hi, 'g', 6));
            p.drawText(labels, Qt::AlignRight | Qt::AlignBottom, QString::number(lo, 'g', 6));
        }

        // The trace: one min/max stroke per column, joined to the one before unless an answer
        // was lost between them.
        const std::vector<qsizetype> &e = edgesOf(c.source, lane.width());
        const TrendSeries &series = store.series(c.source);
        lines.clear();
        strokes.clear();
        bool havePrev = false;
        int prevX = 0, prevLo = 0, prevHi = 0;
        for (int x = 0; x < lane.width(); ++x) {
            // The column's min, max and gap mark, passed through flagSpan for flag channels.
            Span s = series.span(c.column, e[size_t(x)], e[size_t(x) + 1]);
            if (c.isFlag())
                s = flagSpan(c, s);
            // A gap ends the join even in a column without samples, so a lost answer leaves the
            // trace open there.
            if (s.gap)
                havePrev = false;
            if (!s.any)
                continue;
            const int px = lane.left() + x;
            const int yLo = yOf(s.lo), yHi = yOf(s.hi);  // yLo is below yHi on screen
            if (havePrev) {
                if (c.isFlag()) {
                    // A step: hold the last level, then change.
                    const int level = (yLo == prevLo || yHi == prevLo) ? prevLo : prevHi;
                    lines.append(QLine(prevX, level, px, level));
                    lines.append(QLine(px, std::min(level, yHi), px, std::max(level, yLo)));
                } else if (yLo < prevHi) {
                    lines.append(QLine(prevX, prevHi, px, yLo));  // rising
                } else if (yHi > prevLo) {
                    lines.append(QLine(prevX, prevLo, px, yHi));  // falling
                } else if (px > prevX + 1) {
                    // Level across columns without samples.
                    const int level = std::max(yHi, prevHi);
                    lines.append(QLine(prevX, level, px, level));
                }
            }
            // A height of yLo - yHi + 1 gives a lone sample a one-pixel stroke.
            strokes.append(QRect(px, yHi, 1, yLo - yHi + 1));
            havePrev = true;
            prevX = px;
            prevLo = yLo;
            prevHi = yHi;
        }
        // The columns' own strokes as one-pixel rectangles: the raster engine fills those fastest.
        for (const QRect &r : strokes)
            p.fillRect(r, colour);
        p.setPen(QPen(colour, 0));
        p.drawLines(lines);
    }

    // Alarm mark and cursors.
    auto vline = [&](qint64 t, const QPen &pen) {
        // Times outside [t0, t1) draw nothing, so a mark or cursor beyond the view stays hidden.
        if (t < t0 || t >= t1)
            return;
        p.setPen(pen);
        const int x = int(xOf(t));
        p.drawLine(x, plot.top(), x, plot.bottom());
    };
    if (pic.mark)
        vline(*pic.mark, QPen(Qt::red, 2));
    if (pic.cursorA)
        vline(*pic.cursorA, QPen(QColor(0, 0, 200), 1, Qt::DashLine));
    if (pic.cursorB)
        vline(*pic.cursorB, QPen(QColor(0, 140, 0), 1, Qt::DashLine));
    p.restore();
}

QImage trendImage(const TrendStore &store, const TrendPicture &pic, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    paintTrend(p, image.rect(), store, pic);
    p.end();
    return image;
}

QByteArray trendPng(const TrendStore &store, const TrendPicture &pic, QSize size)
{
    QByteArray bytes;
    // The PNG is encoded into the byte array through a buffer on it; nothing is written to a file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    trendImage(store, pic, size).save(&buffer, "PNG");
    return bytes;
}

// --- the widget ----------------------------------------------------------------------------------

TrendPlot::TrendPlot(const TrendStore &store, TrendView &view, QWidget *parent)
    : QWidget(parent), m_store(store), m_view(view)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(400, 200);
    // paintTrend covers every pixel, so Qt need not clear the widget before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrendPlot::setChannels(const QList<int> &chans)
{
    m_pic.chans = chans;
    update();
}

void TrendPlot::setScales(const QHash<int, Scale> &scales)
{
    m_pic.scales = scales;
    update();
}

void TrendPlot::setEnglish(bool english)
{
    m_pic.english = english;
    update();
}

qint64 TrendPlot::newest() const
{
    // One past the last sample's time, or the clock when the store is empty; the view's edges are
    // reckoned from this.
    return m_store.isEmpty() ? QDateTime::currentMSecsSinceEpoch() : m_store.lastTime() + 1;
}

TrendPicture TrendPlot::picture() const
{
    // Span and cursors come from the view at each call, so the picture follows scrolling and live
    // updates without storing them.
    TrendPicture pic = m_pic;
    const qint64 n = newest();
    pic.t0 = m_view.left(n);
    pic.t1 = m_view.right(n);
    pic.cursorA = m_view.cursorA;
    pic.cursorB = m_view.cursorB;
    return pic;
}

void TrendPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintTrend(p, rect(), m_store, picture());
}

qint64 TrendPlot::timeAt(int x) const
{
    const qint64 n = newest();
    const int plotW = std::max(1, width() - kLabelWidth - 6);
    // Gives pixel x as a fraction of the plot width, clamped to the plot. Example: a width of 1196
    // gives plotW 1000, so x 690 gives 0.5, the view's middle time.
    const double f = std::clamp(double(x - kLabelWidth) / plotW, 0.0, 1.0);
    return m_view.left(n) + qint64(f * double(m_view.span));
}

void TrendPlot::wheelEvent(QWheelEvent *e)
{
    // One notch is 120, so smaller deltas give zero steps and are ignored. Each step scales the
    // span by 0.8 about the time under the pointer: two notches give 0.64, one back gives 1.25.
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0)
        return;
    m_view.zoom(std::pow(0.8, steps), timeAt(int(e->position().x())), newest());
    update();
    Q_EMIT viewChanged();
}

void TrendPlot::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        // The left button only arms a drag; release decides whether it was a click.
        m_dragX = int(e->position().x());
        m_dragEnd = m_view.right(newest());
        m_dragged = false;
    } else if (e->button() == Qt::RightButton) {
        m_view.cursorB = timeAt(int(e->position().x()));
        update();
        Q_EMIT viewChanged();
    }
}

void TrendPlot::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragX)
        return;
    const int dx = int(e->position().x()) - *m_dragX;
    if (!m_dragged && std::abs(dx) < 4)
        return;
    m_dragged = true;
    const int plotW = std::max(1, width() - kLabelWidth - 6);
    const qint64 n = newest();
    m_view.pause(n);
    // Each move scrolls from the view end at the press rather than the last move, so offsets never
    // add up. Example: span 60 s, plotW 1000 and dx 100 scroll by -6000 ms, so dragging right
    // shows earlier time.
    m_view.end = m_dragEnd;
    m_view.scroll(-qint64(double(dx) * double(m_view.span) / plotW), n);
    update();
    Q_EMIT viewChanged();
}

void TrendPlot::mouseReleaseEvent(QMouseEvent *e)
{
    // A left press and release without a drag places cursor A; the press position is forgotten
    // either way.
    if (e->button() == Qt::LeftButton && m_dragX && !m_dragged) {
        m_view.cursorA = timeAt(int(e->position().x()));
        update();
        Q_EMIT viewChanged();
    }
    m_dragX.reset();
}

void TrendPlot::keyPressEvent(QKeyEvent *e)
{
    const qint64 n = newest();
    switch (e->key()) {
        case Qt::Key_Left:
            // Arrows move a tenth of the span and page keys a whole span; plus and minus halve or
            // double it about the view's middle.
            m_view.scroll(-m_view.span / 10, n);
            break;
        case Qt::Key_Right:
            m_view.scroll(m_view.span / 10, n);
            break;
        case Qt::Key_PageUp:
            m_view.scroll(-m_view.span, n);
            break;
        case Qt::Key_PageDown:
            m_view.scroll(m_view.span, n);
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            m_view.zoom(0.5, m_view.right(n) - m_view.span / 2, n);
            break;
        case Qt::Key_Minus:
            m_view.zoom(2.0, m_view.right(n) - m_view.span / 2, n);
            break;
        case Qt::Key_Home:
            // Stops following and shows one span from the first sample, or from now when the store
            // is empty.
            m_view.pause(n);
            m_view.end = (m_store.isEmpty() ? n : m_store.firstTime()) + m_view.span;
            break;
        case Qt::Key_End:
            m_view.goLive();
            break;
        case Qt::Key_Escape:
            m_view.cursorA.reset();
            m_view.cursorB.reset();
            break;
        default:
            // Other keys go to the base class without a repaint or viewChanged.
            QWidget::keyPressEvent(e);
            return;
    }
    update();
    Q_EMIT viewChanged();
}

}  // namespace trend

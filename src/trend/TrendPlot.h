#pragma once

#include "TrendStore.h"
#include "TrendView.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QWidget>
#include <optional>

class QPainter;

namespace trend {

// A channel's vertical scale: the shown span's own range, or fixed limits.
struct Scale
{
    bool fixed = false;
    double lo = 0;
    double hi = 100;
};

// What a picture of the record shows.
struct TrendPicture
{
    QList<int> chans;
    qint64 t0 = 0;
    qint64 t1 = 0;
    QHash<int, Scale> scales;
    std::optional<qint64> cursorA;
    std::optional<qint64> cursorB;
    std::optional<qint64> mark;  // the alarm
    bool english = true;
};

// Draws the traces: one lane per channel (flags as short step lanes), min/max per pixel column,
// open where an answer was lost; names, units and cursor values at the left; time at the bottom.
void paintTrend(QPainter &p, const QRect &r, const TrendStore &store, const TrendPicture &pic);
QImage trendImage(const TrendStore &store, const TrendPicture &pic, QSize size = {1000, 640});
QByteArray trendPng(const TrendStore &store, const TrendPicture &pic, QSize size = {1000, 640});
// Δt as the cursors show it: "1.250 s", "2 min 05.000 s", "3 h 02 min 05.000 s".
QString deltaText(qint64 ms);

// The window's drawing area: the traces of the view, mouse and keys for scrolling, zooming and
// the cursors.
class TrendPlot : public QWidget
{
    Q_OBJECT
public:
    TrendPlot(const TrendStore &store, TrendView &view, QWidget *parent = nullptr);

    void setChannels(const QList<int> &chans);
    QList<int> shownChannels() const { return m_pic.chans; }
    void setScales(const QHash<int, Scale> &scales);
    void setEnglish(bool english);
    // The picture of what is shown now.
    TrendPicture picture() const;
    qint64 newest() const;

Q_SIGNALS:
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *) override;
    void wheelEvent(QWheelEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    qint64 timeAt(int x) const;

    const TrendStore &m_store;
    TrendView &m_view;
    TrendPicture m_pic;
    std::optional<int> m_dragX;
    qint64 m_dragEnd = 0;
    bool m_dragged = false;
};

}  // namespace trend

#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLine>
#include <QPixmap>
#include <QPoint>
#include <QVector>
#include <QWidget>

class QPainter;

// Drawing surfaces of the waveform monitor. Everything they show is drawn by code.

// A plot on its grid picture. Traces are given in twips of the plot (15 twips per pixel).
class PlotPicture : public QWidget
{
    Q_OBJECT
public:
    struct Drawn
    {
        QColor colour;
        QVector<QPoint> polyline;  // trace corners, joined by straight segments
        QVector<QPoint> points;    // single pixels
        QVector<QLine> lines;      // extra lines
    };

    PlotPicture(int widthPx, int heightPx, QWidget *parent = nullptr);

    void clear();  // removes the traces, keeps the grid
    void add(const Drawn &pass);
    const QVector<Drawn> &drawn() const { return m_drawn; }
    const QPixmap &grid() const { return m_grid; }

    // Measuring aids (a reference, its band, cursors), drawn on the grid under the traces so
    // that the traces always show whole. clear() leaves them.
    void setUnderlay(const QVector<Drawn> &underlay);
    const QVector<Drawn> &underlay() const { return m_underlay; }

    // A larger view: every pixel of the plot becomes scale x scale pixels (1..3).
    void setScale(int scale);
    int scale() const { return m_scale; }
    // The plot as it is drawn, at any whole scale.
    QImage picture(int scale) const;

    // Black, dark green lines every 25 pixels, two-pixel centre lines, grey and white border.
    static QPixmap gridPicture(int widthPx, int heightPx);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintPlot(QPainter &p) const;

    QPixmap m_grid;
    QVector<Drawn> m_drawn;
    QVector<Drawn> m_underlay;
    int m_scale = 1;
};

// The round face of a range dial.
class DialFace : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Pictograms of the edge list (110..113) and of the display-mode list (120..121).
QPixmap pictogram(int id, QSize size);

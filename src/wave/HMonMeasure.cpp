// The waveform monitor's measuring aids: cursors and their readout, the reference trace and
// its band, pictures, and the larger view.

#include "HMon.h"
#include "HMonLayout.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "FileIo.h"
#include "FunctionKeys.h"
#include "MeasurePanel.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Texts.h"
#include "Twips.h"
#include "WaveFile.h"
#include "WaveMeasure.h"
#include "WaveWidgets.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

using namespace wave::hmon;

// --- measuring -------------------------------------------------------------------------------

void HMon::setCursorsOn(bool on)
{
    // The cursors are reset only when switching from off to on. Turning them on again while
    // already on keeps their places.
    if (on && !m_cursorsOn) {
        // A at the trigger, B 25 samples later: a first measure without any click.
        m_cursor[0] = wave::stepCursor(wave::triggerSample(m_g.TriggerPosition), 0);
        // B starts 25 steps after A through stepCursor, and A is made the active cursor.
        m_cursor[1] = wave::stepCursor(m_cursor[0], 25);
        m_active = 0;
    }
    m_cursorsOn = on;
    updateMeasure();
    showPanel();
}

void HMon::setCursor(int which, int sample)
{
    // Any value other than 1 selects cursor A.
    m_active = which == 1 ? 1 : 0;
    m_cursor[m_active] = wave::stepCursor(sample, 0);
    updateMeasure();
}

bool HMon::loadReference()
{
    // The reference is picked with the same file dialog, folder and filter as the record, but only
    // the loaded image and file name are kept. m_record is not touched.
    const auto loaded = wave::openRecordFile(m_g, m_prompt, m_folder, m_filter);
    if (!loaded)
        return false;
    setReference(loaded->image, QFileInfo(loaded->path).fileName());
    return true;
}

void HMon::setReference(const wave::WaveImage &image, const QString &name)
{
    m_reference = image;
    m_referenceName = name;
    updateMeasure();
    showPanel();
}

void HMon::clearReference()
{
    m_reference.reset();
    m_referenceName.clear();
    updateMeasure();
    showPanel();
}

void HMon::askBand()
{
    const bool en = m_g.english();
    // The question repeats after each invalid answer until bandPercentFrom accepts the text or the
    // answer is blank.
    for (;;) {
        const QString text =
            m_prompt.inputBox(textFor(TextId::BandPrompt, en), textFor(TextId::BandTitle, en),
                              num::formatGeneral(m_band).trimmed());
        if (text.trimmed().isEmpty())
            return;  // cancelled
        if (const std::optional<double> percent = wave::bandPercentFrom(text)) {
            setBandPercent(*percent);
            return;
        }
        m_prompt.message(textFor(TextId::BandInvalid, en), textFor(TextId::BandTitle, en),
                         Prompt::Buttons::Ok, Prompt::Icon::Warning);
    }
}

void HMon::setBandPercent(double percent)
{
    // The band is held within 0 to 100. At 0, drawMeasure draws no band edges and measureNotes
    // gives no band verdicts.
    m_band = std::clamp(percent, 0.0, 100.0);
    updateMeasure();
}

void HMon::drawMeasure(int c)
{
    QVector<PlotPicture::Drawn> under;
    if (m_reference) {
        // The reference is aligned on the present trigger position at every draw, so moving the
        // trigger moves the reference with it.
        const wave::AlignedReference ref = wave::alignReference(*m_reference, m_g.TriggerPosition);
        if (c < 2) {
            const double k =
                wave::traceFactor(c, m_g.DialPosition[c], m_g.SpeedFullScale, m_g.TorqueFullScale);
            const int zeroY = wave::zeroLineY(c, m_zeroTop[c]);
            if (m_band > 0) {
                // The band is drawn as two copies of the reference, shifted by minus and plus the
                // half width from bandHalfWidth.
                const double half =
                    wave::bandHalfWidth(c, m_band, m_g.SpeedFullScale, m_g.TorqueFullScale);
                for (double edge : {-half, half})
                    under.append(
                        {kBandColour, wave::referencePoints(ref, c, k, zeroY, edge), {}, {}});
            }
            under.append({kReferenceColour, wave::referencePoints(ref, c, k, zeroY), {}, {}});
        } else {
            // Below the previous trace's level, like a third pass.
            const wave::StatusTrace t =
                wave::statusTrace(ref.status.data(), ref.first, ref.last, 3,
                                  wave::statusMask(CmbStatus->currentIndex()));
            under.append({kReferenceColour, {}, t.points, t.edges});
        }
    }
    if (m_cursorsOn) {
        // Inside the plot's two-pixel border.
        const int top = 2 * kTwipsPerPixel;
        const int bottom = wave::kPlotHeight[c] - 3 * kTwipsPerPixel;
        for (int i = 0; i < 2; ++i) {
            const int x = wave::cursorX(m_cursor[i]);
            under.append({kCursorColour[i], {}, {}, {QLine(x, top, x, bottom)}});
        }
    }
    Picture1[c]->setUnderlay(under);
}

void HMon::updateMeasure()
{
    // All three plots get new underlays, index 2 being the status plot, and then the readout is
    // refreshed once.
    for (int c = 0; c < 3; ++c)
        drawMeasure(c);
    updateReadout();
}

QStringList HMon::measureNotes() const
{
    QStringList notes;
    // Without a reference there are no notes. With a band of 0 or less there is only the
    // reference's name.
    if (!m_reference)
        return notes;
    const bool en = m_g.english();
    notes << textFor(TextId::ReferenceNote, en).arg(m_referenceName);
    if (m_band <= 0)
        return notes;
    notes << textFor(TextId::BandNote, en).arg(num::formatGeneral(m_band).trimmed());
    const wave::AlignedReference ref = wave::alignReference(*m_reference, m_g.TriggerPosition);
    for (int c = 0; c < 2; ++c)
        notes << wave::bandVerdict(c, wave::checkBand(m_g, ref, c, m_band), en);
    return notes;
}

void HMon::updateReadout()
{
    // A hidden panel with neither cursors nor a reference is skipped. A visible one still gets
    // empty rows, so its old readout is cleared.
    if (!m_panel || (!m_cursorsOn && !m_reference && m_panel->isHidden()))
        return;
    QVector<wave::ReadoutRow> rows;
    if (m_cursorsOn) {
        const int status = CmbStatus->currentIndex();
        rows = wave::readoutRows(wave::readCursor(m_g, m_cursor[0], status),
                                 wave::readCursor(m_g, m_cursor[1], status), m_g.english());
    }
    m_panel->showReadout(rows, m_active, measureNotes());
}

void HMon::showPanel()
{
    // The title is set on every call, so it follows the present language.
    m_panel->setWindowTitle(textFor(TextId::PanelTitle, m_g.english()));
    if (!m_cursorsOn && !m_reference) {
        m_panel->hide();
        return;
    }
    // The panel is placed only when it goes from hidden to shown, so a panel that is already
    // showing is not moved here.
    if (m_panel->isHidden()) {
        placePanel();
        m_panel->show();
    }
}

void HMon::placePanel()
{
    // Right of the monitor's controls, where it hides none of them.
    m_panel->move(mapToGlobal(QPoint(minimumWidth() + m_shiftPx + 12, 0)));
}

QString HMon::captureText() const
{
    const bool en = m_g.english();
    const QString when = m_capturedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A loaded file's name takes precedence, with its time appended only when that time formats to
    // a non-empty text. Otherwise the capture time is shown, or the not-captured text.
    if (!m_capturedFile.isEmpty())
        return textFor(TextId::LoadedFromFile, en)
            .arg(m_capturedFile + (when.isEmpty() ? QString() : QStringLiteral(", ") + when));
    if (m_capturedAt.isValid())
        return textFor(TextId::Captured, en).arg(when);
    return textFor(TextId::NotCaptured, en);
}

namespace {
// Layout of a picture, in pixels: a caption of two lines over the plot column and a text column
// of a fixed number of lines, so that its size depends on the scale only.
constexpr int kPicMargin = 8;
constexpr int kPicCaption = 36;
constexpr int kPicGap = 8;
constexpr int kPicTextWidth = 380;  // room for values of 15 digits
constexpr int kPicLine = 16;
constexpr int kPicTextLines = 20;

void swatch(QPainter &p, int x, int y, const QColor &colour, const QString &text)
{
    p.fillRect(x, y + 4, 14, 8, Qt::black);
    p.fillRect(x + 2, y + 7, 10, 2, colour);
    p.setPen(Qt::black);
    p.drawText(QRect(x + 18, y, 120, kPicLine), Qt::AlignLeft | Qt::AlignVCenter, text);
}
}  // namespace

QImage HMon::picture(int scale) const
{
    // The picture scale is held within 1 to 3.
    const int n = std::clamp(scale, 1, 3);
    const QSize plot = Picture1[0]->grid().size();
    // The two trace plots share plot 0's grid height. For example, at n = 2 with a plot height of
    // 150 and a status height of 100, this gives 2 × 400 + 16 = 816 pixels.
    const int plotsHeight = n * (2 * plot.height() + Picture1[2]->grid().height()) + 2 * kPicGap;
    const int textLeft = kPicMargin + n * plot.width() + 2 * kPicGap;
    QImage image(
        textLeft + kPicTextWidth + kPicMargin,
        kPicMargin + kPicCaption + std::max(plotsHeight, kPicTextLines * kPicLine) + kPicMargin,
        QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(Qt::black);
    const bool en = m_g.english();
    auto text = [en](TextId id) { return textFor(id, en); };

    const QString caption = text(TextId::Caption)
                                .arg(m_g.DriveFamily)
                                .arg(wave::msPerSample(m_g.DialPosition[2]))
                                .arg(CmbTrig->currentText(), CmbEdje->currentText())
                                .arg(m_g.TriggerPosition);
    const int width = image.width() - 2 * kPicMargin;
    p.drawText(QRect(kPicMargin, kPicMargin, width, kPicLine), Qt::AlignLeft, caption);
    p.drawText(QRect(kPicMargin, kPicMargin + kPicLine, width, kPicLine), Qt::AlignLeft,
               captureText());

    int y = kPicMargin + kPicCaption;
    for (int c = 0; c < 3; ++c) {
        const QImage pic = Picture1[c]->picture(n);
        p.drawImage(kPicMargin, y, pic);
        y += pic.height() + kPicGap;
    }

    // Legends: the scale of each plot, then the colours.
    const int x = textLeft;
    y = kPicMargin + kPicCaption;
    auto line = [&](const QString &s) {
        p.setPen(Qt::black);
        p.drawText(QRect(x, y, kPicTextWidth, kPicLine), Qt::AlignLeft | Qt::AlignVCenter, s);
        y += kPicLine;
    };
    for (int c = 0; c < 2; ++c) {
        const int dial = m_g.DialPosition[c];
        // The per-division text exists only for dial positions 0 to 3. It uses label 4 × c + dial,
        // so dial 1 at position 2 reads label 6.
        const QString perDiv =
            dial >= 0 && dial <= 3
                ? text(TextId::PerDivision)
                      .arg(LblTumamiIchi[4 * c + dial]->text(), LblTani[c]->text())
                : QStringLiteral("-");
        line(text(c == 0 ? TextId::SpeedName : TextId::TorqueName) + QStringLiteral(": ") + perDiv);
    }
    line(text(TextId::Status) + QStringLiteral(": ") + CmbStatus->currentText());
    int sx = x;
    auto key = [&](const QColor &colour, const QString &s) {
        swatch(p, sx, y, colour, s);
        // Each key takes the swatch's 14 pixels plus gaps, 26 in all, and the width of its text.
        sx += 26 + p.fontMetrics().horizontalAdvance(s);
    };
    key(kCurrentColour, text(TextId::ThisTime));
    // The previous colour is listed only in wave mode 0.
    if (CmbWave->currentIndex() == 0)
        key(kPreviousColour, text(TextId::Previous));
    if (m_reference)
        key(kReferenceColour, text(TextId::Reference));
    if (m_cursorsOn) {
        key(kCursorColour[0], QStringLiteral("A"));
        key(kCursorColour[1], QStringLiteral("B"));
    }
    y += 2 * kPicLine;

    if (m_cursorsOn) {
        const int status = CmbStatus->currentIndex();
        const QVector<wave::ReadoutRow> rows =
            wave::readoutRows(wave::readCursor(m_g, m_cursor[0], status),
                              wave::readCursor(m_g, m_cursor[1], status), en);
        auto row = [&](const QString &label, const QString &a, const QString &b) {
            p.drawText(QRect(x, y, 120, kPicLine), Qt::AlignLeft | Qt::AlignVCenter, label);
            // The label takes 120 pixels. Values A and B are right-aligned in 125-pixel columns
            // starting at x + 120 and x + 250.
            p.drawText(QRect(x + 120, y, 125, kPicLine), Qt::AlignRight | Qt::AlignVCenter, a);
            p.drawText(QRect(x + 250, y, 125, kPicLine), Qt::AlignRight | Qt::AlignVCenter, b);
            y += kPicLine;
        };
        row(QString(), QStringLiteral("A"), QStringLiteral("B"));
        for (const wave::ReadoutRow &r : rows)
            row(r.label, r.a, r.b);
        y += kPicLine;
    }
    for (const QString &note : measureNotes())
        line(note);
    return image;
}

bool HMon::savePicture()
{
    const bool en = m_g.english();
    const QString name = m_prompt.saveFileName(m_folder, textFor(TextId::PictureFilter, en));
    // An empty name means the dialog was cancelled, and nothing is written.
    if (name.isEmpty())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The whole PNG is encoded into memory first. Only then is it handed to writeAtomically.
    picture().save(&buffer, "PNG");
    QString why;
    if (fileio::writeAtomically(name, bytes, &why, en))
        return true;
    // The failing name, the message and any reason given are joined by carriage returns.
    QString message = name + u'\r' + textFor(TextId::PictureNotSaved, en);
    if (!why.isEmpty())
        message += u'\r' + why;
    m_prompt.message(message, textFor(TextId::ErrorTitle, en), Prompt::Buttons::Ok,
                     Prompt::Icon::Critical);
    return false;
}

void HMon::copyPicture()
{
    QGuiApplication::clipboard()->setImage(picture());
}

// --- the larger view -------------------------------------------------------------------------

int HMon::markerPx(int twips) const
{
    // A marker keeps its size; its middle follows the enlarged plots.
    return tw(m_scale * twips + (m_scale - 1) * (wave::kMarkerSize / 2));
}

int HMon::inMarker(int twips) const
{
    // A pointer inside a marker, as it would lie in the marker at scale 1.
    if (m_scale == 1)
        return twips;
    const int half = wave::kMarkerSize / 2;
    // This maps a pointer place back about the marker's middle. For example, at scale 2, a pointer
    // 100 twips past the middle counts as 50; the integer division truncates toward zero.
    return half + (twips - half) / m_scale;
}

void HMon::updateScale()
{
    const QSize column(tw(kPlotColumnWidth), tw(kDesignedHeight));
    const QSize rest(minimumWidth() - column.width(), 0);
    // The scale is chosen from the window size less the width of the controls right of the plot
    // column, against the column's designed size.
    const int scale = wave::pictureScale(size() - rest, column);
    // The layout is rebuilt only when the chosen scale changes.
    if (scale != m_scale)
        applyScale(scale);
}

void HMon::applyScale(int scale)
{
    m_scale = scale;
    // The focus holder TxtDummy1 follows the first plot's corner, 2 pixels inside it.
    TxtDummy1->move(scale * tw(wave::kPlotLeft) + 2, scale * tw(wave::kPlotTop[0]) + 2);
    for (int c = 0; c < 3; ++c) {
        Picture1[c]->setScale(scale);
        Picture1[c]->move(scale * tw(wave::kPlotLeft), scale * tw(wave::kPlotTop[c]));
    }
    LblCursor1->setGeometry(
        twRect(scale * kTrackLeft1, scale * kTrackTop1, scale * 2700, scale * wave::kMarkerSize));
    for (int c = 0; c < 2; ++c) {
        LblCursor2[c]->setGeometry(twRect(scale * wave::kZeroMarkerLeft, scale * kTrackTop2[c],
                                          scale * 300, scale * 2430));
        moveZero(c, m_zeroTop[c]);
    }
    moveTrigger(m_trigLeft);
    // The right-hand controls shift by the plot column's width for each step of scale above 1.
    const int shift = (scale - 1) * tw(kPlotColumnWidth);
    QList<QWidget *> right{Frame1, CmdRun, CmdFile[0], CmdFile[1]};
    for (QWidget *dial : PicDial)
        right << dial;
    for (QWidget *w : right)
        w->move(w->x() + shift - m_shiftPx, w->y());
    m_shiftPx = shift;
    // The visible panel is re-placed so it stays clear of the shifted controls.
    if (m_panel->isVisible())
        placePanel();
}

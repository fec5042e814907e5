// The waveform monitor's markers, dials and lists, and its keys, mouse and window events.

#include "HMon.h"
#include "HMonLayout.h"

#include "AppGlobals.h"
#include "Twips.h"
#include "WaveMeasure.h"
#include "WaveWidgets.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>

using namespace wave::hmon;

// --- markers and dials -----------------------------------------------------------------------

void HMon::moveTrigger(int left)
{
    // m_trigLeft stays in unscaled twips. markerPx turns it into pixels for the present scale, and
    // the marker's vertical place is fixed at 120 twips.
    m_trigLeft = left;
    LblTrgView->move(markerPx(left), markerPx(120));
}

void HMon::moveZero(int c, int top)
{
    // The zero marker works the same way: the top is kept unscaled and the left is fixed at
    // kZeroMarkerLeft.
    m_zeroTop[c] = top;
    LblZero[c]->move(markerPx(wave::kZeroMarkerLeft), markerPx(top));
}

void HMon::moveKnob(int d, int top)
{
    const wave::KnobStyle style{m_englishLayout};
    m_knobTop[d] = top;
    // The knob's left is derived from its top through dialKnobLeft, so a knob follows the dial's
    // face as it moves. Unlike the markers, the knob is placed through tw alone, without the
    // view's scale.
    m_knobLeft[d] = wave::dialKnobLeft(dialLayout(), style, top);
    LblDial[d]->move(tw(m_knobLeft[d]), tw(top));
}

wave::DialLayout HMon::dialLayout() const
{
    // The layout is read from the live geometry of position labels 0 to 2 and of the first dial
    // face, converted from pixels to twips. A moved or resized label therefore changes where knobs
    // sit and how drags map to positions.
    auto top = [this](int k) { return LblTumamiIchi[k]->y() * kTwipsPerPixel; };
    auto height = [this](int k) { return LblTumamiIchi[k]->height() * kTwipsPerPixel; };
    const QRect face = LblLocate[0]->geometry();
    return wave::DialLayout{top(0),
                            height(0),
                            top(1),
                            height(1),
                            top(2),
                            height(2),
                            face.x() * kTwipsPerPixel,
                            face.y() * kTwipsPerPixel,
                            face.width() * kTwipsPerPixel};
}

void HMon::PlaceTriggerMarker()
{
    // The value is clamped before it is stored, so a key step or a drag release past the end is
    // held at the limit.
    m_g.TriggerPosition = static_cast<qint16>(wave::clampTrigger(m_g.TriggerPosition));
    moveTrigger(wave::triggerMarkerLeft(m_g.TriggerPosition));
    // The reference is aligned on the trigger, and the cursor times count from it.
    updateMeasure();
}

void HMon::PlaceZeroMarker(int c)
{
    // The plot takes the focus, so the Up and Down keys then move this channel's zero marker
    // through handleKey.
    Picture1[c]->setFocus();
    m_g.ZeroLevel[c] = static_cast<qint16>(wave::clampZero(m_g.ZeroLevel[c]));
    moveZero(c, wave::zeroMarkerTop(c, m_g.ZeroLevel[c]));
    DrawTrace(c);
}

void HMon::PlaceDialKnob(int d)
{
    PicDial[d]->setFocus();
    moveKnob(
        d, wave::dialKnobTop(dialLayout(), wave::KnobStyle{m_englishLayout}, m_g.DialPosition[d]));
    // Dials 0 and 1 scale the speed and torque traces. Dial 2 sets the time base, which affects
    // only the readout.
    if (d < 2)
        DrawTrace(d);
    else
        updateReadout();  // the cursor times follow the time base
}

void HMon::focusDial(int d, bool focused)
{
    // A focused dial shows its title in the active highlight colours, and an unfocused one in the
    // inactive button colours. The "focused" property is set as well for anything that reads it.
    QPalette p = LblTumamiTitle[d]->palette();
    if (focused) {
        p.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::WindowText,
                   palette().color(QPalette::Active, QPalette::HighlightedText));
    } else {
        p.setColor(QPalette::Window, palette().color(QPalette::Inactive, QPalette::Button));
        p.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    }
    LblTumamiTitle[d]->setPalette(p);
    LblTumamiTitle[d]->setProperty("focused", focused);
}

// --- lists -----------------------------------------------------------------------------------

void HMon::setListIndex(QComboBox *list, int index)
{
    // A program path runs the change handling even when the index stays the same.
    if (list->currentIndex() != index) {
        list->setCurrentIndex(index);
        return;
    }
    // When the index is unchanged, the handler is called directly. CmbTrig has no handler here, so
    // nothing runs for it.
    if (list == CmbEdje)
        onEdgeChanged();
    else if (list == CmbStatus)
        onStatusChanged();
    else if (list == CmbWave)
        onWaveModeChanged();
}

void HMon::onEdgeChanged()
{
    // The pictogram id is 110 plus the edge index. The index is clamped at 0, so an empty list
    // whose index is -1 still gives 110.
    const int id = 110 + std::max(0, CmbEdje->currentIndex());
    ImgEdje->setPixmap(pictogram(id, ImgEdje->size()));
    ImgEdje->setProperty("pictogram", id);
    DrawStatus();
}

void HMon::onStatusChanged()
{
    DrawTrace(0);
    DrawTrace(1);
    DrawStatus();
}

void HMon::onWaveModeChanged()
{
    // The wave mode pictogram ids start at 120 and follow the same clamping as the edge
    // pictograms.
    const int id = 120 + std::max(0, CmbWave->currentIndex());
    ImgWave->setPixmap(pictogram(id, ImgWave->size()));
    ImgWave->setProperty("pictogram", id);
    DrawTrace(0);
    DrawTrace(1);
    DrawStatus();
}

// --- events ----------------------------------------------------------------------------------

int HMon::dialOf(QObject *watched) const
{
    // Each dial walks from the watched object up through its parents until it reaches this window.
    // A key or click on any child of a dial panel therefore counts for that dial, and -1 means no
    // dial.
    for (int d = 0; d < 3; ++d) {
        for (QObject *o = watched; o && o != this; o = o->parent())
            if (o == PicDial[d])
                return d;
    }
    return -1;
}

bool HMon::handleKey(QObject *watched, int key)
{
    // Cursor keys, free in this window: "," and "." (also "<" and ">") move the active cursor
    // by one sample, "/" makes the other cursor active.
    if (m_cursorsOn) {
        // The cursor keys are only handled while the cursors are on. Otherwise these keys fall
        // through and, unless they are Up or Down, are not consumed.
        if (key == Qt::Key_Comma || key == Qt::Key_Less || key == Qt::Key_Period ||
            key == Qt::Key_Greater) {
            const int step = key == Qt::Key_Comma || key == Qt::Key_Less ? -1 : 1;
            setCursor(m_active, wave::stepCursor(m_cursor[m_active], step));
            return true;
        }
        if (key == Qt::Key_Slash) {
            // 1 - m_active swaps 0 and 1, so "/" toggles between A and B.
            m_active = 1 - m_active;
            updateReadout();
            return true;
        }
    }
    // Left and Right move the trigger by one only when the focus is in TxtDummy1.
    // PlaceTriggerMarker then clamps the result.
    if (watched == TxtDummy1 && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        m_g.TriggerPosition =
            static_cast<qint16>(m_g.TriggerPosition + (key == Qt::Key_Left ? -1 : 1));
        PlaceTriggerMarker();
        return true;
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    // Up steps by -1 and Down by +1, for the zero levels and the dial positions alike.
    const int step = key == Qt::Key_Up ? -1 : 1;
    for (int c = 0; c < 2; ++c) {
        if (watched == Picture1[c]) {
            m_g.ZeroLevel[c] = static_cast<qint16>(m_g.ZeroLevel[c] + step);
            PlaceZeroMarker(c);
            return true;
        }
    }
    // The status plot consumes Up and Down, so they never reach a dial through dialOf.
    if (watched == Picture1[2])
        return true;  // the status plot has no marker
    const int d = dialOf(watched);
    if (d >= 0) {
        // A dial position only changes while it stays within 0 to 3, but the knob is re-placed
        // either way. For example, Down at position 3 gives 4, which is ignored, and the knob
        // returns to 3.
        const int next = m_g.DialPosition[d] + step;
        if (next >= 0 && next <= 3)
            m_g.DialPosition[d] = static_cast<qint16>(next);
        PlaceDialKnob(d);
        return true;
    }
    return false;
}

bool HMon::handleMouse(QObject *watched, QEvent *event)
{
    auto *me = static_cast<QMouseEvent *>(event);
    // The pointer is converted to twips relative to the watched control. At scales above 1,
    // inMarker maps these twips back to a scale-1 place.
    const QPoint pos = me->position().toPoint() * kTwipsPerPixel;  // twips within the control
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool move = event->type() == QEvent::MouseMove;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    const bool leftHeld = me->buttons() & Qt::LeftButton;
    const bool leftReleased = release && me->button() == Qt::LeftButton;

    if (watched == LblTrgView) {
        if (move && leftHeld) {
            // While dragging, the pointer's place in the marker plus the marker's present left
            // gives the new left. triggerDragLeft rejects a place with a negative result, and the
            // marker then stays where it is.
            const int left =
                wave::triggerDragLeft(m_trigLeft + inMarker(pos.x()), wave::kMarkerSize);
            if (left >= 0)
                moveTrigger(left);
        } else if (leftReleased) {
            // On release the trigger position is read from the marker's left and clamped to the
            // qint16 range before the cast. PlaceTriggerMarker then snaps the marker to that
            // position.
            m_g.TriggerPosition =
                static_cast<qint16>(std::clamp(wave::triggerPositionAt(m_trigLeft), -32768, 32767));
            PlaceTriggerMarker();
        }
        // The marker consumes its press, move and release events, including moves without a held
        // button.
        return press || move || release;
    }
    if (watched == LblCursor1 && press) {
        TxtDummy1->setFocus();
        // At scale 1 the click's twips are compared with the marker's left less the track's left.
        // At larger scales pixel places are compared between the widgets instead. A click left of
        // the marker calls triggerTrackClick with true.
        const bool left = m_scale == 1 ? pos.x() < m_trigLeft - kTrackLeft1
                                       : me->position().x() < LblTrgView->x() - LblCursor1->x();
        m_g.TriggerPosition =
            static_cast<qint16>(wave::triggerTrackClick(m_g.TriggerPosition, left));
        PlaceTriggerMarker();
        return true;
    }
    for (int c = 0; c < 2; ++c) {
        if (watched == LblZero[c]) {
            if (move && leftHeld) {
                const int top =
                    wave::zeroDragTop(c, m_zeroTop[c] + inMarker(pos.y()), wave::kMarkerSize);
                if (top >= 0)
                    moveZero(c, top);
            } else if (leftReleased) {
                m_g.ZeroLevel[c] = static_cast<qint16>(
                    std::clamp(wave::zeroLevelAt(c, m_zeroTop[c]), -32768, 32767));
                PlaceZeroMarker(c);
            }
            return press || move || release;
        }
        if (watched == LblCursor2[c] && press) {
            Picture1[c]->setFocus();
            // A track click decides below or above the zero marker in the same two ways as the
            // trigger track, and zeroTrackClick steps the level accordingly.
            const bool below = m_scale == 1
                                   ? pos.y() >= m_zeroTop[c] - kTrackTop2[c]
                                   : me->position().y() >= LblZero[c]->y() - LblCursor2[c]->y();
            m_g.ZeroLevel[c] = static_cast<qint16>(wave::zeroTrackClick(m_g.ZeroLevel[c], below));
            PlaceZeroMarker(c);
            return true;
        }
    }
    for (int d = 0; d < 3; ++d) {
        if (watched == LblDial[d]) {
            const wave::KnobStyle style{m_englishLayout};
            if (move && leftHeld) {
                // A knob drag adds the raw pointer y to the knob's top without inMarker, because
                // knobs are not scaled.
                const int top = wave::dialDragTop(dialLayout(), style, m_knobTop[d] + pos.y());
                if (top >= 0)
                    moveKnob(d, top);
            } else if (leftReleased) {
                PicDial[d]->setFocus();
                m_g.DialPosition[d] =
                    static_cast<qint16>(wave::dialPositionAt(dialLayout(), style, m_knobTop[d]));
                PlaceDialKnob(d);
            }
            return press || move || release;
        }
        if (press && (watched == LblTumamiTitle[d] || watched == LblTani[d])) {
            PicDial[d]->setFocus();
            return true;
        }
    }
    for (int k = 0; k < 12; ++k) {
        if (watched == LblTumamiIchi[k] && press) {
            // Twelve position labels serve three dials, four each. For example, label 6 sets dial
            // 1 to position 2.
            m_g.DialPosition[k / 4] = static_cast<qint16>(k % 4);
            PlaceDialKnob(k / 4);
            return true;
        }
    }
    // Cursors: left button A, right button B; the plot still takes the focus.
    if (press && m_cursorsOn &&
        (me->button() == Qt::LeftButton || me->button() == Qt::RightButton)) {
        // A click on any of the three plots, the status plot included, moves A for the left button
        // or B for the right. The event is not consumed, so the plot still takes the focus.
        for (int c = 0; c < 3; ++c)
            if (watched == Picture1[c])
                setCursor(me->button() == Qt::LeftButton ? 0 : 1,
                          wave::sampleAtPixel(me->position().toPoint().x(), m_scale));
    }
    if (press && (watched == ImgEdje || watched == ImgWave)) {
        QComboBox *list = watched == ImgEdje ? CmbEdje : CmbWave;
        // Clicking a pictogram advances its list and wraps from the last entry back to 0.
        const int next = list->currentIndex() + 1;
        setListIndex(list, next >= list->count() ? 0 : next);
        return true;
    }
    return false;
}

bool HMon::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
        case QEvent::ParentChange:
            // The MDI frame holds the focus when none of the window's controls has it.
            if (watched == this)
                if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
                    sub->installEventFilter(this);
            break;
        case QEvent::KeyPress:
            if (handleKey(watched, static_cast<QKeyEvent *>(event)->key()))
                return true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (handleMouse(watched, event))
                return true;
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            const bool in = event->type() == QEvent::FocusIn;
            // The track behind a marker is filled only while the control it moves has the focus.
            if (watched == TxtDummy1)
                LblCursor1->setAutoFillBackground(in);
            for (int c = 0; c < 2; ++c)
                if (watched == Picture1[c])
                    LblCursor2[c]->setAutoFillBackground(in);
            for (int d = 0; d < 3; ++d)
                if (watched == PicDial[d])
                    focusDial(d, in);
            break;
        }
        default:
            break;
    }
    // Events not consumed above continue to QWidget's own filter.
    return QWidget::eventFilter(watched, event);
}

void HMon::resizeEvent(QResizeEvent *event)
{
    // fitFrame runs first, since updateScale chooses the scale from the size that results.
    QWidget::resizeEvent(event);
    fitFrame();
    updateScale();
}

void HMon::fitFrame()
{
    // In English the window is made taller (and wide enough for the wider list frame); the
    // fixed heights count the frame and its title.
    const bool en = m_g.english();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // A minimized or maximized frame is not resized.
        if (sub->isMinimized() || sub->isMaximized())
            return;
        const QMargins m = sub->contentsMargins();
        const int w = std::max(sub->width(), minimumWidth() + m.left() + m.right());
        // In English the height is fixed at kEnglishHeight; otherwise the frame keeps its height.
        // The width is at least the minimum width plus the frame's margins.
        const int h = en ? tw(kEnglishHeight) : sub->height();
        if (w != sub->width() || h != sub->height())
            sub->resize(w, h);
    } else if (en && isWindow() && !isMinimized() && !isMaximized() &&
               height() != tw(kEnglishHeight)) {
        resize(width(), tw(kEnglishHeight));
    }
}

void HMon::closeEvent(QCloseEvent *event)
{
    // The close is refused, and the window or its MDI frame is minimized instead, so the monitor
    // stays alive.
    event->ignore();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->showMinimized();
    else
        showMinimized();
}

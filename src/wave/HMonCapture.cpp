// The waveform monitor's capture (through the capture controller), its files and the drawing
// of the record.

#include "HMon.h"
#include "HMonLayout.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Requests.h"
#include "WaveCapture.h"
#include "WaveFile.h"
#include "WaveWidgets.h"
#include "YomitoriChu.h"

#include <QComboBox>
#include <QFileInfo>

using namespace wave::hmon;

// --- capture -------------------------------------------------------------------------------

void HMon::run()
{
    // The controller starts even when no dialog is set. Its triggers, progress and result then
    // arrive only through the signals wired in connectCapture.
    m_capture->start();
    if (!m_dialog)
        return;
    m_dialog->showWaiting();
    // The link keeps polling inside the dialog's event loop; the controller takes the answers.
    m_dialog->exec();
}

void HMon::connectCapture()
{
    // The controller calls this source each time it needs the trigger source, edge and status
    // indices. It therefore reads the lists' choice at that moment rather than a copy taken here.
    m_capture->setListSource([this] {
        return wave::ListIndices{CmbTrig->currentIndex(), CmbEdje->currentIndex(),
                                 CmbStatus->currentIndex()};
    });
    // Every poll frame the link builds under this window's tag is whatever the controller's
    // request() returns at the moment the frame is built.
    m_link.setPollBuilder(tag(), [this] { return m_capture->request(); });
    // A readout that takes the drive's full scale follows it at once; the status answer that
    // changes it has been handled when the next request goes out.
    connect(&m_link, &DriveLink::frameSent, this, [this] {
        // This compares the present speed and torque full scales with the pair seen at the last
        // sent frame. Only a change redraws the measuring aids, so frames with an unchanged scale
        // do no drawing.
        const std::pair scale(m_g.SpeedFullScale, m_g.TorqueFullScale);
        if (scale != m_seenScale) {
            m_seenScale = scale;
            updateMeasure();
        }
    });
    connect(m_capture, &wave::CaptureController::triggered, this, [this] {
        if (m_dialog)
            m_dialog->showTriggered();
    });
    connect(m_capture, &wave::CaptureController::restarted, this, [this] {
        if (m_dialog)
            m_dialog->showWaiting();
    });
    connect(m_capture, &wave::CaptureController::progress, this, [this](int blocks) {
        if (m_dialog)
            m_dialog->setProgress(blocks);
    });
    connect(m_capture, &wave::CaptureController::completed, this, [this](const QString &diag) {
        // The diagnostic goes out first. Then both traces and the status plot are redrawn from the
        // finished record, and only after that does the dialog hide.
        Q_EMIT diagnosticText(diag);
        DrawTrace(0);
        DrawTrace(1);
        DrawStatus();
        if (m_dialog)
            m_dialog->hide();
    });
}

void HMon::setProgressDialog(YomitoriChu *dialog)
{
    // This removes every connection from the old dialog to the controller, so a replaced dialog
    // can no longer cancel a capture. A null dialog leaves no cancel path at all.
    if (m_dialog)
        disconnect(m_dialog, nullptr, m_capture, nullptr);
    m_dialog = dialog;
    if (m_dialog)
        connect(m_dialog, &YomitoriChu::cancelled, m_capture, &wave::CaptureController::cancel);
}

// --- files ---------------------------------------------------------------------------------

void HMon::sendStatusRequest()
{
    m_link.sendWhenFree(ReqS());
}

void HMon::openFile()
{
    // When the open yields nothing, the window is left as it was. The status request at the end is
    // still sent.
    if (const auto loaded = wave::openRecordFile(m_g, m_prompt, m_folder, m_filter)) {
        // Only a binary load runs RotateRecord on the record with 1 before the image is applied.
        // Its returned text is passed on as the diagnostic.
        if (loaded->form == wave::FileForm::Binary)
            Q_EMIT diagnosticText(wave::RotateRecord(m_record, 1));
        applyImageToWindow(loaded->image);
        const QFileInfo file(loaded->path);
        // The file's name and modification time go into settings slot 1, after applyImageToWindow
        // has run.
        wave::RecordSettings &s = m_record.settings[1];
        s.file = file.fileName();
        s.time = file.lastModified();
        // Only a CSV load records the full scales and marks them as known. A binary load leaves
        // these three fields as they stand.
        if (loaded->form == wave::FileForm::Csv) {
            // Its physical units were turned into counts of the present full-scale values.
            s.speedFullScale = m_g.SpeedFullScale;
            s.torqueFullScale = m_g.TorqueFullScale;
            s.fullScaleKnown = true;
        }
        updateMeasure();
    }
    // A status request follows every open attempt, including one that loaded nothing.
    sendStatusRequest();
}

void HMon::saveFile()
{
    wave::saveRecordFile(m_g, m_record, m_prompt, m_folder, m_filter,
                         wave::ListIndices{CmbTrig->currentIndex(), CmbEdje->currentIndex(),
                                           CmbStatus->currentIndex()});
    sendStatusRequest();
}

void HMon::applyImageToWindow(const wave::WaveImage &image)
{
    // applyImage returns the list indices stored with the image. setListIndex runs the change
    // handling even when an index is unchanged, so the pictograms and plots always follow the
    // loaded image.
    const wave::ListIndices lists = wave::applyImage(m_g, m_record, image);
    setListIndex(CmbTrig, lists.trigSource);
    setListIndex(CmbEdje, lists.trigEdge);
    setListIndex(CmbStatus, lists.statusSel);
    // The markers and knobs are placed after the lists. Each Place call clamps its stored value
    // before moving the widget, and the zero markers and speed and torque dials also redraw their
    // traces.
    PlaceZeroMarker(0);
    PlaceZeroMarker(1);
    PlaceDialKnob(0);
    PlaceDialKnob(1);
    PlaceDialKnob(2);
    PlaceTriggerMarker();
    DrawStatus();
}

// --- drawing -------------------------------------------------------------------------------

void HMon::DrawTrace(int c)
{
    PlotPicture *pic = Picture1[c];
    pic->clear();
    // The scale factor and the zero line are worked out once per channel. Every pass below draws
    // with them.
    const double k =
        wave::traceFactor(c, m_g.DialPosition[c], m_g.SpeedFullScale, m_g.TorqueFullScale);
    const int zeroY = wave::zeroLineY(c, m_zeroTop[c]);
    // Which sets are drawn depends on the wave mode list. Set 2 is drawn in the previous colour
    // and any other set in the current colour.
    for (const wave::Pass &pass : wave::passes(CmbWave->currentIndex())) {
        PlotPicture::Drawn d;
        d.colour = pass.set == 2 ? kPreviousColour : kCurrentColour;
        d.polyline = wave::tracePoints(m_record, pass.set, c, k, zeroY, pass.offset);
        pic->add(d);
    }
    // This runs after the traces and sets this plot's underlay of reference, band and cursor
    // lines.
    drawMeasure(c);
}

void HMon::DrawStatus()
{
    PlotPicture *pic = Picture1[2];
    pic->clear();
    const int mask = wave::statusMask(CmbStatus->currentIndex());
    for (const wave::Pass &pass : wave::passes(CmbWave->currentIndex())) {
        // Set 2's status trace is drawn at level 2 and any other set at level 1. drawMeasure draws
        // the reference at level 3.
        const wave::StatusTrace t =
            wave::statusTrace(m_record, pass.set, pass.set == 2 ? 2 : 1, mask);
        PlotPicture::Drawn d;
        d.colour = pass.set == 2 ? kPreviousColour : kCurrentColour;
        d.points = t.points;
        d.lines = t.edges;
        pic->add(d);
    }
    drawMeasure(2);
    // The readout is refreshed last, because its cursor rows depend on the status selection as
    // well as on the record.
    updateReadout();
}

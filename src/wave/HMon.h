#pragma once

#include "DriveAnswer.h"

#include "WavePlot.h"
#include "WaveRecord.h"
#include "WorkWindow.h"

#include <QDateTime>
#include <QImage>
#include <array>
#include <optional>

struct AppGlobals;
class DriveLink;
class Prompt;
class PlotPicture;
class DialFace;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class YomitoriChu;
class MeasurePanel;

// The waveform monitor: capture set-up and RUN, the record's files, the three plots with their
// markers and the three range dials.
class HMon : public WorkWindow
{
    Q_OBJECT
public:
    HMon(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent = nullptr);

    void setProgressDialog(YomitoriChu *dialog) { m_dialog = dialog; }
    void applyCaptions(bool english) override;

    // --- capture ---------------------------------------------------------------------------
    void run();  // RUN: CmdRun and F1; returns when the progress dialog is hidden
    void OnWaveData(const DriveAnswer &answer);  // handler of "T" answers

    // --- files -----------------------------------------------------------------------------
    void openFile();  // CmdFile(0), F2
    void saveFile();  // CmdFile(1), F3

    // --- drawing and markers -----------------------------------------------------------------
    void DrawTrace(int c);
    void DrawStatus();
    void PlaceTriggerMarker();
    void PlaceZeroMarker(int c);
    void PlaceDialKnob(int d);

    // Marker and knob places in twips within the window (or within the dial for knobs).
    int triggerMarkerLeft() const { return m_trigLeft; }
    int zeroMarkerTop(int c) const { return m_zeroTop[c]; }
    int knobTop(int d) const { return m_knobTop[d]; }
    int knobLeft(int d) const { return m_knobLeft[d]; }
    wave::DialLayout dialLayout() const;
    bool englishLayout() const { return m_englishLayout; }

    // Controls; each object name is its member's name, so tests and lookups find it.
    std::array<PlotPicture *, 3> Picture1{};
    QLabel *LblTrgView = nullptr;
    QLabel *LblCursor1 = nullptr;
    QLineEdit *TxtDummy1 = nullptr;
    std::array<QLabel *, 2> LblZero{};
    std::array<QLabel *, 2> LblCursor2{};
    std::array<QWidget *, 3> PicDial{};
    std::array<DialFace *, 3> LblLocate{};
    std::array<QLabel *, 3> LblTumamiTitle{};
    std::array<QLabel *, 3> LblTani{};
    std::array<QLabel *, 12> LblTumamiIchi{};
    std::array<QLabel *, 3> LblDial{};
    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *CmbTrig = nullptr;
    QComboBox *CmbEdje = nullptr;
    QComboBox *CmbStatus = nullptr;
    QComboBox *CmbWave = nullptr;
    QLabel *ImgEdje = nullptr;
    QLabel *ImgWave = nullptr;
    QPushButton *CmdRun = nullptr;
    std::array<QPushButton *, 2> CmdFile{};

    // --- measuring: cursors, a reference, pictures, a larger view -------------------------
    // All of it off leaves the monitor exactly as it is without it.
    void setCursorsOn(bool on);
    bool cursorsOn() const { return m_cursorsOn; }
    int cursor(int which) const { return m_cursor[which]; }  // 0 A, 1 B
    int activeCursor() const { return m_active; }
    // Places cursor which (0 A, 1 B) on a sample (clamped) and makes it the one the keys move.
    void setCursor(int which, int sample);
    // Asks for a record file (binary or CSV) and shows it aligned on the trigger.
    bool loadReference();
    void setReference(const wave::WaveImage &image, const QString &name);
    void clearReference();
    bool hasReference() const { return m_reference.has_value(); }
    QString referenceName() const { return m_referenceName; }
    // Asks for the tolerance band, in percent of full scale (0: none).
    void askBand();
    void setBandPercent(double percent);
    double bandPercent() const { return m_band; }
    // The plots with their legends, the cursor readout, the notes and a caption line.
    QImage picture(int scale) const;
    QImage picture() const { return picture(m_scale); }
    bool savePicture();
    void copyPicture();
    // Whole factor (1..3) the plots are drawn at; grows with the window.
    int plotScale() const { return m_scale; }
    MeasurePanel *measurePanel() const { return m_panel; }

    // Pictogram number an image control shows (110..113, 120..121).
    static int pictogramOf(const QObject *img) { return img->property("pictogram").toInt(); }
    QString fileFilter() const { return m_filter; }
    QString initialFolder() const { return m_folder; }

Q_SIGNALS:
    // Text for the title bar's third diagnostic label (LblMon(2)) after the record rotates.
    void diagnosticText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPlots();
    void buildDials();
    void buildLists();
    void setGeometryTw(QWidget *w, int left, int top, int width, int height);
    void moveTrigger(int left);
    void moveZero(int c, int top);
    void moveKnob(int d, int top);
    void focusDial(int d, bool focused);
    void setDialToolTip(int d, const QString &tip);
    void onEdgeChanged();
    void onStatusChanged();
    void onWaveModeChanged();
    void setListIndex(QComboBox *list, int index);
    void fillLists(bool english);
    void applyImageToWindow(const wave::WaveImage &image);
    void sendStatusRequest();
    void installFilters();
    void fitFrame();
    bool handleKey(QObject *watched, int key);
    bool handleMouse(QObject *watched, QEvent *event);
    int dialOf(QObject *watched) const;
    // Measuring.
    void drawMeasure(int c);
    void updateMeasure();
    void updateReadout();
    void showPanel();
    void placePanel();
    QStringList measureNotes() const;
    QString captureText() const;
    void updateScale();
    void applyScale(int scale);
    int markerPx(int twips) const;
    int inMarker(int twips) const;

    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
    YomitoriChu *m_dialog = nullptr;
    QString m_folder;
    QString m_filter;
    bool m_englishLayout = false;
    bool m_adjusting = false;
    int m_trigLeft = 0;
    std::array<int, 2> m_zeroTop{};
    std::array<int, 3> m_knobTop{};
    std::array<int, 3> m_knobLeft{};
    QObject *m_dragging = nullptr;

    bool m_cursorsOn = false;
    std::array<int, 2> m_cursor{};
    int m_active = 0;
    std::optional<wave::WaveImage> m_reference;
    QString m_referenceName;
    double m_band = 0;
    QDateTime m_capturedAt;  // when block 8 completed, or the loaded file's time
    QString m_capturedFile;  // the file the record came from, if any
    int m_scale = 1;
    int m_shiftPx = 0;  // the right-hand controls' shift at the present scale
    MeasurePanel *m_panel = nullptr;
};

/*
 * A waveform monitor window with speed and torque plots, a status plot, a draggable trigger
 * marker, two zero markers, three four-position dials and four lists. Trigger, zero and dial
 * settings live in AppGlobals, and the markers and knobs are placed from them. A capture starts in
 * run(): the link's poll builder sends ReqT with the current list indices, and each "T" answer
 * reaches OnWaveData, which stores the block and redraws once the record is complete. Files are
 * read and written through the wave helpers, and a loaded image is pushed back into the lists,
 * markers and knobs. One event filter, installed on the window, its children and its MDI frame,
 * handles the keys, drags, clicks and focus highlights of every control.
 */
#include "HMon.h"
#include "HMonLayout.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "FileIo.h"
#include "FunctionKeys.h"
#include "MeasurePanel.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Requests.h"
#include "Texts.h"
#include "Twips.h"
#include "WaveCapture.h"
#include "WaveFile.h"
#include "WaveMeasure.h"
#include "WaveWidgets.h"
#include "YomitoriChu.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

using namespace wave::hmon;

namespace {

// The longest English items ("Previous+This", "Reverse Down") are wider than the boxes the
// English layout gives the lists; a pixel or two less for all four lists keeps every item whole.
void fitListFont(const std::array<QComboBox *, 4> &lists)
{
    // Tries the current pixel size first and steps down one pixel at a time. If nothing fits even
    // at 9 px, the font is left at 9 px, the last size tried.
    QFont f = lists[0]->font();
    for (int px = QFontInfo(f).pixelSize(); px >= 9; --px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        bool fits = true;
        for (QComboBox *c : lists) {
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            // The room is the edit field's width inside the combo box, not the box width; the
            // arrow and frame take the rest.
            const int room =
                c->style()
                    ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c)
                    .width();
            // One item that is too wide fails this size for all four lists, because they share one
            // font.
            for (int i = 0; i < c->count() && fits; ++i)
                fits = fm.boundingRect(c->itemText(i)).right() < room;
        }
        if (fits)
            break;
    }
    for (QComboBox *c : lists)
        c->setFont(f);
}

}  // namespace

HMon::HMon(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : WorkWindow(QStringLiteral("3"), parent), m_g(g), m_link(link), m_prompt(prompt)
{
    // The window is built in its Japanese form; applyCaptions(true) rewrites it for English
    // afterwards.
    setObjectName(QStringLiteral("HMon"));
    setWindowTitle(textFor(TextId::WaveTitle, false));
    setMinimumSize(tw(kDesignedWidth), tw(kDesignedHeight));
    resize(tw(kDesignedWidth), tw(kDesignedHeight));
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);

    m_folder = QDir::currentPath();
    m_filter = QStringLiteral("波形ﾃﾞｰﾀ(*.wva)|*.wva|CSV ﾌｧｲﾙ(*.csv)|*.csv");

    // Plots and dials must exist before the lists and the initial marker placement, because
    // moveKnob reads the geometry of the dial labels through dialLayout().
    buildPlots();
    buildDials();
    buildLists();

    CmdRun = new QPushButton(QStringLiteral("Run[F1]"), this);
    CmdRun->setObjectName(QStringLiteral("CmdRun"));
    setGeometryTw(CmdRun, 5880, 4440, 1455, 420);
    for (int i = 0; i < 2; ++i) {
        CmdFile[i] = new QPushButton(this);
        CmdFile[i]->setObjectName(QStringLiteral("CmdFile(%1)").arg(i));
        setGeometryTw(CmdFile[i], 5880, 4920 + 480 * i, 1455, 420);
    }
    CmdFile[0]->setText(QStringLiteral("ﾌｧｲﾙを開く[F2]"));
    CmdFile[1]->setText(QStringLiteral("ﾌｧｲﾙへ書込[F3]"));
    CmdRun->setToolTip(QStringLiteral("ｻﾝﾌﾟﾘﾝｸﾞを開始"));
    CmdFile[0]->setToolTip(QStringLiteral("ﾌｧｲﾙから波形ﾃﾞｰﾀを読出"));
    CmdFile[1]->setToolTip(QStringLiteral("波形ﾃﾞｰﾀをﾌｧｲﾙに保存"));
    connect(CmdRun, &QPushButton::clicked, this, &HMon::run);
    connect(CmdFile[0], &QPushButton::clicked, this, &HMon::openFile);
    connect(CmdFile[1], &QPushButton::clicked, this, &HMon::saveFile);

    // Window load: lists at their first entries (running their change handling), markers and
    // knobs at the places of the start values, all plots drawn.
    moveTrigger(wave::triggerMarkerLeft(m_g.TriggerPosition));
    for (int c = 0; c < 2; ++c)
        moveZero(c, wave::zeroMarkerTop(c, m_g.ZeroLevel[c]));
    for (int d = 0; d < 3; ++d)
        moveKnob(d, wave::dialKnobTop(dialLayout(), wave::KnobStyle{m_englishLayout},
                                      m_g.DialPosition[d]));
    // After fillLists each list already sits at 0, so setListIndex calls the change handlers
    // directly. These draw the pictograms and plots. CmbTrig has no handler and is only set.
    setListIndex(CmbEdje, 0);
    setListIndex(CmbStatus, 0);
    setListIndex(CmbWave, 0);
    setListIndex(CmbTrig, 0);
    DrawTrace(0);
    DrawTrace(1);
    DrawStatus();

    // The filter is installed once here, so only controls created so far are watched; the measure
    // panel created next gets its own filter.
    installFilters();
    m_panel = new MeasurePanel(this);
    m_panel->installEventFilter(this);
    // F1 runs, F2 opens, F3 saves; with any modifier, and again while held.
    new FunctionKeys(
        this, {1, 2, 3},
        [this](int key) {
            if (key == 1)
                run();
            else if (key == 2)
                openFile();
            else
                saveFile();
        },
        FunctionKeys::Press::Any);

    // The "T" answers come in only while this window's poll builder is active. The request reads
    // the edge, trigger and status lists at each poll, so list changes take effect on the next
    // poll.
    m_link.setHandler(QStringLiteral("T"), [this](const DriveAnswer &a) { OnWaveData(a); });
    m_link.setPollBuilder(tag(), [this] {
        return ReqT(m_g, CmbEdje->currentIndex(), CmbTrig->currentIndex(),
                    CmbStatus->currentIndex());
    });
}

void HMon::setGeometryTw(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(twRect(left, top, width, height));
}

void HMon::buildPlots()
{
    // The trigger marker's focus holder hides behind the speed plot.
    TxtDummy1 = new QLineEdit(this);
    TxtDummy1->setObjectName(QStringLiteral("TxtDummy1"));
    // A 1 px read-only edit hidden behind the speed plot gives the trigger track a focus target
    // for the left and right keys; its focus toggles LblCursor1's fill.
    TxtDummy1->setGeometry(tw(wave::kPlotLeft) + 2, tw(wave::kPlotTop[0]) + 2, 1, 1);
    TxtDummy1->setReadOnly(true);

    for (int c = 0; c < 3; ++c) {
        Picture1[c] = new PlotPicture(tw(wave::kPlotWidth), tw(wave::kPlotHeight[c]), this);
        Picture1[c]->setObjectName(QStringLiteral("Picture1(%1)").arg(c));
        Picture1[c]->move(tw(wave::kPlotLeft), tw(wave::kPlotTop[c]));
    }

    LblCursor1 = new QLabel(this);
    LblCursor1->setObjectName(QStringLiteral("LblCursor1"));
    setGeometryTw(LblCursor1, kTrackLeft1, kTrackTop1, 2700, 255);
    LblCursor1->setToolTip(QStringLiteral("ﾄﾘｶﾞ位置を設定"));
    {
        QPalette p = LblCursor1->palette();
        // The focus colour only shows while autoFillBackground is on, which the focus events in
        // eventFilter toggle.
        p.setColor(QPalette::Window, kTrackFocusColour);
        LblCursor1->setPalette(p);
    }

    LblTrgView = new QLabel(QStringLiteral("▼"), this);
    LblTrgView->setObjectName(QStringLiteral("LblTrgView"));
    LblTrgView->resize(tw(wave::kMarkerSize), tw(wave::kMarkerSize));

    for (int c = 0; c < 2; ++c) {
        LblCursor2[c] = new QLabel(this);
        LblCursor2[c]->setObjectName(QStringLiteral("LblCursor2(%1)").arg(c));
        // The zero tracks are 300 twips wide and as tall as a plot, so clicks above or below the
        // marker step the zero level.
        setGeometryTw(LblCursor2[c], wave::kZeroMarkerLeft, kTrackTop2[c], 300, 2430);
        QPalette p = LblCursor2[c]->palette();
        p.setColor(QPalette::Window, kTrackFocusColour);
        LblCursor2[c]->setPalette(p);

        LblZero[c] = new QLabel(QStringLiteral("←"), this);
        LblZero[c]->setObjectName(QStringLiteral("LblZero(%1)").arg(c));
        LblZero[c]->resize(tw(wave::kMarkerSize), tw(wave::kMarkerSize));
        QPalette zp = LblZero[c]->palette();
        zp.setColor(QPalette::WindowText, Qt::red);
        LblZero[c]->setPalette(zp);
        LblZero[c]->setAlignment(Qt::AlignCenter);
    }
    LblCursor2[0]->setToolTip(QStringLiteral("速度ﾓﾆﾀのｾﾞﾛﾚﾍﾞﾙを設定"));
    LblCursor2[1]->setToolTip(QStringLiteral("ﾄﾙｸﾓﾆﾀのｾﾞﾛﾚﾍﾞﾙを設定"));
}

void HMon::buildDials()
{
    static const char *const kTitles[3] = {"Vertical(速度)", "Vertical(ﾄﾙｸ)", "Horizontal"};
    static const char *const kUnits[3] = {"rpm", "％", "sec"};
    static const char *const kPositions[12] = {"2500", "1000", "500",  "250", "200", "100",
                                               "50",   "20",   "0.05", "0.1", "0.2", "0.5"};
    for (int d = 0; d < 3; ++d) {
        auto *dial = new QWidget(this);
        PicDial[d] = dial;
        dial->setObjectName(QStringLiteral("PicDial(%1)").arg(d));
        setGeometryTw(dial, kDialLeft[d], kDialTop[d], kDialSize, kDialSize);
        // StrongFocus lets a dial take the focus, so the Up and Down keys reach it through dialOf.
        dial->setFocusPolicy(Qt::StrongFocus);
        dial->setAutoFillBackground(true);

        LblTumamiTitle[d] = new QLabel(QString::fromUtf8(kTitles[d]), dial);
        LblTumamiTitle[d]->setObjectName(QStringLiteral("LblTumamiTitle(%1)").arg(d));
        setGeometryTw(LblTumamiTitle[d], 60, 45, 1215, 240);
        LblTumamiTitle[d]->setAlignment(Qt::AlignCenter);
        LblTumamiTitle[d]->setAutoFillBackground(true);

        LblLocate[d] = new DialFace(dial);
        LblLocate[d]->setObjectName(QStringLiteral("LblLocate(%1)").arg(d));
        setGeometryTw(LblLocate[d], 60, 360, 615, 615);

        for (int i = 0; i < 4; ++i) {
            // Positions are numbered across dials: dial d owns labels 4d..4d+3. Dial 2's labels
            // are the time base.
            const int k = 4 * d + i;
            LblTumamiIchi[k] = new QLabel(QString::fromUtf8(kPositions[k]), dial);
            LblTumamiIchi[k]->setObjectName(QStringLiteral("LblTumamiIchi(%1)").arg(k));
            setGeometryTw(LblTumamiIchi[k], 735, 300 + 180 * i, 540, 195);
            QFont f = LblTumamiIchi[k]->font();
            f.setPixelSize(11);
            LblTumamiIchi[k]->setFont(f);
        }
        LblTani[d] = new QLabel(QString::fromUtf8(kUnits[d]), dial);
        LblTani[d]->setObjectName(QStringLiteral("LblTani(%1)").arg(d));
        setGeometryTw(LblTani[d], 735, 1065, 540, 210);

        LblDial[d] = new QLabel(QStringLiteral("●"), dial);
        LblDial[d]->setObjectName(QStringLiteral("LblDial(%1)").arg(d));
        LblDial[d]->resize(tw(135), tw(135));
        LblDial[d]->setAlignment(Qt::AlignCenter);
        QFont kf = LblDial[d]->font();
        kf.setPixelSize(9);
        LblDial[d]->setFont(kf);
        // Starts every dial title in its unfocused colours; later focus events switch them.
        focusDial(d, false);
        static const char *const kTips[3] = {"速度ﾓﾆﾀのﾚﾝｼﾞを設定", "ﾄﾙｸﾓﾆﾀのﾚﾝｼﾞを設定",
                                             "ｻﾝﾌﾟﾘﾝｸﾞﾀｲﾑを設定"};
        setDialToolTip(d, QString::fromUtf8(kTips[d]));
    }
}

void HMon::setDialToolTip(int d, const QString &tip)
{
    // Every control of a dial explains the dial.
    PicDial[d]->setToolTip(tip);
    // Covers the title, face, position labels, unit and knob, so the tip shows wherever the
    // pointer rests on the dial.
    for (QWidget *w : PicDial[d]->findChildren<QWidget *>())
        w->setToolTip(tip);
}

void HMon::buildLists()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    setGeometryTw(Frame1, kFrameLeft, kFrameTop, 3000, 2400);

    auto label = [this](const char *name, const char *text, int left, int top) {
        auto *l = new QLabel(QString::fromUtf8(text), Frame1);
        l->setObjectName(QLatin1String(name));
        setGeometryTw(l, left, top, 1335, 225);
        return l;
    };
    Label1 = label("Label1", "トリガ条件", 120, 210);
    Label2 = label("Label2", "動作状態", 1560, 210);
    Label3 = label("Label3", "トリガエッジ", 120, 870);
    Label4 = label("Label4", "表示波形", 1560, 870);

    auto list = [this](const char *name, int left, int top, const char *tip) {
        auto *c = new QComboBox(Frame1);
        c->setObjectName(QLatin1String(name));
        setGeometryTw(c, left, top, 1335, 330);
        c->setToolTip(QString::fromUtf8(tip));
        return c;
    };
    CmbTrig = list("CmbTrig", 120, 450, "ﾄﾘｶﾞのｿｰｽを選択");
    CmbStatus = list("CmbStatus", 1560, 450, "状態ﾓﾆﾀを選択");
    CmbEdje = list("CmbEdje", 120, 1110, "ﾄﾘｶﾞのｴｯｼﾞ条件を選択");
    CmbWave = list("CmbWave", 1560, 1110, "前回波形の表示/非表示");
    fillLists(false);

    auto image = [this](const char *name, int left, const char *tip) {
        auto *l = new QLabel(Frame1);
        l->setObjectName(QLatin1String(name));
        setGeometryTw(l, left, 1530, 960, 720);
        l->setToolTip(QString::fromUtf8(tip));
        return l;
    };
    ImgEdje = image("ImgEdje", 240, "ﾄﾘｶﾞのｿｰｽを選択");
    ImgWave = image("ImgWave", 1680, "状態ﾓﾆﾀを選択");

    connect(CmbEdje, &QComboBox::currentIndexChanged, this, &HMon::onEdgeChanged);
    connect(CmbStatus, &QComboBox::currentIndexChanged, this, &HMon::onStatusChanged);
    connect(CmbWave, &QComboBox::currentIndexChanged, this, &HMon::onWaveModeChanged);
}

void HMon::fillLists(bool english)
{
    auto fill = [](QComboBox *c, const QStringList &items) {
        // Signals are blocked so that clearing and refilling does not run the change handlers on a
        // half-filled list. Callers then use setListIndex to run them once.
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(items);
    };
    if (english) {
        fill(CmbTrig, {"Speed", "Torque", "Status", "Manual"});
        fill(CmbEdje, {"Forward Up", "Forward Down", "Reverse Up", "Reverse Down"});
        fill(CmbStatus, {"Brake", "Trq Lmt", "Spd Lmt", "Pos Ovr", "In-Pos"});
        fill(CmbWave, {"Previous+This", "ThisTime"});
    } else {
        fill(CmbTrig, {"速度", "トルク", "状態", "ﾏﾆｭｱﾙ"});
        fill(CmbEdje, {"＋方向立上", "＋方向立下", "－方向立上", "－方向立下"});
        fill(CmbStatus, {"ﾌﾞﾚｰｷ動作", "ﾄﾙｸﾘﾐｯﾀ", "速度ﾘﾐｯﾀ", "偏差過大", "ｲﾝﾎﾟｼﾞｼｮﾝ"});
        fill(CmbWave, {"前回＋今回", "今回"});
    }
}

void HMon::installFilters()
{
    // The window itself is watched too, so its ParentChange can hook the MDI frame later.
    installEventFilter(this);
    const QList<QWidget *> all = findChildren<QWidget *>();
    for (QWidget *w : all)
        w->installEventFilter(this);
}

void HMon::applyCaptions(bool english)
{
    setWindowTitle(textFor(TextId::WaveTitle, english));
    // The Japanese texts are set only by the constructor; switching back from English at run time
    // does not restore them.
    if (!english) {
        // The controls were built with the Japanese texts; only the file filter is set.
        m_filter = QStringLiteral("波形ﾃﾞｰﾀ(*.wva)|*.wva|CSV ﾌｧｲﾙ(*.csv)|*.csv");
        return;
    }
    Label1->setText(QStringLiteral("Trigger"));
    Label2->setText(QStringLiteral("Status"));
    Label3->setText(QStringLiteral("Trigger Timing"));
    Label4->setText(QStringLiteral("Display Mode"));
    LblTumamiTitle[0]->setText(QStringLiteral("Vertical(Spd)"));
    LblTumamiTitle[1]->setText(QStringLiteral("Vertical(Trq)"));
    CmdFile[0]->setText(QStringLiteral("Open File[F2]"));
    CmdFile[1]->setText(QStringLiteral("Save File[F3]"));
    LblTani[1]->setText(QStringLiteral("%"));
    fillLists(true);
    // Refilling leaves each list at 0 without a signal, so the handlers are run explicitly to
    // redraw the pictograms and plots for the new items.
    setListIndex(CmbTrig, 0);
    setListIndex(CmbStatus, 0);
    setListIndex(CmbEdje, 0);
    setListIndex(CmbWave, 0);

    // The wider English texts.
    Frame1->resize(tw(3500), Frame1->height());
    for (QComboBox *c : {CmbTrig, CmbStatus, CmbEdje, CmbWave})
        c->resize(tw(1630), c->height());
    CmbStatus->move(tw(1800), CmbStatus->y());
    CmbWave->move(tw(1800), CmbWave->y());
    fitListFont({CmbTrig, CmbStatus, CmbEdje, CmbWave});
    ImgWave->move(tw(1950), ImgWave->y());
    ImgEdje->move(tw(330), ImgEdje->y());
    setMinimumWidth(tw(kEnglishWidth));
    resize(tw(kEnglishWidth), height());
    // Resizing the window alone does not refit an MDI frame; fitFrame resizes the frame to the
    // English height.
    fitFrame();

    // Knobs: a large dot low in a 375 x 375 label.
    m_englishLayout = true;
    for (int d = 0; d < 3; ++d) {
        QFont kf(QStringLiteral("Arial Black"));
        kf.setPointSize(16);
        kf.setBold(true);
        LblDial[d]->setFont(kf);
        LblDial[d]->setText(QStringLiteral("."));
        LblDial[d]->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        LblDial[d]->setGeometry(twRect(420, 120, 375, 375));
        moveKnob(d, wave::dialKnobTop(dialLayout(), wave::KnobStyle{true}, m_g.DialPosition[d]));
    }

    m_filter = QStringLiteral("Waveform data(*.wva)|*.wva|CSV file(*.csv)|*.csv");
    Picture1[0]->setToolTip(QStringLiteral("Speed monitor"));
    Picture1[1]->setToolTip(QStringLiteral("Torque monitor"));
    Picture1[2]->setToolTip(QStringLiteral("State monitor"));
    LblCursor2[0]->setToolTip(QStringLiteral("The zero level of a Speed monitor is set up."));
    LblCursor2[1]->setToolTip(QStringLiteral("The zero level of a Torque monitor is set up."));
    CmbTrig->setToolTip(QStringLiteral("The sauce of a trigger is chosen."));
    ImgEdje->setToolTip(QStringLiteral("The sauce of a trigger is chosen."));
    CmbEdje->setToolTip(QStringLiteral("The edge conditions of a trigger are chosen."));
    CmbStatus->setToolTip(QStringLiteral("A state monitor is chosen."));
    ImgWave->setToolTip(QStringLiteral("A state monitor is chosen."));
    CmbWave->setToolTip(QStringLiteral("A display / un-displaying. [ of the last waveform ]"));
    CmdRun->setToolTip(QStringLiteral("A sampling is started."));
    CmdFile[0]->setToolTip(QStringLiteral("It is read-out about a file to waveform data."));
    CmdFile[1]->setToolTip(QStringLiteral("Waveform data is saved at a file."));
    static const char *const kDialTips[3] = {"The range of a Speed monitor is set up.",
                                             "The range of a Torque monitor is set up.",
                                             "A sampling time is set up."};
    for (int d = 0; d < 3; ++d)
        setDialToolTip(d, QString::fromUtf8(kDialTips[d]));

    // Marker labels.
    LblTrgView->setText(QStringLiteral("V"));
    LblTrgView->setAlignment(Qt::AlignCenter);
    QPalette tp = LblTrgView->palette();
    tp.setColor(QPalette::WindowText, QColor(255, 0, 0));
    LblTrgView->setPalette(tp);
    for (QLabel *z : LblZero)
        z->setText(QStringLiteral("<"));
}

// --- capture -------------------------------------------------------------------------------

void HMon::run()
{
    // The flag is set even when no progress dialog exists; the dialog only shows progress.
    m_g.SamplingRunFlag = 1;
    if (!m_dialog)
        return;
    const bool en = m_g.english();
    m_dialog->Label4->setText(textFor(TextId::ReadingWaitTrigger, en));
    m_dialog->Label1->setText(QString());
    m_dialog->LblT->setText(QString());
    // Progress is shown as a bar in English and as a growing row of blocks in Japanese; both start
    // empty here.
    m_dialog->setBarTwips(0);
    // The link keeps polling inside the dialog's event loop; the answers arrive in OnWaveData.
    m_dialog->exec();
}

void HMon::OnWaveData(const DriveAnswer &answer)
{
    // Block 0 means the trigger has not fired yet, block 1 is the first data block after it, and
    // complete is set on the block that finishes the record.
    const wave::BlockResult r = wave::storeWaveBlock(m_g, answer);
    if (r.block == 0)
        return;  // not triggered yet
    const bool en = m_g.english();
    if (m_dialog) {
        if (r.block == 1) {
            m_dialog->Label1->setText(textFor(TextId::ReadingTriggered, en));
            m_dialog->Label4->setText(textFor(TextId::ReadingData, en));
        }
        // A drive that repeats blocks must not push the progress past its scale.
        if (en)
            m_dialog->setBarTwips(std::min(m_dialog->barTwips() + 481, 8 * 481));
        else if (m_dialog->LblT->text().size() < 16)
            m_dialog->LblT->setText(m_dialog->LblT->text() + QStringLiteral("■■"));
    }
    if (r.complete) {
        // A fresh capture has no file name; openFile sets both of these from the loaded file
        // instead.
        m_capturedAt = QDateTime::currentDateTime();
        m_capturedFile.clear();
        Q_EMIT diagnosticText(r.diag);
        // The traces and status are drawn only once the whole record is in, not after each block.
        DrawTrace(0);
        DrawTrace(1);
        DrawStatus();
        if (m_dialog)
            m_dialog->hide();
    }
}

// --- files ---------------------------------------------------------------------------------

void HMon::sendStatusRequest()
{
    m_link.sendWhenFree(ReqS());
}

void HMon::openFile()
{
    // On a cancelled or failed open nothing changes, but the status request below is still sent.
    if (const auto loaded = wave::openRecordFile(m_g, m_prompt, m_folder, m_filter)) {
        const QFileInfo file(loaded->path);
        m_capturedFile = file.fileName();
        m_capturedAt = file.lastModified();
        // Only the binary form is passed through RotateRecord here, and its diagnostic text is
        // emitted like a capture's.
        if (loaded->form == wave::FileForm::Binary)
            Q_EMIT diagnosticText(wave::RotateRecord(m_g, 1));
        applyImageToWindow(loaded->image);
    }
    sendStatusRequest();
}

void HMon::saveFile()
{
    wave::saveRecordFile(m_g, m_prompt, m_folder, m_filter,
                         wave::ListIndices{CmbTrig->currentIndex(), CmbEdje->currentIndex(),
                                           CmbStatus->currentIndex()});
    sendStatusRequest();
}

void HMon::applyImageToWindow(const wave::WaveImage &image)
{
    // The lists are set first because their handlers redraw with the new record. The zero markers
    // and the speed and torque dials then redraw their traces, the time-base dial updates the
    // readout, and DrawStatus runs last once the trigger marker has been placed.
    const wave::ListIndices lists = wave::applyImage(m_g, image);
    setListIndex(CmbTrig, lists.trigSource);
    setListIndex(CmbEdje, lists.trigEdge);
    setListIndex(CmbStatus, lists.statusSel);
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
    // The scale comes from the channel's dial position and full-scale value, and the baseline from
    // the zero marker's top. Both must be current before drawing.
    const double k =
        wave::traceFactor(c, m_g.DialPosition[c], m_g.SpeedFullScale, m_g.TorqueFullScale);
    const int zeroY = wave::zeroLineY(c, m_zeroTop[c]);
    // The display-mode list decides whether the previous record (set 2) is drawn under the current
    // one.
    for (const wave::Pass &pass : wave::passes(CmbWave->currentIndex())) {
        PlotPicture::Drawn d;
        d.colour = pass.set == 2 ? kPreviousColour : kCurrentColour;
        d.polyline = wave::tracePoints(m_g, pass.set, c, k, zeroY, pass.offset);
        pic->add(d);
    }
    drawMeasure(c);
}

void HMon::DrawStatus()
{
    PlotPicture *pic = Picture1[2];
    pic->clear();
    // The status list picks which status bit the plot follows.
    const int mask = wave::statusMask(CmbStatus->currentIndex());
    for (const wave::Pass &pass : wave::passes(CmbWave->currentIndex())) {
        const wave::StatusTrace t = wave::statusTrace(m_g, pass.set, pass.set == 2 ? 2 : 1, mask);
        PlotPicture::Drawn d;
        d.colour = pass.set == 2 ? kPreviousColour : kCurrentColour;
        d.points = t.points;
        d.lines = t.edges;
        pic->add(d);
    }
    drawMeasure(2);
    updateReadout();
}

// --- markers and dials -----------------------------------------------------------------------

void HMon::moveTrigger(int left)
{
    m_trigLeft = left;
    // The marker's top is fixed at 120 twips; only its left follows the trigger.
    LblTrgView->move(markerPx(left), markerPx(120));
}

void HMon::moveZero(int c, int top)
{
    m_zeroTop[c] = top;
    LblZero[c]->move(markerPx(wave::kZeroMarkerLeft), markerPx(top));
}

void HMon::moveKnob(int d, int top)
{
    const wave::KnobStyle style{m_englishLayout};
    m_knobTop[d] = top;
    // The knob's left depends on its top, because it moves along the dial face rather than
    // straight down.
    m_knobLeft[d] = wave::dialKnobLeft(dialLayout(), style, top);
    LblDial[d]->move(tw(m_knobLeft[d]), tw(top));
}

wave::DialLayout HMon::dialLayout() const
{
    // Reads dial 0's geometry back from pixels into twips. All three dials are built with
    // identical inner geometry, so one layout serves each dial.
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
    // The stored position is clamped before the marker is placed, so a key step or click past the
    // end snaps back.
    m_g.TriggerPosition = static_cast<qint16>(wave::clampTrigger(m_g.TriggerPosition));
    moveTrigger(wave::triggerMarkerLeft(m_g.TriggerPosition));
    // The reference is aligned on the trigger, and the cursor times count from it.
    updateMeasure();
}

void HMon::PlaceZeroMarker(int c)
{
    // Focusing the plot lights its zero track, which shows which channel the Up and Down keys now
    // move.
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
    // Dials 0 and 1 scale the speed and torque traces; dial 2 is the time base.
    if (d < 2)
        DrawTrace(d);
    else
        updateReadout();  // the cursor times follow the time base
}

void HMon::focusDial(int d, bool focused)
{
    QPalette p = LblTumamiTitle[d]->palette();
    if (focused) {
        // The focused look borrows the window's highlight colours, and the unfocused look its
        // inactive button colour.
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
        // A different index emits currentIndexChanged, whose connections run the handler; an equal
        // index emits nothing, so the handler is called below instead.
        list->setCurrentIndex(index);
        return;
    }
    if (list == CmbEdje)
        onEdgeChanged();
    else if (list == CmbStatus)
        onStatusChanged();
    else if (list == CmbWave)
        onWaveModeChanged();
}

void HMon::onEdgeChanged()
{
    // Pictograms 110..113 follow the four edges; max guards the -1 of an empty list. Index 2 gives
    // 112.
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
    // Pictograms 120 and 121 follow the two display modes.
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
    for (int d = 0; d < 3; ++d) {
        // Walks up from the watched control, so a press on any child of a dial counts for that
        // dial.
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
        if (key == Qt::Key_Comma || key == Qt::Key_Less || key == Qt::Key_Period ||
            key == Qt::Key_Greater) {
            const int step = key == Qt::Key_Comma || key == Qt::Key_Less ? -1 : 1;
            // Cursor keys are checked first, so while the cursors are on they win over any other
            // use of these keys.
            setCursor(m_active, wave::stepCursor(m_cursor[m_active], step));
            return true;
        }
        if (key == Qt::Key_Slash) {
            m_active = 1 - m_active;
            updateReadout();
            return true;
        }
    }
    if (watched == TxtDummy1 && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        // Left and Right move the trigger only while the hidden edit behind the speed plot holds
        // the focus, which a click on the trigger track gives it.
        m_g.TriggerPosition =
            static_cast<qint16>(m_g.TriggerPosition + (key == Qt::Key_Left ? -1 : 1));
        PlaceTriggerMarker();
        return true;
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const int step = key == Qt::Key_Up ? -1 : 1;
    for (int c = 0; c < 2; ++c) {
        if (watched == Picture1[c]) {
            m_g.ZeroLevel[c] = static_cast<qint16>(m_g.ZeroLevel[c] + step);
            PlaceZeroMarker(c);
            return true;
        }
    }
    // Consumes Up and Down on the status plot, so they do not move the focus.
    if (watched == Picture1[2])
        return true;  // the status plot has no marker
    const int d = dialOf(watched);
    if (d >= 0) {
        // Positions run 0..3. A step past either end is dropped but the knob is still replaced:
        // position 3 with Down gives 4, which is ignored.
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
    // Positions are converted to twips, the unit in which the markers, tracks and dials are laid
    // out.
    const QPoint pos = me->position().toPoint() * kTwipsPerPixel;  // twips within the control
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool move = event->type() == QEvent::MouseMove;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    const bool leftHeld = me->buttons() & Qt::LeftButton;
    const bool leftReleased = release && me->button() == Qt::LeftButton;

    if (watched == LblTrgView) {
        if (move && leftHeld) {
            const int left =
                wave::triggerDragLeft(m_trigLeft + inMarker(pos.x()), wave::kMarkerSize);
            if (left >= 0)
                moveTrigger(left);
        } else if (leftReleased) {
            m_g.TriggerPosition =
                static_cast<qint16>(std::clamp(wave::triggerPositionAt(m_trigLeft), -32768, 32767));
            PlaceTriggerMarker();
        }
        // Every press, move and release on a marker is consumed, so the drag never reaches the
        // widget underneath.
        return press || move || release;
    }
    if (watched == LblCursor1 && press) {
        TxtDummy1->setFocus();
        // At scale 1, twips are compared with the stored marker left. Otherwise the pixel
        // positions of the marker and track are compared, because the stored twips no longer match
        // the scaled layout.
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
            // Decides whether the click landed at or below the marker, which sets the direction
            // zeroTrackClick steps the level.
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
                // While dragging, the knob follows the pointer; the position is chosen only on
                // release, from the knob's resting top.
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
        // Clicking a dial's title or unit only focuses the dial, so the Up and Down keys then move
        // it.
        if (press && (watched == LblTumamiTitle[d] || watched == LblTani[d])) {
            PicDial[d]->setFocus();
            return true;
        }
    }
    for (int k = 0; k < 12; ++k) {
        if (watched == LblTumamiIchi[k] && press) {
            // Each label sets its own dial directly: k = 6 gives dial 1 at position 2.
            m_g.DialPosition[k / 4] = static_cast<qint16>(k % 4);
            PlaceDialKnob(k / 4);
            return true;
        }
    }
    // Cursors: left button A, right button B; the plot still takes the focus.
    if (press && m_cursorsOn &&
        (me->button() == Qt::LeftButton || me->button() == Qt::RightButton)) {
        // The press is not consumed here, so the plot still takes the focus.
        for (int c = 0; c < 3; ++c)
            if (watched == Picture1[c])
                setCursor(me->button() == Qt::LeftButton ? 0 : 1,
                          wave::sampleAtPixel(me->position().toPoint().x(), m_scale));
    }
    if (press && (watched == ImgEdje || watched == ImgWave)) {
        QComboBox *list = watched == ImgEdje ? CmbEdje : CmbWave;
        const int next = list->currentIndex() + 1;
        // Clicking a pictogram steps its list and wraps after the last item to the first.
        setListIndex(list, next >= list->count() ? 0 : next);
        return true;
    }
    return false;
}

bool HMon::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
        // When the window is later placed in an MDI frame, the frame is watched too, so keys still
        // arrive while it holds the focus.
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
            // Each focus change toggles the fill of the matching track or dial title, so the
            // control that the arrow keys act on is highlighted.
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
    // Unhandled events go on to their targets unchanged.
    return QWidget::eventFilter(watched, event);
}

void HMon::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame is refitted before updateScale, which takes the size of the finished window.
    fitFrame();
    updateScale();
}

void HMon::fitFrame()
{
    // In English the window is made taller (and wide enough for the wider list frame); the
    // fixed heights count the frame and its title.
    const bool en = m_g.english();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // A minimised or maximised frame is left alone; refitting it would undo the user's state.
        if (sub->isMinimized() || sub->isMaximized())
            return;
        const QMargins m = sub->contentsMargins();
        // The frame only grows to fit the minimum width plus its margins; in English its height is
        // forced to the fixed English height.
        const int w = std::max(sub->width(), minimumWidth() + m.left() + m.right());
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
    // Closing only minimises the window, or its frame when it has one, so the window, its settings
    // and its captured record stay alive.
    event->ignore();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->showMinimized();
    else
        showMinimized();
}

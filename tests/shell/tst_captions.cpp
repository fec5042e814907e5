/*
 * Checks that every form shows its captions, tooltips, list items and layout in the chosen
 * language, English or Japanese. Each check builds a whole program through Assembly on a fake
 * serial line, with prompts answered from a script. initTestCase builds one shared English Program
 * and one shared Japanese Program, which the data-driven texts and englishLayout tests read. The
 * other tests build their own Program, so they can choose the language, a port open result or
 * maintenance mode, or feed a status answer that switches the drive family. Program::control turns
 * a form name and object name into the object under test, and textOf reads the property named in
 * the data row.
 */
#include "Alarm.h"
#include "AppGlobals.h"
#include "Assembly.h"
#include "CommComm.h"
#include "CommProp.h"
#include "DriveLink.h"
#include "EEPROMWriteForm.h"
#include "FakeSerialLine.h"
#include "HMon.h"
#include "IOMon.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "MenteAlarm.h"
#include "Mon2.h"
#include "Prm_Writ.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "TitleBar.h"
#include "Twips.h"
#include "Version.h"
#include "YomitoriChu.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {

// The whole program in one language: main window, link on a fake line, scripted prompts.
struct Program : LinkRig<>
{
    // Owns the whole program. The base LinkRig members are built before this one, so line, link
    // and prompt already exist when Assembly receives them. window points into the assembly and is
    // valid only while program lives.
    std::unique_ptr<Assembly> program;
    MDItbl *window = nullptr;

    // portResult is the result the fake line reports for the port. maintenance reaches startUp
    // through StartupSettings. Both default to the ordinary case: the port opens and the program
    // is not in maintenance mode.
    explicit Program(const QString &language,
                     SerialLine::OpenResult portResult = SerialLine::OpenResult::Ok,
                     bool maintenance = false)
    {
        StartupSettings settings;
        settings.language = language;
        settings.maintenance = maintenance;
        // The open result must be registered before startUp, because startUp is where the port is
        // expected to open (see portMessageInLanguageOfSettings).
        line.openFailures.insert(QStringLiteral("/dev/ttyS0"), portResult);
        if (portResult != SerialLine::OpenResult::Ok)
            prompt.answer(Prompt::Answer::Ok);
        // Assembly receives the rig's g, link and prompt, so every form in the program talks
        // through the fake line and the scripted prompt.
        program = std::make_unique<Assembly>(g, link, prompt);
        window = &program->window();
        window->show();
        // startUp applies the language and maintenance flag from settings. Captions are therefore
        // fixed once the constructor returns, before any test reads them.
        program->startUp(settings);
    }

    QWidget *form(const QString &name) const
    {
        // Rebuilt on every call from the assembly's accessors. Only these 13 names resolve, and
        // any other name gives nullptr. The name strings are the ones that test data rows use in
        // their form column.
        const std::map<QString, QWidget *> forms{{"MDItbl", window},
                                                 {"TitleBar", program->titleBar()},
                                                 {"HMon", program->hmon()},
                                                 {"CommComm", program->commComm()},
                                                 {"Mon2", program->mon2()},
                                                 {"Alarm", program->alarm()},
                                                 {"Prm_Writ", program->prmWrit()},
                                                 {"IOMon", program->ioMon()},
                                                 {"MenteAlarm", program->menteAlarm()},
                                                 {"CommProp", program->commProp()},
                                                 {"Version", program->version()},
                                                 {"YomitoriChu", program->yomitoriChu()},
                                                 {"EEPROMWriteForm", program->eepromWriteForm()}};
        const auto it = forms.find(name);
        return it == forms.end() ? nullptr : it->second;
    }

    // An empty object name stands for the window itself.
    QObject *control(const QString &formName, const QString &object) const
    {
        QWidget *f = form(formName);
        // An unknown form returns nullptr here. texts() then reports it as a missing control. An
        // empty object name yields the form itself, so "title" rows can read its window title.
        if (!f || object.isEmpty())
            return f;
        // findChild searches recursively by objectName, so array-style names such as
        // "mnuSystem1(2)" must match exactly, including the index. The first match wins, and
        // nullptr comes back when nothing matches.
        return f->findChild<QObject *>(object);
    }
};

// The shown text of a control: caption, title or list items ("|"-joined).
QString textOf(QObject *o, const QString &property)
{
    // "tip" and "title" are decided before any type is tried, so a label's tooltip row never falls
    // through to its caption. "title" rows come with an empty object name, so o is then the form
    // widget.
    if (property == QLatin1String("tip"))
        return o->property("toolTip").toString();
    if (property == QLatin1String("title"))
        return static_cast<QWidget *>(o)->windowTitle();
    // Joins every entry with '|'. For example, ComboStopBit reads "1|1.5|2". An object that is not
    // a combo box gives an empty string, because the loop condition checks c.
    if (property == QLatin1String("items")) {
        auto *c = qobject_cast<QComboBox *>(o);
        QStringList items;
        for (int i = 0; c && i < c->count(); ++i)
            items << c->itemText(i);
        return items.join(u'|');
    }
    // The casts are tried in order: label, any button, group box, menu, action. A menu entry
    // therefore reads the same whether it is built as a QMenu title or as a QAction text.
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *g = qobject_cast<QGroupBox *>(o))
        return g->title();
    if (auto *m = qobject_cast<QMenu *>(o))
        return m->title();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->text();
    // An unreadable type yields a marker that names its class instead of an empty string. A failed
    // comparison then shows which kind of control lacks a reader.
    return QStringLiteral("<no text of %1>").arg(QLatin1String(o->metaObject()->className()));
}

// Adds one data row for texts(), named from form, object and property, for example "Alarm CmdARST
// tip". The values must follow the column order set in texts_data: form, object, property,
// english, japanese.
void row(const char *form, const QString &object, const char *property, const QString &english,
         const QString &japanese)
{
    QTest::addRow("%s %s %s", form, qPrintable(object), property)
        << QString::fromLatin1(form) << object << QString::fromLatin1(property) << english
        << japanese;
}

// Used for texts that both languages show unchanged, such as button names and numbers.
void same(const char *form, const QString &object, const char *property, const QString &text)
{
    row(form, object, property, text, text);
}

// A status answer naming the drive family.
QByteArray statusAnswer(const QString &family)
{
    // Builds a frame enclosed by the bytes 0x02 and 0x03, with the family appended as the last
    // field before the closing byte. The family goes through toLatin1, so only Latin-1 names
    // survive intact.
    return '\x02' + QByteArray("99;S;0;1;2;3;4;5;6;7;8;1.23;") + family.toLatin1() + '\x03';
}

QString indexed(const char *name, int i)
{
    // Builds the array-style object name. For example, indexed("LblAlarm", 13) gives
    // "LblAlarm(13)".
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

QString items(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    // Literals are read as UTF-8 because many hold Japanese text. The result is joined with '|'
    // the same way textOf joins combo entries, so items({"E", "M"}) compares equal to a two-entry
    // list reading "E|M".
    return out.join(u'|');
}

}  // namespace

// Each data slot feeds the test slot declared right after it. m_english and m_japanese are shared
// by texts, englishLayout and waveformMonitorEnglishSet. Every other test builds its own Program.
class TestCaptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void texts_data();
    void texts();
    void englishLayout_data();
    void englishLayout();
    void waveformMonitorEnglishSet();
    void familyTextsFollowLanguage_data();
    void familyTextsFollowLanguage();
    void textsShowWhole_data();
    void textsShowWhole();
    void workWindowsFitInside_data();
    void workWindowsFitInside();
    void portMessageInLanguageOfSettings_data();
    void portMessageInLanguageOfSettings();
    void linkFailureMessage_data();
    void linkFailureMessage();
    void fileDialogsAndMessage_data();
    void fileDialogsAndMessage();

private:
    std::unique_ptr<Program> m_english;
    std::unique_ptr<Program> m_japanese;
};

void TestCaptions::initTestCase()
{
    m_english = std::make_unique<Program>(QStringLiteral("English"));
    m_japanese = std::make_unique<Program>(QStringLiteral("Japanese"));
    // Confirms that the language setting actually took effect in each program before any row
    // compares text against it.
    QVERIFY(m_english->g.english());
    QVERIFY(!m_japanese->g.english());
}

void TestCaptions::cleanupTestCase()
{
    // Both programs are released here, so their windows and links end within the test run rather
    // than when the TestCaptions object is destroyed.
    m_english.reset();
    m_japanese.reset();
}

void TestCaptions::texts_data()
{
    // The column order must match what row() streams: form, object, property, english, japanese.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");

    // Main window and menus.
    same("MDItbl", "", "title", "KTV-410");
    row("MDItbl", "mnuFile", "text", "File(&F)", "ﾌｧｲﾙ(&F)");
    row("MDItbl", "mnuFile1(0)", "text", "Exit(&E)", "終了(&E)");
    row("MDItbl", "mnuSystem", "text", "System(&S)", "ｼｽﾃﾑ(&S)");
    row("MDItbl", "mnuSystem1(0)", "text", "CommPort Select", "通信ﾎﾟｰﾄ切替");
    row("MDItbl", "mnuSystem1(1)", "text", "Pass-word(&P)", "PassWord(&P)");
    row("MDItbl", "mnuSystem1(2)", "text", "Setting Communication(&C)", "通信設定(&C)");
    row("MDItbl", "mnuSystem1(3)", "text", "Version Infomation(&V)", "ﾊﾞｰｼﾞｮﾝ情報(&V)");
    row("MDItbl", "mnuWindow", "text", "Window(&W)", "ｳｨﾝﾄﾞｳ(&W)");

    // Title bar.
    same("TitleBar", "", "title", "KTV410");
    row("TitleBar", "Lblsoft2", "tip", "Software Form", "ソフトウェア型式");
    row("TitleBar", "Lblsoft1", "tip", "Software Version", "ソフトウェアﾊﾞｰｼﾞｮﾝ");
    row("TitleBar", "LblMSEL", "tip", "Hardware form", "ハードウェア型式");
    row("TitleBar", "LblROMV", "tip", "The ROM Version of a DRIVER", "ｻｰﾎﾞのROMﾊﾞｰｼﾞｮﾝ");
    row("TitleBar", "Lblsoft1", "text", "-.--", "-．--");
    same("TitleBar", "Lblsoft2", "text", "H----");
    row("TitleBar", "Label1", "text", "Soft", "ソフト");
    row("TitleBar", "Label2", "text", "RUN", "運転");
    row("TitleBar", "Label3", "text", "ALM", "異常");
    row("TitleBar", "Label6", "text", "Hard", "ハード");

    // Serial settings.
    row("CommProp", "", "title", "Setting Communication", "通信設定");
    row("CommProp", "Label1", "text", "Baud Rate", "ﾎﾞｰﾚｰﾄ");
    row("CommProp", "Label3", "text", "Parity Bit", "ﾊﾟﾘﾃｨﾋﾞｯﾄ");
    row("CommProp", "Label4", "text", "Charactor Len", "ｷｬﾗｸﾀ長");
    row("CommProp", "Label5", "text", "Stop Bit Len", "ｽﾄｯﾌﾟﾋﾞｯﾄ長");
    same("CommProp", "Label2", "text", "同期方式");
    same("CommProp", "ComboBaud", "items",
         items({"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800",
                "38400"}));
    same("CommProp", "ComboParity", "items", items({"E", "M", "N", "O", "S"}));
    same("CommProp", "ComboChrLen", "items", items({"4", "5", "6", "7", "8"}));
    same("CommProp", "ComboStopBit", "items", items({"1", "1.5", "2"}));
    same("CommProp", "ComboDoki", "items", items({"調歩同期", "ｸﾛｯｸ同期"}));
    same("CommProp", "CmdOKCancel(0)", "text", "OK");
    same("CommProp", "CmdOKCancel(1)", "text", "Cancel");

    // Command panel.
    row("CommComm", "", "title", "Command Communication", "ｺﾏﾝﾄﾞ送信");
    row("CommComm", "Frame3", "text", "Monitor[MON]", "ﾓﾆﾀ[MON]");
    row("CommComm", "Label1", "text", "SEND:", "SEND ：");
    row("CommComm", "Label2", "text", "RECV:", "RECV ：");
    // Each list has 17 entries, from 00 to 10 hex. Each list is compared as one joined string, so
    // a change to any entry or to their order fails the whole row.
    row("CommComm", "CmbMON", "items",
        items({"00:Current Position", "01:Specified Position", "02:Position Devaiation",
               "03:Command Pulse Frequency", "04:Current Speed", "05:Command Speed",
               "06:Torque Command", "07:Non", "08:Non", "09:Peak Load", "0A:Non", "0B:Non",
               "0C:Non", "0D:Non", "0E:Non", "0F:Non", "10:Servo Status"}),
        items({"00:現在位置", "01:指令位置", "02:位置偏差", "03:指令ﾊﾟﾙｽ周波数", "04:現在速度",
               "05:指令速度", "06:ﾄﾙｸ指令", "07:なし", "08:実行負荷率", "09:ﾄﾙｸﾋﾟｰｸ", "0A:なし",
               "0B:なし", "0C:なし", "0D:なし", "0E:なし", "0F:なし", "10:ｻｰﾎﾞｽﾃｰﾀｽ"}));
    same("CommComm", "CmdON(0)", "text", "SVON");
    same("CommComm", "CmdOFF(0)", "text", "SVOFF");
    same("CommComm", "CmdON(1)", "text", "EMCON");
    same("CommComm", "CmdOFF(1)", "text", "EMCOFF");
    // The five names map to CmdJOG(0) through CmdJOG(4) in array order. The loop bound of 5 must
    // stay equal to the array length.
    const char *jogs[] = {"PJOG[F1]", "NJOG[F2]", "JOGOFF[F3]", "PINT[F4]", "NINT[F5]"};
    for (int i = 0; i < 5; ++i)
        same("CommComm", indexed("CmdJOG", i), "text", QString::fromLatin1(jogs[i]));
    same("CommComm", "Label3", "text", "正転JOG");
    same("CommComm", "Label4", "text", "逆転JOG");
    same("CommComm", "Label5", "text", "停止");

    // Status display.
    row("Mon2", "", "title", "Status Display", "状態表示");
    row("Mon2", "FrmDosaJ", "text", "Status of Servo", "動作状態");
    row("Mon2", "Frame1", "text", "Numeric Value Monitor", "数値モニタ");
    row("Mon2", "Label1", "text", "Crnt.Spd.", "回転速度");
    row("Mon2", "Label2", "text", "Torque", "ﾄﾙｸ％");
    row("Mon2", "Label3", "text", "Peak Load", "ﾋﾟｰｸﾄﾙｸ％");
    row("Mon2", "Label4", "text", "Crnt.Pos.        ", "帰還ﾊﾟﾙｽ数");
    row("Mon2", "Label5", "text", "Pos.Cmnd         ", "指令ﾊﾟﾙｽ数");
    row("Mon2", "Label6", "text", "Pos.Deviat       ", "偏差ﾊﾟﾙｽ数");
    row("Mon2", "LblANG", "text", "Analog Inst.A/D ", "ｱﾅﾛｸﾞ指令A/D値");
    row("Mon2", "Label9", "text", "U", "Ｕ相");
    row("Mon2", "Label10", "text", "V", "Ｖ相");
    same("Mon2", "Label11", "text", "thmst");
    same("Mon2", "LabelVM", "text", "VM");
    row("Mon2", "CmdTRST", "text", "Peak Load Reset[F1]", "ﾄﾙｸﾋﾟｰｸﾘｾｯﾄ[F1]");
    row("Mon2", "CmdTRST", "tip", "Load peak is reset.", "ﾄﾙｸﾋﾟｰｸをﾘｾｯﾄ");
    same("Mon2", "Label7", "text", "FFFF");
    same("Mon2", "Label8", "text", "FFFF");
    // Pairs a status bit index with its caption. The 16 pairs cover every index from 0 to 15 once.
    // Each LblSS(k) beside the caption shows ": OFF", because no status has arrived yet.
    const std::pair<int, const char *> flags[] = {
        {12, "VOL-OVR"}, {11, "TRQ-LMT"}, {10, "SPD-LMT"}, {9, "POS-OVR"},
        {6, "S-ON"},     {5, "FWD-LMT"},  {4, "REV-LMT"},  {0, "ALARM"},
        {7, "運転状態"}, {14, "ZRN完了"}, {3, "INP"},      {15, "ＤＢ"},
        {13, "ＢＢ"},    {1, "RUN"},      {8, "IN-POS"},   {2, "ﾎﾟｲﾝﾄ"}};
    for (const auto &[k, name] : flags) {
        same("Mon2", indexed("LblDosa", k), "text", QString::fromUtf8(name));
        same("Mon2", indexed("LblSS", k), "text", ": OFF");
    }

    // Alarm display.
    row("Alarm", "", "title", "Alarm Display", "ｱﾗｰﾑ表示");
    row("Alarm", "Label1", "text", "Current Alarm", "現在のアラーム");
    row("Alarm", "Label2", "text", "Alarm History", "アラーム履歴");
    // alarmsEn and alarmsJa both hold 14 entries. Entry b belongs to LblAlarm(b), and the loop
    // bound of 14 below depends on both arrays keeping that length.
    const char *alarmsEn[] = {"Memory Abnormal",
                              "Over Load",
                              "Encoder Disconnection Abnormal",
                              "Regeneration Abnormal",
                              "Operatiing Temp Abnormal",
                              "System Abnormal",
                              "Over Current Abnormal",
                              "Excessive Detection",
                              "Load Short Circuit",
                              "IPM Abnormal",
                              "Encoder Receiving Abnormal",
                              "Encoder UVW Abnormal",
                              "Over Speed Abnormal",
                              "Motor Code Difference"};
    const char *alarmsJa[] = {
        "メモリ異常",   "過負荷",          "エンコーダ断線検出", "回生異常",
        "動作温度異常", "システム異常",    "過電流異常",         "偏差過大",
        "負荷短絡",     "ＩＰＭ異常",      "エンコーダ受信異常", "エンコーダUVW異常",
        "過速度異常",   "モータコード違い"};
    for (int b = 0; b < 14; ++b) {
        row("Alarm", indexed("LblAlarm", b), "text", QString::fromUtf8(alarmsEn[b]),
            QString::fromUtf8(alarmsJa[b]));
        row("Alarm", indexed("LblAlarm", b), "tip", "The alarm under present generating lights up.",
            "現在発生中のｱﾗｰﾑが点灯");
    }
    // Only LblHist(0) and LblHist(7) are sampled for the history tooltip.
    for (int j : {0, 7})
        row("Alarm", indexed("LblHist", j), "tip", "The history of the alarm generated in the past",
            "過去に発生したｱﾗｰﾑの履歴");
    row("Alarm", "CmdARST", "text", "Alarm Reset[F1]", "ｱﾗｰﾑﾘｾｯﾄ[F1]");
    row("Alarm", "CmdARST", "tip", "Slight alarm is reset.", "軽度のｱﾗｰﾑをﾘｾｯﾄ");
    row("Alarm", "CmdHCL", "text", "History Clear[F2]", "履歴クリア[F2]");
    row("Alarm", "CmdHCL", "tip", "Clear in an alarm history", "ｱﾗｰﾑ履歴をｸﾘｱ");
    row("Alarm", "CmdPCL", "text", "Diviation Clear[F3]", "偏差クリア[F3]");
    row("Alarm", "CmdPCL", "tip", "Clear in a Position Deviation", "位置偏差をｸﾘｱ");

    // Maintenance alarm history.
    row("MenteAlarm", "", "title", "Alarm History for a Maintenance", "メンテナンス用アラーム履歴");
    row("MenteAlarm", "Label1(0)", "text", "new", "新");
    row("MenteAlarm", "Label2(0)", "text", "v", "↓");
    row("MenteAlarm", "Label1(1)", "text", "old", "旧");
    row("MenteAlarm", "Label2(1)", "text", "^", "↑");
    row("MenteAlarm", "CmdMHCL", "text", "History Clear[F2]", "履歴クリア[F2]");
    row("MenteAlarm", "CmdMHCL", "tip", "Clear in an alarm history", "ｱﾗｰﾑ履歴をｸﾘｱ");
    // As in the alarm display, only LblHist(0) and LblHist(31) are sampled.
    for (int j : {0, 31})
        row("MenteAlarm", indexed("LblHist", j), "tip",
            "The history of the alarm generated in the past", "過去に発生したｱﾗｰﾑの履歴");

    // I/O monitor.
    row("IOMon", "", "title", "I/O Monitor", "I/Oﾓﾆﾀ");
    row("IOMon", "Frame2", "text", "I/O Monitor", "I／Ｏモニタ");
    row("IOMon", "Label9", "text", "Input", "入力");
    row("IOMon", "Label10", "text", "Output", "出力");
    const char *inputs[] = {"S-ON", "FWD-LMT", "REV-LMT", "ALM-RST", "CLEAR",
                            "+JOG", "-JOG",    "ZSTR",    "DEC",     "HOLD"};
    const char *outputs[] = {"READY",  "INPOS", "ALARM", "P0_OUT", "P1_OUT",
                             "P2_OUT", "P2_IN", "TDIN",  "asd",    "TDIN"};
    // Inputs occupy LblIO(0) to LblIO(9) and outputs occupy LblIO(10) to LblIO(19). For example, i
    // = 2 checks "REV-LMT" at LblIO(2) and "ALARM" at LblIO(12).
    for (int i = 0; i < 10; ++i) {
        same("IOMon", indexed("LblIO", i), "text", QString::fromLatin1(inputs[i]));
        same("IOMon", indexed("LblIO", 10 + i), "text", QString::fromLatin1(outputs[i]));
    }
    same("IOMon", "LblIN(0)", "text", ": OFF");
    same("IOMon", "LblIN(11)", "text", ": OPEN");
    same("IOMon", "LblIN(12)", "text", ": OPEN");
    same("IOMon", "LblOUT(0)", "text", ": OFF");

    // Parameter editor. Labels 14 and 29 keep their bare numbers outside maintenance mode.
    row("Prm_Writ", "", "title", "Setting Parameters", "パラメータの設定");
    row("Prm_Writ", "LblMaxMin(0)", "text", "00 Excessiv Error Area", "00：許容位置偏差");
    row("Prm_Writ", "LblMaxMin(1)", "text", "01 In-position Area", "01：位置決め完了範囲");
    row("Prm_Writ", "LblMaxMin(2)", "text", "02 Position Loop Gain", "02：位置ﾙｰﾌﾟｹﾞｲﾝ");
    same("Prm_Writ", "LblMaxMin(14)", "text", "14：");
    same("Prm_Writ", "LblMaxMin(29)", "text", "29：");
    row("Prm_Writ", "CmdFile(0)", "text", "Open File", "ﾌｧｲﾙから読出");
    row("Prm_Writ", "CmdFile(1)", "text", "Save File", "ﾌｧｲﾙﾍ書込");
    row("Prm_Writ", "CmdRW(0)", "text", "Import Data[F4]", "ｻｰﾎﾞから読出[F4]");
    row("Prm_Writ", "CmdRW(1)", "text", "Export Data[F5]", "ｻｰﾎﾞﾍ書込[F5]");

    // Small dialogs.
    row("Version", "", "title", "Version Info", "ﾊﾞｰｼﾞｮﾝ情報");
    same("Version", "Label1", "text", "KTV-410");
    same("Version", "Label5", "text", "DV410");
    same("Version", "Label2", "text", "Ver.  0.06");
    same("Version", "Label7", "text", "プロト用モニタソフト");
    same("Version", "Command1", "text", "OK");
    row("YomitoriChu", "", "title", "Graphical Monitor", "波形モニタ");
    same("YomitoriChu", "Label2", "text", "0");
    row("YomitoriChu", "Label3", "text", "100%", "100％");
    row("YomitoriChu", "CmdCancel", "text", "Cancel", "キャンセル");
    row("EEPROMWriteForm", "Label1", "text", "EEPROM Writting ...", "EEPROMライト中…");

    // Waveform monitor.
    row("HMon", "", "title", "Graphical Monitor", "波形モニタ");
    row("HMon", "Label1", "text", "Trigger", "トリガ条件");
    row("HMon", "Label2", "text", "Status", "動作状態");
    row("HMon", "Label3", "text", "Trigger Timing", "トリガエッジ");
    row("HMon", "Label4", "text", "Display Mode", "表示波形");
    row("HMon", "LblTumamiTitle(0)", "text", "Vertical(Spd)", "Vertical(速度)");
    row("HMon", "LblTumamiTitle(1)", "text", "Vertical(Trq)", "Vertical(ﾄﾙｸ)");
    same("HMon", "LblTumamiTitle(2)", "text", "Horizontal");
    row("HMon", "CmdFile(0)", "text", "Open File[F2]", "ﾌｧｲﾙを開く[F2]");
    row("HMon", "CmdFile(1)", "text", "Save File[F3]", "ﾌｧｲﾙへ書込[F3]");
    same("HMon", "LblTani(0)", "text", "rpm");
    row("HMon", "LblTani(1)", "text", "%", "％");
    same("HMon", "LblTani(2)", "text", "sec");
    row("HMon", "LblTrgView", "text", "V", "▼");
    for (int c = 0; c < 2; ++c)
        row("HMon", indexed("LblZero", c), "text", "<", "←");
    for (int d = 0; d < 3; ++d)
        row("HMon", indexed("LblDial", d), "text", ".", "●");
    const char *positions[] = {"2500", "1000", "500",  "250", "200", "100",
                               "50",   "20",   "0.05", "0.1", "0.2", "0.5"};
    for (int k = 0; k < 12; ++k)
        same("HMon", indexed("LblTumamiIchi", k), "text", QString::fromLatin1(positions[k]));
    row("HMon", "CmbTrig", "items", items({"Speed", "Torque", "Status", "Manual"}),
        items({"速度", "トルク", "状態", "ﾏﾆｭｱﾙ"}));
    row("HMon", "CmbStatus", "items", items({"Brake", "Trq Lmt", "Spd Lmt", "Pos Ovr", "In-Pos"}),
        items({"ﾌﾞﾚｰｷ動作", "ﾄﾙｸﾘﾐｯﾀ", "速度ﾘﾐｯﾀ", "偏差過大", "ｲﾝﾎﾟｼﾞｼｮﾝ"}));
    row("HMon", "CmbEdje", "items",
        items({"Forward Up", "Forward Down", "Reverse Up", "Reverse Down"}),
        items({"＋方向立上", "＋方向立下", "－方向立上", "－方向立下"}));
    row("HMon", "CmbWave", "items", items({"Previous+This", "ThisTime"}),
        items({"前回＋今回", "今回"}));
    // The Japanese program is expected to give these picture boxes an empty tooltip.
    row("HMon", "Picture1(0)", "tip", "Speed monitor", "");
    row("HMon", "Picture1(1)", "tip", "Torque monitor", "");
    row("HMon", "Picture1(2)", "tip", "State monitor", "");
    same("HMon", "LblCursor1", "tip", "ﾄﾘｶﾞ位置を設定");
    row("HMon", "LblCursor2(0)", "tip", "The zero level of a Speed monitor is set up.",
        "速度ﾓﾆﾀのｾﾞﾛﾚﾍﾞﾙを設定");
    row("HMon", "LblCursor2(1)", "tip", "The zero level of a Torque monitor is set up.",
        "ﾄﾙｸﾓﾆﾀのｾﾞﾛﾚﾍﾞﾙを設定");
    // The trigger list and its image share one tooltip. The same holds below for the status list
    // and ImgWave.
    for (const char *o : {"CmbTrig", "ImgEdje"})
        row("HMon", o, "tip", "The sauce of a trigger is chosen.", "ﾄﾘｶﾞのｿｰｽを選択");
    row("HMon", "CmbEdje", "tip", "The edge conditions of a trigger are chosen.",
        "ﾄﾘｶﾞのｴｯｼﾞ条件を選択");
    for (const char *o : {"CmbStatus", "ImgWave"})
        row("HMon", o, "tip", "A state monitor is chosen.", "状態ﾓﾆﾀを選択");
    row("HMon", "CmbWave", "tip", "A display / un-displaying. [ of the last waveform ]",
        "前回波形の表示/非表示");
    const char *dialEn[] = {"The range of a Speed monitor is set up.",
                            "The range of a Torque monitor is set up.",
                            "A sampling time is set up."};
    const char *dialJa[] = {"速度ﾓﾆﾀのﾚﾝｼﾞを設定", "ﾄﾙｸﾓﾆﾀのﾚﾝｼﾞを設定", "ｻﾝﾌﾟﾘﾝｸﾞﾀｲﾑを設定"};
    // Each dial d gives the same tooltip to its picture, locator, title, dial label and the four
    // position labels from 4d to 4d+3. For example, d = 1 covers LblTumamiIchi(4) to
    // LblTumamiIchi(7). Together with the 12-entry positions array, this gives four labels per
    // dial.
    for (int d = 0; d < 3; ++d) {
        const QString en = QString::fromUtf8(dialEn[d]), ja = QString::fromUtf8(dialJa[d]);
        row("HMon", indexed("PicDial", d), "tip", en, ja);
        row("HMon", indexed("LblLocate", d), "tip", en, ja);
        row("HMon", indexed("LblTumamiTitle", d), "tip", en, ja);
        row("HMon", indexed("LblDial", d), "tip", en, ja);
        for (int i = 0; i < 4; ++i)
            row("HMon", indexed("LblTumamiIchi", 4 * d + i), "tip", en, ja);
    }
    same("HMon", "CmdRun", "text", "Run[F1]");
    row("HMon", "CmdRun", "tip", "A sampling is started.", "ｻﾝﾌﾟﾘﾝｸﾞを開始");
    row("HMon", "CmdFile(0)", "tip", "It is read-out about a file to waveform data.",
        "ﾌｧｲﾙから波形ﾃﾞｰﾀを読出");
    row("HMon", "CmdFile(1)", "tip", "Waveform data is saved at a file.", "波形ﾃﾞｰﾀをﾌｧｲﾙに保存");
}

void TestCaptions::texts()
{
    QFETCH(QString, form);
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    // Every row is checked against both shared programs, and the expected column is chosen by
    // which program is current. QVERIFY2 returns from the slot on its first failure, so a control
    // missing from the English program stops the row before the Japanese one is looked at.
    for (const Program *p : {m_english.get(), m_japanese.get()}) {
        QObject *o = p->control(form, object);
        QVERIFY2(o, qPrintable(QStringLiteral("no control %1 in %2").arg(object, form)));
        QCOMPARE(textOf(o, property), p == m_english.get() ? english : japanese);
    }
}

// Each row names a control and one geometry value, "left", "top", "width" or "height", with the
// English and Japanese expectations written in twips.
void TestCaptions::englishLayout_data()
{
    // Pixels (15 twips each). Japanese value: -1 only "not the English one", -2 not checked
    // (the editor starts with the English tab width and buttons).
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("english");
    QTest::addColumn<int>("japanese");
    // en is always passed through tw. ja goes through tw only when it is zero or more, so the
    // sentinels -1 and -2 reach englishLayout unchanged.
    auto add = [](const char *form, const QString &object, const char *what, int en, int ja) {
        QTest::addRow("%s %s %s", form, qPrintable(object), what)
            << QString::fromLatin1(form) << object << QString::fromLatin1(what) << tw(en)
            << (ja < 0 ? ja : tw(ja));
    };
    // LblAlarm(0) and LblAlarm(13) are the first and last of the 14 alarm labels listed in
    // texts_data.
    for (int b : {0, 13})
        add("Alarm", indexed("LblAlarm", b), "width", 3000, 2055);
    for (int j : {0, 7}) {
        add("Alarm", indexed("LblHist", j), "left", 3700, 2760);
        add("Alarm", indexed("LblHist", j), "width", 3000, 2055);
    }
    for (const char *b : {"CmdARST", "CmdHCL", "CmdPCL"}) {
        add("Alarm", b, "left", 3800, 2880);
        add("Alarm", b, "width", 2000, 1815);
    }
    add("Alarm", "Label1", "left", 760, 360);
    add("Alarm", "Label2", "left", 4060, 2760);
    add("Alarm", "", "width", 7000, 5175);
    for (int j : {0, 15})
        add("MenteAlarm", indexed("LblHist", j), "width", 3000, 2055);
    add("MenteAlarm", "LblHist(16)", "left", 3700, 2880);
    add("MenteAlarm", "Label1(1)", "left", 6900, 5040);
    add("MenteAlarm", "Label2(1)", "left", 6900, 5040);
    add("MenteAlarm", "", "width", 7300, 5415);
    add("CommComm", "", "width", 7800, 6930);
    add("CommComm", "Frame3", "width", 3700, -1);
    add("CommComm", "CmbMON", "width", 3400, -1);
    add("Mon2", "CmdTRST", "width", 2000, -1);
    add("HMon", "Frame1", "width", 3500, -1);
    for (const char *c : {"CmbTrig", "CmbStatus", "CmbEdje", "CmbWave"})
        add("HMon", c, "width", 1630, -1);
    add("HMon", "CmbStatus", "left", 1800, -1);
    add("HMon", "CmbWave", "left", 1800, -1);
    add("HMon", "ImgWave", "left", 1950, -1);
    add("HMon", "ImgEdje", "left", 330, -1);
    add("Prm_Writ", "SSTabPrm", "width", 7500, -2);
    const char *buttons[] = {"CmdFile(0)", "CmdFile(1)", "CmdRW(0)", "CmdRW(1)"};
    for (int i = 0; i < 4; ++i) {
        // The four buttons stack downward in 350-twip steps: 4600, 4950, 5300 and 5650. With a
        // height of 300, each pair leaves a 50-twip gap.
        add("Prm_Writ", buttons[i], "top", 4600 + 350 * i, -2);
        add("Prm_Writ", buttons[i], "height", 300, -2);
    }
    // Samples the first, a middle and the last parameter row, 0, 45 and 89, to check the English
    // column position.
    for (int n : {0, 45, 89}) {
        add("Prm_Writ", indexed("TxtPrm", n), "left", 5500, -1);
        add("Prm_Writ", indexed("LblASK", n), "left", 5390, -1);
    }
}

void TestCaptions::englishLayout()
{
    QFETCH(QString, form);
    QFETCH(QString, object);
    QFETCH(QString, what);
    QFETCH(int, english);
    QFETCH(int, japanese);
    // Returns -2 when the control is missing or is not a widget. An English miss then fails the
    // comparison, and a Japanese miss is ignored only on rows marked -2. Any "what" other than
    // left, top or width measures the height.
    auto measure = [&](const Program &p) {
        auto *w = qobject_cast<QWidget *>(p.control(form, object));
        if (!w)
            return -2;
        const QRect r = w->geometry();
        return what == QLatin1String("left")    ? r.left()
               : what == QLatin1String("top")   ? r.top()
               : what == QLatin1String("width") ? r.width()
                                                : r.height();
    };
    QCOMPARE(measure(*m_english), english);
    const int designed = measure(*m_japanese);
    // Rows with a value of zero or more must match exactly. A -1 row only requires the Japanese
    // value to differ from the English one, and a -2 row checks nothing for Japanese.
    if (japanese >= 0)
        QCOMPARE(designed, japanese);
    else if (japanese == -1)
        QVERIFY2(designed != english, "the Japanese layout should differ from the English one");
}

void TestCaptions::waveformMonitorEnglishSet()
{
    // Checks the English dial labels for size, font family, point size and bold, and the Japanese
    // ones for size only.
    for (int d = 0; d < 3; ++d) {
        auto *en = m_english->program->hmon()->findChild<QLabel *>(indexed("LblDial", d));
        auto *ja = m_japanese->program->hmon()->findChild<QLabel *>(indexed("LblDial", d));
        QVERIFY(en && ja);
        QCOMPARE(en->size(), QSize(tw(375), tw(375)));
        QCOMPARE(en->font().family(), QStringLiteral("Arial Black"));
        QCOMPARE(en->font().pointSize(), 16);
        QVERIFY(en->font().bold());
        QCOMPARE(ja->size(), QSize(tw(135), tw(135)));
    }
    // Each refilled list shows its first item.
    for (const char *name : {"CmbTrig", "CmbStatus", "CmbEdje", "CmbWave"})
        QCOMPARE(m_english->program->hmon()->findChild<QComboBox *>(name)->currentIndex(), 0);
    // The trigger marker must be centred horizontally and drawn in pure red in the English
    // program.
    auto *marker = m_english->program->hmon()->findChild<QLabel *>(QStringLiteral("LblTrgView"));
    QVERIFY(marker->alignment() & Qt::AlignHCenter);
    QCOMPARE(marker->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

void TestCaptions::familyTextsFollowLanguage_data()
{
    // Each row gives one language and family, and the texts expected after the family switch:
    // CmbMON items 3 and 16, the second parameter label, and the parameter file filter.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("monitor3");
    QTest::addColumn<QString>("monitor16");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("filter");
    QTest::newRow("DV730, English") << "English"
                                    << "DV730"
                                    << "03:Non"
                                    << "10:Non"
                                    << "01 Speed Loop Proportional Gain"
                                    << "DV730 parameter(*.pq73)|*.pq73";
    QTest::newRow("DV730, Japanese") << "Japanese"
                                     << "DV730"
                                     << "03:なし"
                                     << "10:なし"
                                     << "01：速度ﾙｰﾌﾟ比例ｹﾞｲﾝ"
                                     << "DV730ﾊﾟﾗﾒｰﾀ(*.pq73)|*.pq73";
    QTest::newRow("DV410, English") << "English"
                                    << "DV410"
                                    << "03:Command Pulses Frequency"
                                    << "10:Servo Status"
                                    << "01 In-position Area"
                                    << "DV410 parameter(*.pqk)|*.pqk";
    QTest::newRow("DV410, Japanese") << "Japanese"
                                     << "DV410"
                                     << "03:指令ﾊﾟﾙｽ周波数"
                                     << "10:ｻｰﾎﾞｽﾃｰﾀｽ"
                                     << "01：位置決め完了範囲"
                                     << "DV410ﾊﾟﾗﾒｰﾀ(*.pqk)|*.pqk";
}

void TestCaptions::familyTextsFollowLanguage()
{
    // The texts a family change writes are in the language the captions were applied in.
    QFETCH(QString, language);
    QFETCH(QString, family);
    QFETCH(QString, monitor3);
    QFETCH(QString, monitor16);
    QFETCH(QString, label1);
    QFETCH(QString, filter);
    // A fresh program per row lets the family change happen after the captions of the row's
    // language have been applied.
    Program p(language);
    // The fed status answer names the family. The texts checked below are those rewritten for that
    // family.
    p.line.feed(statusAnswer(family));
    auto *list = p.program->commComm()->findChild<QComboBox *>(QStringLiteral("CmbMON"));
    // Index 3 is the fourth monitor entry and index 16 is the last of the 17.
    QCOMPARE(list->itemText(3), monitor3);
    QCOMPARE(list->itemText(16), monitor16);
    QCOMPARE(textOf(p.control("Prm_Writ", "LblMaxMin(1)"), "text"), label1);
    // The filter is a '|'-separated description and pattern pair, in the row's language.
    QCOMPARE(p.program->prmWrit()->fileFilter(), filter);
}

void TestCaptions::textsShowWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("family");
    // Three family settings per language: none (no status fed), and the two named families. This
    // gives six rows.
    for (const char *language : {"English", "Japanese"}) {
        for (const char *family : {"", "DV410", "DV730"})
            QTest::addRow("%s %s", language, family) << language << family;
    }
}

void TestCaptions::textsShowWhole()
{
    // Every caption, button text and list item fits the room its control gives it, before
    // the first status and after each family's adaptation.
    QFETCH(QString, language);
    QFETCH(QString, family);
    // Maintenance mode is on so the longer texts it brings are measured too, such as parameter
    // labels 14 and 29, which otherwise keep bare numbers.
    Program p(language, SerialLine::OpenResult::Ok, true);
    // An empty family feeds nothing, so the row checks the captions as they stand before any
    // status arrives.
    if (!family.isEmpty())
        p.line.feed(statusAnswer(family));
    QStringList clipped;
    // Every form except the main window is scanned. findChildren recurses, so nested frames and
    // tab pages are included.
    for (const char *name :
         {"TitleBar", "HMon", "CommComm", "Mon2", "Alarm", "Prm_Writ", "IOMon", "MenteAlarm",
          "CommProp", "Version", "YomitoriChu", "EEPROMWriteForm"}) {
        QWidget *form = p.form(QString::fromLatin1(name));
        for (QWidget *w : form->findChildren<QWidget *>()) {
            const QFontMetrics fm = w->fontMetrics();
            QStringList texts;
            int room = 0;
            if (auto *l = qobject_cast<QLabel *>(w)) {
                // Word-wrapped labels can break across lines, and empty labels have nothing to
                // show, so neither is measured.
                if (l->wordWrap() || l->text().isEmpty())
                    continue;
                texts << l->text();
                // The usable width is the contents rectangle minus the label's margin on both
                // sides.
                room = l->contentsRect().width() - 2 * l->margin();
            } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                // '&' only marks the mnemonic and is not drawn, so it is stripped before
                // measuring. The room left is the button width less 4 pixels.
                texts << b->text().remove(u'&');
                room = b->width() - 4;
            } else if (auto *c = qobject_cast<QComboBox *>(w)) {
                for (int i = 0; i < c->count(); ++i)
                    texts << c->itemText(i);
                QStyleOptionComboBox opt;
                opt.initFrom(c);
                // A combo box's room is the width of the edit field that the current style
                // reserves inside the frame, not the widget width.
                room =
                    c->style()
                        ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c)
                        .width();
            } else {
                continue;
            }
            // The ink counts: a full-width colon's blank half may reach past the edge.
            for (const QString &t : texts) {
                // Needed width is the right edge of the drawn ink plus one. For example, ink
                // ending at x = 57 needs 58 pixels. A bounding rectangle is used rather than the
                // advance, so trailing blank space is not counted.
                const int needed = fm.boundingRect(t).right() + 1;
                if (needed > room)
                    clipped << QStringLiteral("%1.%2 \"%3\" (%4 > %5)")
                                   .arg(QLatin1String(name), w->objectName(), t)
                                   .arg(needed)
                                   .arg(room);
            }
        }
    }
    // Every clipped text is collected first, so one failure lists all of them, each with its form,
    // object, text and both widths.
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

void TestCaptions::workWindowsFitInside_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("maintenance");
    QTest::newRow("English") << "English" << false;
    QTest::newRow("Japanese") << "Japanese" << false;
    QTest::newRow("English, maintenance") << "English" << true;
    QTest::newRow("Japanese, maintenance") << "Japanese" << true;
}

void TestCaptions::workWindowsFitInside()
{
    // The wider English windows and the taller maintenance title bar still show whole.
    QFETCH(QString, language);
    QFETCH(bool, maintenance);
    Program p(language, SerialLine::OpenResult::Ok, maintenance);
    // Subwindows are placed in viewport coordinates, so the viewport's own rectangle is the area
    // each subwindow's geometry must lie within.
    const QRect area = p.window->mdiArea()->viewport()->rect();
    for (QMdiSubWindow *sub : p.window->mdiArea()->subWindowList())
        QVERIFY2(area.contains(sub->geometry()), qPrintable(sub->windowTitle()));
}

void TestCaptions::portMessageInLanguageOfSettings_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // The enum travels through an int column and is cast back in the test. Only the two failing
    // results are used.
    const int inUse = int(SerialLine::OpenResult::InUse);
    const int missing = int(SerialLine::OpenResult::NoSuchPort);
    QTest::newRow("missing, English") << "English" << missing << "COMM1is inaccurate."
                                      << "Error";
    QTest::newRow("missing, Japanese") << "Japanese" << missing << "ポート番号1は不正です"
                                       << "エラー";
    // The text is split by '\r' between the port name and the reason.
    QTest::newRow("in use, English") << "English" << inUse << "COMM1\rThis port is already used."
                                     << "Error";
    QTest::newRow("in use, Japanese")
        << "Japanese" << inUse << "ポート番号1\rこのポートはすでに使用されています"
        << "エラー";
}

void TestCaptions::portMessageInLanguageOfSettings()
{
    // The port opens after the captions, so its message speaks the settings file's language.
    QFETCH(QString, language);
    QFETCH(int, failure);
    QFETCH(QString, text);
    QFETCH(QString, title);
    // The port open fails during startUp. Program has already queued the Ok answer, so the error
    // message is recorded.
    Program p(language, static_cast<SerialLine::OpenResult>(failure));
    // Comparing one-element lists also requires that exactly one message was shown.
    QCOMPARE(p.prompt.texts(), QStringList{text});
    QCOMPARE(p.prompt.titles(), QStringList{title});
}

void TestCaptions::linkFailureMessage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << "English"
                             << "Communication went wrong."
                             << "Error";
    QTest::newRow("Japanese") << "Japanese"
                              << "通信に失敗しました"
                              << "エラー";
}

void TestCaptions::linkFailureMessage()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, title);
    Program p(language);
    // Answer status requests until the alarm display's own poll goes out, then lose it.
    QMdiSubWindow *alarm = p.window->subWindowOf(p.program->alarm());
    p.window->mdiArea()->setActiveSubWindow(alarm);
    // At most two status answers are fed. The loop stops as soon as the last frame sent on the
    // line contains "ALM".
    for (int i = 0; i < 2 && !p.line.last().contains("ALM"); ++i)
        p.line.feed(statusAnswer(QStringLiteral("DV410")));
    QVERIFY(p.line.last().contains("ALM"));
    // Cancel is queued for the message that the lost request raises.
    p.prompt.answer(Prompt::Answer::Cancel);
    // Ticking the link 16 times without feeding a reply leaves the ALM request unanswered. The
    // failure message is then expected exactly once, in the program's language.
    for (int i = 0; i < 16; ++i)
        p.link.tick();
    QCOMPARE(p.prompt.texts(), QStringList{text});
    QCOMPARE(p.prompt.titles(), QStringList{title});
}

void TestCaptions::fileDialogsAndMessage_data()
{
    QTest::addColumn<QString>("language");
    // Each row gives, in its language, the waveform file filter, the error shown for a bad file,
    // the parameter file filter and the error title.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("paramFilter");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << "English"
                             << "Waveform data(*.wva)|*.wva|CSV file(*.csv)|*.csv"
                             << "It is not a file of waveform data."
                             << "DV410 parameter(*.pqk)|*.pqk"
                             << "error";
    QTest::newRow("Japanese") << "Japanese"
                              << "波形ﾃﾞｰﾀ(*.wva)|*.wva|CSV ﾌｧｲﾙ(*.csv)|*.csv"
                              << "波形ﾃﾞｰﾀのﾌｧｲﾙではありません"
                              << "DV410ﾊﾟﾗﾒｰﾀ(*.pqk)|*.pqk"
                              << "エラー";
}

void TestCaptions::fileDialogsAndMessage()
{
    QFETCH(QString, language);
    QFETCH(QString, filter);
    QFETCH(QString, message);
    QFETCH(QString, paramFilter);
    QFETCH(QString, title);
    // The temporary directory and the bad file inside it are removed when dir goes out of scope at
    // the end of the slot.
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.wva"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Content that is not a waveform record, so opening it must fail after the file dialog has
    // returned its path.
    f.write("not a record");
    f.close();
    Program p(language);
    // Three answers are queued in the order the prompts appear: the file dialog gets the bad path,
    // the error message gets Ok, and a third prompt gets Cancel.
    p.prompt.answerText(bad);
    p.prompt.answer(Prompt::Answer::Ok);
    p.prompt.answerCancel();
    p.program->hmon()->openFile();
    // Exactly three prompts must appear. Only the first two are compared below.
    QCOMPARE(p.prompt.shown.size(), 3);
    // The file dialog's filter is recorded in the title field of the first prompt.
    QCOMPARE(p.prompt.shown[0].title, filter);
    // The error text is the file path, a '\r', then the language's message.
    QCOMPARE(p.prompt.shown[1].text, bad + u'\r' + message);
    QCOMPARE(p.prompt.shown[1].title, title);
    // With no status fed, the parameter editor keeps its default family filter, in the row's
    // language.
    QCOMPARE(p.program->prmWrit()->fileFilter(), paramFilter);
}

KTV_TEST_MAIN(TestCaptions)
#include "tst_captions.moc"

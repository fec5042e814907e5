/*
 * Checks the pure caption and text rules of the views namespace with fixed inputs, with no window
 * or link involved. Flag captions move between kOff, kOn and kOpen through nextFlagCaption. The
 * status-row and I/O-row helpers return lists of index/caption changes, which the local apply
 * writes onto a caption list, so each case compares whole before and after lists. Optional results
 * mean "leave the line alone", and the data tables mark that with a null QString. The other cases
 * cover how answer fields become text, I/O names by family, alarm lamps and names, and counting
 * the fields of a raw answer frame.
 */
#include "TestMain.h"
#include "ViewsLogic.h"

using views::kOff;
using views::kOn;
using views::kOpen;

namespace {

// Takes the captions by value and writes each change at its index in list order, so a later change
// to the same index wins. The result is what a view would show after the changes; the caller's
// list stays untouched.
QStringList apply(QStringList captions, const QList<views::CaptionChange> &changes)
{
    for (const auto &c : changes)
        captions[c.index] = c.caption;
    return captions;
}

// Captions of all sixteen status rows: ": ON" for the listed labels, ": OFF" otherwise.
QStringList statusCaptions(const QList<int> &on)
{
    // QStringList(n, value) gives kStatusLabels copies of kOff. The indices in on are then set to
    // kOn, in any order; a duplicate index is harmless.
    QStringList c(views::kStatusLabels, kOff);
    for (int i : on)
        c[i] = kOn;
    return c;
}

}  // namespace

// Data-driven Qt test: each _data slot declares columns and rows, and QFETCH reads them in the
// matching slot once per row.
class TestViewsLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void flagRule_data();
    void flagRule();
    void statusRows_data();
    void statusRows();
    void sameStatusWordTwiceWritesNothing();
    void numericTexts();
    void ioRows_data();
    void ioRows();
    void ioNamesByFamily();
    void alarmLamps();
    void alarmHistory_data();
    void alarmHistory();
    void fieldCount_data();
    void fieldCount();
};

void TestViewsLogic::flagRule_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("next");  // null: left as it is
    // Off and active gives on; off and inactive gives no write at all.
    QTest::newRow("off turns on") << kOff << true << kOn;
    QTest::newRow("off stays") << kOff << false << QString();
    QTest::newRow("on turns off") << kOn << false << kOff;
    QTest::newRow("on stays") << kOn << true << QString();
    // An open caption is kept while active and falls to off when inactive; it never becomes on.
    QTest::newRow("open stays while active") << kOpen << true << QString();
    QTest::newRow("open turns off") << kOpen << false << kOff;
    // Pins kOff and kOn to the literal texts the labels show.
    QTest::newRow("the shown texts") << QStringLiteral(": OFF") << true << QStringLiteral(": ON");
}

void TestViewsLogic::flagRule()
{
    QFETCH(QString, caption);
    QFETCH(bool, active);
    QFETCH(QString, next);
    const auto result = views::nextFlagCaption(caption, active);
    // A null expected string means no change, so the optional must be empty exactly then;
    // otherwise its text must match.
    QCOMPARE(result.has_value(), !next.isNull());
    if (result)
        QCOMPARE(*result, next);
}

void TestViewsLogic::statusRows_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<quint32>("word");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("only bit 31: S-ON") << statusCaptions({}) << 0x80000000u << statusCaptions({6});
    // One bit can drive two rows: bit 8 turns on rows 1 and 8.
    QTest::newRow("bit 8: RUN and IN-POS")
        << statusCaptions({}) << 0x100u << statusCaptions({1, 8});
    // No bit drives row 2, so an all-ones word leaves it off and turns the other fifteen rows on.
    QTest::newRow("every bit: all but the undriven row")
        << statusCaptions({}) << 0xFFFFFFFFu
        << statusCaptions({0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    QTest::newRow("word 0 turns rows off")
        << statusCaptions({0, 6, 12}) << 0u << statusCaptions({});
    // The word is 0x08008049. Bits 0, 3, 6, 15 and 27 land on rows 12, 3, 13, 14 and 15;
    // statusCaptions sets rows by index, so the listing order does not matter.
    QTest::newRow("bits 0, 3, 6, 15, 27 by their rows")
        << statusCaptions({}) << ((1u << 0) | (1u << 3) | (1u << 6) | (1u << 15) | (1u << 27))
        << statusCaptions({12, 3, 13, 14, 15});
}

void TestViewsLogic::statusRows()
{
    QFETCH(QStringList, before);
    QFETCH(quint32, word);
    QFETCH(QStringList, after);
    // The changes are computed from before and applied to before, so a wrong index, a missing
    // write or a wrong caption all show in the compared list.
    QCOMPARE(apply(before, views::statusFlagChanges(before, word)), after);
}

void TestViewsLogic::sameStatusWordTwiceWritesNothing()
{
    // Bits 31, 23, 8, 3 and 0.
    const quint32 word = 0x80800109u;
    const QStringList once =
        apply(statusCaptions({}), views::statusFlagChanges(statusCaptions({}), word));
    // Once the captions match the word, a second pass yields no changes, so the labels are not
    // rewritten on every status answer.
    QVERIFY(views::statusFlagChanges(once, word).isEmpty());
    // Rows are written in the display's update order.
    const auto changes = views::statusFlagChanges(statusCaptions({}), 0xFFFFFFFFu);
    QList<int> order;
    for (const auto &c : changes)
        order << c.index;
    QCOMPARE(order, (QList<int>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

void TestViewsLogic::numericTexts()
{
    // 257 fields, zeroed by the empty braces.
    std::array<qint32, 257> f{};
    // Fields 0..7 get 0x0A, 0x1A, ..., 0x7A. dump1 shows fields 0..3 and dump2 fields 4..7 in
    // upper-case hex, so field 3 gives "3A" and field 4 gives dump2[0] "4A".
    for (int i = 0; i < 8; ++i)
        f[i] = 0x10 * i + 0xA;
    f[8] = -1;
    // The most negative 32-bit value is written as -2147483647 - 1 because 2147483648 alone does
    // not fit in an int.
    f[13] = -2147483647 - 1;
    // Fields 14..18 reach values out of order: values[10] is field 14 in hex, [9] is field 15 in
    // decimal, [6] is field 16 in hex, [7] is field 17 and [8] is field 18 in hex.
    f[14] = 0xABC;
    f[15] = -5;
    f[16] = -1;
    f[17] = 0;
    f[18] = 255;
    const views::VvTexts t = views::vvTexts(f);
    QCOMPARE(t.dump1[0], QStringLiteral("A"));
    QCOMPARE(t.dump1[3], QStringLiteral("3A"));
    QCOMPARE(t.dump2[0], QStringLiteral("4A"));
    QCOMPARE(t.dump2[3], QStringLiteral("7A"));
    // values[0..5] are fields 8..13 in decimal, so field 8's -1 shows as "-1" and field 13 as
    // "-2147483648".
    QCOMPARE(t.values[0], QStringLiteral("-1"));
    QCOMPARE(t.values[5], QStringLiteral("-2147483648"));
    QCOMPARE(t.values[6], QStringLiteral("FFFFFFFF"));
    QCOMPARE(t.values[7], QStringLiteral("0"));
    QCOMPARE(t.values[8], QStringLiteral("FF"));
    QCOMPARE(t.values[9], QStringLiteral("-5"));
    QCOMPARE(t.values[10], QStringLiteral("ABC"));
}

void TestViewsLogic::ioRows_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("outputs");
    const QStringList designedOut(views::kOutputRows, kOff);
    QStringList allOff(views::kInputRows, kOff);
    // Inputs respond to a clear bit. Word 0 turns every input on except rows 11 and 12, which
    // start open and stay open while active.
    QStringList zeroIn(views::kInputRows, kOn);
    zeroIn[11] = zeroIn[12] = kOpen;
    QStringList zeroOut(views::kOutputRows, kOn);
    for (int r = views::kDrivenOutputs; r < views::kOutputRows; ++r)
        zeroOut[r] = kOff;  // rows without a bit never change
    // Clearing only bit 16 turns on input row 0 alone and leaves the outputs alone.
    QStringList onlyS_ON = allOff;
    onlyS_ON[0] = kOn;

    // With all ones every input is inactive, so rows 11 and 12 also fall from open to off.
    QTest::newRow("all ones") << 0xFFFFFFFFu << allOff << designedOut;
    QTest::newRow("zero") << 0u << zeroIn << zeroOut;
    QTest::newRow("only bit 16 clear") << 0xFFFEFFFFu << onlyS_ON << designedOut;
}

void TestViewsLogic::ioRows()
{
    QFETCH(quint32, word);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, outputs);
    // The inputs as laid out at the start: all off except rows 11 and 12, which are open.
    QStringList in(views::kInputRows, kOff);
    in[11] = in[12] = kOpen;
    const QStringList out(views::kOutputRows, kOff);
    QCOMPARE(apply(in, views::ioInputChanges(in, word)), inputs);
    QCOMPARE(apply(out, views::ioOutputChanges(out, word)), outputs);
}

void TestViewsLogic::ioNamesByFamily()
{
    QCOMPARE(views::inputName(0, false), QStringLiteral("S-ON"));
    QCOMPARE(views::inputName(0, true), QStringLiteral("IN1"));
    QCOMPARE(views::inputName(4, true), QStringLiteral("IN5"));
    QCOMPARE(views::inputName(5, true), QStringLiteral("+JOG"));
    // An index past the named rows gives an empty name.
    QVERIFY(views::inputName(10, false).isEmpty());
    QCOMPARE(views::outputName(3, false), QStringLiteral("P0_OUT"));
    QCOMPARE(views::outputName(3, true), QStringLiteral("OUT4"));
    QCOMPARE(views::outputName(4, true), QStringLiteral("P1_OUT"));
    QVERIFY(views::outputName(10, true).isEmpty());
}

void TestViewsLogic::alarmLamps()
{
    // 0x1001 has bits 0 and 12, so exactly lamps 0 and 12 are lit.
    const auto lit = views::alarmLamps(0x1001);
    for (int b = 0; b < views::kAlarmLamps; ++b)
        QCOMPARE(lit[b], b == 0 || b == 12);
    QVERIFY(views::alarmLamps(0x2000)[13]);  // motor code difference lights too
    QCOMPARE(views::alarmName(5, true), QStringLiteral("System Abnormal"));
    QCOMPARE(views::alarmName(5, false), QStringLiteral("システム異常"));
}

void TestViewsLogic::alarmHistory_data()
{
    QTest::addColumn<qint32>("entry");
    QTest::addColumn<QString>("eight");        // null: line left as it was
    QTest::addColumn<QString>("maintenance");  // null: line left as it was
    const QStringList en = views::alarmNames(true);
    // An empty but non-null string: entry 0 clears both lines, which is not the same as null,
    // meaning left alone.
    QTest::newRow("zero empties") << 0 << QString(QLatin1String("")) << QString(QLatin1String(""));
    // 0x0C has bits 2 and 3; the lowest set bit, 2, names the entry.
    QTest::newRow("0x0C names bit 2") << 0x0C << en[2] << en[2];
    QTest::newRow("bit 13") << 0x2000 << en[13] << en[13];
    QTest::newRow("all bits: lowest") << -1 << en[0] << en[0];
    // Bit 14 has no alarm-history name, so that line is left alone; the maintenance history falls
    // back to a numbered text.
    QTest::newRow("bit 14") << 0x4000 << QString() << QStringLiteral("Alarm 14");
    // 0x108000 has bits 15 and 20. The maintenance text names the lower bit, and the alarm history
    // has no name for either.
    QTest::newRow("bits 15 and 20") << 0x108000 << QString() << QStringLiteral("Alarm 15");
    QTest::newRow("no bit in range") << 0x10000 << QString() << QString();
}

void TestViewsLogic::alarmHistory()
{
    QFETCH(qint32, entry);
    QFETCH(QString, eight);
    QFETCH(QString, maintenance);
    const QStringList names = views::alarmNames(true);
    const auto a = views::alarmHistoryText(entry, names);
    QCOMPARE(a.has_value(), !eight.isNull());
    if (a)
        QCOMPARE(*a, eight);
    const auto m = views::maintenanceHistoryText(entry, names, true);
    QCOMPARE(m.has_value(), !maintenance.isNull());
    if (m)
        QCOMPARE(*m, maintenance);
    // Names come from the captions handed in, so the history follows the language in force.
    if (entry == 0x0C)
        QCOMPARE(*views::alarmHistoryText(entry, views::alarmNames(false)),
                 QStringLiteral("エンコーダ断線検出"));
    if (entry == 0x4000)
        QCOMPARE(*views::maintenanceHistoryText(entry, names, false), QStringLiteral("アラーム14"));
}

void TestViewsLogic::fieldCount_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("fields");
    // Each literal is split after "\x02" because a hex escape takes every hex digit that follows,
    // so "\x0299" would be one character. Fields are counted after the kind, so a frame holding
    // only the kind has none.
    QTest::newRow("kind only") << QByteArray(
                                      "\x02"
                                      "99;ALM\x03")
                               << 0;
    QTest::newRow("one field") << QByteArray(
                                      "\x02"
                                      "99;IO;FFFF\x03")
                               << 1;
    // \x04 ends the frame as well as \x03 does.
    QTest::newRow("nine fields") << QByteArray(
                                        "\x02"
                                        "99;ALM;1;2;3;4;5;6;7;8;9\x04")
                                 << 9;
    // "1", "2" and the empty field after the last separator make three.
    QTest::newRow("trailing separator: an empty field") << QByteArray(
                                                               "\x02"
                                                               "99;VV;1;2;\x03")
                                                        << 3;
    // The \x01 ends the fields, so only "1" and "2" count.
    QTest::newRow("control character ends the fields") << QByteArray(
                                                              "\x02"
                                                              "99;ALM;1;2\x01;3;4\x03")
                                                       << 2;
    QTest::newRow("empty buffer") << QByteArray() << 0;
    // A frame cut off before its kind and terminator counts no fields.
    QTest::newRow("cut short") << QByteArray(
                                      "\x02"
                                      "99")
                               << 0;
}

void TestViewsLogic::fieldCount()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, fields);
    QCOMPARE(views::answerFieldCount(frame), fields);
}

KTV_TEST_MAIN(TestViewsLogic)
#include "tst_views_logic.moc"

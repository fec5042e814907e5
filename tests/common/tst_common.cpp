/*
 * Data-driven checks of the shared helpers. They cover number reading and formatting, hex text in
 * both directions, the start-up settings file and its maintenance key digest, and the text table
 * in both languages. Each _data slot lists rows, and the slot of the same name fetches each row
 * and compares one call's result. The settings rows go through parseSettings on in-memory bytes.
 * The file test goes through readSettingsFile on real files in a temporary folder.
 */
#include "Numbers.h"
#include "SettingsFile.h"
#include "TestMain.h"
#include "Texts.h"

#include <QRegularExpression>
#include <QTemporaryDir>

class TestCommon : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numberReading_data();
    void numberReading();
    void hexFormatting();
    void hexToLng_data();
    void hexToLng();
    void generalFormat_data();
    void generalFormat();
    void settingsLayouts_data();
    void settingsLayouts();
    void settingsFileMissingOrGarbage();
    void keyDigestIsStoredNotKey();
    void everyTextInBothLanguages();
};

// wholeNumber rounds half to even: 12.5 gives 12, 9999.5 gives 10000 and -2.5 gives -2. numberText
// gives back the part that was read as a number, so trailing junk, a lone sign or a point without
// digits drop out.
void TestCommon::numberReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("whole");
    QTest::addColumn<QString>("asRead");
    QTest::newRow("leading zeros") << "007" << 7 << "7";
    QTest::newRow("trailing junk") << "12abc" << 12 << "12";
    QTest::newRow("no number") << "abc" << 0 << "0";
    QTest::newRow("half to even down") << "12.5" << 12 << "12.5";
    QTest::newRow("half to even up") << "9999.5" << 10000 << "9999.5";
    QTest::newRow("just below half") << "9999.4" << 9999 << "9999.4";
    QTest::newRow("negative half") << "-2.5" << -2 << "-2.5";
    QTest::newRow("blank and exponent") << " 3e2" << 300 << "300";
    QTest::newRow("empty") << "" << 0 << "0";
    QTest::newRow("sign only") << "-" << 0 << "0";
    // A value beyond int saturates at 2147483647, while the text form keeps the exponent as 1e+30.
    QTest::newRow("huge saturates") << "1e30" << 2147483647 << "1e+30";
    QTest::newRow("point without digits") << "." << 0 << "0";
    // An exponent with no digits is dropped, leaving 5.
    QTest::newRow("exponent without digits") << "5e" << 5 << "5";
}

void TestCommon::numberReading()
{
    QFETCH(QString, text);
    QFETCH(int, whole);
    QFETCH(QString, asRead);
    QCOMPARE(num::wholeNumber(text), whole);
    QCOMPARE(num::numberText(text), asRead);
}

void TestCommon::hexFormatting()
{
    // Both widths print the two's-complement bits of negative values, in upper case and with no
    // leading zeros.
    QCOMPARE(num::hex32(-1), QStringLiteral("FFFFFFFF"));
    QCOMPARE(num::hex32(12), QStringLiteral("C"));
    QCOMPARE(num::hex32(0), QStringLiteral("0"));
    QCOMPARE(num::hex16(-1), QStringLiteral("FFFF"));
    QCOMPARE(num::hex16(0x8A), QStringLiteral("8A"));
}

// Up to four digits are read as a signed 16-bit value (FFFF is -1, 8000 is -32768). Five to eight
// digits are read as 32 bits (0000FFFF is 65535). Nine or more give 0. Reading stops at the first
// character that is not a hex digit.
void TestCommon::hexToLng_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("4 digits signed") << QByteArray("FFFF") << -1;
    QTest::newRow("8000") << QByteArray("8000") << -32768;
    QTest::newRow("7FFF") << QByteArray("7FFF") << 32767;
    QTest::newRow("0000FFFF unsigned 16") << QByteArray("0000FFFF") << 65535;
    QTest::newRow("00010000") << QByteArray("00010000") << 65536;
    QTest::newRow("5 digits") << QByteArray("12345") << 0x12345;
    QTest::newRow("FFFFFFFF") << QByteArray("FFFFFFFF") << -1;
    QTest::newRow("9 digits") << QByteArray("123456789") << 0;
    QTest::newRow("lower case") << QByteArray("ff") << 255;
    QTest::newRow("junk stops") << QByteArray("1Z") << 1;
    QTest::newRow("all junk") << QByteArray("ZZ") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    // Z ends the digits after 0FFF, which is 4095 and stays positive.
    QTest::newRow("5 chars 0000 prefix with junk") << QByteArray("0FFFZ") << 0xFFF;
}

void TestCommon::hexToLng()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(num::HexToLng(text), value);
}

void TestCommon::generalFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Non-negative values get a leading blank where a minus sign would stand.
    QTest::newRow("integer") << 1000.0 << " 1000";
    QTest::newRow("zero") << 0.0 << " 0";
    QTest::newRow("negative") << -7.0 << "-7";
    // A fraction is printed to 15 significant digits.
    QTest::newRow("fraction") << 2500.0 / 121.0 << " 20.6611570247934";
}

void TestCommon::generalFormat()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(num::formatGeneral(value), text);
}

// The first field must be exactly User or Maintenance. Letter case counts, and the language is
// taken from the second field, with or without quotes and a blank after the comma. Maintenance
// mode also needs a third field whose digest matches the given one, and is never granted when no
// digest is given.
void TestCommon::settingsLayouts_data()
{
    const QByteArray digest = maintenance_key::digestOf(QStringLiteral("s3cret"));
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("digest");
    QTest::addColumn<bool>("hasLanguage");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("maintenance");
    QTest::newRow("user english") << QByteArray("User,English\r\n") << digest << true << "English"
                                  << false;
    QTest::newRow("user quoted") << QByteArray("\"User\", \"Japanese\"\n") << digest << true
                                 << "Japanese" << false;
    QTest::newRow("user alone") << QByteArray("User\r\n") << digest << false << "" << false;
    QTest::newRow("case differs") << QByteArray("user,English") << digest << false << "" << false;
    QTest::newRow("maintenance right key")
        << QByteArray("Maintenance,English,s3cret\n") << digest << true << "English" << true;
    QTest::newRow("maintenance wrong key")
        << QByteArray("Maintenance,English,guess\n") << digest << true << "English" << false;
    QTest::newRow("maintenance no key field")
        << QByteArray("Maintenance,English\n") << digest << true << "English" << false;
    QTest::newRow("maintenance no key configured")
        << QByteArray("Maintenance,English,s3cret\n") << QByteArray() << true << "English" << false;
    QTest::newRow("empty file") << QByteArray() << digest << false << "" << false;
    // Seven bytes, including a NUL and unbalanced quotes, must give no language rather than fail.
    QTest::newRow("binary garbage")
        << QByteArray("\x00\xff\x01,\"\"\"", 7) << digest << false << "" << false;
}

void TestCommon::settingsLayouts()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, digest);
    QFETCH(bool, hasLanguage);
    QFETCH(QString, language);
    QFETCH(bool, maintenance);
    const StartupSettings s = parseSettings(content, digest);
    QCOMPARE(s.language.has_value(), hasLanguage);
    if (hasLanguage)
        QCOMPARE(*s.language, language);
    QCOMPARE(s.maintenance, maintenance);
}

void TestCommon::settingsFileMissingOrGarbage()
{
    QTemporaryDir dir;
    // A file that does not exist gives the same empty settings as an empty file.
    const StartupSettings missing = readSettingsFile(dir.filePath("suse_r.dat"), {});
    QVERIFY(!missing.language && !missing.maintenance);

    QFile big(dir.filePath("big.dat"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write("User,");
    // A first line of more than 10 MiB, so reading must stop well before the end.
    big.write(QByteArray(10 * 1024 * 1024, 'x'));
    big.close();
    const StartupSettings s = readSettingsFile(big.fileName(), {});
    QVERIFY(s.language.has_value());  // read up to a bounded length, never the whole file
    QVERIFY(s.language->size() < 8192);
}

void TestCommon::keyDigestIsStoredNotKey()
{
    maintenance_key::store(QStringLiteral("open sesame"));
    const QByteArray stored = maintenance_key::storedDigest();
    QCOMPARE(stored, maintenance_key::digestOf(QStringLiteral("open sesame")));
    // Only the digest is kept, so the key text must not appear in it.
    QVERIFY(!stored.contains("open sesame"));
    QVERIFY(maintenance_key::equalDigests(stored, stored));
    // Digests of different lengths are unequal rather than compared over the shorter length.
    QVERIFY(!maintenance_key::equalDigests(stored, stored.left(10)));
}

// Every id has a text in both languages with the same %1.. placeholders, so one arg() call
// fills either language alike.
void TestCommon::everyTextInBothLanguages()
{
    // Only one digit is matched, so %10 would be counted as %1. Sorting lets the two languages
    // place the same placeholders in different orders, and duplicates still count.
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    auto placeholders = [](const QString &text) {
        QStringList found;
        for (const QRegularExpressionMatch &m : placeholder.globalMatch(text))
            found << m.captured();
        found.sort();
        return found;
    };
    // Every id from 0 up to TextId::Count is checked, so an id added without both texts fails
    // here.
    for (int i = 0; i < int(TextId::Count); ++i) {
        const QString en = textFor(TextId(i), true);
        const QString ja = textFor(TextId(i), false);
        const QByteArray what = "id " + QByteArray::number(i) + ": " + en.toUtf8();
        QVERIFY2(!en.isEmpty() && !ja.isEmpty(), what.constData());
        QVERIFY2(placeholders(en) == placeholders(ja), what.constData());
    }
}

KTV_TEST_MAIN(TestCommon)
#include "tst_common.moc"

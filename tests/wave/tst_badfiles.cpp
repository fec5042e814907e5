/*
 * Checks that loading a parameter file and opening a waveform record both refuse paths a file
 * dialog can return besides a readable regular file. Every test slot runs once per global data
 * row: make builds the path inside a temporary directory, and a ScriptedPrompt is queued with that
 * path. Where a message is expected, an Ok for the message and a cancel for the reopened dialog
 * follow. Each test then checks the prompts shown and that nothing the load could change has
 * changed.
 */
#include "AppGlobals.h"
#include "EditorAccess.h"
#include "ParamFile.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "WaveFile.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Opening a file of the given kind: what a user may pick in a file dialog besides a file.
enum class Kind { Folder, ZeroDevice, Pipe, Huge, Missing };

// Returns an empty string when the pipe or the file cannot be created, which the tests catch with
// QVERIFY; Missing names a path that is never created.
QString make(Kind kind, const QTemporaryDir &dir)
{
    switch (kind) {
        case Kind::Folder:
            return dir.path();
        case Kind::ZeroDevice:
            return QStringLiteral("/dev/zero");
        case Kind::Pipe: {
            const QString path = dir.filePath(QStringLiteral("pipe"));
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
        }
        case Kind::Huge: {
            // 100 MB of zeros, sparse on disk.
            QFile f(dir.filePath(QStringLiteral("huge")));
            // The && short-circuits, so resize only runs on an opened file; 100LL << 20 is
            // 104857600 bytes.
            return f.open(QIODevice::WriteOnly) && f.resize(100LL << 20) ? f.fileName() : QString();
        }
        case Kind::Missing:
            return dir.filePath(QStringLiteral("gone"));
    }
    return {};
}

}  // namespace

// Needed so Kind can be a QTest data column and read back with QFETCH_GLOBAL.
Q_DECLARE_METATYPE(Kind)

// Loads of whatever a file dialog can return: never a hang, a crash or an unbounded read, and
// nothing changes unless a real file of the right form was read.
class TestBadFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void parameterFile();
    void waveformFile();
};

// Rows added here are global: each test slot runs once per row.
void TestBadFiles::initTestCase_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("told");  // "not a file of ..." shown, then the dialog again
    QTest::newRow("folder") << Kind::Folder << true;
    QTest::newRow("/dev/zero") << Kind::ZeroDevice << true;
    QTest::newRow("named pipe") << Kind::Pipe << true;
    QTest::newRow("100 MB file") << Kind::Huge << true;
    QTest::newRow("missing") << Kind::Missing << false;
}

void TestBadFiles::parameterFile()
{
    QFETCH_GLOBAL(Kind, kind);
    QFETCH_GLOBAL(bool, told);
    QTemporaryDir dir;
    const QString path = make(kind, dir);
    QVERIFY(!path.isEmpty());

    AppGlobals g;
    g.LanguageMode = QStringLiteral("English");
    ScriptedPrompt prompt;
    // Every box starts as "7", so the final comparison shows the load wrote nothing.
    QStringList boxes(90, QStringLiteral("7"));
    int statusRequests = 0;
    // The edit boxes are reached only through these lambdas: read, write, an empty getter, and a
    // counter of status requests.
    const params::EditorAccess access{g,
                                      prompt,
                                      [&](int n) { return boxes.at(n); },
                                      [&](int n, const QString &t) { boxes[n] = t; },
                                      [](int) { return QString(); },
                                      [&] { ++statusRequests; }};
    prompt.answerText(path);
    if (told) {
        prompt.answer(Prompt::Answer::Ok);
        prompt.answerCancel();
    }
    params::loadParamFile(access, {}, {});
    if (told)
        QCOMPARE(prompt.texts().value(1),
                 path + QChar(13) + QStringLiteral("It is not a file of a parameter."));
    // With a message the prompts are the dialog, the message and the dialog again (3); without,
    // the dialog alone (1).
    QCOMPARE(prompt.shown.size(), told ? 3 : 1);
    QCOMPARE(boxes, QStringList(90, QStringLiteral("7")));
    // Exactly one status request, whether or not the file was refused.
    QCOMPARE(statusRequests, 1);
}

void TestBadFiles::waveformFile()
{
    QFETCH_GLOBAL(Kind, kind);
    QFETCH_GLOBAL(bool, told);
    QTemporaryDir dir;
    const QString path = make(kind, dir);
    QVERIFY(!path.isEmpty());

    AppGlobals g;
    g.LanguageMode = QStringLiteral("English");
    ScriptedPrompt prompt;
    prompt.answerText(path);
    if (told) {
        prompt.answer(Prompt::Answer::Ok);
        prompt.answerCancel();
    }
    QVERIFY(!wave::openRecordFile(g, prompt, {}, {}));
    if (told)
        QCOMPARE(prompt.texts().value(1),
                 path + u'\r' + QStringLiteral("It is not a file of waveform data."));
    QCOMPARE(prompt.shown.size(), told ? 3 : 1);
}

KTV_TEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"

/*
 * Tests QtPrompt's file dialogs against the filter text they are given. That text pairs labels and
 * patterns separated by "|", and the tests check how it becomes Qt's ";;" filter string and which
 * suffix a chosen entry adds to a saved name. The dialog tests block in a modal file dialog, so
 * each first arms onNextModal with a step that drives the dialog the way a person would. QtPrompt
 * reports the chosen entry as 1-based, while the dialog's list is 0-based.
 */
#include "QtPrompt.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

// Two entries, each label|pattern: entry 1 is .wva and entry 2 is .csv.
const QString kWave = QStringLiteral("Waveform data(*.wva)|*.wva|CSV file(*.csv)|*.csv");

// Runs step on the next modal window that opens (a dialog of the prompt under test).
void onNextModal(std::function<void(QWidget *)> step)
{
    // The timer polls every 20 ms because the prompt's exec() blocks the test until the dialog
    // closes. It stops and deletes itself on the first modal widget it finds.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            step(w);
            // A failed check leaves the step early: the dialog must not stay open.
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        }
    });
    timer->start();
}

QStringList filterItems(QWidget *dialog)
{
    // The list is found by object name. If it is not found, the result is an empty list, and the
    // comparison of items fails instead of crashing.
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QStringList items;
    for (int i = 0; combo && i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Types a name into the save dialog, chooses a filter entry (0-based) and presses Save.
void typeAndSave(QWidget *w, const QString &name, int entry)
{
    auto *dialog = qobject_cast<QFileDialog *>(w);
    QVERIFY(dialog);
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(combo);
    // As a person chooses: the arrow keys on the list, which report the choice.
    for (int i = 0; i < entry; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    // The arrow keys fail to reach the entry if the list starts elsewhere or has fewer entries,
    // and this check reports that.
    QCOMPARE(combo->currentIndex(), entry);
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
    // The static cast calls QDialog::accept, the same path as pressing Save, so the prompt's own
    // handling of the typed name runs.
    static_cast<QDialog *>(dialog)->accept();
}

}  // namespace

class TestPrompt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filterLabels_data();
    void filterLabels();
    void suffixes_data();
    void suffixes();
    void saveAddsTheChosenExtension_data();
    void saveAddsTheChosenExtension();
    void saveAsksBeforeReplacingTheFullName();
    void openOffersAllFiles_data();
    void openOffersAllFiles();
};

void TestPrompt::filterLabels_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    // Each label|pattern pair becomes one Qt filter, joined by ";;".
    QTest::newRow("waveform") << kWave << "Waveform data(*.wva);;CSV file(*.csv)";
    QTest::newRow("waveform ja") << "波形ﾃﾞｰﾀ(*.wva)|*.wva|CSV ﾌｧｲﾙ(*.csv)|*.csv"
                                 << "波形ﾃﾞｰﾀ(*.wva);;CSV ﾌｧｲﾙ(*.csv)";
    QTest::newRow("parameters") << "DV730 parameter(*.pq73)|*.pq73"
                                << "DV730 parameter(*.pq73)";
    // A label that does not show its pattern gets " (pattern)" appended, even when it names
    // another pattern, as in the next row.
    QTest::newRow("label without pattern") << "Text|*.txt"
                                           << "Text (*.txt)";
    QTest::newRow("label names another pattern") << "Text(*.txt)|*.log"
                                                 << "Text(*.txt) (*.log)";
    QTest::newRow("all files") << "All files (*)|*"
                               << "All files (*)";
}

void TestPrompt::filterLabels()
{
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(QtPrompt::qtFilter(filter), qt);
}

// Entries here are 1-based, as selectedFilterEntry reports them.
void TestPrompt::suffixes_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saved");
    QTest::newRow("wva") << kWave << 1 << "/t/rec"
                         << "/t/rec.wva";
    QTest::newRow("csv") << kWave << 2 << "/t/rec"
                         << "/t/rec.csv";
    // A name that already has an extension keeps it.
    QTest::newRow("own extension kept") << kWave << 2 << "/t/rec.txt"
                                        << "/t/rec.txt";
    // Only the last path component counts, so the dot in the folder name does not stop the suffix.
    QTest::newRow("dot in folder") << kWave << 1 << "/t.d/rec"
                                   << "/t.d/rec.wva";
    QTest::newRow("pqk") << "DV410 parameter(*.pqk)|*.pqk" << 1 << "/t/a"
                         << "/t/a.pqk";
    QTest::newRow("pq73") << "DV730ﾊﾟﾗﾒｰﾀ(*.pq73)|*.pq73" << 1 << "/t/a"
                          << "/t/a.pq73";
    // An entry past the last pair, a bare "*" pattern and an entry with two patterns all add no
    // suffix.
    QTest::newRow("entry beyond") << kWave << 3 << "/t/rec"
                                  << "/t/rec";
    QTest::newRow("all files") << "All files (*)|*" << 1 << "/t/rec"
                               << "/t/rec";
    QTest::newRow("two patterns") << "Both|*.a *.b" << 1 << "/t/rec"
                                  << "/t/rec";
}

void TestPrompt::suffixes()
{
    QFETCH(QString, filter);
    QFETCH(int, entry);
    QFETCH(QString, name);
    QFETCH(QString, saved);
    QCOMPARE(QtPrompt::withSuffix(name, QtPrompt::entrySuffix(filter, entry)), saved);
}

void TestPrompt::saveAddsTheChosenExtension_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("binary") << 0 << "rec"
                            << "rec.wva";
    QTest::newRow("csv") << 1 << "rec"
                         << "rec.csv";
    QTest::newRow("typed extension") << 1 << "rec.dat"
                                     << "rec.dat";
}

void TestPrompt::saveAddsTheChosenExtension()
{
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    QtPrompt prompt;
    // The step must be armed before the call, because saveFileName does not return until the
    // dialog closes.
    onNextModal([&](QWidget *w) { typeAndSave(w, typed, entry); });
    QCOMPARE(prompt.saveFileName(dir.path(), kWave), dir.filePath(saved));
    // The dialog's list is 0-based, while selectedFilterEntry counts from 1.
    QCOMPARE(prompt.selectedFilterEntry(), entry + 1);
}

void TestPrompt::saveAsksBeforeReplacingTheFullName()
{
    // "rec" does not exist but "rec.csv" does: the question must be about the file written.
    QTemporaryDir dir;
    QFile existing(dir.filePath(QStringLiteral("rec.csv")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QtPrompt prompt;
    QString asked;
    // The inner step is armed only after the file dialog is found, so it catches the replace
    // question that opens after Save, not the file dialog itself.
    onNextModal([&](QWidget *w) {
        onNextModal([&](QWidget *box) {
            auto *question = qobject_cast<QMessageBox *>(box);
            QVERIFY(question);
            asked = question->text();
            // Yes lets the save go on, so saveFileName returns the name with the suffix added.
            question->button(QMessageBox::Yes)->click();
        });
        typeAndSave(w, QStringLiteral("rec"), 1);
    });
    QCOMPARE(prompt.saveFileName(dir.path(), kWave), dir.filePath(QStringLiteral("rec.csv")));
    QVERIFY2(asked.contains(QStringLiteral("rec.csv")), qPrintable(asked));
}

// The filter labels stay as given in both languages. Only the added all-files entry follows the
// language source.
void TestPrompt::openOffersAllFiles_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("English") << true
                             << QStringList{"Waveform data(*.wva)", "CSV file(*.csv)",
                                            "All files (*)"};
    QTest::newRow("Japanese") << false
                              << QStringList{"Waveform data(*.wva)", "CSV file(*.csv)",
                                             "すべてのファイル (*)"};
}

void TestPrompt::openOffersAllFiles()
{
    QFETCH(bool, english);
    QFETCH(QStringList, items);
    QTemporaryDir dir;
    QFile any(dir.filePath(QStringLiteral("rec")));
    QVERIFY(any.open(QIODevice::WriteOnly));
    any.close();
    QtPrompt prompt;
    // The prompt reads the language through this callback each time it opens a dialog.
    prompt.setEnglishSource([english] { return english; });
    QStringList shown;
    onNextModal([&](QWidget *w) {
        shown = filterItems(w);
        auto *dialog = qobject_cast<QFileDialog *>(w);
        dialog->selectNameFilter(items.last());
        // Typed, as a person does: a selection made in code depends on the folder's listing.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("rec"));
        static_cast<QDialog *>(dialog)->accept();
    });
    QCOMPARE(prompt.openFileName(dir.path(), kWave), dir.filePath(QStringLiteral("rec")));
    QCOMPARE(shown, items);
    // The all-files entry comes third, after the two pairs of kWave.
    QCOMPARE(prompt.selectedFilterEntry(), 3);
}

KTV_TEST_MAIN(TestPrompt)
#include "tst_prompt.moc"

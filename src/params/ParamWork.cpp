/*
 * Keeps track of edits in the parameter editor and of what happens to them. Box text changes,
 * complete reads, file loads and family changes feed one EditState (m_state), which decides each
 * box's mark (amber edited, green written) and the counter text, both painted by showMarks. Each
 * acknowledged write block from ParamTransfer adds its changes to a pending journal entry, which
 * flushJournal appends once the write ends. revertLastWrite puts a journalled write's old values
 * back into the boxes, and m_revertOf ties that revert to the next write's entry. Reset to
 * default, Ctrl+F search, the non-default list and questions before unwritten edits are lost make
 * up the rest.
 */
#include "ParamWork.h"

#include "AppGlobals.h"
#include "DriveOnLine.h"
#include "ParamCompare.h"
#include "ParamDefaults.h"
#include "ParamFile.h"
#include "ParamSearch.h"
#include "ParamTable.h"
#include "ParamTransfer.h"
#include "ParamWorkTexts.h"
#include "Prm_Writ.h"
#include "Prompt.h"
#include "Texts.h"
#include "Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>

using params::EditState;

namespace {

// Tints that leave the text as it is: amber for edited, green for written to the drive.
const QColor kEditedTint(0xFF, 0xE7, 0x9A);
const QColor kWrittenTint(0xC8, 0xEE, 0xC8);

// The counter sits above the file buttons, in the space the editor's layout leaves free.
constexpr int kCounterLeft = 5760;
constexpr int kCounterTop = 4200;
constexpr int kCounterWidth = 2400;
constexpr int kCounterHeight = 300;

}  // namespace

ParamWork::ParamWork(AppGlobals &g, Prompt &prompt, Prm_Writ &editor, ParamTransfer &transfer,
                     QString journalPath, QObject *parent)
    : QObject(parent),
      m_g(g),
      m_prompt(prompt),
      m_editor(editor),
      m_transfer(transfer),
      m_state(g.DriveFamily),
      m_journal(std::move(journalPath))
{
    // The texts the boxes hold at construction go through the same step as a loaded file, so later
    // edits are measured against them.
    m_state.onLoad(boxTexts());
    m_counter = new QLabel(&m_editor);
    m_counter->setObjectName(QStringLiteral("EditCounter"));
    m_counter->setGeometry(twRect(kCounterLeft, kCounterTop, kCounterWidth, kCounterHeight));
    // Stays hidden until showMarks finds a non-empty counter text.
    m_counter->hide();

    // One lambda per box, capturing its index, so boxChanged knows which parameter changed.
    for (int n = 0; n < params::kParamCount; ++n)
        connect(m_editor.TxtPrm[n], &QLineEdit::textChanged, this,
                [this, n](const QString &t) { boxChanged(n, t); });
    connect(&m_transfer, &ParamTransfer::readCompleted, this, [this] {
        m_state.onRead(boxTexts());
        // Boxes refilled by a read no longer hold a revert, so the next write is not journalled as
        // one.
        m_revertOf = {};
        showMarks();
    });
    connect(&m_transfer, &ParamTransfer::blockWritten, this, &ParamWork::onBlockWritten);
    connect(&m_editor, &Prm_Writ::fileLoaded, this, [this] {
        m_state.onLoad(boxTexts());
        m_revertOf = {};
        showMarks();
    });
    // Boxes 50 and up show and hide with maintenance mode: the counter follows.
    m_editor.TxtPrm[50]->installEventFilter(this);
    connect(&m_editor, &Prm_Writ::familyChanging, this, &ParamWork::familyChanging);
    connect(&m_editor, &Prm_Writ::familyChanged, this, &ParamWork::familyChanged);
    // Tied to the editor, so it ends with the editor's boxes; cut in the destructor if this goes
    // first.
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, &m_editor, [this](QWidget *, QWidget *now) {
            for (int n = 0; n < params::kParamCount; ++n)
                if (m_editor.TxtPrm[n] == now)
                    m_lastBox = n;
        });

    m_findKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), &m_editor);
    // Ctrl+F works only while focus is inside the editor window.
    m_findKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_findKey, &QShortcut::activated, this, &ParamWork::find);
}

ParamWork::~ParamWork()
{
    disconnect(m_focusWatch);
    // A write whose last block never came still has its pending entry; it is journalled here
    // rather than dropped.
    flushJournal();
}

bool ParamWork::eventFilter(QObject *watched, QEvent *event)
{
    // The base filter's result is returned, so the show and hide events still reach the box.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        showMarks();
    return QObject::eventFilter(watched, event);
}

void ParamWork::applyCaptions(bool english)
{
    m_counter->setText(m_state.counterText(english));
}

QStringList ParamWork::boxTexts() const
{
    QStringList texts;
    for (int n = 0; n < params::kParamCount; ++n)
        texts << m_editor.boxText(n);
    return texts;
}

void ParamWork::boxChanged(int n, const QString &text)
{
    // A read fills the boxes block by block; it marks them all at its end.
    if (m_transfer.state() == ParamTransfer::State::Reading && !m_transfer.sideReading())
        return;
    m_state.onEdit(n, text);
    showMarks();
}

void ParamWork::showMarks()
{
    // Only what the editor shows and a write can send is counted as waiting to be written.
    QList<bool> countable(params::kParamCount);
    for (int n = 0; n < params::kParamCount; ++n)
        countable[n] = !m_editor.TxtPrm[n]->isHidden() && (n < 50 || m_g.MaintenanceMode);
    m_state.setCountable(countable);
    for (int n = 0; n < params::kParamCount; ++n) {
        QLineEdit *box = m_editor.TxtPrm[n];
        const int mark = int(m_state.mark(n));
        // The property holds the mark last painted, so palettes change only for boxes whose mark
        // changed.
        if (box->property("editMark").toInt() == mark)
            continue;
        box->setProperty("editMark", mark);
        if (m_state.mark(n) == EditState::Mark::Clean) {
            box->setPalette(QPalette());  // back to the default look
            continue;
        }
        QPalette p = box->palette();
        p.setColor(QPalette::Base,
                   m_state.mark(n) == EditState::Mark::Edited ? kEditedTint : kWrittenTint);
        box->setPalette(p);
    }
    const QString text = m_state.counterText(m_g.english());
    m_counter->setText(text);
    // An empty counter text hides the label.
    m_counter->setVisible(!text.isEmpty());
}

// --- writes and the journal ---------------------------------------------------------------------

void ParamWork::onBlockWritten(int block, const QStringList &texts, bool last)
{
    // A block 0 while another write is pending: that write was given up after its first block.
    if (block == 0)
        flushJournal();
    // Only the first acknowledged block of a write sets up the entry; later blocks just add their
    // changes. The revert link is taken only when the revert went into the boxes on the connection
    // still in use, and it is cleared in any case so it ties to one write at most.
    if (!m_pendingTime.isValid()) {
        m_pendingTime = QDateTime::currentDateTime();
        m_pendingFamily = m_state.family();
        m_pendingMotor = m_g.MotorCode;
        if (m_revertOf.isValid() && m_revertConnection == m_transfer.drive().connection())
            m_pendingReverts = m_revertOf;
        m_revertOf = {};
    }
    // last is true once the transfer is idle: after block 0 outside maintenance mode, or after
    // block 1.
    m_pending += m_state.onWritten(block, texts);
    if (last)
        flushJournal();
    showMarks();
}

void ParamWork::flushJournal()
{
    if (!m_pendingTime.isValid())
        return;
    // The exchanges empty the pending fields, so a second flush returns at once on the invalid
    // time.
    const params::JournalWrite write{std::exchange(m_pendingTime, {}),
                                     m_pendingFamily,
                                     m_pendingMotor,
                                     std::exchange(m_pending, {}),
                                     std::exchange(m_pendingReverts, {}),
                                     {}};
    QString why;
    if (!m_journal.append(write, &why)) {
        // Reverts are refused until a later write with changes is journalled, since the journal
        // may lack the newest write.
        m_journalFailed = true;
        // Shown once the answer has been handled: a message box open inside the link's answer
        // handler would hold the poll for as long as it stays open.
        QTimer::singleShot(0, this, [this, why] {
            const bool en = m_g.english();
            // Carriage returns separate the path, the message and the reason.
            QString text = m_journal.path() + QChar(13) + textFor(TextId::JournalWriteFailed, en);
            if (!why.isEmpty())
                text += QChar(13) + why;
            m_prompt.message(text, textFor(TextId::ErrorTitle, en), Prompt::Buttons::Ok,
                             Prompt::Icon::Critical);
        });
    } else if (!write.changes.isEmpty()) {
        m_journalFailed = false;
    }
    if (!write.changes.isEmpty())
        Q_EMIT journalChanged();
}

void ParamWork::revertLastWrite()
{
    using params::WorkText;
    const bool en = m_g.english();
    const QString title = textFor(TextId::MenuRevert, en);
    const auto inform = [&](const QString &text) {
        m_prompt.message(text, title, Prompt::Buttons::Ok, Prompt::Icon::Information);
    };
    // With the last append failed, the newest entry of the journal may not be the last write.
    if (m_journalFailed) {
        inform(workText(WorkText::RevertNotJournalled, en));
        return;
    }
    int skipped = 0;
    const QList<params::JournalWrite> writes = m_journal.writes(&skipped);
    QStringList notes;
    if (skipped == 1)
        notes << workText(WorkText::JournalSkippedOne, en);
    else if (skipped > 1)
        notes << workText(WorkText::JournalSkipped, en).arg(skipped);
    const QString family = m_g.DriveFamily;
    // The first entry of the current family is taken; an entry ahead of it belongs to another
    // family, noted below from writes.first().
    const auto found = std::find_if(writes.begin(), writes.end(),
                                    [&](const auto &w) { return w.family == family; });
    if (found == writes.end()) {
        notes.prepend(textFor(TextId::NothingToRevert, en));
        inform(notes.join(QChar(13)));
        return;
    }
    const params::JournalWrite &write = *found;
    const QString heading =
        workText(WorkText::RevertHeading, en).arg(params::journalTime(write.time)) + QChar(13);
    // An entry with no old values to restore leaves nothing to do but say so.
    if (params::revertChanges(write, family).isEmpty()) {
        notes.prepend(workText(WorkText::RevertNoOld, en));
        inform(heading + notes.join(QChar(13)));
        return;
    }

    // Is the drive on the line the one the write went to, still holding what it left there?
    const DriveOnLine &drive = m_transfer.drive();
    QStringList mismatches;
    // A drive not identified, or not reporting its family or motor, adds no mismatch.
    if (drive.identified() && drive.family() && drive.familyText() != write.family)
        mismatches << workText(WorkText::RevertFamily, en).arg(write.family, drive.familyText());
    if (drive.identified() && drive.motor() && drive.motor()->code != write.motorCode)
        mismatches
            << workText(WorkText::RevertMotor, en).arg(write.motorCode).arg(drive.motor()->code);
    // Held values are compared only when the editor's last complete read came from this
    // connection; a null text means none is known and is skipped. The number is padded, so 7 shows
    // as "07".
    if (m_transfer.readConnection() == drive.connection()) {
        for (const params::ParamChange &c : write.changes) {
            const QString held = m_state.driveText(c.number);
            if (!held.isNull() && !params::sameValue(family, c.number, held, c.newText))
                mismatches << workText(WorkText::RevertValue, en)
                                  .arg(c.number, 2, 10, QLatin1Char('0'))
                                  .arg(c.newText, held);
        }
    }
    if (found != writes.begin())
        notes << workText(WorkText::RevertNewerElsewhere, en).arg(writes.first().family, family);
    if (write.reverts.isValid())
        notes << workText(WorkText::RevertOfRevert, en).arg(params::journalTime(write.reverts));

    // Only values the mode can write go into the boxes.
    QList<params::ParamChange> back;
    QStringList hidden;
    for (const params::ParamChange &c : params::revertChanges(write, family)) {
        // Parameters 50 and up go into the boxes only in maintenance mode; the rest are listed as
        // hidden.
        if (c.number < 50 || m_g.MaintenanceMode)
            back << c;
        else
            hidden << QStringLiteral("%1").arg(c.number, 2, 10, QLatin1Char('0'));
    }
    if (!hidden.isEmpty())
        notes << workText(WorkText::RevertHidden, en).arg(hidden.join(QStringLiteral(", ")));
    // Nothing the mode can write: the user is informed and no question is asked.
    if (back.isEmpty()) {
        notes << workText(WorkText::RevertNothingLeft, en);
        inform(heading + (mismatches + notes).join(QChar(13)));
        return;
    }
    // With no mismatch and no note the revert goes ahead without a question.
    if (!mismatches.isEmpty() || !notes.isEmpty()) {
        const QString text = heading + (mismatches + notes).join(QChar(13)) + QChar(13) +
                             workText(WorkText::RevertAsk, en);
        if (m_prompt.message(text, title, Prompt::Buttons::YesNo, Prompt::Icon::Warning,
                             Prompt::Answer::No) != Prompt::Answer::Yes)
            return;
    }

    // Every other slot stays an empty string; numbers tells copyToEditor which ones to take.
    QStringList texts(params::kParamCount);
    QList<int> numbers;
    for (const params::ParamChange &c : back) {
        texts[c.number] = c.newText;
        numbers << c.number;
    }
    const params::ParamSet set = params::deliveredSet(family, texts);
    const QString refused =
        params::refusedText(params::copyToEditor(m_editor.access(), set, numbers), en);
    // Set after the copy, so the next write's first acknowledged block records it as a revert of
    // this entry's time.
    m_revertOf = write.time;
    m_revertConnection = drive.connection();
    if (!refused.isEmpty())
        m_prompt.message(refused, title, Prompt::Buttons::Ok, Prompt::Icon::Warning);
}

// --- defaults, search and the non-default list -------------------------------------------------

void ParamWork::resetFocused()
{
    const int n = m_lastBox;
    // A negative index means no box has had focus yet; a hidden box is not reset either.
    if (n < 0 || m_editor.TxtPrm[n]->isHidden()) {
        const bool en = m_g.english();
        m_prompt.message(textFor(TextId::ResetNoBox, en), textFor(TextId::MenuResetOne, en),
                         Prompt::Buttons::Ok, Prompt::Icon::Information);
        return;
    }
    params::resetToDefault(m_editor.access(), {n});
}

void ParamWork::resetPage()
{
    QList<int> numbers;
    // Only the boxes of the current tab that are shown are reset.
    for (int n : params::pageNumbers(m_g.DriveFamily, m_editor.SSTabPrm->currentIndex()))
        if (!m_editor.TxtPrm[n]->isHidden())
            numbers << n;
    params::resetToDefault(m_editor.access(), numbers);
}

void ParamWork::find()
{
    const bool en = m_g.english();
    const QString query = m_prompt.inputBox(textFor(TextId::FindPrompt, en),
                                            textFor(TextId::MenuFind, en), m_lastQuery);
    if (!query.trimmed().isEmpty())
        findText(query.trimmed());
}

bool ParamWork::findText(const QString &query)
{
    const bool en = m_g.english();
    const QList<params::SearchHit> hits =
        params::findParams(m_g.DriveFamily, en, m_g.MaintenanceMode, query);
    if (hits.isEmpty()) {
        m_prompt.message(textFor(TextId::FindNone, en).arg(query), textFor(TextId::MenuFind, en),
                         Prompt::Buttons::Ok, Prompt::Icon::Information);
        return false;
    }
    int i = 0;
    // Asking the same thing again (case ignored) moves to the hit after the last one and wraps:
    // with hits 3, 12 and 40 and 40 last, it goes back to 3. A last hit no longer found starts at
    // the first.
    if (query.compare(m_lastQuery, Qt::CaseInsensitive) == 0) {
        for (int k = 0; k < hits.size(); ++k)
            if (hits[k].number == m_lastHit)
                i = (k + 1) % int(hits.size());
    }
    m_lastQuery = query;
    m_lastHit = hits[i].number;
    showBox(m_lastHit);
    return true;
}

void ParamWork::showBox(int n)
{
    // Ten parameters per tab: parameter 57 is on tab 5.
    m_editor.SSTabPrm->setCurrentIndex(n / 10);
    QLineEdit *box = m_editor.TxtPrm[n];
    box->setFocus(Qt::ShortcutFocusReason);
    box->selectAll();
    m_lastBox = n;
}

void ParamWork::saveNonDefault()
{
    params::saveNonDefaultValues(m_editor.access(), m_editor.fileFolder());
}

// --- questions before edits are lost -----------------------------------------------------------

bool ParamWork::confirmUnwritten(Risk risk)
{
    // True lets the caller go on: nothing unwritten, or the user answered Yes.
    if (!m_state.hasUnwritten())
        return true;
    const bool en = m_g.english();
    const QString text = params::unwrittenText(
        risk == Risk::Exit ? params::UnwrittenRisk::Exit : params::UnwrittenRisk::PortSelect,
        m_state.editedCount(), QString(), en);
    return m_prompt.message(text, textFor(TextId::UnwrittenTitle, en), Prompt::Buttons::YesNo,
                            Prompt::Icon::Warning, Prompt::Answer::No) == Prompt::Answer::Yes;
}

void ParamWork::familyChanging(const QString &family)
{
    // No question for a change to the same family or with nothing unwritten; a No saves nothing.
    if (family == m_state.family() || !m_state.hasUnwritten())
        return;
    const bool en = m_g.english();
    const QString text =
        params::unwrittenText(params::UnwrittenRisk::Family, m_state.editedCount(), family, en);
    if (m_prompt.message(text, textFor(TextId::UnwrittenTitle, en), Prompt::Buttons::YesNo,
                         Prompt::Icon::Warning, Prompt::Answer::No) != Prompt::Answer::Yes)
        return;
    // Saved as a file of the family the values belong to (DriveFamily is still the old one).
    // The status request of the editor's save is left out: an answer is being handled now.
    params::EditorAccess e = m_editor.access();
    e.sendStatus = {};
    params::saveParamFile(e, m_editor.fileFolder(), m_editor.fileFilter());
}

void ParamWork::familyChanged(const QString &family)
{
    // The same family again keeps the marks as they are; otherwise EditState starts over from the
    // boxes of the new family.
    if (family == m_state.family())
        return;
    m_state.onFamilyChange(family, boxTexts());
    m_revertOf = {};
    showMarks();
}

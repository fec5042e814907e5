/*
 * Tracks, for each box, a mark (clean, edited or written) against a reference text, and keeps a
 * copy of what the drive holds as far as known. Read, load and family change all rebuild the marks
 * through reset. A read also takes its texts as the drive's content; a load leaves the drive copy
 * as it was, and a family change makes it unknown. onEdit compares a box by value with its
 * reference, and onWritten moves acknowledged texts into both the drive copy and the reference
 * while collecting the journal changes.
 */
#include "EditState.h"

#include "ParamCompare.h"
#include "ParamTable.h"
#include "Texts.h"

#include <algorithm>

namespace params {

EditState::EditState(const QString &family) : m_family(family)
{
    reset(QStringList(kParamCount, QStringLiteral("0")));
    // All null, so nothing of the drive is known and the first write of each parameter is
    // journaled with old text "?".
    m_drive = QStringList(kParamCount);
}

void EditState::reset(const QStringList &reference)
{
    m_reference = reference;
    // Short lists are padded with "0" so any parameter number below kParamCount can be indexed;
    // longer lists are kept whole.
    while (m_reference.size() < kParamCount)
        m_reference << QStringLiteral("0");
    m_marks = QList<Mark>(kParamCount, Mark::Clean);
    // The written flags are cleared too, so after a read, load or family change a box back at its
    // reference shows clean, not written.
    m_written = QList<bool>(kParamCount, false);
}

void EditState::onRead(const QStringList &texts)
{
    reset(texts);
    m_drive = m_reference;
}

void EditState::onLoad(const QStringList &texts)
{
    reset(texts);
}

void EditState::onEdit(int n, const QString &text)
{
    if (n < 0 || n >= kParamCount)
        return;
    // Compared by value, not text: in a decimal box "007" equals "7". A null text never compares
    // equal, so it leaves the box marked edited.
    if (!sameValue(m_family, n, text, m_reference[n]))
        m_marks[n] = Mark::Edited;
    else
        m_marks[n] = m_written[n] ? Mark::Written : Mark::Clean;
}

QList<ParamChange> EditState::onWritten(int block, const QStringList &texts)
{
    QList<ParamChange> changes;
    for (int n : blockNumbers(m_family, block)) {
        const QString text = texts.value(n);
        // Parameters that texts lacks, or holds as null, are skipped and keep their state.
        if (text.isNull())
            continue;
        // Logged as the drive holds it: "007" is 7, a hex entry is upper case.
        const QString now = paramText(m_family, n, paramValue(m_family, n, text));
        const QString &before = m_drive[n];
        // An unknown drive value always counts as a change, so the journal gets a line with old
        // text "?".
        const bool changed = before.isNull() || !sameValue(m_family, n, before, now);
        if (changed)
            changes << ParamChange{block, n, before.isNull() ? QStringLiteral("?") : before, now};
        // A box the user edited but wrote with the value the drive already held is still marked
        // written, though no change is journaled.
        if (changed || m_marks[n] == Mark::Edited)
            m_written[n] = true;
        m_drive[n] = now;
        // The reference follows the drive, so later edits are compared with the written value.
        m_reference[n] = now;
        m_marks[n] = m_written[n] ? Mark::Written : Mark::Clean;
    }
    return changes;
}

void EditState::onFamilyChange(const QString &family, const QStringList &texts)
{
    m_family = family;
    reset(texts);
    m_drive = QStringList(kParamCount);
}

EditState::Mark EditState::mark(int n) const
{
    return m_marks.value(n, Mark::Clean);
}

void EditState::setCountable(const QList<bool> &countable)
{
    m_countable = countable;
    // resize pads missing entries with true and cuts extra ones.
    m_countable.resize(kParamCount, true);
}

int EditState::editedCount() const
{
    int count = 0;
    for (int n = 0; n < m_marks.size(); ++n)
        if (m_marks[n] == Mark::Edited && m_countable.value(n, true))
            ++count;
    return count;
}

QString EditState::counterText(bool english) const
{
    const int count = editedCount();
    return count == 0 ? QString() : textFor(TextId::EditedCounter, english).arg(count);
}

QList<int> EditState::blockNumbers(const QString &family, int block)
{
    QList<int> numbers;
    // Any block other than 0 is treated as block 1; with a family count of 80, block 1 gives
    // 50..79.
    const int first = block == 0 ? 0 : 50;
    const int last = block == 0 ? 49 : setCount(family) - 1;
    for (int n = first; n <= last; ++n)
        numbers << n;
    return numbers;
}

}  // namespace params

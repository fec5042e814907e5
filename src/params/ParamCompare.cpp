/*
 * Builds parameter sets from the editor boxes, a delivered list, drive values, defaults or a file.
 * It compares two sets row by row and copies chosen parameters into the boxes through the same
 * checks as typing. Every comparison goes through paramValue, so decimal and hex texts are
 * compared as the numbers they stand for. The two private prompts change what the shared loader
 * and checks see: one notes the chosen file name, and the other keeps check messages as refusal
 * reasons instead of showing them.
 */
#include "ParamCompare.h"

#include "AppGlobals.h"
#include "ParamCheck.h"
#include "ParamDefaults.h"
#include "ParamFile.h"
#include "ParamTable.h"
#include "ParamWorkTexts.h"
#include "Prompt.h"
#include "Texts.h"

#include <algorithm>

namespace params {

namespace {

// "H" is the only tag that changes how a value reads; the boxes keep it for the whole run.
QString tagOf(const QString &family, int n)
{
    return tag(familyOf(family), n);
}

// Hands the dialogs to the real prompt and remembers the last file chosen, so that a cancel can
// be told from a file that could not be read.
class WatchingPrompt : public Prompt
{
public:
    explicit WatchingPrompt(Prompt &inner) : m_inner(inner) {}
    QString lastOpened;

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon,
                   Answer defaultAnswer) override
    {
        return m_inner.message(text, title, buttons, icon, defaultAnswer);
    }
    QString inputBox(const QString &prompt, const QString &title, const QString &initial) override
    {
        return m_inner.inputBox(prompt, title, initial);
    }
    QString openFileName(const QString &folder, const QString &filter) override
    {
        // Stores whatever the inner dialog returns, so fileSet reads an empty result as a cancel.
        lastOpened = m_inner.openFileName(folder, filter);
        return lastOpened;
    }
    QString saveFileName(const QString &folder, const QString &filter) override
    {
        return m_inner.saveFileName(folder, filter);
    }

private:
    Prompt &m_inner;
};

// Keeps the messages of the checks instead of showing them.
class RecordingPrompt : public Prompt
{
public:
    QStringList messages;

    Answer message(const QString &text, const QString &, Buttons, Icon, Answer) override
    {
        messages << text;
        // Always answers Ok, so no check waits on a dialog.
        return Answer::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
};

}  // namespace

int setCount(const QString &family)
{
    return familyCount(familyOf(family));
}

ParamSet editorSet(const QString &family, const std::function<QString(int)> &boxText)
{
    ParamSet s{family, {}};
    // boxText is called once for each parameter of the family's count.
    for (int n = 0; n < setCount(family); ++n)
        s.texts << boxText(n);
    return s;
}

ParamSet deliveredSet(const QString &family, const QStringList &texts)
{
    // Cut to the family's count and padded with null strings; since sameValue never finds a null
    // equal, missing entries always show as differing.
    ParamSet s{family, texts.mid(0, setCount(family))};
    while (s.texts.size() < setCount(family))
        s.texts << QString();
    return s;
}

ParamSet driveSet(const QString &family, const QList<qint32> &values)
{
    QStringList texts;
    // Values beyond the family's count are ignored; fewer values leave null texts after them.
    for (int n = 0; n < values.size() && n < setCount(family); ++n)
        texts << paramText(family, n, values[n]);
    return deliveredSet(family, texts);
}

ParamSet defaultSet(const QString &family)
{
    QStringList texts;
    for (int n = 0; n < setCount(family); ++n)
        texts << defaultText(family, n);
    return {family, texts};
}

FileOutcome fileSet(const EditorAccess &e, const QString &folder, const QString &filter,
                    ParamSet *set)
{
    WatchingPrompt prompt(e.prompt);
    // The loader writes into this list of kParamCount null texts instead of into the boxes.
    QStringList texts(kParamCount);
    bool loaded = false;
    // Tags come from the family table, not from the boxes, and the loader's dialogs go through the
    // watching prompt.
    const EditorAccess capture{e.g,
                               prompt,
                               [&texts](int n) { return texts.value(n); },
                               [&texts, &loaded](int n, const QString &t) {
                                   texts[n] = t;
                                   // Any single setBoxText call counts as a successful load.
                                   loaded = true;
                               },
                               [&e](int n) { return tagOf(e.g.DriveFamily, n); },
                               e.sendStatus};
    loadParamFile(capture, folder, filter);
    if (loaded) {
        if (set)
            *set = deliveredSet(e.g.DriveFamily, texts);
        return FileOutcome::Loaded;
    }
    // Nothing set and no file chosen means a cancel; a chosen file that set nothing is reported as
    // unreadable.
    if (prompt.lastOpened.isEmpty())
        return FileOutcome::Cancelled;
    const bool en = e.g.english();
    // QChar(13) separates the file name from the message text.
    e.prompt.message(prompt.lastOpened + QChar(13) + textFor(TextId::FileUnreadable, en),
                     textFor(TextId::ErrorTitle, en), Prompt::Buttons::Ok, Prompt::Icon::Critical);
    return FileOutcome::Unreadable;
}

qint32 paramValue(const QString &family, int n, const QString &text)
{
    return boxValue(family, text, tagOf(family, n));
}

QString paramText(const QString &family, int n, qint32 value)
{
    return valueText(family, value, tagOf(family, n));
}

bool sameValue(const QString &family, int n, const QString &a, const QString &b)
{
    // A null text never equals anything, not even another null.
    if (a.isNull() || b.isNull())
        return false;
    // "007" equals "7" in a decimal box, and "ff" equals "FF" in a hex box.
    return paramValue(family, n, a) == paramValue(family, n, b);
}

QList<CompareRow> compareSets(const ParamSet &left, const ParamSet &right, bool english,
                              bool maintenance)
{
    QList<CompareRow> rows;
    // The left set's family decides the count, the names and the ranges; the right set is read
    // with the same family.
    const QString &family = left.family;
    for (int n = 0; n < setCount(family); ++n) {
        CompareRow r;
        r.number = n;
        r.name = paramName(family, english, n, maintenance);
        r.left = left.texts.value(n);
        r.right = right.texts.value(n);
        r.range = rangeText(familyOf(family), n);
        r.differs = !sameValue(family, n, r.left, r.right);
        rows << r;
    }
    return rows;
}

QList<CompareRow> differencesOnly(const QList<CompareRow> &rows)
{
    QList<CompareRow> out;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(out),
                 [](const CompareRow &r) { return r.differs; });
    return out;
}

QList<CopyResult> copyToEditor(const EditorAccess &e, const ParamSet &source, QList<int> numbers)
{
    // Duplicates are dropped, as are numbers out of range and numbers the source has no text for,
    // so source.texts[n] below is always in range.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    numbers.removeIf(
        [&source](int n) { return n < 0 || n >= kParamCount || source.texts.value(n).isNull(); });
    // The caps first: a torque or speed value is checked against the cap it arrives with.
    QList<int> order;
    // The copies write boxes 50 and 51 first, and capOf reads the caps through boxText, so a
    // torque or speed value is checked against the cap that came with it. For example, numbers 20,
    // 50 and 51 are checked in the order 50, 51, 20.
    for (int cap : {50, 51})
        if (numbers.contains(cap))
            order << cap;
    for (int n : numbers)
        if (!order.contains(n))
            order << n;

    RecordingPrompt quiet;
    // The checks get the recording prompt and no sendStatus, so copying shows nothing and asks for
    // no status; box texts and tags still come from the editor.
    const EditorAccess checks{e.g, quiet, e.boxText, e.setBoxText, e.boxTag, {}};
    QList<CopyResult> results;
    for (int n : order) {
        CopyResult r;
        r.number = n;
        r.offered = source.texts[n];
        quiet.messages.clear();
        const QString kept = acceptEntry(checks, n, r.offered, e.boxTag(n));
        // Accepted means no message was recorded. On a refusal the box is left unchanged, though
        // acceptEntry has already stored the fallback in PrmValueTable.
        r.accepted = quiet.messages.isEmpty();
        if (r.accepted) {
            r.boxText = kept;
            e.setBoxText(n, kept);
        } else {
            // Only the first message becomes the reason, even when SpeedCappedCheck recorded two.
            r.reason = quiet.messages.first();
            const Range limits = params::range(familyOf(e.g.DriveFamily), n);
            const qint32 value = paramValue(e.g.DriveFamily, n, r.offered);
            // -1 means below the minimum and 1 above the maximum. 0 means the value is in range
            // but was refused anyway, for example by a cap or by the DV730 value 3.
            r.outside = value < limits.min ? -1 : value > limits.max ? 1 : 0;
            r.range = rangeText(familyOf(e.g.DriveFamily), n);
        }
        results << r;
    }
    // Sorted back by number, because the caps were checked first.
    std::sort(results.begin(), results.end(),
              [](const CopyResult &a, const CopyResult &b) { return a.number < b.number; });
    return results;
}

QString refusedText(const QList<CopyResult> &results, bool english)
{
    QString text;
    for (const CopyResult &r : results) {
        if (r.accepted)
            continue;
        // section picks the minimum for a value below the range and the maximum otherwise: with
        // "0/500" and outside 1 the limit is "500".
        const QString limit = r.range.section(u'/', r.outside < 0 ? 0 : 1, r.outside < 0 ? 0 : 1);
        const QString reason =
            r.outside < 0   ? workText(WorkText::RefusedBelow, english).arg(limit, r.range)
            : r.outside > 0 ? workText(WorkText::RefusedAbove, english).arg(limit, r.range)
                            : workText(WorkText::RefusedOther, english).arg(r.reason, r.range);
        // Each line starts with a carriage return, and the number is padded to two digits, as in
        // "07".
        text += QChar(13) + QStringLiteral("%1 %2: %3")
                                .arg(r.number, 2, 10, QLatin1Char('0'))
                                .arg(r.offered, reason);
    }
    // Empty when every copy was accepted; otherwise the heading followed by one line per refusal.
    return text.isEmpty() ? text : textFor(TextId::CopyRefused, english) + text;
}

}  // namespace params

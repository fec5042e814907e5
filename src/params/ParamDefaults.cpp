/*
 * Gives each parameter's default as editor text and uses it in three ways: resetting boxes,
 * listing values that differ from the defaults, and saving that list. Every function works from
 * the family text, so table, count and hex display follow the family.
 */
#include "ParamDefaults.h"

#include "AppGlobals.h"
#include "FileIo.h"
#include "ParamFile.h"
#include "ParamTable.h"
#include "ParamWorkTexts.h"
#include "Prompt.h"
#include "Texts.h"

namespace params {

QString defaultText(const QString &family, int n)
{
    // The table default is converted to a value and back through paramText, so it takes the
    // display form the editor uses for that parameter.
    return paramText(family, n, paramValue(QString(), n, defaultValue(familyOf(family), n)));
}

QList<int> pageNumbers(const QString &family, int page)
{
    QList<int> numbers;
    // Page 2 gives 20..29; for DV410 (80 parameters) page 7 gives 70..79, while page 8 and
    // negative pages give nothing.
    for (int n = page * 10; n < page * 10 + 10 && n < setCount(family); ++n)
        if (n >= 0)
            numbers << n;
    return numbers;
}

QList<int> resetToDefault(const EditorAccess &e, const QList<int> &numbers)
{
    QList<int> set;
    for (int n : numbers) {
        // Numbers outside the family are skipped and left out of the result.
        if (n < 0 || n >= setCount(e.g.DriveFamily))
            continue;
        const QString text = defaultText(e.g.DriveFamily, n);
        e.setBoxText(n, text);
        // Storing it as the last accepted value makes the default count as an accepted entry, not
        // a pending edit.
        e.g.PrmValueTable[n] = text;
        set << n;
    }
    return set;
}

QList<NonDefault> nonDefaultValues(const ParamSet &set, bool english, bool maintenance)
{
    QList<NonDefault> rows;
    for (int n = 0; n < set.texts.size() && n < setCount(set.family); ++n) {
        const QString def = defaultText(set.family, n);
        const QString &value = set.texts[n];
        // Missing values are never listed, and "007" against "7" counts as equal.
        if (!value.isNull() && !sameValue(set.family, n, value, def))
            rows << NonDefault{n, paramName(set.family, english, n, maintenance), value, def};
    }
    return rows;
}

QString nonDefaultList(const QList<NonDefault> &rows, bool english)
{
    QString text = textFor(TextId::ListHeader, english) + u'\n';
    for (const NonDefault &r : rows)
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(r.number, 2, 10, QLatin1Char('0'))
                    .arg(r.name, r.value, r.defaultValue);
    return text;
}

bool saveNonDefaultValues(const EditorAccess &e, const QString &folder)
{
    const bool en = e.g.english();
    const QString path = e.prompt.saveFileName(folder, textFor(TextId::ListFilter, en));
    if (path.isEmpty())
        return false;
    const ParamSet set = editorSet(e.g.DriveFamily, e.boxText);
    QList<NonDefault> rows = nonDefaultValues(set, en, e.g.MaintenanceMode);
    // 50 and up only in maintenance mode, as the editor and the compare window show them.
    if (!e.g.MaintenanceMode)
        rows.removeIf([](const NonDefault &r) { return r.number >= 50; });
    const QString list = nonDefaultList(rows, en);
    QString why;
    if (fileio::writeAtomically(path, list.toUtf8(), &why, en))
        return true;
    // Lines are separated by carriage returns: the path, then the message, then the reason when
    // one is known.
    QString text = path + QChar(13) + textFor(TextId::ListWriteFailed, en);
    if (!why.isEmpty())
        text += QChar(13) + why;
    e.prompt.message(text, textFor(TextId::ErrorTitle, en), Prompt::Buttons::Ok,
                     Prompt::Icon::Critical);
    return false;
}

}  // namespace params

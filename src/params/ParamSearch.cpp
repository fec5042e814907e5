/*
 * Finds parameters by number or by part of their name, limited to those the editor shows. Query
 * and names are folded alike, so width and case do not matter.
 */
#include "ParamSearch.h"

#include "ParamCompare.h"
#include "ParamWorkTexts.h"

namespace params {

namespace {

// Half-width kana, full-width letters and digits and case are not what the user means.
QString folded(const QString &text)
{
    // NFKC maps half-width kana and full-width forms to their usual forms, case folding ignores
    // case, and simplified() trims spaces and collapses runs of them.
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded().simplified();
}

}  // namespace

QList<SearchHit> findParams(const QString &family, bool english, bool maintenance,
                            const QString &query)
{
    QList<SearchHit> hits;
    const QString q = folded(query);
    if (q.isEmpty())
        return hits;
    const int shown = maintenance ? setCount(family) : 50;
    bool digits = false;
    const int asNumber = q.toInt(&digits);
    // toInt accepts a sign, so "+5" and "-3" are refused here and only searched as name text.
    const bool isNumber = digits && !q.startsWith(u'+') && !q.startsWith(u'-');
    if (isNumber && asNumber < shown)
        hits << SearchHit{asNumber, asNumber / 10};
    for (int n = 0; n < shown; ++n) {
        // The number hit is already first and is not repeated when its name also matches.
        if (isNumber && n == asNumber)
            continue;
        if (folded(paramName(family, english, n, maintenance)).contains(q))
            hits << SearchHit{n, n / 10};
    }
    return hits;
}

}  // namespace params

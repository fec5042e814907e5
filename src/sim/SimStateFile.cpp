/*
 * Reads and writes both memory banks as a JSON object keyed by family name, each holding params,
 * history and longHistory arrays. load builds on a copy and commits it only when the whole file
 * parses. A missing file is no error. A damaged one gives factory settings and is renamed aside,
 * or, when it cannot be renamed, marks the path unsavable. save writes the full banks through
 * QSaveFile.
 */
#include "SimStateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace {

const QString kNames[2] = {QStringLiteral("DV410"), QStringLiteral("DV730")};

// A whole number from lo to hi.
bool whole(const QJsonValue &x, double lo, double hi, double *out)
{
    // A non-number gives NaN and fails isDouble; the floor test rejects fractions such as 1.5.
    const double d = x.toDouble(NAN);
    if (!x.isDouble() || d != std::floor(d) || d < lo || d > hi)
        return false;
    *out = d;
    return true;
}

// The banks the file holds, on top of the given ones; an empty text when it is a drive state,
// otherwise what is wrong with it.
QString parse(const QByteArray &data, SimMemory::Banks &banks)
{
    const QString notState = QStringLiteral("is not a drive state");
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
    if (!doc.isObject())
        return notState;
    for (int i = 0; i < 2; ++i) {
        const QJsonValue v = doc.object().value(kNames[i]);
        // A family absent from the file keeps the bank it was given.
        if (v.isUndefined())
            continue;
        const QJsonObject o = v.toObject();
        const QJsonArray params = o.value(QStringLiteral("params")).toArray();
        const QJsonArray hist = o.value(QStringLiteral("history")).toArray();
        const QJsonArray longHist = o.value(QStringLiteral("longHistory")).toArray();
        SimMemory::Bank &b = banks[i];
        // Arrays may be shorter than the bank and then fill only their leading entries; longer
        // ones are rejected.
        if (!v.isObject() || params.size() > SimMemory::kParamCount ||
            hist.size() > qsizetype(b.history.size()) ||
            longHist.size() > qsizetype(b.longHistory.size()))
            return notState;
        double d = 0;
        for (int n = 0; n < params.size(); ++n) {
            if (!whole(params[n], INT32_MIN, INT32_MAX, &d))
                return QStringLiteral("holds a parameter that is not a whole number");
            b.params[n] = qint32(d);
        }
        for (int n = 0; n < hist.size(); ++n) {
            if (!whole(hist[n], 0, UINT32_MAX, &d))
                return QStringLiteral("holds a bad alarm history");
            b.history[n] = quint32(d);
        }
        for (int n = 0; n < longHist.size(); ++n) {
            if (!whole(longHist[n], 0, UINT32_MAX, &d))
                return QStringLiteral("holds a bad alarm history");
            b.longHistory[n] = quint32(d);
        }
    }
    return {};
}

}  // namespace

namespace SimStateFile {

QString load(const QString &path, SimMemory::Banks &banks, bool *savable)
{
    *savable = true;
    QFile f(path);
    // No file yet is not an error: the banks stay as they are and the first save creates it.
    if (!f.exists())
        return {};
    QString why;
    SimMemory::Banks loaded = banks;
    if (!f.open(QIODevice::ReadOnly))
        why = QStringLiteral("cannot be read");
    else if (f.size() > 1 << 20)
        why = QStringLiteral("is too large");
    else
        why = parse(f.readAll(), loaded);
    f.close();
    if (why.isEmpty()) {
        banks = loaded;
        return {};
    }
    // On any failure the partly filled copy is discarded and both banks start from the factory
    // settings.
    banks = SimMemory::factory();
    // A free name beside it, so an earlier damaged file is not lost either.
    QString aside = path + QStringLiteral(".bad");
    // QFileInfo::exists follows links and misses a dangling one, so isSymLink is checked too; the
    // first free name of FILE.bad, FILE.bad.1, FILE.bad.2 and so on is used.
    for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".bad.%1").arg(n);
    if (QFile::rename(path, aside)) {
        return QStringLiteral("State file %1 %2; moved to %3, starting from the factory settings.")
            .arg(path, why, aside);
    }
    *savable = false;
    return QStringLiteral(
               "State file %1 %2 and could not be moved aside; it is left alone and nothing will "
               "be saved.")
        .arg(path, why);
}

QString save(const QString &path, const SimMemory::Banks &banks)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), QStringLiteral("ktv410-drive-sim state 1"));
    for (int i = 0; i < 2; ++i) {
        QJsonArray params, hist, longHist;
        for (qint32 v : banks[i].params)
            params.append(v);
        for (quint32 v : banks[i].history)
            hist.append(double(v));
        for (quint32 v : banks[i].longHistory)
            longHist.append(double(v));
        QJsonObject o;
        o.insert(QStringLiteral("params"), params);
        o.insert(QStringLiteral("history"), hist);
        o.insert(QStringLiteral("longHistory"), longHist);
        root.insert(kNames[i], o);
    }
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the previous state in place.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(root).toJson());
        if (f.commit())
            return {};
    }
    return QStringLiteral("State file %1 cannot be written.").arg(path);
}

}  // namespace SimStateFile

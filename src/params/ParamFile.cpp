#include "ParamFile.h"

#include "AppGlobals.h"
#include "FileIo.h"
#include "Prompt.h"
#include "Texts.h"

#include <QtEndian>

namespace params {

int fileValueCount(const AppGlobals &g)
{
    return g.isDV730() ? 90 : 80;
}

QByteArray encodeValues(const QList<qint32> &values)
{
    QByteArray bytes(values.size() * 4, '\0');
    for (qsizetype i = 0; i < values.size(); ++i)
        qToLittleEndian<qint32>(values[i], bytes.data() + i * 4);
    return bytes;
}

QList<qint32> decodeValues(const QByteArray &bytes)
{
    QList<qint32> values;
    values.reserve(bytes.size() / 4);
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        values << qFromLittleEndian<qint32>(bytes.constData() + i);
    return values;
}

void saveParamFile(const EditorAccess &e, const QString &folder, const QString &filter)
{
    const QString path = e.prompt.saveFileName(folder, filter);
    if (!path.isEmpty()) {
        const int count = fileValueCount(e.g);
        QList<qint32> values;
        for (int n = 0; n < count; ++n)
            values << boxValue(e.g, e.boxText(n), e.boxTag(n));
        QString why;
        const bool en = e.g.english();
        if (!fileio::writeAtomically(path, encodeValues(values), &why, en)) {
            QString text = path + QChar(13) + textFor(TextId::ParamFileNotWritten, en);
            if (!why.isEmpty())
                text += QChar(13) + why;
            e.prompt.message(text, textFor(TextId::ErrorTitle, en), Prompt::Buttons::Ok,
                             Prompt::Icon::Critical);
        }
    }
    if (e.sendStatus)
        e.sendStatus();
}

namespace {

enum class LoadOutcome { Done, Rejected };

// Reads one chosen file into the boxes. A file that cannot be read counts as done (like a
// cancel): nothing is changed and nothing is shown.
LoadOutcome loadOne(const EditorAccess &e, const QString &path)
{
    // A folder, a device (/dev/zero) or a pipe is no parameter file.
    const int count = fileValueCount(e.g);
    const fileio::Head head = fileio::readHead(path, 4 * 90);
    if (head.status == fileio::Head::Status::NotAFile)
        return LoadOutcome::Rejected;
    if (head.status == fileio::Head::Status::Unreadable)
        return LoadOutcome::Done;
    const qint64 size = head.size;
    if (size != 4 * count && size != kOldFileLength)
        return LoadOutcome::Rejected;
    const QByteArray &bytes = head.bytes;
    if (bytes.size() != size)
        return LoadOutcome::Done;

    const QList<qint32> values = decodeValues(bytes);
    const qsizetype n0 = values.size();
    for (qsizetype n = 0; n < n0; ++n)
        e.setBoxText(int(n), valueText(e.g, values[n], e.boxTag(int(n))));
    // Parameters the file does not hold are cleared, except the extra ones of a DV730 set.
    const bool clearRest = size == kOldFileLength || e.g.isDV410() || e.g.FamilyKnown == 0;
    if (clearRest)
        for (qsizetype n = n0; n < 90; ++n)
            e.setBoxText(int(n), QStringLiteral("0"));
    return LoadOutcome::Done;
}

}  // namespace

bool loadParamFile(const EditorAccess &e, const QString &folder, const QString &filter)
{
    // A file that could not be read also ends the loop; only a box that was set tells a load.
    bool loaded = false;
    const EditorAccess boxes{e.g,
                             e.prompt,
                             e.boxText,
                             [&](int n, const QString &t) {
                                 loaded = true;
                                 e.setBoxText(n, t);
                             },
                             e.boxTag,
                             e.sendStatus};
    for (;;) {
        const QString path = e.prompt.openFileName(folder, filter);
        if (path.isEmpty())
            break;
        if (loadOne(boxes, path) == LoadOutcome::Done)
            break;
        const bool en = e.g.english();
        e.prompt.message(path + QChar(13) + textFor(TextId::ParamFileNotParamFile, en),
                         QStringLiteral("error"), Prompt::Buttons::Ok, Prompt::Icon::Critical);
    }
    if (e.sendStatus)
        e.sendStatus();
    return loaded;
}

}  // namespace params

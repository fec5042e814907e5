#include "ParamTable.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <array>

// The help paragraphs live in text resources, one file per family and language. Each paragraph
// starts after a line "[NN]" and runs to the next such line; its own line breaks and leading
// blanks are kept, trailing blank lines are dropped.

static void initHelpResources()
{
    // The resources are linked from a static library, so they must be registered explicitly.
    Q_INIT_RESOURCE(params_help);
}

namespace params {

namespace {

using Paragraphs = std::array<QString, 50>;

Paragraphs parse(const QString &path)
{
    Paragraphs out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    static const QRegularExpression header(QStringLiteral("^\\[(\\d\\d)\\]$"));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    int current = -1;
    QStringList body;
    auto flush = [&] {
        while (!body.isEmpty() && body.last().trimmed().isEmpty())
            body.removeLast();
        if (current >= 0 && current < int(out.size()))
            out[current] = body.join(u'\n');
        body.clear();
    };
    for (const QString &line : lines) {
        const auto m = header.match(line);
        if (m.hasMatch()) {
            flush();
            current = m.captured(1).toInt();
        } else if (current >= 0) {
            body << line;
        }
    }
    flush();
    return out;
}

const Paragraphs &paragraphs(Family f, bool english)
{
    static const std::array<Paragraphs, 4> all = [] {
        initHelpResources();
        return std::array<Paragraphs, 4>{
            parse(QStringLiteral(":/params/help/DV410.ja.txt")),
            parse(QStringLiteral(":/params/help/DV410.en.txt")),
            parse(QStringLiteral(":/params/help/DV730.ja.txt")),
            parse(QStringLiteral(":/params/help/DV730.en.txt")),
        };
    }();
    return all[(f == Family::DV730 ? 2 : 0) + (english ? 1 : 0)];
}

}  // namespace

QString helpText(Family f, bool english, int n)
{
    if (n < 0 || n >= 50)
        return {};
    return paragraphs(f, english)[n];
}

}  // namespace params

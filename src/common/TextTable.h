#pragma once

#include <QString>
#include <cstddef>

// A table of texts in both languages beside the area that shows them, looked up by its own id.
template <class Id>
struct TextEntry
{
    Id id;
    const char16_t *english;
    const char16_t *japanese;
};

// The text of id in the language asked for; empty when the table has none.
template <class Id, std::size_t N>
QString lookUpText(const TextEntry<Id> (&table)[N], Id id, bool english)
{
    for (const TextEntry<Id> &e : table)
        if (e.id == id)
            return QString::fromUtf16(english ? e.english : e.japanese);
    return {};
}

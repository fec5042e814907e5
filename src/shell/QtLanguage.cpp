/*
 * Switches Qt's own texts between English and Japanese by installing or removing one Qt
 * translator, held in a file-level pointer that lasts between calls, and gives the work-window
 * area a Japanese-capable font. useQtLanguage and qtJapaneseInstalled share that pointer, so the
 * second reports exactly what the first left in place.
 */
#include "QtLanguage.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

namespace {

QTranslator *g_qtJapanese = nullptr;  // installed while the program speaks Japanese

}  // namespace

bool useQtLanguage(bool english)
{
    if (english) {
        if (g_qtJapanese) {
            QCoreApplication::removeTranslator(g_qtJapanese);
            delete g_qtJapanese;
            g_qtJapanese = nullptr;
        }
        return true;
    }
    // Asking for Japanese twice keeps the translator already installed rather than loading a
    // second one.
    if (g_qtJapanese)
        return true;
    auto translator = std::make_unique<QTranslator>();
    // On a failed load the unique_ptr frees the translator and nothing changes: Qt stays in
    // whichever language it was in.
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    g_qtJapanese = translator.release();
    return true;
}

bool qtJapaneseInstalled()
{
    return g_qtJapanese != nullptr;
}

void useWorkWindowFont(QWidget *area, bool english)
{
    if (english)
        return;
    QFont f = area->font();
    // The families are a fallback list: the first one found on the system is used.
    f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    area->setFont(f);
}

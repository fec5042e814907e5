#pragma once

class QWidget;

// Qt's own texts (OK, Cancel, Yes, No, the file dialogs) in the program's language: Qt's
// Japanese translations are installed for Japanese and removed for English. False when Japanese
// was asked for and no translation could be loaded.
bool useQtLanguage(bool english);
// True while Qt's Japanese translations are installed.
bool qtJapaneseInstalled();

// The work windows in Japanese use one font that holds Latin letters, digits and kana alike, so
// that "06 :" and "01 :" look the same in one column.
void useWorkWindowFont(QWidget *area, bool english);

#pragma once

#include <QList>
#include <QString>

// Finding a parameter by its number or by part of its name in the program's language.
namespace params {

struct SearchHit
{
    int number = 0;
    int page = 0;  // editor page (number / 10)
};

// A query of digits finds that number; any query also finds the names that contain it, ignoring
// case and the width of kana, letters and digits ("ゲイン" finds "ｹﾞｲﾝ"). Only parameters the
// editor shows are found (0..49 outside maintenance mode). Number hit first, then ascending.
QList<SearchHit> findParams(const QString &family, bool english, bool maintenance,
                            const QString &query);

}  // namespace params

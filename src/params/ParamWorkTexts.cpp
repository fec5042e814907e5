#include "ParamWorkTexts.h"

#include "ParamTable.h"

namespace params {

QString paramName(const QString &family, bool english, int n, bool maintenance)
{
    if (!maintenance && family == QLatin1String("DV410") && (n == 14 || n == 29))
        return {};
    // Labels are "NN name", "NN：name" and, in a few rows, "NNname" or "NN  name".
    QString name = label(familyOf(family), english, n).mid(2);
    if (name.startsWith(u'：'))
        name.remove(0, 1);
    return name.trimmed();
}

}  // namespace params

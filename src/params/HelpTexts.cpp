#include "ParamTable.h"

namespace params {

// Placeholder until the help paragraphs land.
QString helpText(Family, bool, int)
{
    return {};
}

}  // namespace params

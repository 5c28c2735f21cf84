#include "code_format.h"

namespace refdata {

int formatLevels(const QString &format)
{
    for (QChar c : format)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return int(qMin<qsizetype>(format.size(), kMaxCodeLevels));
}

int levelWidth(const QString &format, int level)
{
    if (level < 1 || level > formatLevels(format))
        return 0;
    return format.at(level - 1).digitValue();
}

int codeLevel(const QString &format, int length)
{
    if (length <= 0)
        return 0;   // the empty code belongs to the root alone
    const int levels = formatLevels(format);
    int sum = 0;
    for (int k = 1; k <= levels; ++k) {
        sum += format.at(k - 1).digitValue();
        if (sum == length)
            return k;
    }
    return 0;
}

} // namespace refdata

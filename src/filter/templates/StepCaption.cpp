/*
 * Turns a recorded step into the sentence that describes it. The step code selects the wording and
 * the quoted control caption, and the step's stored values supply the counts and digits. The
 * display form is derived from the full sentence by taking out the access-key marks. A value the
 * step does not hold reads as empty text.
 */
#include "StepCaption.h"

#include <algorithm>
#include <cmath>

namespace StepCaption {

// The empty result matters to callers: the function of tests it to recognise a code that has no
// control.
QString controlCaption(int code)
{
    switch (code) {
    case 1: return QStringLiteral("上次反选(&R)");
    case 2: return QStringLiteral("全部反选(&L)");
    case 3: return QStringLiteral("历史奇偶检索滤");
    case 4: return QStringLiteral("历史同 7号过滤");
    case 5: return QStringLiteral("历史同 6号过滤");
    case 6: return QStringLiteral("历史同 5号过滤");
    case 7: return QStringLiteral("历史同 4号过滤");
    case 8: return QStringLiteral("历史同 3号过滤");
    case 9: return QStringLiteral("历史同 2号过滤");
    case 10: return QStringLiteral("相克号过滤");
    case 11: return QStringLiteral("相生号过滤");
    case 12: return QStringLiteral("保留号过滤");
    case 13: return QStringLiteral("相克号分组过滤");
    case 14: return QStringLiteral("保留号分组过滤");
    case 15: return QStringLiteral("历史大小检索滤");
    case 16: return QStringLiteral("历史同数检索滤");
    case 17: return QStringLiteral("历史升降检索滤");
    case 18: return QStringLiteral("组合模版同号滤");
    default: return {};
    }
}

namespace {

QString text(const MobanTable::Step& step, const char* column)
{
    return step.values.value(QString::fromLatin1(column)).toString();
}

// The entered digits of a digit-set or group step: "3，8。" for two entries. A
// count that is not a whole number from 1 to the columns held lists nothing after
// the head; above that, every held digit is listed with no closing.
QString digitListing(const MobanTable::Step& step, int columns, bool groups)
{
    bool ok = false;
    const double countValue = text(step, "sknum").toDouble(&ok);
    if (!ok || !std::isfinite(countValue))
        return {};
    // The clamp keeps the conversion to int defined for huge counts; 1e6 is still far above the
    // columns held. Rounding is half to even, so 2.5 lists two digits.
    const int count = int(std::nearbyint(std::clamp(countValue, -1.0, 1e6)));
    QString out;
    // Stops one short of the count, because the last digit takes the closing mark below. With a
    // count of 3, sk1 and sk2 are added here and sk3 after the loop. With a count of 12 and 7
    // columns the bound is 8, so all seven are added here and nothing closes the list.
    for (int i = 1; i < std::min(count, columns + 1); ++i)
        out += step.values.value(QStringLiteral("sk%1").arg(i)).toString() + QStringLiteral("，");
    if (count >= 1 && count <= columns) {
        out += step.values.value(QStringLiteral("sk%1").arg(count)).toString() + QStringLiteral("。");
        if (groups)
            out += QStringLiteral("分为：") + text(step, "skzu") + QStringLiteral("个一组");
    }
    return out;
}

} // namespace

QString of(const MobanTable::Step& step)
{
    // Ends inside an open quotation mark; each branch that uses it must add the closing one after
    // the caption.
    const QString head = QStringLiteral("模板过滤第%1步，使用“").arg(step.idx);
    const int code = step.code;
    if (code == 0)
        return QStringLiteral("模板过滤第%1步，使用“多参数整合过滤”功能，参数设置详见参数设置列表").arg(step.idx);
    if (code == 1 || code == 2)
        return head + controlCaption(code) + QStringLiteral("”按钮功能");
    if ((code >= 3 && code <= 9) || (code >= 15 && code <= 17))
        return head + controlCaption(code) + QStringLiteral("”单选按钮功能，检索期数为：") + text(step, "sknum");
    if (code == 18)
        return head + controlCaption(code) + QStringLiteral("”单选按钮功能");
    // Group steps hold up to ten digits, the others seven.
    const bool groups = code == 13 || code == 14;
    const QString listing = digitListing(step, groups ? 10 : 7, groups);
    if (controlCaption(code).isEmpty())
        return listing; // a code no control records: only what the step lists
    return head + controlCaption(code) + QStringLiteral("”单选按钮功能，总个数为：") + text(step, "sknum") +
           QStringLiteral("，分别为：") + listing;
}

QString shown(const MobanTable::Step& step)
{
    QString caption = of(step);
    // A doubled "&" stands for a literal one, so it is parked as \x01 while the single marks are
    // removed: "A&&B(&C)" becomes "A&B(C)". Removing the marks first would lose the literal one as
    // well.
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return caption;
}

} // namespace StepCaption

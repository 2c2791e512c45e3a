/*
 * Words a whole-number range for prompts and refusals, and runs the question loop on the installed
 * Prompter. Each round shows the same prompt and default text, then returns a number, gives up on
 * an empty answer, or warns and asks again.
 */
#include "RangeQuestion.h"

#include "Numbers.h"
#include "Prompter.h"

namespace RangeQuestion {

QString rangeTail(int low, int high)
{
    return QStringLiteral("，大小必须在%1~%2之间。").arg(low).arg(high);
}

QString rangeWords(int low, int high)
{
    return QStringLiteral("（%1~%2）").arg(low).arg(high);
}

QString outOfRange(int low, int high)
{
    return QStringLiteral("请输入%1~%2之间的数字").arg(low).arg(high);
}

QString notANumber()
{
    return QStringLiteral("请输入数字");
}

std::optional<int> ask(const QString& prompt, const QString& title, const QString& defaultText, int low, int high,
                       Naming naming)
{
    Prompter& p = Prompter::instance();
    const QString shown = naming == Naming::Tail ? prompt + rangeTail(low, high) : prompt;
    for (;;) {
        const std::optional<QString> answer = p.input(shown, title, defaultText);
        if (!answer || answer->isEmpty())
            return std::nullopt;
        const std::optional<int> v =
            Numbers::isNumber(*answer) ? Numbers::roundToInt16(answer->trimmed().toDouble()) : std::nullopt;
        // The bounds are tested after rounding: for 1 to 10, an answer of 10.5 becomes 10 and
        // passes, while 10.6 becomes 11 and is refused.
        if (v && *v >= low && *v <= high)
            return v;
        // A number too large for a whole number is out of range all the same.
        p.message(Numbers::isNumber(*answer) ? outOfRange(low, high) : notANumber(), QStringLiteral("输入错误"),
                  Prompter::Buttons::Ok, Prompter::Icon::Warning);
    }
}

}

/*
 * Checks the caption text built from a recorded step: a table pairs steps, made from an index, a
 * code and named values, with the exact sentence expected, and one loop compares them all without
 * a window or database.
 */
#include <gtest/gtest.h>

#include "filter/templates/StepCaption.h"

namespace {

MobanTable::Step step(qint64 idx, int code, QVariantMap values = {})
{
    return MobanTable::Step{idx, code, std::move(values)};
}

} // namespace

// The count is quoted as recorded, even when it is no number: "x" gives 总个数为：x and lists no digits
// although sk1 holds 7. An unknown code loses the sentence's head but still lists its digits.
TEST(StepCaption, QuotesTheControlThatRecordedTheStep)
{
    // Three digits in groups of two: sknum bounds the list to 1，4，7 and skzu gives the ending
    // 分为：2个一组.
    const QVariantMap group{{"sknum", "3"}, {"sk1", 1}, {"sk2", 4}, {"sk3", 7}, {"skzu", 2}};
    const std::vector<std::pair<MobanTable::Step, QString>> cases{
        {step(7, 0), "模板过滤第7步，使用“多参数整合过滤”功能，参数设置详见参数设置列表"},
        {step(4, 1), "模板过滤第4步，使用“上次反选(&R)”按钮功能"},
        {step(6, 5, {{"sknum", "30"}}), "模板过滤第6步，使用“历史同 6号过滤”单选按钮功能，检索期数为：30"},
        {step(1, 3), "模板过滤第1步，使用“历史奇偶检索滤”单选按钮功能，检索期数为："},
        {step(9, 18), "模板过滤第9步，使用“组合模版同号滤”单选按钮功能"},
        {step(5, 13, group), "模板过滤第5步，使用“相克号分组过滤”单选按钮功能，总个数为：3，分别为：1，4，7。分为：2个一组"},
        {step(2, 11, {{"sknum", "2"}, {"sk1", 3}, {"sk2", 8}}),
         "模板过滤第2步，使用“相生号过滤”单选按钮功能，总个数为：2，分别为：3，8。"},
        {step(3, 14, {{"sknum", "1"}, {"sk1", 7}, {"skzu", 1}}),
         "模板过滤第3步，使用“保留号分组过滤”单选按钮功能，总个数为：1，分别为：7。分为：1个一组"},
        {step(3, 14, {{"sknum", "0"}}), "模板过滤第3步，使用“保留号分组过滤”单选按钮功能，总个数为：0，分别为："},
        {step(3, 10, {{"sknum", "x"}, {"sk1", 7}}), "模板过滤第3步，使用“相克号过滤”单选按钮功能，总个数为：x，分别为："},
        // More entries than the step can hold: every held digit, no closing.
        {step(3, 12, {{"sknum", "9"}, {"sk1", 1}, {"sk2", 2}, {"sk3", 3}, {"sk4", 4}, {"sk5", 5}, {"sk6", 6}, {"sk7", 7}}),
         "模板过滤第3步，使用“保留号过滤”单选按钮功能，总个数为：9，分别为：1，2，3，4，5，6，7，"},
        {step(8, MobanTable::kUnknownCode, {{"sknum", "2"}, {"sk1", 3}, {"sk2", 8}}), "3，8。"},
    };
    // A mismatch doesn't stop the loop; the index and code tell which case failed.
    for (const auto& [s, caption] : cases)
        EXPECT_EQ(StepCaption::of(s), caption) << s.idx << " " << s.code;
    EXPECT_EQ(StepCaption::shown(step(4, 2)), "模板过滤第4步，使用“全部反选(L)”按钮功能");
}

#pragma once

#include <optional>

#include <QString>

// A question for one whole number: the prompt names the range it takes, and an
// answer outside it (or no number) is refused with a word and asked again.
namespace RangeQuestion {

// The tail every such prompt ends with: "，大小必须在low~high之间。"
QString rangeTail(int low, int high);
// The refusal of a number outside the range: "请输入low~high之间的数字".
QString outOfRange(int low, int high);
// The refusal of an answer that is no number.
QString notANumber();

// The range written into a prompt that names it in its own sentence: "（low~high）".
QString rangeWords(int low, int high);

// Whether the prompt is followed by rangeTail() or already names its range.
enum class Naming { Tail, InPrompt };

// Asks `prompt` (followed by its range unless it names it) until the answer,
// rounded half to even, is a whole number from `low` to `high`; nothing when the
// person cancels or leaves the answer empty.
std::optional<int> ask(const QString& prompt, const QString& title, const QString& defaultText, int low, int high,
                       Naming naming = Naming::Tail);

}

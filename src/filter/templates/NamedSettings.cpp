/*
 * Asks for a settings name in a loop that ends when the record is stored, the person gives up or
 * the write fails. The name's form is checked first, then whether it is taken, and only then is
 * anything written. A refused name is offered again in the next prompt, so it can be corrected
 * instead of retyped.
 */
#include "NamedSettings.h"

#include <QSqlError>

#include "CanshuTable.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Prompter.h"

namespace NamedSettings {
namespace {
// A settings name is a short text column: at most this many characters.
constexpr int kMaxNameLength = 255;
const QString kTitle = QStringLiteral("过滤设置保存");
}

QString defaultName(const QDateTime& when)
{
    return QStringLiteral("过滤设置保存于") + DateText::stamp(when);
}

std::optional<QString> nameProblem(const QString& name)
{
    // size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (name.size() > kMaxNameLength)
        return QStringLiteral("过滤设置的名字最长%1个字，请重新输入。").arg(kMaxNameLength);
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("过滤设置的名字不能含有换行、制表等控制字符，请重新输入。");
    return std::nullopt;
}

SaveResult save(QSqlDatabase db, const FilterParameters::Record& record, const QDateTime& when)
{
    Prompter& prompter = Prompter::instance();
    QString offered = defaultName(when);
    for (;;) {
        const std::optional<QString> answer = prompter.input(QStringLiteral("请输入本次的过滤设置名字："), kTitle, offered);
        // Trimming serves only this blank test; the name goes on as typed, with any spaces around
        // it.
        if (!answer || answer->trimmed().isEmpty())
            return SaveResult::NotSaved;
        const QString name = *answer;
        offered = name;
        if (const auto problem = nameProblem(name)) {
            prompter.message(*problem, kTitle, Prompter::Buttons::Ok, Prompter::Icon::Warning);
            continue;
        }
        // Three outcomes: taken, free, or nothing when the database is closed or the lookup
        // failed. Nothing asks no overwrite question and falls through to the failure message
        // below, without an attempt to save.
        const std::optional<bool> taken = db.isOpen() ? CanshuTable::contains(db, name) : std::nullopt;
        if (taken.value_or(false)
            && prompter.message(QStringLiteral("名为“%1”的过滤设置已经存在，要覆盖它吗？").arg(name), kTitle,
                                Prompter::Buttons::YesNo, Prompter::Icon::Question)
                   != Prompter::Answer::Yes)
            continue;
        QString error;
        if (!db.isOpen())
            error = QStringLiteral("组号数据库没有打开。");
        else if (!taken.has_value())
            error = QStringLiteral("已保存的过滤设置无法读取：") + Database::causeOf(db.lastError());
        else if (CanshuTable::save(db, name, record, &error))
            return SaveResult::Saved;
        // Say why, so that the person can act on it (a full disk, a damaged file).
        if (error.trimmed().isEmpty())
            error = Database::causeOfWrite(db);
        prompter.message(QStringLiteral("过滤设置保存失败：%1").arg(error), QStringLiteral("数据库错误"),
                         Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return SaveResult::Failed;
    }
}

} // namespace NamedSettings

/*
 * Appends a chosen filter to the template in the session's candidate database and announces the
 * result. offer runs the menu and then the recording, while record can also be called alone.
 * Success is signalled through the session, failure through a message box.
 */
#include "TemplateRecording.h"

#include "MobanTable.h"
#include "filter/FilterSession.h"
#include "platform/Database.h"
#include "platform/Prompter.h"

namespace TemplateRecording {

std::optional<qint64> record(FilterSession& session, int stepCode, const QVariantMap& values)
{
    CandidateHub* hub = session.environment().hub;
    // Preset for a missing hub or a closed database, where append is not reached to give a reason.
    QString error = QStringLiteral("组号数据库没有打开。");
    std::optional<qint64> idx;
    if (hub && hub->isOpen()) {
        QSqlDatabase db = Database::get(hub->store().connectionName());
        idx = MobanTable::append(db, stepCode, values, &error);
    }
    // Emitted only after append has committed, so a listener that reads the table finds the new
    // step.
    if (idx)
        emit session.templateStepAdded();
    else
        Prompter::instance().message(QStringLiteral("过滤模板保存失败：") + error, QStringLiteral("数据库错误"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
    return idx;
}

bool menuChosen(FilterSession& session, int stepCode)
{
    session.superFilters().stepCode = stepCode;
    return Prompter::instance().popupMenu(QStringLiteral("添加模板(&D)"), {QStringLiteral("添加到过滤模板(&A)")}) == 0;
}

std::optional<qint64> offer(FilterSession& session, int stepCode, const QVariantMap& values)
{
    if (!menuChosen(session, stepCode))
        return std::nullopt;
    return record(session, stepCode, values);
}

} // namespace TemplateRecording

#include "TemplateRecording.h"

#include "MobanTable.h"
#include "filter/FilterSession.h"
#include "platform/Database.h"
#include "platform/Prompter.h"

namespace TemplateRecording {

std::optional<qint64> record(FilterSession& session, int stepCode, const QVariantMap& values)
{
    CandidateHub* hub = session.environment().hub;
    QString error = QStringLiteral("组号数据库没有打开。");
    std::optional<qint64> idx;
    if (hub && hub->isOpen()) {
        QSqlDatabase db = Database::get(hub->store().connectionName());
        idx = MobanTable::append(db, stepCode, values, &error);
    }
    if (!idx)
        Prompter::instance().message(QStringLiteral("过滤模板保存失败：") + error, QStringLiteral("数据库错误"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
    return idx;
}

} // namespace TemplateRecording

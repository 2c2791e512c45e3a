/*
 * Adds the export of the kept candidates as one more option of the frame: a click runs the export,
 * reports the outcome, and announces keptRowsHandedOut if the rows were read.
 */
#include "ExportOption.h"

#include <QButtonGroup>

#include "SuperFilterFrame.h"
#include "filter/export/CandidateExport.h"
#include "platform/BusyCursor.h"
#include "platform/Paths.h"

ExportOption::ExportOption(FilterSession& session, SuperFilterFrame& frame)
    : QRadioButton(QStringLiteral("多选参数导出"), &frame)
    , m_session(session)
{
    setObjectName(QStringLiteral("Option42"));
    frame.optionGroup()->addButton(this);
    frame.addOptions(this);
    // Every click exports again, also on the option already chosen.
    connect(this, &QAbstractButton::clicked, this, &ExportOption::exportCandidates);
}

void ExportOption::exportCandidates()
{
    CandidateExport::Outcome out;
    {
        // The block ends the busy cursor before tell reports the outcome.
        BusyCursor busy;
        out = CandidateExport::exportKept(m_session, Paths::dataRoot());
    }
    CandidateExport::tell(out);
    if (out.rowsRead)
        emit keptRowsHandedOut();
}

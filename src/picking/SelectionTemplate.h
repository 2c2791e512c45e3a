#pragma once

#include <functional>
#include <optional>

#include <QSqlDatabase>
#include <QString>
#include <QVector>

class PickModel;
class PickHistory;

// The selection template: an ordered list of picking steps in the table `Xhmb`
// of the candidate database. A step's kind (`cmd`) is its index in the editor's
// list; `nmb` is its parameter.
namespace SelectionTemplate {

constexpr int kKindCount = 19;

struct Step {
    std::optional<int> idx;
    std::optional<int> cmd;
    std::optional<int> nmb;
};

// The list entry of a kind (what the editor offers), and the caption a stored step shows.
QString kindEntry(int cmd);
QString stepCaption(int cmd); // empty outside 0..18
// The parameter prompt of a kind (not kind 4, which uses the saved-picks finder).
QString prompt(int cmd);
QString title(int cmd);
QString defaultAnswer(int cmd);

// The steps in table order.
QVector<Step> steps(QSqlDatabase db);
// Appends a step numbered one after the last step in table order.
bool addStep(QSqlDatabase db, int cmd, int nmb);
// Deletes the step numbered `row` and renumbers the rest 1, 2, 3 ... in table order.
bool deleteStep(QSqlDatabase db, int row);
// Creates `Xhmb` when the database lacks it.
bool ensureTable(QSqlDatabase db);

// Runs every step against the current picks. Frequency steps read the percentages
// over all held draws; saved-pick steps read `savedDb`.
void run(PickModel& model, const PickHistory& history, const QVector<Step>& steps,
         QSqlDatabase savedDb);

// The parameter of the step added last, kept for the whole run of the program.
class Editor {
public:
    static int intSelect() { return s_intSelect; }
    static void resetForTests() { s_intSelect = 0; }
    // Asks for the parameter of `kind` (the finder through `chooseSaved` for kind 4)
    // and appends the step. Nothing is added without a kind (-1) or without a
    // parameter (Cancel, an empty answer, no number, no saved set chosen).
    static bool add(QSqlDatabase db, int kind, const std::function<qint32()>& chooseSaved);

private:
    static inline int s_intSelect = 0;
};

} // namespace SelectionTemplate

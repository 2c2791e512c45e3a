#include <gtest/gtest.h>

#include "ParametersFixture.h"

namespace {

using FilterParameters::Column;
using FilterParameters::Set;

class FilterParametersTest : public ParametersFixture {};

} // namespace

TEST_F(FilterParametersTest, TheSavedColumnsAreTheNamedSettingsOrderOverTheWindowsControls)
{
    const auto& columns = FilterParameters::savedColumns();
    ASSERT_EQ(columns.size(), 113u);
    // Places in the saved row (Name is place 1) and the controls they come from.
    struct Expect {
        int place;
        const char* column;
        const char* control;
    };
    const Expect expected[] = {
        {2, "opt36", "Option36"},   {3, "sh_1", "txtSh(0)"},    {5, "shgw_1", "txtShgw(0)"},
        {6, "shgw_2", "txtShgw(1)"}, {19, "Tsq_1", "txtTsqh(0)"}, {30, "5v4_2", "txt5c(9)"},
        {36, "3v2_2", "txt3c(5)"},  {37, "fzd_1", "txtAcz(0)"}, {39, "szg_1", "txtSzgs(0)"},
        {53, "7z_1", "txtW(12)"},   {55, "1j", "Check2(4)"},    {62, "4o", "Check2(11)"},
        {68, "7o", "Check2(17)"},   {69, "Ths_1", "txtThs(0)"}, {71, "ylc_1", "txtYlZf(0)"},
        {80, "Sjc_2", "txtCsj(1)"}, {81, "Sh", "txtSh(3)"},     {82, "Shgw", "txtShgw(3)"},
        {94, "w7", "txtW(20)"},     {99, "5c4", "txt5c(14)"},   {102, "3c2", "txt3c(8)"},
        {106, "Tsq", "txtTsqh(3)"}, {108, "ylc", "txtYlZf(3)"}, {112, "Sjc", "txtCsj(3)"},
        {113, "RCperct", "TxtRc(1)"}, {114, "RCcount", "TxtRc(0)"},
    };
    for (const Expect& e : expected) {
        const Column& c = columns[size_t(e.place - 2)];
        EXPECT_EQ(c.name, QString::fromLatin1(e.column)) << e.place;
        EXPECT_EQ(c.control, QString::fromLatin1(e.control)) << e.place;
    }

    // One column a control, no two names alike in any letter case, and every
    // control is in a filter window; no count box is among them.
    auto w = openWindow();
    std::set<QString> names, controls;
    for (const auto* list : {&columns, &FilterParameters::integratedColumns()}) {
        for (const Column& c : *list) {
            EXPECT_TRUE(names.insert(c.name.toLower()).second) << c.name.toStdString();
            EXPECT_TRUE(controls.insert(c.control).second) << c.control.toStdString();
            EXPECT_NE(w->findChild<QWidget*>(c.control), nullptr) << c.control.toStdString();
            EXPECT_EQ(FilterParameters::find(c.name.toUpper()), &c);
        }
    }
    for (const ConditionDescriptor& d : ConditionRegistry::all())
        EXPECT_EQ(controls.count(d.countBoxName()), 0u) << d.countBoxName().toStdString();
    // The saved columns, the condition ticks, the two switches, the tolerance tick
    // and the positions counted.
    EXPECT_EQ(FilterParameters::writeOrder().size(), 113u + 32u + 2u + 1u + 7u);
}

TEST_F(FilterParametersTest, ARecordReadFromOneWindowRestoresEveryBoxOfItsModeInAnother)
{
    for (const bool listMode : {false, true}) {
        SCOPED_TRACE(listMode ? "list mode" : "range mode");
        auto from = openWindow("GAgan");
        auto into = openWindow("GAganZhMb");
        fillDistinct(*from, "a");
        fillDistinct(*into, "bb");
        control<QLineEdit>(*from, "txtSh(0)")->setText(QString()); // an empty box empties its column's box
        control<QLineEdit>(*from, "txtW(14)")->setText(QStringLiteral("1 \"3\" '5'"));
        control<QLineEdit>(*into, "txtSh(2)")->setText("7");
        setListMode(*from, listMode);
        setListMode(*into, !listMode);

        const FilterParameters::Record record = FilterParameterControls::readSaved(*from);
        EXPECT_EQ(record.size(), 113);
        EXPECT_EQ(record.value("opt36").toInt(), listMode ? -1 : 0);
        FilterParameterControls::write(*into, record);

        EXPECT_EQ(ticked(*into, "Option36"), listMode);
        EXPECT_EQ(listFrameShown(*into), listMode);
        // Leaving list mode chooses neither of the other two modes.
        EXPECT_FALSE(ticked(*into, "Option22"));
        EXPECT_FALSE(ticked(*into, "Option21"));
        expectRestored(*into, *from, listMode, "bb");
        // Counts are not part of a setting.
        EXPECT_EQ(text(*into, "txtSh(2)"), "7");
    }
}

TEST_F(FilterParametersTest, AbsentAndNullColumnsLeaveTheirControlsAndUnreadableValuesAreSkipped)
{
    auto w = openWindow();
    control<QLineEdit>(*w, "txtSh(0)")->setText("4");
    control<QLineEdit>(*w, "txtSh(1)")->setText("20");
    control<QLineEdit>(*w, "txtDS(0)")->setText("1");
    control<QLineEdit>(*w, "txtSh(3)")->setText("old");
    control<QCheckBox>(*w, "Check2(4)")->setChecked(true);
    control<QCheckBox>(*w, "Check2(5)")->setChecked(false);
    control<QCheckBox>(*w, "Check2(6)")->setChecked(true);
    control<QRadioButton>(*w, "Option21")->setChecked(true);

    // No mode in the record: the window stays in range mode ("均差幅" still chosen).
    FilterParameterControls::write(*w, {{"sh_1", ""},
                                        {"sh_2", QVariant()},
                                        {"Sh", "9 10"}, // a list is not written in range mode
                                        {"1j", 0},
                                        {"1o", "-1"},
                                        {"2j", 1}, // negates to -1: not a tick state
                                        {"RCperct", "50"},
                                        {"RCcount", QVariant()}});
    EXPECT_EQ(text(*w, "txtSh(0)"), "");
    EXPECT_EQ(text(*w, "txtSh(1)"), "20");
    EXPECT_EQ(text(*w, "txtDS(0)"), "1");
    EXPECT_EQ(text(*w, "txtSh(3)"), "old");
    EXPECT_FALSE(ticked(*w, "Check2(4)"));
    EXPECT_TRUE(ticked(*w, "Check2(5)"));
    EXPECT_TRUE(ticked(*w, "Check2(6)"));
    EXPECT_EQ(text(*w, "TxtRc(1)"), "50");
    EXPECT_EQ(text(*w, "TxtRc(0)"), "1");
    EXPECT_TRUE(ticked(*w, "Option21"));

    // A mode that cannot be read leaves the window's mode, which then decides.
    setListMode(*w, true);
    FilterParameterControls::write(*w, {{"opt36", "x"}, {"Sh", "9 10"}, {"sh_2", "1"}});
    EXPECT_TRUE(ticked(*w, "Option36"));
    EXPECT_EQ(text(*w, "txtSh(3)"), "9 10");
    EXPECT_EQ(text(*w, "txtSh(1)"), "20");

    // Truth values as a database may hold them.
    const std::pair<QVariant, std::optional<bool>> flags[] = {
        {-1, true}, {0, false}, {1, true}, {"True", true}, {"false", false}, {" -1 ", true}, {"", std::nullopt},
        {"abc", std::nullopt}, {QVariant(), std::nullopt},
    };
    for (const auto& [value, expected] : flags)
        EXPECT_EQ(FilterParameters::flagOf(value), expected) << value.toString().toStdString();
}

TEST_F(FilterParametersTest, AnIntegratedStepSetsItsSwitchesAndTicksEachTickRecountingTheTolerance)
{
    auto w = openWindow();
    // Ticking twelve conditions one after the other from none, at 10 per cent.
    FilterParameters::Record step{{"RCperct", "10"}, {"RCcount", "3"}, {"ljh", 0}, {"baoliu", 0}};
    for (int i = 0; i < 12; ++i)
        step.insert(QStringLiteral("chk%1").arg(i), 1);
    FilterParameterControls::write(*w, step);
    EXPECT_EQ(w->checkedCount(), 12);
    EXPECT_EQ(text(*w, "TxtRc(0)"), "1");
    EXPECT_TRUE(ticked(*w, "Option37(1)"));
    EXPECT_TRUE(ticked(*w, "Option1(1)"));
    EXPECT_FALSE(w->keepMode());

    // The same step over a window already holding those ticks changes no tick:
    // the recorded count stays.
    step.insert("ljh", -1);
    step.insert("baoliu", -1);
    FilterParameterControls::write(*w, step);
    EXPECT_EQ(text(*w, "TxtRc(0)"), "3");
    EXPECT_TRUE(ticked(*w, "Option37(0)"));
    EXPECT_TRUE(w->keepMode());

    // And what the window reads back is what was written.
    const auto back = FilterParameterControls::read(*w, FilterParameters::integratedColumns());
    EXPECT_EQ(back.value("chk11").toInt(), 1);
    EXPECT_EQ(back.value("chk12").toInt(), 0);
    EXPECT_EQ(back.value("ljh").toInt(), -1);
}

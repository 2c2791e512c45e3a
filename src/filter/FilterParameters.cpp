/*
 * Builds the fixed table of the filter window's 32 parameters and answers lookups in it by
 * parameter index or by history-window chooser. The table is made once, on first use, and never
 * changes afterwards, so references handed out by at() stay valid while the program runs. An entry
 * is found by its place in the vector, so makeAll() must append the entries in the order of their
 * index. Three groups of parameters share one box array each, and their box numbers are computed
 * from the place in the group.
 */
#include "FilterParameters.h"

#include <vector>

namespace {

// For a parameter with a box array of its own: low, high, count and list are boxes 0 to 3, and the
// low design text is "0". The initializer is positional, so its order must follow the fields of
// FilterParameter.
FilterParameter simple(int index, const char* caption, const char* option, const char* box, const char* countDesign,
                       const char* highDesign, bool numberKeys, const char* column, int combo, const char* title,
                       const char* sLow, const char* sHigh, const char* sList)
{
    return FilterParameter{index, QString::fromUtf8(caption), QString::fromLatin1(option), QString::fromLatin1(box),
                           0, 1, 2, 3, QString::fromLatin1(countDesign), QStringLiteral("0"),
                           QString::fromLatin1(highDesign), numberKeys, QString::fromLatin1(column), combo,
                           QString::fromUtf8(title), QString::fromLatin1(sLow), QString::fromLatin1(sHigh),
                           QString::fromLatin1(sList)};
}

std::vector<FilterParameter> makeAll()
{
    std::vector<FilterParameter> all;
    all.push_back(simple(0, "各位数和", "OptSh", "txtSh", "15", "99", true, "Sumnum", 0, "各位数和", "sh_1", "sh_2", "Sh"));
    all.push_back(simple(1, "大数个数", "OptDs", "txtDS", "3", "9", true, "Bignum", 1, "大数个数", "ds_1", "ds_2", "DS"));
    all.push_back(simple(2, "奇数个数", "OptJs", "txtJs", "3", "9", true, "Jnum", 2, "奇数个数", "js_1", "js_2", "Js"));
    all.push_back(simple(3, "连同号个数", "OptLt", "txtLt", "3", "9", true, "Seqnum", 3, "连同号个数", "lth_1", "lth_2", "Lt"));
    all.push_back(simple(4, "连顺号个数", "OptLs", "txtLs", "3", "9", true, "Arrnum", 4, "连顺号个数", "lsh_1", "lsh_2", "Ls"));
    all.push_back(simple(5, "逆顺号个数", "OptNs", "txtNs", "3", "9", true, "Farrnum", 5, "逆顺号个数", "nsh_1", "nsh_2", "Ns"));
    // Seven parameters share the array txtW: boxes 0 to 13 are the low and high pairs, 14 to 20
    // the lists, 21 to 27 the counts. For k = 2 this gives index 8, low 4, high 5, count 23, list
    // 16 and column "fig3". These entries are the ones with an empty title.
    for (int k = 0; k <= 6; ++k) {
        const int p = k + 1;
        all.push_back(FilterParameter{6 + k, QStringLiteral("第%1位").arg(p), QStringLiteral("OptW(%1)").arg(k),
                                      QStringLiteral("txtW"), 2 * k, 2 * k + 1, 21 + k, 14 + k, QStringLiteral("3"),
                                      QStringLiteral("0"), QStringLiteral("9"), true, QStringLiteral("fig%1").arg(p),
                                      6 + k, QString(), QStringLiteral("%1z_1").arg(p), QStringLiteral("%1z_2").arg(p),
                                      QStringLiteral("w%1").arg(p)});
    }
    // The three arrays run in parallel: place k in each describes parameter 13 + k.
    const char* classCaptions[] = {"奇数和", "偶数和", "大数和", "小数和", "遗漏和"};
    const char* classColumns[] = {"ZnumJ", "ZnumO", "ZnumD", "ZnumX", "ZnumY"};
    const char* classTitles[] = {"奇数之和", "偶数之和", "大数之和", "小数之和", "遗漏数和"};
    // Five parameters share txt5c: pairs in 0 to 9, lists in 10 to 14, counts in 15 to 19. For k =
    // 4 that is index 17 with low 8, high 9, count 19 and list 14.
    for (int k = 0; k <= 4; ++k) {
        all.push_back(FilterParameter{13 + k, QString::fromUtf8(classCaptions[k]), QStringLiteral("Opt5c(%1)").arg(k),
                                      QStringLiteral("txt5c"), 2 * k, 2 * k + 1, 15 + k, 10 + k, QStringLiteral("8"),
                                      QStringLiteral("0"), QStringLiteral("9"), true,
                                      QString::fromLatin1(classColumns[k]), 13 + k, QString::fromUtf8(classTitles[k]),
                                      QStringLiteral("5v%1_1").arg(k), QStringLiteral("5v%1_2").arg(k),
                                      QStringLiteral("5c%1").arg(k)});
    }
    // Chooser 20 belongs to no single parameter, so the numbering jumps from 19 to 21. From here
    // on each parameter's chooser is its index plus one, which forCombo() relies on.
    const int remainderCombo[] = {18, 19, 21};
    // Three parameters share txt3c: pairs in 0 to 5, lists in 6 to 8, counts in 9 to 11. For r = 2
    // that is low 4, high 5, count 11 and list 8.
    for (int r = 0; r <= 2; ++r) {
        all.push_back(FilterParameter{18 + r, QStringLiteral("除3余%1个数").arg(r), QStringLiteral("Opt3c(%1)").arg(r),
                                      QStringLiteral("txt3c"), 2 * r, 2 * r + 1, 9 + r, 6 + r, QStringLiteral("3"),
                                      QStringLiteral("0"), QStringLiteral("9"), true, QStringLiteral("Div3%1").arg(r),
                                      remainderCombo[r], QStringLiteral("除3余%1").arg(r),
                                      QStringLiteral("3v%1_1").arg(r), QStringLiteral("3v%1_2").arg(r),
                                      QStringLiteral("3c%1").arg(r)});
    }
    all.push_back(simple(21, "数字个数", "OptSzgs", "txtSzgs", "3", "9", true, "Casenum", 22, "数字个数", "szg_1", "szg_2", "Szgs"));
    all.push_back(simple(22, "复杂度AC值", "OptAcz", "txtAcz", "5", "99", true, "Cpxnum", 23, "数字复杂度", "fzd_1", "fzd_2", "Acz"));
    all.push_back(simple(23, "重上期个数", "OptCsq", "txtCsq", "3", "9", false, "Equlnum", 24, "重上期个数", "csq_1", "csq_2", "Csq"));
    all.push_back(simple(24, "同号个数", "OptThs", "txtThs", "3", "9", false, "Thsnum", 25, "同号个数", "Ths_1", "Ths_2", "Ths"));
    all.push_back(simple(25, "振幅极差", "OptZf", "txtZf", "3", "9", false, "intZfnum", 26, "振幅极差", "zf_1", "zf_2", "zf"));
    all.push_back(simple(26, "奇偶同上期", "OptJot", "txtCjo", "3", "9", false, "CnumJo", 27, "奇偶重上期", "Joc_1", "Joc_2", "Joc"));
    all.push_back(simple(27, "大小同上期", "OptDxt", "txtCdx", "3", "9", false, "CnumDx", 28, "大小重上期", "Dxc_1", "Dxc_2", "Dxc"));
    all.push_back(simple(28, "升降同上期", "OptSjt", "txtCsj", "3", "9", false, "CnumSj", 29, "升降重上期", "Sjc_1", "Sjc_2", "Sjc"));
    all.push_back(simple(29, "遗漏振幅", "OptYlZf", "txtYlZf", "3", "9", false, "YlZfnum", 30, "遗漏振幅", "ylc_1", "ylc_2", "ylc"));
    all.push_back(simple(30, "各位和个位", "OptShgw", "txtShgw", "3", "99", false, "Sumgwnum", 31, "各位数和个位", "shgw_1", "shgw_2", "Shgw"));
    all.push_back(simple(31, "同上期数字个", "Option11", "txtTsqh", "3", "9", false, "TsqNum", 32, "同上期数字个", "Tsq_1", "Tsq_2", "Tsq"));
    return all;
}

const std::vector<FilterParameter>& table()
{
    static const std::vector<FilterParameter> all = makeAll();
    return all;
}

} // namespace

namespace FilterParameters {

// An index outside 0..31 throws std::out_of_range; a negative one becomes a huge size_t and throws
// too. The -1 from forCombo() must therefore be caught before calling this.
const FilterParameter& at(int index)
{
    return table().at(static_cast<size_t>(index));
}

const QList<int>& suggestionOrder()
{
    static const QList<int> order = [] {
        QList<int> o{0, 30, 31};
        // The bound is written out and not tied to kCount, so a parameter added to the table has
        // to be added here as well.
        for (int i = 1; i <= 29; ++i)
            o << i;
        return o;
    }();
    return order;
}

// Inverse of the `combo` field: 19 gives 19, 20 gives -1, 21 gives 20 and 32 gives 31. The range
// is not checked here.
int forCombo(int comboIndex)
{
    if (comboIndex == 20)
        return -1;
    return comboIndex < 20 ? comboIndex : comboIndex - 1;
}

// The box name is filled in first, so it must not hold a place marker such as %1 itself.
QString boxName(const FilterParameter& p, int boxIndex)
{
    return QStringLiteral("%1(%2)").arg(p.box).arg(boxIndex);
}

} // namespace FilterParameters

/*
 * Describes the analysis menus as a tree of items, each leaf carrying the window, column, index or
 * lag that tells it apart. Small helpers make the items, build() assembles them, and menuBar()
 * keeps the one tree for the rest of the program. actions() flattens that tree into pointers to
 * its leaves, and statisticName() searches those to turn a column back into a readable caption.
 * The order of the tree matters, because the search falls back on the first match.
 */
#include "AnalysisMenus.h"

#include <functional>

#include <QRegularExpression>

namespace AnalysisMenus {

namespace {

using Kind = Item::Kind;

// Names are plain Latin-1 identifiers, but captions hold Chinese text and must be read as UTF-8.
// The children are taken by value and moved into the item.
Item submenu(const char* name, const char* caption, std::vector<Item> children)
{
    Item it;
    it.kind = Kind::Submenu;
    it.name = QString::fromLatin1(name);
    it.caption = QString::fromUtf8(caption);
    it.children = std::move(children);
    return it;
}

// The kind stays at the item's default. Without a column the field stays empty, and
// statisticName() passes over such items.
Item window(const char* name, const char* caption, const char* windowName, const char* column = nullptr)
{
    Item it;
    it.name = QString::fromLatin1(name);
    it.caption = QString::fromUtf8(caption);
    it.window = QString::fromLatin1(windowName);
    if (column)
        it.column = QString::fromLatin1(column);
    return it;
}

Item trend(const char* name, const char* caption, const char* column)
{
    return window(name, caption, "frm3Dtec", column);
}

// Differs from trend() only in the window, so one column can appear under both; statisticName()
// needs the window to tell them apart.
Item spread(const char* name, const char* caption, const char* column)
{
    return window(name, caption, "frm3Dtj", column);
}

QString arrayName(const char* name, int index)
{
    // Gives names of the form mnuFljp(1).
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The distribution of the count of digits with each remainder by `divisor`.
std::vector<Item> remainders(const char* name, int divisor)
{
    // One shortcut letter per remainder, so the divisor can be at most 5.
    static const char* const accel[] = {"Z", "O", "T", "R", "F"};
    std::vector<Item> out;
    for (int k = 0; k < divisor; ++k) {
        // The blank spread supplies only the window; the rest is filled in below. For divisor 3
        // and k = 1 the name ends in (1), the caption reads 除3余1统计(&O) and the column is Div31.
        Item it = spread("", "", "");
        it.name = arrayName(name, k);
        it.caption = QStringLiteral("除%1余%2统计(&%3)").arg(divisor).arg(k).arg(QLatin1String(accel[k]));
        it.column = QStringLiteral("Div%1%2").arg(divisor).arg(k);
        out.push_back(it);
    }
    return out;
}

// Returns eight items: one for all positions together, then one for each position from 1 to 7. The
// flag changes the name prefix and the wording, while the shortcuts are the same for both lists.
std::vector<Item> pickers(bool high)
{
    static const char* const accel[] = {"O", "W", "T", "F", "V", "X", "S"};
    const QString prefix = high ? QStringLiteral("Gao") : QStringLiteral("Di");
    const QString kind = high ? QStringLiteral("高频") : QStringLiteral("低频");
    std::vector<Item> out;
    Item all;
    all.kind = Kind::Picker;
    // Name and window are the same text for pickers. The index is not set here, unlike in the
    // items for single positions.
    all.name = all.window = high ? QStringLiteral("Gaoge") : QStringLiteral("Dige");
    all.caption = QStringLiteral("各位%1号码选择(&A)").arg(kind);
    out.push_back(all);
    for (int p = 1; p <= 7; ++p) {
        Item it;
        it.kind = Kind::Picker;
        it.name = it.window = prefix + QString::number(p);
        it.index = p;
        // The first arg() fills %1, and the two-argument call then fills %2 and %3 together.
        // Position 2 of the high list reads " 2位高频号码选择(&W)" and is named Gao2.
        it.caption = QStringLiteral(" %1位%2号码选择(&%3)").arg(p).arg(kind, QLatin1String(accel[p - 1]));
        out.push_back(it);
    }
    return out;
}

std::vector<Item> build()
{
    std::vector<Item> bar;
    bar.push_back(submenu("mnuZs", "历史走势分析(&T)",
                          {
                              window("mnuWei", "各位历史走势(&B)", "FrmBigb"),
                              window("mnu3d", "各位 3D 走势(&D)", "frm3D"),
                              window("mnucan", "标准参数走势(&P)", "Frmtec1"),
                              window("mnuGao", "高级参数走势(&A)", "Frmtec4"),
                              window("mnuSum", "历史和数走势(&M)", "Frmtec2"),
                              window("mnuShun", "历史顺同号走势(&T)", "Frmtec3"),
                              window("mnuBiaozhuncha", "历史标准差走势(&L)", "FrmBigg"),
                              trend("mnuJZ", "振幅极值走势(&J)", "intZfnum"),
                              trend("mnuYlZf", "遗漏振幅走势(&Q)", "YlZfnum"),
                              trend("mnuJh", "奇数和值走势(&O)", "ZnumJ"),
                              trend("mnuOh", "偶数和值走势(&U)", "ZnumO"),
                              trend("mnuDh", "大数和值走势(&I)", "ZnumD"),
                              trend("mnuXh", "小数和值走势(&X)", "ZnumX"),
                              trend("mnuYh", "遗漏和值走势(&Y)", "ZnumY"),
                              trend("mnuJoc", "奇偶同上期走势(&S)", "CnumJo"),
                              trend("mnuDxc", "大小同上期走势(&M)", "CnumDx"),
                              trend("mnuSjc", "升降同上期走势(&G)", "CnumSj"),
                          }));

    // Both items open the same window and are told apart by the lag, 0 here and 1 for the jump.
    // The name is set afterwards because arrayName() returns a QString, while window() takes plain
    // characters.
    Item follow = window("", "跟随统计(&F)", "FrmGs");
    follow.name = arrayName("mnuFljp", 0);
    follow.lag = 0;
    Item jump = window("", "跳变统计(&J)", "FrmGs");
    jump.name = arrayName("mnuFljp", 1);
    jump.lag = 1;
    bar.push_back(submenu("mnuLst", "列表饼图分析(&L)",
                          {
                              window("mnuLit", "参数列表(&S)", "FrmJcsarr"),
                              window("mnuXg", "相关统计(&O)", "FrmXg"),
                              follow,
                              jump,
                              window("mnuGaiv", "概率统计(&G)", "frmGl"),
                              window("mnuBt", "历史饼图(&C)", "FrmCir"),
                          }));

    bar.push_back(submenu("mnuPlu", "各位脉冲分析(&P)",
                          {window("mnuJo", "奇偶脉冲分析(&J)", "Frmjo"), window("mnuDx", "各位大小脉冲(&B)", "Frmbm")}));
    bar.push_back(submenu("mnuLft", "除数余数分析(&F)",
                          {window("mnuDv3", "除3分析(&D)", "FrmDiv3"), window("mnuDv5", "除5分析(&V)", "FrmDiv5")}));

    // Both arrays start at 0 but positions start at 1, hence p - 1 below. The ordinals are UTF-8
    // and the shortcuts Latin-1, so they are converted differently.
    static const char* const ordinal[] = {"一", "二", "三", "四", "五", "六", "七"};
    static const char* const accel[] = {"O", "W", "T", "F", "V", "X", "S"};
    std::vector<Item> positions;
    for (int p = 1; p <= 7; ++p) {
        // Position 3 becomes mnuTjwei(3) with the caption 第三位统计(&T) and the column fig3.
        Item it = spread("", "", "");
        it.name = arrayName("mnuTjwei", p);
        it.caption = QStringLiteral("第%1位统计(&%2)").arg(QString::fromUtf8(ordinal[p - 1]), QLatin1String(accel[p - 1]));
        it.column = QStringLiteral("fig%1").arg(p);
        positions.push_back(it);
    }
    // The remainders by 5 chart their columns like their siblings by 3.
    const std::vector<Item> byThree = remainders("mnuTjchusan", 3);
    const std::vector<Item> byFive = remainders("mnuTjchuwu", 5);
    // Some columns here differ from those of the trend items only in case, such as CnumJO and
    // CnumJo, so they have to be compared without regard to case.
    bar.push_back(submenu("mnuTongji", "参数分布统计分析(&T)",
                          {
                              submenu("mnuTjhaoma", "各位号码统计(&F)", positions),
                              spread("mnuTjheshu", "各位和数统计(&S)", "Sumnum"),
                              spread("mnuShuhegw", "和数个位统计(&G)", "Sumgwnum"),
                              spread("mnuTjdashu", "历史大数统计(&B)", "Bignum"),
                              spread("mnuTjoushu", "历史偶数统计(&O)", "Onum"),
                              spread("mnuTjshugeshu", "数字个数统计(&M)", "Casenum"),
                              spread("mnuTjchongshang", "重上期个统计(&C)", "Equlnum"),
                              spread("mnuTjchongjie", "重上期阶统计(&J)", "HiEqulnum"),
                              spread("mnuTjliantong", "历史连同统计(&A)", "Seqnum"),
                              spread("mnuTjtongjie", "连同高阶统计(&E)", "Hisequnum"),
                              spread("mnuTjlianshun", "历史连顺统计(&U)", "Arrnum"),
                              spread("mnuTjshunjie", "连顺高阶统计(&H)", "HiArrnum"),
                              spread("mnuTjnishun", "历史逆顺统计(&N)", "Farrnum"),
                              spread("mnuTjnijie", "逆顺高阶统计(&G)", "Hifarrnum"),
                              spread("mnuTjac", "历史AC值统计(&F)", "Cpxnum"),
                              spread("mnuJZT", "振幅极值统计(&J)", "intzfnum"),
                              spread("mnuYlZfT", "遗漏振幅统计(&Q)", "YlZfnum"),
                              spread("mnuJhT", "奇数和值统计(&O)", "ZnumJ"),
                              spread("mnuOhT", "偶数和值统计(&U)", "ZnumO"),
                              spread("mnuDhT", "大数和值统计(&I)", "ZnumD"),
                              spread("mnuXhT", "小数和值统计(&X)", "ZnumX"),
                              spread("mnuYhT", "遗漏和值统计(&Y)", "ZnumY"),
                              spread("mnuJocT", "奇偶同上期统计(&S)", "CnumJO"),
                              spread("mnuDxcT", "大小同上期统计(&M)", "CnumDX"),
                              spread("mnuSjcT", "升降同上期统计(&G)", "CnumSJ"),
                              submenu("mnuTjcs", "历史除三统计(&T)", byThree),
                              submenu("mnuTjcw", "历史除五统计(&V)", byFive),
                          }));

    bar.push_back(submenu("mnuSelect", "选号管理(&M)",
                          {submenu("mnuHihg", "选择多个高频号码(&H)", pickers(true)),
                           submenu("mnuLow", "选择多个低频号码(&L)", pickers(false))}));

    // The place in this array becomes both the item's index and the number in its name, so
    // inserting or moving a caption renumbers the ones after it. The loop below expects exactly
    // ten.
    static const char* const tables[] = {
        "奇数表格走势(&I)",   "偶数表格走势(&O)",   "大数表格走势(&D)",       "小数表格走势(&X)",
        "同上期码表格走势(&T)", "连同码表格走势(&L)", "连顺码表格走势(&S)",     "逆顺码表格走势(&N)",
        "奇偶连顺码表格走势(&J)", "奇偶逆顺码表格走势(&U)",
    };
    std::vector<Item> tableItems;
    for (int k = 0; k < 10; ++k) {
        Item it;
        it.kind = Kind::TableTrend;
        it.name = arrayName("mnuJodx", k);
        it.caption = QString::fromUtf8(tables[k]);
        it.index = k;
        tableItems.push_back(it);
    }
    bar.push_back(submenu("mnuTable", "表格走势分析(&T)", tableItems));
    return bar;
}

} // namespace

const std::vector<Item>& menuBar()
{
    // Built on the first call and constant from then on, which keeps the pointers handed out by
    // actions() valid.
    static const std::vector<Item> bar = build();
    return bar;
}

std::vector<const Item*> actions()
{
    std::vector<const Item*> out;
    // A std::function, because the lambda has to call itself by name. Submenus are entered but not
    // listed, so the result holds the leaves in menu order, depth first.
    std::function<void(const std::vector<Item>&)> walk = [&](const std::vector<Item>& items) {
        for (const Item& it : items) {
            if (it.kind == Item::Kind::Submenu)
                walk(it.children);
            else
                out.push_back(&it);
        }
    };
    walk(menuBar());
    return out;
}

// Finds the caption for a column, preferring the item that opens `window`, and returns the column
// name itself when no item has it.
QString statisticName(const QString& window, const QString& column)
{
    // Matches a closing shortcut such as (&J), so that 振幅极值走势(&J) becomes 振幅极值走势.
    static const QRegularExpression shortcut(QStringLiteral("\\(&.\\)$"));
    const Item* named = nullptr;
    // The first item with the column is taken, and replaced only by one from the wanted window if
    // it is not from there itself. ZnumJ with frm3Dtj first meets the trend item, then settles on
    // 奇数和值统计; with an unknown window it stays with 奇数和值走势.
    for (const Item* it : actions())
        if (!it->column.isEmpty() && it->column.compare(column, Qt::CaseInsensitive) == 0
            && (!named || (it->window == window && named->window != window)))
            named = it;
    return named ? QString(named->caption).remove(shortcut).trimmed() : column;
}

QString titleWithStatistic(const QString& title, const QString& window, const QString& column)
{
    return title + QStringLiteral(" - ") + statisticName(window, column);
}

} // namespace AnalysisMenus

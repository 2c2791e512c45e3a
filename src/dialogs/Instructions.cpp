#include "Instructions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "history/HistoryText.h"
#include "platform/Database.h"
#include "platform/Paths.h"

namespace Instructions {

namespace {
// One tip a line; the main road from a new user to the prize check, and the format
// of a history text file.
const char* const kTips[] = {
    "欢迎使用!在启动窗口中点“新建用户”,为您跟踪的每种数字彩票各建一个用户,选中用户后点“进入系统”。",
    "进入主窗口后,先在“选号规则”菜单中选好号码位数、有无特别号、基本号和首位范围。",
    "历史号码可以在主窗口左上方的输入栏逐期输入,也可以在“历史管理”菜单中整体读取或追加读取历史号码文本。",
    "历史号码文本每行一期:先写7位期号,空一格,再连着写这一期的各位数字,例如三位数写成“2026001 358”。",
    "历史号码文本用UTF-8或GB18030编码保存均可;无法识别的行会被跳过,读完后会告诉您跳过了几行。",
    "有了历史号码,主窗口的选号面板会显示每位各个数字的出现比例,点数字即可选中或取消。",
    "“选号管理”菜单可以按高频、低频或遗漏自动选号,也可以保存本次选号下次再调用。",
    "每一位都选了号码后,点“超级排列”生成全部组合,最多一千万注。",
    "在过滤窗口中给参数填入范围或数值,按下条件名称即按“保留”或“排除”过滤;“过滤复位”撤销上一步过滤。",
    "过滤后可以用“打印预览”打印保留的组合。",
    "勾选几个参数条件,选“逻辑和”或“逻辑或”,按“多选(勾选)参数整合过滤”一次过滤;勾选“整合过滤容错比”可以容许组合有填写个数(或比例)的条件不满足。",
    "在绿色条件按钮或超级过滤选项上按鼠标右键,可以把这一步添加到过滤模板;按“过滤模板调用过滤”即按模板的各步重新过滤。",
    "“保存过滤设置”按名字保存各条件框中填写的数值,以后用“调用过滤设置”调回。",
    "开奖后先把最新一期号码加入历史,再用“超级中奖查询”核对保留的组合;奖金可在“用户设置”的“中奖规则”中修改。",
    "每次兑奖都会留下记录,可以在“盈亏报告”中逐次查看。",
};
}

namespace {

// The file as the earlier version of the program wrote it (its SHA-256): left
// as it was, it is replaced by the current tips, since it placed the draw entry
// below the main window. A file the person has edited stays.
constexpr char kEarlierTipsSha256[] = "2fde6c4c3163bdf39401e3f51a968b5b9f968159d2f56fb99abb1b4030d2573a";

bool isEarlierShippedFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024)
        return false;
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex() == kEarlierTipsSha256;
}

} // namespace

QString filePath()
{
    return Paths::beside(QString::fromLatin1(kFileName));
}

bool ensureFile()
{
    const QString path = filePath();
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path) && !isEarlierShippedFile(path))
        return true;
    QString text;
    for (const char* tip : kTips)
        text += QString::fromUtf8(tip) + QStringLiteral("\r\n");
    return Database::writeWhole(path, text.toUtf8()).isEmpty();
}

bool readFile(const QString& path, QStringList* tips)
{
    QStringList lines;
    if (!QFileInfo(path).isFile() || !HistoryText::readFileLines(path, &lines, kMaxFileBytes))
        return false;
    for (const QString& line : lines)
        if (line.size() > kMaxLineChars)
            return false;
    *tips = lines;
    return true;
}

QString missingText()
{
    const QString name = QString::fromLatin1(kFileName);
    return QStringLiteral("文件 ") + name + QStringLiteral(" 没有被找到吗? ") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("创建文本文件名为 ") + name + QStringLiteral(" 使用记事本每行写一条提示。 ")
        + QStringLiteral("然后将它存放在应用程序所在的目录 ");
}

void Cursor::next()
{
    ++m_index;
    if (m_index > count())
        m_index = 1;
}

void Cursor::previous()
{
    --m_index;
    if (m_index < 1)
        m_index = count();
}

QString Cursor::current() const
{
    if (m_index < 1 || m_index > count())
        return {};
    return m_tips[m_index - 1];
}

QString Cursor::positionText() const
{
    return QString::number(count()) + QLatin1Char('-') + QString::number(m_index);
}

} // namespace Instructions

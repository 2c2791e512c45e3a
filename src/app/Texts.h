/*
 * Supplies the wording for dialogs and messages, with names, paths, causes and numbers filled in
 * where a text needs them. Inline functions build the strings on call, so no string object has to
 * exist before main starts. Texts with several string values pass them to a single arg call, which
 * replaces the markers in one pass, so a "%1" inside a path or cause stays as it is. No state is
 * shared, and calls may come in any order.
 */
#pragma once

#include <QString>
#include <QStringList>

// The texts of the start-up, the user list and the main window shell.
namespace Texts {
inline QString appTitle() { return QStringLiteral("Vantor数字型"); }
inline QString userListSettings() { return QStringLiteral("NLMOVDX"); }

inline QString alreadyRunning() { return QStringLiteral("此程序已经执行,无法重复执行本程序,否则严重影响本程序执行速度!"); }
inline QString listCaption() { return QStringLiteral("欢迎进入Skelmi.Caldry乐透彩票助理"); }
inline QString listFrame() { return QStringLiteral("用户名及彩票类型选择"); }
inline QString newUser() { return QStringLiteral("新建用户"); }
inline QString deleteUser() { return QStringLiteral("删除用户"); }
inline QString enterSystem() { return QStringLiteral("进入系统"); }
inline QString listLine1() { return QStringLiteral("Skelmi-Orvane数字彩票助理"); }
inline QString listLine2() { return QStringLiteral("数字型分析统计预测软件"); }

inline QString namePrompt() { return QStringLiteral("请输入用户名和彩票标示(比如:张先生[北京体彩7位数])："); }
inline QString nameTitle() { return QStringLiteral("用户名输入"); }
inline QString nameTaken() { return QStringLiteral("此用户名已经被注册，请换用其他的名字"); }
inline QString nameUnusable()
{
    // A Chinese character usually takes three bytes in UTF-8, so 66 of them make 198 bytes and
    // still fit the 200-byte limit.
    return QStringLiteral("用户名将用作文件夹名,不能含有\"/\"、\"\\\"或控制字符,也不能只由\".\"组成,长度不能超过200字节(约66个汉字),请换用其他的名字");
}
inline QString listFull() { return QStringLiteral("用户数已达上限(1023个),无法再新建用户"); }
// An empty entry is a valid answer here; PasswordHash::make gives an empty stored value for it.
inline QString passwordPrompt1() { return QStringLiteral("请输入用户密码(如果不需要密码则不输入)："); }
inline QString passwordPrompt2() { return QStringLiteral("请再次输入用户密码(如果不需要密码则不输入)："); }
inline QString passwordTitle() { return QStringLiteral("用户密码设置"); }
inline QString passwordsDiffer() { return QStringLiteral("您两次设置的密码不同，请确认后再次输入"); }
inline QString folderNotCreated(const QString& path, const QString& cause)
{
    return QStringLiteral("无法建立用户文件夹\"%1\"：%2。请检查该位置是否可写或已有同名文件。").arg(path, cause);
}
inline QString userNotCreated(const QString& name, const QString& cause)
{
    return QStringLiteral("无法新建用户\"%1\"：%2。没有新建该用户,原有的用户和数据没有改变。").arg(name, cause);
}

inline QString userNotRenamed(const QString& name, const QString& cause)
{
    return QStringLiteral("无法把用户名改为\"%1\"：%2。用户名和密码没有改变。").arg(name, cause);
}
inline QString userNameInUse(const QString& name, const QString& path)
{
    return QStringLiteral("无法把用户名改为\"%1\"：已有该名字的文件或文件夹\"%2\"。用户名和密码没有改变。").arg(name, path);
}
inline QString renameNotCompleted(const QString& from, const QString& to, const QString& cause, bool undone)
{
    // Both forms use %1 twice, and arg fills both places with from. undone chooses between saying
    // that the old name simply stands and saying that it stands for this run, with another try at
    // the next start.
    return undone ? QStringLiteral("无法把用户\"%1\"的文件改名为\"%2\"：%3。该用户仍名为\"%1\",密码和数据没有改变。")
                        .arg(from, to, cause)
                  : QStringLiteral("无法把用户\"%1\"的文件改名为\"%2\"：%3。本次该用户仍名为\"%1\",数据没有改变;"
                                   "下次启动程序时将再次改名。")
                        .arg(from, to, cause);
}
inline QString userNotDeleted(const QString& name, const QString& cause)
{
    return QStringLiteral("无法删除用户\"%1\"：%2。该用户和数据没有改变。").arg(name, cause);
}

inline QString selectToEnter() { return QStringLiteral("请建立或选择一个用户名然后再进入。"); }
inline QString selectToDelete() { return QStringLiteral("请选择一个用户名然后再删除。"); }
inline QString userNameError() { return QStringLiteral("用户名错误"); }
inline QString confirmDelete() { return QStringLiteral("确实要删除该用户吗？删除之后将不可恢复其数据！"); }
inline QString confirmDeleteTitle() { return QStringLiteral("读入历史"); }
inline QString noRightToDelete() { return QStringLiteral("密码有误，没有权限删除该用户"); }

inline QString loginCaption() { return QStringLiteral("登录"); }
inline QString loginPrompt() { return QStringLiteral("请输入该用户口令密码："); }
// The '&' makes P the shortcut key where Qt reads mnemonics, and is not shown there.
inline QString loginLabel() { return QStringLiteral("密码(&P):"); }
inline QString loginOk() { return QStringLiteral("确定"); }
inline QString loginCancel() { return QStringLiteral("取消"); }
inline QString wrongPassword() { return QStringLiteral("无效的密码，请重试!"); }

// Tells the person to delete the user, which confirmDelete calls irreversible, so a file that is
// still whole takes databaseNotOpened instead.
inline QString databaseError() { return QStringLiteral("数据库读写错误,程序即将退出!请您删除该用户名,然后新建用户进入."); }
inline QString databaseErrorTitle() { return QStringLiteral("数据库错误"); }
inline QString candidateDatabaseSetAside(const QString& asidePath)
{
    return QStringLiteral("候选号码数据库已损坏，已另存为%1，并新建了候选号码数据库。").arg(asidePath);
}
// What the person can do about a database file that could not be opened although
// it is whole: the file stays as it was.
inline QString databaseNotOpened(const QString& path, const QString& cause, const QString& remedy)
{
    // remedy lands between 请 and 后再进入, so it must be a bare verb phrase without its own full stop:
    // 释放磁盘空间 gives 请释放磁盘空间后再进入.
    return QStringLiteral("无法打开数据库文件\"%1\"：%2。程序即将退出!您的数据没有改变,请%3后再进入。").arg(path, cause, remedy);
}
inline QString notAFile(const QString& path)
{
    return QStringLiteral("数据库文件\"%1\"的位置上是一个文件夹而不是文件,无法打开该数据库,程序即将退出!您的数据没有改变,请移走该文件夹后再进入。")
        .arg(path);
}
inline QString candidateDatabaseNotReplaced(const QString& path, const QString& cause, const QString& remedy)
{
    return QStringLiteral("候选号码数据库\"%1\"已损坏,但无法另存并新建：%2。程序即将退出!您的数据没有改变,请%3后再进入。")
        .arg(path, cause, remedy);
}
inline QString folderNotCreatedFatal(const QString& path, const QString& cause)
{
    return QStringLiteral("无法建立用户文件夹\"%1\"：%2。程序即将退出!请检查该位置是否可写或已有同名文件。").arg(path, cause);
}

inline QString fileNotReadable(const QString& path)
{
    return QStringLiteral("无法读取数据库文件\"%1\",程序即将退出!请检查该文件的读取权限。").arg(path);
}
inline QString folderNotWritable(const QString& folder, const QString& path)
{
    return QStringLiteral("用户文件夹\"%1\"或其中的数据库文件\"%2\"没有写入权限,无法打开该数据库,程序即将退出!请检查该文件夹和文件的写入权限。")
        .arg(folder, path);
}
inline QString filesNotCreatedFatal(const QString& folder, const QStringList& files, const QString& cause,
                                    const QString& remedy)
{
    // The template holds the outer quotes and join adds the inner ones: a.db and b.db become
    // "a.db","b.db".
    return QStringLiteral("无法在用户文件夹\"%1\"中建立数据库文件\"%2\"：%3。程序即将退出!您的数据没有改变,请%4后再进入。")
        .arg(folder, files.join(QStringLiteral("\",\"")), cause, remedy);
}
inline QString triggersNotDropped(const QString& path)
{
    return QStringLiteral("数据库文件\"%1\"中含有本软件不使用的触发器,且无法删除,程序即将退出!请检查该文件是否可写。").arg(path);
}
inline QString historyDataDamaged(const QString& path, const QString& problem)
{
    return QStringLiteral("历史号码数据库\"%1\"中的数据有误,无法载入:%2。程序即将退出!").arg(path, problem);
}

inline QString mainCaption() { return QStringLiteral("Skelmi.Orvane数字彩票助理"); }
// Asked when a draw is typed after the last one of a year, in a later year.
inline QString yearChangeQuestion(int newestPeriod, int thisYear, int sameYearPeriod, int nextYearPeriod)
{
    // A period is the year times 1000 plus the draw's number, so 2025001 / 1000 gives 2025 for %3.
    // Each chained arg fills the lowest marker left, so the calls must follow the numbering: the
    // next year's period goes to both places of %4 and the same year's to %5, although the
    // parameters come the other way round. Chaining works here because numbers bring in no new
    // markers.
    return QStringLiteral("最新一期历史号码是%1期，今天已是%2年。刚输入的号码是%3年的第一期（%4期）吗？"
                          "点击'是'存为%4期，点击'否'存为%5期，点击'取消'不保存。")
        .arg(newestPeriod)
        .arg(thisYear)
        .arg(nextYearPeriod / 1000)
        .arg(nextYearPeriod)
        .arg(sameYearPeriod);
}

inline QString entryPrompt(long long nextPeriod)
{
    // QString::number writes plain digits without group separators, so 2025001 is shown just so.
    return QStringLiteral("在右边输入") + QString::number(nextPeriod) + QStringLiteral(" 期历史号码:");
}
inline QString specialNote() { return QStringLiteral("最后一位表示特别号码"); }
} // namespace Texts

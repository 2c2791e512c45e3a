// The main window's game-rule menus, print setup, help, about window and links.
#include "Frmmain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QUrl>

#include "AppState.h"
#include "EntryRules.h"
#include "Links.h"
#include "Texts.h"
#include "UserFiles.h"
#include "dialogs/frmTips.h"
#include "dialogs/frmYunshi.h"
#include "frmAbout.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

void Frmmain::wireOwnCommands()
{
    for (int n = 3; n <= 7; ++n)
        wire(QStringLiteral("mnubit%1").arg(n), [this, n] { mnubit_Click(n); });
    for (int k = 1; k <= 9; ++k)
        wire(QStringLiteral("meu0%1").arg(k), [this, k] { meu0_Click(k); });
    wire(QStringLiteral("meuFls"), [this] { meuFls_Click(); });
    wire(QStringLiteral("Jbmeu09"), [this] { Jbmeu09_Click(); });
    wire(QStringLiteral("Jbmeu19"), [this] { Jbmeu19_Click(); });
    wire(QStringLiteral("mnuF09"), [this] { mnuF09_Click(); });
    wire(QStringLiteral("mnuF06"), [this] { mnuF06_Click(); });
    wire(QStringLiteral("mnuPtset"), [this] { mnuPtset_Click(); });

    wire(QStringLiteral("mnuRed"), [this] { mnuRed_Click(); });
    wire(QStringLiteral("mnuRead"), [this] { mnuRead_Click(); });
    wire(QStringLiteral("mnuDelast"), [this] { CmdDellst_Click(); });
    wire(QStringLiteral("meuCln"), [this] { meuCln_Click(); });
    wire(QStringLiteral("mnuEdit"), [this] { mnuEdit_Click(); });
    wire(QStringLiteral("mnuLsApp"), [this] { mnuLsApp_Click(); });

    wire(QStringLiteral("meuHelp"), [this] { meuHelp_Click(); });
    wire(QStringLiteral("meuAbt"), [this] { meuAbt_Click(); });
    wire(QStringLiteral("meuDtl"), [this] { frmTips::showOne(this); });
    wire(QStringLiteral("mnuYsfx"), [] { frmYunshi::showOne(); });
    wire(QStringLiteral("mnuCont"), [this] { mnuCont_Click(); });
    wire(QStringLiteral("mnuMsg"), [this] { mnuMsg_Click(); });
    wire(QStringLiteral("mnuPage"), [this] { mnuPage_Click(); });
    wire(QStringLiteral("mnuDmodn"), [this] { mnuDmodn_Click(); });
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("mnuDown(%1)").arg(i);
        action(name)->setText(Links::downloadCaption(i));
        wire(name, [this, i] { mnuDown_Click(i); });
    }

    // F1 opens the help from every window of the program.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, [this] { meuHelp_Click(); });
}

// ---------------------------------------------------------------- game rules

void Frmmain::setChecked(const QString& name, bool on)
{
    if (QAction* a = m_actions.value(name))
        a->setChecked(on);
}

void Frmmain::checkSpecialItems(int k)
{
    for (int i = 1; i <= 9; ++i)
        setChecked(QStringLiteral("meu0%1").arg(i), i == k);
    setChecked(QStringLiteral("meuFls"), k == 0);
}

void Frmmain::saveRule(const QString& section, const QString& key, const QString& value)
{
    SettingsStore::save(UserFiles::settingsApp(m_state.UserName), section, key, value);
}

void Frmmain::rulesUpdated()
{
    m_state.history.setRules(m_state.rules);
    emit rulesChanged();
}

void Frmmain::mnubit_Click(int positions)
{
    if (positions < 3 || positions > 7)
        return;
    GameRules& r = m_state.rules;
    r.positionCount = positions;
    if (positions <= 4)
        r.specialExists = false;
    if (positions <= 6)
        SettingsStore::saveBool(UserFiles::settingsApp(m_state.UserName), QStringLiteral("EspeSL"),
                                QStringLiteral("Exist"), r.specialExists);
    for (int n = 3; n <= 7; ++n)
        setChecked(QStringLiteral("mnubit%1").arg(n), n == positions);
    saveRule(QStringLiteral("Base"), QStringLiteral("Rulebit"), QString::number(positions));
    for (int i = 1; i <= 7; ++i)
        entryBox(i)->setVisible(i <= positions);
    const bool special = r.specialExists && positions >= 5;
    m_specialNote->setVisible(special);
    checkSpecialItems(special ? r.specialMax : 0);
    if (positions == 7) {
        setChecked(QStringLiteral("Jbmeu09"), r.digitBase == 0);
        setChecked(QStringLiteral("Jbmeu19"), r.digitBase == 1);
    }
    rulesUpdated();
}

void Frmmain::meu0_Click(int k)
{
    if (k < 1 || k > 9)
        return;
    m_specialNote->setVisible(true);
    m_state.rules.specialMax = k;
    saveRule(QStringLiteral("Special"), QStringLiteral("Rule"), QString::number(k));
    checkSpecialItems(k);
    m_state.rules.specialExists = true;
    saveRule(QStringLiteral("EspeSL"), QStringLiteral("Exist"), QStringLiteral("True"));
    rulesUpdated();
}

void Frmmain::meuFls_Click()
{
    m_state.rules.specialExists = false;
    m_specialNote->setVisible(false);
    saveRule(QStringLiteral("EspeSL"), QStringLiteral("Exist"), QStringLiteral("False"));
    checkSpecialItems(0);
    rulesUpdated();
}

void Frmmain::setDigitBase(int base)
{
    m_state.rules.digitBase = base;
    saveRule(QStringLiteral("Base"), QStringLiteral("Rule"), QString::number(base));
    setChecked(QStringLiteral("Jbmeu09"), base == 0);
    setChecked(QStringLiteral("Jbmeu19"), base == 1);
    rulesUpdated();
}

void Frmmain::Jbmeu09_Click()
{
    setDigitBase(0);
}

void Frmmain::Jbmeu19_Click()
{
    setDigitBase(1);
}

void Frmmain::setFirstPositionMax(int highest)
{
    m_state.rules.firstPositionMax = highest;
    saveRule(QStringLiteral("Base"), QStringLiteral("intFst"), QString::number(highest));
    setChecked(QStringLiteral("mnuF06"), highest == 6);
    setChecked(QStringLiteral("mnuF09"), highest == 9);
    rulesUpdated();
}

void Frmmain::mnuF09_Click()
{
    setFirstPositionMax(9);
}

void Frmmain::mnuF06_Click()
{
    setFirstPositionMax(6);
}

void Frmmain::mnuPtset_Click()
{
    const QString app = UserFiles::settingsApp(m_state.UserName);
    int current = m_state.rules.picksPerLine;
    // A stored value that is no usable number leaves the one in use.
    const int stored = SettingsStore::getInt(app, QStringLiteral("setup"), QStringLiteral("dayin"), current);
    if (stored >= 1 && stored <= 32767)
        current = stored;
    const std::optional<QString> answer = Prompter::instance().input(
        QStringLiteral("请输入打印的时候每一行的注数"), QStringLiteral("打印设置"), QString::number(current));
    m_state.rules.picksPerLine = EntryRules::printSetupValue(answer, current);
    SettingsStore::save(app, QStringLiteral("setup"), QStringLiteral("dayin"),
                        QString::number(m_state.rules.picksPerLine));
    rulesUpdated();
}

// ---------------------------------------------------------------- help, about, links

void Frmmain::meuHelp_Click()
{
    const QString path = Paths::beside(QStringLiteral("数字帮助.chm"));
    Prompter& p = Prompter::instance();
    if (!QFileInfo(path).isFile()) {
        p.message(QStringLiteral("帮助文件“%1”不存在。").arg(QDir::toNativeSeparators(path)), Texts::appTitle(),
                  Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    if (!p.openUrl(QUrl::fromLocalFile(path)))
        p.message(QStringLiteral("无法打开帮助文件“%1”。").arg(QDir::toNativeSeparators(path)), Texts::appTitle(),
                  Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

void Frmmain::meuAbt_Click()
{
    if (!m_about) {
        m_about = new frmAbout(this);
        m_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void Frmmain::openWebPage(const QString& address, const QString& key)
{
    Prompter& p = Prompter::instance();
    if (address.isEmpty()) {
        p.message(QStringLiteral("尚未设置该网页的地址。请在设置文件“%1”的[Web]节中设置“%2”。")
                      .arg(QDir::toNativeSeparators(SettingsStore::fileFor(Links::settingsApp())), key),
                  Texts::appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    // Only web addresses are opened: a setting cannot start a program or open a local file.
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        p.message(QStringLiteral("网页地址“%1”无效，请在设置文件中改正“%2”。").arg(address, key), Texts::appTitle(),
                  Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    if (!p.openUrl(url))
        p.message(QStringLiteral("无法启动网页浏览器打开“%1”。").arg(address), Texts::appTitle(),
                  Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

void Frmmain::mnuCont_Click()
{
    const QString mail = Links::mailAddress();
    if (mail.isEmpty()) {
        Prompter::instance().message(
            QStringLiteral("尚未设置联系邮件地址。请在设置文件“%1”的[Web]节中设置“Mail”。")
                .arg(QDir::toNativeSeparators(SettingsStore::fileFor(Links::settingsApp()))),
            Texts::appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(mail);
    Prompter::instance().openUrl(url); // a mail program that cannot start is not reported
}

void Frmmain::mnuMsg_Click()
{
    openWebPage(Links::address(Links::Page::Contact), Links::keyOf(Links::Page::Contact));
}

void Frmmain::mnuPage_Click()
{
    openWebPage(Links::address(Links::Page::Home), Links::keyOf(Links::Page::Home));
}

void Frmmain::mnuDmodn_Click()
{
    if (Prompter::instance().message(
            QStringLiteral("请确认计算机连上INTERNET才能进入下载页面，选择保存到一个目标文件夹，下载后解压缩并用播放软件观看。"),
            QStringLiteral("演示下载"), Prompter::Buttons::OkCancel, Prompter::Icon::Question)
        != Prompter::Answer::Ok)
        return;
    openWebPage(Links::address(Links::Page::Tutorial), Links::keyOf(Links::Page::Tutorial));
}

void Frmmain::mnuDown_Click(int index)
{
    if (index < 1 || index > 3)
        return;
    const auto page = Links::Page(int(Links::Page::Download1) + index - 1);
    openWebPage(Links::address(page), Links::keyOf(page));
}

// The main window's wiring of its own commands, the help, the about window and the links.
#include "Frmmain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QUrl>

#include "AppState.h"
#include "Links.h"
#include "Texts.h"
#include "dialogs/frmTips.h"
#include "dialogs/frmYunshi.h"
#include "frmAbout.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"

// Ties command names to this window's methods. The menu's actions must exist by now: wire()
// refuses a name it doesn't know, and it also enables the command, so a name left out here stays
// greyed unless something else wires it.
void Frmmain::wireOwnCommands()
{
    wire(QStringLiteral("mnuRed"), [this] { readHistoryReplacing(); });
    wire(QStringLiteral("mnuRead"), [this] { readHistoryAppending(); });
    wire(QStringLiteral("mnuDelast"), [this] { deleteLatestDraw(); });
    wire(QStringLiteral("meuCln"), [this] { clearHistory(); });
    wire(QStringLiteral("mnuEdit"), [this] { editHistoryText(); });
    wire(QStringLiteral("mnuLsApp"), [this] { typeNewDraw(); });

    wire(QStringLiteral("meuHelp"), [this] { openHelp(); });
    wire(QStringLiteral("meuAbt"), [this] { showAbout(); });
    wire(QStringLiteral("meuDtl"), [this] { frmTips::showOne(this); });
    wire(QStringLiteral("mnuYsfx"), [] { frmYunshi::showOne(); });
    wire(QStringLiteral("mnuCont"), [this] { mailAuthor(); });
    wire(QStringLiteral("mnuMsg"), [this] { openContactPage(); });
    wire(QStringLiteral("mnuPage"), [this] { openHomePage(); });
    wire(QStringLiteral("mnuDmodn"), [this] { downloadTutorial(); });
    // The lambda captures i by value, so each entry keeps its own number: mnuDown(2) calls
    // openDownloadSite(2) long after the loop has ended. The caption is set through action(name)
    // before wire() checks the name, so all three entries must already be in the menu.
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("mnuDown(%1)").arg(i);
        action(name)->setText(Links::downloadCaption(i));
        wire(name, [this, i] { openDownloadSite(i); });
    }

    // F1 opens the help from every window of the program.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // The default context, Qt::WindowShortcut, would answer only while the main window is the
    // active one.
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, [this] { openHelp(); });
}

// ---------------------------------------------------------------- help, about, links

void Frmmain::openHelp()
{
    const QString path = Paths::beside(QStringLiteral("数字帮助.chm"));
    Prompter& p = Prompter::instance();
    // Checking first lets a missing file be told apart from a help viewer that fails to start;
    // isFile() is also false for a folder of that name.
    if (!QFileInfo(path).isFile()) {
        p.message(QStringLiteral("帮助文件“%1”不存在。").arg(QDir::toNativeSeparators(path)), Texts::appTitle(),
                  Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    if (!p.openUrl(QUrl::fromLocalFile(path)))
        p.message(QStringLiteral("无法打开帮助文件“%1”。").arg(QDir::toNativeSeparators(path)), Texts::appTitle(),
                  Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

// Keeps at most one about window. m_about is a QPointer, so when WA_DeleteOnClose destroys the
// closed window the pointer turns null by itself and the next call builds a new one; while it is
// open, the same one comes to the front.
void Frmmain::showAbout()
{
    if (!m_about) {
        m_about = new frmAbout(this);
        m_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    WindowPlacement::bringToFront(m_about);
}

// Shared end of the page commands. It checks in order for an empty address, a wrong scheme and a
// failed start, and each case has its own message; `key` is used only to tell the user which
// setting to change.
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
    // An address typed without its scheme has an empty scheme here and is refused, just like file:
    // or ftp:.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Both values go into one arg() call on purpose. With chained calls, a percent code such
        // as %2F inside the address would be taken for the %2 marker.
        p.message(QStringLiteral("网页地址“%1”无效，请在设置文件中改正“%2”。").arg(address, key), Texts::appTitle(),
                  Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    if (!p.openUrl(url))
        p.message(QStringLiteral("无法启动网页浏览器打开“%1”。").arg(address), Texts::appTitle(),
                  Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

void Frmmain::mailAuthor()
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
    // Built from parts instead of parsed from text, so a "?" in the setting is encoded as part of
    // the address and doesn't begin a list of mail headers.
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(mail);
    Prompter::instance().openUrl(url); // a mail program that cannot start is not reported
}

void Frmmain::openContactPage()
{
    openWebPage(Links::address(Links::Page::Contact), Links::keyOf(Links::Page::Contact));
}

void Frmmain::openHomePage()
{
    openWebPage(Links::address(Links::Page::Home), Links::keyOf(Links::Page::Home));
}

// Asks before going online; any answer other than Ok leaves without opening anything.
void Frmmain::downloadTutorial()
{
    if (Prompter::instance().message(
            QStringLiteral("请确认计算机连上INTERNET才能进入下载页面，选择保存到一个目标文件夹，下载后解压缩并用播放软件观看。"),
            QStringLiteral("演示下载"), Prompter::Buttons::OkCancel, Prompter::Icon::Question)
        != Prompter::Answer::Ok)
        return;
    openWebPage(Links::address(Links::Page::Tutorial), Links::keyOf(Links::Page::Tutorial));
}

void Frmmain::openDownloadSite(int index)
{
    if (index < 1 || index > 3)
        return;
    // Counts on from Download1, so index 3 gives Download1 + 2. The three download pages must
    // therefore stay next to each other and in order in Links::Page; the range check above keeps
    // the cast within them.
    const auto page = Links::Page(int(Links::Page::Download1) + index - 1);
    openWebPage(Links::address(page), Links::keyOf(page));
}

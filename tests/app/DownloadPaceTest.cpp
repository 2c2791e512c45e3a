#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "../platform/LoopbackServer.h"
#include "FrmmainTestUtil.h"
#include "app/MainWiring.h"
#include "dialogs/frmLstUrl.h"
#include "history/HistoryDownload.h"
#include "history/HistoryText.h"
#include "platform/Download.h"
#include "platform/QtPrompter.h"

namespace {

// The program's own dialogs, with the file dialog answered by a person who picks
// `file` after taking `paceMs` to find it.
class PacedPrompter : public QtPrompter {
public:
    explicit PacedPrompter(int paceMs) : m_paceMs(paceMs) { Prompter::install(this); }
    ~PacedPrompter() override
    {
        if (&Prompter::instance() == this)
            Prompter::install(nullptr);
    }
    QString openFileName(const QString&, const QString&, const QString&) override
    {
        QEventLoop wait;
        QTimer::singleShot(m_paceMs, &wait, &QEventLoop::quit);
        wait.exec();
        return file;
    }
    bool openUrl(const QUrl&) override { return false; }
    QString file;

private:
    int m_paceMs;
};

// A person at the screen who answers whatever window is in front, each only after
// `paceMs`, by clicking it as a mouse does: a click on a window that another modal
// window blocks does nothing. Message boxes get 确定, the
// history-file list its entry `listChoice`; the progress window is cancelled when
// `cancelTransfers` is set; without it a progress window in front is noted as in
// the way, and cancelled to go on.
class PacedPerson : public QObject {
public:
    explicit PacedPerson(int paceMs) : m_paceMs(paceMs)
    {
        connect(&m_tick, &QTimer::timeout, this, [this] { look(); });
        m_tick.start(20);
        m_since.start();
        m_stuck.start();
    }

    QString listChoice;
    bool cancelTransfers = false;
    QStringList told;          // texts of the message boxes answered, in order
    QStringList problems;      // what kept the person from going on
    int progressSeen = 0;      // transfers whose progress window was in front
    int progressMinimumDuration = -1;

private:
    static void clickAt(QWidget* target, QPoint local)
    {
        QWidget* top = target->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, local));
    }
    static void click(QWidget* target) { clickAt(target, target->rect().center()); }

    void look()
    {
        QWidget* front = QApplication::activeModalWidget();
        if (front != m_facing) {
            m_facing = front;
            m_since.restart();
            m_stuck.restart();
        }
        if (!front || m_since.elapsed() < m_paceMs)
            return;
        m_since.restart();
        if (auto* progress = qobject_cast<QProgressDialog*>(front)) {
            if (m_counted != progress) {
                m_counted = progress;
                ++progressSeen;
                progressMinimumDuration = progress->minimumDuration();
            }
            // A transfer from this machine is over at once: a progress window
            // still in front after a while stands in the way.
            if (!cancelTransfers)
                problems << QStringLiteral("the progress window stood in front with nothing to wait for");
            if (auto* cancel = progress->findChild<QPushButton*>())
                click(cancel);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(front)) {
            if (m_answered != box) {
                m_answered = box;
                told << box->text();
            }
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            click(ok ? ok : box->buttons().value(0));
        } else if (auto* list = qobject_cast<frmLstUrl*>(front)) {
            auto* entries = list->findChild<QListWidget*>(QStringLiteral("List1"));
            const QList<QListWidgetItem*> found = entries->findItems(listChoice, Qt::MatchExactly);
            if (found.isEmpty()) {
                problems << QStringLiteral("no entry ") + listChoice;
                list->reject();
                return;
            }
            entries->scrollToItem(found.first());
            clickAt(entries->viewport(), entries->visualItemRect(found.first()).center());
        }
        // Answered, yet still in front: something else holds the input.
        if (m_stuck.elapsed() > 2 * m_paceMs + 1000 && QApplication::activeModalWidget() == front) {
            problems << QStringLiteral("could not answer ") + QString::fromLatin1(front->metaObject()->className());
            if (auto* d = qobject_cast<QDialog*>(front))
                d->reject();
        }
    }

    int m_paceMs;
    QTimer m_tick;
    QElapsedTimer m_since;
    QElapsedTimer m_stuck;
    QPointer<QWidget> m_facing;
    QPointer<QWidget> m_answered;
    QPointer<QWidget> m_counted;
};

class DownloadPaceTest : public FrmmainFixture {
protected:
    void SetUp() override
    {
        FrmmainFixture::SetUp();
        ASSERT_TRUE(server.listening());
        ASSERT_TRUE(Download::setBaseUrl(server.baseUrl()));
        setting("Base", "Rulebit", QStringLiteral("3"));
        open();
        wiring = std::make_unique<MainWiring>(*win, state);
        win->show();
    }
    void TearDown() override
    {
        wiring.reset();
        Prompter::install(&sp);
    }

    // Slower than a progress window waits before it shows itself on its own.
    static int paceMs() { return QProgressDialog().minimumDuration() + 500; }
    LoopbackServer server{60000};
    std::unique_ptr<MainWiring> wiring;
};

} // namespace

// 历史号码文本下载更新: every question, the list and the file choice answered at a
// person's pace; no progress window comes in between, and the file is read.
TEST_F(DownloadPaceTest, EveryQuestionIsAnsweredAtAPersonsPaceAndTheFileIsRead)
{
    const QString base = HistoryDownload::historyFileNames().at(27); // a three-digit game
    server.serve(HistoryDownload::textPath(base), "2024001 123\r\n2024002 456\r\n2024003 789\r\n");
    const int pace = paceMs();
    PacedPrompter prompter(pace);
    prompter.file = HistoryText::folder() + QLatin1Char('/') + base + QStringLiteral(".Txt");
    PacedPerson person(pace);
    person.listChoice = base;

    QElapsedTimer t;
    t.start();
    win->action(QStringLiteral("mnuNew"))->trigger();

    EXPECT_TRUE(person.problems.isEmpty()) << person.problems.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(server.requests(), QStringList{HistoryDownload::textPath(base)});
    ASSERT_GE(person.told.size(), 3) << person.told.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(person.told[0].startsWith(QStringLiteral("您将可以从我们网站直接下载")));
    EXPECT_TRUE(person.told[1].startsWith(QStringLiteral("您已经成功下载所需要的历史号码文本文件")));
    // Each answer took the person's time: the command waited for all of them.
    EXPECT_GE(t.elapsed(), 4 * pace);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(state.history.drawCount(), 3);
    EXPECT_EQ(state.history.period(3), 2024003);
    EXPECT_EQ(state.history.digit(2, 1), 4);
}

// 历史号码网上在线更新, cancelled while the file arrives: the progress window is
// there for the transfer alone, the person is told, and the history stays.
TEST_F(DownloadPaceTest, ACancelledTransferIsToldAndChangesNothing)
{
    ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, 1, 2, 3, 0, 0, 0, 0}));
    win->fillHistoryGrid();
    const QByteArray mainBefore = TestEnv::readFile(UserFiles::mainDb(user));
    const QString base = HistoryDownload::historyFileNames().at(27);
    // Headers and a first part, then nothing: the transfer runs until it is stopped.
    server.set(HistoryDownload::databasePath(base), {200, QByteArray(100000, 'x'), false, true, 1000});
    server.set(HistoryDownload::secondDatabasePath(27), {200, QByteArray(100000, 'x'), false, true, 1000});
    const int pace = paceMs();
    PacedPrompter prompter(pace);
    PacedPerson person(pace);
    person.listChoice = base;
    person.cancelTransfers = true;

    win->action(QStringLiteral("mnuNewol"))->trigger();

    EXPECT_TRUE(person.problems.isEmpty()) << person.problems.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(person.progressSeen, 1);
    EXPECT_LT(person.progressMinimumDuration, pace);
    EXPECT_EQ(server.requests(), QStringList{HistoryDownload::databasePath(base)});
    ASSERT_FALSE(person.told.isEmpty());
    EXPECT_EQ(person.told.last(), HistoryDownload::cancelledMessage());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(state.history.drawCount(), 1);
    EXPECT_EQ(TestEnv::readFile(UserFiles::mainDb(user)), mainBefore);
    EXPECT_FALSE(QFile::exists(HistoryDownload::backupPath(UserFiles::mainDb(user))));
}

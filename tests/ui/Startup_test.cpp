// The start-up helpers: one running instance, the start routine, Pause, the hand cursor and
// the message boxes.

#include "Main.h"
#include "Pause.h"
#include "SetControlCursors.h"
#include "UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace uitest;

// The lock state another process meets at `path`: a child tries the lock and exits with it.
InstanceLockState StateInAnotherProcess(const std::string& path) {
    // The child takes the lock in a process of its own and hands the state back as its exit code,
    // so the enum values must fit in 0 to 255. _exit skips the child's copy of the test
    // framework's exit work and the lock's destructor.
    const pid_t child = fork();
    if (child == 0) {
        const InstanceLock lock(path);
        _exit(static_cast<int>(lock.State()));
    }
    int status = 0;
    // waitpid blocks until the child ends. WEXITSTATUS then takes its exit code out of the status.
    waitpid(child, &status, 0);
    return static_cast<InstanceLockState>(WEXITSTATUS(status));
}

class StartupTest : public UiTest {
protected:
    std::string LockPath() const { return (folder_ / "almarion.lock").string(); }
};

TEST_F(StartupTest, SecondInstanceFindsTheLockHeldUntilTheFirstEnds) {
    {
        const InstanceLock first(LockPath());
        ASSERT_EQ(first.State(), InstanceLockState::Acquired);
        EXPECT_EQ(StateInAnotherProcess(LockPath()), InstanceLockState::HeldElsewhere);
    }
    EXPECT_EQ(StateInAnotherProcess(LockPath()), InstanceLockState::Acquired);
}

TEST_F(StartupTest, LockOfACrashedRunDoesNotBlock) {
    int ready[2];
    // A one-byte pipe tells the parent that the child holds the lock before the test goes on.
    // Without it, the parent could test the lock before the child took it.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t crashed = fork();
    if (crashed == 0) {
        const InstanceLock lock(LockPath());
        const char held = lock.State() == InstanceLockState::Acquired ? 'y' : 'n';
        [[maybe_unused]] auto written = write(ready[1], &held, 1);
        // pause() keeps the child, and so its lock, alive until a signal arrives.
        pause();
        _exit(0);
    }
    // The parent closes its write end first. If the child dies before writing, read then returns 0
    // instead of blocking forever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    ASSERT_EQ(held, 'y');
    // While the child holds the lock, a lock taken in this process meets HeldElsewhere as well.
    EXPECT_EQ(InstanceLock(LockPath()).State(), InstanceLockState::HeldElsewhere);

    // SIGKILL ends the child without running any destructor, as in a crash. The lock file stays,
    // yet a new lock is Acquired, so the lock does not depend on the file being absent.
    kill(crashed, SIGKILL);
    waitpid(crashed, nullptr, 0);
    EXPECT_TRUE(fs::exists(LockPath())) << "the crashed run's file is still there";
    EXPECT_EQ(InstanceLock(LockPath()).State(), InstanceLockState::Acquired);
}

TEST_F(StartupTest, LockPathIsInThePrivateTemporaryFolder) {
    // UiTest points TMPDIR at the test's own folder, so the lock path is that folder plus
    // "almarion.lock". An empty path gives Unavailable.
    EXPECT_EQ(InstanceLockPath(), TempFolderPath() + "almarion.lock");
    EXPECT_EQ(InstanceLock("").State(), InstanceLockState::Unavailable);
}

// With the lock already held, StartProgram returns 0 without calling the window factory. It
// records just one information message.
TEST_F(StartupTest, SecondStartTellsItIsAlreadyRunningAndOpensNoWindow) {
    const InstanceLock first(LockPath());
    bool created = false;
    const int status = StartProgram(LockPath(), [&created] {
        created = true;
        return std::make_unique<QWidget>();
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(created);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Almarion è già in esecuzione");
    EXPECT_EQ(messages[0].icon, MessageIcon::Information);
}

// The zero-delay timer closes the window on the first pass of the event loop. StartProgram returns
// only after that, having called the factory once.
TEST_F(StartupTest, FirstStartRunsUntilTheWindowCloses) {
    int created = 0;
    const int status = StartProgram(LockPath(), [&created] {
        ++created;
        auto window = std::make_unique<QWidget>();
        QTimer::singleShot(0, window.get(), &QWidget::close);
        return window;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(messages.empty());
}

// Pause(0, true) runs the pending close inside the factory, before StartProgram gets the window.
// StartProgram must still return 0 and not wait for a window already closed.
TEST_F(StartupTest, WindowClosedDuringItsStartUpEndsTheProgram) {
    const int status = StartProgram(LockPath(), [] {
        auto window = std::make_unique<QWidget>();
        window->show();
        QTimer::singleShot(0, window.get(), &QWidget::close);
        Pause(0, true); // the start-up lets events run, and the person closes the window
        return window;
    });
    EXPECT_EQ(status, 0);
}

// Pause(0, false) leaves the pending timer alone, while Pause(0, true) runs it. A one-second pause
// with keepAlive runs events as well.
TEST_F(StartupTest, PauseRunsEventsOnlyWhenKeptAlive) {
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    Pause(0, false);
    EXPECT_FALSE(ran);
    Pause(0, true);
    EXPECT_TRUE(ran);

    ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    Pause(1, true);
    EXPECT_TRUE(ran);
}

// Buttons, check boxes, combo boxes and radio buttons get a 32×32 bitmap cursor with its hot spot
// at (11, 1). Labels and the window itself keep the arrow.
TEST_F(StartupTest, HandCursorGoesToClickableControlsOnly) {
    QWidget window;
    auto* button = new QPushButton(&window);
    auto* box = new QCheckBox(&window);
    auto* combo = new QComboBox(&window);
    auto* option = new QRadioButton(&window);
    auto* label = new QLabel(&window);
    SetControlCursors(&window);
    for (QWidget* control : std::initializer_list<QWidget*>{button, box, combo, option}) {
        EXPECT_EQ(control->cursor().shape(), Qt::BitmapCursor)
            << control->metaObject()->className();
        EXPECT_EQ(control->cursor().hotSpot(), QPoint(11, 1));
        EXPECT_EQ(control->cursor().pixmap().size(), QSize(32, 32));
    }
    EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(StartupTest, MessageBoxIsTitledAlmarionWithTheAskedIcon) {
    const std::pair<MessageIcon, QMessageBox::Icon> cases[] = {
        {MessageIcon::Error, QMessageBox::Critical},
        {MessageIcon::Information, QMessageBox::Information},
    };
    for (const auto& [icon, expected] : cases) {
        QString title;
        QString text;
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        // The timer fires inside the message box's own event loop. It reads the box and accepts
        // it, so ShowMessageBox returns.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                shown = box->icon();
                box->accept();
            }
        });
        ShowMessageBox("Prova è", icon);
        EXPECT_EQ(title, QStringLiteral("Almarion"));
        EXPECT_EQ(text, QStringLiteral("Prova è"));
        EXPECT_EQ(shown, expected);
    }
}

} // namespace

// Without a usable temporary folder there is no lock, so no single instance: the program
// says why and opens no window.
TEST_F(StartupTest, UnusableTemporaryFolderStopsTheStartWithTheReason) {
    // The program's private folder, TMPDIR/almarion-<euid>, is replaced by a symbolic link to
    // TMPDIR itself. InstanceLockPath must then refuse it, giving an empty path and a problem
    // text.
    const char* tmp = std::getenv("TMPDIR");
    ASSERT_NE(tmp, nullptr);
    const fs::path privateFolder = fs::path(tmp) / ("almarion-" + std::to_string(geteuid()));
    fs::remove_all(privateFolder);
    fs::create_directory_symlink(fs::path(tmp), privateFolder);
    std::string problem;
    EXPECT_EQ(InstanceLockPath(&problem), "");
    bool created = false;
    // The problem text goes to StartProgram with the empty path. It must stop with status 1, build
    // no window and show one error message naming the folder and the link.
    const int status = StartProgram(
        "",
        [&created] {
            created = true;
            return std::make_unique<QWidget>();
        },
        problem);
    // The link is removed before the checks, so a failing ASSERT cannot leave it in place.
    fs::remove(privateFolder);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(created);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find(privateFolder.string()), std::string::npos);
    EXPECT_NE(messages[0].text.find("collegamento simbolico"), std::string::npos);
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
}

#include "Main.h"

#include "AlmarionVersion.h"
#include "DisplayCheck.h"
#include "Generic.h"
#include "ProgramArguments.h"
#include "QtTranslations.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

InstanceLock::InstanceLock(const std::string& lockPath) {
    if (lockPath.empty()) {
        return;
    }
    fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        return;
    }
    int result;
    do {
        result = flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = InstanceLockState::Acquired;
        return;
    }
    state_ =
        errno == EWOULDBLOCK ? InstanceLockState::HeldElsewhere : InstanceLockState::Unavailable;
    close(fd_);
    fd_ = -1;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        close(fd_); // releases the lock; the file stays for the next start
    }
}

std::string InstanceLockPath(std::string* problem) {
    const std::string folder = TempFolderPath(problem);
    return folder.empty() ? std::string() : folder + "almarion.lock";
}

void LoadProgramResources() {
    static const bool loaded = [] {
        Q_INIT_RESOURCE(almarion);
        return true;
    }();
    (void)loaded;
}

void ShowMessageBox(const std::string& text, MessageIcon icon) {
    // A message that comes during a job shows the normal pointer, not the busy one.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromUtf8(kProgramTitle), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
    if (busy) {
        QApplication::restoreOverrideCursor();
    }
}

int StartProgram(const std::string& lockPath, const MainWindowFactory& createMainWindow,
                 const std::string& problem) {
    if (lockPath.empty()) {
        ShowMessage((problem.empty() ? std::string(kNoTempFolderText) : problem) +
                        "\r\nAlmarion non può funzionare senza la sua cartella temporanea e "
                        "si chiude senza scrivere nulla.",
                    MessageIcon::Error);
        return 1;
    }
    const InstanceLock lock(lockPath);
    if (lock.State() == InstanceLockState::HeldElsewhere) {
        ShowMessage(kAlreadyRunningText, MessageIcon::Information);
        return 0;
    }
    const std::unique_ptr<QWidget> window = createMainWindow();
    // The window's start-up lets events run, so the person may have closed it already; the
    // application's own quit request is then spent, and the event loop would wait for nothing.
    if (window->testAttribute(Qt::WA_WState_ExplicitShowHide) && window->isHidden()) {
        return 0;
    }
    window->show();
    return QApplication::exec();
}

namespace {

// Writes `text` to a standard stream; false when it could not be written whole.
bool WriteAll(std::FILE* stream, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

// While the application object is made, a fatal message of the toolkit means that no
// platform could be started (a display that refuses the connection); it would abort.
QtMessageHandler gPreviousHandler = nullptr;

void StartFailureHandler(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type == QtFatalMsg) {
        WriteAll(stderr, kNoDisplayText);
        std::_Exit(1);
    }
    if (gPreviousHandler) {
        gPreviousHandler(type, context, message);
    }
}

} // namespace

int Main(int argc, char** argv, const MainWindowFactory& createMainWindow) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    switch (ReadProgramArguments(args)) {
    case ProgramRequest::ShowHelp:
        return WriteAll(stdout, ProgramHelpText()) ? 0 : 1;
    case ProgramRequest::ShowVersion:
        return WriteAll(stdout, ProgramVersionText()) ? 0 : 1;
    case ProgramRequest::OpenWindow:
        break;
    }
    if (!DisplayReachable()) {
        WriteAll(stderr, kNoDisplayText);
        return 1;
    }

    gPreviousHandler = qInstallMessageHandler(StartFailureHandler);
    QApplication application(argc, argv);
    qInstallMessageHandler(gPreviousHandler);
    QApplication::setApplicationName(QString::fromUtf8(kProgramTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral(ALMARION_APP_ID));
    const QString translationProblem = LoadQtItalianTranslations();
    if (!translationProblem.isEmpty()) {
        WriteAll(stderr, "almarion: " + translationProblem.toStdString() + "\n");
    }
    LoadProgramResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/almarion.png")));
    SetMessageHook(ShowMessageBox);
    std::string problem;
    const std::string lockPath = InstanceLockPath(&problem);
    const int status = StartProgram(lockPath, createMainWindow, problem);
    SetMessageHook({});
    return status;
}

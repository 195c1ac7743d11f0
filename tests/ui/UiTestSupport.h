#pragma once
// Shared pieces of the windows' tests: a private temporary and configuration folder per
// test, a message hook that records instead of showing, and stand-ins for the services the
// main window uses (the job, the viewer lookup, ending the viewer, opening files, modal
// windows).

#include "Generic.h"
#include "MessageHook.h"
#include "Vazozodora.h"
#include "frmCalendario.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace uitest {

namespace fs = std::filesystem;

struct Message {
    std::string text;
    MessageIcon icon;
};

// A window the main window showed modally, as it was then.
struct ModalWindow {
    QString name;
    QWidget* owner = nullptr;
    bool modal = false;
    QRect geometry;
};

// What the stand-in services were asked to do.
struct ServiceLog {
    std::vector<std::int16_t> jobs;
    std::vector<std::string> places; // the place of each job, "" for the fixed table
    std::vector<CalendarRequest> requests;
    std::vector<ModalWindow> modals; // the windows shown modally
    std::vector<std::optional<Qt::CursorShape>> cursorDuringJob;
    std::vector<std::string> lookups;
    std::vector<std::string> kills;
    std::vector<std::string> opened;
    std::vector<std::pair<int, bool>> pauses;
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::string ResourceBytes(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

// The child of `window` named `name`, of type T; a failure of the test when there is none.
template <typename T> T* Control(QWidget& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Same picture, pixel for pixel.
inline bool SamePicture(const QPixmap& a, const QPixmap& b) {
    return !a.isNull() && a.toImage().convertToFormat(QImage::Format_ARGB32) ==
                              b.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Each test gets folders of its own under $TMPDIR (the program's temporary folder and the
// configuration folder with its shift file), fresh options and a recording message hook.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        savedTmpDir_ = tmp ? std::optional<std::string>(tmp) : std::nullopt;
        const char* config = std::getenv("XDG_CONFIG_HOME");
        savedConfigHome_ = config ? std::optional<std::string>(config) : std::nullopt;

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        folder_ = fs::path(tmp && *tmp ? tmp : "/tmp") / ("ui-" + name);
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "config");
        setenv("TMPDIR", folder_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);

        SharedCalendarOptions() = CalendarOptions{};
        previousHook_ = SetMessageHook([this](const std::string& text, MessageIcon icon) {
            messages.push_back({text, icon});
        });
    }

    void TearDown() override {
        SetMessageHook(std::move(previousHook_));
        Restore("TMPDIR", savedTmpDir_);
        Restore("XDG_CONFIG_HOME", savedConfigHome_);
        QApplication::processEvents();
    }

    // Puts a shift file where the program looks for one in the user's configuration.
    void AddShiftFile() {
        fs::create_directories(folder_ / "config" / "almarion");
        std::ofstream(folder_ / "config" / "almarion" / "Turno.txt") << "1;M;P;N;R;R\n";
    }

    // Stand-ins that record their calls; the lookup answers `association`.
    MainWindowServices StandIns(std::string association = "Errore Nessuna associazione") {
        MainWindowServices services;
        services.createCalendar = [this](const CalendarRequest& request) {
            log.jobs.push_back(request.year);
            log.places.push_back(request.place ? request.place->name : "");
            log.requests.push_back(request);
            const QCursor* cursor = QApplication::overrideCursor();
            log.cursorDuringJob.push_back(cursor ? std::optional(cursor->shape()) : std::nullopt);
            return CalendarJobResult{};
        };
        services.findAssociatedProgram = [this, association](const std::string& path) {
            log.lookups.push_back(path);
            return association;
        };
        services.killProcessByName = [this](const std::string& name) { log.kills.push_back(name); };
        services.openWithDefaultHandler = [this](const std::string& target, std::string*) {
            log.opened.push_back(target);
            return true;
        };
        services.pause = [this](int seconds, bool keepAlive) {
            log.pauses.emplace_back(seconds, keepAlive);
        };
        services.shiftFilePath = ShiftFilePath;
        services.showModal = [this](QDialog& dialog) { RecordModal(dialog); };
        return services;
    }

    // A stand-in for showing a window modally that records it as StandIns does, shows it,
    // hands it to `drive` while shown and hides it again.
    std::function<void(QDialog&)> DrivenModal(std::function<void(QDialog&)> drive) {
        return [this, drive = std::move(drive)](QDialog& dialog) {
            RecordModal(dialog);
            dialog.show();
            drive(dialog);
            dialog.hide();
        };
    }

    void RecordModal(QDialog& dialog) {
        log.modals.push_back(
            {dialog.objectName(), dialog.parentWidget(), dialog.isModal(), dialog.geometry()});
    }

    // The program's own calendar job, whose finished calendar goes to `viewer` in place of
    // the desktop's handler (which also opens the help page and the links).
    static void UseRealJob(MainWindowServices& services,
                           std::function<bool(const std::string&, std::string*)> viewer) {
        services.createCalendar = [](const CalendarRequest& request) {
            return CreateCalendar(request);
        };
        services.openWithDefaultHandler = std::move(viewer);
    }

    // True when the test program's own folder holds a shift file, which would decide the
    // start-up state before the configuration folder does.
    static bool ProgramFolderHasShiftFile() {
        return FileExists(ProgramFolderPath() + "Turno.txt");
    }

    fs::path folder_;
    std::vector<Message> messages;
    ServiceLog log;

private:
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> savedTmpDir_;
    std::optional<std::string> savedConfigHome_;
    MessageHook previousHook_;
};

} // namespace uitest

#pragma once
// Helpers of the calendar and command-line tests: a private folder under $TMPDIR, running
// the PDF tools, and reading back the operator lines of the calendar's content streams.

#include "../TempFolder.h"
#include "MonthPage.h"
#include "clsPaginor.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace calendartest {

namespace fs = std::filesystem;

constexpr double kPointsPerCm = 72.0 / 2.54;

using testsupport::TempFolder;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct ProcessResult {
    int status = -1; // exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs `argv` (argv[0] looked up on PATH) with `extraEnv` ("NAME=value") added to, or
// replacing in, the environment; standard output and error are collected through files in
// `scratch`.
inline ProcessResult RunProcess(const std::vector<std::string>& argv, const fs::path& scratch,
                                const std::vector<std::string>& extraEnv = {}) {
    static int runs = 0;
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(runs++);
    const fs::path outFile = scratch / ("out-" + tag);
    const fs::path errFile = scratch / ("err-" + tag);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& extra : extraEnv) {
            replaced = replaced || extra.starts_with(name);
        }
        if (!replaced) {
            envStrings.push_back(entry);
        }
    }
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> env;
    for (auto& e : envStrings) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);

    ProcessResult result;
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadFile(outFile);
    result.err = ReadFile(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return result;
}

// The text pdftotext reads from page `page` (1-based).
inline std::string PageText(const fs::path& pdf, int page) {
    const auto n = std::to_string(page);
    return RunProcess({"pdftotext", "-q", "-f", n, "-l", n, pdf.string(), "-"}, pdf.parent_path())
        .out;
}

// Opens `path` as the job opens its calendar (OpenCalendarDocument) and begins the first
// page; false when the file cannot be opened.
[[nodiscard]] inline bool BeginCalendarPage(clsPaginor& pdf, const fs::path& path) {
    if (!OpenCalendarDocument(pdf, path.string())) {
        return false;
    }
    pdf.BeginPage();
    return true;
}

inline bool QpdfCheckPasses(const fs::path& pdf) {
    return RunProcess({"qpdf", "--check", pdf.string()}, pdf.parent_path()).status == 0;
}

// The content stream of every page, in page order (the calendar writes them uncompressed).
inline std::vector<std::string> PageStreams(const std::string& file) {
    std::vector<std::string> streams;
    const std::string begin = "\rstream\r\n";
    const std::string end = "endstream\r\n";
    for (std::size_t at = file.find(begin); at != std::string::npos;
         at = file.find(begin, at + 1)) {
        const std::size_t start = at + begin.size();
        const std::size_t stop = file.find(end, start);
        if (stop == std::string::npos) {
            break;
        }
        streams.push_back(file.substr(start, stop - start));
    }
    return streams;
}

// One operator line of a content stream.
struct Op {
    std::string op;           // "m", "l", "Tj", "rg", ...
    std::vector<double> nums; // numeric operands, array members included
    std::string name;         // a name operand without "/" ("Fn1")
    std::string text;         // a string operand, unescaped (Windows-1252 bytes)
};

inline std::vector<Op> ParseOps(const std::string& stream) {
    std::vector<Op> ops;
    std::istringstream lines(stream);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        Op op;
        std::size_t i = 0;
        std::string token;
        auto flush = [&]() {
            if (token.empty()) {
                return;
            }
            if (token[0] == '/') {
                op.name = token.substr(1);
            } else {
                char* stop = nullptr;
                const double v = std::strtod(token.c_str(), &stop);
                if (stop && *stop == '\0') {
                    op.nums.push_back(v);
                } else {
                    op.op = token;
                }
            }
            token.clear();
        };
        while (i < line.size()) {
            const char c = line[i];
            if (c == '(') {
                flush();
                int depth = 1;
                for (++i; i < line.size() && depth > 0; ++i) {
                    if (line[i] == '\\' && i + 1 < line.size()) {
                        op.text += line[++i];
                    } else if (line[i] == '(') {
                        ++depth;
                        op.text += '(';
                    } else if (line[i] == ')') {
                        if (--depth > 0) {
                            op.text += ')';
                        }
                    } else {
                        op.text += line[i];
                    }
                }
                continue;
            }
            if (c == ' ' || c == '[' || c == ']') {
                flush();
            } else {
                token += c;
            }
            ++i;
        }
        flush();
        ops.push_back(std::move(op));
    }
    return ops;
}

// A text object: BT, font, position, string, ET. Positions in cm.
struct TextItem {
    std::string font;
    double size = 0;
    double x = 0;
    double y = 0;
    std::string text;
};

inline std::vector<TextItem> TextItems(const std::vector<Op>& ops) {
    std::vector<TextItem> items;
    TextItem item;
    for (const Op& op : ops) {
        if (op.op == "BT") {
            item = TextItem{};
        } else if (op.op == "Tf" && !op.nums.empty()) {
            item.font = op.name;
            item.size = op.nums[0];
        } else if (op.op == "Td" && op.nums.size() == 2) {
            item.x = op.nums[0] / kPointsPerCm;
            item.y = op.nums[1] / kPointsPerCm;
        } else if (op.op == "Tj") {
            item.text = op.text;
        } else if (op.op == "ET") {
            items.push_back(item);
        }
    }
    return items;
}

// Baseline of the day row of `day` and its column's left edge, in cm.
inline double RowY(unsigned day) {
    return 24.5 - 1.4 * static_cast<double>(day <= 16 ? day - 1 : day - 17);
}

// The texts of the main-grid row of `day`: inside the row's band and on its side of the
// column divider, clear of the side columns (which end at 1.2 cm and start at 19.4 cm).
inline std::vector<TextItem> RowTexts(const std::vector<TextItem>& items, unsigned day) {
    std::vector<TextItem> row;
    const double y = RowY(day);
    for (const TextItem& t : items) {
        const bool inColumn = day <= 16 ? (t.x > 1.2 && t.x < 10.5) : (t.x > 10.5 && t.x < 19.4);
        if (inColumn && t.y > y - 0.39 && t.y < y + 0.99) {
            row.push_back(t);
        }
    }
    return row;
}

inline bool HasText(const std::vector<TextItem>& items, const std::string& text) {
    for (const TextItem& t : items) {
        if (t.text == text) {
            return true;
        }
    }
    return false;
}

} // namespace calendartest

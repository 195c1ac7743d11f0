#pragma once
// Helpers shared by the writer's tests: a private folder under $TMPDIR, whole-file reads,
// the content lines of a one-page document and the external checks (qpdf, pdftotext).

#include "clsPaginor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace pdftest {

namespace fs = std::filesystem;

// A fresh folder under $TMPDIR, named after the running test.
inline fs::path TestFolder() {
    const char* tmp = std::getenv("TMPDIR");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    const fs::path folder =
        fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "almarion-pdf-tests" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

// qpdf's structural check of a finished document ("No syntax or stream encoding errors").
inline ::testing::AssertionResult PassesQpdfCheck(const fs::path& pdf) {
    const std::string command =
        "qpdf --check '" + pdf.string() + "' > '" + pdf.string() + ".qpdf.txt' 2>&1";
    const int status = std::system(command.c_str());
    if (status == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "qpdf --check " << pdf << " (status " << status << "):\n"
           << ReadFile(pdf.string() + ".qpdf.txt");
}

// The text pdftotext extracts (UTF-8).
inline std::string ExtractText(const fs::path& pdf) {
    const fs::path out = pdf.string() + ".txt";
    const std::string command =
        "pdftotext -enc UTF-8 '" + pdf.string() + "' '" + out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        return "<pdftotext failed>";
    }
    return ReadFile(out);
}

// The bytes between the first "stream" CR LF and the next "endstream".
inline std::string FirstStream(const std::string& document) {
    const std::string open = "stream\r\n";
    const std::size_t start = document.find(open);
    if (start == std::string::npos) {
        return "<no stream>";
    }
    const std::size_t end = document.find("endstream", start + open.size());
    return document.substr(start + open.size(), end - start - open.size());
}

// Writes a one-page A4 document whose page content is drawn by `draw` (after `setup`,
// which may load fonts), checks it with qpdf and returns the page's content lines.
inline std::vector<std::string> PageLines(
    const std::function<void(clsPaginor&)>& draw,
    const std::function<void(clsPaginor&)>& setup = [](clsPaginor&) {}) {
    const fs::path file = TestFolder() / "page.pdf";
    {
        clsPaginor pdf;
        std::string name = file.string();
        EXPECT_TRUE(pdf.InitPDFFile(name));
        setup(pdf);
        pdf.BeginPage();
        draw(pdf);
        pdf.EndPage();
        pdf.ClosePDFFile();
    }
    EXPECT_TRUE(PassesQpdfCheck(file));
    return SplitCrLf(FirstStream(ReadFile(file)));
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : Name_(name) {
        if (const char* old = std::getenv(name)) {
            Old_ = old;
            HadOld_ = true;
        }
        ::setenv(name, value, 1);
        ::tzset();
    }
    ~ScopedEnv() {
        if (HadOld_) {
            ::setenv(Name_.c_str(), Old_.c_str(), 1);
        } else {
            ::unsetenv(Name_.c_str());
        }
        ::tzset();
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string Name_;
    std::string Old_;
    bool HadOld_ = false;
};

// The names in `folder`, sorted.
inline std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace pdftest

/*
 * Runs the usual calendar job on a copy of the window's request, aimed at another path and without
 * a viewer. While the job runs, CollectedMessages replaces the core's message hook with one that
 * gathers the texts. The previous hook is restored when the object leaves scope.
 */
#include "PreviewCalendar.h"

#include "MessageHook.h"
#include "YearText.h"

#include <utility>

namespace {

// Collects the core's messages for the lifetime of the object instead of showing them.
class CollectedMessages {
public:
    CollectedMessages()
        : previous_(SetMessageHook([this](const std::string& text, MessageIcon) {
              // Messages are joined with CRLF: "a" then "b" gives "a\r\nb".
              if (!text_.empty()) {
                  text_ += "\r\n";
              }
              text_ += text;
          })) {}
    // Restoring in the destructor puts the old hook back on every way out of WriteCalendarCopy.
    ~CollectedMessages() { SetMessageHook(std::move(previous_)); }
    CollectedMessages(const CollectedMessages&) = delete;
    CollectedMessages& operator=(const CollectedMessages&) = delete;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    MessageHook previous_;
};

} // namespace

CalendarJobResult WriteCalendarCopy(const std::optional<CalendarRequest>& request,
                                    const std::string& path) {
    if (!request) {
        // No job runs, but outputPath is still set, so the caller knows which file was meant.
        CalendarJobResult result;
        result.outputPath = path;
        result.error = BadYearText();
        return result;
    }
    CollectedMessages messages; // from here on, nothing pops up while the person chooses
    CalendarRequest copy = *request;
    copy.outputPath = path;
    copy.launchViewer = {};
    if (!copy.options) {
        // A copy of the shared options, so nothing the job does to them reaches the shared record.
        copy.options = SharedCalendarOptions();
    }
    CalendarJobResult result = CreateCalendar(std::move(copy));
    // The collected text replaces the error only when no file was written; a written calendar
    // keeps the job's own result.
    if (!result.written && !messages.Text().empty()) {
        result.error = messages.Text();
    }
    return result;
}

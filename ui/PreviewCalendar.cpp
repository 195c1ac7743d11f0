#include "PreviewCalendar.h"

#include "EventsImport.h"
#include "JobDefaults.h"
#include "LocalTime.h"
#include "MessageHook.h"
#include "YearText.h"

#include <utility>

namespace {

// Collects the core's messages for the lifetime of the object instead of showing them.
class CollectedMessages {
public:
    CollectedMessages()
        : previous_(SetMessageHook([this](const std::string& text, MessageIcon) {
              if (!text_.empty()) {
                  text_ += "\r\n";
              }
              text_ += text;
          })) {}
    ~CollectedMessages() { SetMessageHook(std::move(previous_)); }
    CollectedMessages(const CollectedMessages&) = delete;
    CollectedMessages& operator=(const CollectedMessages&) = delete;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    MessageHook previous_;
};

} // namespace

CalendarJobResult WriteCalendarCopy(const CalendarInputs& inputs, const std::string& path) {
    if (!inputs.year) {
        CalendarJobResult result;
        result.outputPath = path;
        result.error = BadYearText();
        return result;
    }
    CollectedMessages messages; // from here on, nothing pops up while the person chooses
    CalendarJobEnvironment environment = DefaultCalendarJobEnvironment();
    environment.outputPath = path;
    environment.launchViewer = {};
    environment.place = inputs.place;
    if (!inputs.eventsFile.empty()) {
        environment.events =
            LoadEventsFiles({inputs.eventsFile}, *inputs.year,
                            inputs.place ? inputs.place->timeZone : kItalianTimeZone);
    }
    CalendarOptions options = inputs.options;
    CalendarJobResult result = CreateCalendar(*inputs.year, options, environment);
    if (!result.written && !messages.Text().empty()) {
        result.error = messages.Text();
    }
    return result;
}

#pragma once
// A large iCalendar text read in pieces: a first look at its lines (where its calendars, zone
// descriptions and events stand), and the pieces cut at some of its event lines, each a text
// that libical reads on its own, so that only the pieces being read are in memory at once.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// What a first look at the text shows, line by line, before libical reads any of it.
struct TextLayout {
    // A VCALENDAR: from its BEGIN line to past its END line, its zone descriptions (BEGIN to
    // past END) directly inside it.
    struct Calendar {
        std::size_t begin = 0;
        std::size_t body = 0; // past the BEGIN line
        std::size_t end = 0;
        std::vector<std::pair<std::size_t, std::size_t>> zones;
    };
    std::vector<Calendar> calendars;
    // The lines that open an event directly inside a calendar: where the text may be cut.
    std::vector<std::size_t> eventLines;
    // Whether some event may override an occurrence of another, or share its UID with
    // another: a UID is compared as its text stands, without backslashes, so that two texts
    // that libical reads as one UID are never taken for two.
    bool mayOverride = false;
    bool mayRepeatUids = false;
};

// The layout of `text`, looked at line by line without libical.
TextLayout LayoutOf(std::string_view text);

// The pieces of a text cut at some of its event lines, each a text that libical reads as
// calendars: a piece that begins inside a calendar is opened with BEGIN:VCALENDAR, one that
// ends inside a calendar closed with END:VCALENDAR. A calendar that a cut divides has its
// zone descriptions taken out of where they stand and given, in their order, at the start of
// each of its parts, so that each part sees every zone of its calendar.
class Pieces {
public:
    // `cuts`: positions of event lines of `layout`, in increasing order. `text` and `layout`
    // must outlive the object.
    Pieces(std::string_view text, const TextLayout& layout, std::vector<std::size_t> cuts);

    int Count() const { return static_cast<int>(bounds_.size()) - 1; }

    // The text of piece `i`.
    std::string Text(int i) const;

    // The calendar of the layout in which piece `i` begins (`last` false) or ends, when a cut
    // divides it there; -1 when the piece begins or ends with the text.
    int DividedCalendar(int i, bool last) const;

    // The zone descriptions that ForLibical leaves out of a divided calendar are counted in
    // each of its parts: the count of all but one part.
    int ZonesLeftOutTwice() const;

private:
    int CalendarAt(std::size_t at) const;

    // Text from `from` to `to` left out, `insert` (when given) put in its place.
    struct Edit {
        std::size_t from;
        std::size_t to;
        const std::string* insert;
    };
    struct Divided {
        std::string zones;
        int cuts = 0; // it is read in one part more
    };
    std::string_view text_;
    const TextLayout& layout_;
    std::vector<std::size_t> bounds_; // 0, the cuts, the text's size
    std::map<int, Divided> divided_;
    std::vector<Edit> edits_;
};

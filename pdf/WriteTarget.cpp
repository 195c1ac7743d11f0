/*
 * Resolves an output path one part at a time, opening each part with O_PATH and O_NOFOLLOW
 * relative to the folder before it, so every check applies to the object actually reached. Pending
 * parts wait in a deque. A link met on the way is checked by MayFollowLink and read, and its
 * text's parts are pushed in front of the remaining ones, restarting from "/" when the text is
 * absolute. The walk returns a WriteTarget holding either one of the process's own descriptors, or
 * the folder plus an existing non-folder entry, or the folder plus a free name to create. Every
 * other outcome throws OutputFileError.
 */
#include "WriteTarget.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <string_view>

namespace {

// Counts links across the whole lookup, not per part; the 41st link followed throws ELOOP.
constexpr int kMaxLinkHops = 40; // as the kernel's limit

OutputFileError OpenError(int error, const std::string& path, const std::string& concerned) {
    return OutputFileError(error, OutputFileError::Step::Open, path, concerned);
}

// Decided by the text alone. "/dev/fd/3" gives 3. "/dev/fd/" fails the length test, "/dev/fd/3x"
// fails end == last, "/dev/fd/-1" fails fd >= 0, and "/dev/fd/+3" fails because from_chars takes
// no '+'.
std::optional<int> OwnDescriptor(std::string_view path) {
    if (path == "/dev/stdout") {
        return STDOUT_FILENO;
    }
    if (path == "/dev/stderr") {
        return STDERR_FILENO;
    }
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.size() > prefix.size() && path.substr(0, prefix.size()) == prefix) {
            int fd = -1;
            const char* first = path.data() + prefix.size();
            const char* last = path.data() + path.size();
            const auto [end, ec] = std::from_chars(first, last, fd);
            if (ec == std::errc() && end == last && fd >= 0) {
                return fd;
            }
        }
    }
    return std::nullopt;
}

// The parts of a path between its slashes, "." left out.
void PrependParts(std::deque<std::string>& parts, std::string_view path) {
    // Parts are collected in order and then inserted as a block before the existing ones, so a
    // link's text takes the link's place. Pending {"c"} with text "x/./y" becomes {"x", "y", "c"}.
    // Empty parts from "//" or a trailing slash are dropped; ".." is kept.
    std::deque<std::string> front;
    std::size_t from = 0;
    // Using <= lets the part after the final slash be read too. For "a/" that part is empty and
    // dropped.
    while (from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string_view part = path.substr(from, slash - from);
        if (!part.empty() && part != ".") {
            front.emplace_back(part);
        }
        from = slash + 1;
    }
    parts.insert(parts.begin(), front.begin(), front.end());
}

// Used only for messages. A relative lookup starts with an empty folderPath, so the first part
// shows bare, while "/" joins as "/a".
std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

UniqueFd OpenForLookup(int at, const char* name, int flags = 0) {
    // With O_PATH the entry needs no read or write permission. O_NOFOLLOW together with O_PATH
    // returns the link itself instead of failing, so it can be examined and read.
    return UniqueFd(::openat(at, name, O_PATH | O_NOFOLLOW | O_CLOEXEC | flags));
}

// Whether a link may be followed: the user's own, or root's (a link root made could have
// been anything root wanted anyway). Another user's link can only be on the path because a
// folder let them write there.
bool MayFollowLink(const struct stat& link) {
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

std::string LinkText(int link, const std::string& path, const std::string& shown) {
    char text[PATH_MAX];
    // An empty name with AT_EMPTY_PATH-free readlinkat reads the link that the O_PATH descriptor
    // itself refers to.
    const ssize_t length = ::readlinkat(link, "", text, sizeof text);
    if (length < 0) {
        throw OpenError(errno, path, shown);
    }
    // A result filling the whole buffer may have been cut short, so it is refused rather than
    // used.
    if (static_cast<std::size_t>(length) >= sizeof text) {
        throw OpenError(ENAMETOOLONG, path, shown);
    }
    // An empty link text has no parts to follow; refusing it here also guarantees text[0] exists
    // for the caller.
    if (length == 0) {
        throw OpenError(ENOENT, path, shown);
    }
    return std::string(text, static_cast<std::size_t>(length));
}

// The entry a link in the last place came from: replaced itself when it leads nowhere.
struct LastLink {
    // A duplicate descriptor of its own, since `folder` moves on while the link's text is walked.
    UniqueFd folder;
    std::string folderPath;
    std::string name;
};

WriteTarget FreeName(UniqueFd folder, std::string folderPath, std::string name) {
    // `file` stays invalid and `info` zeroed: nothing exists yet at that name.
    WriteTarget target;
    target.folder = std::move(folder);
    target.folderPath = std::move(folderPath);
    target.name = std::move(name);
    return target;
}

} // namespace

OutputFileError::OutputFileError(int error, Step step, std::string path, std::string concerned)
    : std::system_error(error, std::generic_category(), "\"" + concerned + "\""), step_(step),
      path_(std::move(path)), concerned_(std::move(concerned)) {}

UntrustedLinkError::UntrustedLinkError(std::string path, std::string link)
    : OutputFileError(EACCES, Step::UntrustedLink, std::move(path), std::move(link)) {}

int OwnDescriptorOfPath(const std::string& path) {
    return OwnDescriptor(path).value_or(-1);
}

WriteTarget LookUpWriteTarget(const std::string& path) {
    // Checked before anything else, so these names are never opened or resolved; the descriptor is
    // written where it stands.
    if (const std::optional<int> own = OwnDescriptor(path)) {
        WriteTarget target;
        target.ownDescriptor = *own;
        return target;
    }
    // An embedded NUL would cut the name passed to the system, so such a path is refused like an
    // empty one.
    if (path.empty() || path.find('\0') != std::string::npos) {
        throw OpenError(ENOENT, path, path);
    }
    if (path.size() >= PATH_MAX) {
        throw OpenError(ENAMETOOLONG, path, path);
    }
    const bool absolute = path[0] == '/';
    UniqueFd folder = OpenForLookup(AT_FDCWD, absolute ? "/" : ".", O_DIRECTORY);
    // Relative lookups keep an empty folderPath, so messages show the path as the user gave it.
    std::string folderPath = absolute ? "/" : "";
    if (!folder.Valid()) {
        throw OpenError(errno, path, absolute ? "/" : ".");
    }
    std::deque<std::string> parts;
    PrependParts(parts, path);
    // A trailing slash names a folder, so a missing last part must fail instead of becoming a new
    // file.
    const bool namesFolder = path.back() == '/';
    // Set by the first link met in the last place. Any later ENOENT while walking its text, even a
    // missing intermediate folder, makes that link itself the entry to replace.
    std::optional<LastLink> lastLink;
    int hops = 0;

    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        // Evaluated before a link's text is prepended, so after a link at the end, its text's
        // final part is again the last one.
        const bool last = parts.empty();
        const std::string shown = Joined(folderPath, part);
        UniqueFd entry = OpenForLookup(folder.Get(), part.c_str());
        if (!entry.Valid()) {
            const int error = errno;
            if (error == ENOENT && lastLink) {
                return FreeName(std::move(lastLink->folder), std::move(lastLink->folderPath),
                                std::move(lastLink->name));
            }
            // A missing final name is created in the folder reached. "out/new.pdf", with out
            // existing, gives folder out and name "new.pdf".
            if (error == ENOENT && last && !namesFolder) {
                return FreeName(std::move(folder), std::move(folderPath), part);
            }
            // A failure in the middle names the prefix reached: a missing "a" in "a/b" reports
            // "a".
            throw OpenError(error, path, last ? path : shown);
        }
        struct stat info {};
        if (::fstat(entry.Get(), &info) != 0) {
            throw OpenError(errno, path, shown);
        }
        if (S_ISLNK(info.st_mode)) {
            if (++hops > kMaxLinkHops) {
                throw OpenError(ELOOP, path, path);
            }
            if (!MayFollowLink(info)) {
                throw UntrustedLinkError(path, shown);
            }
            const std::string text = LinkText(entry.Get(), path, shown);
            // A link at the end pointing to "/dev/stdout" or the like turns the write into that
            // descriptor. In the middle such a text is resolved like any other.
            if (const std::optional<int> own = OwnDescriptor(text); own && last) {
                WriteTarget target;
                target.ownDescriptor = *own;
                return target;
            }
            // Only the first link at the end is kept. In a chain link → link2 → nowhere, the link
            // named by the path is the one replaced.
            if (last && !lastLink) {
                lastLink =
                    LastLink{UniqueFd(::fcntl(folder.Get(), F_DUPFD_CLOEXEC, 0)), folderPath, part};
            }
            PrependParts(parts, text);
            // An absolute text restarts from the root. A relative one continues from the folder
            // holding the link, which is still `folder`.
            if (text[0] == '/') {
                folder = OpenForLookup(AT_FDCWD, "/", O_DIRECTORY);
                folderPath = "/";
            }
            if (parts.empty()) { // the link leads to "/" or "."
                throw OpenError(EISDIR, path, path);
            }
            continue;
        }
        // ".." is opened through the folder's descriptor, so it reaches that folder's real parent.
        // folderPath just appends it, as "a/..", for messages.
        if (part == "..") {
            folderPath = shown;
            folder = std::move(entry);
            if (last) {
                throw OpenError(EISDIR, path, path);
            }
            continue;
        }
        if (last) {
            if (S_ISDIR(info.st_mode)) {
                throw OpenError(EISDIR, path, path);
            }
            if (namesFolder) {
                throw OpenError(ENOTDIR, path, path);
            }
            // An existing regular file, FIFO or device is returned with its status, so the caller
            // can decide how to write or replace it.
            WriteTarget target = FreeName(std::move(folder), std::move(folderPath), part);
            target.file = std::move(entry);
            target.info = info;
            return target;
        }
        // An intermediate part must be a folder; a file there reports ENOTDIR naming the prefix,
        // such as "a.txt" in "a.txt/b".
        if (!S_ISDIR(info.st_mode)) {
            throw OpenError(ENOTDIR, path, shown);
        }
        folder = std::move(entry);
        folderPath = shown;
    }
    throw OpenError(EISDIR, path, path); // "/", "." or a path ending in ".."
}

#pragma once
// Folders held by their descriptors, and the one walk of a path's folders
// that every file the tool reads or writes for a user is reached by.
//
// The walk takes a path one component at a time from a folder it holds
// open, never letting the system follow a symbolic link: a link on the way
// is read and followed only when the link itself belongs to the user
// running the tool or to root (at most kMaxLinks of them). A folder link
// of another user would let that user choose the file as surely as a link
// in the file's place. The last component is then named from the folder
// the walk ends at, so nothing between the walk and the open (or, for a
// file written whole, the rename) can send it elsewhere.
//
// A folder the tool makes and fills (Folder::enter) is stricter: entered
// once, component by component, never through any symbolic link, and made
// where missing; everything written in it afterwards is named from the
// descriptor, so a link planted at its name or above it while the tool
// works is never followed.

#include <string>

#include <sys/stat.h>

namespace quovarn::os {

// Symbolic links followed on the way to a file, at most.
constexpr int kMaxLinks = 8;

// Where a walk ended.
enum class WalkEnd {
    Found,           // the folder the last component is in, and that component
    Missing,         // nothing at a name on the way (errno ENOENT or ENOTDIR)
    Unreadable,      // a component or a link that could not be read (errno says why)
    LinkOfOtherUser, // a symbolic link of another user than the one running the tool and root (EACCES)
    TooManyLinks,    // more than kMaxLinks symbolic links (ELOOP)
    LinkRefused,     // a symbolic link where none is followed (Folder::enter; ELOOP)
};

// What the walk makes of the path's last component.
enum class LastComponent {
    // Named as it stands, never followed: the file a writer makes or
    // replaces (a link at its name is the writer's to refuse). A slash
    // after it stays with it.
    Name,
    // Followed when it is a link, as the folders' links are: the file a
    // reader opens.
    Followed,
};

class Folder {
public:
    // The current directory (AT_FDCWD).
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    ~Folder();

    // Enters path (relative to the current directory, or absolute) one
    // component at a time without following links, making the missing ones
    // when create is set (default permissions). False with errno (ELOOP for
    // a link, ENOTDIR for a file in the way); out is left as it was.
    static bool enter(const std::string& path, bool create, Folder& out);
    // The same for a path inside this folder.
    bool enterBelow(const std::string& path, bool create, Folder& out) const;

    // The walk to the file path names, from the folder of descriptor from
    // (AT_FDCWD: the current directory; the top for an absolute path).
    // Found: folder is the folder the file's name is in (held open when the
    // walk entered one, else from itself), name that name, and, with
    // LastComponent::Followed, st the status of what the name holds (its
    // kind not yet checked). A path of no component names the top folder
    // itself (".") when absolute and nothing when not.
    static WalkEnd walk(int from, const std::string& path, LastComponent last, Folder& folder, std::string& name,
                        struct stat* st = nullptr);

    // The descriptor to name files from (AT_FDCWD for the current directory).
    int fd() const { return fd_; }
    // The path it was entered by, for messages.
    const std::string& path() const { return path_; }

private:
    Folder(int fd, bool owned) : fd_(fd), owned_(owned) {}
    friend class FolderWalk;

    int fd_ = -100; // AT_FDCWD
    bool owned_ = false; // the descriptor is this folder's to close
    std::string path_;
};

} // namespace quovarn::os

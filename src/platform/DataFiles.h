// The file operations of the player's data folder, made so that neither a crash nor a second
// writer can leave a half-written file, and one process at a time can own the folder. Every
// POSIX call of the store lives in DataFiles.cpp, so another platform replaces that one file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace mb {

struct FileRead {
    enum class Outcome {
        Read,       // `text` holds the whole file
        Missing,    // nothing at the path
        Damaged,    // something is there that is not a readable file: a folder, a pipe, a link loop
        Unreadable, // a file is there but cannot be read now (permission, I/O error, no file handles
                    // left): not the file's fault, so it must be left exactly as it is
    };
    Outcome outcome = Outcome::Missing;
    std::string text;
    std::string why; // for Damaged and Unreadable
};

// Reads a regular file whole; a pipe left in the file's place cannot hang the read.
FileRead ReadWholeFile(const std::filesystem::path& file);

// Writes `text` to a temporary file of this call's own beside `file`, syncs it, renames it over
// `file` and syncs the folder: after a crash at any moment `file` is the old or the new text,
// whatever other writers do at the same time. False with `why` (the step and the system's reason)
// when it fails; the temporary file is removed then.
bool ReplaceFileDurably(const std::filesystem::path& file, std::string_view text, std::string& why);
// Every temporary file ReplaceFileDurably makes for `file` is named this followed by six characters.
std::string TemporaryNamePrefix(const std::filesystem::path& file);

// Renames `from` to `to` only when nothing is at `to`: 0, or the system's error number (EEXIST
// when `to` is taken).
int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
std::string SystemErrorText(int err);
// The account's home folder: $HOME when set, else the account database's entry (empty if none).
std::filesystem::path HomeFolder();

// One process at a time owns a data folder. The lock lives as long as the object and goes with
// the process however it ends (a kill included), so a crashed game never locks the folder out.
// Where several processes cannot exist (a browser tab) a build may make it a no-op.
class FolderLock {
public:
    struct Result {
        std::unique_ptr<FolderLock> lock; // set when this process now owns the folder
        bool busy = false;                // another process owns it
        std::string why;                  // when not owned: one line saying why
    };
    // Creates the folder if missing and takes its lock file "moonbrook.lock", which records the
    // owner's process id for the message a second copy shows.
    static Result Acquire(const std::filesystem::path& folder);
    virtual ~FolderLock() = default;
};

} // namespace mb

#include "platform/DataFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mb {

namespace fs = std::filesystem;

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now so that a failing close (lost delayed write) can be reported.
    int Close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// What is at the path itself is wrong (and may be set aside), as against a file we may not or
// cannot read just now.
bool IsDamage(int err) {
    return err == ELOOP || err == EISDIR || err == ENXIO;
}

FileRead Failed(FileRead::Outcome outcome, std::string why) {
    FileRead r;
    r.outcome = outcome;
    r.why = std::move(why);
    return r;
}

class PosixFolderLock final : public FolderLock {
public:
    explicit PosixFolderLock(int fd) : fd_(fd) {}
    // Closing the descriptor lets the lock go.
    ~PosixFolderLock() override = default;

private:
    FileDescriptor fd_;
};

} // namespace

std::string SystemErrorText(int err) {
    return std::strerror(err);
}

fs::path HomeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

FileRead ReadWholeFile(const fs::path& file) {
    // O_NONBLOCK so that a pipe left in the file's place cannot hang start-up.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        const int err = errno;
        if (err == ENOENT) return Failed(FileRead::Outcome::Missing, SystemErrorText(err));
        return Failed(IsDamage(err) ? FileRead::Outcome::Damaged : FileRead::Outcome::Unreadable,
                      SystemErrorText(err));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return Failed(FileRead::Outcome::Unreadable, SystemErrorText(errno));
    if (!S_ISREG(st.st_mode))
        return Failed(FileRead::Outcome::Damaged, S_ISDIR(st.st_mode) ? "a directory" : "not a regular file");
    FileRead r;
    r.outcome = FileRead::Outcome::Read;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            const int err = errno;
            if (err == EINTR) continue;
            return Failed(IsDamage(err) ? FileRead::Outcome::Damaged : FileRead::Outcome::Unreadable,
                          SystemErrorText(err));
        }
        if (n == 0) break;
        r.text.append(buf, static_cast<std::size_t>(n));
    }
    return r;
}

std::string TemporaryNamePrefix(const fs::path& file) {
    return file.filename().string() + ".new-";
}

bool ReplaceFileDurably(const fs::path& file, std::string_view text, std::string& why) {
    // A name of this process and this call: two writers never write into one temporary file, so
    // neither can rename the other's half-written text into place.
    static unsigned long calls = 0;
    const fs::path folder = file.parent_path();
    fs::path next;
    int raw = -1;
    for (int tries = 0; raw < 0 && tries < 1000; ++tries) {
        next =
            folder / (TemporaryNamePrefix(file) + std::to_string(::getpid()) + "-" + std::to_string(++calls));
        raw = ::open(next.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (raw < 0 && errno != EEXIST) break; // EEXIST: left by a killed process of the same id
    }
    FileDescriptor fd(raw);
    const auto fail = [&](const char* step, int err, bool created) {
        if (created) ::unlink(next.c_str());
        why = std::string(step) + ": " + SystemErrorText(err);
        return false;
    };
    if (fd.get() < 0) return fail("create", errno, false);
    if (!WriteAll(fd.get(), text)) return fail("write", errno, true);
    if (::fsync(fd.get()) != 0) return fail("fsync", errno, true);
    if (fd.Close() != 0) return fail("close", errno, true);
    if (::rename(next.c_str(), file.c_str()) != 0) return fail("rename", errno, true);

    // The rename itself is durable only once the folder's entry is on disk.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return fail("open folder", errno, false);
    if (::fsync(dir.get()) != 0 && errno != EINVAL) return fail("fsync folder", errno, false);
    return true;
}

int RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

FolderLock::Result FolderLock::Acquire(const fs::path& folder) {
    Result r;
    std::error_code ec;
    fs::create_directories(folder, ec);
#ifdef __EMSCRIPTEN__
    // A browser tab is the only process there is, and its files are its own copy of the page's
    // storage: nothing to lock, and no lock file to keep in that storage.
    r.lock = std::make_unique<FolderLock>();
    return r;
#endif
    const fs::path file = folder / "moonbrook.lock";
    FileDescriptor fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        r.why = "cannot open " + file.string() + " (" + SystemErrorText(errno) + ")";
        return r;
    }
    // flock, not fcntl locks: those belong to the process, so closing any other descriptor of the
    // file would drop them, and a second lock from the same process would be granted.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK) {
            r.why = "cannot lock " + file.string() + " (" + SystemErrorText(err) + ")";
            return r;
        }
        char owner[32] = {};
        const ssize_t n = ::pread(fd.get(), owner, sizeof owner - 1, 0);
        std::string pid(owner, n > 0 ? static_cast<std::size_t>(n) : 0);
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' '))
            pid.pop_back();
        r.busy = true;
        r.why = "another copy of the game" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                " is using the data folder " + folder.string();
        return r;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Only a hint for the message above: the lock holds whether or not the id is written.
    if (::ftruncate(fd.get(), 0) == 0) (void)!::pwrite(fd.get(), pid.data(), pid.size(), 0);
    r.lock = std::make_unique<PosixFolderLock>(fd.Release());
    return r;
}

} // namespace mb

// Starting a program of the build as a child process (no shell), with its standard output and
// error each on a pipe, and collecting what it wrote once it has ended.
#pragma once

#include <string>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mb::test {

struct Child {
    pid_t pid = -1; // -1 when it could not be started
    int out = -1, err = -1;
    std::string stdoutText, stderrText;
    int status = 0; // as waitpid gives it
};

inline Child Spawn(const std::vector<std::string>& argv) {
    Child c;
    int o[2], e[2];
    if (::pipe2(o, O_CLOEXEC) != 0) return c;
    if (::pipe2(e, O_CLOEXEC) != 0) {
        ::close(o[0]);
        ::close(o[1]);
        return c;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, o[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, e[1], STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (::posix_spawn(&c.pid, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(o[1]);
    ::close(e[1]);
    c.out = o[0];
    c.err = e[0];
    return c;
}

// Reads everything the child writes until both pipes close, then reaps it. A child silent for a
// minute is given up on (and then fails whatever the caller checks).
inline void Collect(Child& c) {
    pollfd fds[2] = {{c.out, POLLIN, 0}, {c.err, POLLIN, 0}};
    std::string* into[2] = {&c.stdoutText, &c.stderrText};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, 60000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    if (c.pid > 0)
        while (::waitpid(c.pid, &c.status, 0) < 0 && errno == EINTR) {
        }
}

inline Child RunToEnd(const std::vector<std::string>& argv) {
    Child c = Spawn(argv);
    Collect(c);
    return c;
}

} // namespace mb::test

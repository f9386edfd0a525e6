/*
 * Starts a program with an adjusted environment, collects its stdout and stderr through two pipes,
 * and returns them with its exit status. The rest gives tests a temporary directory that removes
 * itself and reads or writes whole files. Tests typically write a state file, name it in the
 * environment passed to the program, and then compare the collected text.
 */
#include "process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {

Result run(const std::string& program, const std::vector<std::string>& args,
           const std::map<std::string, std::string>& env) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; e++) {
        std::string entry(*e);
        size_t eq = entry.find('=');
        // The split is at the first equals sign, so A=b=c gives the name A and the value b=c.
        if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [key, value] : env) {
        // An empty value means the variable is removed, not set to nothing.
        if (value.empty())
            merged.erase(key);
        else
            merged[key] = value;
    }
    std::vector<std::string> env_text;
    for (const auto& [key, value] : merged) env_text.push_back(key + "=" + value);
    std::vector<char*> envp, argv;
    // The pointers lead into env_text, so it must be complete by now: adding a string later could
    // move the others.
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string prog = program;
    argv.push_back(prog.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid;
    int rc = posix_spawn(&pid, prog.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its copies of the write ends, or the reads below would never see the
    // end of the output.
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        close(out[0]);
        close(err[0]);
        throw std::runtime_error("cannot start " + program + ": " + strerror(rc));
    }

    Result result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_fds = 2;
    // Both pipes are read in turn as data arrives. Emptying one first could hang, with the child
    // blocked on the other, full pipe.
    while (open_fds > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; i++) {
            // A pipe closed without remaining data may report only POLLHUP; the read then returns
            // 0 and the entry is retired with -1, which poll ignores.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                open_fds--;
            }
        }
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A child killed by a signal has no exit code and is reported as -1.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return result;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vuxa-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Taking an error code keeps remove_all from throwing file system errors out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so a program started next finds
    // the text already written out.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testing_support

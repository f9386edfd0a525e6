/*
 * Starts programs with both outputs piped back, collects what they print under a deadline, and
 * reads facts about processes from /proc. A run goes through spawn, then collect until both pipes
 * are closed, then a wait for the child itself. When the deadline passes, the processes that hold
 * the pipes are described while they still live, and only then killed and reaped. Descriptors pass
 * from spawn to collect in a Spawned, where -1 marks one that is already closed.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {

namespace {

// No single run in these tests takes more than a minute, even under the
// sanitizer; one that does is stuck, and must fail its test rather than
// hold the whole suite until the CI's limit.
constexpr int RUN_DEADLINE_MS = 180000;

// Whoever receives this owns both read ends and must also reap pid. collect sets a descriptor to
// -1 once it has closed it.
struct Spawned {
    pid_t pid = -1;
    int out = -1, err = -1;
};

// Starts program in a process group of its own and returns its pid and the read ends of its
// outputs. The path is used as given, with no search through PATH. Throws when the pipes or the
// process cannot be made.
Spawned spawn(const std::string& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env) {
    // A map keeps one entry per name, so a value from env replaces the inherited one instead of
    // standing beside it.
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; e++) {
        std::string entry(*e);
        size_t eq = entry.find('=');
        if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [key, value] : env) {
        if (value.empty())
            merged.erase(key);
        else
            merged[key] = value;
    }
    std::vector<std::string> env_text;
    for (const auto& [key, value] : merged) env_text.push_back(key + "=" + value);
    // The pointers are taken only once env_text is complete: a vector that grows moves its
    // strings, and the earlier pointers would dangle. The same holds for copies below.
    std::vector<char*> envp, argv;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string prog = program;
    argv.push_back(prog.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    // O_CLOEXEC keeps the pipes' original descriptors out of the child. The copies that dup2 makes
    // at 1 and 2 do not inherit the flag, so the child keeps just those.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // A group of its own, so that a stuck run ends with everything it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own pid the group's number, which is why kill(-pid) reaches the
    // whole group later.
    posix_spawnattr_setpgroup(&attributes, 0);
    Spawned child;
    // posix_spawn returns the error number itself, so rc and not errno goes to strerror.
    int rc = posix_spawn(&child.pid, prog.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or it would count as a writer itself and collect
    // would never see the end of the output.
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        close(out[0]);
        close(err[0]);
        throw std::runtime_error("cannot start " + program + ": " + strerror(rc));
    }
    child.out = out[0];
    child.err = err[0];
    return child;
}

// Reads both pipes until every writer has closed them or the deadline
// passes. Returns whether they were closed.
bool collect(Spawned& child, Result& result, int deadline_ms) {
    // The end time is fixed once, so output that keeps trickling in cannot extend the deadline.
    // The steady clock is not moved by changes of the system time.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
    pollfd fds[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_fds = (child.out >= 0) + (child.err >= 0);
    while (open_fds > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        until - std::chrono::steady_clock::now())
                        .count();
        // At the deadline the descriptors still open go back to the caller, with -1 for one
        // already closed. The output read so far stays in result, and a second collect can carry
        // on from there.
        if (left <= 0) {
            child.out = fds[0].fd;
            child.err = fds[1].fd;
            return false;
        }
        int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        for (int i = 0; i < 2; i++) {
            // poll skips negative descriptors, so a finished pipe stays in the array. POLLHUP
            // counts too: a pipe closed with nothing left to read may report it without POLLIN,
            // and only the read of 0 bytes below ends that pipe.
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
    for (pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    child.out = child.err = -1;
    return true;
}

// Every process that still holds one of the run's pipes open: those keep
// the run from ending, whether or not they are its descendants.
std::vector<pid_t> holders(const Spawned& child) {
    // Both ends of a pipe share one inode, so the read end held here gives the text, such as
    // pipe:[12345], that a writer's link under /proc/PID/fd shows.
    std::vector<std::string> pipes;
    for (int fd : {child.out, child.err}) {
        struct stat st = {};
        if (fd >= 0 && fstat(fd, &st) == 0)
            pipes.push_back("pipe:[" + std::to_string(st.st_ino) + "]");
    }
    std::vector<pid_t> found;
    // A process may end during the search, or its fd folder may be closed to this user. With an
    // error code, opening such a folder gives an empty range instead of an exception.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t pid = std::stoi(name);
        // This process holds the read ends and would otherwise find itself, then be killed by run.
        if (pid == getpid()) continue;
        for (const auto& fd : std::filesystem::directory_iterator(entry.path() / "fd", ignored)) {
            std::string target = std::filesystem::read_symlink(fd.path(), ignored).string();
            if (std::find(pipes.begin(), pipes.end(), target) != pipes.end()) {
                found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

std::string parent_of(const std::string& proc) {
    // The field after the state, which follows the name in parentheses.
    std::string stat = read_file(proc + "/stat");
    // The last ") " is sought because the name may hold one too: "42 (a) b) S 7" leaves "S 7", so
    // the parent is 7.
    size_t after = stat.rfind(") ");
    if (after == std::string::npos) return "?";
    std::istringstream fields(stat.substr(after + 2));
    std::string state, parent;
    fields >> state >> parent;
    return parent;
}

// What each holder is doing: its command line, where the kernel has it
// waiting, and its threads' stacks when gdb is there to read them.
std::string describe(pid_t pid) {
    std::string proc = "/proc/" + std::to_string(pid);
    std::string command = read_file(proc + "/cmdline");
    // The kernel separates the arguments with NUL bytes, which would cut the report short when it
    // is printed as a C string.
    std::replace(command.begin(), command.end(), '\0', ' ');
    std::string text = "  pid " + std::to_string(pid) + " (parent " + parent_of(proc) +
                       ", waiting in " + read_file(proc + "/wchan") + "): " + command + "\n";
    if (access("/usr/bin/gdb", X_OK) != 0) return text;
    Spawned gdb =
        spawn("/usr/bin/gdb",
              {"-p", std::to_string(pid), "-batch", "-nx", "-ex", "thread apply all bt 12"}, {});
    Result stacks;
    // gdb may get stuck as well; without the kill, the wait below might never return.
    if (!collect(gdb, stacks, 60000)) kill(-gdb.pid, SIGKILL);
    waitpid(gdb.pid, nullptr, 0);
    std::istringstream lines(stacks.out);
    // rfind from position 0 tests for a prefix. Only the thread headings and the numbered frames
    // are kept.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Thread ", 0) == 0 || line.rfind('#', 0) == 0) text += "    " + line + "\n";
    return text;
}

}  // namespace

// Returns the output and the exit status, or throws when the program cannot be started. A run that
// passes the deadline does not throw: it returns with status -1 and a note at the end of err.
Result run(const std::string& program, const std::vector<std::string>& args,
           const std::map<std::string, std::string>& env) {
    auto started = std::chrono::steady_clock::now();
    Spawned child = spawn(program, args, env);
    // Readable once the child has ended, so its end is awaited with the
    // same deadline as its output.
    int ending = static_cast<int>(syscall(SYS_pidfd_open, child.pid, 0));
    Result result;
    bool ended = collect(child, result, RUN_DEADLINE_MS);
    // A child can close its outputs and still be running, so its end is awaited separately, within
    // what is left of the same deadline. The loop repeats only after a signal has interrupted
    // poll.
    while (ended && ending >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::milliseconds(RUN_DEADLINE_MS) -
            (std::chrono::steady_clock::now() - started));
        pollfd end{ending, POLLIN, 0};
        // A negative timeout would make poll wait without limit, so a deadline already spent
        // counts as not ready.
        int ready = left.count() > 0 ? poll(&end, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        ended = ready > 0;
        break;
    }
    if (ending >= 0) close(ending);
    int wstatus = 0;
    if (ended) waitpid(child.pid, &wstatus, 0);
    if (!ended) {
        std::string said =
            program + " did not end within " + std::to_string(RUN_DEADLINE_MS / 1000) + " s";
        std::string report = "test: " + said + "; what kept it open:\n";
        // The child itself may have ended while something it started keeps a pipe open. It can be
        // reaped only once, so the outcome is kept for the wait further down.
        bool reaped = waitpid(child.pid, &wstatus, WNOHANG) == child.pid;
        std::vector<pid_t> stuck = holders(child);
        // A child that has closed its outputs but still runs holds no pipe, so holders misses it;
        // it is put first in the report.
        if (!reaped && std::find(stuck.begin(), stuck.end(), child.pid) == stuck.end())
            stuck.insert(stuck.begin(), child.pid);
        // This has to come before the kills, which would take the stacks and wait states with
        // them.
        for (pid_t pid : stuck) report += describe(pid);
        fputs(report.c_str(), stderr);
        kill(-child.pid, SIGKILL);
        // A holder may have moved to another process group, out of reach of the group's kill.
        for (pid_t pid : stuck) kill(pid, SIGKILL);
        // With the writers killed, this takes what was still in the pipes and sees them close. The
        // short limit covers a holder that was not found.
        if (!collect(child, result, 10000)) {
            if (child.out >= 0) close(child.out);
            if (child.err >= 0) close(child.err);
        }
        if (!reaped) waitpid(child.pid, &wstatus, 0);
        result.err += "\ntest: " + said + "\n";
        return result;  // a run that had to be ended has no status of its own
    }
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return result;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vuxa-test-XXXXXX").string();
    // mkdtemp replaces the Xs in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // An exception must not leave a destructor, so a failed removal is ignored.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// The fields of /proc/PID/stat after the command name (which may hold
// spaces), the state first; and the name itself.
std::vector<std::string> stat_fields(const std::string& pid, std::string* name = nullptr) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    // From the first opening to the last closing parenthesis, so "42 (my app) S 7" gives the name
    // "my app" and the fields "S" and "7". A process that has gone leaves an empty line and no
    // fields.
    size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    if (name) *name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

}  // namespace

// Finds direct children only, by comparing the parent field with this process's pid. The kernel
// cuts command names to 15 characters, so a longer name finds nothing.
std::vector<int> children_named(const std::string& name, const std::string& argument) {
    std::vector<int> found;
    const std::string me = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string pid = entry.path().filename();
        if (pid.empty() || !isdigit(static_cast<unsigned char>(pid[0]))) continue;
        std::string command;
        std::vector<std::string> fields = stat_fields(pid, &command);
        if (fields.size() < 2 || fields[1] != me || command != name) continue;
        if (!argument.empty()) {
            std::string line = read_file("/proc/" + pid + "/cmdline");
            std::vector<std::string> words;
            // Splits at the NUL bytes and compares whole words: "vuxactl\0watch\0" gives "vuxactl"
            // and "watch", and an argument "wat" would match neither.
            for (size_t at = 0, end; at < line.size(); at = end + 1) {
                end = line.find('\0', at);
                if (end == std::string::npos) end = line.size();
                words.push_back(line.substr(at, end - at));
            }
            if (std::find(words.begin(), words.end(), argument) == words.end()) continue;
        }
        found.push_back(std::stoi(pid));
    }
    return found;
}

ProcessUse process_use(int pid) {
    std::string at = pid ? std::to_string(pid) : "self";
    ProcessUse use;
    // utime and stime are the 14th and 15th fields, rss the 24th.
    std::vector<std::string> fields = stat_fields(at);
    // The list starts at the third field, so field n is at n - 3: 14 and 15 are at 11 and 12, and
    // 24 is at 21. A process that has gone keeps its zeros.
    if (fields.size() > 21) {
        // Both times are in clock ticks: at 100 ticks a second, 150 and 50 make 2 seconds.
        use.cpu = (std::stod(fields[11]) + std::stod(fields[12])) / double(sysconf(_SC_CLK_TCK));
        use.resident_mb = std::stod(fields[21]) * double(sysconf(_SC_PAGESIZE)) / 1e6;
    }
    std::ifstream status("/proc/" + at + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            use.wakeups = std::stod(line.substr(line.find(':') + 1));
    std::ifstream rollup("/proc/" + at + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        // The kernel gives these sizes in units of 1024 bytes, so 2000 becomes 2.048 MB. strtod
        // skips the blanks before the number and stops at the unit.
        double mb = line.find(':') == std::string::npos
                        ? 0
                        : std::strtod(line.c_str() + line.find(':') + 1, nullptr) * 1024 / 1e6;
        if (line.rfind("Pss:", 0) == 0) use.proportional_mb = mb;
        // Private memory comes on two lines, clean and dirty, which are added up.
        if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)
            use.private_mb += mb;
    }
    std::error_code none;
    for (auto it = std::filesystem::directory_iterator("/proc/" + at + "/fd", none);
         it != std::filesystem::directory_iterator(); it.increment(none))
        ++use.descriptors;
    return use;
}

// A file that cannot be opened gives an empty text, which parent_of turns into "?". The content is
// streamed because files under /proc report a size of 0.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testing_support

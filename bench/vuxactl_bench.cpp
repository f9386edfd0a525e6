// How much one `vuxactl --json` costs next to a bare process start, on the
// default simulated camera. Prints figures; asserts nothing.
//
//   vuxactl_bench VUXACTL [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Times child processes from spawn to reaped exit, alternating the tool with /bin/true, and
// compares the two medians. The children inherit this process's environment, so main's setenv
// calls decide which camera file they use and whether they write a trace. A child that cannot
// start or exits non-zero ends the whole benchmark.
extern char** environ;

namespace {

double run_once(const char* program, char* const argv[]) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
        perror(program);
        exit(1);
    }
    int status;
    waitpid(pid, &status, 0);
    // The clock stops only after waitpid, so the figure covers loading, running and exiting;
    // setting up the file actions stays outside it.
    auto elapsed = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s failed\n", program);
        exit(1);
    }
    return std::chrono::duration<double, std::micro>(elapsed).count();
}

// Sorts its own copy and takes the upper middle: 300 runs give index 150, the 151st smallest. The
// vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: vuxactl_bench VUXACTL [RUNS]\n");
        return 2;
    }
    const char* vuxactl = argv[1];
    int runs = argc > 2 ? atoi(argv[2]) : 300;

    char dir_template[] = "/tmp/vuxa-bench-XXXXXX";
    // mkdtemp writes the chosen name into its argument, hence the writable array.
    std::string dir = mkdtemp(dir_template);
    std::string state = dir + "/camera.json", trace = dir + "/trace.txt";
    setenv("VUXA_SIMULATOR", state.c_str(), 1);
    // An inherited trace setting would add trace writing to the timed runs.
    unsetenv("VUXA_SIMULATOR_TRACE");

    char* tool_argv[] = {const_cast<char*>(vuxactl), const_cast<char*>("--json"), nullptr};
    char* true_argv[] = {const_cast<char*>("/bin/true"), nullptr};
    run_once(vuxactl, tool_argv);  // creates the default camera
    std::vector<double> tool, bare;
    for (int i = 0; i < runs; i++) {  // interleaved, so both see the same machine
        tool.push_back(run_once(vuxactl, tool_argv));
        bare.push_back(run_once("/bin/true", true_argv));
    }

    setenv("VUXA_SIMULATOR_TRACE", trace.c_str(), 1);
    run_once(vuxactl, tool_argv);
    // One more untimed run writes the trace; its newlines are counted as requests.
    std::ifstream in(trace);
    int requests = static_cast<int>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
    std::filesystem::remove_all(dir);

    double t = median(tool), b = median(bare);
    printf("runs:                      %d\n", runs);
    printf("vuxactl --json, median:    %.0f us\n", t);
    printf("/bin/true, median:         %.0f us\n", b);
    printf("ratio:                     %.2f\n", t / b);
    printf("requests per listing:      %d\n", requests);
    return 0;
}

// Run inside the emulated kernel camera: the median time of `vuxactl --json`
// through V4L2 against `v4l2-ctl --list-ctrls` on the same node, and their
// ratio; or, with --cameras N, of `vuxactl cameras --json` (on the backend
// the environment picks) against a bare process start. The emulation's
// round trips dominate; this reports, it does not judge.
// Usage: kernel_bench [--cameras N] VUXACTL [RUNS]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static double runOnce(char* const argv[]) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "kernel_bench: %s failed\n", argv[0]);
        exit(1);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv) {
    const char* cameras = nullptr;
    if (argc > 2 && strcmp(argv[1], "--cameras") == 0) {
        cameras = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        fprintf(stderr, "usage: kernel_bench [--cameras N] VUXACTL [RUNS]\n");
        return 2;
    }
    int runs = argc > 2 ? atoi(argv[2]) : 50;
    if (cameras) {
        char list[] = "cameras", json[] = "--json", truth[] = "/bin/true";
        char* ours[] = {argv[1], list, json, nullptr};
        char* bare[] = {truth, nullptr};
        std::vector<double> a, b;
        for (int i = 0; i < runs; i++) {
            a.push_back(runOnce(ours));
            b.push_back(runOnce(bare));
        }
        double ma = median(a), mb = median(b);
        printf("cameras --json, %2s cameras: median %6.2f ms, %5.1f x /bin/true (%.2f ms)\n",
               cameras, ma, ma / mb, mb);
        return 0;
    }
    char json[] = "--json", v4l2ctl[] = "v4l2-ctl", dev[] = "-d", node[] = "/dev/video0",
         list[] = "--list-ctrls";
    char* ours[] = {argv[1], json, nullptr};
    char* theirs[] = {v4l2ctl, dev, node, list, nullptr};
    std::vector<double> a, b;
    for (int i = 0; i < runs; i++) {  // interleaved, so drift hits both alike
        a.push_back(runOnce(ours));
        b.push_back(runOnce(theirs));
    }
    double ma = median(a), mb = median(b);
    printf("runs: %d each, on one emulated camera\n", runs);
    printf("vuxactl --json (V4L2):   median %.2f ms\n", ma);
    printf("v4l2-ctl --list-ctrls:   median %.2f ms\n", mb);
    printf("ratio vuxactl / v4l2-ctl: %.2f\n", ma / mb);
    return 0;
}

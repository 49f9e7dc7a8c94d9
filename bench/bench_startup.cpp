// Process start to the first drawn frame of the loading screen, headless at 640 × 960: the game
// executable is started with --frames 1 (launch, one frame of game time drawn, tear-down, exit)
// and waited for. The figure is wall time for the whole process, so it bounds the start-up.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The executable sits next to this benchmark in the build's bin folder.
std::string gameExecutable() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string path(self, static_cast<std::size_t>(n));
    const std::size_t slash = path.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/splashmoor";
}

void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    const std::string exe = gameExecutable();
    if (::access(exe.c_str(), X_OK) != 0) {
        state.SkipWithError("build/bin/splashmoor is missing");
        return;
    }
    const std::string writable = "/tmp/splashmoor-bench-startup";
    std::vector<std::string> args = {exe,       "--headless", "--seed", "1",          "--frame",
                                     "640x960", "--frames",   "1",      "--writable", writable};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not exit cleanly");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

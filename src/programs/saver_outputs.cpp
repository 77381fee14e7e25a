// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The processes that cover the outputs, and the watch that keeps them one
// an output. This process opens no window: it asks how many outputs there
// are, starts a flyby-saver for each (posix_spawn of /proc/self/exe, the
// output's index and this process's id in its arguments), and ends them all
// together when any of them ends or a signal comes to this one. When an
// output comes or goes, all are started again for the outputs there are
// then, each with a new flight. Linux only (/proc/self/exe).

#include "programs/saver_outputs.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "displays/displays.hpp"
#include "system/quoting.hpp"
#include "system/signals.hpp"

extern char** environ;

namespace flyby::saver {

namespace {

constexpr int exitUnavailable = 69;  // EX_UNAVAILABLE
// How long a look at the outputs waits: a signal to this process reaches
// the windows within it.
constexpr int watchSliceMs = 100;
// A window's process ends within 300 ms of SIGTERM whatever its display
// server does; one that has not after this long is killed, so that this
// process too ends within half a second of its signal.
constexpr auto stopGrace = std::chrono::milliseconds{400};
constexpr auto stopLook = std::chrono::milliseconds{10};

int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : 1;
}

// The processes of the windows, one an output.
class OutputProcesses {
public:
    OutputProcesses(const Options& options, const WindowOutputs& outputs) : options_(options), outputs_(outputs) {}
    ~OutputProcesses() { stopAll(); }
    OutputProcesses(const OutputProcesses&) = delete;
    OutputProcesses& operator=(const OutputProcesses&) = delete;

    // Starts one for each of `count` outputs; false, with the reason on
    // standard error, when one cannot be started.
    bool start(int count)
    {
        for (int index = 0; index < count; ++index) {
            const std::optional<pid_t> pid = spawn(index, outputs_.place(index));
            if (!pid)
                return false;
            pids_.push_back(*pid);
        }
        return true;
    }

    // The status of a process that has ended, taken from the list; nullopt
    // while all run.
    std::optional<int> ended()
    {
        for (auto it = pids_.begin(); it != pids_.end(); ++it) {
            int waitStatus = 0;
            if (waitpid(*it, &waitStatus, WNOHANG) == *it) {
                pids_.erase(it);
                return statusOf(waitStatus);
            }
        }
        return std::nullopt;
    }

    // Sends each SIGTERM, and waits for them all (killing the ones that
    // outstay the grace).
    void stopAll()
    {
        for (const pid_t pid : pids_)
            kill(pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + stopGrace;
        while (!pids_.empty() && std::chrono::steady_clock::now() < deadline) {
            while (ended()) {
            }
            if (!pids_.empty())
                std::this_thread::sleep_for(stopLook);
        }
        for (const pid_t pid : pids_) {
            kill(pid, SIGKILL);
            int waitStatus = 0;
            waitpid(pid, &waitStatus, 0);
        }
        pids_.clear();
    }

private:
    // This environment, with `set` (NAME=value each) in place of what it
    // holds of those names.
    static std::vector<std::string> environmentFor(const std::vector<std::string>& set)
    {
        const auto replaced = [&set](std::string_view variable) {
            for (const std::string& given : set)
                if (variable.substr(0, variable.find('=') + 1) == given.substr(0, given.find('=') + 1))
                    return true;
            return false;
        };
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (!replaced(*variable))
                variables.emplace_back(*variable);
        variables.insert(variables.end(), set.begin(), set.end());
        return variables;
    }

    static std::vector<char*> pointersTo(std::vector<std::string>& words)
    {
        std::vector<char*> pointers;
        for (std::string& word : words)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    std::optional<pid_t> spawn(int output, const WindowOutputs::Place& place)
    {
        std::vector<std::string> words = outputArguments(options_, place.displayIndex, static_cast<long>(getpid()));
        words.insert(words.begin(), "flyby-saver");
        std::vector<char*> argv = pointersTo(words);
        std::vector<std::string> variables = environmentFor(place.variables);
        std::vector<char*> envp = pointersTo(variables);
        // The window's process starts with no signal blocked, whatever this
        // one has blocked now.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        pid_t pid = 0;
        const int error = posix_spawn(&pid, "/proc/self/exe", nullptr, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        if (error != 0) {
            std::fprintf(stderr, "flyby-saver: cannot start the window of output %d: %s\n", output,
                         std::strerror(error));
            return std::nullopt;
        }
        return pid;
    }

    const Options& options_;
    const WindowOutputs& outputs_;
    std::vector<pid_t> pids_;
};

}  // namespace

int runOnOutputs(const Options& options)
{
    std::unique_ptr<WindowOutputs> outputs;
    try {
        outputs = watchWindowOutputs("flyby-saver");
    } catch (const DisplayUnavailable& e) {
        std::fprintf(stderr, "flyby-saver: no window can be drawn into: %s\n", printable(e.what()).c_str());
        return exitUnavailable;
    }
    OutputProcesses processes(options, *outputs);
    bool changed = false;
    int count = outputs->wait(0, changed);
    if (!processes.start(count))
        return exitUnavailable;
    while (!signals::pending()) {
        if (const std::optional<int> status = processes.ended())
            return *status;  // the others end as `processes` goes
        const int now = outputs->wait(watchSliceMs, changed);
        if (now != count || changed) {
            processes.stopAll();
            count = now;
            if (!processes.start(count))
                return exitUnavailable;
        }
    }
    return signals::terminationStatus();  // SIGINT alone: 0
}

}  // namespace flyby::saver

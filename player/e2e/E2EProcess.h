#pragma once
// A program an end-to-end test starts: whether it still runs, its exit status once it has ended,
// and SIGKILL for whatever still runs when the test is done.

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/ui/testing/XScreen.h"
#include "tests/TestSupport.h"

struct TProcess {
    pid_t Pid = -1;
    int Status = -1; // as waitpid gave it, once the program has ended

    // Runs Args[0] with the arguments, in exactly the environment given, its standard error into
    // the file StderrPath. False when it could not be started.
    bool Spawn(std::vector<std::string> Args, std::vector<std::string> Environment,
               const std::string& StderrPath) {
        std::vector<char*> argv, envp;
        for (std::string& a : Args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : Environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, StderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int spawned = posix_spawn(&Pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            Pid = -1;
        return spawned == 0;
    }

    bool Running() {
        if (Pid <= 0 || Status != -1)
            return false;
        int status = 0;
        const pid_t done = ::waitpid(Pid, &status, WNOHANG);
        if (done == Pid)
            Status = status;
        return done == 0;
    }
    bool WaitExit(std::chrono::milliseconds Timeout) {
        return TXScreen::WaitFor([&] { return !Running(); }, Timeout);
    }
    void Kill() {
        if (Running()) {
            ::kill(Pid, SIGKILL);
            WaitExit(KPatience);
        }
    }
    ~TProcess() { Kill(); }
};

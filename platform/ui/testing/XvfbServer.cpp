/*
 * Runs Xvfb as a child process and learns its display number through a pipe. Separately, it offers
 * a loopback listener that accepts X connections and never replies. Xvfb writes the number it
 * chose, followed by a newline, to the fd given with -displayfd, and the constructor then sets
 * DISPLAY for this process. TSilentXServer keeps every accepted socket open until the object is
 * destroyed.
 */
#include "platform/ui/testing/XvfbServer.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

TXvfbServer::TXvfbServer(int Width, int Height, const std::vector<std::string>& Extra) {
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
    const std::string displayFd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", displayFd, "-screen", "0",
                                     screen, "-nolisten",  "tcp",     "-noreset"};
    args.insert(args.end(), Extra.begin(), Extra.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child drops the read end but keeps the write end, whose number it is given on the
    // command line. Its stderr goes to /dev/null.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&FPid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        FPid = -1;
        ::close(fds[0]);
        return;
    }
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c;
    // Generous: a machine busy with builds starts the server slowly.
    while (::poll(&ready, 1, 60000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty())
        return;
    FDisplay = ":" + number;
    ::setenv("DISPLAY", FDisplay.c_str(), 1);
}

TXvfbServer::~TXvfbServer() {
    if (FPid <= 0)
        return;
    ::kill(FPid, SIGTERM);
    int status = 0;
    ::waitpid(FPid, &status, 0);
}

TSilentXServer::TSilentXServer() {
    // X servers listen on port 6000 plus their display number.
    for (int number = 400; number < 1000 && FListener < 0; ++number) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(6000 + number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd, 16) == 0) {
            FListener = fd;
            FDisplay = "127.0.0.1:" + std::to_string(number);
        } else {
            ::close(fd);
        }
    }
}

TSilentXServer::~TSilentXServer() {
    for (const int fd : FClients)
        ::close(fd);
    if (FListener >= 0)
        ::close(FListener);
}

bool TSilentXServer::WaitForClient(int TimeoutMilliseconds) {
    pollfd waiting{FListener, POLLIN, 0};
    // A negative listener returns false before poll is called. A timeout or a poll error also
    // gives false.
    if (FListener < 0 || ::poll(&waiting, 1, TimeoutMilliseconds) != 1)
        return false;
    const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return false;
    // The socket is kept but never read or written, so the client stays connected while its
    // handshake goes unanswered.
    FClients.push_back(client);
    return true;
}

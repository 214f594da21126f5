#pragma once
// A private X server for the tests that need a display: Xvfb started on a display number it
// picks itself (-displayfd, so parallel tests never race for one), with no network listeners,
// and DISPLAY pointed at it for this process and its children. The server ends with the object.

#include <string>
#include <sys/types.h>
#include <vector>

class TXvfbServer {
  public:
    // Width x Height at 24 bits; Extra goes to Xvfb as it is (e.g. {"-extension", "GLX"} for a
    // server without OpenGL). Started() is false when Xvfb could not be run.
    TXvfbServer(int Width = 1024, int Height = 768, const std::vector<std::string>& Extra = {});
    ~TXvfbServer();
    TXvfbServer(const TXvfbServer&) = delete;
    TXvfbServer& operator=(const TXvfbServer&) = delete;

    bool Started() const { return !FDisplay.empty(); }
    const std::string& Display() const { return FDisplay; }
    // The server's process, for a test that stops it (SIGSTOP) as a frozen server; continue it
    // (SIGCONT) before the object ends.
    pid_t Pid() const { return FPid; }

  private:
    pid_t FPid = -1;
    std::string FDisplay;
};

// A display that takes connections and never says a word, as an X server behind a forwarding
// whose far end is gone does: a TCP listener on the loopback at a display number of its own.
class TSilentXServer {
  public:
    TSilentXServer();
    ~TSilentXServer();
    TSilentXServer(const TSilentXServer&) = delete;
    TSilentXServer& operator=(const TSilentXServer&) = delete;

    bool Started() const { return FListener >= 0; }
    // "127.0.0.1:N", for DISPLAY.
    const std::string& Display() const { return FDisplay; }
    // Waits up to Timeout for a client to connect and keeps the connection open, unanswered.
    bool WaitForClient(int TimeoutMilliseconds);

  private:
    int FListener = -1;
    std::vector<int> FClients;
    std::string FDisplay;
};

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

  private:
    pid_t FPid = -1;
    std::string FDisplay;
};

#pragma once
// The private run folder where published windows keep their sockets: "reelrunner" inside
// $XDG_RUNTIME_DIR, else /tmp/reelrunner-<uid>. It is a real folder (not a link) owned by this
// user with mode 0700, so only this user's processes can reach or plant anything there.

#include <string>

// The folder without a trailing "/"; created on first call. Empty when no usable folder exists
// (RunFolderError then tells why). Thread-safe.
const std::string& RunFolder();
const std::string& RunFolderError();

// The socket path of a published window: the run folder, "/" and the handle in decimal.
std::string WindowSocketPath(unsigned Handle);

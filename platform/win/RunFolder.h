#pragma once
// The private run folder where published windows keep their sockets: "reelrunner" inside
// $XDG_RUNTIME_DIR, else reelrunner-<uid> in $TMPDIR (or /tmp). It is a real folder (not a link)
// owned by this user with mode 0700, so only this user's processes can reach or plant anything
// there. When that name is taken by something else (another user may make it first), a fresh
// folder with an unforeseeable name beside it serves instead; the programs this process starts
// from then on learn it through their environment, so a renderer still reaches its player. A
// fresh folder is removed, once empty, when the last process using it ends; one whose processes
// were all killed is removed by a later start (SweepAbandonedRunFolders).

#include <string>

// The folder without a trailing "/"; created on first call. Empty when no usable folder exists
// (RunFolderError then tells why). Thread-safe.
const std::string& RunFolder();
const std::string& RunFolderError();

// The socket path of a published window: the run folder, "/" and the handle in decimal.
std::string WindowSocketPath(unsigned Handle);

// Removes the socket of the published window Handle when one is there and nobody holds it bound:
// for a window whose process is known to have ended (it was reaped), which may have been killed
// before it could remove it.
void RemoveLeftWindowSocket(unsigned Handle);

// The sockets of windows that programs this process started published, which a process that must
// end at once removes once it has ended those programs (RemoveLeftStartedSockets): a program
// killed on the way out cannot remove its own. Add a window as soon as its program reports it;
// forget it once its socket has been seen to. Thread-safe.
void AddStartedWindowSocket(unsigned Handle);
void ForgetStartedWindowSocket(unsigned Handle);
// Removes each of those sockets in Folder (the run folder, taken before the way out began: the
// exit handlers may have gone past it) that nobody holds bound any longer, as
// RemoveLeftWindowSocket does. Passes over them all when another thread holds the list, which it
// may be stuck with.
void RemoveLeftStartedSockets(const std::string& Folder);

// Removes the sockets in Folder that this process holds bound, for a process that must end at
// once without closing its windows. Asks only this process's own descriptors what they are bound
// to, so it is safe to call while another thread is stuck anywhere, and no name another process
// binds can make it take a socket that is not this process's.
void RemoveSocketsBoundHere(const std::string& Folder);

// Removes the sockets that processes killed before they could remove them left in the run folder:
// those of this user that no process holds bound any longer. A socket made in the last few
// seconds is left alone, so a window being published meanwhile is never touched. Returns how
// many went.
int SweepStaleSockets();

// Removes the fresh folders (see above) of this user in $TMPDIR (or /tmp) that no living process
// uses any longer, with the sockets their killed processes left in them. A folder made in the last
// few seconds, this process's own and anything that is not a real folder of this user's stay.
// Returns how many went.
int SweepAbandonedRunFolders();

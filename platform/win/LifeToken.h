#pragma once
// TLifeToken: what an object holds for its whole life so that work it hands to a loop or to a
// thread, which may run after the object is gone, can tell whether it still is. The work takes a
// watch (Watch()) instead of trusting its captured `this`, and does nothing once Alive() is false:
// from the token's End(), for a destructor that may still serve messages, or from the token's
// destruction with its object.
//
// Threads: a watch is taken and copied on any thread; End and Alive are for the owner's thread,
// where the work runs (a thread hands its result to the owner's loop and looks there).

#include <memory>

class TLifeToken {
  public:
    class TWatch {
      public:
        TWatch() = default;
        bool Alive() const {
            const std::shared_ptr<bool> flag = FFlag.lock();
            return flag && *flag;
        }

      private:
        friend class TLifeToken;
        explicit TWatch(const std::shared_ptr<bool>& Flag) : FFlag(Flag) {}
        std::weak_ptr<bool> FFlag;
    };

    TLifeToken() = default;
    TLifeToken(const TLifeToken&) = delete;
    TLifeToken& operator=(const TLifeToken&) = delete;

    TWatch Watch() const { return TWatch(FFlag); }
    // The object counts as gone from now on.
    void End() { *FFlag = false; }

  private:
    std::shared_ptr<bool> FFlag = std::make_shared<bool>(true);
};

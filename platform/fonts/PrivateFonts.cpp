#include "platform/fonts/PrivateFonts.h"

#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace {

struct TRegistry {
    std::mutex Lock;
    std::map<std::string, int> Counts; // file -> additions not yet undone
};

// Never destroyed: objects freed during the process's shut-down still remove their fonts here.
TRegistry& Registry() {
    static TRegistry* registry = new TRegistry;
    return *registry;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const FcChar8* AsFc(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

// The configuration is otherwise rebuilt from the files on disk when the installed fonts change
// while the program runs, and the rebuilt one would lack the private fonts.
FcConfig* PrivateConfig() {
    FcConfig* config = FcConfigGetCurrent();
    if (config)
        FcConfigSetRescanInterval(config, 0);
    return config;
}

} // namespace

bool AddPrivateFontFile(const std::string& path) {
    if (!IsRegularFile(path))
        return false;
    TRegistry& registry = Registry();
    std::lock_guard lock(registry.Lock);
    if (const auto known = registry.Counts.find(path); known != registry.Counts.end()) {
        ++known->second;
        return true;
    }
    FcConfig* config = PrivateConfig();
    if (!config || !FcConfigAppFontAddFile(config, AsFc(path)))
        return false;
    registry.Counts[path] = 1;
    return true;
}

bool RemovePrivateFontFile(const std::string& path) {
    TRegistry& registry = Registry();
    std::lock_guard lock(registry.Lock);
    const auto known = registry.Counts.find(path);
    if (known == registry.Counts.end())
        return false;
    if (--known->second > 0)
        return true;
    registry.Counts.erase(known);
    FcConfig* config = PrivateConfig();
    if (!config)
        return true;
    FcConfigAppFontClear(config);
    for (auto it = registry.Counts.begin(); it != registry.Counts.end();) {
        if (FcConfigAppFontAddFile(config, AsFc(it->first)))
            ++it;
        else
            it = registry.Counts.erase(it);
    }
    return true;
}

/*
 * Resolution tries four sources in turn: the mutex-guarded registry, then the environment
 * variable, which is re-read on every call, then the fixed table, then a file-name search of the
 * data folders. Keys from every source are normalised by windowsKey before they are compared. The
 * local side of a mapping is kept as written and only made concrete by localFile. hostDataFolders
 * is rebuilt on every call from the environment, the loaded library's location and a compiled-in
 * folder, so changes to any of these apply at once.
 */
#include "PathMap.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Mappings the host knows without being told: local paths relative to the data folders.
const std::pair<const char*, const char*> kBuiltInMappings[] = {
    {kTavroPreviewEnvironmentPath, "env/EnvMatEdit.hdr"},
};

constexpr char kPathMapVariable[] = "TAVRO_HOST_PATH_MAP";
constexpr char kDataDirVariable[] = "TAVRO_HOST_DATA_DIR";

struct Registry {
    std::mutex mutex;
    // Keys are stored already normalised, so a lookup is a plain string compare.
    std::vector<std::pair<std::string, std::string>> mappings;  // normalised key, local path
};

Registry& registry() {
    static Registry r;
    return r;
}

// Windows paths compare case-blind with one separator.
std::string windowsKey(const std::string& path) {
    // Only ASCII letters are lowered, so "C:/Maps/Wood.PNG" becomes "c:\maps\wood.png".
    std::string key = path;
    for (char& c : key) {
        if (c == '/') c = '\\';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// A path counts as Windows if it has a drive prefix such as "d:/x" or contains any backslash.
// "textures/a.png" does not count.
bool isWindowsPath(const std::string& path) {
    const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drive || path.find('\\') != std::string::npos;
}

std::string windowsFileName(const std::string& path) {
    // The cut also happens at ':', so "c:wood.png" yields "wood.png".
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool isFile(const fs::path& p) {
    std::error_code ec;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    return fs::is_regular_file(p, ec);
}

// A mapping's local side: absolute as given, relative within the first data folder holding it.
std::string localFile(const std::string& local) {
    if (fs::path(local).is_absolute()) return local;
    for (const std::string& folder : hostDataFolders()) {
        const fs::path candidate = fs::path(folder) / local;
        if (isFile(candidate)) return candidate.string();
    }
    // If no data folder holds the file, the relative path is returned unchanged.
    return local;
}

bool lookUpEnvironment(const std::string& key, std::string& local) {
    const char* value = std::getenv(kPathMapVariable);
    if (!value) return false;
    const std::string entries = value;
    std::size_t start = 0;
    // The loop uses <= so that the last entry is visited. For "a=b;c=d" the entries are "a=b" (end
    // 3) and "c=d" (end 7), then start becomes 8 and the loop stops.
    while (start <= entries.size()) {
        const std::size_t end = std::min(entries.find(';', start), entries.size());
        const std::string entry = entries.substr(start, end - start);
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos && windowsKey(entry.substr(0, eq)) == key) {
            // Only the key side was normalised; the local path is taken verbatim, and the first
            // matching entry wins.
            local = entry.substr(eq + 1);
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string searchDataFolders(const std::string& fileName) {
    // A path ending in a separator gives an empty name, which cannot match a file.
    if (fileName.empty()) return {};
    for (const std::string& folder : hostDataFolders()) {
        if (isFile(fs::path(folder) / fileName)) return (fs::path(folder) / fileName).string();
        std::vector<fs::path> subfolders;
        std::error_code ec;
        // If a folder is unreadable, the error_code form yields an end iterator, so no subfolders
        // are listed.
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.is_directory(ec)) subfolders.push_back(entry.path());
        }
        // Sorting makes the chosen subfolder independent of directory listing order. The search
        // goes only one level deep.
        std::sort(subfolders.begin(), subfolders.end());
        for (const fs::path& sub : subfolders) {
            if (isFile(sub / fileName)) return (sub / fileName).string();
        }
    }
    return {};
}

fs::path hostLibraryFolder() {
    Dl_info info{};
    // dladdr on a function defined here finds the shared object holding this code. On failure the
    // library-relative candidates are skipped.
    if (dladdr(reinterpret_cast<void*>(&hostResolvePath), &info) == 0 || !info.dli_fname) return {};
    std::error_code ec;
    // canonical follows symlinks, so the folder is where the library file really lives.
    const fs::path lib = fs::canonical(info.dli_fname, ec);
    return ec ? fs::path() : lib.parent_path();
}

}  // namespace

void hostMapPath(const std::string& windowsPath, const std::string& localPath) {
    Registry& r = registry();
    const std::string key = windowsKey(windowsPath);
    std::lock_guard lock(r.mutex);
    // Mapping the same key again replaces the local path in place.
    for (auto& [k, local] : r.mappings) {
        if (k == key) {
            local = localPath;
            return;
        }
    }
    r.mappings.emplace_back(key, localPath);
}

void hostClearPathMaps() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.mappings.clear();
}

std::vector<std::string> hostDataFolders() {
    std::vector<fs::path> candidates;
    // A set but empty variable is ignored.
    if (const char* dir = std::getenv(kDataDirVariable); dir && *dir) candidates.emplace_back(dir);
    if (const fs::path lib = hostLibraryFolder(); !lib.empty()) {
        candidates.push_back(lib / "resources");
        candidates.push_back(lib / ".." / "share" / "tavro" / "resources");
    }
    // The compiled-in folder is always the last candidate.
    candidates.emplace_back(TAVRO_HOST_DATA_DIR);

    std::vector<std::string> folders;
    for (const fs::path& c : candidates) {
        std::error_code ec;
        // Only existing directories are kept. lexically_normal folds
        // "lib/../share/tavro/resources" into "share/tavro/resources" beside lib's parent.
        if (fs::is_directory(c, ec)) folders.push_back(c.lexically_normal().string());
    }
    return folders;
}

std::string hostResolvePath(const std::string& path) {
    const std::string key = windowsKey(path);
    {
        // The braces hold the lock only for the registry scan; the environment, table and folder
        // steps run unlocked.
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        for (const auto& [k, local] : r.mappings) {
            if (k == key) return localFile(local);
        }
    }
    if (std::string local; lookUpEnvironment(key, local)) return localFile(local);
    for (const auto& [windows, local] : kBuiltInMappings) {
        if (windowsKey(windows) == key) return localFile(local);
    }
    // Non-Windows paths are never searched by name, even when the file is missing.
    if (isWindowsPath(path)) {
        if (std::string found = searchDataFolders(windowsFileName(path)); !found.empty())
            return found;
    }
    return path;
}

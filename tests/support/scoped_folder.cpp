// A test's own folder under the system's temporary folder, removed when it goes out of scope.
#include "scoped_folder.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace vok::test {

namespace fs = std::filesystem;

ScopedFolder::ScopedFolder(std::string_view purpose) {
    // The clock sets the programs running at once apart, the serial the folders of one program;
    // a name taken all the same is made again, since creating the folder is what claims it.
    static std::atomic<std::uint64_t> serial{0};
    std::string name;  // a test's name may hold a "/", which would name a folder below
    for (const char c : purpose) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        name += plain ? c : '_';
    }
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    // A short name, since messages shorten long ones: the clock in base 36, cut to four digits,
    // and the serial.
    const auto base36 = [](std::uint64_t value, std::size_t digits) {
        std::string text;
        do {
            text.insert(text.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
            value /= 36;
        } while (value > 0 && text.size() < digits);
        return text;
    };
    for (int attempt = 0; attempt < 1000 && !error; ++attempt) {
        const auto stamp =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        fs::path candidate = temporary / (name + "-" + base36(stamp, 4) + base36(++serial, 13));
        if (fs::create_directory(candidate, error)) {
            path_ = std::move(candidate);
            return;
        }
    }
    std::fprintf(stderr, "ScopedFolder: no folder for %.*s: %s\n", static_cast<int>(purpose.size()),
                 purpose.data(), error.message().c_str());
    std::abort();
}

ScopedFolder::~ScopedFolder() { RemoveWithAllRights(path_); }

void RemoveWithAllRights(const fs::path& folder) {
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    // Each entry gets its rights before the walk goes into it.
    for (auto entry = fs::recursive_directory_iterator(
             folder, fs::directory_options::skip_permission_denied, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (!entry->is_symlink(error)) {
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
        error.clear();
    }
    fs::remove_all(folder, error);
}

}  // namespace vok::test

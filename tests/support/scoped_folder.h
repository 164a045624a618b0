// A test's own folder under the system's temporary folder, removed when it goes out of scope.
#pragma once

#include <filesystem>
#include <string_view>

namespace vok::test {

// A new, empty folder named after what it is for and made anew until the name is free, so that
// tests and test programs running at once never share one. Removed with all it holds when the
// object goes, whatever rights the test took away, also when a failed ASSERT ends the test early.
class ScopedFolder {
public:
    explicit ScopedFolder(std::string_view purpose);
    ~ScopedFolder();
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// Gives back every right on the folder and all it holds, then removes it; a name that is not
// there is no error.
void RemoveWithAllRights(const std::filesystem::path& folder);

}  // namespace vok::test

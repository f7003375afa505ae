/*
 * Creates a uniquely named directory through mkdtemp, which overwrites the pattern's X's in place,
 * and deletes it recursively on destruction, ignoring filesystem errors.
 */
#include "support/temporary_folder.h"

#include <cstdlib>
#include <system_error>

namespace support {

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

} // namespace support

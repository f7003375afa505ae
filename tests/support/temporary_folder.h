// A fresh, empty folder for one test under the system's temporary folder, removed with everything in it
// when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace support {

class TemporaryFolder {
  public:
    // Makes <temporary folder>/<prefix>-XXXXXX; path() stays empty when that fails.
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace support

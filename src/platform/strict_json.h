// JSON text read as nlohmann reads it, except that an object naming one member twice is refused: the
// library would keep the last one silently, so a file edited by hand or damaged could load as something
// its author never wrote. Any thread.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class DuplicateMemberError : public std::runtime_error {
  public:
    // One step from a value into its member (by name) or element (by index).
    using Step = std::variant<std::string, std::size_t>;
    explicit DuplicateMemberError(std::vector<Step> path);
    // From the document down to the repeated member, whose name is the last step.
    const std::vector<Step>& path() const noexcept { return path_; }

  private:
    std::vector<Step> path_;
};

// Throws nlohmann's own exceptions for text that is not JSON, and DuplicateMemberError.
nlohmann::json parseJsonWithUniqueMembers(std::string_view text);

} // namespace platform

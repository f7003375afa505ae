#include "platform/strict_json.h"

#include <set>

namespace platform {

DuplicateMemberError::DuplicateMemberError(std::vector<Step> path)
    : std::runtime_error("duplicate JSON member"), path_(std::move(path)) {}

nlohmann::json parseJsonWithUniqueMembers(std::string_view text) {
    using json = nlohmann::json;
    struct Level {
        bool object;
        std::set<std::string> names;
        std::string name;         // the member being read (objects)
        std::size_t elements = 0; // elements begun so far (arrays)
    };
    std::vector<Level> levels;
    // A value begins inside the innermost level: in an array it is the next element.
    auto begin = [&] {
        if (!levels.empty() && !levels.back().object) ++levels.back().elements;
    };
    auto callback = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
            begin();
            levels.push_back({true, {}, {}, 0});
            break;
        case json::parse_event_t::array_start:
            begin();
            levels.push_back({false, {}, {}, 0});
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            levels.pop_back();
            break;
        case json::parse_event_t::key: {
            Level& level = levels.back();
            level.name = parsed.get_ref<const std::string&>();
            if (!level.names.insert(level.name).second) {
                std::vector<DuplicateMemberError::Step> path;
                for (const Level& l : levels)
                    if (l.object)
                        path.emplace_back(l.name);
                    else
                        path.emplace_back(l.elements - 1);
                throw DuplicateMemberError(std::move(path));
            }
            break;
        }
        case json::parse_event_t::value:
            begin();
            break;
        }
        return true;
    };
    return json::parse(text.begin(), text.end(), callback);
}

} // namespace platform

#include "platform/strict_json.h"

#include <utility>

namespace platform {

DuplicateMemberError::DuplicateMemberError(std::vector<Step> path)
    : std::runtime_error("duplicate JSON member"), path_(std::move(path)) {}

namespace {

using json = nlohmann::json;

// Builds the document as nlohmann's own reader does, and stops at a member name its object already has.
// (nlohmann's parser callback could see the names too, but makes reading several times slower.)
class UniqueMemberReader {
  public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit UniqueMemberReader(json& root) : root_(root) {}

    bool null() { return add(nullptr) != nullptr; }
    bool boolean(bool value) { return add(value) != nullptr; }
    bool number_integer(number_integer_t value) { return add(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) { return add(value) != nullptr; }
    bool number_float(number_float_t value, const string_t&) { return add(value) != nullptr; }
    bool string(string_t& value) { return add(std::move(value)) != nullptr; }
    bool binary(binary_t& value) { return add(json::binary(std::move(value))) != nullptr; }

    bool start_object(std::size_t) {
        open_.push_back(add(json::object()));
        return true;
    }
    bool key(string_t& name) {
        // The object holds every name read so far: each one's slot is made when its name is read.
        auto [slot, added] = open_.back()->get_ref<json::object_t&>().emplace(name, nullptr);
        if (!added) throw DuplicateMemberError(pathTo(name));
        member_ = &slot->second;
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open_.push_back(add(json::array()));
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    // The reader's own exceptions, as json::parse throws them.
    [[noreturn]] bool parse_error(std::size_t, const std::string&, const json::exception& error) {
        if (const auto* syntax = dynamic_cast<const json::parse_error*>(&error)) throw *syntax;
        if (const auto* range = dynamic_cast<const json::out_of_range*>(&error)) throw *range;
        throw json::other_error::create(500, error.what(), nullptr);
    }

  private:
    // From the root through the open containers to the member `name` of the innermost one.
    std::vector<DuplicateMemberError::Step> pathTo(const std::string& name) const {
        std::vector<DuplicateMemberError::Step> path;
        for (std::size_t i = 0; i + 1 < open_.size(); ++i) {
            const json& container = *open_[i];
            if (container.is_array()) {
                path.emplace_back(container.size() - 1);
                continue;
            }
            for (auto it = container.begin(); it != container.end(); ++it)
                if (&*it == open_[i + 1]) path.emplace_back(it.key());
        }
        path.emplace_back(name);
        return path;
    }

    // Places a value where the document is now: the root, the next element, or the member just named.
    // Containers keep their address while they are open: an array only grows once its open child closed.
    template <class Value> json* add(Value&& value) {
        if (open_.empty()) {
            root_ = json(std::forward<Value>(value));
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.emplace_back(std::forward<Value>(value));
            return &parent.back();
        }
        *member_ = json(std::forward<Value>(value));
        return member_;
    }

    json& root_;
    std::vector<json*> open_; // the containers being read, outermost first
    json* member_ = nullptr;
};

} // namespace

nlohmann::json parseJsonWithUniqueMembers(std::string_view text) {
    json root;
    UniqueMemberReader reader(root);
    json::sax_parse(text.begin(), text.end(), &reader);
    return root;
}

} // namespace platform

// The model's observable shape: every published field is a Published<T>. Assigning a value equal to the
// current one does nothing; the first real change in a main-queue turn remembers the old value and asks
// for one notification at the end of the turn, which lists, in declaration order, the fields whose value
// then differs from the one they had at the start. Views re-read those fields. A change of one part of a
// large value (one application's level in the settings document) can remember just that part, so the turn
// costs the same however large the value is. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The published fields of AppModel, in declaration order.
enum class ModelField {
    transientNotice,
    callState,
    devices,
    apps,
    outputID,
    inputID,
    systemVolume,
    volumeSupported,
    systemMuted,
    muteSupported,
    preferences,
    statuses,
    errorMessage,
    deviceConnectionNotice,
    connectedBluetoothAddresses,
    shortcutErrors,
    loginEnabled,
    loginNeedsApproval,
    inputVolume,
    inputMuted,
    inputMuteSupported,
    connectionLabels,
    scanningBluetooth,
    soloAppID,
    applyingSceneID,
    activeSceneID,
    activeSceneReference,
};

// The field's name as the code spells it.
std::string_view name(ModelField field);

class ModelChanges;

class PublishedBase {
  public:
    explicit PublishedBase(ModelChanges& changes, ModelField field) : changes_(changes), field_(field) {}
    virtual ~PublishedBase() = default;
    PublishedBase(const PublishedBase&) = delete;
    PublishedBase& operator=(const PublishedBase&) = delete;

    ModelField field() const { return field_; }
    // Ends the turn for this field: true when its value differs from the one it had when the turn began.
    virtual bool settle() = 0;

  protected:
    void touched();

  private:
    ModelChanges& changes_;
    ModelField field_;
};

template <class T> class Published final : public PublishedBase {
  public:
    Published(ModelChanges& changes, ModelField field, T initial = T{})
        : PublishedBase(changes, field), value_(std::move(initial)) {}

    const T& get() const { return value_; }
    operator const T&() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

    // Stores the value when it differs from the current one.
    template <class U> Published& operator=(U&& value) {
        T next(std::forward<U>(value));
        if (next == value_) return *this;
        remember();
        value_ = std::move(next);
        return *this;
    }
    Published& operator=(const Published& other) { return *this = other.get(); }

    // The value for a change in place (preferences.edit().apps[id] = level); whether it changed is found
    // at the end of the turn. Ask for it for every change: a reference kept into a later turn changes the
    // value unseen.
    T& edit() {
        remember();
        return value_;
    }

    // Stores one part of the value: `read(value)` gives the part as an equality-comparable value (an entry
    // of a map as an optional, say) and `write(value, part)` stores one; `key` names the part, the same key
    // always the same part. Only the parts stored this way are compared at the end of the turn, unless the
    // whole value was changed in it too. Nothing happens when the part already has that value.
    template <class Read, class Write, class Part>
    void setPart(std::string_view key, Read read, Write write, const Part& next) {
        if (!before_ && !hasPart(key)) {
            Part start = read(std::as_const(value_));
            if (start == next) return;
            if (parts_.empty()) touched();
            parts_.push_back(
                std::make_unique<PartOf<Part, Read, Write>>(std::string(key), std::move(start), read, write));
        }
        write(value_, next);
    }

    // Stores, or with none removes, the entry `key` of the map `map(value)` points at (null: no map, and
    // nothing is stored), as the part `part` + key. `map` takes the value const and not.
    template <class MapOf, class V>
    void setEntry(std::string_view part, MapOf map, const std::string& key, const std::optional<V>& entry) {
        setPart(
            std::string(part) + '\n' + key,
            [map, key](const T& value) -> std::optional<V> {
                const auto* entries = map(value);
                if (!entries) return std::nullopt;
                auto it = entries->find(key);
                return it == entries->end() ? std::nullopt : std::optional<V>(it->second);
            },
            [map, key](T& value, const std::optional<V>& next) {
                auto* entries = map(value);
                if (!entries) return;
                if (next)
                    entries->insert_or_assign(key, *next);
                else
                    entries->erase(key);
            },
            entry);
    }

    bool settle() override {
        bool changed = false;
        if (before_) {
            changed = !(*before_ == value_);
            before_.reset();
        } else {
            for (const auto& part : parts_)
                if (part->changed(value_)) {
                    changed = true;
                    break;
                }
        }
        parts_.clear();
        return changed;
    }

  private:
    // One part as it was when the turn began.
    struct Remembered {
        explicit Remembered(std::string k) : key(std::move(k)) {}
        virtual ~Remembered() = default;
        virtual bool changed(const T& value) const = 0;
        virtual void restore(T& value) const = 0;
        std::string key;
    };
    template <class P, class Read, class Write> struct PartOf final : Remembered {
        PartOf(std::string k, P s, Read r, Write w)
            : Remembered(std::move(k)), start(std::move(s)), read(std::move(r)), write(std::move(w)) {}
        bool changed(const T& value) const override { return !(read(value) == start); }
        void restore(T& value) const override { write(value, start); }
        P start;
        Read read;
        Write write;
    };

    bool hasPart(std::string_view key) const {
        for (const auto& part : parts_)
            if (part->key == key) return true;
        return false;
    }

    void remember() {
        if (before_) return;
        // The value at the start of the turn: the current one with the parts changed so far put back.
        before_.emplace(value_);
        for (const auto& part : parts_)
            part->restore(*before_);
        const bool first = parts_.empty();
        parts_.clear();
        if (first) touched();
    }

    T value_;
    std::optional<T> before_;
    std::vector<std::unique_ptr<Remembered>> parts_; // only while before_ is empty
};

// Collects the fields touched in the current main-queue turn and notifies the observers once, from a task
// posted on the main queue, with the fields that really changed.
class ModelChanges {
  public:
    using Observer = std::function<void(const std::vector<ModelField>&)>;

    ModelChanges();
    ~ModelChanges();
    ModelChanges(const ModelChanges&) = delete;
    ModelChanges& operator=(const ModelChanges&) = delete;

    // Observers are called in the order they were added; the id removes one.
    std::uint64_t addObserver(Observer observer);
    void removeObserver(std::uint64_t id);

    // Ends the turn now: settles every touched field and notifies when any changed. Also what the posted
    // task does. Returns the changed fields.
    std::vector<ModelField> flush();

    // Notifications sent so far.
    std::size_t notificationCount() const { return notifications_; }

  private:
    friend class PublishedBase;
    void touched(PublishedBase& field);

    std::vector<PublishedBase*> touched_;
    bool scheduled_ = false;
    std::uint64_t nextObserver_ = 1;
    std::map<std::uint64_t, Observer> observers_;
    std::size_t notifications_ = 0;
    std::shared_ptr<ModelChanges*> alive_;
};

/*
 * Simulates software updates in memory: a JSON feed says which update exists and which steps fail,
 * and the archive bytes are generated from the item. Once started, an updater runs one cycle at a
 * time, from check through found item, download, signature check and ready screen to relaunch.
 * Delayed tasks on the main queue space the steps out, and the user driver's replies choose the
 * next one. What must outlast the process, such as a pending install or a finished relaunch, goes
 * into a state file that the next start reads. The installed feed, the terminator and the relaunch
 * request are shared by the whole process.
 */
#include "platform/sim/sim_software_update.h"

#include "platform/bundle_info.h"
#include "platform/dispatch.h"
#include "platform/files.h"
#include "platform/strict_json.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <openssl/evp.h>

#ifndef BREVALY_RESOURCE_DIR
#define BREVALY_RESOURCE_DIR "resources"
#endif

namespace platform {

using nlohmann::json;
namespace u = update;

namespace {

// Guards installedFeed, which one thread may replace while another copies it.
std::mutex feedMutex;
std::optional<SimUpdateFeed> installedFeed;

// Never returns, so callers go on to use the value they just checked without an else branch. The
// path names the offending member, for example failures.relaunch.
[[noreturn]] void fail(const std::string& name, const std::string& path, const std::string& what) {
    throw SimUpdateFeedError("更新源 " + name + " 无效：" + path + "：" + what);
}

// Refuses unlisted members, so a misspelled name is reported instead of silently leaving a default
// in place. A new member must therefore be added to the caller's list as well as read. The path
// comes without a trailing dot: "item" and an unlisted "sise" are reported as "item.sise".
void requireKnown(const json& object, std::initializer_list<const char*> known, const std::string& name,
                  const std::string& path) {
    if (!object.is_object()) fail(name, path.empty() ? "顶层" : path, "应为对象");
    for (const auto& entry : object.items()) {
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return entry.key() == k; }) ==
            known.end())
            fail(name, path + (path.empty() ? "" : ".") + entry.key(), "未知成员");
    }
}

// Absent and null both mean not set. Unlike in requireKnown, the path is a plain prefix and must
// already end in a dot: "item." and "notes" give "item.notes".
std::optional<std::string> text(const json& object, const char* key, const std::string& name,
                                const std::string& path) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) fail(name, path + key, "应为文本");
    return it->get<std::string>();
}

// Only an absent member takes the fallback; an explicit null is an error here, unlike in text().
bool flag(const json& object, const char* key, bool fallback, const std::string& name,
          const std::string& path) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_boolean()) fail(name, path + key, "应为 true 或 false");
    return it->get<bool>();
}

// Both bounds are inclusive, and the fallback is returned without a range check.
double number(const json& object, const char* key, double fallback, double low, double high,
              const std::string& name, const std::string& path) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) fail(name, path + key, "应为数值");
    const double value = it->get<double>();
    // Written as a negated range test so that a NaN, for which every comparison is false, is
    // refused too.
    if (!(value >= low && value <= high)) fail(name, path + key, "超出范围");
    return value;
}

// Checks only length and characters, not structure: "1..2" passes, and compareVersions counts its
// empty part as zero.
bool validVersion(const std::string& version) {
    return !version.empty() && version.size() <= 64 &&
           std::all_of(version.begin(), version.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// Keeps empty parts: "1.2." gives "1", "2" and "", and an empty version gives a single empty part.
// The loop condition includes start equal to the size, otherwise that last empty part would be
// lost.
std::vector<std::string> split(std::string_view version) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= version.size()) {
        const std::size_t dot = version.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? version.size() : dot;
        parts.emplace_back(version.substr(start, end - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Accepts only whole groups of four characters. The 4096 limit also keeps the length well inside
// the int that EVP_DecodeBlock takes.
std::optional<std::string> decodeBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0 || text.size() > 4096) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes, so these are taken off by hand. A
    // 44-character key ending in one "=" decodes to 33 bytes and is cut to 32.
    std::size_t padding = 0;
    if (text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

} // namespace

// Compares part by part as numbers but without converting them, so a very long part cannot
// overflow. Returns -1, 0 or 1; "1.10" is above "1.9" because "10" has more digits than "9".
int compareVersions(std::string_view a, std::string_view b) {
    const auto left = split(a);
    const auto right = split(b);
    const std::size_t count = std::max(left.size(), right.size());
    for (std::size_t i = 0; i < count; ++i) {
        // The shorter version is filled up with zeros, which makes "2" and "2.0" equal.
        const std::string l = i < left.size() ? left[i] : "0";
        const std::string r = i < right.size() ? right[i] : "0";
        const auto strip = [](const std::string& s) {
            const auto first = s.find_first_not_of('0');
            return first == std::string::npos ? std::string() : s.substr(first);
        };
        const std::string ls = strip(l), rs = strip(r);
        // With leading zeros gone, more digits means a larger number, and at equal length text
        // order is the same as numeric order. The length test has to come first, since as text "9"
        // sorts after "10".
        if (ls.size() != rs.size()) return ls.size() < rs.size() ? -1 : 1;
        if (ls != rs) return ls < rs ? -1 : 1;
    }
    return 0;
}

// Both the key and the signature are base64 of the raw Ed25519 values, 32 and 64 bytes. Bad
// encoding, a wrong length and a failing library call all give the same answer, false.
bool verifyUpdateSignature(std::string_view data, std::string_view signature, std::string_view publicKey) {
    const auto key = decodeBase64(publicKey);
    const auto sig = decodeBase64(signature);
    if (!key || key->size() != 32 || !sig || sig->size() != 64) return false;
    EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->data()), key->size());
    if (!pkey) return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool valid = false;
    // Ed25519 hashes internally, so the digest argument must be null and the data goes through the
    // one-shot EVP_DigestVerify.
    if (context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, pkey) == 1) {
        // Only 1 means a match. Errors can be negative, so treating the result as a boolean would
        // accept them.
        valid = EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(sig->data()), sig->size(),
                                 reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    }
    // Reached on every path once the key exists; freeing a null context does nothing.
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(pkey);
    return valid;
}

// Either returns a fully checked feed or throws SimUpdateFeedError naming the member. The update
// cycle relies on these checks and does not repeat them, for example that there is at least one
// chunk.
SimUpdateFeed SimUpdateFeed::parse(std::string_view bytes, const std::string& name) {
    json document;
    try {
        document = parseJsonWithUniqueMembers(bytes);
    } catch (const DuplicateMemberError&) {
        fail(name, "顶层", "成员重复出现");
    } catch (const std::exception&) {
        fail(name, "顶层", "不是有效的 JSON");
    }
    // Also establishes that the document is an object, which the member lookups below need.
    // "comment" is permitted but not read.
    requireKnown(document,
                 {"comment", "item", "system", "architecture", "asksPermission", "failures", "stepDelay"},
                 name, "");
    SimUpdateFeed feed;
    // Missing members keep the defaults that SimUpdateFeed itself declares.
    feed.system = text(document, "system", name, "").value_or(feed.system);
    feed.architecture = text(document, "architecture", name, "").value_or(feed.architecture);
    if (!validVersion(feed.system)) fail(name, "system", "应为数字和点组成的版本");
    feed.asksPermission = flag(document, "asksPermission", false, name, "");
    feed.stepDelay = number(document, "stepDelay", feed.stepDelay, 0, 60, name, "");
    if (auto it = document.find("failures"); it != document.end()) {
        requireKnown(*it, {"start", "check", "download", "extraction", "relaunch"}, name, "failures");
        const std::string at = "failures.";
        feed.failures.start = text(*it, "start", name, at);
        feed.failures.check = text(*it, "check", name, at);
        feed.failures.download = text(*it, "download", name, at);
        feed.failures.extraction = text(*it, "extraction", name, at);
        // The cast drops a fraction, so 2.7 means two failing relaunches.
        feed.failures.relaunch = static_cast<int>(number(*it, "relaunch", 0, 0, 100, name, at));
    }
    // A null item is the same as no item: the feed is valid and offers nothing.
    if (auto it = document.find("item"); it != document.end() && !it->is_null()) {
        requireKnown(*it,
                     {"version", "notes", "informationOnly", "size", "announcesSize", "chunks", "signature",
                      "minimumSystem", "maximumSystem", "architectures", "corruptsArchive"},
                     name, "item");
        const std::string at = "item.";
        Item item;
        // A missing version becomes empty text, which validVersion refuses, so the member is in
        // effect required.
        item.version = text(*it, "version", name, at).value_or("");
        if (!validVersion(item.version)) fail(name, "item.version", "应为数字和点组成的版本");
        item.notes = text(*it, "notes", name, at);
        item.informationOnly = flag(*it, "informationOnly", false, name, at);
        item.size =
            static_cast<std::uint64_t>(number(*it, "size", 0, 0, static_cast<double>(kMaxSize), name, at));
        item.announcesSize = flag(*it, "announcesSize", true, name, at);
        // The lower bound of 1 matters because receive() divides by the number of chunks.
        item.chunks = static_cast<int>(number(*it, "chunks", 1, 1, 1000, name, at));
        item.signature = text(*it, "signature", name, at).value_or("");
        item.minimumSystem = text(*it, "minimumSystem", name, at);
        item.maximumSystem = text(*it, "maximumSystem", name, at);
        // Both bounds are optional; text() gives nothing for an absent or null one, and only a
        // present value is checked.
        for (const char* key : {"minimumSystem", "maximumSystem"}) {
            const auto value = text(*it, key, name, at);
            if (value && !validVersion(*value)) fail(name, at + key, "应为数字和点组成的版本");
        }
        if (auto arch = it->find("architectures"); arch != it->end()) {
            if (!arch->is_array()) fail(name, "item.architectures", "应为文本列表");
            for (const auto& entry : *arch) {
                if (!entry.is_string()) fail(name, "item.architectures", "应为文本列表");
                item.architectures.push_back(entry.get<std::string>());
            }
        }
        item.corruptsArchive = flag(*it, "corruptsArchive", false, name, at);
        // Tests the value after truncation, so a size of 0.5 has become 0 and is refused as well.
        // Information-only items are never downloaded and may leave the size out.
        if (!item.informationOnly && item.size == 0) fail(name, "item.size", "可下载的更新需要大于 0 的大小");
        feed.item = std::move(item);
    }
    return feed;
}

SimUpdateFeed SimUpdateFeed::read(const std::filesystem::path& file) {
    std::string bytes;
    try {
        bytes = readFile(file);
    } catch (const FileError& error) {
        throw SimUpdateFeedError("无法读取更新源 " + file.string() + "：" + error.what());
    }
    // The limit is 1 MiB, 1048576 bytes; a file of exactly that size still passes.
    if (bytes.size() > (1u << 20)) throw SimUpdateFeedError("更新源 " + file.string() + " 过大");
    return parse(bytes, file.string());
}

// Repeats one line of text and cuts the last copy to fit. For version 1.2 the line is 27 bytes, so
// a size of 60 gives 27, 27 and 6. The same version and size always give the same bytes, which is
// what lets a signature stored in the feed match; changing the text would invalidate such
// signatures.
std::string SimUpdateFeed::archive(const Item& item) {
    const std::string unit = "Brevaly " + item.version + " update archive\n";
    std::string bytes;
    bytes.reserve(item.size);
    while (bytes.size() < item.size)
        bytes.append(unit, 0, std::min<std::size_t>(unit.size(), item.size - bytes.size()));
    return bytes;
}

// Passing nothing removes the installed feed, and current() goes back to reading a file.
void SimUpdateFeed::install(std::optional<SimUpdateFeed> feed) {
    std::lock_guard lock(feedMutex);
    installedFeed = std::move(feed);
}

// An installed feed wins, then the file named by the environment variable, then the one in the
// resource folder. The lock is released before any file is read. An empty variable counts as
// unset.
SimUpdateFeed SimUpdateFeed::current() {
    {
        std::lock_guard lock(feedMutex);
        if (installedFeed) return *installedFeed;
    }
    const char* named = std::getenv("BREVALY_UPDATE_FEED");
    if (named && *named) return read(named);
    return read(std::filesystem::path(BREVALY_RESOURCE_DIR) / "update_feed.json");
}

// A missing file is the normal first run and gives the default state. An unreadable or malformed
// file throws instead, so that damaged state is not mistaken for a first run.
SimUpdateState SimUpdateState::load(const std::filesystem::path& folder) {
    const auto file = folder / kFileName;
    SimUpdateState state;
    if (!fileExists(file)) return state;
    const std::string name = file.string();
    json document;
    try {
        document = parseJsonWithUniqueMembers(readFile(file));
    } catch (const std::exception&) {
        throw SimUpdateFeedError("更新状态文件 " + name + " 无法读取或不是有效的 JSON");
    }
    requireKnown(
        document,
        {"automaticChecks", "skippedVersion", "pendingInstall", "installedVersion", "relaunchedVersion"},
        name, "");
    // Stays unset when absent or null, because start() must tell "never answered" from an answer
    // of false.
    if (auto it = document.find("automaticChecks"); it != document.end() && !it->is_null()) {
        if (!it->is_boolean()) fail(name, "automaticChecks", "应为 true 或 false");
        state.automaticChecks = it->get<bool>();
    }
    state.skippedVersion = text(document, "skippedVersion", name, "");
    state.pendingInstall = text(document, "pendingInstall", name, "");
    state.installedVersion = text(document, "installedVersion", name, "");
    state.relaunchedVersion = text(document, "relaunchedVersion", name, "");
    return state;
}

// Unset members are left out, so load() reads them back as unset. Every key written here must also
// be in the list load() accepts, or the next load would throw.
void SimUpdateState::save(const std::filesystem::path& folder) const {
    json document = json::object();
    if (automaticChecks) document["automaticChecks"] = *automaticChecks;
    if (skippedVersion) document["skippedVersion"] = *skippedVersion;
    if (pendingInstall) document["pendingInstall"] = *pendingInstall;
    if (installedVersion) document["installedVersion"] = *installedVersion;
    if (relaunchedVersion) document["relaunchedVersion"] = *relaunchedVersion;
    createDirectories(folder);
    writeFileAtomically(folder / kFileName, document.dump(2) + "\n");
}

namespace {

u::UpdateError error(std::string description) {
    return u::UpdateError{std::move(description), {}};
}

// One updater. Its steps run on the main queue and hold the core weakly, so an updater that goes away ends
// its cycle silently.
class SimUpdater final : public u::Updater {
  public:
    SimUpdater(u::HostBundle host, u::UserDriver& driver, u::UpdaterDelegate& delegate)
        : core_(std::make_shared<Core>(std::move(host), driver, delegate)) {}
    // Cancels the waiting steps. One that still gets to run finds its weak pointer empty and does
    // nothing.
    ~SimUpdater() override {
        for (auto& task : core_->scheduled)
            if (task) task->cancel();
    }

    std::optional<u::UpdateError> start() override { return core_->start(); }
    void checkForUpdatesInBackground() override { core_->check(false); }
    void checkForUpdates() override { core_->check(true); }
    bool automaticallyChecksForUpdates() const override {
        std::lock_guard lock(core_->switchMutex);
        return core_->automatic;
    }
    void setAutomaticallyChecksForUpdates(bool on) override { core_->setAutomatic(on); }
    // Registers a callback for later changes; it is not called with the current value. The
    // observation lasts as long as the returned token.
    std::unique_ptr<u::Observation>
    observeAutomaticChecks(std::function<void(std::optional<bool>)> change) override {
        std::lock_guard lock(core_->switchMutex);
        const std::uint64_t id = ++core_->nextObserver;
        core_->observers.emplace_back(id, std::move(change));
        struct Token final : u::Observation {
            // Held weakly, so a token neither keeps the updater's core alive nor fails when it
            // outlives the updater.
            std::weak_ptr<Core> core;
            std::uint64_t id;
            ~Token() override {
                if (auto c = core.lock()) {
                    std::lock_guard lock(c->switchMutex);
                    std::erase_if(c->observers, [this](const auto& o) { return o.first == id; });
                }
            }
        };
        auto token = std::make_unique<Token>();
        token->core = core_;
        token->id = id;
        return token;
    }

  private:
    // Must be owned by a shared_ptr, because every step and reply takes its weak pointer from
    // weak_from_this(). The driver and delegate are plain references, and whoever owns them must
    // keep them alive longer than the updater.
    struct Core : std::enable_shared_from_this<Core> {
        Core(u::HostBundle h, u::UserDriver& d, u::UpdaterDelegate& g)
            : host(std::move(h)), driver(d), delegate(g) {}
        u::HostBundle host;
        u::UserDriver& driver;
        u::UpdaterDelegate& delegate;
        SimUpdateFeed feed;
        SimUpdateState state;
        bool started = false;
        // True from the start of a check until endCycle(); it is what stops a second cycle from
        // beginning.
        bool inCycle = false;
        int relaunchFailuresLeft = 0;
        // Filled when the download starts, checked by extract() and emptied once the signature
        // holds.
        std::string archive;
        std::vector<CancelHandle> scheduled;
        // The switch is the one value other threads touch.
        mutable std::mutex switchMutex;
        bool automatic = true;
        std::uint64_t nextObserver = 0;
        std::vector<std::pair<std::uint64_t, std::function<void(std::optional<bool>)>>> observers;

        // The saved version comes first, since a simulated install changes only the state file and
        // the bundle would still report the old one. With neither, "0" makes any version above
        // zero count as newer.
        std::string installedVersion() const {
            if (state.installedVersion) return *state.installedVersion;
            return BundleInfo::string("CFBundleShortVersionString").value_or("0");
        }

        void save() {
            try {
                state.save(host.dataFolder);
            } catch (const std::exception&) {
                // The state is kept in memory; the next write tries again.
            }
        }

        // Runs `step` after the feed's delay, unless the updater is gone by then.
        void later(std::function<void(Core&)> step) {
            std::weak_ptr<Core> weak = weak_from_this();
            scheduled.push_back(
                dispatcher().main().asyncAfter(feed.stepDelay, [weak, step = std::move(step)] {
                    if (auto self = weak.lock()) step(*self);
                }));
            // Keeps the list from growing over a long run: the 65th handle drops the oldest 32 and
            // leaves 33.
            if (scheduled.size() > 64) scheduled.erase(scheduled.begin(), scheduled.begin() + 32);
        }

        // Calling it again after success does nothing. After an error started stays false, so
        // checks are ignored and a later call reads the feed and state afresh.
        std::optional<u::UpdateError> start() {
            if (started) return std::nullopt;
            try {
                feed = SimUpdateFeed::current();
                state = SimUpdateState::load(host.dataFolder);
            } catch (const SimUpdateFeedError& e) {
                return error(e.what());
            }
            if (feed.failures.start) return error(*feed.failures.start);
            started = true;
            relaunchFailuresLeft = feed.failures.relaunch;
            {
                std::lock_guard lock(switchMutex);
                // A saved answer wins. Without one, checks are on unless the feed wants the user
                // asked first.
                automatic = state.automaticChecks.value_or(!feed.asksPermission);
            }
            // An install left for the quit happened as the last copy quit.
            if (state.pendingInstall) {
                // Has to happen before any check, because unsuitable() compares the offered
                // version with the installed one.
                state.installedVersion = state.pendingInstall;
                state.pendingInstall.reset();
                save();
            }
            if (state.relaunchedVersion) {
                // Cleared and saved before the message is shown, so the relaunch is announced by
                // one start only.
                state.relaunchedVersion.reset();
                save();
                // The announcement counts as a cycle, which keeps checks from starting over it
                // until the user acknowledges it.
                inCycle = true;
                later([](Core& self) {
                    self.driver.showUpdateInstalledAndRelaunched(
                        true, u::Acknowledgement([weak = self.weak_from_this()] {
                            if (auto s = weak.lock()) s->endCycle();
                        }));
                });
            } else if (feed.asksPermission && !state.automaticChecks) {
                later([](Core& self) { self.askPermission(); });
            }
            return std::nullopt;
        }

        // Does not set inCycle, so the check that follows a yes can open a cycle of its own.
        void askPermission() {
            driver.show(u::PermissionRequest{},
                        u::PermissionReply([weak = weak_from_this()](u::PermissionResponse r) {
                            auto self = weak.lock();
                            if (!self) return;
                            self->setAutomatic(r.automaticUpdateChecks);
                            if (r.automaticUpdateChecks) self->check(false);
                        }));
        }

        // May be called from any thread. The new value is visible to readers at once, while the
        // state file follows later on the main queue.
        void setAutomatic(bool on) {
            std::vector<std::function<void(std::optional<bool>)>> toCall;
            {
                std::lock_guard lock(switchMutex);
                automatic = on;
                // The callbacks are copied and called after the lock is released. One that reads
                // the switch or drops its token takes the same mutex, which is not recursive and
                // would deadlock.
                for (const auto& observer : observers)
                    toCall.push_back(observer.second);
            }
            // The state file belongs to the main queue.
            std::weak_ptr<Core> weak = weak_from_this();
            dispatcher().main().async([weak, on] {
                if (auto self = weak.lock()) {
                    self->state.automaticChecks = on;
                    self->save();
                }
            });
            for (const auto& observer : toCall)
                observer(on);
        }

        // The common end of a cycle. A path that stops without reaching it would leave inCycle
        // set, and later checks would never start.
        void endCycle() {
            inCycle = false;
            driver.dismissUpdateInstallation();
        }

        // The cycle stays open until the user acknowledges the error, so no other check starts
        // behind the message.
        void fails(const std::string& description) {
            driver.showUpdaterError(error(description), u::Acknowledgement([weak = weak_from_this()] {
                                        if (auto self = weak.lock()) self->endCycle();
                                    }));
        }

        // A check still waiting for the feed: a user's check joins a silent one and shows it.
        struct Checking {
            // Cleared by whichever comes first, the user's cancellation or the delayed evaluation;
            // the other then does nothing.
            bool live = true;
            bool userInitiated = false;
        };
        std::shared_ptr<Checking> checking;

        // The flag is set on the shared object, so the evaluation already queued will report its
        // result as for a user's check.
        void showChecking(const std::shared_ptr<Checking>& pending) {
            pending->userInitiated = true;
            driver.showUserInitiatedUpdateCheck(u::Cancellation([weak = weak_from_this(), pending] {
                auto self = weak.lock();
                if (!self || !pending->live) return;
                pending->live = false;
                self->endCycle();
            }));
        }

        // During a cycle a background check is dropped. A user's check either takes over a silent
        // one that is still waiting or brings the open update window forward.
        void check(bool userInitiated) {
            if (!started) return;
            if (inCycle) {
                if (!userInitiated) return;
                if (checking && checking->live && !checking->userInitiated) return showChecking(checking);
                return driver.showUpdateInFocus();
            }
            inCycle = true;
            auto pending = std::make_shared<Checking>();
            checking = pending;
            if (userInitiated) showChecking(pending);
            later([pending](Core& self) {
                if (!pending->live) return;
                pending->live = false;
                // Reads userInitiated only now, because a user may have joined during the delay.
                self.evaluate(pending->userInitiated);
            });
        }

        // Gives the first reason that applies, the version order before system and architecture.
        // Both system bounds are inclusive: a minimum of 14.0 admits system 14. An empty
        // architecture list admits all.
        std::optional<u::NoUpdateReason> unsuitable(const SimUpdateFeed::Item& item) const {
            const int order = compareVersions(item.version, installedVersion());
            if (order == 0) return u::NoUpdateReason::onLatestVersion;
            if (order < 0) return u::NoUpdateReason::onNewerThanLatestVersion;
            if (item.minimumSystem && compareVersions(feed.system, *item.minimumSystem) < 0)
                return u::NoUpdateReason::systemIsTooOld;
            if (item.maximumSystem && compareVersions(feed.system, *item.maximumSystem) > 0)
                return u::NoUpdateReason::systemIsTooNew;
            if (!item.architectures.empty() && std::find(item.architectures.begin(), item.architectures.end(),
                                                         feed.architecture) == item.architectures.end())
                return u::NoUpdateReason::hardwareDoesNotSupportArchitecture;
            return std::nullopt;
        }

        void evaluate(bool userInitiated) {
            if (feed.failures.check) return fails(*feed.failures.check);
            std::optional<u::NoUpdateReason> reason;
            bool found = false;
            if (feed.item) {
                reason = unsuitable(*feed.item);
                // A skipped version stays quiet in the background; asking for it shows it again.
                found = !reason && (userInitiated || state.skippedVersion != feed.item->version);
            }
            if (!found) {
                // The delegate hears of this for silent checks too; only a user's check goes on to
                // show a message.
                delegate.updaterDidNotFindUpdate();
                if (!userInitiated) return endCycle();
                u::UpdateError notFound = error("暂未找到可安装的新版本。");
                // The reason is absent when the feed has no item, and then the error carries no
                // user info.
                if (reason) notFound.userInfo[u::kNoUpdateFoundReasonKey] = static_cast<double>(*reason);
                driver.showUpdateNotFound(notFound, u::Acknowledgement([weak = weak_from_this()] {
                                              if (auto self = weak.lock()) self->endCycle();
                                          }));
                return;
            }
            const auto& item = *feed.item;
            // True when this version was already downloaded and left for the quit earlier in this
            // run. The choice then goes straight to installing instead of downloading again.
            const bool installing = state.pendingInstall == item.version;
            driver.showUpdateFound(
                u::FoundItem{item.version, item.notes, item.informationOnly},
                u::UpdateState{installing ? u::kStageInstalling : 0},
                u::ChoiceReply([weak = weak_from_this(), installing](u::UserChoice choice) {
                    auto self = weak.lock();
                    if (!self) return;
                    if (installing) return self->answerReady(choice);
                    self->answerFound(choice);
                }));
        }

        void answerFound(u::UserChoice choice) {
            if (choice == u::UserChoice::skip) {
                state.skippedVersion = feed.item->version;
                save();
            }
            // Skipping, dismissing and information-only items all end the cycle here; only a real
            // install goes on to download.
            if (choice != u::UserChoice::install || feed.item->informationOnly) return endCycle();
            state.pendingInstall.reset();
            save();
            // Shared by the cancellation and all the download steps. Once false, queued steps stop
            // and a late cancel no longer ends the cycle, so the download ends only once.
            auto generation = std::make_shared<bool>(true);
            driver.showDownloadInitiated(u::Cancellation([weak = weak_from_this(), generation] {
                auto self = weak.lock();
                if (!self || !*generation) return;
                *generation = false;
                self->endCycle();
            }));
            archive = SimUpdateFeed::archive(*feed.item);
            later([generation](Core& self) {
                if (!*generation) return;
                if (self.feed.item->announcesSize)
                    self.driver.showDownloadDidReceiveExpectedContentLength(self.feed.item->size);
                self.receive(0, generation);
            });
        }

        // Reports one chunk per step, with the chunk size rounded up. Size 10 in 4 chunks gives
        // pieces of 3, 3, 3 and 1; size 5 in 4 gives 2, 2, 1 and 0, so late chunks can be empty.
        void receive(int chunk, std::shared_ptr<bool> generation) {
            const auto& item = *feed.item;
            const std::uint64_t piece = (item.size + static_cast<std::uint64_t>(item.chunks) - 1) /
                                        static_cast<std::uint64_t>(item.chunks);
            // Capped at the size, otherwise the unsigned subtraction below would wrap around when
            // the pieces overshoot.
            const std::uint64_t done = std::min(item.size, piece * static_cast<std::uint64_t>(chunk));
            const std::uint64_t length = std::min(piece, item.size - done);
            driver.showDownloadDidReceiveData(length);
            // A download failure strikes after the first piece, so the progress display has
            // already begun.
            if (chunk == 0 && feed.failures.download) {
                *generation = false;
                return later([](Core& self) { self.fails(*self.feed.failures.download); });
            }
            if (chunk + 1 < item.chunks) {
                return later([chunk, generation](Core& self) {
                    if (*generation) self.receive(chunk + 1, generation);
                });
            }
            later([generation](Core& self) {
                if (!*generation) return;
                *generation = false;
                self.extract();
            });
        }

        // Runs only after the last chunk. Nothing is recorded as pending until the signature has
        // been verified, so a failure here leaves no install for the next start.
        void extract() {
            driver.showDownloadDidStartExtractingUpdate();
            later([](Core& self) {
                if (self.feed.failures.extraction) return self.fails(*self.feed.failures.extraction);
                // Flips one bit of the first byte, turning the leading "B" into "b", so that a
                // signature made for the unchanged archive fails.
                if (self.feed.item->corruptsArchive && !self.archive.empty()) self.archive[0] ^= 0x20;
                const auto key = BundleInfo::string("BrevalyUpdatePublicKey");
                if (!key || key->empty())
                    return self.fails("没有配置更新包的校验公钥，无法确认更新包的来源。");
                if (!verifyUpdateSignature(self.archive, self.feed.item->signature, *key))
                    return self.fails("更新包的签名无效，已停止安装。");
                self.archive.clear();
                self.driver.showExtractionReceivedProgress(0.5);
                self.later([](Core& again) {
                    again.driver.showExtractionReceivedProgress(1.0);
                    again.later([](Core& last) {
                        // Saved before the ready screen appears. If the application quits without
                        // an answer, the next start still counts this version as installed.
                        last.state.pendingInstall = last.feed.item->version;
                        last.save();
                        last.driver.showReadyToInstallAndRelaunch(
                            u::ChoiceReply([weak = last.weak_from_this()](u::UserChoice choice) {
                                if (auto core = weak.lock()) core->answerReady(choice);
                            }));
                    });
                });
            });
        }

        void answerReady(u::UserChoice choice) {
            if (choice != u::UserChoice::install) return endCycle(); // installed when the application quits
            install();
        }

        // The installing screen, then a try to end this copy by its retry, and on the first showing also
        // after the delay, whichever comes first.
        void install(bool tryLater = true) {
            // The retry button and the delayed step share this flag, and the exchange lets only
            // the first of them call relaunch().
            auto attempt = std::make_shared<bool>(true);
            driver.showInstallingUpdate(false, u::Once<>([weak = weak_from_this(), attempt] {
                                            auto self = weak.lock();
                                            if (self && std::exchange(*attempt, false)) self->relaunch();
                                        }));
            // After a failed relaunch only the user's retry remains; otherwise failures would
            // repeat by themselves after every delay.
            if (!tryLater) return;
            later([attempt](Core& self) {
                if (std::exchange(*attempt, false)) self.relaunch();
            });
        }

        void relaunch();
    };

    std::shared_ptr<Core> core_;
};

std::mutex terminatorMutex;
// While this is empty, every relaunch counts as failed and returns to the installing screen.
std::function<void()> terminator;
std::atomic<bool> relaunchRequested{false};

// Defined after the class because it uses the terminator declared just above. The function is
// copied under the lock and called outside it, so terminating may itself replace the terminator.
void SimUpdater::Core::relaunch() {
    std::function<void()> terminate;
    {
        std::lock_guard lock(terminatorMutex);
        terminate = terminator;
    }
    // With two failures configured, the first two attempts return to the installing screen and the
    // third terminates. A missing terminator takes the same path without the count going below
    // zero.
    if (relaunchFailuresLeft > 0 || !terminate) {
        if (relaunchFailuresLeft > 0) --relaunchFailuresLeft;
        // The copy is still running: the installing screen offers its retry again.
        return install(false);
    }
    // Everything the next copy needs is saved, and the request is set, before terminate() is
    // called, since nothing after that call can be relied on to run.
    state.installedVersion = feed.item->version;
    state.relaunchedVersion = feed.item->version;
    state.pendingInstall.reset();
    save();
    relaunchRequested = true;
    driver.showInstallingUpdate(true, u::Once<>());
    terminate();
}

} // namespace

// Only creates the updater; the feed and state are read by start(). The host is copied, while the
// driver and delegate are kept by reference.
std::unique_ptr<u::Updater> makeSimUpdater(const u::HostBundle& host, u::UserDriver& driver,
                                           u::UpdaterDelegate& delegate) {
    return std::make_unique<SimUpdater>(host, driver, delegate);
}

namespace update {

void setApplicationTerminator(std::function<void()> terminate) {
    std::lock_guard lock(terminatorMutex);
    terminator = std::move(terminate);
}

// Reads and clears the request in one atomic step, so one relaunch is reported to a single caller
// and the next call returns false.
bool takeRelaunchRequest() {
    return relaunchRequested.exchange(false);
}

} // namespace update

} // namespace platform

#include "audio/localized_compare.h"

#include <functional>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>
#include <unordered_map>

namespace {

struct Collators {
    std::unique_ptr<icu::Collator> primary;  // case- and width-insensitive, numeric
    std::unique_ptr<icu::Collator> tertiary; // the same with case and width: breaks ties deterministically
};

std::unique_ptr<icu::Collator> make(icu::Collator::ECollationStrength strength) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale("zh", "CN"), status));
    if (U_FAILURE(status) || !c) {
        status = U_ZERO_ERROR;
        c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (!c) return nullptr;
    c->setStrength(strength);
    status = U_ZERO_ERROR;
    c->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return c;
}

// One pair per thread: a collator is not meant to be shared between threads.
Collators& collators() {
    thread_local Collators c{make(icu::Collator::SECONDARY), make(icu::Collator::TERTIARY)};
    return c;
}

int compareWith(icu::Collator* collator, std::string_view a, std::string_view b) {
    if (!collator) return 0;
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = collator->compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())),
                                               icu::StringPiece(b.data(), int32_t(b.size())), status);
    if (U_FAILURE(status)) return 0;
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// The collator's sort key with its closing zero byte, which no key holds inside: keys joined after it
// compare as the comparisons made one after the other. Empty without a collator (all texts tie there).
void appendSortKey(icu::Collator* collator, const icu::UnicodeString& text, std::string& out) {
    if (!collator) return;
    int32_t length = collator->getSortKey(text, nullptr, 0);
    if (length <= 0) return;
    std::size_t start = out.size();
    out.resize(start + std::size_t(length));
    collator->getSortKey(text, reinterpret_cast<uint8_t*>(out.data() + start), length);
}

// The same names come back on every refresh: their keys are kept (per thread, as the collators are), and
// dropped all at once when there are many.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using KeyStore = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
constexpr std::size_t kKeep = 4096;

KeyStore& keyStore() {
    thread_local KeyStore made;
    return made;
}

std::string makeKey(std::string_view text) {
    Collators& c = collators();
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    std::string key;
    appendSortKey(c.primary.get(), unicode, key);
    appendSortKey(c.tertiary.get(), unicode, key);
    key.append(text);
    return key;
}

const std::string& keyIn(KeyStore& made, std::string_view text) {
    if (auto it = made.find(text); it != made.end()) return it->second;
    return made.emplace(std::string(text), makeKey(text)).first->second;
}

} // namespace

std::string localizedSortKey(std::string_view text) {
    KeyStore& made = keyStore();
    if (made.size() >= kKeep && !made.contains(text)) made.clear();
    return keyIn(made, text);
}

std::vector<const std::string*> localizedSortKeys(std::span<const std::string_view> texts) {
    KeyStore& made = keyStore();
    // Dropped before the batch, never inside it: a key handed out stays where it is (a rehash moves none).
    if (made.size() >= kKeep) made.clear();
    std::vector<const std::string*> keys;
    keys.reserve(texts.size());
    for (std::string_view text : texts)
        keys.push_back(&keyIn(made, text));
    return keys;
}

int localizedStandardCompare(std::string_view a, std::string_view b) {
    Collators& c = collators();
    if (int r = compareWith(c.primary.get(), a, b)) return r;
    if (int r = compareWith(c.tertiary.get(), a, b)) return r;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

/*
 * Implements the Core Foundation values on one tagged, reference-counted object type. The public
 * pointer types are views of that object, so each reader checks the tag before using the fields
 * that belong to it. Create calls return an object with one reference, and containers retain what
 * they hold and release it when their own last reference goes. The platform helpers at the end
 * wrap these calls in CFRef, which adopts the created reference so that it is given back
 * automatically.
 */
#include "platform/core_foundation.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

// Empty types are enough, because the create calls ignore their call-back arguments and always
// retain elements.
struct CFArrayCallBacks {};
struct CFDictionaryKeyCallBacks {};
struct CFDictionaryValueCallBacks {};
const CFArrayCallBacks kCFTypeArrayCallBacks{};
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks{};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks{};

namespace {

// Numbering runs from 7 to 11, so no type collides with the 0 that CFGetTypeID returns for null.
enum TypeID : CFTypeID { stringType = 7, arrayType, numberType, booleanType, dictionaryType };

// Every reference type points to one of these; the typed pointers are only views of it.
struct CFObject {
    // The count starts at 1, which is the reference the creator owns.
    explicit CFObject(CFTypeID t) : type(t) {}
    // Used for the two shared booleans, whose count is neither raised nor lowered.
    CFObject(CFTypeID t, bool immortalFlag) : type(t), immortal(true), flag(immortalFlag) {}
    std::atomic<long> refs{1};
    CFTypeID type;
    bool immortal = false;
    std::string text;
    // In a dictionary, items[i] belongs to keys[i], so both vectors must grow together.
    std::vector<CFTypeRef> items; // array elements or dictionary values (retained)
    std::vector<CFTypeRef> keys;  // dictionary keys (retained)
    bool isFloat = false;
    // A number uses either `integer` or `real`, as isFloat tells; the other one stays 0.
    std::int64_t integer = 0;
    double real = 0;
    bool flag = false;
};

const CFObject* object(CFTypeRef value) {
    return static_cast<const CFObject*>(value);
}
// Drops const only so that the reference count can change; the contents must stay fixed, as
// threads share values without a lock.
CFObject* mutableObject(CFTypeRef value) {
    return const_cast<CFObject*>(object(value));
}

bool isType(CFTypeRef value, CFTypeID type) {
    return value && object(value)->type == type;
}

// The opaque structs are never defined, so a typed pointer can only be passed around and turned
// back by object().
template <class Ref> Ref as(const CFObject* o) {
    return reinterpret_cast<Ref>(o);
}

// The two booleans live for the whole program.
CFObject trueObject(booleanType, true);
CFObject falseObject(booleanType, false);

} // namespace

const CFBooleanRef kCFBooleanTrue = as<CFBooleanRef>(&trueObject);
const CFBooleanRef kCFBooleanFalse = as<CFBooleanRef>(&falseObject);

CFTypeRef CFRetain(CFTypeRef value) {
    // Relaxed order suffices because the caller already holds a reference, so the object cannot be
    // freed during the increment.
    if (value && !object(value)->immortal) mutableObject(value)->refs.fetch_add(1, std::memory_order_relaxed);
    return value;
}

void CFRelease(CFTypeRef value) {
    if (!value || object(value)->immortal) return;
    CFObject* o = mutableObject(value);
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier use of the object happen before the
    // delete.
    if (o->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Releasing an element may free it in turn, so nested containers are taken down recursively.
    for (CFTypeRef item : o->items)
        CFRelease(item);
    for (CFTypeRef key : o->keys)
        CFRelease(key);
    delete o;
}

CFIndex CFGetRetainCount(CFTypeRef value) {
    if (!value) return 0;
    // An immortal value reports the largest CFIndex, since its stored count never changes.
    return object(value)->immortal ? std::numeric_limits<CFIndex>::max()
                                   : object(value)->refs.load(std::memory_order_relaxed);
}

CFTypeID CFGetTypeID(CFTypeRef value) {
    return value ? object(value)->type : 0;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
    // Identity comes first, so two nulls are equal and a NaN number equals itself, though not
    // another NaN object.
    if (a == b) return true;
    if (!a || !b || object(a)->type != object(b)->type) return false;
    const CFObject& x = *object(a);
    const CFObject& y = *object(b);
    switch (x.type) {
    case stringType:
        return x.text == y.text;
    case numberType:
        // If either side is floating, both are compared as doubles: integer 2 equals 2.0. Two
        // integers are compared exactly.
        if (x.isFloat || y.isFloat)
            return (x.isFloat ? x.real : double(x.integer)) == (y.isFloat ? y.real : double(y.integer));
        return x.integer == y.integer;
    case booleanType:
        return x.flag == y.flag;
    case arrayType:
        if (x.items.size() != y.items.size()) return false;
        for (std::size_t i = 0; i < x.items.size(); ++i)
            if (!CFEqual(x.items[i], y.items[i])) return false;
        return true;
    case dictionaryType:
        // Order does not matter here. Keys within one dictionary are distinct, so with equal
        // counts it is enough to look up each key of x in y.
        if (x.keys.size() != y.keys.size()) return false;
        for (std::size_t i = 0; i < x.keys.size(); ++i) {
            const void* other = CFDictionaryGetValue(as<CFDictionaryRef>(&y), x.keys[i]);
            if (!other || !CFEqual(x.items[i], other)) return false;
        }
        return true;
    default:
        return false;
    }
}

CFTypeID CFStringGetTypeID() {
    return stringType;
}
CFTypeID CFArrayGetTypeID() {
    return arrayType;
}
CFTypeID CFNumberGetTypeID() {
    return numberType;
}
CFTypeID CFBooleanGetTypeID() {
    return booleanType;
}
CFTypeID CFDictionaryGetTypeID() {
    return dictionaryType;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
    if (!text || encoding != kCFStringEncodingUTF8) return nullptr;
    auto* o = new CFObject(stringType);
    o->text = text;
    return as<CFStringRef>(o);
}

CFIndex CFStringGetLength(CFStringRef string) {
    if (!isType(string, stringType)) return 0;
    CFIndex units = 0;
    // Counts lead bytes only: "é" (C3 A9) gives 1 unit, while an emoji such as F0 9F 98 80 gives
    // 2. The unsigned type keeps bytes from 0x80 up from comparing as negative.
    for (unsigned char c : object(string)->text) {
        if ((c & 0xC0) == 0x80) continue; // continuation byte
        units += c >= 0xF0 ? 2 : 1;       // four-byte sequences are surrogate pairs in UTF-16
    }
    return units;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
    if (length < 0 || encoding != kCFStringEncodingUTF8) return 0;
    // One UTF-16 unit needs at most 3 bytes in UTF-8; a surrogate pair needs 4 bytes for its 2
    // units, well within the 6 allowed.
    return length * 3;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
    if (!isType(string, stringType) || !buffer || encoding != kCFStringEncodingUTF8) return false;
    const std::string& text = object(string)->text;
    // The negative test must come before the cast, which would turn -1 into a huge size. "abc"
    // needs a buffer of 4 for its terminating zero.
    if (bufferSize < 0 || std::size_t(bufferSize) < text.size() + 1) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex count, const CFArrayCallBacks*) {
    if (count < 0 || (count > 0 && !values)) return nullptr;
    auto* o = new CFObject(arrayType);
    // The array takes its own reference to each element, so the caller still has to release its
    // own. Null elements are kept as null.
    for (CFIndex i = 0; i < count; ++i)
        o->items.push_back(CFRetain(values[i]));
    return as<CFArrayRef>(o);
}

CFIndex CFArrayGetCount(CFArrayRef array) {
    return isType(array, arrayType) ? CFIndex(object(array)->items.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
    if (!isType(array, arrayType) || index < 0 || std::size_t(index) >= object(array)->items.size())
        return nullptr;
    return object(array)->items[std::size_t(index)];
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value) {
    if (!value) return nullptr;
    auto* o = new CFObject(numberType);
    // `value` must point to exactly the C type named by `type`. Both integer widths are stored as
    // 64 bits, so the original width is not remembered.
    switch (type) {
    case kCFNumberSInt32Type:
        o->integer = *static_cast<const std::int32_t*>(value);
        break;
    case kCFNumberSInt64Type:
        o->integer = *static_cast<const std::int64_t*>(value);
        break;
    case kCFNumberFloat64Type:
        o->isFloat = true;
        o->real = *static_cast<const double*>(value);
        break;
    default:
        delete o;
        return nullptr;
    }
    return as<CFNumberRef>(o);
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value) {
    if (!isType(number, numberType) || !value) return false;
    const CFObject& o = *object(number);
    switch (type) {
    case kCFNumberFloat64Type:
        *static_cast<double*>(value) = o.isFloat ? o.real : double(o.integer);
        return true;
    case kCFNumberSInt64Type:
    case kCFNumberSInt32Type: {
        std::int64_t v = o.integer;
        if (o.isFloat) {
            // Only whole, finite doubles convert: 3.0 gives 3, 3.5 fails. The 9.0e18 bound lies
            // below 2^63 (about 9.22e18), which keeps the cast in range.
            if (!std::isfinite(o.real) || std::trunc(o.real) != o.real || std::fabs(o.real) > 9.0e18)
                return false;
            v = std::int64_t(o.real);
        }
        if (type == kCFNumberSInt64Type) {
            *static_cast<std::int64_t*>(value) = v;
            return true;
        }
        // The narrower type needs its own range check: 3000000000 can be read as 64 bits but is
        // refused as 32.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return false;
        *static_cast<std::int32_t*>(value) = std::int32_t(v);
        return true;
    }
    }
    return false;
}

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
    return isType(boolean, booleanType) && object(boolean)->flag;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values, CFIndex count,
                                   const CFDictionaryKeyCallBacks*, const CFDictionaryValueCallBacks*) {
    if (count < 0 || (count > 0 && (!keys || !values))) return nullptr;
    auto* o = new CFObject(dictionaryType);
    for (CFIndex i = 0; i < count; ++i) {
        // `at` stays at the size unless an equal key is found. Keys a, b, a with values 1, 2, 3
        // give at = 0, 1, 0, so the result is a:3, b:2, with the first key object and its position
        // kept.
        std::size_t at = o->keys.size();
        for (std::size_t k = 0; k < o->keys.size(); ++k)
            if (CFEqual(o->keys[k], keys[i])) at = k;
        if (at == o->keys.size()) {
            o->keys.push_back(CFRetain(keys[i]));
            o->items.push_back(CFRetain(values[i]));
        } else {
            CFRelease(o->items[at]);
            o->items[at] = CFRetain(values[i]);
        }
    }
    return as<CFDictionaryRef>(o);
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary) {
    return isType(dictionary, dictionaryType) ? CFIndex(object(dictionary)->keys.size()) : 0;
}

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
    if (!isType(dictionary, dictionaryType)) return nullptr;
    const CFObject& o = *object(dictionary);
    for (std::size_t i = 0; i < o.keys.size(); ++i)
        if (CFEqual(o.keys[i], key)) return o.items[i];
    return nullptr;
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, const void** keys, const void** values) {
    if (!isType(dictionary, dictionaryType)) return;
    const CFObject& o = *object(dictionary);
    // Nothing tells this loop how large the arrays are, so the caller must size them with
    // CFDictionaryGetCount first.
    for (std::size_t i = 0; i < o.keys.size(); ++i) {
        if (keys) keys[i] = o.keys[i];
        if (values) values[i] = o.items[i];
    }
}

namespace platform {

CFRef makeCFString(std::string_view utf8) {
    auto* o = new CFObject(stringType);
    // Builds the object directly because a string_view need not end in a zero, which
    // CFStringCreateWithCString relies on.
    o->text = std::string(utf8);
    return CFRef::adopt(as<CFStringRef>(o));
}

CFRef makeCFArray(const std::vector<CFRef>& values) {
    std::vector<const void*> raw;
    for (const CFRef& v : values)
        raw.push_back(v.get());
    // The new array retains each element itself, so the CFRefs in `values` keep their own
    // references. An empty vector gives an empty array, not null.
    return CFRef::adopt(
        CFArrayCreate(kCFAllocatorDefault, raw.data(), CFIndex(raw.size()), &kCFTypeArrayCallBacks));
}

CFRef makeCFNumber(std::int64_t value) {
    return CFRef::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value));
}

CFRef makeCFNumber(double value) {
    return CFRef::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &value));
}

CFRef makeCFBoolean(bool value) {
    // The shared booleans are not newly created for the caller, hence retain instead of adopt.
    return CFRef::retain(value ? kCFBooleanTrue : kCFBooleanFalse);
}

CFRef makeCFDictionary(const std::vector<std::pair<CFRef, CFRef>>& entries) {
    std::vector<const void*> keys, values;
    for (const auto& [k, v] : entries) {
        keys.push_back(k.get());
        values.push_back(v.get());
    }
    // Adopts the created reference; the dictionary holds its own references to keys and values, so
    // `entries` may go away afterwards.
    return CFRef::adopt(CFDictionaryCreate(kCFAllocatorDefault, keys.data(), values.data(),
                                           CFIndex(keys.size()), &kCFTypeDictionaryKeyCallBacks,
                                           &kCFTypeDictionaryValueCallBacks));
}

CFRef makeCFStringArray(const std::vector<std::string>& texts) {
    std::vector<CFRef> values;
    for (const std::string& t : texts)
        values.push_back(makeCFString(t));
    return makeCFArray(values);
}

std::optional<std::string> cfStringText(CFTypeRef value) {
    if (!isType(value, stringType)) return std::nullopt;
    // Returns a copy of the text, which stays valid after the value is released.
    return object(value)->text;
}

} // namespace platform

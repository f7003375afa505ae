// The few reference-counted Core Foundation values that the Core Audio stand-in hands out and takes in:
// strings, arrays, numbers, booleans and dictionaries. Values are immutable once created, so they may be
// shared between threads; the reference count is atomic. A caller owns every reference a Create call or a
// property read returns and gives it back with CFRelease.
#pragma once

#include "platform/core_audio_types.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using CFTypeRef = const void*;
using CFIndex = long;
using CFTypeID = unsigned long;
using CFStringEncoding = UInt32;

// Distinct pointer types for reading; all of them point to the same kind of object inside.
struct OpaqueCFString;
struct OpaqueCFArray;
struct OpaqueCFNumber;
struct OpaqueCFBoolean;
struct OpaqueCFDictionary;
struct OpaqueCFAllocator;
struct CFArrayCallBacks;
struct CFDictionaryKeyCallBacks;
struct CFDictionaryValueCallBacks;
using CFStringRef = const OpaqueCFString*;
using CFArrayRef = const OpaqueCFArray*;
using CFNumberRef = const OpaqueCFNumber*;
using CFBooleanRef = const OpaqueCFBoolean*;
using CFDictionaryRef = const OpaqueCFDictionary*;
using CFAllocatorRef = const OpaqueCFAllocator*;

constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;

enum CFNumberType : CFIndex { kCFNumberSInt32Type = 3, kCFNumberSInt64Type = 4, kCFNumberFloat64Type = 6 };

// The element call-backs are accepted for the shape of the calls; elements are always retained.
extern const CFArrayCallBacks kCFTypeArrayCallBacks;
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;
extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;

// Adds a reference and returns the value; a null value stays null. Any thread.
CFTypeRef CFRetain(CFTypeRef value);
// Gives one reference back; the value is freed with its last reference. Null is ignored. Any thread.
void CFRelease(CFTypeRef value);
// The current number of references (for tests); 0 for null.
CFIndex CFGetRetainCount(CFTypeRef value);
// The value's type, to compare with CFStringGetTypeID() and the others; 0 for null.
CFTypeID CFGetTypeID(CFTypeRef value);
// Equal types with equal contents (arrays and dictionaries element by element).
Boolean CFEqual(CFTypeRef a, CFTypeRef b);

CFTypeID CFStringGetTypeID();
CFTypeID CFArrayGetTypeID();
CFTypeID CFNumberGetTypeID();
CFTypeID CFBooleanGetTypeID();
CFTypeID CFDictionaryGetTypeID();

// A string from zero-terminated UTF-8 text; null for a null text or another encoding.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding);
// Length in UTF-16 code units.
CFIndex CFStringGetLength(CFStringRef string);
// Bytes needed for `length` UTF-16 units in the encoding, without the terminating zero.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
// Copies the UTF-8 text with a terminating zero; false (buffer untouched) when it does not fit.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);

CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks);
CFIndex CFArrayGetCount(CFArrayRef array);
// The element at index (not retained for the caller); null outside the array.
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);

CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type, const void* value);
// Converts into the asked type; false when the number does not fit exactly.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);
Boolean CFBooleanGetValue(CFBooleanRef boolean);

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef allocator, const void** keys, const void** values,
                                   CFIndex count, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);
// The value under a key equal to `key` (not retained for the caller); null when none.
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);
// Copies the keys and values (not retained) into arrays of CFDictionaryGetCount entries, either may be null.
// This stand-in keeps the order in which the dictionary was created.
void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, const void** keys, const void** values);

namespace platform {

// Owns one reference to a Core Foundation value (or none). Copies retain, destruction releases.
class CFRef {
  public:
    CFRef() = default;
    // Takes over a reference the caller owns (from a Create call or a property read).
    static CFRef adopt(CFTypeRef value) { return CFRef(value); }
    // Adds a reference of its own.
    static CFRef retain(CFTypeRef value) { return CFRef(CFRetain(value)); }
    CFRef(const CFRef& other) : value_(CFRetain(other.value_)) {}
    CFRef(CFRef&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
    CFRef& operator=(CFRef other) noexcept {
        std::swap(value_, other.value_);
        return *this;
    }
    ~CFRef() { CFRelease(value_); }

    CFTypeRef get() const { return value_; }
    explicit operator bool() const { return value_ != nullptr; }
    // Equal contents (two nulls are equal).
    friend bool operator==(const CFRef& a, const CFRef& b) {
        return a.value_ == b.value_ || (a.value_ && b.value_ && CFEqual(a.value_, b.value_));
    }

  private:
    explicit CFRef(CFTypeRef value) : value_(value) {}
    CFTypeRef value_ = nullptr;
};

CFRef makeCFString(std::string_view utf8);
CFRef makeCFArray(const std::vector<CFRef>& values);
CFRef makeCFNumber(std::int64_t value);
CFRef makeCFNumber(double value);
CFRef makeCFBoolean(bool value);
// The dictionary of (key, value) pairs in order; a later equal key replaces an earlier one.
CFRef makeCFDictionary(const std::vector<std::pair<CFRef, CFRef>>& entries);
CFRef makeCFStringArray(const std::vector<std::string>& texts);

// The UTF-8 text of a string value; none for null or another type.
std::optional<std::string> cfStringText(CFTypeRef value);

} // namespace platform

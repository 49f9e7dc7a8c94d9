// A small reader for XML property lists (the format of atlas and particle definition files):
// the document becomes a tree of values (dictionaries, arrays, strings, integers, reals,
// booleans, base64 data, dates as text). Malformed input gives an error message, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { NONE, DICT, ARRAY, STRING, INTEGER, REAL, BOOLEAN, DATA };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);
    static PlistValue makeData(std::vector<uint8_t> bytes);
    static PlistValue makeDict();
    static PlistValue makeArray();

    Type type() const { return _type; }
    bool isNone() const { return _type == Type::NONE; }
    bool isDict() const { return _type == Type::DICT; }
    bool isArray() const { return _type == Type::ARRAY; }
    bool isString() const { return _type == Type::STRING; }
    bool isNumber() const { return _type == Type::INTEGER || _type == Type::REAL; }

    // Lenient conversions (as files mix "<integer>", "<real>" and "<string>" freely): numbers
    // from numeric text, booleans from numbers and "true"/"false"; `fallback` when impossible.
    std::string asString(const std::string& fallback = "") const;
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return float(asDouble(fallback)); }
    int64_t asInt64(int64_t fallback = 0) const;
    int asInt(int fallback = 0) const;
    bool asBool(bool fallback = false) const;
    // Bytes of a <data> element (decoded base64); empty otherwise.
    const std::vector<uint8_t>& asData() const;

    // Dictionary access; a missing key (or a non-dictionary) gives a NONE value.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    // Array access; out of range (or a non-array) gives a NONE value.
    const PlistValue& operator[](std::size_t index) const;
    const PlistValue& at(std::size_t index) const { return (*this)[index]; }
    std::size_t size() const;  // elements of an array or entries of a dictionary

    const Dict& dict() const;
    const Array& array() const;
    Dict& mutableDict();    // turns a NONE value into an empty dictionary
    Array& mutableArray();  // turns a NONE value into an empty array

private:
    Type _type = Type::NONE;
    std::string _string;
    int64_t _int = 0;
    double _real = 0;
    bool _bool = false;
    std::vector<uint8_t> _data;
    Dict _dict;
    Array _array;
};

namespace plist {

// Parses a property-list document (the root element may be <plist> or a bare value).
// False with a short reason in `error` when the text is not a well-formed property list.
bool parse(const char* text, std::size_t length, PlistValue& out, std::string* error = nullptr);
// Reads the file through the file search paths; false with a reason (missing, malformed).
bool parseFile(const std::string& path, PlistValue& out, std::string* error = nullptr);

// "{1,2}" → (1, 2); "{{1,2},{3,4}}" → rect; false on malformed text.
bool parseVec2(const std::string& text, float& x, float& y);
bool parseRect(const std::string& text, float& x, float& y, float& w, float& h);

// Base64 decoding (whitespace ignored); false on invalid characters.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);

}  // namespace plist

}  // namespace engine

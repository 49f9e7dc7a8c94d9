// XML property-list reading with pugixml.
#include "pixels/Plist.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "pixels/ResourceFiles.h"

namespace engine {

namespace {
// Turns XML property-list text into a tree of PlistValue and lets callers read it leniently.
// parseFile loads the bytes and hands them to parse, which has pugixml build a document, finds the
// root value and lets convert walk it recursively. Each value carries a type tag, and the const
// accessors test it first, giving a fallback or one of these shared empty constants on a mismatch.
// Lookups can therefore be chained through missing keys without checks. The helpers at the end
// read number groups and base64 from plain text.
const PlistValue kNone;
const std::vector<uint8_t> kNoData;
const PlistValue::Dict kNoDict;
const PlistValue::Array kNoArray;

// Accepts text only if all of it is one finite number, with surrounding whitespace allowed: "12 "
// passes, "12px" and "" do not. `out` is written only on success.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // The finite test refuses "inf" and "nan", which strtod understands, and values too large for
    // a double, such as "1e999".
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}
}  // namespace

// The factories start from a NONE value and set the tag together with the one member that belongs
// to it; the others keep their defaults and are not consulted for that type.
PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v._type = Type::STRING;
    v._string = std::move(s);
    return v;
}
PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v;
    v._type = Type::INTEGER;
    v._int = i;
    return v;
}
PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v._type = Type::REAL;
    v._real = d;
    return v;
}
PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v._type = Type::BOOLEAN;
    v._bool = b;
    return v;
}
PlistValue PlistValue::makeData(std::vector<uint8_t> bytes) {
    PlistValue v;
    v._type = Type::DATA;
    v._data = std::move(bytes);
    return v;
}
PlistValue PlistValue::makeDict() {
    PlistValue v;
    v._type = Type::DICT;
    return v;
}
PlistValue PlistValue::makeArray() {
    PlistValue v;
    v._type = Type::ARRAY;
    return v;
}

// Containers, data and NONE have no text form and give the fallback.
std::string PlistValue::asString(const std::string& fallback) const {
    switch (_type) {
        case Type::STRING:
            return _string;
        case Type::INTEGER:
            return std::to_string(_int);
        case Type::REAL: {
            char buf[64];
            // %g keeps six significant digits, so 0.1234567 becomes "0.123457".
            std::snprintf(buf, sizeof buf, "%g", _real);
            return buf;
        }
        case Type::BOOLEAN:
            return _bool ? "true" : "false";
        default:
            return fallback;
    }
}

double PlistValue::asDouble(double fallback) const {
    switch (_type) {
        case Type::INTEGER:
            return double(_int);
        case Type::REAL:
            return _real;
        case Type::BOOLEAN:
            return _bool ? 1 : 0;
        case Type::STRING: {
            double v;
            // Text must be a number as a whole; "12px" gives the fallback, not 12.
            return parseNumber(_string, v) ? v : fallback;
        }
        default:
            return fallback;
    }
}

// Integers are returned directly, since a trip through double would lose digits above 2^53. Other
// types are converted and truncated toward zero: 2.9 gives 2.
int64_t PlistValue::asInt64(int64_t fallback) const {
    if (_type == Type::INTEGER) return _int;
    // NaN serves as the "not convertible" mark. Numeric text cannot be mistaken for it, because
    // parseNumber refuses NaN.
    double d = asDouble(std::nan(""));
    // The limit lies just inside the int64_t range (about 9.223e18), so the cast below is always
    // defined.
    if (std::isnan(d) || d > 9.2e18 || d < -9.2e18) return fallback;
    return int64_t(d);
}

// Clamps instead of wrapping: 3000000000 gives INT32_MAX. A real beyond asInt64's limit, such as
// 1e19, gives the fallback instead.
int PlistValue::asInt(int fallback) const {
    int64_t v = asInt64(int64_t(fallback));
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int(v);
}

bool PlistValue::asBool(bool fallback) const {
    switch (_type) {
        case Type::BOOLEAN:
            return _bool;
        case Type::INTEGER:
            return _int != 0;
        case Type::REAL:
            return _real != 0;
        case Type::STRING:
            // Only these exact spellings count as words. Other text is tried as a number, so "2"
            // is true and "0" false, while "True" gives the fallback.
            if (_string == "true" || _string == "YES" || _string == "yes") return true;
            if (_string == "false" || _string == "NO" || _string == "no") return false;
            {
                double v;
                if (parseNumber(_string, v)) return v != 0;
            }
            return fallback;
        default:
            return fallback;
    }
}

const std::vector<uint8_t>& PlistValue::asData() const { return _type == Type::DATA ? _data : kNoData; }

// Looks up with find, so reading a missing key never adds an entry. The reference points into this
// value or at the shared constant; it must not be used after the entry is removed or the tree
// destroyed.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (_type != Type::DICT) return kNone;
    auto it = _dict.find(key);
    return it == _dict.end() ? kNone : it->second;
}

bool PlistValue::has(const std::string& key) const { return _type == Type::DICT && _dict.count(key) != 0; }

const PlistValue& PlistValue::operator[](std::size_t index) const {
    if (_type != Type::ARRAY || index >= _array.size()) return kNone;
    return _array[index];
}

// Counts children only: strings and data report 0 whatever their length.
std::size_t PlistValue::size() const {
    if (_type == Type::ARRAY) return _array.size();
    if (_type == Type::DICT) return _dict.size();
    return 0;
}

const PlistValue::Dict& PlistValue::dict() const { return _type == Type::DICT ? _dict : kNoDict; }
const PlistValue::Array& PlistValue::array() const { return _type == Type::ARRAY ? _array : kNoArray; }

// Call it on a NONE or DICT value. Any other type keeps its tag, and the const accessors would
// then not show what is put in the map.
PlistValue::Dict& PlistValue::mutableDict() {
    if (_type == Type::NONE) _type = Type::DICT;
    return _dict;
}
PlistValue::Array& PlistValue::mutableArray() {
    if (_type == Type::NONE) _type = Type::ARRAY;
    return _array;
}

namespace plist {

namespace {

// Bounds the recursion of convert, and with it the stack used by a deeply nested document. The
// root value is depth 0, so depth 200 is still accepted.
constexpr int kMaxDepth = 200;

// Builds the value for one element in `out`, calling itself for the children of containers. The
// first failure sets `error` and unwinds through every level; `out` may then be half filled, and
// parse discards it.
bool convert(const pugi::xml_node& node, PlistValue& out, int depth, std::string& error) {
    if (depth > kMaxDepth) {
        error = "nested too deeply";
        return false;
    }
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        out = PlistValue::makeDict();
        auto& dict = out.mutableDict();
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Comments and stray text between elements are skipped.
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                // Two keys in a row: the first is stored as NONE, so has() finds it though it
                // carries no value.
                if (haveKey) dict[key] = PlistValue();  // a key without a value
                key = child.text().as_string();
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                error = std::string("value without a key in <dict>: <") + child.name() + ">";
                return false;
            }
            PlistValue value;
            if (!convert(child, value, depth + 1, error)) return false;
            // Assignment lets a repeated key replace the earlier value.
            dict[key] = std::move(value);
            // Demands a new <key> before the next value, so two values in a row are an error.
            haveKey = false;
        }
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        out = PlistValue::makeArray();
        auto& array = out.mutableArray();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            PlistValue value;
            if (!convert(child, value, depth + 1, error)) return false;
            array.push_back(std::move(value));
        }
        return true;
    }
    // Dates are kept as their text, without checking or converting them.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        out = PlistValue::makeString(node.text().as_string());
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        std::string text = node.text().as_string();
        double v;
        // Checks that the text is a number at all; the value also serves the less strict path
        // below.
        if (!parseNumber(text, v)) {
            error = "bad <integer>: \"" + text.substr(0, 40) + "\"";
            return false;
        }
        char* end = nullptr;
        // Plain digits are taken exactly, without passing through double. If strtoll stops early,
        // as for "12.7", "1e3" or "42 ", the parsed double is used, giving 12, 1000 and 42, and
        // values near or beyond the 64-bit range are clamped.
        long long i = std::strtoll(text.c_str(), &end, 10);
        out = (end && *end == '\0') ? PlistValue::makeInteger(i)
                                    : PlistValue::makeInteger(v > 9.2e18    ? INT64_MAX
                                                              : v < -9.2e18 ? INT64_MIN
                                                                            : int64_t(v));
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        std::string text = node.text().as_string();
        double v;
        if (!parseNumber(text, v)) {
            error = "bad <real>: \"" + text.substr(0, 40) + "\"";
            return false;
        }
        out = PlistValue::makeReal(v);
        return true;
    }
    if (std::strcmp(name, "true") == 0) {
        out = PlistValue::makeBool(true);
        return true;
    }
    if (std::strcmp(name, "false") == 0) {
        out = PlistValue::makeBool(false);
        return true;
    }
    if (std::strcmp(name, "data") == 0) {
        std::vector<uint8_t> bytes;
        if (!decodeBase64(node.text().as_string(), bytes)) {
            error = "bad base64 in <data>";
            return false;
        }
        out = PlistValue::makeData(std::move(bytes));
        return true;
    }
    error = std::string("unknown element <") + name + ">";
    return false;
}

}  // namespace

bool parse(const char* text, std::size_t length, PlistValue& out, std::string* error) {
    // Cleared before any check, so `out` is NONE after every failure and never keeps an earlier
    // document.
    out = PlistValue();
    std::string reason;
    if (!text || length == 0) {
        if (error) *error = "empty document";
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text, length, pugi::parse_default & ~pugi::parse_pi);
    if (!result) {
        if (error) *error = std::string("malformed XML: ") + result.description();
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        if (error) *error = "no root element";
        return false;
    }
    // <plist> is only a wrapper: its first child element becomes the root, and later ones are
    // ignored. Any other root goes to convert as it is.
    if (std::strcmp(root.name(), "plist") == 0) {
        pugi::xml_node value;
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) {
                value = child;
                break;
            }
        if (!value) {
            if (error) *error = "empty <plist>";
            return false;
        }
        root = value;
    }
    // `error` may be null, so convert writes to a local string that is copied only if the caller
    // asked for it.
    if (!convert(root, out, 0, reason)) {
        out = PlistValue();
        if (error) *error = reason;
        return false;
    }
    return true;
}

bool parseFile(const std::string& path, PlistValue& out, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!render_detail::readFile(path, bytes, reason)) {
        out = PlistValue();
        if (error) *error = reason;
        return false;
    }
    // An empty file is reported by parse as "empty document".
    return parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out, error);
}

namespace {
// Reads up to `n` numbers out of text such as "{{1,2},{3,4}}" (braces and spaces ignored).
bool readNumbers(const std::string& text, float* out, int n) {
    const char* p = text.c_str();
    int count = 0;
    while (*p && count < n) {
        while (*p == '{' || *p == '}' || *p == ' ' || *p == ',' || *p == '\t') ++p;
        if (!*p) break;
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(v)) return false;
        out[count++] = float(v);
        p = end;
    }
    while (*p == '{' || *p == '}' || *p == ' ' || *p == '\t') ++p;
    // Commas are not skipped after the last number, so with n = 2 "{1,2,3}" stops at the second
    // comma and is refused.
    return count == n && *p == '\0';
}
}  // namespace

// The outputs are assigned only on success, so callers can preset defaults.
bool parseVec2(const std::string& text, float& x, float& y) {
    float v[2];
    if (!readNumbers(text, v, 2)) return false;
    x = v[0];
    y = v[1];
    return true;
}

// The first pair is the position and the second the size: "{{1,2},{3,4}}" gives x=1, y=2, w=3,
// h=4. As in parseVec2, a failure leaves the outputs alone.
bool parseRect(const std::string& text, float& x, float& y, float& w, float& h) {
    float v[4];
    if (!readNumbers(text, v, 4)) return false;
    x = v[0];
    y = v[1];
    w = v[2];
    h = v[3];
    return true;
}

// Collects 6 bits per character and emits a byte whenever 8 are ready. "QQ==" adds 16 twice: acc
// is 1040 with 12 bits, 1040 >> 4 gives 65, and the 4 bits left over are dropped. On failure `out`
// holds the bytes decoded so far.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    // Four characters carry three bytes, so this is an upper bound and the vector need not grow.
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=') {
            padding = true;
            continue;
        } else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t')
            continue;
        else
            return false;
        if (padding) return false;  // data after padding
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
            // Keeps only the bits not yet emitted, at most 6, so the accumulator never exceeds 12
            // bits however long the text is.
            acc &= (1u << bits) - 1;
        }
    }
    return true;
}

}  // namespace plist

}  // namespace engine

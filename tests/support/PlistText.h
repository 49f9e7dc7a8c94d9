// Property-list text for tests that write their own property-list files.
#pragma once

#include <cstdlib>
#include <map>
#include <string>

namespace testkit {

// A property-list document around `body` (its top-level element).
inline std::string plistDocument(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
           "1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
           body + "</plist>";
}

// A property-list dictionary of plain entries: values that parse as numbers become <real>,
// others <string>.
inline std::string plistText(const std::map<std::string, std::string>& entries) {
    std::string dict = "\n<dict>\n";
    for (const auto& [key, value] : entries) {
        char* end = nullptr;
        std::strtod(value.c_str(), &end);
        const bool number = !value.empty() && end && *end == '\0';
        dict += "  <key>" + key + "</key>\n";
        dict += number ? "  <real>" + value + "</real>\n" : "  <string>" + value + "</string>\n";
    }
    return plistDocument(dict + "</dict>\n") + "\n";
}

}  // namespace testkit

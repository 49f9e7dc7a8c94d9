// Internal to the render module: reading picture and definition files through the engine's file
// search paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render_detail {

// The full path of a resource ("" when it cannot be found).
std::string resolvePath(const std::string& path);
// Reads the whole file; false with a reason ("not found", "cannot read") otherwise.
bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& reason);
// The folder part of a path with its trailing '/' ("" for none).
std::string folderOf(const std::string& path);
// The folder files are saved into (ends with '/').
std::string writablePath();

}  // namespace engine::render_detail

#pragma once

#include <string>

namespace asset_files {

// A GoogleTest parameter name from a file or resource name: "Inpartita.wav" -> "Inpartita_wav".
inline std::string TestNameFor(const char* fileName) {
    std::string name;
    for (const char* c = fileName; *c != '\0'; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        name.push_back(plain ? *c : '_');
    }
    return name;
}

}  // namespace asset_files

// Staging files a road left in a directory (the host's are ".qphost-*").
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qphosttest {

inline std::vector<std::string> StagingFilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> left;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".qphost-", 0) == 0) left.push_back(name);
    }
    return left;
}

}  // namespace qphosttest

/*
 * Gives a test an empty folder whose path is built from the process id and the test's name. Use
 * one per test, since a second would get the same path and clear it.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace morvel::test {

/// A fresh folder named after the running test, removed when it ends.
class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have slashes in their names, which would make nested folders.
        for (char& c : name)
            if (c == '/') c = '-';
        path = std::filesystem::temp_directory_path() / ("morvel-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error code keeps the destructor from throwing.
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

}  // namespace morvel::test

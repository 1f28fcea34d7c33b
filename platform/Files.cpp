#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

std::string ExecutableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string dir = ec ? std::filesystem::current_path(ec).string() : exe.parent_path().string();
    if (dir.empty() || dir.back() != PathSeparator) dir += PathSeparator;
    return dir;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

TReadTextResult ReadTextFile(const std::string& path) {
    TReadTextResult result;
    if (DirectoryExists(path)) {
        result.Error = std::strerror(EISDIR);
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.Error = std::strerror(errno);
        return result;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        result.Error = "read error";
        return result;
    }
    result.Text = buffer.str();
    result.Ok = true;
    return result;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

TReadLinesResult ReadLines(const std::string& path) {
    TReadTextResult file = ReadTextFile(path);
    TReadLinesResult result;
    result.Ok = file.Ok;
    result.Error = std::move(file.Error);
    if (file.Ok) result.Lines = SplitLines(file.Text);
    return result;
}

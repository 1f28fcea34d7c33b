#pragma once
// The readers under test read files: each input is written to a file of its
// own folder, made once per process and removed at its end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class TFuzzFolder {
public:
    explicit TFuzzFolder(const std::string& name)
        : FPath(std::filesystem::temp_directory_path() /
                ("reactor-fuzz-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(FPath);
    }
    ~TFuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    TFuzzFolder(const TFuzzFolder&) = delete;
    TFuzzFolder& operator=(const TFuzzFolder&) = delete;

    // The folder with a trailing separator.
    std::string Dir() const { return FPath.string() + "/"; }

    // Writes the input to the named file of the folder; returns its path.
    std::string Write(const std::string& fileName, const std::uint8_t* data, std::size_t size) const {
        const std::string path = Dir() + fileName;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }

private:
    std::filesystem::path FPath;
};

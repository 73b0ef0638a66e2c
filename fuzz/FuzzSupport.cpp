/*
 * Shared helpers for the fuzz targets: the abort behind a failed check, two normal forms for
 * comparing saved text, and one settings path per process. Only the folder is made here; the
 * caller writes the file.
 */
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace quorvel::fuzz {

void broken(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

std::string storedForm(std::string_view value) {
    std::string out(value);
    // CR and LF are replaced one by one, so the length stays: "a\r\nb" gets two blanks.
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// "a\r\r\nb\n\n" gives "a" and "b"; a CR inside a line stays.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

namespace {

struct Scratch {
    std::filesystem::path folder;
    Scratch() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        // The process id keeps fuzzers running side by side out of each other's folder.
        folder = base / ("quorvel-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~Scratch() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

}  // namespace

std::string scratchSettingsPath() {
    // Made on the first call, then shared by all later ones.
    static Scratch scratch;
    return (scratch.folder / "quorvel.ini").string();
}

}  // namespace quorvel::fuzz

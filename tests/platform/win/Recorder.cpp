// A stand-in for a started program: writes the command line it received and its
// arguments, one per line, to the file named by QUORVEL_RECORD (written whole, then
// renamed, so that a reader never sees half of it).
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    char target[MAX_PATH * 4] = {};
    if (!GetEnvironmentVariableA("QUORVEL_RECORD", target, sizeof target)) return 2;
    std::string text = std::string(GetCommandLineA()) + "\n";
    for (int i = 1; i < argc; ++i) text += std::string(argv[i]) + "\n";
    const std::string temp = std::string(target) + ".part";
    FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return 3;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return MoveFileExA(temp.c_str(), target, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}

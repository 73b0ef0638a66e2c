// What the end-to-end tests under Wine ask of the system and cannot see from X:
//   windowfacts windows        every visible top-level window: pid, topmost, class, text
//   windowfacts foreground     the foreground window (the one keys go to), as windows has it
//   windowfacts version EXE    the product name and version of EXE's version resource
//   windowfacts icons EXE      the sides of the images of EXE's icon group MAINICON
//   windowfacts manifest EXE   EXE's manifest (resource 1 of type RT_MANIFEST)
//   windowfacts close TEXT     asks every visible top-level window of that text to close
//   COPY.scr /s               a stand-in screen saver: adds its command line to
//                             COPY.scr.calls beside it
// The text of a window is asked by WM_GETTEXT, so a tooltip gives the tip it shows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void printFacts(HWND window) {
    char cls[256] = {};
    GetClassNameA(window, cls, sizeof cls);
    char text[1024] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, &got);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    const bool topmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    std::printf("%lu\t%d\t%s\t%s\n", pid, topmost ? 1 : 0, cls, text);
}

BOOL CALLBACK printWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window)) printFacts(window);
    return TRUE;
}

int foreground() {
    HWND window = GetForegroundWindow();
    if (!window) return 1;
    printFacts(window);
    return 0;
}

const char* closeText = nullptr;

BOOL CALLBACK closeWindow(HWND window, LPARAM) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    if (IsWindowVisible(window) && std::strcmp(text, closeText) == 0) PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

int version(const char* exe) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(exe, &ignored);
    if (size == 0) return 1;
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(exe, 0, size, data.data())) return 1;
    for (const char* name : {"ProductName", "ProductVersion", "FileVersion"}) {
        std::string query = std::string("\\StringFileInfo\\040904B0\\") + name;
        char* value = nullptr;
        UINT length = 0;
        if (VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) && value)
            std::printf("%s\t%s\n", name, value);
    }
    return 0;
}

#pragma pack(push, 2)
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

int icons(const char* exe) {
    HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 1;
    HRSRC group = FindResourceA(module, "MAINICON", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    if (!group) return 1;
    auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    WORD count = 0;
    std::memcpy(&count, dir + 4, sizeof count);
    for (WORD i = 0; i < count; ++i) {
        GroupEntry entry;
        std::memcpy(&entry, dir + 6 + i * sizeof(GroupEntry), sizeof entry);
        // The image itself must be there too, under the id the group names.
        HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(entry.id), MAKEINTRESOURCEA(3));  // RT_ICON
        std::printf("%d\t%s\n", entry.width == 0 ? 256 : entry.width, image ? "present" : "missing");
    }
    return 0;
}

int manifest(const char* exe) {
    HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 1;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    if (!found) return 1;
    std::fwrite(LockResource(LoadResource(module, found)), 1, SizeofResource(module, found), stdout);
    return 0;
}

}  // namespace

int recordCall() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::FILE* calls = std::fopen((std::string(self) + ".calls").c_str(), "ab");
    if (!calls) return 1;
    std::fprintf(calls, "%s\n", GetCommandLineA());
    return std::fclose(calls) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "/s") == 0) return recordCall();
    if (argc == 2 && std::strcmp(argv[1], "windows") == 0) return EnumWindows(printWindow, 0) ? 0 : 1;
    if (argc == 2 && std::strcmp(argv[1], "foreground") == 0) return foreground();
    if (argc == 3 && std::strcmp(argv[1], "version") == 0) return version(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "icons") == 0) return icons(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "manifest") == 0) return manifest(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
        closeText = argv[2];
        return EnumWindows(closeWindow, 0) ? 0 : 1;
    }
    std::fprintf(
        stderr,
        "usage: windowfacts windows | foreground | version EXE | icons EXE | manifest EXE | close TEXT\n");
    return 2;
}

// Launch pictures on a machine where the platform looks at the paths: what is there
// shows as what it is, only what is missing goes by the path's text.
#include "launch/MenuModel.h"
#include "platform/posix/PosixPlatform.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace quorvel;
using quorvel::test::TempFolder;
using quorvel::test::writeBytes;

TEST(LocalPictures, ExistingPathsShowWhatTheyAreMissingOnesGoByTheirText) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("v1.2"));
    writeBytes(folder.file("xdotool"), "#!/bin/sh\n");
    ::chmod(folder.file("xdotool").c_str(), 0755);
    writeBytes(folder.file("README"), "x");
    const struct {
        std::string path;
        Picture picture;
    } cases[] = {
        {folder.file("v1.2"), kDirectoryPicture},            // a folder with a dot in its name
        {folder.file("xdotool"), kApplicationPicture},       // a program without an extension
        {folder.file("README"), kApplicationPicture},        // a plain file: opened, not browsed
        {folder.file("missing.exe"), kApplicationPicture},   // not there: by its extension
        {folder.file("missing folder"), kDirectoryPicture},  // not there, no extension
    };
    PosixPlatform platform;
    std::vector<LaunchEntry> entries;
    std::string ini = "[taskdir]\r\nnombre=" + std::to_string(std::size(cases)) + "\r\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        entries.push_back({"Entry " + std::to_string(i), cases[i].path});
        ini += "menu" + std::to_string(i) + "=Entry " + std::to_string(i) + "\r\npath" + std::to_string(i) +
               "=" + cases[i].path + "\r\n";
    }
    MenuModel startup, rebuilt;
    for (MenuModel* menu : {&startup, &rebuilt})
        menu->setLocalPathLookup([&](const std::string& path) { return platform.localPath(path); });
    startup.startupBuild(IniDocument::parse(ini));
    rebuilt.rebuildLaunchItems(entries);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(startup.at(i).picture, cases[i].picture);
        EXPECT_EQ(rebuilt.at(i).picture, cases[i].picture);
    }
}

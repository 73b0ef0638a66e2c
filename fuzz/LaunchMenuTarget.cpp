// The launch list read and the start-up build of the tray menu from any file, then a
// rebuild: the menu agrees with the list, the fixed block stays, no identifier repeats,
// and the launch's one-pass lookup and list read answer as the table does, also when the
// file is read block by block.

#include "FuzzTargets.h"

#include "common/Failure.h"
#include "common/FailureTexts.h"
#include "common/IniLines.h"
#include "common/Text.h"
#include "launch/Launch.h"
#include "launch/LaunchList.h"
#include "launch/MenuModel.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <unordered_set>

namespace quorvel::fuzz {

namespace {

void checkFixedBlock(const MenuModel& menu) {
    const std::size_t m = menu.count();
    check(m >= kFixedItems, "the fixed block is gone");
    check(menu.at(m - 6).identifier == "N1" && menu.at(m - 5).identifier == "Utils1" &&
              menu.at(m - 1).identifier == "Exit1" &&
              menu.submenuAt(kSubmenuItems - 1).identifier == "NoteBook1",
          "the fixed block changed");
}

}  // namespace

// The keys read from the file in blocks of a size the input picks are the keys of its bytes.
void checkBlocks(std::string_view data, const std::string& path) {
    if (!encodingOf(data).singleByte()) {
        // Not walked in blocks: left to the whole-file reader.
        std::string buffer;
        check(ini_lines::forEachKeyInFile(path, buffer, kLaunchSection,
                                          [](const IniDocument::KeyValue&) { return true; }) ==
                  fs::ReadStatus::OtherEncoding,
              "a file not in single bytes was walked in blocks");
        return;
    }
    using Keys = std::vector<std::pair<std::string, std::string>>;
    Keys whole, blocks;
    ini_lines::forEachKeyIn(data, kLaunchSection, [&](const IniDocument::KeyValue& kv) {
        whole.emplace_back(kv.key, kv.value);
        return true;
    });
    std::string buffer;
    const fs::ReadStatus status = ini_lines::forEachKeyInFile(
        path, buffer, kLaunchSection,
        [&](const IniDocument::KeyValue& kv) {
            blocks.emplace_back(kv.key, kv.value);
            return true;
        },
        1 + data.size() % 7);
    check(status == fs::ReadStatus::Ok, "the file could not be read in blocks");
    check(blocks == whole, "the keys read in blocks differ");
}

void launchMenu(std::string_view data) {
    const IniDocument doc = IniDocument::parse(data);
    const std::string scratch = scratchSettingsPath();
    { std::ofstream(scratch, std::ios::binary | std::ios::trunc) << data; }
    const SettingsFile file(scratch);
    checkBlocks(data, scratch);
    if (doc.fault() != EncodingFault::None) {
        // Read as empty, and every reader of the file says why.
        const std::string why = unreadableEncodingText(scratch, doc.fault());
        auto says = [&](const std::function<void()>& read) {
            bool told = false;
            try {
                read();
            } catch (const Failure& e) {
                told = e.what() == why;
            }
            check(told, "a reader of a file whose encoding cannot be read did not say why");
        };
        says([&] { readLaunchList(file); });
        says([&] { MenuModel().startupBuild(file); });
        says([&] { launchPath(file, "a", 1); });
        check(readLaunchList(doc).empty(), "a file whose encoding cannot be read has entries");
        return;
    }
    MenuModel menu;
    std::vector<LaunchEntry> list;
    bool unreadable = false;
    try {
        list = readLaunchList(doc);
    } catch (const Failure& e) {
        unreadable = true;
        // The text as the error box gets it (a NUL in the stored count ends it there).
        const std::string expected = notAnIntegerText(doc.text(kLaunchSection, "nombre", "250"));
        check(std::string(e.what()) == expected.c_str(), "another failure");
    }
    if (!unreadable) {
        // A section in save order is read in one pass, any other through the table.
        check(list == readLaunchListByTable(doc), "the one-pass read of the list and the table's differ");
    }
    try {
        menu.startupBuild(doc);
        check(!unreadable, "the build read a count the list could not");
    } catch (const Failure&) {
        check(unreadable, "the build failed where the list was read");
        check(menu.count() == kFixedItems, "a failed build left launch items");
    }
    // Read from the file in one pass, block by block: the same list and the same menu.
    try {
        check(readLaunchList(file) == list && !unreadable, "the list read from the file differs");
    } catch (const Failure&) {
        check(unreadable, "the list read from the file failed where the bytes were read");
    }
    MenuModel fromFile;
    try {
        fromFile.startupBuild(file);
        // The text the build kept reads as the file does.
        if (const auto text = fromFile.startupFileText()) {
            struct Collector : LaunchListReceiver {
                void expect(std::size_t) override {}
                void receive(std::string_view alias, std::string_view path) override {
                    got.push_back({std::string(alias), std::string(path)});
                }
                void clear() override { got.clear(); }
                std::vector<LaunchEntry> got;
            } fromText;
            readLaunchListFromText(*text, fromText);
            check(fromText.got == list, "the list read from the build's text differs");
        }
        check(!unreadable, "the build from the file read a count the list could not");
    } catch (const Failure&) {
        check(unreadable, "the build from the file failed where the list was read");
    }
    check(fromFile.count() == menu.count() && fromFile.counter() == menu.counter(),
          "the build from the file differs");
    // Pictures decided a few rows at a time, from the bottom up as a menu scrolls, are
    // those decided row by row.
    const std::size_t step = 1 + data.size() % 5;
    for (std::size_t end = fromFile.launchCount(); end > 0; end = end > step ? end - step : 0)
        fromFile.decidePictures(end > step ? end - step : 0, step);
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const MenuItem a = menu.at(i), b = fromFile.at(i);
        check(a.identifier == b.identifier && a.caption == b.caption && a.picture == b.picture &&
                  a.kind == b.kind && a.checked == b.checked,
              "an item built from the file differs");
    }
    checkFixedBlock(menu);
    check(menu.launchCount() == list.size(), "the menu and the list differ in length");

    std::int64_t stored = -1;
    try {
        stored = storedCount(doc);
    } catch (const Failure&) {
    }
    // The pictures, decided when asked for, follow what the lookup over the whole list finds.
    const AliasLookup pictures(doc, stored, "", "");
    std::unordered_set<std::string> identifiers;
    for (std::size_t i = 0; i < menu.launchCount(); ++i) {
        const MenuItem item = menu.at(i);
        const std::string caption(item.caption);
        check(item.picture == launchPicture(pictures.find(caption).value_or(""), LocalPath::Unknown),
              "a launch item's picture does not follow its path");
        check(item.caption == list[i].alias, "a launch item is not its entry");
        check(item.picture == Picture::Directory || item.picture == Picture::Application,
              "a launch item without its picture");
        check(identifiers.insert(item.identifier).second, "an identifier given twice at start-up");
        const std::string path = launchPath(doc, caption, menu.launchCount());
        check(path == launchPath(data, caption, menu.launchCount()), "the lookup over the bytes differs");
        check(path == launchPath(file, caption, menu.launchCount()), "the lookup of the file differs");
        std::int64_t highest = static_cast<std::int64_t>(menu.launchCount());
        try {
            highest = std::max<std::int64_t>(highest, storedCount(doc));
        } catch (const Failure&) {
        }
        const AliasLookup table(doc, highest, std::string(kAbsent), std::string(kAbsent));
        check(path == table.find(caption).value_or(std::string_view()), "the one-pass lookup differs");
    }

    menu.rebuildLaunchItems(list);
    checkFixedBlock(menu);
    check(menu.launchCount() == list.size(), "the rebuild differs from the list");
    for (std::size_t i = 0; i < menu.launchCount(); ++i)
        check(identifiers.insert(menu.at(i).identifier).second, "a rebuild repeated an identifier");
}

}  // namespace quorvel::fuzz

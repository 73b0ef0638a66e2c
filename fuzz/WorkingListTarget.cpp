// A settings file, then the manage dialog's commands in any order with any answers,
// then "&Minimize": the file reads back as the working list (line breaks stored as
// blanks), everything else in the file is kept, and a list that could not be read is
// left alone until the user changed it.

#include "FuzzTargets.h"

#include "common/Failure.h"
#include "common/Text.h"
#include "launch/LaunchList.h"
#include "launch/MenuModel.h"
#include "manage/ManageSession.h"

#include <fstream>
#include <sstream>

namespace quorvel::fuzz {

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The dialogs answer from the input: the picker gives a full path or is cancelled, the
// alias dialog gives what its refusals let through.
class FuzzedDialogs : public ManageDialogs {
public:
    explicit FuzzedDialogs(Input& in) : in_(in) {}
    std::optional<std::string> pickFolder() override {
        if (in_.byte() % 4 == 0) return std::nullopt;
        return "/" + in_.text();
    }
    void plainMessage(const std::string&) override {}
    std::string askAlias(const AliasRequest& request) override {
        std::string typed = in_.byte() % 2 ? in_.text() : request.editText;
        return aliasRefusal(typed) ? request.editText : typed;
    }
    int confirmClear() override { return in_.byte() % 3; }

private:
    Input& in_;
};

std::string outsideTaskdir(const IniDocument& doc) {
    IniDocument rest = doc;
    rest.replaceSection("taskdir", {});  // emptied where it stands: what is around it compares
    return rest.serialize();
}

void checkSaved(const SettingsFile& file, const ManageSession& session, const MenuModel& menu,
                const std::vector<std::string>& outsideBefore) {
    const IniDocument back = file.read();
    std::vector<LaunchEntry> expected = session.list().entries();
    // A UTF-16 file holds text: a byte that is no UTF-8 goes in as its Windows-1252
    // character and reads back as that character. The program's own texts are UTF-8.
    const FileEncoding encoding = back.encoding();
    auto stored = [&](const std::string& s) {
        if (encoding == FileEncoding::Bytes) return storedForm(s);
        std::string file, text;
        encodeText(storedForm(s), encoding, file);
        decodeUtf16(file, encoding, text);
        return text;
    };
    for (LaunchEntry& e : expected) e = {stored(e.alias), stored(e.path)};
    check(readLaunchList(back) == expected, "the saved list does not read back");
    check(linesOf(outsideTaskdir(back)) == outsideBefore, "the save changed another section");
    check(menu.launchCount() == session.list().size(), "the menu does not show the saved list");
    for (std::size_t i = 0; i < menu.launchCount(); ++i)
        check(menu.at(i).caption == session.list().aliases()[i], "a launch item is not its entry");
}

}  // namespace

void workingList(std::string_view data) {
    Input in(data);
    const std::size_t fileSize = in.byte() | (std::size_t{in.byte()} << 8);
    const std::string initial(in.take(fileSize));
    const std::string path = scratchSettingsPath();
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << initial; }
    const SettingsFile file(path);
    // A file whose encoding cannot be read reads as a failure and is never written into.
    const bool unreadable = IniDocument::parse(initial).fault() != EncodingFault::None;
    const std::vector<std::string> outsideBefore =
        unreadable ? std::vector<std::string>() : linesOf(outsideTaskdir(file.read()));

    MenuModel menu;
    FuzzedDialogs dialogs(in);
    ManageSession session(menu, dialogs);
    try {
        session.load(file.read());
        check(!unreadable, "a file whose encoding cannot be read was read");
    } catch (const Failure&) {
        check(session.list().empty() && (unreadable || session.storedListUnreadable()),
              "a failed load kept entries");
    }

    // A save leaves an unreadable stored list alone unless the list was changed;
    // otherwise it reads back as the working list.
    auto saveAndCheck = [&] {
        const std::string bytesBefore = fileBytes(path);
        if (unreadable) {
            try {
                session.save(file);
            } catch (const Failure&) {
                // says why it cannot write
            }
            check(fileBytes(path) == bytesBefore, "a file whose encoding cannot be read was written into");
            return;
        }
        session.save(file);
        if (session.storedListUnreadable() && !session.changed())
            check(fileBytes(path) == bytesBefore, "an unreadable list was overwritten");
        else
            checkSaved(file, session, menu, outsideBefore);
    };

    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const std::size_t before = session.list().size();
        switch (in.byte() % 8) {
        case 0:
            session.add();
            break;
        case 1:
            session.remove();
            break;
        case 2:
            session.clearList();
            break;
        case 3:
            session.moveUp();
            break;
        case 4:
            session.moveDown();
            break;
        case 5:
            session.editAlias();
            break;
        case 6:
            session.list().select(static_cast<int>(in.byte()) - 1);
            break;
        case 7:
            saveAndCheck();
            break;
        }
        check(session.list().aliases().size() == session.list().paths().size(), "aliases and paths apart");
        check(session.list().size() <= before + 1, "a command added more than one entry");
        const int current = session.list().current();
        check(current >= -1 && current < static_cast<int>(session.list().size()),
              "current entry out of the list");
    }

    saveAndCheck();
}

}  // namespace quorvel::fuzz

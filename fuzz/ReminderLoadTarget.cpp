// The reminder load from any file, a few list operations, and the save read back:
// the list never has fewer than one row and a save reads back as the same events.

#include "FuzzTargets.h"

#include "common/Text.h"
#include "reminder/EventList.h"
#include "support/IniKeys.h"

namespace quorvel::fuzz {

void reminderLoad(std::string_view data) {
    const IniDocument doc = IniDocument::parse(data);
    EventList list;
    list.load(doc);
    check(list.rowCount() >= 1, "a loaded list without rows");
    check(list.rowCount() <= test::distinctKeys(doc, kReminderSection).size() + kMostEmptyRows,
          "more empty rows than a load makes");

    // A file in single bytes walked as read loads as its document does.
    if (doc.encoding() == FileEncoding::Bytes && doc.fault() == EncodingFault::None) {
        EventList fromText;
        fromText.loadText(data);
        check(fromText.storedKeys() == list.storedKeys() && fromText.rowCount() == list.rowCount() &&
                  fromText.textBytes() == list.textBytes(),
              "the load over the file's text and the document's differ");
    }

    // A file whose encoding cannot be read is never saved into (the settings file refuses
    // it; ini_reader checks that its bytes stay): there is no save to read back.
    if (doc.fault() != EncodingFault::None) return;

    Input in(data.substr(data.size() / 2));
    // The program's texts are UTF-8, which is all that a UTF-16 file can take unchanged.
    auto text = [&] { return doc.encoding() == FileEncoding::Bytes ? in.text() : textAsUtf8(in.text()); };
    for (int step = 0; step < 8 && !in.empty(); ++step) {
        const unsigned char op = in.byte();
        const std::size_t position = in.byte() % (list.rowCount() + 1);
        const std::size_t before = list.rowCount();
        switch (op % 3) {
        case 0: {
            std::string time = text();
            list.addEvent(time, text());
            check(list.rowCount() == before || list.rowCount() == before + 1,
                  "add event grew the list by more");
            break;
        }
        case 1: {
            std::string time = text();
            list.replaceRow(position, time, text());
            check(list.rowCount() == before, "replace row changed the row count");
            break;
        }
        case 2:
            list.deleteRow(position);
            check(list.rowCount() >= 1, "delete row left no row");
            break;
        }
    }

    // The save, as the settings file does it, read back.
    IniDocument saved = doc;
    saved.replaceSection(kReminderSection, list.storedKeys());
    const IniDocument back = IniDocument::parse(saved.serialize());
    EventList reloaded;
    reloaded.load(back);
    // The load reads the positions up to the count saved; an event further down, behind
    // empty rows, is dropped by that rule.
    std::size_t count = 0;
    for (std::size_t r = 0; r < list.rowCount(); ++r) count += list.row(r).event.empty() ? 0 : 1;
    std::vector<std::pair<std::string, std::string>> expected;
    std::size_t kept = 0;
    for (std::size_t r = 0; r < list.rowCount() && r <= count; ++r) {
        const ReminderRow row = list.row(r);
        if (row.event.empty()) continue;
        expected.emplace_back("Time" + std::to_string(r), storedForm(row.time));
        expected.emplace_back("Event" + std::to_string(r), storedForm(row.event));
        ++kept;
    }
    expected.emplace_back("nombre", std::to_string(kept));
    check(reloaded.storedKeys() == expected, "a saved event list does not read back");
}

}  // namespace quorvel::fuzz

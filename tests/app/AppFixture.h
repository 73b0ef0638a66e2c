#pragma once
// A hidden main window (and splash) made on a settings file written by the test, with
// the fake platform and the messages recorded instead of shown.

#include "app/Unit4.h"
#include "support/GuiTestSupport.h"

#include <optional>
#include <string>
#include <vector>

class AppFixture : public ::testing::Test {
protected:
    void TearDown() override {
        delete Form4;
        Form4 = nullptr;
        delete Form1;
        Form1 = nullptr;
    }

    // Creates Form1 (running its FormCreate) on this file content; none: no file.
    void start(const std::optional<std::string>& ini, bool withSplash = false) {
        const std::string path = folder.file("quorvel.ini");
        if (ini) quorvel::test::writeBytes(path, *ini);
        fake.settingsPath = path;
        quorvel::installAppContext(fake, path);
        Form1 = new TForm1();
        if (withSplash) Form4 = new TForm4();
    }

    quorvel::test::TempFolder folder;
    quorvel::FakePlatform fake;
    std::vector<quorvel::test::RecordedMessage> messages;
    quorvel::test::MessageRecorder recorder{messages};
};

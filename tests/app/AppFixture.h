#pragma once
// A hidden main window (and splash) made on a settings file written by the test, with
// the fake platform and the messages recorded instead of shown.

#include "app/AppContext.h"
#include "app/Messages.h"
#include "app/Unit1.h"
#include "app/Unit4.h"
#include "launch/TempFolder.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        quorvel::ui::setMessageHook([this](quorvel::ui::MessageKind kind, const QString& text) {
            messages.emplace_back(kind, text);
        });
    }
    void TearDown() override {
        quorvel::ui::setMessageHook(nullptr);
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
    std::vector<std::pair<quorvel::ui::MessageKind, QString>> messages;
};

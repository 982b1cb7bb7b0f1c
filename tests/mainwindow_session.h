#pragma once
// The main window built the way the program builds it, talking to recording
// fakes, with a folder for fixture files. Window tests derive from it.
#include "app/frmmain.h"
#include "tests/fakes.h"
#include "tests/fixtures.h"

#include <QTest>
#include <memory>

struct MainWindowSession {
    std::unique_ptr<FakeServices> fakes;
    std::unique_ptr<AppState> state;
    std::unique_ptr<frmMain> window;
    std::unique_ptr<FixtureDir> dir;

    // Loads and shows a new main window; false if it never got on screen.
    [[nodiscard]] bool startSession() {
        fakes = std::make_unique<FakeServices>();
        state = std::make_unique<AppState>();
        window = std::make_unique<frmMain>(*state, fakes->services);
        window->Form_Load();
        window->show();
        dir = std::make_unique<FixtureDir>();
        return QTest::qWaitForWindowExposed(window.get());
    }
    void endSession() {
        window.reset();
        state.reset();
        fakes.reset();
        dir.reset();
    }
    // SELECT FILE, with the dialog answering this path.
    void open(const QString& path) {
        fakes->files.next.push_back(path);
        window->cmdFile_Click();
    }
};

#pragma once
// The main window built the way the program builds it, talking to recording
// fakes, with a folder for fixture files. Window tests derive from it.
#include "app/frmmain.h"
#include "tests/fakes.h"
#include "tests/fixtures.h"

#include <QEventLoop>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <memory>

struct MainWindowSession {
    std::unique_ptr<FakeServices> fakes;
    std::unique_ptr<core::AppState> state;
    std::unique_ptr<app::frmMain> window;
    std::unique_ptr<FixtureDir> dir;

    // Loads and shows a new main window; false if it never got on screen.
    // With a start file it starts as `tarvo startFile` does; the file dialog
    // answers with `dialogAnswers` in turn. The fixture folder is made here
    // unless the test made it first, for the files it names.
    [[nodiscard]] bool startSession(const QString& startFile = {},
                                    const QStringList& dialogAnswers = {}) {
        window.reset();
        fakes = std::make_unique<FakeServices>();
        fakes->files.next.assign(dialogAnswers.cbegin(), dialogAnswers.cend());
        state = std::make_unique<core::AppState>();
        window = std::make_unique<app::frmMain>(*state, fakes->services);
        // FI&ND and FIND NEX&T start a run and return; the tests look at what
        // the run left, so a click of either returns here at the run's end.
        for (QPushButton* b : {window->cmdFind, window->cmdFNext})
            QObject::connect(b, &QPushButton::clicked, window.get(), [this] { waitForRunEnd(); });
        if (!startFile.isEmpty())
            window->setStartFile(startFile);
        window->Form_Load();
        window->show();
        if (!dir)
            dir = std::make_unique<FixtureDir>();
        return QTest::qWaitForWindowExposed(window.get());
    }
    void endSession() {
        window.reset();
        state.reset();
        fakes.reset();
        dir.reset();
    }
    // Turns the event loop until the window has shown the end of its run,
    // if one is going (a minute at most).
    void waitForRunEnd() {
        if (!window->searchRunning())
            return;
        QEventLoop loop;
        QObject::connect(window.get(), &app::frmMain::searchEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // SELECT FILE, with the dialog answering this path.
    void open(const QString& path) {
        fakes->files.next.push_back(path);
        window->cmdFile_Click();
    }
};

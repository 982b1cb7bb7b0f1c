// What the command line asks for, and the Qt platform chosen for a session.
#include "app/commandline.h"

#include <gtest/gtest.h>

namespace {

using Action = app::CommandLine::Action;

app::CommandLine parse(const QStringList& args) {
    return app::parseCommandLine(QStringList{QStringLiteral("tarvo")} + args,
                                 QStringLiteral("1.01"), QStringLiteral("/home/u/work"));
}

} // namespace

TEST(CommandLineTest, ActionsAndFiles) {
    struct Case {
        QStringList args;
        Action action;
        QString file;
    };
    const Case cases[] = {
        {{}, Action::Run, {}},
        {{"/bin/ls"}, Action::Run, "/bin/ls"},
        {{"data.bin"}, Action::Run, "/home/u/work/data.bin"},
        {{"../x/./y"}, Action::Run, "/home/u/x/y"},
        // After "--" a name that looks like an option is a file.
        {{"--", "-v"}, Action::Run, "/home/u/work/-v"},
        {{"--version"}, Action::Version, {}},
        {{"-v"}, Action::Version, {}},
        {{"--help"}, Action::Help, {}},
        {{"-h", "file"}, Action::Help, {}},
        {{"--bogus"}, Action::UsageError, {}},
        // Qt's own options are Qt's: they leave the file alone.
        {{"-platform", "xcb"}, Action::Run, {}},
        {{"-style", "Fusion", "data.bin"}, Action::Run, "/home/u/work/data.bin"},
        {{"--reverse", "-style=Fusion", "-v"}, Action::Version, {}},
        {{"--", "-style"}, Action::Run, "/home/u/work/-style"},
        {{"-style"}, Action::UsageError, {}}, // its value is missing
        {{"-bogus"}, Action::UsageError, {}},
        {{"a", "b"}, Action::UsageError, {}},
        {{""}, Action::UsageError, {}},
    };
    for (const Case& c : cases) {
        const app::CommandLine cl = parse(c.args);
        EXPECT_EQ(cl.action, c.action) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.file, c.file) << c.args.join(' ').toStdString();
    }
}

TEST(CommandLineTest, WhatIsPrinted) {
    EXPECT_EQ(parse({"--version"}).output, QStringLiteral("TARVO 1.01\n"));
    const QString help = parse({"--help"}).output;
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: tarvo [options] [file]\n")))
        << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("--version")));
    EXPECT_FALSE(help.contains(QStringLiteral("help-all"))); // Qt's options are not taken
    for (const QStringList& bad : {QStringList{"--bogus"}, QStringList{"a", "b"}}) {
        const QString out = parse(bad).output;
        EXPECT_TRUE(out.startsWith(QStringLiteral("tarvo: "))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("\nUsage: tarvo [options] [file]\n")))
            << out.toStdString();
    }
}

TEST(CommandLineTest, QtOptionsGoToQtWithTheirValues) {
    const app::CommandLine cl =
        parse({"-style", "Fusion", "x", "--reverse", "-stylesheet=a.qss", "-platform", "xcb"});
    EXPECT_EQ(cl.file, QStringLiteral("/home/u/work/x"));
    EXPECT_EQ(cl.givenFile, QStringLiteral("x"));
    EXPECT_EQ(cl.qtArguments, (QStringList{"-style", "Fusion", "--reverse", "-stylesheet=a.qss",
                                           "-platform", "xcb"}));
    EXPECT_TRUE(app::hasQtOption(cl.qtArguments, QStringLiteral("style")));
    EXPECT_TRUE(app::hasQtOption(cl.qtArguments, QStringLiteral("stylesheet")));
    EXPECT_FALSE(app::hasQtOption(cl.qtArguments, QStringLiteral("title")));
    // A word after one dash is one option, named as the user wrote it.
    EXPECT_TRUE(
        parse({"-bogus"}).output.startsWith(QStringLiteral("tarvo: Unknown option 'bogus'.\n")))
        << parse({"-bogus"}).output.toStdString();
}

TEST(CommandLineTest, QtPlatformForTheSession) {
    struct Case {
        const char* qpa;
        const char* wayland;
        const char* display;
        const char* chosen;
    };
    const Case cases[] = {
        {"", "", ":0", ""},                   // X11: Qt's own choice
        {"", "wayland-0", ":0", "xcb"},       // Wayland with XWayland: X11, for placement
        {"", "wayland-0", "", "wayland"},     // Wayland alone
        {"offscreen", "wayland-0", ":0", ""}, // an explicit platform is kept
        {"wayland", "wayland-0", ":0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::chooseQtPlatform(c.qpa, c.wayland, c.display), QByteArray(c.chosen))
            << c.qpa << "|" << c.wayland << "|" << c.display;
}

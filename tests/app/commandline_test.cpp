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

TEST(CommandLineTest, RefusedArgumentsAreNamedAndShownWithoutControls) {
    struct Case {
        QStringList args;
        QString message; // the first line of the output
    };
    const Case cases[] = {
        {{"-=x"}, "tarvo: Unknown option '-=x'."},
        {{"--=x", "file"}, "tarvo: Unknown option '--=x'."},
        {{"--bo\x1b[31mgus"}, "tarvo: Unknown option 'bo\\x1b[31mgus'."},
        {{"-a\rb\tc\nd\x7f"}, "tarvo: Unknown option 'a\\rb\\tc\\nd\\x7f'."},
        // A C1 control as its UTF-8 bytes; a byte that is no part of a valid
        // character (as main() hands it over) as that byte.
        {{QStringLiteral("-a") + QChar(0x9B) + QChar(0xDCFF) + QStringLiteral("\u00e9")},
         QStringLiteral("tarvo: Unknown option 'a\\xc2\\x9b\\xff\u00e9'.")},
        // Half of a character, as the option parser can split one, is no
        // character at all; a whole one outside the first plane is kept.
        {{QStringLiteral("-a") + QChar(0xD83D) + QStringLiteral("b\U0001F600")},
         QStringLiteral("tarvo: Unknown option 'a\uFFFDb\U0001F600'.")},
        {{"x", "-platform"}, "tarvo: Missing value after '-platform'."},
        {{"x", "\x1b]0;title\x07"}, "tarvo: only one file can be shown at a time."},
    };
    for (const Case& c : cases) {
        const app::CommandLine cl = parse(c.args);
        EXPECT_EQ(cl.action, Action::UsageError) << c.message.toStdString();
        EXPECT_EQ(cl.output.section(QLatin1Char('\n'), 0, 0), c.message);
    }
}

TEST(CommandLineTest, WhyQtCannotStart) {
    struct Case {
        QStringList args;
        const char* qpa;
        const char* display;
        const char* wayland;
        QString firstLine; // empty: Qt may start
    };
    const QString noDisplay = QStringLiteral(
        "tarvo: no display: TARVO is a desktop program and needs DISPLAY or WAYLAND_DISPLAY set.");
    const Case cases[] = {
        {{}, "", ":0", "", {}},
        {{}, "", ":59", "", "tarvo: cannot open the X display ':59' (DISPLAY)."},
        {{}, "", "", "", noDisplay},
        {{"-display", ":59"}, "", ":0", "", "tarvo: cannot open the X display ':59' (-display)."},
        {{"-display", ":0"}, "", "", "", {}},
        {{"-platform", "bogus"},
         "",
         ":0",
         "",
         "tarvo: the Qt platform 'bogus' (-platform) is not installed."},
        {{"-platform=bo\x1bgus"},
         "",
         ":0",
         "",
         "tarvo: the Qt platform 'bo\\x1bgus' (-platform) is not installed."},
        {{"-platform", "offscreen"}, "", "", "", {}},
        {{"--platform", "OFFSCREEN:fontconfig"}, "bogus", "", "", {}},
        {{},
         "bogus",
         ":0",
         "",
         "tarvo: the Qt platform 'bogus' (QT_QPA_PLATFORM) is not installed."},
        {{}, "bogus;xcb", ":0", "", {}},
        {{},
         "bogus;xcb",
         ":59",
         "",
         "tarvo: the Qt platform 'bogus' (QT_QPA_PLATFORM) is not installed."},
        {{}, "xcb", "", "", "tarvo: no X display: DISPLAY is not set."},
        {{}, "", ":0", "wayland-0", {}}, // XWayland: X11
        {{},
         "",
         "",
         "wayland-0",
         "tarvo: the Qt platform 'wayland' (for WAYLAND_DISPLAY) is not installed."},
    };
    const QStringList installed{"minimal", "offscreen", "xcb"};
    for (const Case& c : cases) {
        const QString why =
            app::whyQtCannotStart(c.args, {c.qpa, c.display, c.wayland, installed,
                                           [](const QByteArray& name) { return name == ":0"; }});
        const std::string where =
            c.args.join(' ').toStdString() + "|" + c.qpa + "|" + c.display + "|" + c.wayland;
        EXPECT_EQ(why.section(QLatin1Char('\n'), 0, 0), c.firstLine) << where;
        // Every message ends with a newline; but for the missing display, it
        // names the platforms there are.
        if (!why.isEmpty() && c.firstLine != noDisplay) {
            EXPECT_TRUE(why.endsWith(QStringLiteral(
                "tarvo: another platform can be chosen with -platform NAME; installed: minimal, "
                "offscreen, xcb.\n")))
                << why.toStdString();
        }
    }
    // A display that does not answer: what to do is said too, for each platform tried.
    const QString both = app::whyQtCannotStart(
        {}, {"bogus;xcb", ":59", "", installed, [](const QByteArray&) { return false; }});
    EXPECT_TRUE(both.contains(QStringLiteral("\ntarvo: cannot open the X display ':59' (DISPLAY).\n"
                                             "tarvo: check that DISPLAY, or -display NAME, names a "
                                             "running X server that lets you in.\n")))
        << both.toStdString();
}

#include "platform/fileaccess.h"

#include <gtest/gtest.h>

// First, so that the system locale is read after the environment names it.
TEST(FileStamp, IsTheSameInADottedDateLocale) {
    // A German reader would take a dotted 11.02.22 for the 11th of February.
    qputenv("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(platform::formatStamp(QDateTime(QDate(2022, 11, 2), QTime(15, 5))),
              QStringLiteral("11/02/22 15:05"))
        << QLocale::system().name().toStdString();
}

TEST(FileStamp, TwoDigitFieldsOnThe24HourClock) {
    struct Case {
        QDateTime when;
        const char* text;
    };
    for (const Case& k : {Case{QDateTime(QDate(1997, 3, 3), QTime(9, 5)), "03/03/97 09:05"},
                          Case{QDateTime(QDate(2026, 12, 13), QTime(15, 5)), "12/13/26 15:05"},
                          Case{QDateTime(QDate(2000, 1, 1), QTime(0, 0)), "01/01/00 00:00"}})
        EXPECT_EQ(platform::formatStamp(k.when), QLatin1String(k.text));
}

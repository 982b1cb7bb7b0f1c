#include "platform/fileaccess.h"

#include <gtest/gtest.h>

TEST(FileStamp, TwoDigitFieldsOnThe24HourClock) {
    const QLocale c = QLocale::c();
    struct Case {
        QDateTime when;
        const char* text;
    };
    for (const Case& k : {Case{QDateTime(QDate(1997, 3, 3), QTime(9, 5)), "03/03/97 09:05"},
                          Case{QDateTime(QDate(2026, 12, 13), QTime(15, 5)), "12/13/26 15:05"},
                          Case{QDateTime(QDate(2000, 1, 1), QTime(0, 0)), "01/01/00 00:00"}})
        EXPECT_EQ(platform::formatStamp(k.when, c), QLatin1String(k.text));
}

TEST(FileStamp, TakesTheLocaleSeparators) {
    const QDateTime when(QDate(1997, 3, 3), QTime(9, 5));
    EXPECT_EQ(platform::formatStamp(when, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("03.03.97 09:05"));
    EXPECT_EQ(platform::formatStamp(when, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("03/03/97 09:05"));
}

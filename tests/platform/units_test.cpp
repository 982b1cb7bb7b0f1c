// The platform's units: colours as stored RGB values, rounding, twips and pixels.
#include "platform/colorchooser.h"
#include "platform/contrast.h"
#include "platform/rounding.h"
#include "platform/twips.h"

#include <QColor>
#include <QRect>
#include <gtest/gtest.h>

// The stored value keeps red in the low byte, green in the next and blue above them. So 255 is
// pure red, 12632256 is 0xC0C0C0 with 192 in each of the three bytes, and blue alone comes back as
// 0xFF0000.
TEST(Colors, RedIsTheLowByte) {
    EXPECT_EQ(platform::colorFromRgbValue(255), QColor(255, 0, 0));
    EXPECT_EQ(platform::colorFromRgbValue(12632256), QColor(192, 192, 192));
    EXPECT_EQ(platform::rgbValueFromColor(QColor(0, 0, 255)), 0xFF0000);
}

// Each exact half goes to the even integer on either side of zero, so -0.5 gives 0 and -1.5 gives
// -2. Values just off the half, 2.4999 and 2.5001, round to the nearer integer as usual.
TEST(Rounding, ExactHalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(platform::roundHalfEven(2.5), 2);
    EXPECT_EQ(platform::roundHalfEven(3.5), 4);
    EXPECT_EQ(platform::roundHalfEven(16.5), 16);
    EXPECT_EQ(platform::roundHalfEven(17.5), 18);
    EXPECT_EQ(platform::roundHalfEven(-0.5), 0);
    EXPECT_EQ(platform::roundHalfEven(-1.5), -2);
    EXPECT_EQ(platform::roundHalfEven(-2.5), -2);
    EXPECT_EQ(platform::roundHalfEven(2.4999), 2);
    EXPECT_EQ(platform::roundHalfEven(2.5001), 3);
}

// At the default resolution 1440 twips make 96 pixels. twipsRect divides each field by 15 and
// rounds it, so 6372 becomes 424.8, which rounds to 425, and 4752 becomes 316.8, which rounds to
// 317.
TEST(Twips, FifteenTwipsMakeAPixelAt96Dpi) {
    EXPECT_EQ(platform::twipsToPixels(1440), 96);
    EXPECT_EQ(platform::twipsToPixels(15), 1);
    EXPECT_EQ(platform::twipsRect(120, 660, 6372, 4752), QRect(8, 44, 425, 317));
}

TEST(Twips, ExactHalvesGoToTheEvenNeighbourBothWays) {
    struct Case {
        int value;
        double dpi;
        int pixels; // twips to pixels
        int twips;  // the same value as pixels, back to twips
    };
    // 144 dpi: 10 twips a pixel; 192 dpi: 7.5 twips a pixel.
    const Case cases[] = {
        {5, 144, 0, 50},   {15, 144, 2, 150},    {25, 144, 2, 250}, {35, 144, 4, 350},
        {-5, 144, 0, -50}, {-25, 144, -2, -250}, {1, 192, 0, 8},    {3, 192, 0, 22},
        {5, 192, 1, 38},   {-3, 192, 0, -22},    {7, 192, 1, 52},   {14, 192, 2, 105},
    };
    // The same value is converted both ways. At 144 dpi, 15 twips are 1.5 pixels and round to the
    // even 2, and 25 twips are 2.5 pixels and also give 2. At 192 dpi, 5 pixels are 37.5 twips and
    // give 38, while 3 pixels are 22.5 twips and give 22.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::twipsToPixels(c.value, c.dpi), c.pixels) << c.value << " @" << c.dpi;
        EXPECT_EQ(platform::pixelsToTwips(c.value, c.dpi), c.twips) << c.value << " @" << c.dpi;
    }
}

TEST(Contrast, RatiosOfKnownPairs) {
    struct Case {
        QColor a, b;
        double ratio;
    };
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},
        {QColor(192, 192, 192), QColor(192, 192, 192), 1.0},
        {QColor(0, 0, 255), QColor(192, 192, 192), 4.72}, // blue labels on the main window
        {QColor(0, 0, 255), Qt::white, 8.59},
        {QColor(128, 128, 128), QColor(192, 192, 192), 2.17},
    };
    // The expected ratios are given to two decimals, hence the 0.01 tolerance. The ratio must also
    // not depend on which colour comes first, so each pair is checked reversed.
    for (const Case& c : cases) {
        EXPECT_NEAR(platform::contrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
        EXPECT_DOUBLE_EQ(platform::contrastRatio(c.a, c.b), platform::contrastRatio(c.b, c.a));
    }
}

// The returned grey must reach kTextContrast, and the grey one level nearer the background must
// fall short. That makes it the faintest passing grey, not just any grey that passes.
TEST(Contrast, TheFaintestReadableGreyIsTheLastOneThatReads) {
    for (const QColor background :
         {QColor(192, 192, 192), QColor(240, 240, 240), QColor(53, 53, 53), QColor(0, 0, 128),
          QColor(Qt::white), QColor(Qt::black)}) {
        SCOPED_TRACE(background.name().toStdString());
        const QColor grey = platform::faintestReadableGrey(background);
        EXPECT_GE(platform::contrastRatio(grey, background), platform::kTextContrast);
        // One step nearer the background no longer reads.
        const bool darker =
            platform::relativeLuminance(grey) < platform::relativeLuminance(background);
        // The step moves toward the background: up by one when the grey is darker, down by one
        // otherwise. Steps that would leave 0..255 are skipped.
        const int nearer = grey.red() + (darker ? 1 : -1);
        if (nearer >= 0 && nearer <= 255) {
            EXPECT_LT(platform::contrastRatio(QColor(nearer, nearer, nearer), background),
                      platform::kTextContrast);
        }
    }
}

#include "view/pagetext.h"
#include <gtest/gtest.h>
TEST(PageText, EmptyFileHasNoRows) { EXPECT_TRUE(view::pageText(1, 0, nullptr).isEmpty()); }

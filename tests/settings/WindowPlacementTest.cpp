// Windows are centred on the screen's free area and never pushed off it.
#include "settings/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, CentresWhereItFitsAndKeepsTheCornerInside) {
    struct Case {
        const char* name;
        QSize frame;
        QRect available;
        QPoint expected;
    };
    const Case cases[] = {
        {"fits", {1280, 768}, {0, 0, 1920, 1080}, {320, 156}},
        {"exactly the screen", {1280, 768}, {0, 0, 1280, 768}, {0, 0}},
        // A 1024 x 600 screen: the corner stays at the free area's corner.
        {"wider and taller", {1288, 800}, {0, 0, 1024, 600}, {0, 0}},
        {"panel on top", {1288, 800}, {0, 32, 1024, 568}, {0, 32}},
        {"second screen on the left", {800, 600}, {-1920, 0, 1920, 1080}, {-1360, 240}},
        {"wider only", {1400, 500}, {0, 0, 1366, 768}, {0, 134}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentredInside(c.frame, c.available), c.expected) << c.name;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "window/RankedListModel.h"
#include "window/WindowPlacement.h"

namespace brindle {
namespace {

std::vector<std::string> column(const TRankedListModel& model, int c)
{
    std::vector<std::string> texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts.push_back(model.index(r, c).data().toString().toStdString());
    return texts;
}

TEST(RankedList, ScoresSortAsNumbersTagsAsTextAndEqualKeysKeepTheirOrder)
{
    TRankedListModel model;
    model.beginUpdate();
    for (const auto& [caption, tag] : std::vector<std::pair<std::string, std::string>>{
             {"9", "beta"}, {"100", "Gamma"}, {"30", "alpha"}, {"100", " delta "}, {"10", "nan"}, {"45", "Alpha"}})
        model.addRow(caption, tag);
    model.endUpdate();

    model.sort(TRankedListModel::scoreColumn, Qt::AscendingOrder);
    EXPECT_EQ(column(model, 0), (std::vector<std::string>{"9", "10", "30", "45", "100", "100"}));
    EXPECT_EQ(column(model, 1)[4], "Gamma");
    model.sort(TRankedListModel::scoreColumn, Qt::DescendingOrder);
    EXPECT_EQ(column(model, 0), (std::vector<std::string>{"100", "100", "45", "30", "10", "9"}));
    // Names ignore letter case and the blanks around them; "Alpha" and "alpha" keep the order the
    // last sort left them in.
    model.sort(TRankedListModel::tagColumn, Qt::AscendingOrder);
    EXPECT_EQ(column(model, 1), (std::vector<std::string>{"Alpha", "alpha", "beta", " delta ", "Gamma", "nan"}));
    model.sort(TRankedListModel::tagColumn, Qt::DescendingOrder);
    EXPECT_EQ(column(model, 1), (std::vector<std::string>{"nan", "Gamma", " delta ", "beta", "Alpha", "alpha"}));
}

TEST(RankedList, ABatchReachesTheViewsAsOneReset)
{
    TRankedListModel model;
    int resets = 0;
    int inserts = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    model.beginUpdate();
    model.clear();
    for (int i = 0; i < 1000; ++i)
        model.addRow(std::to_string(i), "tag");
    model.endUpdate();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(model.rowCount(), 1000);
}

// Marked bytes become ranges of the cell's UTF-16 text: a character of several bytes counts
// whole when any of its bytes is marked, and one beyond the Basic Multilingual Plane takes two
// units; neighbouring marked characters make one range.
TEST(RankedList, MatchedRangesCountTheCellsUtf16Units)
{
    const std::string text = "Caf\xC3\xA9 \xF0\x9F\x8C\xB1 garden";
    const auto marks = [&](std::initializer_list<std::size_t> bytes) {
        std::vector<bool> marked(text.size(), false);
        for (const std::size_t b : bytes)
            marked[b] = true;
        return marked;
    };
    EXPECT_EQ(matchedRanges(text, marks({})), QList<int>{});
    EXPECT_EQ(matchedRanges(text, marks({4})), (QList<int>{3, 1}));
    EXPECT_EQ(matchedRanges(text, marks({1, 2, 3})), (QList<int>{1, 3}));
    EXPECT_EQ(matchedRanges(text, marks({7, 11, 12, 13, 14, 15, 16})), (QList<int>{5, 2, 8, 6}));
    EXPECT_EQ(matchedRanges("ab\xFF", {false, false, true}), (QList<int>{2, 1}));
}

TEST(ListCellNumber, ReadsWholeDecimalNumbersOnly)
{
    const std::vector<std::pair<std::string, double>> cases
        = {{"42", 42.0},   {" 7 ", 7.0}, {"-3.5", -3.5}, {"1e3", 1000.0}, {"", 0.0},
           {"12abc", 0.0}, {"nan", 0.0}, {"0x10", 0.0},  {"abc", 0.0}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(listCellNumber(text), number) << text;
}

TEST(WindowPlacement, AStoredFrameComesBackWholeOntoAScreen)
{
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    constexpr qint64 kMax = 2147483647;
    struct Case
    {
        TStoredFrame stored;
        QRect placed;
    };
    const std::vector<Case> cases = {
        {{560, 152, 981, 736}, {560, 152, 981, 736}}, // on the first screen
        {{2000, 100, 981, 736}, {2000, 100, 981, 736}}, // on the second
        {{1800, 100, 981, 736}, {1800, 100, 981, 736}}, // across both
        {{4000, 200, 981, 736}, {2219, 200, 981, 736}}, // right of every screen
        {{-3000, -500, 981, 736}, {0, 0, 981, 736}}, // left and above
        {{100, -20, 981, 736}, {100, 0, 981, 736}}, // title strip above the screen
        {{5000, 5000, 3000, 2000}, {1920, 0, 1280, 1024}}, // larger than the nearest screen
        {{0, 0, 3840, 2160}, {0, 0, 1920, 1080}}, // larger than the screen it is on
        {{100, 50, 1920, 800}, {100, 50, 1920, 800}}, // partly off its screen, where the user left it
        {{0, 0, kMax, kMax}, {0, 0, 1920, 1080}}, // sizes out of range
        {{kMax, 10, 981, 736}, {2219, 10, 981, 736}}, // a place out of range
        {{-kMax - 1, -kMax - 1, 0, -5}, {0, 0, 1, 1}}, // below every range
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeOnVisibleScreen(c.stored, screens), c.placed) << c.stored.left << "," << c.stored.top;
    EXPECT_EQ(placeOnVisibleScreen({-5000, 0, 10, 10}, {}), QRect(-5000, 0, 10, 10));
}

// A first start's designed frame lies whole on a screen, however small or scaled.
TEST(WindowPlacement, TheDesignedFrameLiesWholeOnTheScreen)
{
    const QRect designed(560, 152, 981, 736);
    EXPECT_EQ(placeWholeOnScreen(designed, {QRect(0, 0, 1920, 1080)}), designed);
    // A 1600 x 1000 screen at a scale of 1.5, less a panel.
    EXPECT_EQ(placeWholeOnScreen(designed, {QRect(0, 0, 1066, 640)}), QRect(85, 0, 981, 640));
    EXPECT_EQ(placeWholeOnScreen(designed, {QRect(0, 0, 1280, 720)}), QRect(299, 0, 981, 720));
}

} // namespace
} // namespace brindle

// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "programs/saver_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/settings.hpp"

namespace flyby::saver {
namespace {

// The words are views, so the text they point to must outlive the call: string literals in most
// tests, a local vector of strings where outputArguments made them.
Options parsed(std::vector<std::string_view> words) { return parseOptions(words); }

TEST(SaverOptions, BothDashFormsAndBothValueForms)
{
    // Both rows spell the same options, so one set of expectations serves them: 0x2a is 42, and
    // "colours" and "colors" name one option.
    for (const auto& words : std::vector<std::vector<std::string_view>>{
             {"-window-id", "0x2a", "-delay", "30", "-reverse", "-fps", "-colours", "8"},
             {"--window-id=42", "--delay=30", "--reverse", "--fps", "--colors=8"}}) {
        const Options o = parsed(words);
        EXPECT_EQ(o.windowId, 42u);
        EXPECT_EQ(o.delay, 30u);
        EXPECT_TRUE(o.reverse);
        EXPECT_TRUE(o.fps);
        EXPECT_EQ(o.colours, 8);
        EXPECT_FALSE(o.root);
    }
    EXPECT_TRUE(parsed({"-root"}).root);
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"-version"}).version);
}

TEST(SaverOptions, BadInputIsAUsageError)
{
    // Numbers must be whole and in range: "1e3" and "12z" may not pass as 1 and 12, and 0x20000000
    // is one past the largest id that WindowIds accepts.
    for (const auto& words : std::vector<std::vector<std::string_view>>{
             {"--delay"}, {"--delay", "-1"}, {"--delay", "100000000"}, {"--delay", "1e3"}, {"--colours", "4"},
             {"--window-id", "0"}, {"--window-id", "0x"}, {"--window-id", "0x20000000"}, {"--window-id", "12z"},
             {"--root=1"}, {"--frobnicate"}, {"stray"}, {"-"}, {"--"}})
        EXPECT_THROW(parsed(words), UsageError) << words[0];
}

TEST(SaverOptions, OutputsTakeNoWindowToDrawIn)
{
    EXPECT_TRUE(parsed({"-outputs"}).outputs);
    EXPECT_TRUE(parsed({"--outputs", "--reverse"}).outputs);
    // The index and the parent's pid need each other, and neither goes with --outputs or --root.
    // Pid 1 is refused here, while 2 passes in the next test. Several rows begin alike, so the
    // failure text also shows the last word.
    for (const auto& words : std::vector<std::vector<std::string_view>>{
             {"--outputs", "--root"}, {"-window-id", "7", "-outputs"}, {"--outputs=1"},
             {"--output-index", "1"}, {"--parent-pid", "100"}, {"--output-index=0", "--parent-pid=1"},
             {"--output-index=256", "--parent-pid=100"}, {"--output-index=-1", "--parent-pid=100"},
             {"--output-index=0", "--parent-pid=100", "--outputs"}, {"--output-index=0", "--parent-pid=100", "--root"}})
        EXPECT_THROW(parsed(words), UsageError) << words[0] << " " << words.back();
}

// The process of one output flies as the whole saver was told to.
TEST(SaverOptions, AnOutputsProcessKeepsTheFlightsOptions)
{
    Options given = parsed({"--outputs", "--reverse", "--delay=40", "--colours=8", "--fps"});
    std::vector<std::string> words = outputArguments(given, 3, 4321);
    const Options child = parsed({words.begin(), words.end()});
    EXPECT_EQ(child.outputIndex, 3);
    EXPECT_EQ(child.parentPid, 4321);
    // Were --outputs passed on, the child's own command line would be refused, as it also carries
    // an index.
    EXPECT_FALSE(child.outputs);
    // The minus sign stands for reverse, not for a negative delay: reverse with delay 40 gives
    // "-40".
    EXPECT_EQ(commandLineText(child), "-40");
    EXPECT_EQ(child.colours, 8);
    EXPECT_TRUE(child.fps);

    words = outputArguments(parsed({"--outputs"}), 0, 2);
    const Options plain = parsed({words.begin(), words.end()});
    EXPECT_EQ(plain.outputIndex, 0);
    EXPECT_EQ(commandLineText(plain), "");
    EXPECT_EQ(plain.colours, 0);  // left to the settings, as in the saver itself
    EXPECT_FALSE(plain.fps);
}

TEST(SaverOptions, WindowIds)
{
    EXPECT_EQ(parseWindowId("0x1fffffff"), 0x1FFFFFFFu);
    EXPECT_EQ(parseWindowId("0X10"), 16u);
    EXPECT_EQ(parseWindowId("4194311"), 4194311u);
    // A bad id gives an empty result here, not the UsageError that parseOptions throws.
    EXPECT_FALSE(parseWindowId(""));
    EXPECT_FALSE(parseWindowId("-5"));
    EXPECT_FALSE(parseWindowId(" 5"));
}

TEST(SaverOptions, TheAnimationsText)
{
    Options o;
    EXPECT_EQ(commandLineText(o), "");
    o.delay = 250;
    EXPECT_EQ(commandLineText(o), "250");
    o.reverse = true;
    EXPECT_EQ(commandLineText(o), "-250");
    // Reverse is still set from the step above, so with a delay of 0 the number drops out and only
    // the sign is left.
    o.delay = 0;
    EXPECT_EQ(commandLineText(o), "-");
}

}  // namespace
}  // namespace flyby::saver

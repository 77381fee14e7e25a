/*
 * Checks how a run ends: the report text of a run-time error, the exit status, and what is left on
 * the console and the text layer. Most tests build a ProgramRun, wrap its scripted display in a
 * Console and hand both to runProgram with a command line. The display then holds the record that
 * the expectations read: frames, keys left over, waits and console text. A run that ends on a
 * run-time error returns the error's number, one ended by a key or by redirected input returns 0.
 */
#include "platform/program_end.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "app/program.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/host.hpp"
#include "support/scripted_display.hpp"

namespace flyby {
namespace {

using testing::ScriptedDisplay;
using testing::StringInput;

TEST(ErrorReport, ExactText)
{
    // The address prints as two halves of four hexadecimal digits with leading zeros: 0x0001ABCD
    // gives 0001:ABCD and 0x00000010 gives 0000:0010.
    const struct {
        int number;
        std::uint32_t address;
        const char* text;
    } cases[] = {
        {6, 0x0001ABCD, "\n計算結果がオーバーフローしました(ERR=6)\nmodule=FLYBY    at address 0001:ABCD\n"},
        {2, 0x00000010, "\n構文に誤りがあります(ERR=2)\nmodule=FLYBY    at address 0000:0010\n"},
        {4, 0xFFFF0000, "\nREAD で読み込む DATA がありません(ERR=4)\nmodule=FLYBY    at address FFFF:0000\n"},
        {11, 0x12345678, "\n0 で除算しました(ERR=11)\nmodule=FLYBY    at address 1234:5678\n"},
        {13, 0x0000BEEF, "\n変数,式の型が一致しません(ERR=13)\nmodule=FLYBY    at address 0000:BEEF\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runTimeErrorReportText(RunTimeError(c.number, c.address)), c.text);
}

TEST(ErrorReport, AddressIsTheRaisingSiteInsideTheExecutable)
{
    try {
        raiseRunTimeError(errors::divisionByZero);
    } catch (const RunTimeError& e) {
        EXPECT_NE(e.address(), 0u);
        EXPECT_LT(e.address(), 64u * 1024 * 1024);
    }
}

// Console refers to the display in here, so a test declares its ProgramRun before the Console.
// Each case takes a new one, because keys and frames pile up in the display.
struct ProgramRun {
    ScriptedDisplay display;
    std::unique_ptr<GraphicsScreen> screen = std::make_unique<GraphicsScreen>();
    FixedClock clock{{12, 34, 56, 0}};
};

TEST(Program, OverflowInTheFirstFrameIsReportedWithAPrompt)
{
    ProgramRun run;
    // The number beside a key is how many frames must be shown before it is there; 0 means from
    // the start.
    run.display.strokes = {{0, KeyStroke::byte('a')}, {0, KeyStroke::byte('b')}};  // waiting before the prompt
    Console console{run.display};
    // 1E39 fits a double but is past the largest single, about 3.4E38, so the command line is
    // accepted and the overflow comes later, in the run.
    EXPECT_EQ(runProgram("1E39", console, *run.screen, run.clock), 6);

    EXPECT_TRUE(run.display.frames.empty());
    EXPECT_EQ(run.display.waitKeyCalls, 1);
    EXPECT_TRUE(run.display.strokes.empty());  // keys typed before were discarded
    EXPECT_EQ(run.display.waits.size(), 1u);   // the pause before the discard
    const std::string console6 = run.display.console;
    // Position 0 means nothing was written before the report. The digits of the address are left
    // out, as they change with each build.
    EXPECT_EQ(console6.find("\n計算結果がオーバーフローしました(ERR=6)\nmodule=FLYBY    at address "), 0u);
    EXPECT_NE(console6.find("\n\n何かキーを押してください\n"), std::string::npos);

    // The text layer: an empty top row, the message, the module line, an
    // empty line and the prompt.
    const TextLayer& t = run.screen->text();
    EXPECT_TRUE(t.rowBlank(0));
    EXPECT_EQ(t.cell(1, 0), U'計');
    EXPECT_EQ(t.cell(2, 0), U'm');
    EXPECT_TRUE(t.rowBlank(3));
    EXPECT_EQ(t.cell(4, 0), U'何');
}

TEST(Program, RedirectionLeavesThePromptOut)
{
    // Redirecting the input or the output is enough by itself, so each round redirects just one of
    // them.
    for (bool inputRedirected : {true, false}) {
        ProgramRun run;
        StringInput input("x");
        Console console{run.display, inputRedirected ? &input : nullptr, !inputRedirected};
        EXPECT_EQ(runProgram("1E39", console, *run.screen, run.clock), 6);
        EXPECT_EQ(run.display.waitKeyCalls, 0);
        EXPECT_EQ(run.display.console.find("何かキー"), std::string::npos);
    }
}

TEST(Program, CommandLineErrorsAreReportedBeforeAnyFrame)
{
    // 1E309 is past even a double's range of about 1.8E308. In BASIC % marks a 16-bit integer,
    // whose limit is 32767, so 40000% is refused too, but with 13.
    const struct {
        const char* text;
        int status;
    } cases[] = {{"1E309", 6}, {"40000%", 13}, {"&J", 2}};
    for (const auto& c : cases) {
        ProgramRun run;
        Console console{run.display, nullptr, true};
        EXPECT_EQ(runProgram(c.text, console, *run.screen, run.clock), c.status) << c.text;
        EXPECT_TRUE(run.display.frames.empty());
    }
}

TEST(Program, RedirectedInputShowsOneFrame)
{
    for (const char* bytes : {"", "any content"}) {
        ProgramRun run;
        StringInput input(bytes);
        Console console{run.display, &input};
        EXPECT_EQ(runProgram("", console, *run.screen, run.clock), 0);
        EXPECT_EQ(run.display.frames.size(), 1u);
        // One byte is enough to end the run, and the rest of the input stays unread.
        EXPECT_EQ(input.consumed(), bytes[0] == '\0' ? 0u : 1u);
    }
}

TEST(Program, AKeyWaitingAtTheStartEndsAfterTheFirstFrame)
{
    ProgramRun run;
    run.display.strokes = {{0, KeyStroke::byte(3)}};
    Console console{run.display};
    EXPECT_EQ(runProgram("", console, *run.screen, run.clock), 0);
    EXPECT_EQ(run.display.frames.size(), 1u);
    EXPECT_TRUE(run.display.console.empty());
}

TEST(Program, TheEndShowsTheCursorAndTheFunctionKeyRowAgain)
{
    const struct {
        const char* name;
        const char* commandLine;
        bool keyAfterTwoFrames;
        int status;
        std::size_t frames;
    } cases[] = {
        {"a key", "", true, 0, 2},
        {"a run-time error", "1E39", false, 6, 0},
        {"a command-line error", "40000%", false, 13, 0},
    };
    for (const auto& c : cases) {
        ProgramRun run;
        if (c.keyAfterTwoFrames)
            run.display.strokes = {{2, KeyStroke::byte('x')}};
        Console console{run.display};
        EXPECT_EQ(runProgram(c.commandLine, console, *run.screen, run.clock), c.status) << c.name;
        ASSERT_EQ(run.display.frames.size(), c.frames) << c.name;
        for (const auto& shown : run.display.textShown) {
            EXPECT_FALSE(shown.cursor) << c.name << ": the cursor shows during the run";
            EXPECT_FALSE(shown.functionKeyRow) << c.name << ": the function-key row shows during the run";
        }
        // The error paths must restore both as well, even when no frame was drawn.
        EXPECT_TRUE(run.screen->text().cursorShown()) << c.name;
        EXPECT_TRUE(run.screen->text().functionKeyRowShown()) << c.name;
    }
}

}  // namespace
}  // namespace flyby

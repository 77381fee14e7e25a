// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/error_report.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics_screen.hpp"
#include "support/headless_run.hpp"
#include "support/scripted_display.hpp"

namespace flyby {
namespace {

using testing::ScriptedDisplay;
using testing::StringInput;

// Checks the report of a run-time error from its text up to a whole program run. The first tests
// format and raise errors directly; the later ones drive a headless run on a scripted display,
// whose keys are set before start() and whose console text, frames and status are read afterwards.
// Together they fix when the key prompt appears, what ends it, and which status each kind of
// ending gives.
TEST(ErrorReport, ExactText)
{
    // The address prints as its high and low 16 bits, each as four upper-case hex digits:
    // 0x12345678 reads 1234:5678, and 0x00000010 keeps its zeros as 0000:0010.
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
        // A ceiling of 64 MiB, not an exact value, because the place of the call changes from
        // build to build.
        EXPECT_LT(e.address(), 64u * 1024 * 1024);
    }
}

// A headless run on a scripted display.
struct ProgramRun {
    // Declared before the run that is given its address: members are destroyed in reverse order,
    // so the display outlives the run.
    ScriptedDisplay display;
    // Empty until start(), so a test can script the display first; toEnd() and screen()
    // dereference it and must come after.
    std::unique_ptr<testing::HeadlessRun> headless;
    Console* console = nullptr;

    // Starts the program; the console settings apply from the first frame.
    void start(std::string_view commandLine, ByteInput* input = nullptr, bool outputRedirected = false)
    {
        headless = std::make_unique<testing::HeadlessRun>(commandLine, &display);
        console = &headless->console();
        // Only the pointer is stored, so the caller's input must stay alive for as long as the run
        // is stepped.
        console->redirectedInput = input;
        console->outputRedirected = outputRedirected;
    }
    int toEnd() { return headless->toEnd(); }
    GraphicsScreen& screen() { return headless->screen(); }
};

TEST(Program, OverflowInTheFirstFrameIsReportedWithAPrompt)
{
    ProgramRun run;
    run.display.strokes = {{0, KeyStroke::byte('a')}, {0, KeyStroke::byte('b')}};  // waiting before the prompt
    // With no strokes left the keyboard now counts as silent, not gone; otherwise the prompt would
    // end by itself.
    run.display.keyboardGoneWhenEmpty = false;
    // 1E39 is above a single's largest value, about 3.4E38, but within a double's range, so
    // start-up accepts it and the first frame fails.
    run.start("1E39");
    Step step = run.headless->step();  // start-up
    EXPECT_FALSE(step.ended);
    // The first frame overflows: the report and the prompt, then the pause
    // before the discard.
    step = run.headless->step();
    EXPECT_EQ(step.waitMicroseconds, ErrorReport::promptPauseMicroseconds);
    EXPECT_FALSE(step.untilKey);
    // The keys typed before are discarded; the prompt then waits, step by
    // step, without blocking.
    for (int poll = 0; poll < 3; ++poll) {
        // The first of these steps drops 'a' and 'b'; had either counted as the answer, the run
        // would have ended here.
        step = run.headless->step();
        ASSERT_FALSE(step.ended);
        EXPECT_TRUE(step.untilKey);
    }
    EXPECT_TRUE(run.display.strokes.empty());
    run.display.strokes = {{0, KeyStroke::byte('c')}};
    step = run.headless->step();
    EXPECT_TRUE(step.ended);
    // The exit status is the error's number, the 6 of ERR=6.
    EXPECT_EQ(step.status, 6);
    EXPECT_TRUE(run.display.strokes.empty());  // the answer was read

    EXPECT_TRUE(run.display.frames.empty());
    const std::string console6 = run.display.console;
    // Position 0 means that nothing was printed before the report; the search text stops short of
    // the digits, which vary with the build.
    EXPECT_EQ(console6.find("\n計算結果がオーバーフローしました(ERR=6)\nmodule=FLYBY    at address "), 0u);
    EXPECT_NE(console6.find("\n\n何かキーを押してください\n"), std::string::npos);

    // The text layer: an empty top row, the message, the module line, an
    // empty line and the prompt.
    const TextLayer& t = run.screen().text();
    EXPECT_TRUE(t.rowBlank(0));
    EXPECT_EQ(t.cell(1, 0), U'計');
    EXPECT_EQ(t.cell(2, 0), U'm');
    EXPECT_TRUE(t.rowBlank(3));
    EXPECT_EQ(t.cell(4, 0), U'何');
}

TEST(Program, APromptWithoutAKeyboardEnds)
{
    ProgramRun run;
    run.start("1E39");
    EXPECT_EQ(run.toEnd(), 6);
    EXPECT_NE(run.display.console.find("何かキー"), std::string::npos);
}

TEST(Program, RedirectionLeavesThePromptOut)
{
    // One stream is redirected in each round, so either alone must be enough to suppress the
    // prompt.
    for (bool inputRedirected : {true, false}) {
        ProgramRun run;
        run.display.keyboardGoneWhenEmpty = false;  // a prompt would wait for ever: stuckAtPrompt
        StringInput input("x");
        run.start("1E39", inputRedirected ? &input : nullptr, !inputRedirected);
        EXPECT_EQ(run.toEnd(), 6);
        EXPECT_TRUE(run.headless->waits.empty());
        EXPECT_EQ(run.display.console.find("何かキー"), std::string::npos);
    }
}

TEST(Program, CommandLineErrorsAreReportedBeforeAnyFrame)
{
    const struct {
        const char* text;
        // 1E309 is past even a double's range, about 1.8E308, and overflows; 40000% is past a
        // 16-bit integer's 32767 but gives a type mismatch, 13; &J is a syntax error.
        int status;
    } cases[] = {{"1E309", 6}, {"40000%", 13}, {"&J", 2}};
    for (const auto& c : cases) {
        ProgramRun run;
        run.start(c.text, nullptr, true);
        EXPECT_EQ(run.toEnd(), c.status) << c.text;
        EXPECT_TRUE(run.display.frames.empty());
    }
}

TEST(Program, RedirectedInputShowsOneFrame)
{
    for (const char* bytes : {"", "any content"}) {
        ProgramRun run;
        StringInput input(bytes);
        run.start("", &input);
        EXPECT_EQ(run.toEnd(), 0);
        EXPECT_EQ(run.display.frames.size(), 1u);
        // An empty input ends the run just as a byte does, with nothing to consume; otherwise one
        // byte is taken and the rest is left.
        EXPECT_EQ(input.consumed(), bytes[0] == '\0' ? 0u : 1u);
    }
}

TEST(Program, AKeyWaitingAtTheStartEndsAfterTheFirstFrame)
{
    ProgramRun run;
    // The key is there from the start, yet one frame is still drawn, since keys are looked at
    // after the drawing.
    run.display.strokes = {{0, KeyStroke::byte(3)}};
    run.start("");
    EXPECT_EQ(run.toEnd(), 0);
    EXPECT_EQ(run.display.frames.size(), 1u);
    EXPECT_TRUE(run.display.console.empty());
}

TEST(Program, SteppingAfterTheEndKeepsTheStatus)
{
    ProgramRun run;
    run.start("1E309", nullptr, true);
    EXPECT_EQ(run.toEnd(), 6);
    const Step again = run.headless->step();
    EXPECT_TRUE(again.ended);
    EXPECT_EQ(again.status, 6);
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
        // The 2 holds the key back until two frames have been shown, which gives the count of 2 in
        // the table.
        if (c.keyAfterTwoFrames)
            run.display.strokes = {{2, KeyStroke::byte('x')}};
        run.start(c.commandLine);
        // Nothing is redirected, so the 1E39 run goes through its prompt, which ends because the
        // scripted keyboard has no keys.
        EXPECT_EQ(run.toEnd(), c.status) << c.name;
        ASSERT_EQ(run.display.frames.size(), c.frames) << c.name;
        for (const auto& shown : run.display.textShown) {
            EXPECT_FALSE(shown.cursor) << c.name << ": the cursor shows during the run";
            EXPECT_FALSE(shown.functionKeyRow) << c.name << ": the function-key row shows during the run";
        }
        EXPECT_TRUE(run.screen().text().cursorShown()) << c.name;
        EXPECT_TRUE(run.screen().text().functionKeyRowShown()) << c.name;
    }
}

}  // namespace
}  // namespace flyby

// The wait after a failed record, with someone at the other end of standard input: the message
// is out before the wait, one line answers one wait, and a terminal is told that the program
// waits (on standard error, so that standard output stays as it is).

#include <gtest/gtest.h>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/running_program.h"

namespace agi::test {
namespace {

const std::string kPrompt = "Press Enter to continue...";

// Long enough for a program that does not wait to get on with its next lines.
constexpr int kSettleMilliseconds = 300;

// logic.1 and logic.3 are missing; logic.0 and logic.2 build.
struct TwoFailures {
    GameFolders game;
    std::string first_message;
    std::string second_message;
    std::string up_to_first;   // standard output up to the first wait
    std::string up_to_second;  // and up to the second
    std::string whole;         // the whole run's

    TwoFailures() {
        game.directories(entries_in_vols({0, 0, 0, 0}));
        game.resource(kLogic, 0, {0x01});
        game.resource(kLogic, 2, {0x02});
        first_message =
            "Error opening resource file " + game.resource_file(kLogic, 1).string() + "\n";
        second_message =
            "Error opening resource file " + game.resource_file(kLogic, 3).string() + "\n";
        Transcript transcript;
        transcript.pass(kLogic).entry(kLogic, 0).entry(kLogic, 1, first_message);
        up_to_first = transcript.text();
        transcript.entry(kLogic, 2).entry(kLogic, 3, second_message);
        up_to_second = transcript.text();
        whole = transcript.pass(kPicture).pass(kView).pass(kSound).done();
    }
};

// Each wait is answered only once the program has printed its record's message: what it printed
// then must end there, and it must still run. "x" and Enter once answered two waits, so that the
// second message went by unseen.
TEST(RespackWait, OneLineAnswersOneWaitAndEachMessageComesBeforeItsWait) {
    TwoFailures build;
    RunningProgram respack(kRespack, build.game.build_paths());

    ASSERT_TRUE(respack.wait_for_output(build.first_message)) << respack.output();
    EXPECT_FALSE(respack.has_ended(kSettleMilliseconds));
    EXPECT_EQ(respack.output(), build.up_to_first);

    respack.write_input("x\n");
    ASSERT_TRUE(respack.wait_for_output(build.second_message)) << respack.output();
    EXPECT_FALSE(respack.has_ended(kSettleMilliseconds));
    EXPECT_EQ(respack.output(), build.up_to_second);

    // A line of many characters is still one answer.
    respack.write_input("yes, go on\n");
    EXPECT_TRUE(respack.has_ended(60'000));
    const ProgramResult result = respack.finish();
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, build.whole);
    // A pipe is no terminal: no prompt.
    EXPECT_EQ(result.errors, "");
}

// The end of standard input answers the wait it comes in and every later one.
TEST(RespackWait, EndOfInputEndsEveryWait) {
    TwoFailures build;
    RunningProgram respack(kRespack, build.game.build_paths());
    ASSERT_TRUE(respack.wait_for_output(build.first_message)) << respack.output();
    respack.write_input("no line end");
    EXPECT_FALSE(respack.has_ended(kSettleMilliseconds));
    EXPECT_EQ(respack.output(), build.up_to_first);
    respack.close_input();
    const ProgramResult result = respack.finish();
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, build.whole);
    EXPECT_EQ(result.errors, "");
}

TEST(RespackWait, TerminalGetsAPromptOnStandardErrorAtEachWait) {
    if (!can_give_a_terminal()) {
        GTEST_SKIP() << "no pseudo-terminal to give the program as standard input (Windows has "
                        "none)";
    }
    TwoFailures build;
    RunningProgram respack(kRespack, build.game.build_paths(), RunningProgram::Input::terminal);

    // The two streams are read apart: the message is out before the prompt, but may be read
    // after it.
    ASSERT_TRUE(respack.wait_for_errors(kPrompt)) << respack.errors();
    ASSERT_TRUE(respack.wait_for_output(build.first_message)) << respack.output();
    EXPECT_FALSE(respack.has_ended(kSettleMilliseconds));
    EXPECT_EQ(respack.output(), build.up_to_first);
    EXPECT_EQ(respack.errors(), kPrompt);

    respack.write_input("\n");
    ASSERT_TRUE(respack.wait_for_errors(kPrompt + kPrompt)) << respack.errors();
    ASSERT_TRUE(respack.wait_for_output(build.second_message)) << respack.output();
    EXPECT_FALSE(respack.has_ended(kSettleMilliseconds));
    EXPECT_EQ(respack.output(), build.up_to_second);

    // Closing a terminal drops what it has not handed over yet: the end comes first.
    respack.write_input("x\n");
    EXPECT_TRUE(respack.has_ended(60'000));
    const ProgramResult result = respack.finish();
    EXPECT_EQ(result.exit_status, 2);
    // Standard output is the same as without a terminal.
    EXPECT_EQ(result.output, build.whole);
    EXPECT_EQ(result.errors, kPrompt + kPrompt);
}

// With -q the wait and its prompt stay, and the messages are all that standard output gets.
TEST(RespackWait, QuietRunPromptsAtEachWaitAndPrintsOnlyTheMessages) {
    if (!can_give_a_terminal()) {
        GTEST_SKIP() << "no pseudo-terminal to give the program as standard input (Windows has "
                        "none)";
    }
    TwoFailures build;
    std::vector<std::string> args = build.game.build_paths();
    args.insert(args.begin(), "-q");
    RunningProgram respack(kRespack, args, RunningProgram::Input::terminal);
    ASSERT_TRUE(respack.wait_for_errors(kPrompt)) << respack.errors();
    ASSERT_TRUE(respack.wait_for_output(build.first_message)) << respack.output();
    EXPECT_FALSE(respack.has_ended(kSettleMilliseconds));
    EXPECT_EQ(respack.output(), build.first_message);
    respack.write_input("\n");
    ASSERT_TRUE(respack.wait_for_errors(kPrompt + kPrompt)) << respack.errors();
    respack.write_input("\n");
    EXPECT_TRUE(respack.has_ended(60'000));
    const ProgramResult result = respack.finish();
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, build.first_message + build.second_message);
    EXPECT_EQ(result.errors, kPrompt + kPrompt);
}

// The end of input on a terminal (Ctrl+D) leaves the line of the prompt: the program ends it.
TEST(RespackWait, TerminalAtItsEndGetsTheLineEndAfterThePromptAndNoMorePrompts) {
    if (!can_give_a_terminal()) {
        GTEST_SKIP() << "no pseudo-terminal to give the program as standard input (Windows has "
                        "none)";
    }
    TwoFailures build;
    RunningProgram respack(kRespack, build.game.build_paths(), RunningProgram::Input::terminal);
    ASSERT_TRUE(respack.wait_for_errors(kPrompt)) << respack.errors();
    // Ctrl+D at the start of a line: the terminal's end-of-file character.
    respack.write_input("\x04");
    EXPECT_TRUE(respack.has_ended(60'000));
    const ProgramResult result = respack.finish();
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, build.whole);
    EXPECT_EQ(result.errors, kPrompt + "\n");
}

}  // namespace
}  // namespace agi::test

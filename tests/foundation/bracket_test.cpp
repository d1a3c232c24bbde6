/*
 * Checks that a bracket pairs its opening call with one closing call however its scope is left: at
 * the end, by return, by an exception or by an early Close. A recorder turns the calls into text,
 * so "(x)" reads as opened, body run, closed.
 */
#include "foundation/bracket.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Records its bracket calls; End throws while failEnd is set.
struct TRecorder
{
    std::string calls;
    bool failEnd = false;
    void Begin() { calls += '('; }
    void BeginWith(int depth, char mark) { calls += std::string(depth, mark); }
    void End()
    {
        // Written before the throw, so calls shows that End ran even when it failed.
        calls += ')';
        if (failEnd)
            throw std::runtime_error("end failed");
    }
};

using TRecorded = TBracket<&TRecorder::Begin, &TRecorder::End>;
using TRecordedWith = TBracket<&TRecorder::BeginWith, &TRecorder::End>;

int g_freeDepth = 0;
void FreeBegin()
{
    ++g_freeDepth;
}
void FreeEnd()
{
    --g_freeDepth;
}

TEST(Bracket, ClosesOnceOnEveryWayOut)
{
    TRecorder r;
    auto earlyReturn = [&r](bool leave) {
        const TRecorded bracket(r);
        if (leave)
            return;
        r.calls += 'x';
    };
    // Leaves before the 'x', which gives the first "()"; the second call gives "(x)".
    earlyReturn(true);
    earlyReturn(false);
    EXPECT_EQ(r.calls, "()(x)");

    r.calls.clear();
    EXPECT_THROW(
        {
            const TRecorded bracket(&r);
            throw std::logic_error("body failed");
        },
        std::logic_error);
    EXPECT_EQ(r.calls, "()");

    r.calls.clear();
    {
        TRecordedWith bracket(r, 2, '[');
        bracket.Close();
        r.calls += 'x';
    }
    EXPECT_EQ(r.calls, "[[)x"); // Close ends it; the destructor does not again
}

TEST(Bracket, NullObjectBracketsNothing)
{
    TRecorder* none = nullptr;
    // Reaching the end without a call through the null pointer is the whole check.
    const TRecorded bracket(none);
    SUCCEED();
}

TEST(Bracket, FailingEndPassesOnUnlessAnotherFailureIsLeaving)
{
    TRecorder r;
    r.failEnd = true;
    EXPECT_THROW({ const TRecorded bracket(r); }, std::runtime_error);
    // The body's failure is the one reported; End still ran.
    r.calls.clear();
    // An exception leaving a destructor during unwinding would terminate the program, so End's
    // failure has to be swallowed here.
    EXPECT_THROW(
        {
            const TRecorded bracket(r);
            throw std::logic_error("body failed");
        },
        std::logic_error);
    EXPECT_EQ(r.calls, "()");
}

TEST(Bracket, FreeFunctions)
{
    {
        const TBracket<&FreeBegin, &FreeEnd> outer;
        const TBracket<&FreeBegin, &FreeEnd> inner;
        EXPECT_EQ(g_freeDepth, 2);
    }
    EXPECT_EQ(g_freeDepth, 0);
}

} // namespace

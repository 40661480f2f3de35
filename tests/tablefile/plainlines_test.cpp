/*
 * Checks how far the plain-line pass moves a text reader over text held in memory. Each case pairs
 * a text with the number of bytes to be passed, and runs on both vector paths behind leads of many
 * lengths. Separate tests check that the scalar path passes nothing and that a pass stops at the
 * end of the buffered block, then goes on once number reads have moved the reader into the next
 * one.
 */
#include "tablefile/plainlines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <tuple>

#include "rtl/textfile/textfilereader.h"
#include "tablefile/scanpath.h"

namespace {

// The text reader with the plain-line pass of `path` as its line pass, as
// the table file reader makes it.
rtl::TextFileReader::LinePass PassFor(tablefile::ScanPath path)
{
    return tablefile::plainlines::SkipperFor(path);
}

struct PlainCase {
    const char* name;
    std::string text;
    std::size_t passed;  // bytes a vector path passes from the start of `text`
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in its messages.
void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

// Marks a text that is passed whole; the test puts the text's own size in its place.
constexpr std::size_t kAll = std::string::npos;

// A passed line holds three or more decimal numbers of at most ten digits, each within 32 bits,
// and ends in a line feed. Length counts apart from value: 0000000001 passes, 00000000001 does
// not. The pass stops for good at the first other line, so 6 means only "1 2 3\n" went by, even
// with a plain line further on. The text with a zero byte needs its explicit length of 11, or it
// would end there.
const PlainCase kPlainCases[] = {
    {"ThreeNumbers", "1 2 3\n", kAll},
    {"CrLfLines", "12 -7 0\r\n3 3 100\r\n", kAll},
    {"MoreThanThreeNumbers", "1 2 3 4 5\n", kAll},
    {"ControlBytesAround", std::string(" \t1\x00 2\x1f" "3 \r\n", 11), kAll},
    {"TenDigitLimits", "2147483647 -2147483648 +2147483647\n", kAll},
    {"TenDigitsWithLeadingZeros", "0000000001 -0999999999 0\n", kAll},
    {"LongLine", "1" + std::string(100, ' ') + "2" + std::string(100, ' ') + "3\n", kAll},
    {"TenDigitsJustInRange", "2147483639 -2147483640 1999999999\r\n-2147483647 2147483646 +2100000000\r\n", kAll},
    {"ManyNumbersOverSeveralSteps", [] {
         std::string line;
         // Each number takes 11 characters and a tab, so the line is 480 bytes before its end and
         // runs over several 64-byte steps.
         for (int i = 0; i < 40; ++i) line += std::to_string(-2147483000 + i * 7) + "\t";
         return line + "\r\n";
     }(), kAll},
    {"StopsBeforeTheFirstOtherLine", "1 2 3\n4 5 $6\n7 8 9\n", 6},
    {"NoLineEnd", "1 2 3", 0},
    {"TwoNumbers", "1 2\n3 4 5\n", 0},
    {"OneNumber", "1\n2 3 4\n", 0},
    {"EmptyLine", "\n1 2 3\n", 0},
    {"BlankLine", " \r\n1 2 3\n", 0},
    {"CrAloneEndsNothing", "1 2 3\r4 5 6\r", 0},
    {"Hexadecimal", "$1 2 3\n", 0},
    {"ElevenDigits", "00000000001 2 3\n", 0},
    {"OnePastMax", "2147483648 0 0\n", 0},
    {"OnePastMaxWithPlus", "0 +2147483648 0\n", 0},
    {"OnePastMin", "0 0 -2147483649\n", 0},
    {"ElevenDigitsPastMax", "21474836470 1 1\n", 0},
    {"TokenOf33Digits", std::string(33, '0') + " 1 1\n", 0},
    {"TenDigitsAboveInTheLastPlace", "1 2 2147483650\n", 0},
    {"TenDigitsAboveInTheMiddle", "1 2147483700 2\n", 0},
    {"TenDigitsAboveInTheSecondPlace", "2200000000 1 2\n", 0},
    {"ElevenDigitsFromOne", "10000000000 1 1\n", 0},
    {"ElevenDigitsAfterSign", "1 -10000000000 1\n", 0},
    {"TwoNumbersOnALongLine", "1" + std::string(100, ' ') + "2" + std::string(100, ' ') + "\n3 4 5\n", 0},
    {"ShortLinesInARow", "1\n2\n3\n", 0},
    {"TwoSigns", "1 2 +-3\n", 0},
    {"LoneSign", "1 2 3 -\n", 0},
    {"SignAfterDigits", "1 2 3-\n", 0},
    {"ByteAbove7E", "1 2 3\xa0\n", 0},
    {"CtrlZ", "1 2 3\n4 5 6\x1a\n", 6},
};

class PlainLinesTest : public testing::TestWithParam<std::tuple<PlainCase, tablefile::ScanPath>> {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the path's instructions are not
        // reached on a CPU without them.
        if (!tablefile::ScanPathSupported(Path())) GTEST_SKIP() << "this CPU cannot run the " << tablefile::ScanPathName(Path()) << " path";
    }
    const PlainCase& TheCase() const { return std::get<0>(GetParam()); }
    tablefile::ScanPath Path() const { return std::get<1>(GetParam()); }
};

// Behind no line, then behind lines of every width up to a 64-byte step.
TEST_P(PlainLinesTest, PassesExactlyThePlainLines)
{
    std::vector<std::string> before{""};
    // The leads are 6 to 69 bytes long, 64 lengths in a row, so the case text starts at every
    // offset within a 64-byte step.
    for (std::size_t spaces = 0; spaces < 64; ++spaces) before.push_back("1 2 3" + std::string(spaces, ' ') + "\n");
    for (const std::string& lead : before) {
        const std::string text = lead + TheCase().text;
        rtl::TextFileReader reader(rtl::TextFileReader::kDefaultBufferSize, PassFor(Path()));
        reader.OpenMemory(text);
        ASSERT_FALSE(reader.AtEnd());  // fills the buffer, passes nothing
        reader.PassLines();
        const std::size_t passed = TheCase().passed == kAll ? TheCase().text.size() : TheCase().passed;
        // The lead is a plain line itself and must be passed as well: 6 bytes of lead and 6
        // expected give position 12.
        EXPECT_EQ(reader.Position(), lead.size() + passed) << "behind " << lead.size() << " bytes";
        EXPECT_EQ(reader.IOResult(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PlainLinesTest,
                         testing::Combine(testing::ValuesIn(kPlainCases),
                                          testing::Values(tablefile::ScanPath::Sse2, tablefile::ScanPath::Avx2)),
                         [](const auto& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, hence the joining underscore.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::string(tablefile::ScanPathName(std::get<1>(info.param)));
                         });

TEST(PlainLinesScalar, PassesNothing)
{
    rtl::TextFileReader reader(rtl::TextFileReader::kDefaultBufferSize, PassFor(tablefile::ScanPath::Scalar));
    reader.OpenMemory("1 2 3\n4 5 6\n");
    ASSERT_FALSE(reader.AtEnd());
    reader.PassLines();
    EXPECT_EQ(reader.Position(), 0u);
}

TEST(PlainLinesBuffer, StopsAtTheBlockEnd)
{
    // The line cut by the block's end is left for the number reads, which
    // refill; the next call goes on from the new block.
    const std::string text = "1 2 3\n4 5 6\n7 8 9\n";
    for (tablefile::ScanPath path : tablefile::SupportedScanPaths()) {
        // Lines are 6 bytes, so five fill bytes 0 to 29 and the line feed of the sixth, at byte
        // 35, falls just outside the block.
        rtl::TextFileReader reader(rtl::TextFileReader::kMinBufferSize + 2, PassFor(path));  // 35: cuts line 6
        const std::string nine = text + text + text;
        reader.OpenMemory(nine);
        ASSERT_FALSE(reader.AtEnd());
        reader.PassLines();
        // The scalar path is still at position 0 here, so the positions below do not apply to it.
        if (path == tablefile::ScanPath::Scalar) continue;
        EXPECT_EQ(reader.Position(), 30u) << tablefile::ScanPathName(path);
        EXPECT_EQ(reader.ReadInteger(), 7);
        // Takes the rest of line six, up to position 36; the last three lines are 18 bytes, which
        // brings the next pass to 54.
        reader.SkipLine();
        reader.PassLines();
        EXPECT_EQ(reader.Position(), 54u) << tablefile::ScanPathName(path);
        EXPECT_TRUE(reader.AtEnd());
    }
}

}  // namespace

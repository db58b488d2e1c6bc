#include "tools/emulator/Transcript.h"
#include "tools/emulator/TranscriptEntry.h"
#include "tools/emulator/TranscriptEvents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

TEST(Transcript, LinesReadBackWithEveryByteOfTheirTexts)
{
    // Quotes, a backslash, a newline, a tab and a control byte, each of which the writer must
    // escape and the parser must undo.
    const std::string awkward = std::string("MDL:\"SK\\1600\";\n\t\x01\xE9\x7F", 17);
    CTranscript transcript;
    transcript.Record(-5, TranscriptEvent::STATUS_QUERY,
                      {{"text", awkward}, {"answered", false}, {"length", 1342131u}});

    ASSERT_EQ(transcript.Lines().size(), 1u);
    const auto entry = CTranscriptEntry::Parse(transcript.Lines()[0]);
    ASSERT_TRUE(entry) << transcript.Lines()[0];
    EXPECT_EQ(entry->Event(), TranscriptEvent::STATUS_QUERY);
    // The time given to Record comes back as the "ms" field, negative values included.
    EXPECT_EQ(entry->GetInt("ms"), -5);
    EXPECT_EQ(entry->Get("text"), awkward);
    EXPECT_EQ(entry->GetBool("answered"), false);
    EXPECT_EQ(entry->GetInt("length"), 1342131);
    EXPECT_FALSE(entry->Has("missing"));
    // A field holding text gives no integer.
    EXPECT_FALSE(entry->GetInt("text"));
}

// Scripts grep the lines: fields keep their order, one compact ASCII line each.
TEST(Transcript, LinesAreCompactAsciiInTheOrderRecorded)
{
    CTranscript transcript;
    transcript.Record(1520, "data_file", {{"channel", "lpd"}, {"stream", 2}, {"length", 510}, {"last", true}});
    transcript.Record(3, TranscriptEvent::STATUS_QUERY, {{"text", std::string("a\"b\\c\n\x01\x7F\xE9\xFF")}});

    ASSERT_EQ(transcript.Lines().size(), 2u);
    EXPECT_EQ(transcript.Lines()[0],
              R"({"ms":1520,"event":"data_file","channel":"lpd","stream":2,"length":510,"last":true})");
    EXPECT_EQ(transcript.Lines()[1], R"({"ms":3,"event":"status_query","text":"a\"b\\c\n\u0001\u007f\u00e9\u00ff"})");
}

TEST(Transcript, AttachedFileHoldsEarlierAndLaterLines)
{
    const std::string path = testing::TempDir() + "corvane-transcript-test.jsonl";
    {
        CTranscript transcript;
        transcript.Record(0, "before");
        ASSERT_TRUE(transcript.AttachFile(path));
        transcript.Record(1, "after");

        // Flushed as written, so another process can follow it.
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        // The file matches the whole in-memory text, so the line recorded before AttachFile was
        // written to it too.
        EXPECT_EQ(text.str(), transcript.Text());
    }
    std::remove(path.c_str());
}

TEST(Transcript, MemoryKeepsTheLatestLinesWhileTheFileKeepsThemAll)
{
    const std::string path = testing::TempDir() + "corvane-transcript-bound-test.jsonl";
    const std::size_t extra = 3;
    {
        CTranscript transcript;
        ASSERT_TRUE(transcript.AttachFile(path));
        for (std::size_t i = 0; i < CTranscript::MAX_KEPT_LINES + extra; ++i)
            transcript.Record(static_cast<std::int64_t>(i), "tick");

        ASSERT_EQ(transcript.Lines().size(), CTranscript::MAX_KEPT_LINES);
        EXPECT_EQ(transcript.DroppedLines(), extra);
        // With three lines too many, the oldest three, ms 0 to 2, were dropped, so the first kept
        // line has ms 3.
        EXPECT_EQ(CTranscriptEntry::Parse(transcript.Lines().front())->GetInt("ms"), static_cast<std::int64_t>(extra));
        EXPECT_EQ(CTranscriptEntry::Parse(transcript.Lines().back())->GetInt("ms"),
                  static_cast<std::int64_t>(CTranscript::MAX_KEPT_LINES + extra - 1));
    }
    // The file is read after the transcript is destroyed and holds every line, dropped ones
    // included.
    std::ifstream file(path);
    std::size_t fileLines = 0;
    for (std::string line; std::getline(file, line);)
        ++fileLines;
    EXPECT_EQ(fileLines, CTranscript::MAX_KEPT_LINES + extra);
    std::remove(path.c_str());
}

TEST(TranscriptEntry, RefusesWhatIsNotAFlatObject)
{
    for (const char* line : {"", "{", "[]", "{\"a\":1", "{\"a\":1}x", "{\"a\":{\"b\":1}}", "{\"a\":\"\\u0100\"}",
                             "{\"a\":\"unterminated}", "{\"a\":-}", "{a:1}", "{\"a\":[1]}", "{\"a\":1.5}",
                             "{\"\\u20ac\":1}"})
        EXPECT_FALSE(CTranscriptEntry::Parse(line)) << line;
    // Whitespace around an empty object is accepted.
    EXPECT_TRUE(CTranscriptEntry::Parse(" { } "));
}

#include "tools/emulator/Transcript.h"
#include "tools/emulator/TranscriptEntry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

TEST(Transcript, LinesReadBackWithEveryByteOfTheirTexts)
{
    const std::string awkward = std::string("MDL:\"SK\\1600\";\n\t\x01\xE9\x7F", 17);
    CTranscript transcript;
    transcript.Record(-5, "status_query", {{"text", awkward}, {"answered", false}, {"length", 1342131u}});

    ASSERT_EQ(transcript.Lines().size(), 1u);
    const auto entry = CTranscriptEntry::Parse(transcript.Lines()[0]);
    ASSERT_TRUE(entry) << transcript.Lines()[0];
    EXPECT_EQ(entry->Event(), "status_query");
    EXPECT_EQ(entry->GetInt("ms"), -5);
    EXPECT_EQ(entry->Get("text"), awkward);
    EXPECT_EQ(entry->GetBool("answered"), false);
    EXPECT_EQ(entry->GetInt("length"), 1342131);
    EXPECT_FALSE(entry->Has("missing"));
    EXPECT_FALSE(entry->GetInt("text"));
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
        EXPECT_EQ(text.str(), transcript.Text());
    }
    std::remove(path.c_str());
}

TEST(TranscriptEntry, RefusesWhatIsNotAFlatObject)
{
    for (const char* line : {"", "{", "[]", "{\"a\":1", "{\"a\":1}x", "{\"a\":{\"b\":1}}", "{\"a\":\"\\u0100\"}",
                             "{\"a\":\"unterminated}", "{\"a\":-}", "{a:1}"})
        EXPECT_FALSE(CTranscriptEntry::Parse(line)) << line;
    EXPECT_TRUE(CTranscriptEntry::Parse(" { } "));
}

/*
 * Drives CLpdReceiver with hand-built LPD byte streams and checks two things: what it writes back,
 * read with TakeOutput, and what it reports to a recording listener. Feed accepts any slice of the
 * stream, so the same job is also fed in pieces of several sizes. The helpers build a job as a
 * receive-job command line followed by data-file subcommands. Each subcommand announces a size,
 * then comes the bytes, then a terminating 0 byte.
 */
#include "tests/tools/emulator/PrinterTestBytes.h"
#include "tools/emulator/LpdReceiver.h"

#include <gtest/gtest.h>

using PrinterTestBytes::Bytes;

namespace
{
// Keeps every callback's argument in order so cases can compare whole sequences. OnAbortJob
// records how many data files had been handed over so far, which shows where the abort fell.
class CRecordingListener : public CLpdReceiver::CListener
{
public:
    void OnReceiveJob(std::string_view queue) override { m_queues.emplace_back(queue); }
    void OnSubcommand(std::uint8_t, std::uint64_t count, std::string_view) override { m_counts.push_back(count); }
    void OnDataFile(const std::vector<std::uint8_t>& data) override { m_dataFiles.push_back(data); }
    void OnControlFile(const std::vector<std::uint8_t>& data) override { m_controlFiles.push_back(data); }
    void OnAcknowledge(int, std::uint8_t) override {}
    void OnProtocolError(std::string_view reason) override { m_errors.emplace_back(reason); }
    void OnAbortJob() override { m_abortsAfterFiles.push_back(m_dataFiles.size()); }

    std::vector<std::string> m_queues;
    std::vector<std::uint64_t> m_counts;
    std::vector<Bytes> m_dataFiles;
    std::vector<Bytes> m_controlFiles;
    std::vector<std::string> m_errors;
    std::vector<std::size_t> m_abortsAfterFiles;
};

void Append(Bytes& to, const Bytes& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// One data file announced, sent and ended by a 0 byte.
void AppendDataFile(Bytes& to, const Bytes& file)
{
    // The announcing line is byte 0x03, the size in decimal, a space and a name. For the 12-byte
    // MONITOR file this gives 0x03, "12 x" and a newline.
    Append(to, PrinterTestBytes::Text("\x03" + std::to_string(file.size()) + " x\n"));
    Append(to, file);
    to.push_back(0);
}

// A job as an installer sends it: the command, then each file.
Bytes Job(const std::vector<Bytes>& files)
{
    Bytes stream = PrinterTestBytes::Text("\x02%lp1 x\n");
    for (const Bytes& file : files)
        AppendDataFile(stream, file);
    return stream;
}

std::string Repeated(std::string_view text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

const std::vector<Bytes> ENTRY_FILES = {PrinterTestBytes::OpenCode(1), PrinterTestBytes::MONITOR,
                                        PrinterTestBytes::BOOT_PACKET};
}

TEST(LpdReceiver, AcknowledgesEveryStepAndHandsOverEachDataFileHoweverTheBytesArrive)
{
    const Bytes stream = Job(ENTRY_FILES);
    // Pieces of 1, 3 and 64 bytes split command lines, counts and file bodies at many points. A
    // piece of 100000 delivers the whole stream in one Feed.
    for (std::size_t piece : {1u, 3u, 64u, 100000u})
    {
        CRecordingListener listener;
        CLpdReceiver receiver(listener);
        std::string output;
        for (std::size_t at = 0; at < stream.size(); at += piece)
        {
            receiver.Feed(stream.data() + at, std::min(piece, stream.size() - at));
            output += receiver.TakeOutput();
        }
        // Seven zero bytes come back: one for the job command plus two per file, one for its
        // subcommand and one for the terminated file. Three files give 1 + 2 × 3 = 7.
        EXPECT_EQ(output, std::string(7, '\0')) << piece;
        EXPECT_EQ(listener.m_queues, std::vector<std::string>{"%lp1 x"});
        EXPECT_EQ(listener.m_counts, (std::vector<std::uint64_t>{510, 12, 21}));
        EXPECT_EQ(listener.m_dataFiles, ENTRY_FILES) << piece;
        EXPECT_TRUE(listener.m_errors.empty());
        // After the last file's 0 byte the receiver sits between steps. The job is still not
        // finished, because further subcommands may follow.
        EXPECT_TRUE(receiver.AtBoundary());
        EXPECT_FALSE(receiver.Finished());
    }
}

TEST(LpdReceiver, RefusedStepEndsTheJobAndWithholdsTheRefusedFile)
{
    // Acknowledgements: 1 the job, then for file k 2k its subcommand and 2k+1 the file itself.
    const Bytes stream = Job(ENTRY_FILES);
    for (int step = 1; step <= 7; ++step)
    {
        CRecordingListener listener;
        CLpdReceiver receiver(listener, step, 0x05);
        receiver.Feed(stream.data(), stream.size());
        // Traced for step 5: four zero bytes come first, then 0x05 refuses the second file itself.
        // So only (5 - 2) / 2 = 1 file reaches the listener. Step 4 refuses that file's subcommand
        // and also yields 1.
        std::string expected(static_cast<std::size_t>(step - 1), '\0');
        expected += '\x05';
        EXPECT_EQ(receiver.TakeOutput(), expected) << step;
        EXPECT_TRUE(receiver.Finished()) << step;
        EXPECT_EQ(listener.m_dataFiles.size(), static_cast<std::size_t>(std::max(0, step - 2) / 2)) << step;
    }
}

TEST(LpdReceiver, MalformedInputIsRefusedWithANonZeroByte)
{
    struct Case
    {
        const char* name;
        std::string input;
        std::string error;
    };
    // A count must be plain decimal digits followed by a space and a name. The literals are split
    // after \x03 so the hex escape does not swallow the count's digits. The last case puts
    // MAX_JOB_STEPS abort lines after the job command, pushing the step count past the limit.
    const Case cases[] = {
        {"print-waiting command", "\x01lp\n", "LPD command 0x01 is not supported"},
        {"empty line", "\n", "empty command line"},
        {"count with letters", "\x02q\n\x03" "12a x\n", "malformed subcommand count \"12a\""},
        {"negative count", "\x02q\n\x03-5 x\n", "malformed subcommand count \"-5\""},
        {"no name", "\x02q\n\x03" "12\n", "malformed subcommand count \"12\""},
        {"unknown subcommand", "\x02q\n\x05x\n", "LPD subcommand 0x05 is not supported"},
        {"huge file", "\x02q\n\x03" "99999999999 x\n", "larger than this printer takes"},
        {"file not ended by 0", std::string("\x02q\n\x03" "2 x\nAB\x01", 11), "file not ended by a 0 byte (got 0x01)"},
        {"endless line", "\x02" + std::string(2000, 'q'), "line longer than 1024 bytes"},
        {"endless job", "\x02q\n" + Repeated("\x01\n", CLpdReceiver::MAX_JOB_STEPS), "job of more than 10000 steps"},
    };
    for (const Case& c : cases)
    {
        CRecordingListener listener;
        CLpdReceiver receiver(listener);
        receiver.Feed(reinterpret_cast<const std::uint8_t*>(c.input.data()), c.input.size());
        const std::string output = receiver.TakeOutput();
        // Every malformed input must end the job and leave a non-zero byte as the last byte
        // written. It must also report exactly one protocol error and hand over no data file.
        ASSERT_FALSE(output.empty()) << c.name;
        EXPECT_NE(output.back(), '\0') << c.name;
        EXPECT_TRUE(receiver.Finished()) << c.name;
        ASSERT_EQ(listener.m_errors.size(), 1u) << c.name;
        EXPECT_NE(listener.m_errors[0].find(c.error), std::string::npos) << c.name << ": " << listener.m_errors[0];
        EXPECT_TRUE(listener.m_dataFiles.empty()) << c.name;
    }
}

TEST(LpdReceiver, ControlFilesAreNotHandedOverAsData)
{
    CRecordingListener listener;
    CLpdReceiver receiver(listener);
    // The length is explicit because the stream holds 0 bytes: a job, a 5-byte control file "cfA",
    // then an empty data file. Five zero bytes acknowledge the job, the two subcommands and the
    // two files. The empty file still arrives, as an empty vector.
    const std::string stream = std::string("\x02q\n\x02" "5 cfA\nHloca\0\x03" "0 x\n\0", 22);
    receiver.Feed(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
    EXPECT_EQ(receiver.TakeOutput(), std::string(5, '\0'));
    EXPECT_EQ(listener.m_controlFiles, std::vector<Bytes>{PrinterTestBytes::Text("Hloca")});
    EXPECT_EQ(listener.m_dataFiles, std::vector<Bytes>{Bytes{}});
    EXPECT_TRUE(listener.m_errors.empty());
}

TEST(LpdReceiver, ConnectionCutInsideAFileIsNotABoundary)
{
    CRecordingListener listener;
    CLpdReceiver receiver(listener);
    const Bytes stream = Job({PrinterTestBytes::MONITOR});
    // Everything but the final 0 byte arrives: the body is complete but unterminated, so this is
    // no boundary and no file is handed over.
    receiver.Feed(stream.data(), stream.size() - 1);
    EXPECT_FALSE(receiver.AtBoundary());
    EXPECT_TRUE(listener.m_dataFiles.empty());
}

TEST(LpdReceiver, AbortSubcommandIsReportedWhereItFallsAndTheJobGoesOn)
{
    const Bytes abort = PrinterTestBytes::Text("\x01\n");
    Bytes afterEntry = Job(ENTRY_FILES);
    Append(afterEntry, abort);
    Bytes thenAnotherFile = afterEntry;
    AppendDataFile(thenAnotherFile, PrinterTestBytes::MONITOR);

    struct Case
    {
        const char* name;
        Bytes stream;
        int nackStep;
        std::string output;
        std::vector<std::size_t> abortsAfterFiles;
        std::size_t dataFiles;
    };
    // The first case acknowledges the job and the abort, giving 2 bytes. The entry job gives 7,
    // plus 1 for the abort, making 8, and one more file adds 2 for 10. With nackStep 2 the abort
    // itself is refused, using the default refusal byte 0x01.
    const Case cases[] = {
        {"right after the command", PrinterTestBytes::Text("\x02q\n\x01\n"), 0, std::string(2, '\0'), {0}, 0},
        {"after the entry's files", afterEntry, 0, std::string(8, '\0'), {3}, 3},
        {"a file after it", thenAnotherFile, 0, std::string(10, '\0'), {3}, 4},
        // The same two bytes inside a file are data.
        {"as a file's content", Job({abort}), 0, std::string(3, '\0'), {}, 1},
        // A refused abort still voids the job: the connection ends with it.
        {"refused", PrinterTestBytes::Text("\x02q\n\x01\n"), 2, std::string("\0\x01", 2), {0}, 0},
    };
    for (const Case& c : cases)
    {
        CRecordingListener listener;
        CLpdReceiver receiver(listener, c.nackStep);
        receiver.Feed(c.stream.data(), c.stream.size());
        EXPECT_EQ(receiver.TakeOutput(), c.output) << c.name;
        EXPECT_EQ(listener.m_abortsAfterFiles, c.abortsAfterFiles) << c.name;
        EXPECT_EQ(listener.m_dataFiles.size(), c.dataFiles) << c.name;
        // Finished is true only when a step was refused. An accepted abort leaves the receiver
        // taking more subcommands, as the case with a later file shows.
        EXPECT_EQ(receiver.Finished(), c.nackStep != 0) << c.name;
        EXPECT_TRUE(listener.m_errors.empty()) << c.name;
    }
}

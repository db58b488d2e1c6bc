/*
 * Tests CWineRegistry reading string values from registry files written into a temporary prefix.
 * The cases cover decoding of each stored value form, matching of key and value names, buffer
 * sizing, the 32-bit view of a win64 prefix, the default user's own file, header checks,
 * %variable% expansion and its bounds, and refusal of special or oversized files. Each Read builds
 * a new CWineRegistry, so a file rewritten between reads is what the next read sees.
 */
#include "platform/wine/WineRegistry.h"

#include "tests/platform/wine/TemporaryWinePrefix.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Root = CWineRegistry::Root;

// Holds one value of each form: quoted strings with escapes, raw UTF-8, str(2) expandable text,
// dword, and hex binary continued onto a second line with a trailing backslash. "HexThenDigit"
// shows that a \x escape takes at most four hex digits, since the "a" after \x00e9 stays a letter.
// The Child and Other keys hold values that must not be seen when Values is read.
constexpr const char* VALUES_KEY = R"([Software\\Veltris\\Values] 1700000000
#time=1da0b0c0d0e0f00
@="default text"
"Plain"="C:\\Program Files\\Loomdeck"
"Quote\"d"="say \"hi\""
"Controls"="a\tb\nc\\d"
"Hex"="caf\xe9 \x65e5\x672c"
"HexThenDigit"="\x00e9a"
"Surrogates"="\xd83d\xde00!"
"Octal"="\101\102"
"Utf8"="café"
"Expand"=str(2):"%ProgramFiles%\\Loomdeck"
"MiXeDcAsE"="mixed"
"Dword"=dword:00000041
"Binary"=hex:41,00,42,00,\
  43,00,00,00
"Empty"=""

[Software\\Veltris\\Values\\Child] 1700000000
"Child"="only in the subkey"

[Software\\Veltris\\Other] 1700000000
"Other"="other key"
)";

class WineRegistryTest : public ::testing::Test
{
protected:
    // The buffer is 260 wide, so a value fits only with at most 259 characters before its NUL.
    // Building the wstring from data() stops at the first NUL.
    std::optional<std::wstring> Read(Root root, std::wstring_view key, std::wstring_view name) const
    {
        std::array<wchar_t, 260> buffer{};
        if (!CWineRegistry(m_prefix.Prefix()).GetStringValue(root, key, name, buffer))
            return std::nullopt;
        return std::wstring(buffer.data());
    }

    CTemporaryWinePrefix m_prefix;
};
}

TEST_F(WineRegistryTest, ReadsValuesAsWineWritesThem)
{
    m_prefix.WriteSystemRegistry("win32", VALUES_KEY);
    const struct
    {
        const wchar_t* name;
        std::optional<std::wstring> expected;
    } cases[] = {
        {L"", L"default text"},
        {L"@", L"default text"},
        {L"Plain", L"C:\\Program Files\\Loomdeck"},
        {L"Quote\"d", L"say \"hi\""},
        {L"Controls", L"a\tb\nc\\d"},
        {L"Hex", L"caf\u00e9 \u65e5\u672c"},
        {L"HexThenDigit", L"\u00e9a"},
        {L"Surrogates", L"\U0001F600!"},
        {L"Octal", L"AB"},
        {L"Utf8", L"caf\u00e9"},
        {L"Expand", L"%ProgramFiles%\\Loomdeck"},
        {L"mixedcase", L"mixed"},
        {L"MIXEDCASE", L"mixed"},
        {L"Dword", L"A"},
        {L"Binary", L"ABC"},
        {L"Empty", L""},
        {L"Missing", std::nullopt},
        {L"Child", std::nullopt},
        {L"Other", std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "value " << testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris\\Values", c.name), c.expected);
    }
}

// Leading and trailing backslashes on the key are ignored. A parent key ("Software\Veltris") or a
// name that is only a prefix of the key ("Val") finds nothing.
TEST_F(WineRegistryTest, KeyNamesCompareWithoutCaseAndIgnoreOuterBackslashes)
{
    m_prefix.WriteSystemRegistry("win32", VALUES_KEY);
    for (const wchar_t* key : {L"SOFTWARE\\VELTRIS\\VALUES", L"software\\veltris\\values", L"\\Software\\Veltris\\Values\\"})
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(key)));
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, key, L"Plain"), L"C:\\Program Files\\Loomdeck");
    }
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris\\Values\\Child", L"child"), L"only in the subkey");
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Plain"), std::nullopt);
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris\\Val", L"Plain"), std::nullopt);
}

TEST_F(WineRegistryTest, ValueMustFitTheBufferWithItsTerminator)
{
    const std::string nine(9, 'x');
    // "Nine" is a nine-character string. "Unterminated" is binary data holding two UTF-16 units
    // with no terminating zero.
    m_prefix.WriteSystemRegistry("win32", "[Software\\\\Fit] 1\n\"Nine\"=\"" + nine +
                                              "\"\n\"Unterminated\"=hex:41,00,42,00\n");
    const struct
    {
        const wchar_t* name;
        std::size_t bufferSize;
        bool fits;
    } cases[] = {
        {L"Nine", 10, true},         // nine characters and the NUL
        {L"Nine", 9, false},         // the NUL has no room
        {L"Unterminated", 3, true},  // a terminator is added
        {L"Unterminated", 2, false}, // and needs room too
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.name)) << " in " << c.bufferSize);
        // The '#' fill reveals any write. A failed read must return with every slot still '#'.
        std::wstring buffer(c.bufferSize, L'#');
        const bool found = CWineRegistry(m_prefix.Prefix())
                               .GetStringValue(Root::LOCAL_MACHINE, L"Software\\Fit", c.name, std::span(buffer));
        EXPECT_EQ(found, c.fits);
        if (!found)
        {
            EXPECT_EQ(buffer, std::wstring(c.bufferSize, L'#')) << "a failed read must leave the buffer alone";
        }
    }
}

TEST_F(WineRegistryTest, ThirtyTwoBitViewOfAWin64Prefix)
{
    // The same value sits under the plain key and under Wow6432Node, plus one under
    // Software\Classes, to show which view a read lands in.
    constexpr const char* BOTH_VIEWS = R"([Software\\Veltris\\App] 1
"Where"="64-bit view"

[Software\\Wow6432Node\\Veltris\\App] 1
"Where"="32-bit view"

[Software\\Classes\\Shared] 1
"Where"="shared"
)";
    // In a win64 prefix a plain Software path is redirected to Wow6432Node, whatever its case. An
    // explicit Wow6432Node path is not redirected twice, and Software\Classes is shared by both
    // views. A win32 prefix is never redirected.
    const struct
    {
        const char* arch;
        const wchar_t* key;
        std::optional<std::wstring> expected;
    } cases[] = {
        {"win64", L"Software\\Veltris\\App", L"32-bit view"},
        {"win64", L"SOFTWARE\\Veltris\\App", L"32-bit view"},
        {"win64", L"Software\\Wow6432Node\\Veltris\\App", L"32-bit view"},
        {"win64", L"Software\\Classes\\Shared", L"shared"},
        {"win32", L"Software\\Veltris\\App", L"64-bit view"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.arch << " " << testing::PrintToString(std::wstring(c.key)));
        std::filesystem::remove(m_prefix.Root() / "system.reg");
        // Each case writes system.reg afresh with its own #arch line, and that line decides
        // whether the redirection applies.
        m_prefix.WriteSystemRegistry(c.arch, BOTH_VIEWS);
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, c.key, L"Where"), c.expected);
    }
}

TEST_F(WineRegistryTest, DefaultUserComesFromItsOwnFile)
{
    // In this win64 prefix the machine file defines ProgramFilesDir only in the 32-bit view. The
    // default user's file has no such value.
    m_prefix.WriteSystemRegistry("win64", "[Software\\\\Wow6432Node\\\\Veltris] 1\n\"Where\"=\"machine\"\n\n"
                                          "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1\n"
                                          "\"ProgramFilesDir\"=\"C:\\\\Program Files (x86)\"\n");
    m_prefix.WriteDefaultUserRegistry("win64", "[Software\\\\Veltris] 1\n\"Where\"=\"default user\"\n"
                                               "\"Expand\"=str(2):\"%ProgramFiles%\"\n");

    EXPECT_EQ(Read(Root::USERS, L".DEFAULT\\Software\\Veltris", L"Where"), L"default user");
    EXPECT_EQ(Read(Root::USERS, L".default\\software\\veltris", L"where"), L"default user");
    // Only .DEFAULT is backed by userdef.reg, so any other user key under USERS finds nothing.
    EXPECT_EQ(Read(Root::USERS, L"S-1-5-21-0-0-0-1000\\Software\\Veltris", L"Where"), std::nullopt);
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Where"), L"machine");
    // The default user's str(2) value expands with ProgramFiles taken from system.reg's
    // Wow6432Node CurrentVersion key.
    EXPECT_EQ(Read(Root::USERS, L".DEFAULT\\Software\\Veltris", L"Expand"), L"C:\\Program Files (x86)")
        << "variables come from the machine";
}

TEST_F(WineRegistryTest, FilesWithoutTheHeaderAreNotRead)
{
    const std::string key = "[Software\\\\Veltris] 1\n\"Where\"=\"here\"\n";
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Where"), std::nullopt) << "no system.reg at all";

    // A missing file, an older version line, a REGEDIT4 header and a blank first line are all
    // refused. The first line must be the version 2 header.
    for (const char* header : {"WINE REGISTRY Version 1\n", "REGEDIT4\n", "\n"})
    {
        SCOPED_TRACE(header);
        CTemporaryWinePrefix::Write(m_prefix.Root() / "system.reg", header + key);
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Where"), std::nullopt);
    }
    CTemporaryWinePrefix::Write(m_prefix.Root() / "system.reg", "WINE REGISTRY Version 2\r\n" + key);
    // The header line may end in CRLF as well as LF.
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Where"), L"here") << "CRLF line ends";
}

TEST_F(WineRegistryTest, ExpandableStringsTakeTheirVariablesFromThePrefix)
{
    const std::string filler(240, 'f');
    // In this win64 prefix, ProgramFiles comes from the 32-bit view's ProgramFilesDir and
    // SystemRoot from Windows NT CurrentVersion. Other variables come from the Session Manager
    // Environment key. The Veltris values live under Wow6432Node, where the redirected read of
    // Software\Veltris\Expand finds them.
    m_prefix.WriteSystemRegistry("win64", R"reg([Software\\Microsoft\\Windows\\CurrentVersion] 1
"ProgramFilesDir"="C:\\Program Files"

[Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion] 1
"ProgramFilesDir"="C:\\Program Files (x86)"

[Software\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion] 1
"SystemRoot"="C:\\windows"

[System\\ControlSet001\\Control\\Session Manager\\Environment] 1
"TEMP"=str(2):"%SystemRoot%\\temp"
"Loop"=str(2):"%Loop%"

[Software\\Wow6432Node\\Veltris\\Expand] 1
"Program"=str(2):"%ProgramFiles%\\Veltris"
"AnyCase"=str(2):"%programfiles%"
"Nested"=str(2):"%TEMP%\\x"
"Drive"=str(2):"%SystemDrive%\\x"
"Unknown"=str(2):"%NoSuchVariable%\\50%"
"Loop"=str(2):"%Loop%"
"Plain"="%ProgramFiles%"
"Long"=str(2):"%ProgramFiles%\\)reg" + filler + R"reg("
)reg");
    const struct
    {
        const wchar_t* name;
        std::optional<std::wstring> expected;
    } cases[] = {
        {L"Program", L"C:\\Program Files (x86)\\Veltris"}, // the 32-bit program's folder
        {L"AnyCase", L"C:\\Program Files (x86)"},
        {L"Nested", L"C:\\windows\\temp\\x"},
        {L"Drive", L"C:\\x"},
        {L"Unknown", L"%NoSuchVariable%\\50%"},
        {L"Loop", L"%Loop%"},
        {L"Plain", L"%ProgramFiles%"},
        {L"Long", std::nullopt}, // fits as stored, not once expanded
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris\\Expand", c.name), c.expected);
    }
}

// In a win64 prefix a 32-bit program finds its ProgramFiles in the 64-bit
// view's "(x86)" value when its own view has none.
TEST_F(WineRegistryTest, ProgramFilesFallsBackToTheX86FolderOfAWin64Prefix)
{
    const struct
    {
        const char* arch;
        std::string machine;
        std::optional<std::wstring> program;
        std::optional<std::wstring> common;
    } cases[] = {
        {"win64", R"reg([Software\\Microsoft\\Windows\\CurrentVersion] 1
"ProgramFilesDir"="C:\\Program Files"
"ProgramFilesDir (x86)"="C:\\Program Files (x86)"
"CommonFilesDir (x86)"="C:\\Program Files (x86)\\Common Files"
)reg",
         L"C:\\Program Files (x86)\\Veltris", L"C:\\Program Files (x86)\\Common Files"},
        // the 32-bit view's own value still comes first
        {"win64", R"reg([Software\\Microsoft\\Windows\\CurrentVersion] 1
"ProgramFilesDir (x86)"="C:\\Program Files (x86)"

[Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion] 1
"ProgramFilesDir"="D:\\Programs"
)reg",
         L"D:\\Programs\\Veltris", L"%CommonProgramFiles%"},
        // a win32 prefix has one view only
        {"win32", R"reg([Software\\Microsoft\\Windows\\CurrentVersion] 1
"ProgramFilesDir (x86)"="C:\\Program Files (x86)"
)reg",
         L"%ProgramFiles%\\Veltris", L"%CommonProgramFiles%"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.arch << "\n" << c.machine);
        // The value key goes under Wow6432Node only in win64, where the read of
        // Software\Veltris\Expand is redirected there.
        const std::string where = std::string_view(c.arch) == "win64" ? "Wow6432Node\\\\" : "";
        std::filesystem::remove(m_prefix.Root() / "system.reg");
        m_prefix.WriteSystemRegistry(c.arch, c.machine + "\n[Software\\\\" + where + R"reg(Veltris\\Expand] 1
"Program"=str(2):"%ProgramFiles%\\Veltris"
"Common"=str(2):"%CommonProgramFiles%"
)reg");
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris\\Expand", L"Program"), c.program);
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris\\Expand", L"Common"), c.common);
    }
}

namespace
{
// Counts the opens of one file while it lives, through inotify. Closes are
// watched too: inotify merges an event into an identical one still unread,
// so only an open-close-open sequence shows each open.
class CFileOpenCounter
{
public:
    // If inotify_init1 or inotify_add_watch fails, m_watch stays -1 and IsWatching reports false.
    // The test then stops instead of trusting a count of zero.
    explicit CFileOpenCounter(const std::filesystem::path& file) : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_descriptor >= 0)
            m_watch = inotify_add_watch(m_descriptor, file.c_str(), IN_OPEN | IN_CLOSE_NOWRITE);
    }
    ~CFileOpenCounter()
    {
        // Closing the inotify descriptor also drops its watch.
        if (m_descriptor >= 0)
            close(m_descriptor);
    }

    bool IsWatching() const { return m_watch >= 0; }

    // The opens since the last call; the events are queued by the time open() returns.
    int Opens()
    {
        // The descriptor is non-blocking, so read returns -1 once the queue is empty and the loop
        // ends. Each record is a fixed header followed by len bytes of name, which is why p
        // advances by both. Only records carrying IN_OPEN are counted.
        int opens = 0;
        // inotify_event records are read by casting into this buffer, so it must have the event's
        // alignment.
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = read(m_descriptor, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + length;
                 p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                opens += (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) != 0;
        return opens;
    }

private:
    int m_descriptor;
    int m_watch = -1;
};
} // namespace

// Each of the 100 variables V0 to V99 is empty, so "Many" expands to nothing after 100 lookups.
// "Unknown" adds one name that exists nowhere and is left as written.
TEST_F(WineRegistryTest, ExpansionReadsTheMachineFileOnce)
{
    std::string environment = "[System\\\\ControlSet001\\\\Control\\\\Session Manager\\\\Environment] 1\n";
    std::string many;
    for (int i = 0; i < 100; ++i)
    {
        environment += "\"V" + std::to_string(i) + "\"=\"\"\n";
        many += "%V" + std::to_string(i) + "%";
    }
    m_prefix.WriteSystemRegistry("win32", environment + "\n[Software\\\\Veltris] 1\n\"Many\"=str(2):\"" + many +
                                              "\"\n\"Unknown\"=str(2):\"" + many + "%Nobody%\"\n");
    CFileOpenCounter counter(m_prefix.Root() / "system.reg");
    ASSERT_TRUE(counter.IsWatching());

    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Many"), L"");
    // Every lookup made while expanding is served from the one opening of system.reg that the read
    // itself needed.
    EXPECT_EQ(counter.Opens(), 1);
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Unknown"), L"%Nobody%");
    // Opens counts only the events since the previous call, so this is the second read's own
    // single open.
    EXPECT_EQ(counter.Opens(), 1);
}

/*
 * Values that name other values many times: fully expanded they would run to
 * millions of characters or lookups. Expansion stops once the result cannot
 * fit, and a value named again is not worked out again.
 */
TEST_F(WineRegistryTest, ExpansionIsBoundedWhateverTheFanOut)
{
    const auto repeat = [](const std::string& text, int count)
    {
        std::string repeated;
        for (int i = 0; i < count; ++i)
            repeated += text;
        return repeated;
    };
    // The Z chain fans out 30 ways at each of four levels, which is 30^4 = 810000 references to Z5
    // if nothing were remembered. The environment's Short expands to "abab", and the Veltris key's
    // Short uses it twice. Each Veltris value names the environment value of the same name, not
    // itself.
    m_prefix.WriteSystemRegistry("win32", "[System\\\\ControlSet001\\\\Control\\\\Session Manager\\\\Environment] 1\n"
                                          "\"Self\"=str(2):\"" +
                                              repeat("%Self%", 30) +
                                              "\"\n"
                                              "\"Z1\"=str(2):\"" +
                                              repeat("%Z2%", 30) +
                                              "\"\n"
                                              "\"Z2\"=str(2):\"" +
                                              repeat("%Z3%", 30) +
                                              "\"\n"
                                              "\"Z3\"=str(2):\"" +
                                              repeat("%Z4%", 30) +
                                              "\"\n"
                                              "\"Z4\"=str(2):\"" +
                                              repeat("%Z5%", 30) +
                                              "\"\n"
                                              "\"Z5\"=\"\"\n"
                                              "\"Short\"=str(2):\"%Two%%Two%\"\n"
                                              "\"Two\"=str(2):\"ab\"\n"
                                              "\n[Software\\\\Veltris] 1\n"
                                              "\"Self\"=str(2):\"%Self%\"\n"
                                              "\"Empty\"=str(2):\"x%Z1%y\"\n"
                                              "\"Short\"=str(2):\"%Short%%Short%\"\n");
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Self"), std::nullopt) << "cannot fit";
    // Z1 through Z4 all come to nothing because Z5 is empty, so only the literal x and y remain.
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Empty"), L"xy");
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Short"), L"abababab");
}

TEST_F(WineRegistryTest, OnlyRegularFilesOfBoundedSizeAreRead)
{
    const std::string key = "[Software\\\\Veltris] 1\n\"Where\"=\"here\"\n";
    const std::filesystem::path machine = m_prefix.Root() / "system.reg";
    const std::filesystem::path user = m_prefix.Root() / "userdef.reg";

    // A pipe nobody writes to would block a plain open for ever.
    ASSERT_EQ(mkfifo(user.c_str(), 0600), 0);
    // The read must return at once with nothing found. Blocking here would hang the test.
    EXPECT_EQ(Read(Root::USERS, L".DEFAULT\\Software\\Veltris", L"Where"), std::nullopt);

    // A device that never ends would be read until memory runs out.
    std::filesystem::create_symlink("/dev/zero", machine);
    // Through the symlink, system.reg is a character device rather than a regular file, so it is
    // refused.
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Where"), std::nullopt);
    std::filesystem::remove(machine);

    m_prefix.WriteSystemRegistry("win32", key);
    // The same path as a regular file is read normally. This shows the next refusal is due to size
    // alone.
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Where"), L"here");
    std::filesystem::resize_file(machine, CWineRegistryFile::MAXIMUM_FILE_SIZE + 1); // sparse, costs no disk
    // The file still begins with a valid registry, now followed by zeros up to one byte past the
    // limit, and it is refused all the same.
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Where"), std::nullopt);
}

TEST_F(WineRegistryTest, LongBinaryValueContinuesOverManyLines)
{
    /*
     * Wine breaks hex data after about 25 bytes with a trailing backslash; a
     * value of some hundred kilobytes spreads over thousands of lines.
     */
    constexpr int LINES = 20000;
    // The first continuation ends in a bare LF, while the repeated lines end the backslash with
    // CRLF. Both forms must carry the value on.
    std::string body = "[Software\\\\Veltris] 1\n\"Blob\"=hex:41,00,\\\n";
    for (int i = 0; i < LINES; ++i)
        body += "  42,00,42,00,42,00,42,00,42,00,42,00,42,00,42,00,42,00,42,00,42,00,42,00,\\\r\n";
    body += "  43,00,00,00\n\"After\"=\"next value\"\n";
    body += "\"Cut\"=hex:44,00,\\\n"; // the file ends inside the value
    m_prefix.WriteSystemRegistry("win32", body);

    // Each continued line adds 12 characters, so LINES * 12 + 3 covers "A", 240000 "B"s, "C" and
    // the NUL, with no spare slot.
    std::wstring buffer(LINES * 12 + 3, L'#');
    ASSERT_TRUE(CWineRegistry(m_prefix.Prefix())
                    .GetStringValue(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Blob", std::span(buffer)));
    EXPECT_EQ(std::wstring(buffer.data()), L"A" + std::wstring(LINES * 12, L'B') + L"C");
    // After thousands of continued lines, parsing resumes at the next value.
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"After"), L"next value");
    // A value whose continuation runs into the end of the file is not returned in part.
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Cut"), std::nullopt);
}

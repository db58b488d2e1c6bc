/*
 * Checks the installer's resources in both interface languages: the message tables match in ids
 * and %s placeholders, the Japanese wizard template differs from the English one only in layout
 * and two captions, an installed font covers the Japanese text, and the pictures have the expected
 * sizes. CAlphaBitmap is checked to blend an indexed colour bitmap over a background through an
 * indexed alpha bitmap in integer arithmetic. Language choice from the environment is checked in a
 * fresh probe process per case.
 */
#include "tests/platform/net/ChildProcess.h"
#include "ui/dialogs/AlphaBitmap.h"
#include "ui/resources/DialogTemplates.h"
#include "identity/ResourceIds.h"
#include "ui/resources/ResourceImages.h"
#include "identity/StringTables.h"

#include <QFontDatabase>
#include <QRawFont>

#include <gtest/gtest.h>

#include <map>

namespace
{
// Maps each message id to its text; should an id appear twice, emplace keeps the first text.
std::map<unsigned, std::wstring> Table(UiLanguage language)
{
    std::map<unsigned, std::wstring> table;
    for (const auto& entry : MessageStrings(language))
        table.emplace(entry.id, entry.text);
    return table;
}

TEST(Resources, BothLanguagesHaveEveryMessage)
{
    const auto english = Table(UiLanguage::English);
    const auto japanese = Table(UiLanguage::Japanese);
    // Japanese must have each English message, non-empty, with a %s wherever the English has one,
    // and no others.
    ASSERT_EQ(english.size(), 29u);
    for (const auto& [id, text] : english)
    {
        ASSERT_TRUE(japanese.count(id)) << id;
        EXPECT_FALSE(japanese.at(id).empty()) << id;
        EXPECT_EQ(text.find(L"%s") != std::wstring::npos, japanese.at(id).find(L"%s") != std::wstring::npos) << id;
    }
    EXPECT_EQ(japanese.size(), english.size());
    EXPECT_EQ(english.at(IDS_NOT_NECESSARY), L"Current version is %s. \nInstallation is not necessary.");
    // The application title is the same text in both languages.
    EXPECT_EQ(japanese.at(IDS_APP_TITLE), english.at(IDS_APP_TITLE));
}

TEST(Resources, TheJapaneseWizardDiffersOnlyInPlaceFontAndTwoCaptions)
{
    const CDialogTemplate& english = WizardTemplate(UiLanguage::English);
    const CDialogTemplate& japanese = WizardTemplate(UiLanguage::Japanese);
    EXPECT_EQ(english.width, 179);
    EXPECT_EQ(english.height, 129);
    // Japanese is 12 units taller, 141 against 129.
    EXPECT_EQ(japanese.height, 141);
    // Controls pair up by index, so both templates must list them in the same order with the same
    // ids, kinds and styles.
    ASSERT_EQ(japanese.controls.size(), english.controls.size());
    for (std::size_t i = 0; i < english.controls.size(); ++i)
    {
        EXPECT_EQ(japanese.controls[i].id, english.controls[i].id) << i;
        EXPECT_EQ(japanese.controls[i].kind, english.controls[i].kind) << i;
        EXPECT_EQ(japanese.controls[i].styles, english.controls[i].styles) << i;
    }
    const auto at = [](const CDialogTemplate& t, std::size_t i) {
        const CControlTemplate& c = t.controls[i];
        return std::array<int, 4>{c.x, c.y, c.width, c.height};
    };
    EXPECT_EQ(at(japanese, 0), (std::array<int, 4>{128, 120, 42, 16})) << "OK";
    EXPECT_EQ(at(japanese, 2), (std::array<int, 4>{12, 33, 29, 9})) << "Model:";
    EXPECT_EQ(at(japanese, 5), (std::array<int, 4>{42, 46, 120, 10})) << "version line";
    // The address field moves from y 84 to 93 and grows from 12 to 15 in height.
    EXPECT_EQ(at(japanese, 9), (std::array<int, 4>{12, 93, 96, 15})) << "address field";
    EXPECT_EQ(at(english, 9), (std::array<int, 4>{12, 84, 96, 12})) << "address field";
    // Only controls 10 and 11 are translated; the labels keep their English text.
    EXPECT_EQ(japanese.controls[2].text, L"Model:") << "the labels stay English";
    EXPECT_EQ(japanese.controls[10].text, L"キャンセル");
    EXPECT_EQ(japanese.controls[11].text, L"戻る(&B)");
}

// Without a font that has them, Japanese shows as empty boxes with no warning.
TEST(Resources, AnInstalledFontHasEveryJapaneseCharacter)
{
    std::wstring all;
    for (const auto& [id, text] : Table(UiLanguage::Japanese))
        all += text;
    for (const CControlTemplate& control : WizardTemplate(UiLanguage::Japanese).controls)
        all += control.text;

    const QString text = QString::fromStdWString(all);
    QString best;
    // Starting one above the largest possible count makes the first family always win; with no
    // Japanese family at all the count stays above zero and the test fails with an empty name.
    qsizetype bestMissing = text.size() + 1;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese))
    {
        const QRawFont font = QRawFont::fromFont(QFont(family));
        qsizetype missing = 0;
        // ASCII and U+3000, the ideographic space, are not counted.
        for (const uint c : text.toUcs4())
            if (c > 0x7F && c != 0x3000 && !font.supportsCharacter(c))
                ++missing;
        if (missing < bestMissing)
        {
            bestMissing = missing;
            best = family;
        }
    }
    EXPECT_EQ(bestMissing, 0) << "best font: " << best.toStdString() << " (fonts-noto-cjk installs one)";
}

TEST(Resources, PicturesHaveTheSizesAndDepthsTheWindowNeeds)
{
    for (unsigned id : {IDB_BANNER, IDB_BANNER_COLOR, IDB_BANNER_ALPHA})
    {
        const QImage bitmap = LoadBitmapResource(id);
        // All three banners are 144 by 29 with 8-bit palette indices.
        EXPECT_EQ(bitmap.size(), QSize(144, 29)) << id;
        EXPECT_EQ(bitmap.format(), QImage::Format_Indexed8) << id;
    }
    // Four consecutive icon ids from IDI_SEND_FRAME_FIRST each load at 48 pixels.
    for (unsigned id = IDI_SEND_FRAME_FIRST; id < IDI_SEND_FRAME_FIRST + 4; ++id)
        EXPECT_EQ(LoadIconResource(id, 48).size(), QSize(48, 48)) << id;
    for (int size : {16, 32, 48})
        EXPECT_EQ(LoadIconResource(IDR_MAINFRAME, size).size(), QSize(size, size));
}

// A one-row bitmap of those palette entries (0x00RRGGBB) and indices.
CIndexedBitmap Indexed(int width, std::vector<std::uint32_t> palette, std::vector<std::uint8_t> indices)
{
    // Indices are cut or zero-padded to the width, so callers may give fewer; the bitmap is one
    // row high.
    indices.resize(std::size_t(width));
    return CIndexedBitmap{width, 1, std::move(palette), std::move(indices)};
}

TEST(AlphaBitmap, BlendsEachPixelWithTheIntegerFormula)
{
    // 5 is a small width and 144 the banner's.
    for (int width : {5, 144})
    {
        SCOPED_TRACE(width);
        CIndexedBitmap color{width, 2, {0x000000, 0xC86432}, {}};
        CIndexedBitmap alpha{width, 2, {}, {}};
        // Row 0: colour 1 fully covered, then background only, then half: row 1 the black colour at half.
        for (int x = 0; x < width; ++x)
        {
            color.indices.push_back(1);
            // Row 0: alpha 255 at x 0, 0 at x 1 and 128 from x 2 on.
            alpha.indices.push_back(x == 0 ? 255 : (x == 1 ? 0 : 128));
        }
        for (int x = 0; x < width; ++x)
        {
            color.indices.push_back(0);
            alpha.indices.push_back(128);
        }
        CAlphaBitmap banner;
        ASSERT_TRUE(banner.SetSources(color, alpha));
        ASSERT_TRUE(banner.Blend(0x00FFFFFFu));
        const CPixelBuffer& out = banner.GetImage();
        ASSERT_EQ(out.width, width);
        ASSERT_EQ(out.height, 2);
        EXPECT_EQ(out.At(0, 0), 0xC86432u) << "255: the picture exactly";
        EXPECT_EQ(out.At(1, 0), 0xFFFFFFu) << "0: the background exactly";
        // Each channel is picture times alpha plus background times 255 minus alpha, divided by
        // 255 and truncated. With alpha 128 over white: red (200*128 + 255*127)/255 = 57985/255 =
        // 227, green 177, blue 152.
        const auto half = [](std::uint32_t picture) { return (picture * 128 + 255 * 127) / 255; };
        EXPECT_EQ(out.At(2, 0), (half(200) << 16) | (half(100) << 8) | half(50));
        // Black at 128 over white gives 255*127/255 = 127, 0x7F in each channel.
        EXPECT_EQ(out.At(width - 1, 1), 0x7F7F7Fu) << "128 of black over white";
    }

    // Background bytes are taken as red, green, blue from the low byte up.
    CAlphaBitmap banner;
    ASSERT_TRUE(banner.SetSources(Indexed(1, {0}, {0}), Indexed(1, {0}, {0})));
    ASSERT_TRUE(banner.Blend(0x00332211u));
    // The background 0x00332211 has red 0x11 in its low byte; the output puts red in the high
    // byte, giving 0x112233.
    EXPECT_EQ(banner.GetImage().At(0, 0), 0x112233u);
}

TEST(AlphaBitmap, RefusesSourcesItCannotBlend)
{
    CAlphaBitmap banner;
    EXPECT_FALSE(banner.Blend(0)) << "nothing loaded";
    banner.SetSources(Indexed(5, {0}, {}), Indexed(4, {0}, {}));
    EXPECT_FALSE(banner.Blend(0)) << "sizes differ";
    // A 5 by 1 bitmap with only two indices has fewer pixels than width times height, so Blend
    // fails and leaves no image.
    banner.SetSources(CIndexedBitmap{5, 1, {0}, {0, 0}}, Indexed(5, {0}, {}));
    EXPECT_FALSE(banner.Blend(0)) << "fewer pixels than the size says";
    EXPECT_TRUE(banner.GetImage().IsNull());

    // LoadBitmaps takes both sources from the stored banner bitmaps, which blend to 144 by 29.
    ASSERT_TRUE(banner.LoadBitmaps());
    ASSERT_TRUE(banner.Blend(0x00EFEFEFu));
    EXPECT_EQ(banner.GetImage().width, 144);
    EXPECT_EQ(banner.GetImage().height, 29);
}

// The window layer hands the banner's bitmaps over as stored: palette and indices.
TEST(AlphaBitmap, TheBannerBitmapsArriveAsStored)
{
    for (unsigned id : {IDB_BANNER_COLOR, IDB_BANNER_ALPHA})
    {
        SCOPED_TRACE(id);
        const QImage stored = LoadBitmapResource(id);
        const CIndexedBitmap loaded = CIndexedBitmap::Load(id);
        ASSERT_EQ(loaded.width, stored.width());
        ASSERT_EQ(loaded.height, stored.height());
        ASSERT_EQ(loaded.palette.size(), std::size_t(stored.colorCount()));
        for (int i = 0; i < stored.colorCount(); ++i)
            EXPECT_EQ(loaded.palette[std::size_t(i)], stored.color(i) & 0xFFFFFFu) << i;
        for (int y = 0; y < stored.height(); ++y)
            for (int x = 0; x < stored.width(); ++x)
                ASSERT_EQ(loaded.indices[std::size_t(y * stored.width() + x)], stored.constScanLine(y)[x]) << x << "," << y;
    }
    // An id with no bitmap loads as a null one.
    EXPECT_TRUE(CIndexedBitmap::Load(9999).IsNull()) << "a missing bitmap";
}

// The interface language comes from the environment the usual way; the
// system locale is read once per process, so each case is a process.
TEST(UiLanguage, JapaneseOnlyWhenTheInterfaceLanguageIsJapanese)
{
    // LANGUAGE decides when set, its first entry winning; otherwise LC_ALL and LC_MESSAGES come
    // before LANG, and only a Japanese value gives "ja".
    const struct
    {
        std::vector<std::string> environment;
        const char* expected;
    } cases[] = {
        {{"LANGUAGE=ja", "LANG=C.UTF-8"}, "ja"},
        {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"}, "ja"},
        {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=ja_JP.UTF-8", "LANG=C"}, "ja"},
        {{"LANGUAGE=en:ja", "LANG=ja_JP.UTF-8"}, "en"},
        {{"LANGUAGE=", "LC_ALL=C", "LANG=ja_JP.UTF-8"}, "en"},
        {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"}, "en"},
    };
    CTemporaryDirectory directory;
    for (const auto& c : cases)
    {
        CChildProcess probe;
        std::vector<std::string> environment = c.environment;
        // The offscreen platform lets the probe start without a display.
        environment.push_back("QT_QPA_PLATFORM=offscreen");
        environment.push_back("XDG_RUNTIME_DIR=" + directory.Path());
        ASSERT_TRUE(probe.Start({CORVANE_LANGUAGE_PROBE}, environment, directory.Path() + "/out.txt"));
        EXPECT_EQ(probe.Wait(std::chrono::seconds(10)), 0);
        EXPECT_EQ(directory.Read("out.txt"), std::string(c.expected) + "\n") << testing::PrintToString(c.environment);
    }
}
} // namespace

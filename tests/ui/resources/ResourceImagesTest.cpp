// The icons and the banner as the window loads them, on the scale factor
// this run was started with: the device pixels asked for come from an image
// drawn with at least as many, never from a smaller one enlarged.
#include "ui/resources/ResourceImages.h"

#include "identity/ResourceIds.h"

#include <QGuiApplication>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
qreal Ratio()
{
    return qGuiApp->devicePixelRatio();
}

QImage Stored(const QString& name)
{
    return QImageReader(":/art/" + name).read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage PixelsOf(const QPixmap& picture)
{
    return picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the window asks for, and the stored image whose pixels it should get
// on each screen: the smallest one with at least as many as the screen shows.
struct SIconCase
{
    unsigned id;
    int size;
    const char* atOne;
    const char* atOneAndAHalf;
    const char* atTwo;
};

const SIconCase kIcons[] = {
    {IDI_SEND_FRAME_FIRST, 48, "icon-140.png", "icon-140@2x.png", "icon-140@2x.png"},
    {IDI_SEND_FRAME_FIRST + 3, 48, "icon-143.png", "icon-143@2x.png", "icon-143@2x.png"},
    {IDR_MAINFRAME, 16, "icon-128-16.png", "icon-128-32.png", "icon-128-32.png"},
    {IDR_MAINFRAME, 32, "icon-128-32.png", "icon-128-48.png", "icon-128-64.png"},
    {IDR_MAINFRAME, 48, "icon-128-48.png", "icon-128-96.png", "icon-128-96.png"},
};

const char* SourceAtThisScale(const SIconCase& icon)
{
    return Ratio() == 1 ? icon.atOne : Ratio() == 1.5 ? icon.atOneAndAHalf : icon.atTwo;
}
} // namespace

TEST(IconResource, TakesTheRoomAskedForWithThePixelsOfTheScreen)
{
    for (const SIconCase& icon : kIcons)
    {
        SCOPED_TRACE(SourceAtThisScale(icon));
        const QPixmap picture = LoadIconResource(icon.id, icon.size);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(icon.size, icon.size));
        const int pixels = static_cast<int>(std::ceil(icon.size * Ratio()));
        EXPECT_EQ(picture.size(), QSize(pixels, pixels));
    }
}

TEST(IconResource, IsDrawnFromAnImageWithAtLeastThePixelsShown)
{
    for (const SIconCase& icon : kIcons)
    {
        const QString source = SourceAtThisScale(icon);
        SCOPED_TRACE(source.toStdString());
        QImage expected = Stored(source);
        ASSERT_FALSE(expected.isNull());
        const QPixmap picture = LoadIconResource(icon.id, icon.size);
        if (expected.width() != picture.width())
            expected = expected.scaled(picture.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        EXPECT_TRUE(PixelsOf(picture) == expected);
    }
}

TEST(IconResource, SetOffersEveryStoredSize)
{
    const struct
    {
        unsigned id;
        QList<QSize> sizes;
    } cases[] = {
        {IDR_MAINFRAME, {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {96, 96}, {256, 256}}},
        {IDI_SEND_FRAME_FIRST + 1, {{48, 48}, {96, 96}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LoadIconSet(c.id).availableSizes(), c.sizes);
    }
}

TEST(BitmapResource, BannerAtTwiceTheScaleTakesTheSameRoom)
{
    for (const unsigned id : {IDB_BANNER, IDB_BANNER_COLOR, IDB_BANNER_ALPHA})
    {
        SCOPED_TRACE(id);
        const QImage single = LoadBitmapResource(id);
        const QImage twice = LoadBitmapResource(id, 2);
        ASSERT_FALSE(twice.isNull());
        EXPECT_EQ(twice.size(), single.size() * 2);
        EXPECT_EQ(twice.deviceIndependentSize(), QSizeF(single.size()));
        // The window blends the layers with their colour table, as at one.
        EXPECT_EQ(twice.format(), QImage::Format_Indexed8);
    }
    EXPECT_TRUE(LoadBitmapResource(IDB_BANNER, 3).isNull());
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

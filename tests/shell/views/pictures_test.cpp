/*
 * Tests how pictures get from bytes or an address to the screen. SVG illustrations have
 * placeholder colours replaced by theme colours before rendering, raster data is decoded by
 * content, and addresses are sorted into vector and raster. The QML tests then check that views
 * show either the picture or a fallback. They replace the file loader, so a view that tries to
 * fetch fails the test.
 */
#include "shell/views/picture_view.h"

#include "shell/views/views_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::shell;

namespace {
const QString dataIllustration = u":/norvane/shell/assets/images/empty/data.svg"_qs;

// Makes a real 4 by 4 PNG in memory, so decoding is tested without files on disk.
QByteArray pngBytes(QColor color) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

TEST(ThemedSvg, PlaceholdersBecomeTheSchemeColoursOnThePixels) {
    const auto text = readPictureFile(dataIllustration);
    ASSERT_TRUE(text);
    // Guards the checks below: if the asset lost its placeholder, they would pass or fail for the
    // wrong reason.
    ASSERT_TRUE(text->contains("#6750A4"));
    // 17, 34, 51 is #112233 in hex, which is the text counted below. Equal counts mean that each
    // placeholder was replaced and none was lost.
    const QColor primary(17, 34, 51);
    const QByteArray themed = recolorSvg(*text, {{u"#6750A4"_qs, primary}});
    EXPECT_FALSE(themed.contains("#6750A4"));
    EXPECT_EQ(themed.count("#112233"), text->count("#6750A4"));

    // The sample point further down belongs to this 200 by 200 size; another size would move the
    // bar away from it.
    const auto image = renderSvg(themed, {200, 200});
    ASSERT_TRUE(image);
    // The illustration's small bar is drawn in the primary placeholder.
    EXPECT_EQ(image->pixelColor(74, 132).rgb(), primary.rgb());
}

TEST(ThemedSvg, AReplacementNeverMatchesALaterPlaceholder) {
    // The first replacement writes the text of the second placeholder, in lower case.
    const QByteArray themed =
        recolorSvg("fill=\"#E8DEF8\" stroke=\"#6750A4\"",
                   {{u"#E8DEF8"_qs, QColor(0x67, 0x50, 0xA4)}, {u"#6750A4"_qs, QColor(1, 2, 3)}});
    EXPECT_EQ(themed, QByteArray("fill=\"#6750a4\" stroke=\"#010203\""));
}

TEST(ThemedSvg, RolesReplaceThePlaceholdersInOrder) {
    Theme theme(nullptr);
    // A fresh theme is enough: the test compares with the theme's own values, so it fixes which
    // role belongs to which placeholder and not the colours themselves.
    const auto colors = illustrationColors(theme);
    ASSERT_EQ(colors.size(), 4);
    EXPECT_EQ(colors[0], std::pair(u"#E8DEF8"_qs, theme.secondaryContainer()));
    EXPECT_EQ(colors[1], std::pair(u"#6750A4"_qs, theme.primary()));
    EXPECT_EQ(colors[2], std::pair(u"#FDF7FF"_qs, theme.surface()));
    EXPECT_EQ(colors[3], std::pair(u"#C4C7C5"_qs, theme.outlineVariant()));
}

TEST(Pictures, RasterDecodingRefusesSvgWhateverTheName) {
    EXPECT_TRUE(decodeRaster(pngBytes(Qt::red)));
    // A valid SVG is refused by its content, which leaves vector data to the SVG path with its
    // recolouring.
    EXPECT_FALSE(decodeRaster(*readPictureFile(dataIllustration)));
    EXPECT_FALSE(decodeRaster("not an image"));
}

TEST(Pictures, VectorPaymentAddresses) {
    struct Case {
        const char* address;
        bool vector;
    };
    // The suffix is matched without regard to case, and a data address counts by its media type,
    // as it has no file name. An empty address is not a vector.
    const Case cases[] = {
        {"https://pay.example/alipay.svg", true},
        {"https://pay.example/ICON.SVG", true},
        {"data:image/svg+xml;base64,PHN2Zy8+", true},
        {"https://pay.example/alipay.png", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isVectorAddress(QString::fromLatin1(c.address)), c.vector) << c.address;
}

// Gives each test a temporary directory and a loader that fails on use. Such a fetch is both
// reported where it happens and counted for tests that check the total.
class PictureQml : public norvane::test::ViewsQml {
protected:
    void SetUp() override {
        ViewsQml::SetUp();
        ASSERT_TRUE(dir.isValid());
        // A network fetch would fail the test: every picture here comes from a file or memory.
        CachedFile::setLoader([this](QUrl url) -> QCoro::Task<QString> {
            ++fetches;
            // The fatal assertion macros return from the function, which a coroutine does not
            // allow; this one records the failure and goes on to co_return.
            ADD_FAILURE() << "fetched " << url.toString().toStdString();
            co_return QString();
        });
    }
    void TearDown() override {
        CachedFile::setLoader({});
        ViewsQml::TearDown();
    }
    // The file is closed when the local QFile is destroyed on return, so its bytes are complete by
    // the time a caller uses the path.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QTemporaryDir dir;
    int fetches = 0;
};

TEST_F(PictureQml, FilePictureDecodesBySuffixAsWritten) {
    const QByteArray svg = *readPictureFile(dataIllustration);
    // Both files hold the same valid SVG, so a different outcome can only come from the spelling
    // of the suffix.
    const QString lower = write(u"icon.svg"_qs, svg);
    const QString upper = write(u"icon.SVG"_qs, svg);
    // The two-argument arg() fills both places in one pass, so a percent sign in the first path
    // cannot be taken for a place marker.
    QQuickItem* root = qml.load(QStringLiteral(R"(
        Row {
            property alias lower: lower
            property alias upper: upper
            Component { id: fallbackIcon; Rectangle { objectName: "fallback"; color: "red" } }
            FilePictureView { id: lower; width: 40; height: 40; path: "%1"; fallback: fallbackIcon; localFiles: true }
            FilePictureView { id: upper; width: 40; height: 40; path: "%2"; fallback: fallbackIcon; localFiles: true }
        })")
                                    .arg(lower, upper)
                                    .toUtf8());
    ASSERT_TRUE(root);
    auto* lowerView = root->property("lower").value<QQuickItem*>();
    auto* upperView = root->property("upper").value<QQuickItem*>();
    EXPECT_TRUE(norvane::test::findNamed(lowerView, u"filePicture"_qs));
    EXPECT_FALSE(norvane::test::findNamed(lowerView, u"fallback"_qs));
    // The suffix .SVG is not recognised as vector here, unlike in isVectorAddress. The raster
    // decoder then refuses the bytes and the fallback shows.
    EXPECT_FALSE(norvane::test::findNamed(upperView, u"filePicture"_qs));
    EXPECT_TRUE(norvane::test::findNamed(upperView, u"fallback"_qs));
}

TEST_F(PictureQml, DataAddressShowsFromMemoryAndFallsBackOnBadBytes) {
    const QString png =
        u"data:image/png;base64,"_qs + QString::fromLatin1(pngBytes(Qt::blue).toBase64());
    // The base64 is valid but decodes to plain text, so the failure lies in the image decoding and
    // not in the address.
    const QString notImage =
        u"data:image/png;base64,"_qs + QString::fromLatin1(QByteArray("text").toBase64());
    QQuickItem* root = qml.load(QStringLiteral(R"(
        Row {
            property alias good: good
            property alias bad: bad
            property alias none: none
            DataAddressImage { id: good; size: 24; source: "%1" }
            DataAddressImage { id: bad; size: 24; source: "%2" }
            DataAddressImage { id: none; size: 24; source: "" }
        })")
                                    .arg(png, notImage)
                                    .toUtf8());
    ASSERT_TRUE(root);
    for (const char* name : {"good", "bad", "none"}) {
        auto* view = root->property(name).value<QQuickItem*>();
        const bool good = QByteArray(name) == "good";
        // Both sides are checked, because a view that showed picture and fallback together, or
        // neither, would slip past a single check.
        EXPECT_EQ(bool(norvane::test::findNamed(view, u"dataAddressPicture"_qs)), good) << name;
        EXPECT_EQ(bool(norvane::test::findNamed(view, u"dataAddressFallback"_qs)), !good) << name;
    }
    EXPECT_EQ(fetches, 0);
}

TEST_F(PictureQml, PaymentIconsByAddress) {
    // The vector icon is a data address, so the whole way from address to picture runs without a
    // fetch.
    const QString svg = u"data:image/svg+xml;base64,"_qs +
                        QString::fromLatin1(readPictureFile(dataIllustration)->toBase64());
    QQuickItem* root = qml.load(QStringLiteral(R"(
        Row {
            property alias empty: empty
            property alias vector: vector
            PaymentMethodIcon { id: empty; iconAddress: "" }
            PaymentMethodIcon { id: vector; iconAddress: "%1" }
        })")
                                    .arg(svg)
                                    .toUtf8());
    ASSERT_TRUE(root);
    auto* empty = root->property("empty").value<QQuickItem*>();
    auto* vector = root->property("vector").value<QQuickItem*>();
    EXPECT_TRUE(norvane::test::findNamed(empty, u"paymentGenericIcon"_qs));
    // Checks the chosen branch as well as the result: the picture has to come through the vector
    // path.
    EXPECT_TRUE(vector->property("vector").toBool());
    EXPECT_TRUE(norvane::test::findNamed(vector, u"paymentPicture"_qs));
    EXPECT_EQ(vector->implicitWidth(), 32);
}

TEST_F(PictureQml, AddressesFromOutsideNeverReadLocalFiles) {
    // The file exists and holds a decodable PNG, so a fallback below means that the address was
    // refused, not that reading failed.
    const QString file = write(u"secret.png"_qs, pngBytes(Qt::green));
    // The same file is named once as a bare path and once as a file URL, since a check on one form
    // could let the other through.
    for (const QString& address : {file, QUrl::fromLocalFile(file).toString()}) {
        // Unlike the suffix test above, localFiles is left unset here, so this pins down the
        // view's default.
        QQuickItem* root = qml.load(QStringLiteral(R"(
            FilePictureView {
                width: 40; height: 40; path: "%1"
                fallback: Component { Rectangle { objectName: "fallback" } }
            })")
                                        .arg(address)
                                        .toUtf8());
        ASSERT_TRUE(root);
        EXPECT_FALSE(norvane::test::findNamed(root, u"filePicture"_qs)) << address.toStdString();
        EXPECT_TRUE(norvane::test::findNamed(root, u"fallback"_qs)) << address.toStdString();
    }
    // A refused address must not be handed to the loader either, where a file URL could still be
    // read.
    EXPECT_EQ(fetches, 0);
}

/*
 * Loads pictures from data addresses, bundled resources or disk and draws them fitted into an
 * item, as SVG or as a raster image. A view reads its source anew on each reload, puts colours in
 * place of placeholders before an SVG is parsed, and keeps at most one decoded form for painting.
 * Addresses are turned into local paths separately, at once for resources and local files and by a
 * coroutine for web addresses, where a generation counter drops late answers. The cache of bundled
 * bytes and the loader are shared by the whole process.
 */
#include "shell/views/picture_view.h"

#include "shell/views/card_style.h"

#include "foundation/async/task_util.h"
#include "foundation/errors/unhandled.h"
#include "foundation/images/app_image_cache.h"
#include "foundation/util/format.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace norvane::shell {

QString svgColorText(const QColor& color) {
    // The mask drops the alpha and the padding keeps leading zeros: red 0, green 10, blue 255 is
    // "aff" and becomes "#000aff".
    return u"#"_s + QString::number(color.rgb() & 0xFFFFFF, 16).rightJustified(6, u'0');
}

QByteArray recolorSvg(QByteArray text, const QList<std::pair<QString, QColor>>& replacements) {
    // The pairs are applied in order, each to the whole text, so a placeholder contained in
    // another one must come after it.
    for (const auto& [placeholder, color] : replacements)
        text.replace(placeholder.toUtf8(), svgColorText(color).toUtf8());
    return text;
}

std::optional<QImage> decodeRaster(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    // The image reader may know SVG through a plugin; the prefix refuses both "svg" and "svgz"
    // here.
    if (format.startsWith("svg"))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

namespace {
QRectF fitted(QSizeF picture, QSizeF box) {
    // A picture without a usable size, such as an SVG with an empty view box, fills the whole box.
    if (picture.isEmpty())
        return {QPointF(0, 0), box};
    // A 200 × 100 picture in a 100 × 100 box becomes 100 × 50, placed at (0, 25).
    const QSizeF size = picture.scaled(box, Qt::KeepAspectRatio);
    return {QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size};
}

void drawSvg(QSvgRenderer& renderer, QPainter& painter, QSizeF box) {
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), box));
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, fitted(renderer.viewBoxF().size(), box));
    painter.restore();
}
} // namespace

std::optional<QImage> renderSvg(const QByteArray& svg, QSize box) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return std::nullopt;
    QImage image(box, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSvg(renderer, painter, box);
    return image;
}

std::optional<QByteArray> readPictureFile(const QString& path) {
    static QMutex mutex;
    static QHash<QString, QByteArray> bundle;
    // Only resource paths are cached; a file on disk is read each time, so its changes show.
    const bool inBundle = path.startsWith(u":/"_s);
    if (inBundle) {
        QMutexLocker lock(&mutex);
        if (auto it = bundle.constFind(path); it != bundle.constEnd())
            return *it;
    }
    // Read without the lock: two threads may both load the same resource, and the later insert
    // just replaces the entry. A failed read is not remembered.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (inBundle) {
        QMutexLocker lock(&mutex);
        bundle.insert(path, bytes);
    }
    return bytes;
}

bool isVectorAddress(const QString& address) {
    // Looks anywhere in the address, so "a.svg?v=2" and "data:image/svg+xml" both match.
    const QString lower = address.toLower();
    return lower.contains(u".svg"_s) || lower.contains(u"image/svg"_s);
}

QList<std::pair<QString, QColor>> illustrationColors(const SchemeColors& colors) {
    QList<std::pair<QString, QColor>> out;
    for (const IllustrationPlaceholder& each : illustrationPlaceholders)
        out.append({QString::fromLatin1(each.text), colors.role(each.role)});
    return out;
}

QVariantList PictureRules::illustrationPlaceholders() {
    QVariantList out;
    // Qualified, because the method of the same name hides the table here.
    for (const IllustrationPlaceholder& each : norvane::shell::illustrationPlaceholders) {
        out.append(QVariantMap{{u"text"_s, QString::fromLatin1(each.text)},
                               {u"role"_s, schemeRoleName(each.role)}});
    }
    return out;
}

bool PictureRules::isDataAddress(const QString& source) {
    return foundation::decodeDataUrlBase64(source).has_value();
}

PictureView::PictureView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setClip(true);
}

PictureView::~PictureView() = default;

void PictureView::reload() {
    // Both forms are cleared first, so a failed load leaves no old picture for paint() to draw.
    m_svg.reset();
    m_raster = QImage();
    Status status = Status::Null;
    std::optional<QByteArray> bytes;
    // The data address wins when a file is set as well.
    if (!m_dataAddress.isEmpty())
        bytes = foundation::decodeDataUrlBase64(m_dataAddress);
    else if (!m_file.isEmpty())
        bytes = readPictureFile(m_file);
    if (!m_dataAddress.isEmpty() || !m_file.isEmpty()) {
        // Error stands until a decode succeeds; Null remains only when no source is set.
        status = Status::Error;
        if (bytes && m_vector) {
            QList<std::pair<QString, QColor>> pairs;
            for (const QVariant& each : m_replacements) {
                const QVariantList pair = each.toList();
                // An entry that is not a pair of text and colour is skipped.
                if (pair.size() == 2)
                    pairs.append({pair[0].toString(), pair[1].value<QColor>()});
            }
            auto renderer = std::make_unique<QSvgRenderer>(recolorSvg(*bytes, pairs));
            if (renderer->isValid()) {
                m_svg = std::move(renderer);
                status = Status::Ready;
            }
        } else if (bytes) {
            if (auto image = decodeRaster(*bytes)) {
                m_raster = std::move(*image);
                status = Status::Ready;
            }
        }
    }
    // Signalled once, after the new picture is in place. Going from one ready picture to another
    // emits nothing, so the repaint below does not depend on it.
    if (status != m_status) {
        m_status = status;
        Q_EMIT statusChanged();
    }
    update();
}

void PictureView::paint(QPainter* painter) {
    const QSizeF box = size();
    if (m_svg) {
        drawSvg(*m_svg, *painter, box);
    } else if (!m_raster.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(fitted(m_raster.size(), box), m_raster);
    }
}

namespace {
CachedFile::Loader& loaderSlot() {
    // Empty until setLoader() is called; fetch() then falls back to the app's image cache.
    static CachedFile::Loader loader;
    return loader;
}
} // namespace

void CachedFile::setLoader(Loader loader) {
    loaderSlot() = std::move(loader);
}

void CachedFile::setAddress(const QString& address) {
    if (address == m_address)
        return;
    m_address = address;
    Q_EMIT addressChanged();
    resolve();
}

void CachedFile::setLocalFiles(bool allowed) {
    if (allowed == m_localFiles)
        return;
    m_localFiles = allowed;
    Q_EMIT addressChanged();
    resolve();
}

void CachedFile::resolve() {
    // Raised before anything else, so a running fetch becomes stale. If A was fetched as 1 and the
    // address changes to B as 2, the answer for A finds 1 ≠ 2 and is dropped.
    const int generation = ++m_generation;
    // Clears the old file at once, so it is not shown under the new address while a fetch runs.
    setResult({}, false);
    if (m_address.isEmpty())
        return;
    const QUrl url(m_address);
    const QString scheme = url.scheme().toLower();
    if (m_address.startsWith(u":/"_s)) {
        setResult(m_address, false);
    } else if (scheme == u"qrc") {
        // "qrc:/a/b.png" becomes ":/a/b.png", the form QFile opens.
        setResult(u":"_s + url.path(), false);
    } else if (scheme == u"http" || scheme == u"https") {
        foundation::runDetached(fetch(this, url, generation), u"CachedFile"_s);
    } else if (m_localFiles && url.isLocalFile()) {
        setResult(url.toLocalFile(), false);
    } else if (m_localFiles && url.isRelative()) {
        // Relative means without a scheme here, so a plain "/tmp/a.png" also passes, unchanged.
        setResult(m_address, false);
    } else {
        setResult({}, true);
    }
}

// The parameters are taken by value and live in the coroutine's frame across the wait; the
// QPointer turns null if the object is destroyed meanwhile.
QCoro::Task<> CachedFile::fetch(QPointer<CachedFile> self, QUrl url, int generation) {
    QString file;
    bool failed = false;
    try {
        // A copy, so that setLoader() during the wait cannot destroy the callable in use.
        Loader loader = loaderSlot();
        if (!loader)
            loader = [](QUrl address) {
                return foundation::AppImageCache::instance().file(address);
            };
        auto task = loader(url);
        file = co_await task;
    } catch (const std::exception&) {
        // The owner shows its fallback; a missing picture is not worth a report.
        failed = true;
    }
    // An empty path counts as failed even when nothing was thrown.
    if (self && self->m_generation == generation)
        self->setResult(failed ? QString() : file, failed || file.isEmpty());
}

void CachedFile::setResult(QString file, bool failed) {
    // Both fields change before the one signal, so its handlers see a matching pair.
    if (file == m_file && failed == m_failed)
        return;
    m_file = std::move(file);
    m_failed = failed;
    Q_EMIT resultChanged();
}

} // namespace norvane::shell

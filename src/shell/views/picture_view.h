#pragma once

#include "shell/theme/scheme_colors.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QSvgRenderer;

namespace norvane::shell {

// "#" and the lower-case red, green and blue digits.
[[nodiscard]] QString svgColorText(const QColor& color);
// Every occurrence of each placeholder, in the given order and case-sensitively, becomes the
// text of its colour. The replacement text is lower case, so it never matches a later
// (upper-case) placeholder.
[[nodiscard]] QByteArray recolorSvg(QByteArray text,
                                    const QList<std::pair<QString, QColor>>& replacements);
// Raster bytes as an image; an SVG document is not a raster image, whatever its name.
[[nodiscard]] std::optional<QImage> decodeRaster(const QByteArray& bytes);
// The SVG drawn into a transparent image of `box`, scaled to fit inside keeping its
// proportions and centred; none when it does not parse.
[[nodiscard]] std::optional<QImage> renderSvg(const QByteArray& svg, QSize box);
// A file's bytes; files of the resource bundle are read once per process.
[[nodiscard]] std::optional<QByteArray> readPictureFile(const QString& path);
// A payment-method icon is vector when its lower-cased address names an SVG file or type.
[[nodiscard]] bool isVectorAddress(const QString& address);

// The placeholder colours of the app's illustrations and the scheme roles that replace them,
// in the order of replacement.
struct IllustrationPlaceholder {
    const char* text;
    color::SchemeRole role;
};
inline constexpr IllustrationPlaceholder illustrationPlaceholders[] = {
    {"#E8DEF8", color::SchemeRole::secondaryContainer},
    {"#6750A4", color::SchemeRole::primary},
    {"#FDF7FF", color::SchemeRole::surface},
    {"#C4C7C5", color::SchemeRole::outlineVariant},
};
[[nodiscard]] QList<std::pair<QString, QColor>> illustrationColors(const SchemeColors& colors);

// The picture helpers for QML.
class PictureRules final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(PictureRules)

public:
    explicit PictureRules(QObject* parent = nullptr) : QObject(parent) {}
    // [{text, role}, ...]: the illustrations' placeholders and the names of the scheme roles
    // that replace them, in the order of replacement.
    Q_INVOKABLE static QVariantList illustrationPlaceholders();
    // The bundled file of an asset path ("assets/images/empty/log.svg").
    Q_INVOKABLE static QString assetFile(const QString& path) {
        return QStringLiteral(":/norvane/shell/") + path;
    }
    // The text holds a base64 data address that decodes.
    Q_INVOKABLE static bool isDataAddress(const QString& source);
    Q_INVOKABLE static bool isVectorAddress(const QString& address) {
        return norvane::shell::isVectorAddress(address);
    }
};

// Draws a picture from a file or from bytes, as SVG (optionally recoloured) or raster, fitted
// inside its box. `status` says whether there is a picture to draw, so that the owner can show
// its fallback instead.
class PictureView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PictureView)
    // A local file path (":/..." for the bundle); used when `dataAddress` is empty.
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY inputsChanged)
    // A base64 data address, drawn from memory; one that does not decode is an error.
    Q_PROPERTY(QString dataAddress READ dataAddress WRITE setDataAddress NOTIFY inputsChanged)
    Q_PROPERTY(bool vector READ vector WRITE setVector NOTIFY inputsChanged)
    // [[placeholder text, colour], ...] applied to an SVG's text before it is drawn.
    Q_PROPERTY(
        QVariantList replacements READ replacements WRITE setReplacements NOTIFY inputsChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum class Status { Null, Ready, Error };
    Q_ENUM(Status)

    explicit PictureView(QQuickItem* parent = nullptr);
    ~PictureView() override;

    [[nodiscard]] QString file() const { return m_file; }
    void setFile(const QString& file) { change(m_file, file); }
    [[nodiscard]] QString dataAddress() const { return m_dataAddress; }
    void setDataAddress(const QString& address) { change(m_dataAddress, address); }
    [[nodiscard]] bool vector() const { return m_vector; }
    void setVector(bool vector) { change(m_vector, vector); }
    [[nodiscard]] QVariantList replacements() const { return m_replacements; }
    void setReplacements(const QVariantList& replacements) { change(m_replacements, replacements); }
    [[nodiscard]] Status status() const { return m_status; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void inputsChanged();
    void statusChanged();

private:
    template <typename T> void change(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        reload();
        Q_EMIT inputsChanged();
    }
    void reload();

    QString m_file;
    QString m_dataAddress;
    bool m_vector = false;
    QVariantList m_replacements;
    Status m_status = Status::Null;
    std::unique_ptr<QSvgRenderer> m_svg;
    QImage m_raster;
};

// The local file of a picture address: a file of the bundle at once, an http(s) address through
// the app's image cache, and a local path or file address only where the owner vouches for it
// with `localFiles` (addresses from outside never reach the disk this way). `file` stays empty
// until it is there; `failed` when it never will be.
class CachedFile : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(CachedFile)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(bool localFiles READ localFiles WRITE setLocalFiles NOTIFY addressChanged)
    Q_PROPERTY(QString file READ file NOTIFY resultChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY resultChanged)

public:
    using Loader = std::function<QCoro::Task<QString>(QUrl)>;

    explicit CachedFile(QObject* parent = nullptr) : QObject(parent) {}
    // What fetches network addresses; the app's image cache unless set (tests set their own).
    static void setLoader(Loader loader);

    [[nodiscard]] QString address() const { return m_address; }
    void setAddress(const QString& address);
    [[nodiscard]] bool localFiles() const { return m_localFiles; }
    void setLocalFiles(bool allowed);
    [[nodiscard]] QString file() const { return m_file; }
    [[nodiscard]] bool failed() const { return m_failed; }

Q_SIGNALS:
    void addressChanged();
    void resultChanged();

private:
    void resolve();
    static QCoro::Task<> fetch(QPointer<CachedFile> self, QUrl url, int generation);
    void setResult(QString file, bool failed);

    QString m_address;
    bool m_localFiles = false;
    QString m_file;
    bool m_failed = false;
    int m_generation = 0;
};

} // namespace norvane::shell

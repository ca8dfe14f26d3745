// panel_config_builder IN.yaml OUT.dat: seals a plain YAML panel configuration as the app's
// asset: a fresh 16-byte initialisation vector, then the AES-256-CBC (PKCS7) ciphertext of the
// text under the build's panel key.
#include "foundation/protection/crypto.h"
#include "panel/net/asset_key/panel_asset_key.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace norvane;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.yaml OUT.dat\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray text = in.readAll();
    try {
        (void)foundation::decodeUtf8Strict(text);
        const QByteArray iv = foundation::secureRandomBytes(foundation::aesCbcBlockLength);
        const QByteArray sealed =
            iv + foundation::encryptAes256Cbc(panel::panelAssetKey(), iv, text);
        const QString outPath = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(QFileInfo(outPath).absolutePath());
        QSaveFile out(outPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(sealed) != sealed.size() ||
            !out.commit()) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot seal %s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}

#pragma once

#include "panel/net/parsed_configuration.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

class DomainRacingService;
class XBoardConfig;

// The subscription URLs of the panel configuration's entries for one user token.
class SubscriptionUrlBuilder {
public:
    // The entry's chosen endpoint joined to its base with one "/", "{token}" replaced, and the
    // client's flag appended; the base alone when the entry has no endpoint.
    [[nodiscard]] static QString build(const SubscriptionUrlInfo& info, const QString& token,
                                       bool preferEncrypted);
    // Races one URL per configured entry (directly and through the configured proxies) and
    // gives the winning URL; raises the state error while the configuration is not loaded.
    [[nodiscard]] static QCoro::Task<std::optional<QString>>
    raceSubscriptionUrl(std::shared_ptr<DomainRacingService> racing,
                        std::shared_ptr<XBoardConfig> config, QString token, bool preferEncrypted);
};

} // namespace norvane::panel

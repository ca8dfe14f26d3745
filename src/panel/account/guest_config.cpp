/*
 * Converts the panel's guest configuration between JSON and ConfigData and derives from it what
 * registration needs. fetch() requests the answer, takes its `data` object and passes it to
 * fromJson(), which reads the fields through small helpers that replace a missing or mistyped
 * value instead of throwing. policy() builds on fetch() and reduces the configuration to two
 * flags. A badly typed field therefore costs only that field, while an answer without a `data`
 * object fails the whole fetch.
 */
#include "panel/account/guest_config.h"

#include "foundation/records/json_codec.h"
#include "panel/net/panel_errors.h"

namespace norvane::panel {

namespace {

// Tests the JSON type before each get(), since get() throws on a mismatch. By example, " 1 " is
// trimmed and counts as true, while "yes", the number 2, the float 1.0 and null all give false.
bool flag(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end())
        return false;
    if (found->is_boolean())
        return found->get<bool>();
    // Read as long long so that a large number is not narrowed first: 4294967297 would become 1 in
    // a 32-bit int and pass as true.
    if (found->is_number_integer())
        return found->get<long long>() == 1;
    if (found->is_string()) {
        const QString text = QString::fromStdString(found->get<std::string>()).trimmed();
        bool number = false;
        const int value = text.toInt(&number);
        return (number && value == 1) || text.compare(u"true", Qt::CaseInsensitive) == 0;
    }
    return false;
}

// An empty string stays a present value; only a missing key, null or a value of another type gives
// none. toJson() relies on this to write "" and null differently.
std::optional<QString> optionalText(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// For fields that have no absent state: missing and empty both become an empty string here, and
// toJson() later writes "" for either.
QString text(const Json& json, const char* key) {
    return optionalText(json, key).value_or("");
}

// A string is taken by value because dump() would keep its JSON quotes. Other elements keep their
// JSON spelling, so the number 5 becomes the text 5.
QString elementText(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// A default-constructed Json is null, so an absent value still keeps its key in the written
// object.
Json orNull(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json();
}

QString shown(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("null");
}

QString shown(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Starts from the defaults of ConfigData and overwrites them field by field; input that is not an
// object returns those defaults untouched.
ConfigData ConfigData::fromJson(const Json& json) {
    ConfigData out;
    if (!json.is_object())
        return out;
    out.tosUrl = optionalText(json, "tos_url");
    out.isEmailVerify = flag(json, "is_email_verify");
    out.isInviteForce = flag(json, "is_invite_force");
    // Anything but an array leaves the list empty. That includes the 0 which toJson() writes for
    // an empty list, so such a value reads back correctly.
    if (const auto list = json.find("email_whitelist_suffix");
        list != json.end() && list->is_array())
        for (const Json& element : *list)
            out.emailWhitelistSuffix << elementText(element);
    out.isCaptcha = flag(json, "is_captcha");
    out.captchaType = text(json, "captcha_type");
    out.recaptchaSiteKey = optionalText(json, "recaptcha_site_key");
    out.recaptchaV3SiteKey = optionalText(json, "recaptcha_v3_site_key");
    // Only a JSON number replaces the default: the string "0.7" is ignored and 0.5 stays.
    if (const auto threshold = json.find("recaptcha_v3_score_threshold");
        threshold != json.end() && threshold->is_number())
        out.recaptchaV3ScoreThreshold = threshold->get<double>();
    out.turnstileSiteKey = optionalText(json, "turnstile_site_key");
    out.appDescription = text(json, "app_description");
    out.appUrl = text(json, "app_url");
    out.logo = optionalText(json, "logo");
    out.isRecaptcha = flag(json, "is_recaptcha");
    return out;
}

Json ConfigData::toJson() const {
    // The value must become an array before the loop, because push_back() throws on a number. Two
    // suffixes a.com and b.com give ["a.com","b.com"].
    Json whitelist = 0;
    if (!emailWhitelistSuffix.isEmpty()) {
        whitelist = Json::array();
        for (const QString& suffix : emailWhitelistSuffix)
            whitelist.push_back(suffix.toStdString());
    }
    // A brace list made up of pairs that start with a string becomes a JSON object. The keys must
    // match those fromJson() looks up.
    return Json{{"tos_url", orNull(tosUrl)},
                {"is_email_verify", isEmailVerify},
                {"is_invite_force", isInviteForce},
                {"email_whitelist_suffix", whitelist},
                {"is_captcha", isCaptcha},
                {"captcha_type", captchaType.toStdString()},
                {"recaptcha_site_key", orNull(recaptchaSiteKey)},
                {"recaptcha_v3_site_key", orNull(recaptchaV3SiteKey)},
                {"recaptcha_v3_score_threshold", recaptchaV3ScoreThreshold},
                {"turnstile_site_key", orNull(turnstileSiteKey)},
                {"app_description", appDescription.toStdString()},
                {"app_url", appUrl.toStdString()},
                {"logo", orNull(logo)},
                {"is_recaptcha", isRecaptcha}};
}

// Text for reading, not for parsing: strings are unquoted, and QString::number() keeps six
// significant digits, so 0.12345678 appears as 0.123457.
QString ConfigData::toString() const {
    return QStringLiteral("ConfigData(tosUrl: ") + shown(tosUrl) +
           QStringLiteral(", isEmailVerify: ") + shown(isEmailVerify) +
           QStringLiteral(", isInviteForce: ") + shown(isInviteForce) +
           QStringLiteral(", emailWhitelistSuffix: [") + emailWhitelistSuffix.join(u", ") +
           QStringLiteral("], isCaptcha: ") + shown(isCaptcha) + QStringLiteral(", captchaType: ") +
           captchaType + QStringLiteral(", recaptchaSiteKey: ") + shown(recaptchaSiteKey) +
           QStringLiteral(", recaptchaV3SiteKey: ") + shown(recaptchaV3SiteKey) +
           QStringLiteral(", recaptchaV3ScoreThreshold: ") +
           QString::number(recaptchaV3ScoreThreshold) + QStringLiteral(", turnstileSiteKey: ") +
           shown(turnstileSiteKey) + QStringLiteral(", appDescription: ") + appDescription +
           QStringLiteral(", appUrl: ") + appUrl + QStringLiteral(", logo: ") + shown(logo) +
           QStringLiteral(", isRecaptcha: ") + shown(isRecaptcha) + QStringLiteral(")");
}

QCoro::Task<PublicConfig> PublicConfigRepository::fetch() {
    // The copy lives in the coroutine frame and keeps the service alive across the await, even if
    // the repository is destroyed meanwhile.
    auto http = m_http;
    try {
        auto asking = http->get(QStringLiteral("/api/v1/guest/comm/config"));
        const Json answer = co_await std::move(asking);
        const auto data = answer.find("data");
        // Thrown inside the try block, so a malformed answer takes the same path through wrap() as
        // a failed request.
        if (data == answer.end() || !data->is_object())
            throw foundation::FormatError(QStringLiteral("the answer holds no data object"));
        co_return ConfigData::fromJson(*data);
    } catch (...) {
        // std::current_exception() is only set while the handler runs, so the wrapping has to
        // happen here. Rethrowing the pointer keeps the concrete type that wrap() chose.
        std::rethrow_exception(
            PanelApiException::wrap(std::current_exception(), QStringLiteral("获取配置失败: ")));
    }
}

// Any exception becomes none, so the caller learns that the policy is unknown but not why. That
// differs from a configuration lacking both flags, which gives a policy with both requirements
// false.
QCoro::Task<std::optional<RegistrationPolicy>> PublicConfigRepository::policy() {
    try {
        auto fetching = fetch();
        const PublicConfig config = co_await std::move(fetching);
        co_return RegistrationPolicy::from(config);
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace norvane::panel

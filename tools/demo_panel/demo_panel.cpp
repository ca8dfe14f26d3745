/*
 * Plays the server side of the client's panel: account, plans, orders, tickets and invitations
 * live in memory and are changed by the handlers that routeAll() registers. fromConfiguration()
 * draws the shared secrets from the app's configuration, so both ends agree on them, and the
 * constructor seeds one demo account before routing starts. Handlers read a request through
 * text(), number() and param(), check it, change the members and answer through FakePanel.
 * Balances and prices are in cents, and now() gives seconds. No timer runs: an external payment
 * lands when a later request calls settleDuePayments().
 */
#include "demo_panel.h"

#include "foundation/protection/crypto.h"
#include "panel/net/config_file_loader.h"
#include "panel/net/module_config.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <cmath>
#include <stdexcept>

namespace norvane::demo {

using test::FakePanel;
using test::HttpAnswer;
using test::HttpRequestRecord;
using test::PanelCall;
using Json = DemoPanel::Json;

namespace {

constexpr qint64 day = 24 * 3600;
// The 64-bit literal matters: 300 * gigabyte is 322122547200, far beyond a 32-bit int.
constexpr qint64 gigabyte = 1LL << 30;
// The signing secret travels to the app in the remote configuration; it is fixed so that a
// cached copy from an earlier run still matches.
const QString signSecret = QStringLiteral("demo-panel-sign-secret");
const QString demoToken = QStringLiteral("demo-token-5b0c9e27d4");

std::string s(const QString& text) {
    return text.toStdString();
}

// Reads a field without throwing, whatever its type. A number comes back as its JSON text, so 2
// and "2" both give 2 and checkout can compare either with a method id. A missing key, null, a
// boolean or a nested value gives an empty string, which the handlers treat as not supplied.
QString text(const Json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
    if (found->is_number())
        return QString::fromStdString(found->dump());
    return {};
}

// Accepts a number or a string that parses as one: 5 and "5" both give 5.0. Null, missing or
// unreadable values give the fallback, and order/save passes -1 so that a null price cannot look
// like a real one.
double number(const Json& object, const char* key, double fallback = 0) {
    if (!object.is_object())
        return fallback;
    const auto found = object.find(key);
    if (found == object.end())
        return fallback;
    if (found->is_number())
        return found->get<double>();
    bool ok = false;
    const double parsed = text(object, key).toDouble(&ok);
    return ok ? parsed : fallback;
}

// An absent body, or one that is not an object, becomes an empty object, so the readers above
// simply find no fields.
Json bodyOf(const PanelCall& call) {
    return call.body && call.body->is_object() ? *call.body : Json::object();
}

// Query parameters travel inside `q`; a client may still send a plain one.
QString param(const PanelCall& call, const char* key) {
    const QString inside = text(call.params, key);
    return inside.isEmpty() ? call.raw.queryItem(QString::fromLatin1(key)) : inside;
}

// Lengths are fixed numbers of days, not calendar months; a one-time purchase runs for 3650 days.
// Unknown names give 0. reset_price is not listed because settle() returns before it needs a
// length.
qint64 periodSeconds(const QString& period) {
    static const QMap<QString, qint64> lengths{
        {QStringLiteral("month_price"), 30 * day},
        {QStringLiteral("quarter_price"), 91 * day},
        {QStringLiteral("half_year_price"), 182 * day},
        {QStringLiteral("year_price"), 365 * day},
        {QStringLiteral("two_year_price"), 730 * day},
        {QStringLiteral("three_year_price"), 1095 * day},
        {QStringLiteral("onetime_price"), 3650 * day},
    };
    return lengths.value(period, 0);
}

// One row yields nodesPerRegion nodes and one selection group. The type decides which credentials
// subscriptionDocument() writes; anything but ss and vmess gets the last form, with password and
// sni.
struct Region {
    const char* name;
    const char* type;
};
const Region regions[] = {{"Hong Kong", "ss"},     {"Japan", "vmess"},
                          {"Singapore", "trojan"}, {"United States", "ss"},
                          {"Germany", "vmess"},    {"United Kingdom", "trojan"}};
constexpr int nodesPerRegion = 6;

} // namespace

DemoPanelOptions DemoPanelOptions::fromConfiguration(const QString& yaml) {
    const panel::Json section = panel::ConfigFileLoader::readXboardSection(yaml);
    const panel::ConfigSettings settings = panel::ConfigSettings::read(section);
    DemoPanelOptions options;
    const auto security = section.find("security");
    // A missing security section leaves both values empty. An empty prefix is accepted, while an
    // empty password is refused just below.
    if (security != section.end() && security->is_object()) {
        options.secPassword = QString::fromStdString(security->value("sec_password", ""));
        options.obfuscationPrefix =
            QString::fromStdString(security->value("obfuscation_prefix", ""));
    }
    if (options.secPassword.isEmpty() || settings.remoteConfig.sources.isEmpty() ||
        !settings.remoteConfig.sources.first().encryptionKey)
        throw std::runtime_error("the panel configuration needs security.sec_password and a "
                                 "remote configuration source with its encryption key");
    const panel::RemoteConfigSource& source = settings.remoteConfig.sources.first();
    const QUrl url(source.url);
    options.remoteConfigPath = url.path();
    // port(0) returns 0 when the URL names none, so a source relying on its scheme's default port
    // is refused below. DemoApp needs an explicit one to find and replace it in the YAML.
    options.port = quint16(url.port(0));
    // The text must decode to 32 bytes, 44 base64 characters with padding, since remoteEnvelope()
    // seals with AES-256.
    options.envelopeKey = QByteArray::fromBase64(source.encryptionKey->toLatin1());
    if (options.envelopeKey.size() != 32 || options.port == 0)
        throw std::runtime_error("the remote configuration source needs a port and a 32-byte key");
    return options;
}

DemoPanel::DemoPanel(DemoPanelOptions options) : m_options(std::move(options)) {
    // The wire layer gets the same secret that remoteEnvelope() publishes as sign_secret and the
    // same token that login hands out; a change on one side alone would leave the two disagreeing.
    test::FakePanelOptions wire;
    wire.password = m_options.secPassword;
    wire.signSecret = signSecret;
    wire.obfuscationPrefix = m_options.obfuscationPrefix;
    wire.email = QString::fromLatin1(email);
    wire.accountPassword = QString::fromLatin1(password);
    wire.token = demoToken;
    wire.clock = m_options.clock;
    wire.certificate = m_options.certificate;
    wire.port = m_options.port;
    m_panel = std::make_unique<FakePanel>(wire);

    m_accounts.insert(QString::fromLatin1(email), QString::fromLatin1(password));
    m_signedIn = QString::fromLatin1(email);
    m_subscriptionToken = QStringLiteral("4c1d0e5b9a7f4e2c8b3a6d1f0e9c7b5a");
    m_uuid = QStringLiteral("7d3f6a52-1c4e-4b8a-9f20-3e5d7c1b9a64");
    // Cents: 120.00 in the balance and 36.00 of commission. The balance covers a Standard month at
    // 2500 but not the Starter year at 15000, so both ways through checkout can be reached.
    m_balance = 12000;
    m_commission = 3600;
    m_planId = 2;
    m_transferEnable = 300 * gigabyte;
    m_expiredAt = now() + 23 * day;
    m_uploaded = 3 * gigabyte + 512LL * 1024 * 1024;
    m_downloaded = 41 * gigabyte;
    m_inviteCodes << QStringLiteral("NVDEMO01");

    // Status 0 awaits payment, 2 is cancelled and 3 is paid, as the cancel route and settle() set
    // them; order/save counts 1 as still open too. The list is kept newest first, so the order of
    // 7 days ago precedes that of 9 days ago.
    Order paid;
    paid.tradeNo = QStringLiteral("2026010100000001");
    paid.planId = 2;
    paid.period = QStringLiteral("month_price");
    paid.total = 2500;
    paid.status = 3;
    paid.createdAt = now() - 7 * day;
    m_orders << paid;
    Order dropped = paid;
    dropped.tradeNo = QStringLiteral("2026010100000002");
    dropped.planId = 1;
    dropped.total = 1500;
    dropped.status = 2;
    dropped.createdAt = now() - 9 * day;
    m_orders << dropped;
    m_orderSerial = 2;

    // The reference points into m_tickets and is valid only until another ticket is appended, so
    // every change to this one comes before the next openTicket().
    Ticket& closed = openTicket(QStringLiteral("Cannot reach the Japan nodes"), 1,
                                QStringLiteral("Since this morning every Japan node times out."));
    closed.messages << Message{++m_messageSerial, false,
                               QStringLiteral("We restarted the Japan servers; they answer again."),
                               closed.createdAt + 3600};
    closed.status = 1;
    closed.replyStatus = 1;
    closed.createdAt -= 3 * day;
    // Taken after createdAt was moved back, so the ticket counts as last updated one hour after it
    // was opened.
    closed.updatedAt = closed.createdAt + 3600;
    openTicket(QStringLiteral("Question about the yearly plan"), 0,
               QStringLiteral("Does the yearly plan keep my remaining traffic?"));

    routeAll();
}

DemoPanel::~DemoPanel() = default;

// Whole seconds, with the fraction dropped. Under DemoApp's fake clock, skip() moves this time
// too, so a payment can fall due without real waiting.
qint64 DemoPanel::now() const {
    const foundation::Clock& clock =
        m_options.clock ? *m_options.clock : foundation::Clock::current();
    return clock.nowMicros() / 1'000'000;
}

QUrl DemoPanel::baseUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("127.0.0.1"));
    // Asked of the running server, because options.port may be 0 and the real number is then known
    // only there.
    url.setPort(m_panel->server().port());
    return url;
}

// Two records are kept, the API calls and the raw requests beneath them, and both are emptied.
// Accounts, orders and tickets stay.
void DemoPanel::forgetRequests() {
    m_panel->clearCalls();
    m_panel->server().clearRequests();
}

// Builds the YAML in one pass over the regions: proxies, quoted names and one select group per
// region are collected side by side and joined at the end. Groups refer to proxies by name, so
// both are written from the same string.
QString DemoPanel::subscriptionDocument() const {
    const int port = m_panel->server().port();
    QStringList names;
    QString proxies;
    QString regionGroups;
    int index = 0;
    for (const Region& region : regions) {
        QStringList members;
        // n restarts in each region while index runs on from 0 to 35, so passwords differ across
        // regions: Singapore 01 is the thirteenth node and gets demo-12.
        for (int n = 1; n <= nodesPerRegion; ++n, ++index) {
            const QString name =
                QStringLiteral("%1 %2").arg(QLatin1String(region.name)).arg(n, 2, 10, QChar(u'0'));
            // Most nodes point at this panel, so a delay test measures a real connect; every
            // sixth points at a closed port and shows as unreachable.
            const int nodePort = n == nodesPerRegion ? 9 : port;
            const QString type = QLatin1String(region.type);
            QString entry = QStringLiteral("  - {name: \"%1\", type: %2, server: 127.0.0.1, "
                                           "port: %3")
                                .arg(name, type)
                                .arg(nodePort);
            if (type == u"ss")
                entry += QStringLiteral(", cipher: aes-128-gcm, password: demo-%1").arg(index);
            else if (type == u"vmess")
                entry += QStringLiteral(", uuid: %1, alterId: 0, cipher: auto").arg(m_uuid);
            else
                entry += QStringLiteral(", password: demo-%1, sni: demo.example").arg(index);
            proxies += entry + QStringLiteral(", udp: true}\n");
            members << u'"' + name + u'"';
            names << u'"' + name + u'"';
        }
        regionGroups += QStringLiteral("  - name: \"%1\"\n    type: select\n    proxies: [%2]\n")
                            .arg(QLatin1String(region.name), members.join(QStringLiteral(", ")));
    }
    QStringList regionNames;
    for (const Region& region : regions)
        regionNames << u'"' + QLatin1String(region.name) + u'"';
    const QString all = names.join(QStringLiteral(", "));
    // arg() binds tighter than +, so %1 and %2 are filled in the proxy-groups piece alone. %2
    // appears twice, giving Auto and Fallback all 36 nodes. Rules apply from the top: the loopback
    // rule keeps traffic to this panel direct, and MATCH has to stay last because it takes
    // everything.
    return QStringLiteral("mixed-port: 7890\nallow-lan: false\nmode: rule\nlog-level: info\n"
                          "proxies:\n") +
           proxies +
           QStringLiteral("proxy-groups:\n"
                          "  - name: Proxy\n    type: select\n    proxies: [Auto, Fallback, %1]\n"
                          "  - name: Auto\n    type: url-test\n    proxies: [%2]\n"
                          "    url: https://www.gstatic.com/generate_204\n    interval: 300\n"
                          "  - name: Fallback\n    type: fallback\n    proxies: [%2]\n"
                          "    url: https://www.gstatic.com/generate_204\n    interval: 300\n")
               .arg(regionNames.join(QStringLiteral(", ")), all) +
           regionGroups +
           QStringLiteral("rules:\n  - DOMAIN-SUFFIX,local,DIRECT\n  - IP-CIDR,127.0.0.0/8,DIRECT\n"
                          "  - GEOIP,CN,DIRECT\n  - MATCH,Proxy\n");
}

// The address is that of the last login, but balance, plan and traffic belong to the panel as a
// whole, so each account sees the same figures. A zero expiry or plan id is sent as null. The
// login and creation times are counted back from now() on every call and so move with the clock.
Json DemoPanel::userInfo() const {
    return Json{{"email", s(m_signedIn)},
                {"transfer_enable", m_transferEnable},
                {"last_login_at", now() - 3600},
                {"created_at", now() - 200 * day},
                {"banned", 0},
                {"remind_expire", 1},
                {"remind_traffic", 1},
                {"expired_at", m_expiredAt ? Json(m_expiredAt) : Json(nullptr)},
                {"balance", m_balance},
                {"commission_balance", m_commission},
                {"plan_id", m_planId ? Json(m_planId) : Json(nullptr)},
                {"discount", nullptr},
                {"commission_rate", 20},
                {"telegram_id", nullptr},
                {"uuid", s(m_uuid)},
                {"avatar_url", ""}};
}

Json DemoPanel::subscription() const {
    // Null when no plan has that id; the summary then stays JSON null. Inside the summary
    // transfer_enable is in gigabytes, at the top level of the answer in bytes.
    const Json* current = plan(m_planId);
    Json planSummary = nullptr;
    if (current)
        planSummary = Json{{"id", (*current)["id"]},
                           {"name", (*current)["name"]},
                           {"price", (*current)["month_price"]},
                           {"description", (*current)["content"]},
                           {"transfer_enable", (*current)["transfer_enable"]},
                           {"speed_limit", (*current)["speed_limit"]}};
    // The token in this link is what the subscribe route checks; the sign-in token plays no part
    // there.
    const QString link = baseUrl().toString() + QStringLiteral("/api/v1/client/subscribe?token=") +
                         m_subscriptionToken;
    return Json{{"plan_id", m_planId ? Json(m_planId) : Json(nullptr)},
                {"token", s(m_subscriptionToken)},
                {"expired_at", m_expiredAt ? Json(m_expiredAt) : Json(nullptr)},
                {"u", m_uploaded},
                {"d", m_downloaded},
                {"transfer_enable", m_transferEnable},
                {"device_limit", 3},
                {"speed_limit", nullptr},
                {"email", s(m_signedIn)},
                {"uuid", s(m_uuid)},
                {"plan", planSummary},
                {"next_reset_at", now() + 9 * day},
                {"subscribe_url", s(link)},
                {"reset_day", 9}};
}

// Prices are in cents and transfer_enable in gigabytes, which settle() turns into bytes. A null
// price means the period is not for sale and order/save refuses it: Starter has no half-year
// price, and Traffic Pack sells only as a one-time purchase. The list is parsed on the first call
// and copied out on each.
Json DemoPanel::plans() const {
    static const Json list = Json::parse(R"([
  {"id": 1, "group_id": 1, "transfer_enable": 100, "name": "Starter", "speed_limit": null,
   "show": 1, "sell": 1, "renew": 1, "sort": 1, "tags": ["Light use"],
   "content": "- 100 GB a month\n- Every region\n- 2 devices",
   "month_price": 1500, "quarter_price": 4000, "half_year_price": null, "year_price": 15000,
   "two_year_price": null, "three_year_price": null, "onetime_price": null, "reset_price": 500,
   "capacity_limit": null, "device_limit": 2, "reset_traffic_method": 0},
  {"id": 2, "group_id": 1, "transfer_enable": 300, "name": "Standard", "speed_limit": null,
   "show": 1, "sell": 1, "renew": 1, "sort": 2, "tags": ["Popular"],
   "content": "- 300 GB a month\n- Every region\n- 3 devices\n- Streaming unlocked",
   "month_price": 2500, "quarter_price": 7000, "half_year_price": 13800, "year_price": 25800,
   "two_year_price": null, "three_year_price": null, "onetime_price": null, "reset_price": 1000,
   "capacity_limit": null, "device_limit": 3, "reset_traffic_method": 0},
  {"id": 3, "group_id": 2, "transfer_enable": 1000, "name": "Premium", "speed_limit": null,
   "show": 1, "sell": 1, "renew": 1, "sort": 3, "tags": ["Heavy use", "Priority lines"],
   "content": "- 1000 GB a month\n- Priority lines\n- 6 devices",
   "month_price": 4500, "quarter_price": 12800, "half_year_price": 24800, "year_price": 46800,
   "two_year_price": 88800, "three_year_price": null, "onetime_price": null, "reset_price": 2000,
   "capacity_limit": null, "device_limit": 6, "reset_traffic_method": 0},
  {"id": 4, "group_id": 1, "transfer_enable": 50, "name": "Traffic Pack", "speed_limit": 100,
   "show": 1, "sell": 1, "renew": 0, "sort": 4, "tags": ["No expiry"],
   "content": "- 50 GB that never expire\n- Every region",
   "month_price": null, "quarter_price": null, "half_year_price": null, "year_price": null,
   "two_year_price": null, "three_year_price": null, "onetime_price": 990, "reset_price": null,
   "capacity_limit": null, "device_limit": 1, "reset_traffic_method": 0}
])");
    return list;
}

const Json* DemoPanel::plan(int id) const {
    // Kept as a separate static copy because plans() returns by value: a pointer into that
    // temporary would dangle, while pointers into this list stay valid for the whole run.
    static const Json list = plans();
    for (const Json& item : list)
        if (item["id"].get<int>() == id)
            return &item;
    return nullptr;
}

Json DemoPanel::orderJson(const Order& order) const {
    const Json* bought = plan(order.planId);
    return Json{{"plan_id", order.planId},
                {"trade_no", s(order.tradeNo)},
                {"total_amount", order.total},
                {"period", s(order.period)},
                {"status", order.status},
                {"created_at", order.createdAt},
                {"plan", bought ? Json{{"id", order.planId},
                                       {"name", (*bought)["name"]},
                                       {"onetime_price", (*bought)["onetime_price"]},
                                       {"content", (*bought)["content"]}}
                                : Json(nullptr)}};
}

// Null for an unknown number. The pointer goes into m_orders, so it must not be kept across
// order/save, which inserts at the front.
DemoPanel::Order* DemoPanel::order(const QString& tradeNo) {
    for (Order& known : m_orders)
        if (known.tradeNo == tradeNo)
            return &known;
    return nullptr;
}

// A paid order gives its plan: a traffic reset empties the counters, a period extends the
// expiry (from now when the plan changes or has run out).
void DemoPanel::settle(Order& order) {
    // Paid status and a cleared due time keep settleDuePayments() from settling the same order
    // twice.
    order.status = 3;
    order.paidAt = 0;
    // A reset stops here, so plan, allowance, expiry and commission stay as they are.
    if (order.period == u"reset_price") {
        m_uploaded = m_downloaded = 0;
        return;
    }
    const Json* bought = plan(order.planId);
    if (!bought)
        return;
    // Computed before m_planId is overwritten, as it compares the old plan with the new. With 23
    // days left on Standard, another Standard month ends 53 days from now; a Premium month ends in
    // 30, and the remaining days are dropped.
    const qint64 start = order.planId == m_planId && m_expiredAt > now() ? m_expiredAt : now();
    m_planId = order.planId;
    m_transferEnable = qint64((*bought)["transfer_enable"].get<double>() * double(gigabyte));
    m_expiredAt = start + periodSeconds(order.period);
    m_uploaded = m_downloaded = 0;
    m_commission += order.total / 10; // the demo account invited itself: a tenth comes back
}

// The handlers that work with orders, and those that report the account or the subscription, call
// this first, so a payment shows at the first such request after its due time. paidAt above 0
// marks a payment under way. settle() changes entries but not the list, so the loop may go on.
void DemoPanel::settleDuePayments() {
    for (Order& known : m_orders)
        if (known.status == 0 && known.paidAt > 0 && known.paidAt <= now())
            settle(known);
}

// Two shapes: the list view carries the last message's text, or an empty string, under message;
// the detail view carries the whole conversation under messages.
Json DemoPanel::ticketJson(const Ticket& ticket, bool withMessages) const {
    Json out{{"id", ticket.id},
             {"level", ticket.level},
             {"reply_status", ticket.replyStatus},
             {"status", ticket.status},
             {"subject", s(ticket.subject)},
             {"created_at", ticket.createdAt},
             {"updated_at", ticket.updatedAt},
             {"user_id", 1}};
    if (!withMessages) {
        out["message"] = ticket.messages.isEmpty() ? "" : s(ticket.messages.last().text);
        return out;
    }
    Json messages = Json::array();
    for (const Message& message : ticket.messages)
        messages.push_back(Json{{"id", message.id},
                                {"ticket_id", ticket.id},
                                {"is_me", message.isMe},
                                {"message", s(message.text)},
                                {"created_at", message.at},
                                {"updated_at", message.at}});
    out["messages"] = std::move(messages);
    return out;
}

// Ids count up from 1 and tickets are never removed, so the last id plus one is free. The returned
// reference is to the stored entry and ends with the next append, so callers finish with it at
// once.
DemoPanel::Ticket& DemoPanel::openTicket(const QString& subject, int level,
                                         const QString& message) {
    Ticket ticket;
    ticket.id = m_tickets.isEmpty() ? 1 : m_tickets.last().id + 1;
    ticket.subject = subject;
    ticket.level = level;
    ticket.createdAt = ticket.updatedAt = now();
    // m_messageSerial runs across tickets, so message ids are unique in the whole panel. The first
    // message is the user's own.
    ticket.messages << Message{++m_messageSerial, true, message, ticket.createdAt};
    m_tickets << ticket;
    return m_tickets.last();
}

// Ids start at 1, so the 0 that comes from a missing or unreadable id finds nothing and gives
// null.
DemoPanel::Ticket* DemoPanel::ticket(int id) {
    for (Ticket& known : m_tickets)
        if (known.id == id)
            return &known;
    return nullptr;
}

Json DemoPanel::inviteInfo() const {
    Json codes = Json::array();
    for (const QString& code : m_inviteCodes)
        codes.push_back(Json{{"user_id", 1},
                             {"code", s(code)},
                             {"pv", 12},
                             {"status", false},
                             {"created_at", now() - 30 * day},
                             {"updated_at", now() - 30 * day}});
    // Sums the get_amount formula of invite/details over its 23 records: 23 * 100 + 10 * 276 =
    // 5060. Both places must change together or the total no longer matches the list.
    qint64 earned = 0;
    for (int n = 1; n <= 23; ++n)
        earned += 100 + n * 10;
    return Json{{"codes", codes}, {"stat", Json{7, earned, 450, 20, m_commission}}};
}

// Made anew for each request: the document with the panel's present address is dumped, sealed with
// AES-256-GCM under the envelope key and wrapped in a second JSON object that carries nonce,
// ciphertext and tag in base64.
QByteArray DemoPanel::remoteEnvelope() const {
    const QString base = baseUrl().toString();
    const Json document{
        {"panelType", "xboard"},
        {"panels", {{"Norvane", Json::array({Json{{"url", s(base)}, {"description", "Demo"}}})}}},
        {"proxy", Json::array()},
        {"sign_secret", s(signSecret)},
        {"subscription",
         {{"urls", Json::array({Json{{"url", s(base)},
                                     {"description", "Demo"},
                                     {"supportEncrypt", false},
                                     {"endpoints",
                                      {{"v1",
                                        {{"path", "/api/v1/client/subscribe?token={token}"},
                                         {"requiresToken", true},
                                         {"method", "GET"},
                                         {"description", "plain"},
                                         {"isEncrypt", false}}}}}}})},
          {"enableEncrypt", false},
          {"preferredEncryptVersion", "v1"}}},
        {"metadata", {{"version", "1.0.0"}, {"sources", Json::array({"demo"})}}}};
    // GCM needs a nonce that is not reused under one key, hence fresh random bytes for every
    // envelope.
    const QByteArray nonce = foundation::secureRandomBytes(12);
    const auto sealed = foundation::sealAes256Gcm(m_options.envelopeKey, nonce, {},
                                                  QByteArray::fromStdString(document.dump()));
    // UTC makes ISODate end in Z, so the times are unambiguous. Validity starts a minute before
    // now() and ends a day after it, and follows virtual time under a fake clock.
    const QDateTime issued = QDateTime::fromSecsSinceEpoch(now()).toUTC();
    return QByteArray::fromStdString(
        Json{{"version", 1},
             {"keyId", "default"},
             {"issuedAt", s(issued.addSecs(-60).toString(Qt::ISODate))},
             {"expiresAt", s(issued.addSecs(day).toString(Qt::ISODate))},
             {"nonce", nonce.toBase64().toStdString()},
             {"ciphertext", sealed.ciphertext.toBase64().toStdString()},
             {"authenticationTag", sealed.tag.toBase64().toStdString()}}
            .dump());
}

// Registers a handler with FakePanel and wraps it to log route and status afterwards. The lambda
// captures this, so the panel must stay at one address; m_options.log may be empty and is tested
// on each call.
void DemoPanel::on(const QString& route, FakePanel::Handler handler) {
    m_panel->on(route, [this, route, handler = std::move(handler)](const PanelCall& call) {
        HttpAnswer answer = handler(call);
        if (m_options.log)
            m_options.log(route + u' ' + QString::number(answer.status));
        return answer;
    });
}

// Goes straight to the server, beside the encrypted API. The path alone carries no method, so the
// log line adds it from the request.
void DemoPanel::plain(const QString& path, test::ScriptedServer::Handler handler) {
    m_panel->server().route(
        path, [this, path, handler = std::move(handler)](const HttpRequestRecord& request) {
            HttpAnswer answer = handler(request);
            if (m_options.log)
                m_options.log(QString::fromLatin1(request.method) + u' ' + path + u' ' +
                              QString::number(answer.status));
            return answer;
        });
}

// Handlers check their input before they change anything, mostly refusing with status 400 and a
// message, so a refused call leaves the state as it was, apart from payments that fell due.
void DemoPanel::routeAll() {

    // Plain paths beside the encrypted API: the remote configuration, the health check of the
    // domain race, the subscription link and the external payment page.
    plain(m_options.remoteConfigPath,
          [this](const HttpRequestRecord&) { return HttpAnswer::json(remoteEnvelope()); });
    plain(QStringLiteral("/healthy"),
          [](const HttpRequestRecord&) { return HttpAnswer::ok("ok"); });
    plain(QStringLiteral("/api/v1/client/subscribe"), [this](const HttpRequestRecord& r) {
        if (r.queryItem(QStringLiteral("token")) != m_subscriptionToken)
            return HttpAnswer::withStatus(403, "unknown subscription token");
        HttpAnswer answer =
            HttpAnswer::ok(subscriptionDocument().toUtf8(), "text/yaml; charset=utf-8");
        // The same byte counts as getSubscribe, sent as a header beside the document; a missing
        // expiry is written as 0 here, not as null.
        answer.header("subscription-userinfo",
                      QStringLiteral("upload=%1; download=%2; total=%3; expire=%4")
                          .arg(m_uploaded)
                          .arg(m_downloaded)
                          .arg(m_transferEnable)
                          .arg(m_expiredAt)
                          .toLatin1());
        answer.header("content-disposition", "attachment; filename=\"Norvane Demo\"");
        return answer;
    });
    // Purely informative: the due time was set at checkout, and opening this page neither starts
    // nor speeds up the payment.
    plain(QStringLiteral("/demo/pay"), [this](const HttpRequestRecord& r) {
        const QString trade = r.queryItem(QStringLiteral("trade_no")).toHtmlEscaped();
        return HttpAnswer::ok(
            QStringLiteral("<!doctype html><title>Demo payment</title>"
                           "<p>Order %1 is being paid; the app sees it paid "
                           "within %2 seconds.</p>")
                .arg(trade)
                .arg(std::chrono::duration_cast<std::chrono::seconds>(paymentWait).count())
                .toUtf8(),
            "text/html; charset=utf-8");
    });

    // Passport and guest paths.
    on(QStringLiteral("GET /api/v1/guest/comm/config"), [](const PanelCall&) {
        // The zeros agree with register, which asks for neither an email code nor an invite code.
        return FakePanel::success(Json{{"tos_url", "https://127.0.0.1/tos"},
                                       {"is_email_verify", 0},
                                       {"is_invite_force", 0},
                                       {"email_whitelist_suffix", 0},
                                       {"is_captcha", 0},
                                       {"captcha_type", ""},
                                       {"recaptcha_site_key", nullptr},
                                       {"recaptcha_v3_site_key", nullptr},
                                       {"recaptcha_v3_score_threshold", 0.5},
                                       {"turnstile_site_key", nullptr},
                                       {"app_description", "Norvane demo panel"},
                                       {"app_url", "https://127.0.0.1"},
                                       {"logo", nullptr},
                                       {"is_recaptcha", 0}});
    });
    on(QStringLiteral("POST /api/v1/passport/auth/login"), [this](const PanelCall& call) {
        const Json body = bodyOf(call);
        const QString mail = text(body, "email");
        // The lookup comes first because value() gives an empty string for an unknown address,
        // which would equal a missing password. Both cases share one message.
        if (!m_accounts.contains(mail) || m_accounts.value(mail) != text(body, "password"))
            return FakePanel::failure(400, QStringLiteral("邮箱或密码错误"));
        m_signedIn = mail;
        return FakePanel::success(Json{
            {"token", s(demoToken)}, {"auth_data", s("Bearer " + demoToken)}, {"is_admin", 0}});
    });
    on(QStringLiteral("POST /api/v1/passport/auth/register"), [this](const PanelCall& call) {
        const Json body = bodyOf(call);
        const QString mail = text(body, "email");
        const QString secret = text(body, "password");
        if (!mail.contains(u'@') || secret.size() < 8)
            return FakePanel::validation(
                QStringLiteral("The given data was invalid."),
                Json{{"email", Json::array({"邮箱格式不正确或密码少于8位"})}});
        // insert() would overwrite the password of an existing account, so duplicates are turned
        // away first.
        if (m_accounts.contains(mail))
            return FakePanel::failure(400, QStringLiteral("邮箱已在系统中存在"));
        m_accounts.insert(mail, secret);
        return FakePanel::success(Json{
            {"token", s(demoToken)}, {"auth_data", s("Bearer " + demoToken)}, {"is_admin", 0}});
    });
    on(QStringLiteral("POST /api/v1/passport/comm/sendEmailVerify"),
       [](const PanelCall&) { return FakePanel::success(true); });
    on(QStringLiteral("POST /api/v1/passport/auth/forget"), [this](const PanelCall& call) {
        const Json body = bodyOf(call);
        const QString mail = text(body, "email");
        if (!m_accounts.contains(mail))
            return FakePanel::failure(400, QStringLiteral("该邮箱不存在系统中"));
        // sendEmailVerify only reports success and creates no code, so anything that is not empty
        // is taken here.
        if (text(body, "email_code").isEmpty())
            return FakePanel::failure(400, QStringLiteral("邮箱验证码有误"));
        m_accounts.insert(mail, text(body, "password"));
        return FakePanel::success(true);
    });

    // The account.
    on(QStringLiteral("GET /api/v1/user/info"), [this](const PanelCall&) {
        // Run before the answer is built, so a purchase that just fell due already shows in plan,
        // expiry and commission.
        settleDuePayments();
        return FakePanel::success(userInfo());
    });
    on(QStringLiteral("POST /api/v1/user/changePassword"), [this](const PanelCall& call) {
        const Json body = bodyOf(call);
        if (text(body, "old_password") != m_accounts.value(m_signedIn))
            return FakePanel::failure(400, QStringLiteral("旧密码有误"));
        if (text(body, "new_password").size() < 8)
            return FakePanel::failure(400, QStringLiteral("密码必须大于8个字符"));
        m_accounts.insert(m_signedIn, text(body, "new_password"));
        return FakePanel::success(true);
    });
    on(QStringLiteral("GET /api/v1/user/getSubscribe"), [this](const PanelCall&) {
        settleDuePayments();
        return FakePanel::success(subscription());
    });
    on(QStringLiteral("GET /api/v1/user/stat/getTrafficLog"), [this](const PanelCall&) {
        Json logs = Json::array();
        // Integer division rounds down to midnight UTC: 1000000 / 86400 is 11, giving 950400.
        const qint64 today = now() / day * day;
        // Fourteen days, newest first, from repeating patterns: upload climbs from 96 to 384 MiB
        // over four days, download from 1280 to 3840 MiB over five, and every third day has the
        // higher rate. The figures are not tied to m_uploaded or m_downloaded.
        for (int n = 0; n < 14; ++n)
            logs.push_back(Json{{"u", (n % 4 + 1) * 96LL * 1024 * 1024},
                                {"d", (n % 5 + 2) * 640LL * 1024 * 1024},
                                {"record_at", today - n * day},
                                {"user_id", 1},
                                {"server_rate", n % 3 == 0 ? "1.5" : "1.00"}});
        return FakePanel::success(logs);
    });

    // Plans, coupons, orders and payment.
    on(QStringLiteral("GET /api/v1/user/plan/fetch"),
       [this](const PanelCall&) { return FakePanel::success(plans()); });
    on(QStringLiteral("POST /api/v1/user/coupon/check"), [this](const PanelCall& call) {
        const Json body = bodyOf(call);
        // Trimmed and upper-cased as in order/save, so a code typed in lower case passes both.
        const QString code = text(body, "code").trimmed().toUpper();
        const qint64 start = now() - 30 * day;
        // Filled in as for DEMO10, type 2 with a percentage; MINUS5 below turns it into type 1
        // with cents. Nothing is stored: order/save works the discount out again from the code, so
        // the two handlers must stay in step.
        Json coupon{{"id", 1},
                    {"name", ""},
                    {"code", s(code)},
                    {"type", 2},
                    {"value", 10},
                    {"limit_use", nullptr},
                    {"limit_use_with_user", nullptr},
                    {"limit_plan_ids", nullptr},
                    {"limitPeriod", nullptr},
                    {"started_at", start},
                    {"ended_at", start + 365 * day},
                    {"show", 1},
                    {"created_at", start},
                    {"updated_at", start}};
        if (code == u"DEMO10") {
            coupon["name"] = "Ten percent off";
            return FakePanel::success(coupon);
        }
        if (code == u"MINUS5") {
            coupon["id"] = 2;
            coupon["name"] = "Five off the Standard plan";
            coupon["type"] = 1;
            coupon["value"] = 500;
            coupon["limit_plan_ids"] = Json::array({"2"});
            if (number(body, "plan_id") != 2)
                return FakePanel::failure(400, QStringLiteral("该订阅无法使用此优惠码"));
            return FakePanel::success(coupon);
        }
        return FakePanel::failure(400, QStringLiteral("优惠券无效"));
    });
    on(QStringLiteral("POST /api/v1/user/order/save"), [this](const PanelCall& call) {
        // A payment that is due is settled first, or its order would still count as open and block
        // this one.
        settleDuePayments();
        const Json body = bodyOf(call);
        for (const Order& known : m_orders)
            if (known.status == 0 || known.status == 1)
                return FakePanel::failure(400, QStringLiteral("您有未付款或开通中的订单，请稍后再试"
                                                              "或将其取消"));
        const int planId = int(number(body, "plan_id"));
        const QString period = text(body, "period");
        const Json* wanted = plan(planId);
        // A null price does not parse and gives -1, as does an unknown plan or period, so one test
        // below refuses them all along with a zero price.
        const double price = wanted && wanted->contains(s(period))
                                 ? number(*wanted, period.toUtf8().constData(), -1)
                                 : -1;
        if (price <= 0)
            return FakePanel::failure(400,
                                      QStringLiteral("该订阅周期无法进行购买，请选择其他周期"));
        qint64 total = qint64(price);
        const QString coupon = text(body, "coupon_code").trimmed().toUpper();
        // DEMO10 takes a tenth: 2500 becomes 2250. MINUS5 takes 500 off the Standard plan and
        // stops at zero: 2500 becomes 2000. MINUS5 with another plan falls through to the refusal.
        if (coupon == u"DEMO10")
            total -= total / 10;
        else if (coupon == u"MINUS5" && planId == 2)
            total = std::max<qint64>(0, total - 500);
        else if (!coupon.isEmpty())
            return FakePanel::failure(400, QStringLiteral("优惠券无效"));
        Order placed;
        // UTC time to the second plus a four-digit serial, so two orders in the same second still
        // get different numbers.
        placed.tradeNo = QDateTime::fromSecsSinceEpoch(now()).toUTC().toString(
                             QStringLiteral("yyyyMMddhhmmss")) +
                         QStringLiteral("%1").arg(++m_orderSerial, 4, 10, QChar(u'0'));
        placed.planId = planId;
        placed.period = period;
        placed.total = total;
        placed.createdAt = now();
        m_orders.prepend(placed);
        return FakePanel::success(s(placed.tradeNo));
    });
    on(QStringLiteral("GET /api/v1/user/order/fetch"), [this](const PanelCall&) {
        settleDuePayments();
        Json list = Json::array();
        for (const Order& known : m_orders)
            list.push_back(orderJson(known));
        return FakePanel::success(list);
    });
    on(QStringLiteral("GET /api/v1/user/order/detail"), [this](const PanelCall& call) {
        settleDuePayments();
        const Order* found = order(param(call, "trade_no"));
        if (!found)
            return FakePanel::failure(400, QStringLiteral("订单不存在或已支付"));
        return FakePanel::success(orderJson(*found));
    });
    on(QStringLiteral("POST /api/v1/user/order/cancel"), [this](const PanelCall& call) {
        // Settling first means a payment already due wins: the order then has status 3 and can no
        // longer be cancelled.
        settleDuePayments();
        Order* found = order(text(bodyOf(call), "trade_no"));
        if (!found)
            return FakePanel::failure(400, QStringLiteral("订单不存在"));
        if (found->status != 0)
            return FakePanel::failure(400, QStringLiteral("只可以取消待支付订单"));
        found->status = 2;
        found->paidAt = 0;
        return FakePanel::success(true);
    });
    // Id 2 is the value checkout compares the method with. Balance needs no comparison, as
    // checkout uses it whenever it suffices.
    on(QStringLiteral("GET /api/v1/user/order/getPaymentMethod"), [](const PanelCall&) {
        return FakePanel::success(Json::array({Json{{"id", 1},
                                                    {"name", "Balance"},
                                                    {"payment", "Balance"},
                                                    {"icon", nullptr},
                                                    {"handling_fee_fixed", nullptr},
                                                    {"handling_fee_percent", nullptr},
                                                    {"is_available", true}},
                                               Json{{"id", 2},
                                                    {"name", "Demo Pay"},
                                                    {"payment", "DemoPay"},
                                                    {"icon", nullptr},
                                                    {"handling_fee_fixed", nullptr},
                                                    {"handling_fee_percent", nullptr},
                                                    {"is_available", true}}}));
    });
    on(QStringLiteral("POST /api/v1/user/order/checkout"), [this](const PanelCall& call) {
        settleDuePayments();
        const Json body = bodyOf(call);
        Order* found = order(text(body, "trade_no"));
        if (!found || found->status != 0)
            return FakePanel::failure(400, QStringLiteral("订单不存在或已支付"));
        const QString method = text(body, "method");
        // The balance pays first; the external method is asked for what is left.
        if (found->total <= m_balance) {
            // Reached whichever method was sent, since the balance covers the whole total. The
            // order is settled at once and answered with type -1; the external way below answers
            // type 1 with a page address.
            m_balance -= found->total;
            settle(*found);
            return FakePanel::success(Json{{"type", -1}, {"data", true}});
        }
        if (method != u"2")
            return FakePanel::failure(400, QStringLiteral("余额不足，请选择其他支付方式"));
        // Only the first checkout takes the balance and sets the due time; a repeat while the
        // payment is pending gets the same page address. With 12000 in the balance and a Starter
        // year at 15000, the total drops to 3000, the balance to 0, and the order is due
        // paymentWait later.
        if (found->paidAt == 0) {
            found->total -= m_balance;
            m_balance = 0;
            found->paidAt =
                now() + std::chrono::duration_cast<std::chrono::seconds>(paymentWait).count();
        }
        return FakePanel::success(Json{
            {"type", 1},
            {"data",
             s(baseUrl().toString() + QStringLiteral("/demo/pay?trade_no=") + found->tradeNo)}});
    });

    // Notices.
    on(QStringLiteral("GET /api/v1/user/notice/fetch"), [this](const PanelCall&) {
        // One body is HTML and the other Markdown, and tags is once a list and once null, so a
        // client meets both forms of each.
        const Json notices = Json::array(
            {Json{{"id", 2},
                  {"title", "Welcome to the Norvane demo"},
                  {"content",
                   "<p>This panel runs on your own machine. Sign in with <strong>demo@example.com"
                   "</strong>, import the subscription and start the proxy.</p><ul><li>Plans can "
                   "be bought with the balance</li><li><em>Demo Pay</em> completes after a short "
                   "wait</li></ul><p><a href=\"https://127.0.0.1/\">Panel home</a></p>"},
                  {"show", 1},
                  {"img_url", nullptr},
                  {"tags", Json::array({"demo"})},
                  {"created_at", now() - 2 * day},
                  {"updated_at", now() - 2 * day}},
             Json{{"id", 1},
                  {"title", "Maintenance on **Sunday**"},
                  {"content", "# Maintenance\n\nThe **Japan** nodes restart on Sunday at 03:00."
                              "\n\n- Expect a short outage\n- Other regions stay up\n\n"
                              "> Questions? Open a ticket.\n"},
                  {"show", 1},
                  {"img_url", nullptr},
                  {"tags", nullptr},
                  {"created_at", now() - 5 * day},
                  {"updated_at", now() - 5 * day}}});
        return FakePanel::success(notices);
    });

    // Tickets.
    on(QStringLiteral("GET /api/v1/user/ticket/fetch"), [this](const PanelCall& call) {
        const QString id = param(call, "id");
        // One route, two answers: with an id the full conversation, without one the list.
        if (!id.isEmpty()) {
            const Ticket* found = ticket(id.toInt());
            if (!found)
                return FakePanel::failure(400, QStringLiteral("工单不存在"));
            return FakePanel::success(ticketJson(*found, true));
        }
        Json list = Json::array();
        // Tickets are appended as they open, so walking backwards puts the newest first.
        for (auto it = m_tickets.crbegin(); it != m_tickets.crend(); ++it)
            list.push_back(ticketJson(*it, false));
        return FakePanel::success(list);
    });
    on(QStringLiteral("POST /api/v1/user/ticket/save"), [this](const PanelCall& call) {
        const Json body = bodyOf(call);
        const QString subject = text(body, "subject").trimmed();
        const QString message = text(body, "message").trimmed();
        if (subject.isEmpty() || message.isEmpty())
            return FakePanel::validation(QStringLiteral("The given data was invalid."),
                                         Json{{"message", Json::array({"工单内容不能为空"})}});
        // Used only within this handler, before another append could move the entry. The automatic
        // answer is added through it, so the returned summary shows that answer as the last
        // message.
        Ticket& opened = openTicket(subject, int(number(body, "level")), message);
        opened.messages << Message{++m_messageSerial, false,
                                   QStringLiteral("Thanks for writing to the demo support. Staff "
                                                  "answers here as soon as they can."),
                                   opened.createdAt};
        opened.replyStatus = 1;
        return FakePanel::success(ticketJson(opened, false));
    });
    on(QStringLiteral("POST /api/v1/user/ticket/reply"), [this](const PanelCall& call) {
        const Json body = bodyOf(call);
        Ticket* found = ticket(int(number(body, "id")));
        const QString message = text(body, "message").trimmed();
        if (!found)
            return FakePanel::failure(400, QStringLiteral("工单不存在"));
        if (found->status != 0)
            return FakePanel::failure(400, QStringLiteral("工单已关闭，无法回复"));
        if (message.isEmpty())
            return FakePanel::failure(400, QStringLiteral("消息不能为空"));
        found->messages << Message{++m_messageSerial, true, message, now()};
        // An answer follows each reply at once, quoting at most its first 80 characters. It is
        // appended second and takes the higher id, which keeps the conversation in order.
        found->messages << Message{
            ++m_messageSerial, false,
            QStringLiteral("Noted: \"%1\". We will look into it.").arg(message.left(80)), now()};
        found->updatedAt = now();
        found->replyStatus = 1;
        return FakePanel::success(true);
    });
    on(QStringLiteral("POST /api/v1/user/ticket/close"), [this](const PanelCall& call) {
        Ticket* found = ticket(int(number(bodyOf(call), "id")));
        if (!found)
            return FakePanel::failure(400, QStringLiteral("工单不存在"));
        found->status = 1;
        found->updatedAt = now();
        return FakePanel::success(true);
    });

    // Invitations and commission.
    on(QStringLiteral("GET /api/v1/user/invite/fetch"),
       [this](const PanelCall&) { return FakePanel::success(inviteInfo()); });
    on(QStringLiteral("GET /api/v1/user/invite/save"), [this](const PanelCall&) {
        // At most five codes. Codes are never removed, so the count plus one gives an unused
        // number: with NVDEMO01 alone, the next is NVDEMO02.
        if (m_inviteCodes.size() >= 5)
            return FakePanel::failure(400, QStringLiteral("已达到创建数量上限"));
        m_inviteCodes.prepend(
            QStringLiteral("NVDEMO%1").arg(m_inviteCodes.size() + 1, 2, 10, QChar(u'0')));
        return FakePanel::success(true);
    });
    on(QStringLiteral("GET /api/v1/user/invite/details"), [this](const PanelCall& call) {
        // Missing or unreadable numbers become 0 and are raised to 1; the page size also stops at
        // 100.
        const int page = std::max(1, param(call, "current").toInt());
        const int size = std::clamp(param(call, "page_size").toInt(), 1, 100);
        constexpr int records = 23;
        Json list = Json::array();
        // Records are numbered 23 down to 1, newest first. Page 2 of size 10 starts at 13 and ends
        // with 4; page 3 gives 3 to 1, and page 4 would start below 1 and stays empty.
        for (int n = records - (page - 1) * size; n > 0 && n > records - page * size; --n)
            list.push_back(
                Json{{"id", n},
                     {"order_amount", 1000 + n * 100},
                     {"trade_no", s(QStringLiteral("2025%1").arg(n, 12, 10, QChar(u'0')))},
                     {"get_amount", 100 + n * 10},
                     {"created_at", now() - (records - n + 1) * 3 * day}});
        HttpAnswer answer = FakePanel::success(list);
        // The record count goes beside the list, not inside it, so the body made by success() is
        // parsed, extended and written back. It counts the records of all pages.
        Json whole = Json::parse(answer.body.toStdString());
        whole["total"] = records;
        answer.body = QByteArray::fromStdString(whole.dump());
        return answer;
    });
    on(QStringLiteral("POST /api/v1/user/invite/transfer"), [this](const PanelCall& call) {
        // The amount arrives in whole units. Rounding matters: 19.99 * 100 is slightly below 1999
        // in floating point, and cutting it off would lose a cent.
        const qint64 cents = std::llround(number(bodyOf(call), "amount") * 100);
        if (cents <= 0)
            return FakePanel::failure(400, QStringLiteral("金额必须大于0"));
        if (cents > m_commission)
            return FakePanel::failure(400, QStringLiteral("推广佣金余额不足"));
        m_commission -= cents;
        m_balance += cents;
        return FakePanel::success(true);
    });
    on(QStringLiteral("POST /api/v1/user/invite/withdraw"), [this](const PanelCall& call) {
        const Json body = bodyOf(call);
        const QString method = text(body, "method");
        const QString account = text(body, "account").trimmed();
        if (method.isEmpty() || account.isEmpty())
            return FakePanel::failure(400, QStringLiteral("提现方式和提现账号不能为空"));
        if (m_commission <= 0)
            return FakePanel::failure(400, QStringLiteral("推广佣金余额不足"));
        // A withdrawal becomes a ticket, written before m_commission is cleared so it can state
        // the amount: 3600 appears as 36.00. The whole commission goes; no partial amount is read
        // from the request.
        openTicket(QStringLiteral("[提现申请] %1").arg(method), 2,
                   QStringLiteral("提现方式：%1\n提现账号：%2\n提现金额：%3")
                       .arg(method, account)
                       .arg(double(m_commission) / 100, 0, 'f', 2));
        m_commission = 0;
        return FakePanel::success(true);
    });
}

} // namespace norvane::demo

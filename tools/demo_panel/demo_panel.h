#pragma once

#include "foundation/async/clock.h"
#include "support/fake_panel.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace norvane::demo {

// What the demo panel shares with the app's panel configuration: the body password, the
// obfuscation marker, the remote configuration's path and envelope key, the panel's port.
struct DemoPanelOptions {
    QString secPassword;
    QString obfuscationPrefix;
    QString remoteConfigPath = QStringLiteral("/config");
    QByteArray envelopeKey; // 32 bytes
    quint16 port = 0;       // 0: any free port
    const test::TestCertificate* certificate = nullptr;
    foundation::Clock* clock = nullptr; // payment waits and the times in answers
    // One line per answered request: method, path (no query, no body) and status.
    std::function<void(const QString&)> log = {};

    // The values of a plain YAML panel configuration (its `xboard` section). Throws
    // std::runtime_error when one is missing.
    [[nodiscard]] static DemoPanelOptions fromConfiguration(const QString& yaml);
};

// A panel for trying the whole client on one machine: the fake panel's wire with every endpoint
// the client calls, one demo account and its state held in memory for the run.
class DemoPanel {
public:
    using Json = nlohmann::ordered_json;

    static constexpr const char* email = "demo@example.com";
    static constexpr const char* password = "norvane-demo";
    // How long the external payment method takes to report an order paid.
    static constexpr foundation::Micros paymentWait = std::chrono::seconds(5);

    explicit DemoPanel(DemoPanelOptions options);
    ~DemoPanel();
    DemoPanel(const DemoPanel&) = delete;
    DemoPanel& operator=(const DemoPanel&) = delete;

    // https://127.0.0.1:port
    [[nodiscard]] QUrl baseUrl() const;
    [[nodiscard]] test::FakePanel& panel() { return *m_panel; }
    // The core configuration the subscription link delivers.
    [[nodiscard]] QString subscriptionDocument() const;
    // Forgets the recorded requests (a long run keeps no history).
    void forgetRequests();

private:
    struct Order {
        QString tradeNo;
        int planId = 0;
        QString period;
        qint64 total = 0; // cents
        int status = 0;   // 0 pending, 1 processing, 2 cancelled, 3 completed
        qint64 createdAt = 0;
        qint64 paidAt = 0; // when an external payment completes; 0: none running
    };
    struct Message {
        int id = 0;
        bool isMe = false;
        QString text;
        qint64 at = 0;
    };
    struct Ticket {
        int id = 0;
        QString subject;
        int level = 0;
        int status = 0; // 0 open, 1 closed
        int replyStatus = 0;
        qint64 createdAt = 0;
        qint64 updatedAt = 0;
        QList<Message> messages;
    };

    [[nodiscard]] qint64 now() const;
    void routeAll();
    void on(const QString& route, test::FakePanel::Handler handler);
    void plain(const QString& path, test::ScriptedServer::Handler handler);
    [[nodiscard]] Json userInfo() const;
    [[nodiscard]] Json subscription() const;
    [[nodiscard]] Json plans() const;
    [[nodiscard]] const Json* plan(int id) const;
    [[nodiscard]] Json orderJson(const Order& order) const;
    [[nodiscard]] Order* order(const QString& tradeNo);
    void settle(Order& order);
    void settleDuePayments();
    [[nodiscard]] Json ticketJson(const Ticket& ticket, bool withMessages) const;
    Ticket& openTicket(const QString& subject, int level, const QString& message);
    [[nodiscard]] Ticket* ticket(int id);
    [[nodiscard]] Json inviteInfo() const;
    [[nodiscard]] QByteArray remoteEnvelope() const;

    DemoPanelOptions m_options;
    std::unique_ptr<test::FakePanel> m_panel;
    QMap<QString, QString> m_accounts; // e-mail -> password
    QString m_signedIn;
    QString m_subscriptionToken;
    QString m_uuid;
    qint64 m_balance = 0;    // cents
    qint64 m_commission = 0; // cents, available for transfer or withdrawal
    int m_planId = 0;
    qint64 m_transferEnable = 0;
    qint64 m_expiredAt = 0;
    qint64 m_uploaded = 0;
    qint64 m_downloaded = 0;
    QList<Order> m_orders;
    int m_orderSerial = 0;
    QList<Ticket> m_tickets;
    int m_messageSerial = 0;
    QStringList m_inviteCodes;
};

} // namespace norvane::demo
